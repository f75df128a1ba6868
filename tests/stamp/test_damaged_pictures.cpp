// Damaged pictures are never a silent success: tessaly-stamp fails each one
// with its name and what is wrong and leaves no result, or with --damaged
// stamp stamps what can be read and says so; a header that claims more
// pixels than its file holds is refused either way, before its memory is
// taken. The loader keeps the window's texts and notes the damage.

#include "compositing/decoding/PictureLoader.h"
#include "compositing/DamagedFiles.h"
#include "platform/Error.h"
#include "StampFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <QRegularExpression>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Many bands of rows on the way to a BMP result.
const QSize kLarge(1160, 816);
const QSize kSmall(160, 112);

struct DamagedCase {
    const char* file;
    std::function<QByteArray()> bytes;
    // What tessaly-stamp says after "FILE: " by default, and with --damaged
    // stamp (null when the picture is refused whatever the option).
    const char* failure;
    const char* warning;
};

const DamagedCase kCases[] = {
    {"halved.jpg", [] { return firstHalfClosed(jpegOf(ownPicture(kLarge))); },
     "damaged: Corrupt JPEG data: premature end of data segment (from row ",
     "damaged: Corrupt JPEG data: premature end of data segment (from row "},
    {"cut.jpg",
     [] {
         const QByteArray jpeg = jpegOf(ownPicture(kLarge));
         return jpeg.left(jpeg.size() / 2);
     },
     "JPEG error #120: Premature end of JPEG file", "damaged: Premature end of JPEG file"},
    {"huge.jpg", [] { return withJpegSize(jpegOf(ownPicture(kLarge)), 16000, 16000); },
     "JPEG error #120: Premature end of JPEG file (the header claims 16000 x 16000 pixels, far "
     "more than ",
     nullptr},
    {"empty.jpg", [] { return QByteArray(); }, "JPEG error #42: Empty input file", nullptr},
    {"crc.png", [] { return withBadIdatCrc(pngOf(ownPicture(kLarge))); },
     "PNG image is not valid: IDAT: CRC error", "damaged: IDAT: CRC error;"},
    {"short.tif", [] { return withShortStrip(tiffOf(ownPicture(kSmall))); },
     "Invalid image: ", "damaged: "},
    {"cut.gif",
     [] {
         const QByteArray gif = gifOf(ownPicture(kSmall));
         return gif.left(gif.size() * 6 / 10);
     },
     "GIF image is not valid: Failed to read from given file", "damaged: data end early at row "},
    {"huge.gif", [] { return withGifSize(gifOf(ownPicture(kSmall)), 16000, 16000); },
     "GIF image is not valid: the header claims 16000 x 16000 pixels, far more than ", nullptr},
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.file;
}

class DamagedPictures : public StampFolder, public ::testing::WithParamInterface<DamagedCase> {
protected:
    DamagedPictures() : StampFolder(QSize(12, 9)) {}
};

// The one line a run printed.
QString onlyLine(const StampRun& run) {
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() == 1 ? lines[0] : QStringLiteral("(%1 lines) ").arg(lines.size()) + run.err;
}

TEST_P(DamagedPictures, FailByDefaultAndStampWithAWarningWhenAsked) {
    const DamagedCase& c = GetParam();
    const QString name = QString::fromLatin1(c.file);
    writeFile(path(name), c.bytes());
    const QStringList inputs = filesIn(dir_.path());
    // BMP results of JPEG and PNG pictures are written while they decode.
    for (const QString output : {"out.bmp", "out.png"}) {
        SCOPED_TRACE(output.toStdString());
        const StampRun failed = stamp({"-o", output, name});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(onlyLine(failed).startsWith(name + ": " + c.failure))
            << failed.err.toStdString();
        EXPECT_EQ(filesIn(dir_.path()), inputs);

        const StampRun salvaged = stamp({"--damaged", "stamp", "-o", output, name});
        if (!c.warning) {
            EXPECT_EQ(salvaged.exitCode, 1);
            EXPECT_EQ(onlyLine(salvaged), onlyLine(failed));
            EXPECT_EQ(filesIn(dir_.path()), inputs);
            continue;
        }
        EXPECT_EQ(salvaged.exitCode, 0) << salvaged.err.toStdString();
        const QString line = onlyLine(salvaged);
        EXPECT_TRUE(line.startsWith(name + ": " + c.warning)) << line.toStdString();
        EXPECT_TRUE(line.endsWith("; stamped what could be read")) << line.toStdString();
        QStringList written = inputs;
        written << output;
        written.sort();
        EXPECT_EQ(filesIn(dir_.path()), written);
        EXPECT_FALSE(readFile(path(output)).isEmpty());
        QFile::remove(path(output));
    }
}

class DamagedWatermark : public StampFolder {
protected:
    DamagedWatermark() : StampFolder(QSize(12, 9)) {}
};

// A damaged watermark would mark every picture with its filler: it is held to
// the same choice, and named.
TEST_F(DamagedWatermark, IsHeldToTheSameChoice) {
    writeFile(path("mark.jpg"), firstHalfClosed(jpegOf(ownPicture(QSize(64, 48)))));
    writeFile(path("photo.png"), pngOf(ownPicture(kSmall)));
    const QString damage = "mark.jpg: damaged: Corrupt JPEG data: premature end of data segment";
    const StampRun failed = runStamp(dir_.path(), {"-w", "mark.jpg", "-o", "out.bmp", "photo.png"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(onlyLine(failed).startsWith(damage)) << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
    const StampRun stamped = runStamp(
        dir_.path(), {"-w", "mark.jpg", "--damaged", "stamp", "-o", "out.bmp", "photo.png"});
    EXPECT_EQ(stamped.exitCode, 0);
    EXPECT_TRUE(onlyLine(stamped).startsWith(damage)) << stamped.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out.bmp")));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPictures, ::testing::ValuesIn(kCases), [](const auto& info) {
    return QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
});

} // namespace
