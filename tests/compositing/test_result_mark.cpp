// The mark that tells a result from an original: added to the XMP packet that
// a result carries, or a packet of its own, and found again from a file's
// headers alone.

#include "compositing/encoding/HeifWriter.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/JxlWriter.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "compositing/encoding/WebpWriter.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/metadata/ResultMetadata.h"
#include "compositing/metadata/XmpPacketFinder.h"
#include "PhotoFixtures.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Whether the packet is well-formed XML with a description whose Stamped
// property lies in the mark's namespace, whatever the prefixes.
bool holdsTheMark(const QByteArray& packet) {
    // The loop reads every token to the end rather than stopping at the first hit, so an error
    // anywhere after the attribute still shows in hasError.
    QXmlStreamReader xml(packet);
    bool found = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            found = found || xml.attributes().hasAttribute(QLatin1String(kResultMarkNamespace),
                                                           QStringLiteral("Stamped"));
    }
    // A packet that holds the attribute but is malformed later on is rejected, so a mark that
    // breaks the XML cannot pass.
    return found && !xml.hasError();
}

// The exact text the mark adds. It is a self-closing Description whose about attribute reuses the
// element's own prefix (the backreference), declares the mark's namespace and gives Stamped three
// dot-separated numbers. It is anchored at both ends, so nothing else may come with it.
const QRegularExpression
    kDescription(QStringLiteral("^<(\\w+):Description \\1:about=\"\" "
                                "xmlns:tessaly=\"http://ns\\.quarnel\\.example/tessaly/1\\.0/\" "
                                "tessaly:Stamped=\"\\d+\\.\\d+\\.\\d+\"/>$"));

} // namespace

TEST(ResultMark, JoinsThePacketAndLeavesTheRestAsItWas) {
    struct Case {
        const char* name;
        QByteArray packet;
        const char* before; // what the mark goes in front of; null: the packet cannot take it
    };
    // This packet uses R instead of rdf as its prefix and has a space inside the closing tag, so
    // finding where the mark goes cannot rest on the literal </rdf:RDF> text.
    const QByteArray otherPrefix =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><R:RDF "
        "xmlns:R='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><R:Description R:about=''/>"
        "</R:RDF ></x:xmpmeta>";
    for (const Case& c : {Case{"a photo's packet", photoXmp(), "</rdf:RDF>"},
                          Case{"another prefix", otherPrefix, "</R:RDF >"},
                          Case{"no RDF", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>", nullptr},
                          Case{"not XML", "\xFF\xFE<", nullptr}}) {
        // A packet with no RDF element and bytes that are not XML both give nullopt rather than a
        // packet with the mark forced in.
        const std::optional<QByteArray> marked = xmpWithResultMark(c.packet);
        ASSERT_EQ(marked.has_value(), c.before != nullptr) << c.name;
        if (!marked)
            continue;
        // at is where the closing tag starts, and added is the growth. For example, with the tag
        // at 480 and 90 bytes added, bytes 480 to 569 of marked must be the Description alone,
        // with everything before and after it unchanged.
        const qsizetype at = c.packet.lastIndexOf(c.before);
        const qsizetype added = marked->size() - c.packet.size();
        EXPECT_TRUE(marked->startsWith(c.packet.left(at))) << c.name;
        EXPECT_TRUE(marked->endsWith(c.packet.mid(at))) << c.name;
        EXPECT_TRUE(kDescription.match(QString::fromLatin1(marked->mid(at, added))).hasMatch())
            << marked->mid(at, added).toStdString();
        // The marked packet must still parse as XML, not just contain the right text.
        EXPECT_TRUE(holdsTheMark(*marked)) << c.name;
        EXPECT_TRUE(xmpCarriesResultMark(*marked)) << c.name;
        // The original must not already read as marked, or the test could not tell the insertion
        // did anything.
        EXPECT_FALSE(xmpCarriesResultMark(c.packet)) << c.name;
        // Marking an already marked packet returns it as it is, so saving a result again does not
        // pile up descriptions.
        EXPECT_EQ(xmpWithResultMark(*marked), marked) << c.name << ": marked once";
    }
    // The packet a result gets when it has none of its own carries the mark as well.
    EXPECT_TRUE(holdsTheMark(resultMarkPacket()));
    EXPECT_TRUE(xmpCarriesResultMark(resultMarkPacket()));
}

TEST(ResultMark, GoesIntoEveryResultButABmp) {
    const QByteArray marked = *xmpWithResultMark(photoXmp());
    // A packet that fills a JPEG segment once the mark is added.
    QByteArray full = photoXmp();
    // Spaces padded inside the RDF make the packet 10 bytes short of kMaxJpegXmp. The mark is
    // longer than 10 bytes, so the marked packet no longer fits a JPEG segment, while PNG still
    // takes it.
    full.insert(full.indexOf("</rdf:RDF>"), QByteArray(kMaxJpegXmp - full.size() - 10, ' '));
    struct Case {
        const char* name;
        QByteArray xmp;
        OutputFormat format;
        QByteArray expected;
        const char* note;
    };
    // Wherever the packet carried cannot be marked (empty, unreadable, or too large for JPEG once
    // marked), the stand-alone mark packet replaces it. A BMP keeps what it was given.
    const QList<Case> cases = {
        {"nothing carried", {}, OutputFormat::Png, resultMarkPacket(), nullptr},
        {"a photo's packet", photoXmp(), OutputFormat::Tiff, marked, nullptr},
        {"a BMP", photoXmp(), OutputFormat::Bmp, photoXmp(), nullptr},
        {"no RDF", "<x/>", OutputFormat::Jpeg, resultMarkPacket(),
         "its XMP data cannot be read and is left out"},
        {"too large for JPEG", full, OutputFormat::Jpeg, resultMarkPacket(),
         "does not fit in a JPEG file and is left out"},
        {"PNG has room", full, OutputFormat::Png, *xmpWithResultMark(full), nullptr},
    };
    for (const Case& c : cases) {
        PhotoMetadata result;
        result.xmp = c.xmp;
        QStringList notes;
        markAsResult(result, c.format, notes);
        EXPECT_EQ(result.xmp, c.expected) << c.name;
        // Only the two cases that drop the original packet leave a note, and each leaves exactly
        // one.
        EXPECT_EQ(notes.size(), c.note ? 1 : 0) << c.name;
        if (c.note && !notes.isEmpty())
            EXPECT_TRUE(notes[0].contains(QLatin1String(c.note))) << notes[0].toStdString();
    }
}

// A result is told by reading only its headers, a few kilobytes of a file
// many times larger, whichever writer made it; and only a result is told so.
TEST(ResultMark, IsFoundFromTheHeadersAlone) {
    const Bitmap24 pixels = photoBitmap(300, 200, 7);
    // The marked metadata carry the stand-alone mark packet beside EXIF, IPTC and an ICC profile.
    // The unmarked set carries a plain photo packet, so only the mark separates the two.
    PhotoMetadata metadata{photoExif(), resultMarkPacket(), photoIptc(), displayP3Profile(), {}};
    const PhotoMetadata unmarked{photoExif(), photoXmp(), {}, {}, {}};
    struct Case {
        const char* name;
        QByteArray file;
        bool result;
    };
    const QList<Case> cases = {
        {"JPEG", encodeJpeg(pixels, {100}, metadata), true},
        {"PNG", encodePng(pixels, metadata), true},
        {"TIFF", encodeTiff(pixels, metadata), true},
        {"AVIF", encodeHeif(pixels, HeifCoding::Av1, {}, metadata), true},
        {"an unmarked HEIC", encodeHeif(pixels, HeifCoding::Hevc, {}, unmarked), false},
        {"a cut AVIF", encodeHeif(pixels, HeifCoding::Av1, {}, metadata).left(300), false},
        {"an unmarked JPEG", encodeJpeg(pixels, {}, unmarked), false},
        {"an unmarked TIFF", encodeTiff(pixels, unmarked), false},
        {"WebP", encodeWebp(pixels, {}, metadata), true},
        {"JPEG XL", encodeJxl(pixels, {}, metadata), true},
        {"an unmarked WebP", encodeWebp(pixels, {}, unmarked), false},
        {"an unmarked JPEG XL", encodeJxl(pixels, {}, unmarked), false},
        {"a cut JPEG XL", encodeJxl(pixels, {}, metadata).left(60), false},
        {"a cut PNG", encodePng(pixels, metadata).left(40), false},
        {"a BMP", bmpBytes(pixels), false},
        {"empty", {}, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        uint64_t read = 0;
        // findXmpPacket asks for byte ranges through this callback, which counts every byte it
        // hands over, so the test can bound how much of the file was read.
        const QByteArray xmp = findXmpPacket([&](uint64_t offset, uint64_t length) {
            const QByteArray bytes = c.file.mid(qsizetype(offset), qsizetype(length));
            read += uint64_t(bytes.size());
            return bytes;
        });
        EXPECT_EQ(xmpCarriesResultMark(xmp), c.result) << c.name;
        // However the format lays out its headers, the ranges requested must add up to less than
        // 16 KiB.
        EXPECT_LT(read, 16384u) << c.name << " of " << c.file.size() << " bytes";
        // The in-memory check and the check of the file on disk must give the same answer as the
        // packet search.
        EXPECT_EQ(carriesResultMark(c.file), c.result) << c.name;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.file);
        EXPECT_EQ(resultMarkOfFile(path).mark, c.result ? FileMark::Result : FileMark::Unmarked)
            << c.name;
    }
}

// What is not a regular file is never read: a FIFO would keep the reader
// waiting for a writer.
TEST(ResultMark, OfAFifoOrNothingIsNone) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("a.jpg");
    // This creates the FIFO with owner-only read and write. If that fails, the test stops here
    // rather than checking an ordinary missing file twice.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(resultMarkOfFile(fifo).mark, FileMark::Unmarked);
    // A path that does not exist also gives Unmarked, not an error.
    EXPECT_EQ(resultMarkOfFile(dir.filePath("missing.jpg")).mark, FileMark::Unmarked);
}
