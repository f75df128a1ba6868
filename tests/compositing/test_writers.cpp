// Results hold the result's pixels: read back through the program's own
// loader, PNG, TIFF and lossless WebP and JPEG XL give the same bytes, JPEG
// and lossy WebP and JPEG XL nearly so.

#include "compositing/blend/Composition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/encoding/ResultWriter.h"
#include "MetadataProbe.h"
#include "SampleFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QTemporaryDir>
// After jpeglib.h (in MetadataProbe.h), whose configuration it reads.
#include <jerror.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// The largest and the mean difference of the pixel bytes.
std::pair<int, double> difference(const Bitmap24& a, const Bitmap24& b) {
    int most = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x) {
            const int d = std::abs(int(a.scanLine(y)[x]) - int(b.scanLine(y)[x]));
            most = std::max(most, d);
            total += d;
        }
    return {most, total / (double(a.width()) * a.height() * 3)};
}

} // namespace

TEST(ResultWriter, WritesThePixelsInEveryFormat) {
    QTemporaryDir dir;
    // A width whose rows are padded; PNG data deflated in several pieces.
    const Bitmap24 result = photoBitmap(123, 2500, 5);
    struct Case {
        const char* name;
        OutputFormat format;
        int most;    // the largest byte difference allowed
        double mean; // and the largest mean difference
        bool lossless = false;
    };
    for (const Case& c :
         {Case{"r.png", OutputFormat::Png, 0, 0}, Case{"r.tif", OutputFormat::Tiff, 0, 0},
          Case{"r.bmp", OutputFormat::Bmp, 0, 0}, Case{"r.jpg", OutputFormat::Jpeg, 40, 5},
          Case{"r.webp", OutputFormat::Webp, 40, 5}, Case{"r.jxl", OutputFormat::Jxl, 40, 5},
          Case{"l.webp", OutputFormat::Webp, 0, 0, true},
          Case{"l.jxl", OutputFormat::Jxl, 0, 0, true}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeResult(result, path, ResultEncoding{.format = c.format, .lossless = c.lossless});
        const Bitmap24 back = rasterisedPicture(*loadPicture(path, {}, PictureReader::Stamp));
        ASSERT_EQ(back.width(), result.width()) << c.name;
        ASSERT_EQ(back.height(), result.height()) << c.name;
        const auto [most, mean] = difference(result, back);
        EXPECT_LE(most, c.most) << c.name;
        EXPECT_LE(mean, c.mean) << c.name;
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList({"l.jxl", "l.webp", "r.bmp", "r.jpg", "r.jxl",
                                                "r.png", "r.tif", "r.webp"}));
}

TEST(ResultWriter, LeavesNoFileWhenItCannotWrite) {
    QTemporaryDir dir;
    const Bitmap24 result = photoBitmap(8, 8, 5);
    for (OutputFormat f : {OutputFormat::Png, OutputFormat::Jpeg, OutputFormat::Tiff})
        EXPECT_THROW(writeResult(result, dir.filePath("missing/r"), f, {}, {}), Error);
    PhotoMetadata oversized;
    oversized.exif = QByteArray(70000, 'x'); // larger than one JPEG segment
    EXPECT_THROW(writeResult(result, dir.filePath("r.jpg"), OutputFormat::Jpeg, {}, oversized),
                 Error);
    Bitmap24 wide;
    wide.resize(16384, 1); // wider than a WebP can be
    try {
        writeResult(wide, dir.filePath("r.webp"), OutputFormat::Webp, {}, {});
        ADD_FAILURE() << "a WebP 16384 pixels wide was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.commandMessage(), "WebP file cannot be written: a WebP picture is at most "
                                      "16383 x 16383 pixels, this one is 16384 x 1");
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(JpegWriter, SamplesColourAsAsked) {
    const Bitmap24 result = photoBitmap(32, 16, 5);
    struct Case {
        ChromaSampling sampling;
        int h, v; // the luma component's factors over the chroma components' 1 x 1
    };
    for (const Case& c : {Case{ChromaSampling::Full444, 1, 1}, Case{ChromaSampling::Half422, 2, 1},
                          Case{ChromaSampling::Quarter420, 2, 2}}) {
        readJpegHeader(
            encodeJpeg(result, {80, c.sampling}, {}), [&](jpeg_decompress_struct& cinfo) {
                EXPECT_EQ(cinfo.comp_info[0].h_samp_factor, c.h);
                EXPECT_EQ(cinfo.comp_info[0].v_samp_factor, c.v);
                EXPECT_EQ(cinfo.comp_info[1].h_samp_factor * cinfo.comp_info[1].v_samp_factor, 1);
            });
    }
}

// What libjpeg refuses comes back with its message code, as the window shows
// it, and libjpeg's own words, which tessaly-stamp adds.
TEST(JpegWriter, RaisesLibjpegsCodeAndText) {
    Bitmap24 wide;
    wide.resize(65501, 1);
    PhotoMetadata oversized;
    oversized.exif = QByteArray(70000, 'x');
    const struct {
        const char* name;
        Bitmap24 bitmap;
        PhotoMetadata metadata;
        int code;
        const char* text;
    } cases[] = {{"wider than a JPEG can be",
                  wide,
                  {},
                  JERR_IMAGE_TOO_BIG,
                  "Maximum supported image dimension is 65500 pixels"},
                 {"EXIF beyond one segment", photoBitmap(8, 8, 5), oversized, JERR_BAD_LENGTH,
                  "Bogus marker length"}};
    for (const auto& c : cases) {
        try {
            encodeJpeg(c.bitmap, {}, c.metadata);
            ADD_FAILURE() << c.name << ": written";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("JPEG error #%1").arg(c.code)) << c.name;
            EXPECT_EQ(e.detail(), QLatin1String(c.text)) << c.name;
        }
    }
}
