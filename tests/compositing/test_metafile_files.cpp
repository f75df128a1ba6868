// Whole metafiles: broken ones are refused with the decoder's message, the
// corpus plays without a fault, and hostile but well-formed ones stay bounded.
#include "compositing/decoding/metafile/EmfHeader.h"
#include "compositing/decoding/metafile/EmfPlayer.h"
#include "compositing/decoding/metafile/WmfHeader.h"
#include "compositing/decoding/metafile/WmfPlayer.h"
#include "compositing/decoding/MetafileDecoder.h"
#include "compositing/picture/Bitmap24.h"
#include "MetafileBuilder.h"
#include "platform/Error.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>

using tessaly::test::EmfBuilder;
using tessaly::test::Params;
using tessaly::test::WmfBuilder;

namespace {

const QString kNotValid = QStringLiteral("Metafile is not valid");

std::unique_ptr<tessaly::Picture> decode(const QByteArray& bytes, bool emf) {
    return emf ? tessaly::decodeEmf(bytes) : tessaly::decodeWmf(bytes);
}

QString errorOf(const QByteArray& bytes, bool emf) {
    try {
        decode(bytes, emf);
    } catch (const tessaly::Error& e) {
        return e.message();
    }
    return QStringLiteral("(decoded)");
}

QByteArray smallWmf() {
    WmfBuilder wmf(QRect(0, 0, 50, 50), 96);
    wmf.record(0x02FC, Params().u16(0).colour(0, 0, 255).u16(0));
    wmf.record(0x012D, Params().u16(0));
    wmf.record(0x0324, Params().u16(3).words({0, 0, 40, 0, 20, 40}));
    return wmf.finish();
}

QByteArray smallEmf() {
    EmfBuilder emf(QRect(0, 0, 5000, 5000), QSize(100, 100), QSize(100, 100));
    emf.record(86, Params().longs({0, 0, 40, 40}).u32(3).words({0, 0, 40, 0, 20, 40}));
    return emf.finish();
}

TEST(MetafileFiles, EveryTruncationIsRefused) {
    for (const bool emf : {false, true}) {
        const QByteArray whole = emf ? smallEmf() : smallWmf();
        ASSERT_NO_THROW(decode(whole, emf));
        for (qsizetype size = 0; size < whole.size(); ++size)
            EXPECT_EQ(errorOf(whole.left(size), emf), kNotValid)
                << (emf ? "emf" : "wmf") << " cut to " << size << " bytes";
    }
}

// Overwrites a little-endian value inside a file.
QByteArray patched(QByteArray bytes, qsizetype at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(MetafileFiles, RecordsThatLieAboutTheirSizeAreRefused) {
    // The polygon record follows the 22-byte placeable header, the 18-byte
    // header and two records of 7 and 4 words.
    const qsizetype wmfPolygon = 22 + 18 + 14 + 8;
    const qsizetype emfPolygon = 88;
    struct Case {
        const char* name;
        bool emf;
        QByteArray bytes;
    } cases[] = {
        {"wmf record past the end", false, patched(smallWmf(), wmfPolygon, 0x1000, 4)},
        {"wmf record of size 0", false, patched(smallWmf(), wmfPolygon, 0, 4)},
        {"wmf points beyond the record", false, patched(smallWmf(), wmfPolygon + 6, 50, 2)},
        {"wmf header of unknown type", false, patched(smallWmf(), 22, 7, 2)},
        {"emf record past the end", true, patched(smallEmf(), emfPolygon + 4, 0x1000, 4)},
        {"emf record size not a multiple of 4", true, patched(smallEmf(), emfPolygon + 4, 30, 4)},
        {"emf points beyond the record", true, patched(smallEmf(), emfPolygon + 24, 1000, 4)},
        {"emf header without signature", true, patched(smallEmf(), 40, 0, 4)},
        {"emf header longer than the file", true, patched(smallEmf(), 4, 4000, 4)},
        {"emf file size beyond the data", true, patched(smallEmf(), 48, 100000, 4)},
        {"emf empty frame", true, patched(smallEmf(), 32, 0, 4)},
        {"wmf without placeable header or window", false, smallWmf().mid(22)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.bytes, c.emf), kNotValid) << c.name;
}

TEST(MetafileFiles, OversizedPicturesAreRefusedBeforeAllocation) {
    WmfBuilder wmf(QRect(0, 0, 30000, 30000), 1); // 2.88 million pixels each way
    const QString error = errorOf(wmf.finish(), false);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Not enough memory for a picture of 2880000 x "
                                                "2880000 pixels: it needs ")))
        << error.toStdString();
}

// Plays a metafile onto a small image and returns how many records it played.
std::size_t recordsPlayed(const QByteArray& bytes, bool emf) {
    QImage image(32, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRectF target(image.rect());
    return emf ? tessaly::metafile::playEmf(bytes, tessaly::metafile::readEmfHeader(bytes), painter,
                                            target)
               : tessaly::metafile::playWmf(bytes, tessaly::metafile::readWmfHeader(bytes), painter,
                                            target);
}

// The picture rasterised as the blend does it, one colour a pixel.
QImage rasterised(const tessaly::Picture& picture) {
    tessaly::Bitmap24 bitmap;
    bitmap.resize(picture.naturalSize().width(), picture.naturalSize().height());
    picture.rasterise(bitmap);
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = bitmap.scanLine(y) + 3 * x;
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

// The pixels of the image not of the colour given, leaving out the red
// rectangle (20, 30)-(60, 70) and the pixels around it, where GDI's edge rules
// decide.
int otherThan(const QImage& image, QRgb colour) {
    const QRect rectangle(19, 29, 42, 42);
    int others = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            others += !rectangle.contains(x, y) && image.pixel(x, y) != colour;
    return others;
}

// Valid records with extreme values: a polygon of 16 000 points far off the
// picture, a dashed pen thousands of pixels wide, a font of the largest
// height, and thousands of saved states, more than are kept. Each is played
// once and playback ends at the end-of-file record; the pen, cut to the width
// the stroker is given, still covers the whole picture as the full pen would,
// and a rectangle drawn after them all lands where it should.
TEST(MetafileFiles, ExtremeButValidRecordsPlayBounded) {
    WmfBuilder wmf(QRect(0, 0, 200, 200), 96);
    wmf.record(0x02FA, Params().u16(1).words({30000, 0}).colour(0, 0, 0)); // dashed pen
    wmf.record(0x012D, Params().u16(0));
    Params polygon;
    polygon.u16(16000);
    for (int i = 0; i < 16000; ++i)
        polygon.words({i % 2 ? -32768 : 32767, (i * 37) % 65536 - 32768});
    wmf.record(0x0324, polygon);
    Params font;
    font.words({-32768, 0, 900, 0, 400}).u32(0).u32(0).bytes("DejaVu Sans").u8(0).pad(2);
    wmf.record(0x02FB, font).record(0x012D, Params().u16(1));
    wmf.record(0x0521, Params().u16(4).bytes("Huge").words({10, 10}));
    for (int i = 0; i < 5000; ++i)
        wmf.record(0x001E);
    wmf.record(0x02FC, Params().u16(0).colour(255, 0, 0).u16(0)).record(0x012D, Params().u16(2));
    wmf.record(0x02FA, Params().u16(5).words({0, 0}).colour(0, 0, 0)); // the null pen
    wmf.record(0x012D, Params().u16(3));
    wmf.record(0x041B, Params().words({70, 60, 30, 20})); // (20, 30)-(60, 70)
    const QByteArray bytes = wmf.finish();
    EXPECT_EQ(recordsPlayed(bytes, false), std::size_t(wmf.records()));
    const QImage image = rasterised(*tessaly::decodeWmf(bytes));
    EXPECT_EQ(otherThan(image, qRgb(0, 0, 0)), 0);
    EXPECT_EQ(image.pixel(40, 50), qRgb(255, 0, 0));
}

// The emf counterpart with 32-bit extremes: a font of the most negative
// height and escapement, a world transform of the largest allowed factors, a
// text run and a polygon at the ends of the coordinate range. Each is played
// once, and once the transform is reset a rectangle lands where it should on
// a picture the extremes left white.
TEST(MetafileFiles, ExtremeEmfValuesPlayBounded) {
    EmfBuilder emf(QRect(0, 0, 20000, 20000), QSize(100, 100), QSize(100, 100));
    Params font;
    font.u32(1).longs({INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX}).u32(0).u32(0);
    while (font.data.size() < 96)
        font.u8(0);
    emf.record(82, font).record(37, Params().u32(1));
    emf.record(35, Params().f32(1e6f).f32(-1e6f).f32(1e6f).f32(1e6f).f32(1e8f).f32(-1e8f));
    Params run;
    run.longs({0, 0, 0, 0}).u32(1).f32(1).f32(1).longs({INT32_MAX, INT32_MIN}).u32(2).u32(76);
    run.u32(2).longs({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).u32(0).u16('A').u16('B');
    emf.record(84, run);
    emf.record(86, Params().longs({0, 0, 0, 0}).u32(3).words({-32768, -32768, 32767, 0, 0, 32767}));
    emf.record(36, Params().f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(1)); // identity
    emf.record(39, Params().u32(2).u32(0).colour(255, 0, 0).u32(0)).record(37, Params().u32(2));
    emf.record(37, Params().u32(0x80000008));         // the null pen
    emf.record(43, Params().longs({20, 30, 60, 70})); // (20, 30)-(60, 70)
    const QByteArray bytes = emf.finish();
    EXPECT_EQ(recordsPlayed(bytes, true), std::size_t(emf.records()));
    const QImage image = rasterised(*tessaly::decodeEmf(bytes));
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(otherThan(image, qRgb(255, 255, 255)), 0);
    EXPECT_EQ(image.pixel(40, 50), qRgb(255, 0, 0));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures above this size are previewed instead of rasterised, to keep the
// sanitizer run's memory in bounds; the records played are the same.
constexpr int64_t kRasteriseLimit = 16 << 20;

// 61338.wmf (from a report of a reader that looped forever) has a record
// whose size field is wrong in its high word; it is refused like any other
// record that lies about its size.
const QStringList kRefusedValid = {QStringLiteral("wmf/poi/61338.wmf")};

// The corrupted emf set plays in part: where the damage lies in a field that
// playback does not depend on (a description offset, a RestoreDC or object
// index out of range, an EMF+ comment, a text offset that the string check
// passes over) the file plays like GDI plays it; the others are refused.
class CorpusMetafiles : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusMetafiles, PlayWithoutFault) {
    const auto files = tessaly::test::corpusFiles(QString::fromLatin1(GetParam()));
    if (files.empty())
        GTEST_SKIP() << "the picture corpus is absent (TESSALY_CORPUS)";
    const bool emf = QLatin1String(GetParam()) == QLatin1String("emf");
    for (const auto& file : files) {
        SCOPED_TRACE(file.relative.toStdString());
        std::unique_ptr<tessaly::Picture> picture;
        try {
            picture = decode(readAll(file.path), emf);
        } catch (const tessaly::Error& e) {
            EXPECT_EQ(e.message(), kNotValid);
            EXPECT_TRUE(file.expect != QLatin1String("valid") ||
                        kRefusedValid.contains(file.relative));
            continue;
        }
        const QSize size = picture->naturalSize();
        EXPECT_GT(size.width(), 0);
        EXPECT_GT(size.height(), 0);
        if (int64_t(size.width()) * size.height() <= kRasteriseLimit) {
            tessaly::Bitmap24 bitmap;
            bitmap.resize(size.width(), size.height());
            picture->rasterise(bitmap);
        } else {
            QImage preview(400, 400, QImage::Format_RGB32);
            QPainter painter(&preview);
            picture->drawPreview(painter, preview.rect(), Qt::gray);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Metafile, CorpusMetafiles, ::testing::Values("wmf", "emf"));

} // namespace
