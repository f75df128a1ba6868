// WebP and JPEG XL files, which tessaly-stamp reads and the window refuses:
// their metadata read as they decode, a WebP turned upright by its EXIF
// orientation, and damaged and cut-off files refused with the reason (or
// salvaged as far as their data reach).
#include "compositing/decoding/JxlDecoder.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/decoding/WebpDecoder.h"
#include "compositing/encoding/JxlWriter.h"
#include "compositing/encoding/WebpWriter.h"
#include "compositing/picture/Picture.h"
#include "PhotoFixtures.h"
#include "platform/Error.h"
#include "Rasterised.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

using Decoder = std::unique_ptr<Picture> (*)(const QByteArray&, const DecodeOptions&);

// What a decoder says of the bytes: the error's message, or "" when it
// decoded them.
QString refusal(Decoder decode, const QByteArray& bytes, DamagedData damaged) {
    try {
        decode(bytes, {nullptr, damaged});
        return {};
    } catch (const Error& e) {
        return e.message();
    }
}

PhotoMetadata photoMetadata() {
    PhotoMetadata m;
    m.exif = photoExif(1);
    m.xmp = photoXmp();
    m.icc = displayP3Profile();
    return m;
}

} // namespace

TEST(WebpAndJxl, TheWindowRefusesThemAndTessalyStampReadsThem) {
    QTemporaryDir dir;
    const Bitmap24 pixels = storedPixels();
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {{"photo.webp", encodeWebp(pixels, {}, {})},
                 {"photo.WEBP", encodeWebp(pixels, {}, {})},
                 {"photo.jxl", encodeJxl(pixels, {}, {})}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        writeFile(path, c.file);
        try {
            loadPicture(path);
            ADD_FAILURE() << c.name << ": the window loaded it";
        } catch (const Error& e) {
            EXPECT_EQ(
                e.message(),
                QStringLiteral("Unknown picture file extension (.%1)").arg(pictureExtension(path)));
        }
        EXPECT_EQ(loadPicture(path, {}, PictureReader::Stamp)->naturalSize(), kStored) << c.name;
    }
}

// The metadata come out as they went in, with the pixels or from the
// headers alone; a lossless file's pixels come out exactly.
TEST(WebpAndJxl, ReadTheirMetadataAsTheyDecode) {
    const Bitmap24 pixels = storedPixels();
    const PhotoMetadata written = photoMetadata();
    const struct {
        const char* name;
        Decoder decode;
        QByteArray file;
    } cases[] = {{"lossless WebP", decodeWebp, encodeWebp(pixels, {92, true}, written)},
                 {"lossy WebP", decodeWebp, encodeWebp(pixels, {}, written)},
                 {"lossless JPEG XL", decodeJxl, encodeJxl(pixels, {92, true}, written)}};
    for (const auto& c : cases) {
        for (const bool headersOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (headersOnly ? ", headers only" : ""));
            PhotoMetadata read;
            read.iptc = "left over"; // cleared first
            DecodeOptions options{nullptr, DamagedData::Refuse, &read};
            options.headersOnly = headersOnly;
            const std::unique_ptr<Picture> picture = c.decode(c.file, options);
            EXPECT_EQ(read.exif, written.exif);
            EXPECT_EQ(read.xmp, written.xmp);
            EXPECT_EQ(read.icc, written.icc);
            EXPECT_TRUE(read.iptc.isEmpty());
            EXPECT_EQ(picture == nullptr, headersOnly);
        }
        if (QByteArray(c.name).startsWith("lossless")) {
            const Bitmap24 back = rasterised(*c.decode(c.file, {}));
            EXPECT_EQ(
                QByteArray(reinterpret_cast<const char*>(back.bits()), qsizetype(back.byteSize())),
                QByteArray(reinterpret_cast<const char*>(pixels.bits()),
                           qsizetype(pixels.byteSize())))
                << c.name;
        }
    }
}

// The EXIF orientation turns a WebP photo upright, as it does a JPEG; the
// picture decodes at its upright size.
TEST(WebpAndJxl, AWebpPhotoStandsUprightByItsExifOrientation) {
    PhotoMetadata turned;
    turned.exif = photoExif(6);
    const QByteArray file = encodeWebp(storedPixels(), {92, true}, turned);
    const std::unique_ptr<Picture> picture = decodeWebp(file, {});
    ASSERT_EQ(picture->naturalSize(), kStored.transposed());
    // Turned a quarter clockwise: the stored bottom-left pixel is the top-left.
    const Bitmap24 upright = rasterised(*picture);
    const Bitmap24 stored = storedPixels();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(upright.scanLine(0)), 3),
              QByteArray(reinterpret_cast<const char*>(stored.scanLine(kStored.height() - 1)), 3));
}

TEST(WebpAndJxl, DamagedAndCutFilesAreRefusedWithTheReason) {
    const Bitmap24 pixels = photoBitmap(300, 200, 7);
    const QByteArray webp = encodeWebp(pixels, {}, {});
    const QByteArray losslessWebp = encodeWebp(pixels, {92, true}, {});
    const QByteArray jxl = encodeJxl(pixels, {}, {});
    QByteArray scrambledJxl = jxl;
    for (qsizetype i = jxl.size() / 3; i < jxl.size() / 2; ++i)
        scrambledJxl[i] = char(i * 7);
    QByteArray scrambledWebp = losslessWebp;
    for (qsizetype i = 40; i < losslessWebp.size() / 2; ++i)
        scrambledWebp[i] = char(i * 7);
    const struct {
        const char* name;
        Decoder decode;
        QByteArray file;
        const char* message; // what the message starts with
    } cases[] = {
        {"a cut WebP", decodeWebp, webp.left(webp.size() * 2 / 3),
         "WebP image is not valid: the file ends early"},
        {"a cut lossless WebP", decodeWebp, losslessWebp.left(losslessWebp.size() / 2),
         "WebP image is not valid: the file ends early"},
        {"a WebP's chunks cut at a header", decodeWebp, webp.left(15),
         "WebP image is not valid: the file ends early"},
        {"a PNG named WebP", decodeWebp, QByteArray("\x89PNG\r\n\x1A\n", 8) + webp,
         "WebP image is not valid: not a WebP file"},
        {"a scrambled lossless WebP", decodeWebp, scrambledWebp, "WebP image is not valid: "},
        {"a cut JPEG XL", decodeJxl, jxl.left(jxl.size() / 2),
         "JPEG XL image is not valid: the file ends early"},
        {"a scrambled JPEG XL", decodeJxl, scrambledJxl,
         "JPEG XL image is not valid: its data are damaged"},
        {"a WebP named JPEG XL", decodeJxl, webp, "JPEG XL image is not valid: not a JPEG XL file"},
        {"nothing", decodeJxl, {}, "JPEG XL image is not valid: "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(refusal(c.decode, c.file, DamagedData::Refuse).startsWith(c.message))
            << c.name << ": " << refusal(c.decode, c.file, DamagedData::Refuse).toStdString();
    }
}

// Salvaged, a cut JPEG XL keeps what libjxl makes of the data there are.
TEST(WebpAndJxl, ACutJxlIsSalvagedAsFarAsLibjxlCanDecodeIt) {
    const Bitmap24 pixels = photoBitmap(300, 200, 7);
    const QByteArray jxl = encodeJxl(pixels, {}, {});
    const std::unique_ptr<Picture> picture =
        decodeJxl(jxl.left(jxl.size() * 2 / 3), {nullptr, DamagedData::Salvage});
    EXPECT_EQ(picture->naturalSize(), QSize(300, 200));
    EXPECT_TRUE(picture->damage().startsWith("the file ends early"))
        << picture->damage().toStdString();
    EXPECT_TRUE(decodeJxl(jxl, {nullptr, DamagedData::Salvage})->damage().isEmpty());
}

// Salvaged, a cut lossy WebP keeps the rows its data reach, white below.
TEST(WebpAndJxl, ACutWebpIsSalvagedAsFarAsItsRowsReach) {
    const Bitmap24 pixels = photoBitmap(300, 200, 7);
    const QByteArray webp = encodeWebp(pixels, {}, {});
    const std::unique_ptr<Picture> picture =
        decodeWebp(webp.left(webp.size() * 2 / 3), {nullptr, DamagedData::Salvage});
    ASSERT_TRUE(picture->damage().startsWith("the file ends early (from row "))
        << picture->damage().toStdString();
    const int from = picture->damage().section(' ', 6, 6).toInt();
    EXPECT_GT(from, 0);
    EXPECT_LT(from, 200);
    const Bitmap24 salvaged = rasterised(*picture);
    EXPECT_EQ(salvaged.scanLine(199)[0], 0xFF);
    EXPECT_NEAR(salvaged.scanLine(0)[0], pixels.scanLine(0)[0], 24);
}
