// The loader on damaged files, as the window reads them and as tessaly-stamp
// salvages them: a header that claims far more pixels than its file holds
// raises the decoder's own text; data lost part-way keep the rows before the
// loss, the rest is filler, and the picture notes where it happened.

#include "compositing/decoding/PictureLoader.h"
#include "DamagedFiles.h"
#include "platform/Error.h"
#include "SampleFiles.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

const QSize kLarge(1160, 816);
const QSize kSmall(160, 112);

std::unique_ptr<Picture> load(const QByteArray& bytes, const QString& name, DamagedData damaged) {
    QTemporaryDir dir;
    writeFile(dir.filePath(name), bytes);
    return loadPicture(dir.filePath(name), {nullptr, damaged});
}

Bitmap24 rasterised(const Picture& picture) {
    Bitmap24 bitmap;
    bitmap.resize(picture.naturalSize().width(), picture.naturalSize().height());
    picture.rasterise(bitmap);
    return bitmap;
}

struct HugeCase {
    const char* file;
    std::function<QByteArray()> bytes;
    const char* message; // the window's text, or how it starts
};

const HugeCase kHuge[] = {
    {"huge.jpg", [] { return withJpegSize(jpegOf(ownPicture(kLarge)), 16000, 16000); },
     "JPEG error #120"},
    {"huge.png", [] { return withPngSize(pngOf(ownPicture(kLarge)), 16000, 16000); },
     "PNG image is not valid: the header claims 16000 x 16000 pixels, far more than "},
    {"huge.gif", [] { return withGifSize(gifOf(ownPicture(kSmall)), 16000, 16000); },
     "GIF image is not valid: the header claims 16000 x 16000 pixels, far more than "},
    {"huge.tif", [] { return withTiffSize(tiffOf(ownPicture(kSmall)), 16000, 112); },
     "Invalid image"},
};

void PrintTo(const HugeCase& c, std::ostream* os) {
    *os << c.file;
}

class HugeHeaders : public ::testing::TestWithParam<HugeCase> {};

// Refused whether damage is salvaged or not: there is nothing to salvage.
// tessaly-stamp gives the reason where the window's text has none.
TEST_P(HugeHeaders, AreRefusedWithTheDecodersOwnText) {
    const HugeCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    for (const DamagedData damaged : {DamagedData::Refuse, DamagedData::Salvage}) {
        try {
            load(bytes, QString::fromLatin1(c.file), damaged);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message)))
                << e.message().toStdString();
            EXPECT_TRUE(innermostMessageWithDetail(e).contains(" claims 16000 x "))
                << innermostMessageWithDetail(e).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HugeHeaders, ::testing::ValuesIn(kHuge), [](const auto& info) {
    return QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
});

struct LossCase {
    const char* file;
    DamagedData damaged;
    std::function<QByteArray()> sound;
    std::function<QByteArray(const QByteArray&)> damage;
    const char* note; // a pattern whose first number is the first row lost
    int settle;       // rows either side of the loss that may hold both (JPEG smooths colour)
    uint8_t filler;   // every byte of the rows lost
};

QByteArray cutAt(const QByteArray& bytes, int percent) {
    return bytes.left(bytes.size() * percent / 100);
}

const LossCase kLosses[] = {
    // The window loads what it always loaded, and now says it is damaged.
    {"halved.jpg", DamagedData::Refuse, [] { return jpegOf(ownPicture(kLarge)); }, firstHalfClosed,
     "^Corrupt JPEG data: premature end of data segment \\(from row (\\d+) of 816\\)$", 32, 128},
    {"cut.jpg", DamagedData::Salvage, [] { return jpegOf(ownPicture(kLarge)); },
     [](const QByteArray& b) { return cutAt(b, 40); },
     "^Premature end of JPEG file \\(from row (\\d+) of 816\\)$", 32, 128},
    {"cut.png", DamagedData::Salvage, [] { return pngOf(ownPicture(kLarge)); },
     [](const QByteArray& b) { return cutAt(b, 40); },
     "^unexpected end of file at row (\\d+) of 816$", 0, 255},
    // libtiff's RGBA conversion loses the strip; our own reader keeps its rows
    // that are there.
    {"short.tif", DamagedData::Salvage, [] { return tiffOf(ownPicture(kSmall)); }, withShortStrip,
     "^data lost from row (\\d+) of 112 \\(Not enough data for scanline \\d+, ", 0, 255},
    {"short16.tif", DamagedData::Salvage, [] { return tiff16Of(ownPicture(kSmall)); },
     withShortStrip, "^data lost from row (\\d+) of 112 \\(", 0, 255},
    {"cut.gif", DamagedData::Salvage, [] { return gifOf(ownPicture(kSmall)); },
     [](const QByteArray& b) { return cutAt(b, 40); }, "^data end early at row (\\d+) of 112$", 0,
     255},
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.file;
}

class DataLostPartWay : public ::testing::TestWithParam<LossCase> {};

TEST_P(DataLostPartWay, KeepsTheRowsBeforeTheLossAndNotesWhere) {
    const LossCase& c = GetParam();
    const QString name = QString::fromLatin1(c.file);
    const QByteArray sound = c.sound();
    const auto whole = load(sound, name, c.damaged);
    EXPECT_EQ(whole->damage(), QString());
    const auto damaged = load(c.damage(sound), name, c.damaged);
    const QRegularExpressionMatch note = QRegularExpression(c.note).match(damaged->damage());
    ASSERT_TRUE(note.hasMatch()) << damaged->damage().toStdString();
    const int lost = note.captured(1).toInt();
    const Bitmap24 expected = rasterised(*whole), got = rasterised(*damaged);
    ASSERT_GT(lost - c.settle, 0);
    ASSERT_LT(lost + c.settle, got.height());
    const std::size_t rowBytes = std::size_t(got.width()) * 3;
    for (int y = 0; y < lost - c.settle; ++y)
        ASSERT_EQ(std::memcmp(got.scanLine(y), expected.scanLine(y), rowBytes), 0) << "row " << y;
    for (int y = lost + c.settle; y < got.height(); ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            ASSERT_EQ(got.scanLine(y)[i], c.filler) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataLostPartWay, ::testing::ValuesIn(kLosses), [](const auto& info) {
        return QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
    });

// A damaged chunk that libpng reads past is noted even where the window
// loads the picture as it always did; the pixels are whole.
TEST(DamagedChunks, AreNotedWhileThePixelsStay) {
    QByteArray png = pngOf(ownPicture(kSmall));
    const auto sound = load(png, "p.png", DamagedData::Refuse);
    const qsizetype end = pngChunk(png, "IEND");
    // A text chunk whose checksum is wrong.
    png.insert(end, QByteArray::fromHex("00000003"
                                        "74455874"
                                        "613d62"
                                        "00000000"));
    const auto damaged = load(png, "p.png", DamagedData::Refuse);
    EXPECT_EQ(damaged->damage(), QStringLiteral("tEXt: CRC error"));
    const Bitmap24 a = rasterised(*sound), b = rasterised(*damaged);
    EXPECT_EQ(std::memcmp(a.bits(), b.bits(), a.byteSize()), 0);
}

} // namespace
