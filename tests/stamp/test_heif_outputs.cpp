// AVIF and HEIC results read back by the formats' own tools, and the phone
// pictures of a folder stamped with -d: upright, a HEIC or HEIF picture's
// result a JPEG unless --format says otherwise, an AVIF picture's an AVIF.

#include "compositing/decoding/PictureLoader.h"
#include "compositing/MetadataProbe.h"
#include "StampFixtures.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Paths under the build's TESSALY_FIXTURES folder, where the ready-made HEIF and AVIF phone
// pictures are kept; the tests copy them into the test folder rather than using them in place.
QString fixture(const char* name) {
    return QStringLiteral(TESSALY_FIXTURES "/real/heif/") + QLatin1String(name);
}

// Smooth pictures, which lossy coding keeps close: a gradient photo and a
// watermark of two flat squares.
class HeifResults : public StampFolder {
protected:
    HeifResults() : StampFolder(QSize(12, 12)) {}
    void SetUp() override {
        StampFolder::SetUp();
        // Each channel stays in 0..255 across the 64 x 48 photo: red runs 0 to 252 (x * 4), green
        // 0 to 235 (y * 5), and blue falls from 160 at the top-left to 50 at (63, 47).
        QImage photo(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 4, y * 5, 160 - x - y));
        ASSERT_TRUE(photo.save(path("photo.png")));
        QImage logo(12, 12, QImage::Format_RGB32);
        logo.fill(Qt::white); // the colour left out
        QPainter(&logo).fillRect(3, 3, 6, 6, QColor(200, 40, 40));
        ASSERT_TRUE(logo.save(path("logo.png")));
    }
};

// Mean absolute difference per channel over every pixel of a, on a 0..255 scale; b must be at
// least as large as a, which the caller asserts. For example, a picture whose green is off by 3
// everywhere scores 1.0.
double meanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

struct ReadBack {
    const char* extension;
    const char* tool; // the format's own decoder, writing PNG
};

void PrintTo(const ReadBack& r, std::ostream* os) {
    *os << r.extension << " by " << r.tool;
}

class ReadBackByTheirTools : public HeifResults, public ::testing::WithParamInterface<ReadBack> {};

TEST_P(ReadBackByTheirTools, ShowTheStampedPicture) {
    const ReadBack r = GetParam();
    const QString tool = QStandardPaths::findExecutable(QLatin1String(r.tool));
    if (tool.isEmpty())
        GTEST_SKIP() << r.tool << " is not installed (scripts/install-deps.sh installs it)";
    const QString result = QStringLiteral("r.") + QLatin1String(r.extension);
    // Both runs get the same options, the PNG one as a lossless reference, so the only difference
    // between the two results is how they are coded.
    for (const QString& output : {QStringLiteral("r.png"), result}) {
        const StampRun run = stamp({"-o", output, "photo.png", "--sampling", "444"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The format's own tool decodes the result to back.png, so the check does not rest on the
    // program reading back its own output.
    const StampRun decoded = runProgram(dir_.path(), tool, {result, "back.png"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const QImage stamped(path("r.png")), back(path("back.png"));
    ASSERT_EQ(back.size(), stamped.size());
    // 1.5 is an average difference per channel out of 255.
    EXPECT_LE(meanDifference(stamped, back), 1.5) << "lossy at the default quality 92";
}

INSTANTIATE_TEST_SUITE_P(Tools, ReadBackByTheirTools,
                         ::testing::Values(ReadBack{"avif", "avifdec"},
                                           ReadBack{"avif", "heif-convert"},
                                           ReadBack{"heic", "heif-convert"}),
                         [](const auto& info) {
                             // Test names must be unique and plain; the first letter of the tool
                             // tells avifdec from heif-convert, giving avif_avifdec,
                             // avif_heifconvert and heic_heifconvert.
                             return std::string(info.param.extension) +
                                    (info.param.tool[0] == 'a' ? "_avifdec" : "_heifconvert");
                         });

struct FolderCase {
    QStringList extra;
    QStringList results; // in the -d folder, sorted
};

TEST_F(HeifResults, PhonePicturesInAFolderBecomeJpegsUnlessAsked) {
    QFile::copy(fixture("heifenc-rgb.heic"), path("IMG_1234.HEIC"));
    QFile::copy(fixture("heifenc-10bit.heic"), path("nokia.heif"));
    QFile::copy(fixture("avifenc-irot.avif"), path("pic.avif"));
    const FolderCase cases[] = {
        {{}, {"IMG_1234.jpg", "nokia.jpg", "pic.avif"}},
        {{"--format", "heic"}, {"IMG_1234.HEIC", "nokia.heic", "pic.heic"}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        // Cleared before each case so that tree lists only the files this run wrote.
        QDir(path("out")).removeRecursively();
        const StampRun run = stamp(
            QStringList{"-q", "-d", "out", "IMG_1234.HEIC", "nokia.heif", "pic.avif"} + c.extra);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_EQ(tree("out"), c.results);
        for (const QString& name : c.results) {
            const auto picture = loadPicture(path("out/" + name), {}, PictureReader::Stamp);
            // With --format heic the names keep their stems, so the stem still picks the expected
            // upright size of each source.
            const QSize upright = name.startsWith("pic") ? QSize(32, 48) : QSize(37, 23);
            EXPECT_EQ(picture->naturalSize(), upright) << name.toStdString();
        }
    }
}

// avifenc turned the photo by boxes made from its EXIF Orientation 6: the
// result stands as the boxes make it, once, and its EXIF block says 1.
TEST_F(HeifResults, AnOrientationTagInsideTurnsNothingTwice) {
    QFile::copy(fixture("avifenc-metadata.avif"), path("phone.avif"));
    for (const char* output : {"r.jpg", "r.avif"}) {
        SCOPED_TRACE(output);
        const StampRun run = stamp({"-o", output, "phone.avif"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray file = readFile(path(output));
        // The probe is chosen by the result's extension, since each format stores its EXIF and XMP
        // in a different place.
        const Probe p = QByteArray(output).endsWith("jpg") ? probeJpeg(file) : probeHeif(file);
        EXPECT_EQ(p.size, QSize(32, 48));
        // An Orientation of 1 means the turn is already in the pixels, so no reader turns the
        // picture a second time.
        EXPECT_EQ(p.orientation, 1);
        // The expected make is 8 bytes, so the EXIF string's ending zero byte must be kept as part
        // of it.
        EXPECT_EQ(p.make, QByteArray("Quarnel", 8));
        EXPECT_TRUE(p.xmp.contains("Quarnel Photographer"));
    }
}

} // namespace
