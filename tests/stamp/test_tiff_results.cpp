// TIFF results are compressed as --compression says, or as their TIFF
// picture was, or with deflate; the lossless schemes keep every pixel.

#include "compositing/decoding/PictureLoader.h"
#include "compositing/Rasterised.h"
#include "platform/NativePath.h"
#include "StampFixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <tiffio.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Reads the compression tag of the first directory; TIFFGetFieldDefaulted fills in libtiff's
// default when the tag is absent. A file that will not open leaves 0, which matches none of the
// expected schemes.
uint16_t schemeOf(const QString& path) {
    TIFF* tif = TIFFOpen(nativePath(path).constData(), "r");
    uint16_t scheme = 0;
    if (tif) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &scheme);
        TIFFClose(tif);
    }
    return scheme;
}

} // namespace

TEST(TiffResults, AreCompressedAsAskedOrAsTheirPictureWas) {
    QTemporaryDir dir;
    writePicture(dir.filePath("logo.png"), 9, 7, 3);
    writePicture(dir.filePath("photo.jpg"), 300, 200, 4);
    // Returns the full path of the result; a failed run is reported together with its standard
    // error.
    const auto stamp = [&](const QString& input, const QString& output, QStringList extra) {
        const StampRun run =
            runStamp(dir.path(), QStringList{"-w", "logo.png", "-o", output, input} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return dir.filePath(output);
    };
    // The uncompressed result's pixels, against which every lossless result of photo.jpg is
    // compared.
    const Bitmap24 plain =
        rasterisedFile(stamp("photo.jpg", "none.tif", {"--compression", "none"}));
    // Made only to serve as an LZW input for the cases below.
    stamp("photo.jpg", "lzw.tif", {"--compression", "lzw"});
    struct Case {
        const char* input;
        QStringList extra;
        uint16_t scheme;
    };
    for (const Case& c : {Case{"photo.jpg", {}, COMPRESSION_ADOBE_DEFLATE},
                          Case{"photo.jpg", {"--compression", "ZSTD"}, COMPRESSION_ZSTD},
                          Case{"photo.jpg", {"--compression", "jpeg"}, COMPRESSION_JPEG},
                          Case{"lzw.tif", {}, COMPRESSION_LZW},
                          Case{"lzw.tif", {"--compression", "deflate"}, COMPRESSION_ADOBE_DEFLATE},
                          Case{"none.tif", {}, COMPRESSION_NONE}}) {
        // Every case writes to the same out.tif, so each check reads only the latest result.
        const QString out = stamp(QLatin1String(c.input), "out.tif", c.extra);
        EXPECT_EQ(schemeOf(out), c.scheme) << c.input << " " << c.extra.join(' ').toStdString();
        const Bitmap24 back = rasterisedFile(out);
        // JPEG is lossy, so it is exempt. Only results from photo.jpg are compared, because plain
        // was made from that picture.
        if (c.scheme != COMPRESSION_JPEG && QLatin1String(c.input) == "photo.jpg")
            EXPECT_TRUE(std::equal(back.bits(), back.bits() + back.byteSize(), plain.bits()));
    }
    const StampRun wrong = runStamp(
        dir.path(), {"-w", "logo.png", "--compression", "rle", "-o", "x.tif", "photo.jpg"});
    // An unknown scheme is a usage error: exit status 2, and the message names the option.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("--compression takes")) << wrong.err.toStdString();
}
