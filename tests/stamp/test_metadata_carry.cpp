// A photo straight from a camera, with a caption and a copyright line in its
// comments, stamped to JPEG, PNG, TIFF, AVIF, HEIC, WebP and JPEG XL (read
// back by libheif and the formats' own tools): the result stands upright and
// says so, shows no thumbnail of the unstamped photo, keeps its colour
// profile byte for byte and the photo's other metadata, and carries the mark
// of a result; --strip leaves nothing but the mark.

#include "compositing/blend/Composition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/MetadataProbe.h"
#include "compositing/PhotoFixtures.h"
#include "StampFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

struct Format {
    const char* name;
    const char* extension;
    Probe (*probe)(const QByteArray&);
    double tolerance;          // the mean pixel byte difference: JPEG is lossy
    bool interoperability;     // whether the probe can see that directory
    int ownOrientation;        // what the format states without any metadata
    QStringList extra;         // JPEG: as close to the pixels as it comes
    bool ownResolution = true; // HEIF, WebP and JPEG XL state none: only the EXIF block's
    // Whether the format has a place for IPTC data; where not, they are left
    // out with a note.
    bool keepsIptc = true;
    // Lossy JPEG XL keeps a profile that names a colour space as that name,
    // from which djxl makes a profile of its own.
    bool profileBytes = true;
    bool comments = false; // the format has a comment field
};

// One comment in UTF-8 beyond ASCII, which PNG holds in an iTXt chunk, and
// one in ASCII, which goes into tEXt.
const QByteArrayList kComments = {"Hafen bei Sonnenaufgang \xE2\x80\x93 \xC3\x86r\xC3\xB8",
                                  "(c) 2024 Quarnel Photographer"};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

class Carried : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writePicture(dir_.filePath("logo.png"), 9, 7, 3);
        PhotoSpec photo;
        photo.comments = kComments;
        writeFile(dir_.filePath("photo.jpg"), photoJpeg(photo));
    }
    // Stamps photo.jpg into the given output with the extra arguments.
    QByteArray stamped(const QString& output, const QStringList& extra = {},
                       const QString& err = {}) {
        const StampRun run =
            runStamp(dir_.path(), QStringList{"-w", "logo.png", "-o", output, "photo.jpg"} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, err);
        return readFile(dir_.filePath(output));
    }
    QTemporaryDir dir_;
};

double meanDifference(const Bitmap24& a, const Bitmap24& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x)
            total += std::abs(int(a.scanLine(y)[x]) - int(b.scanLine(y)[x]));
    return total / (a.width() * a.height() * 3);
}

} // namespace

TEST_P(Carried, IsUprightAndTrueToTheResult) {
    const Format f = GetParam();
    const QString output = QStringLiteral("r.") + f.extension;
    const QString note = f.keepsIptc
                             ? QString()
                             : QStringLiteral("photo.jpg: its IPTC data has no place in a %1 file "
                                              "and is left out\n")
                                   .arg(f.extension == QLatin1String("webp") ? "WebP" : "JPEG XL");
    const Probe p = f.probe(stamped(output, f.extra, note));
    if (!p.missingTool.isEmpty())
        GTEST_SKIP() << qPrintable(p.missingTool) << " is not installed (scripts/install-deps.sh)";
    const QSize upright = kStored.transposed();
    EXPECT_EQ(p.size, upright);
    EXPECT_EQ(p.orientation, 1);
    EXPECT_FALSE(p.thumbnail);
    EXPECT_EQ(p.pixelDimensions, upright);
    if (f.profileBytes)
        EXPECT_EQ(p.icc, displayP3Profile());
    else
        EXPECT_TRUE(jxlProfileNamed(p.icc, "RGB_D65_DCI_")) << "Display P3";
    EXPECT_EQ(p.comments, f.comments ? kComments : QByteArrayList());
    if (f.keepsIptc)
        EXPECT_EQ(p.iptc, photoIptcKept()) << "all but the object preview";
    if (f.ownResolution)
        EXPECT_EQ(p.dpi, 300) << "the EXIF resolution, in the container's own terms";
    // The XMP packet says the same, and its thumbnail is gone.
    EXPECT_TRUE(p.xmp.contains("tiff:Orientation=\"1\"")) << p.xmp.toStdString();
    EXPECT_TRUE(p.xmp.contains("exif:PixelXDimension=\"32\""));
    EXPECT_TRUE(p.xmp.contains("<exif:PixelYDimension>48</exif:PixelYDimension>"));
    EXPECT_FALSE(p.xmp.contains("Thumbnails"));
    EXPECT_TRUE(p.xmp.contains("<rdf:li>Quarnel Photographer</rdf:li>"));
    EXPECT_TRUE(p.xmp.contains(
        "xmlns:tessaly=\"http://ns.quarnel.example/tessaly/1.0/\" tessaly:Stamped=\""))
        << "the mark of a result, in the photo's own packet";
    // The other tags, the unknown one too.
    EXPECT_EQ(p.make, QByteArray(kMake, sizeof kMake));
    EXPECT_EQ(p.model, QByteArray(kModel, sizeof kModel));
    EXPECT_EQ(p.takenAt, QByteArray(kTakenAt, sizeof kTakenAt));
    EXPECT_NEAR(p.exposure, 1.0 / 125, 1e-9);
    EXPECT_EQ(p.latitude, (std::vector<double>{51, 30, 12.5}));
    EXPECT_EQ(p.unknownTag, "private");
    if (f.interoperability)
        EXPECT_EQ(p.interoperability, QByteArray("R98", 4));
    // The pixels are the window's blend of the upright photo.
    const Bitmap24 expected =
        composeResult(*loadPicture(dir_.filePath("photo.jpg")),
                      rasterisedWatermark(*loadPicture(dir_.filePath("logo.png"))), 125);
    const Bitmap24 written =
        rasterisedPicture(*loadPicture(dir_.filePath(output), {}, PictureReader::Stamp));
    ASSERT_EQ(QSize(written.width(), written.height()), upright);
    EXPECT_LE(meanDifference(expected, written), f.tolerance);
}

TEST_P(Carried, StripLeavesNothingButTheMark) {
    const Format f = GetParam();
    const Probe p = f.probe(stamped(QStringLiteral("s.") + f.extension, {"--strip"}));
    if (!p.missingTool.isEmpty())
        GTEST_SKIP() << qPrintable(p.missingTool) << " is not installed (scripts/install-deps.sh)";
    EXPECT_EQ(p.size, kStored.transposed());
    EXPECT_EQ(p.orientation, f.ownOrientation);
    EXPECT_TRUE(p.icc.isEmpty() && p.iptc.isEmpty() && p.comments.isEmpty());
    EXPECT_EQ(p.xmp, resultMarkPacket()) << "the mark alone";
    EXPECT_TRUE(p.make.isEmpty() && p.takenAt.isEmpty() && p.latitude.empty());
    EXPECT_FALSE(p.thumbnail);
    EXPECT_EQ(p.dpi, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Carried,
    ::testing::Values(
        Format{"jpeg",
               "jpg",
               probeJpeg,
               2,
               true,
               0,
               {"--quality", "100", "--sampling", "444"},
               true,
               true,
               true,
               true},
        Format{"png", "png", probePng, 0, true, 0, {}, true, true, true, true},
        Format{"tiff", "tif", probeTiff, 0, false, 1, {}},
        Format{
            "avif", "avif", probeHeif, 4, true, 0, {"--quality", "95", "--sampling", "444"}, false},
        Format{
            "heic", "heic", probeHeif, 4, true, 0, {"--quality", "95", "--sampling", "444"}, false},
        // The lossy formats at their best lose more than JPEG's 4:4:4 on the
        // tiled random pixels of the watermark: WebP samples colour at half
        // the resolution.
        Format{"WebP", "webp", probeWebp, 24, true, 0, {"--quality", "100"}, false, false},
        Format{"JPEG XL", "jxl", probeJxl, 24, true, 0, {"--quality", "100"}, false, false, false},
        Format{"lossless WebP", "webp", probeWebp, 0, true, 0, {"--lossless"}, false, false},
        Format{"lossless JPEG XL", "jxl", probeJxl, 0, true, 0, {"--lossless"}, false, false}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
