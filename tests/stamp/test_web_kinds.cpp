// WebP and JPEG XL pictures, which the window does not read, stamped by
// tessaly-stamp: with -d each result keeps its picture's format (or takes
// the one --format names), stands upright, and the formats' own tools read
// it.

#include "compositing/encoding/JxlWriter.h"
#include "compositing/encoding/WebpWriter.h"
#include "compositing/MetadataProbe.h"
#include "compositing/PhotoFixtures.h"
#include "StampFixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

TEST(WebKinds, AreStampedUprightIntoTheirOwnFormatsOrTheOneAsked) {
    QTemporaryDir dir;
    writePicture(dir.filePath("logo.png"), 9, 7, 3);
    // A photo stored turned, as cameras store it, with the EXIF that says so.
    PhotoMetadata turned;
    turned.exif = photoExif(6);
    writeFile(dir.filePath("photo.webp"), encodeWebp(storedPixels(), {}, turned));
    writeFile(dir.filePath("PIC.JXL"), encodeJxl(storedPixels(), {}, {}));
    const struct {
        QStringList arguments;
        const char* result;
        Probe (*probe)(const QByteArray&);
        QSize size;
    } cases[] = {
        {{"-d", "out", "photo.webp"}, "out/photo.webp", probeWebp, kStored.transposed()},
        {{"-d", "out", "PIC.JXL"}, "out/PIC.JXL", probeJxl, kStored},
        {{"-d", "jpeg", "--format", "jpeg", "photo.webp"},
         "jpeg/photo.jpg",
         probeJpeg,
         kStored.transposed()},
        {{"-o", "x.jxl", "photo.webp"}, "x.jxl", probeJxl, kStored.transposed()},
        {{"-o", "x.webp", "--lossless", "PIC.JXL"}, "x.webp", probeWebp, kStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StampRun run = runStamp(dir.path(), QStringList{"-w", "logo.png"} + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const Probe p = c.probe(readFile(dir.filePath(c.result)));
        if (!p.missingTool.isEmpty())
            GTEST_SKIP() << qPrintable(p.missingTool)
                         << " is not installed (scripts/install-deps.sh)";
        EXPECT_EQ(p.size, c.size);
        EXPECT_LE(p.orientation, 1) << "upright, and says so where it has EXIF";
        EXPECT_TRUE(p.xmp.contains("tessaly:Stamped")) << "the mark of a result";
    }
}
