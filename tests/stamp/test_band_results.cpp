// Results that tessaly-stamp makes while their picture decodes (upright JPEG
// photos, opaque PNGs) are the files that the whole picture's road makes,
// metadata and mark included; that road is the one a pipe gets.

#include "compositing/PngChunkFixtures.h"
#include "platform/NativePath.h"
#include "StampFixtures.h"
#include "support/FifoReader.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Metadata before the image data, and after it, where it is read only once
// every row is decoded.
QByteArray pngWithLateMetadata() {
    return pngWith(chunk("iCCP", QByteArray("ICC profile\0\0", 13) + deflated(displayP3Profile())),
                   chunk("eXIf", photoExif(1)) +
                       chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + photoXmp()) +
                       rawProfileChunk("zTXt", "iptc", photoIptc()),
                   randomPng(300, 200, false, 2));
}

} // namespace

TEST(BandResults, AreTheWholePicturesFiles) {
    QTemporaryDir dir;
    writePicture(dir.filePath("logo.png"), 9, 7, 3);
    PhotoSpec upright;
    upright.exif = photoExif(1);
    writeFile(dir.filePath("photo.jpg"), photoJpeg(upright));
    writeFile(dir.filePath("late.png"), pngWithLateMetadata());
    for (const char* input : {"photo.jpg", "late.png"}) {
        for (const char* format : {"jpeg", "png", "tiff", "bmp"}) {
            const QStringList args{"-w", "logo.png", "--format", format, input, "-o"};
            const StampRun banded = runStamp(dir.path(), args + QStringList{"out"});
            ASSERT_EQ(banded.exitCode, 0) << banded.err.toStdString();
            FifoReader pipe(nativePath(dir.filePath("pipe")));
            ASSERT_TRUE(pipe.made());
            const StampRun whole = runStamp(dir.path(), args + QStringList{"pipe"});
            ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
            EXPECT_EQ(banded.err, whole.err) << input << " to " << format;
            EXPECT_EQ(readFile(dir.filePath("out")), pipe.finish()) << input << " to " << format;
            QFile::remove(dir.filePath("pipe"));
        }
    }
}

// A large JPEG stamped alone is decoded by two threads where the machine has
// two cores; in a batch of two, each worker decodes its own on one.
TEST(BandResults, OfOneLargeJpegAreTheFilesOfABatch) {
    QTemporaryDir dir;
    writePicture(dir.filePath("logo.png"), 9, 7, 3);
    writePicture(dir.filePath("large.jpg"), 2000, 1100, 4);
    QFile::copy(dir.filePath("large.jpg"), dir.filePath("copy.jpg"));
    const StampRun alone =
        runStamp(dir.path(), {"-w", "logo.png", "--format", "bmp", "large.jpg", "-o", "alone.bmp"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    const StampRun batch = runStamp(dir.path(), {"-w", "logo.png", "--format", "bmp", "-j2", "-d",
                                                 "batch", "large.jpg", "copy.jpg"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    const QByteArray one = readFile(dir.filePath("alone.bmp"));
    EXPECT_FALSE(one.isEmpty());
    EXPECT_TRUE(one == readFile(dir.filePath("batch/large.bmp")));
}
