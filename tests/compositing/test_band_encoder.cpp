// A result written a band at a time, while its picture is still being made,
// is the file that the whole picture's writer makes, byte for byte; one that
// fails or is abandoned part-way leaves the earlier file and nothing else.

#include "compositing/encoding/BandEncoder.h"
#include "compositing/encoding/ResultWriter.h"
#include "FileSizeLimit.h"
#include "PhotoFixtures.h"
#include "platform/Error.h"
#include "platform/NativePath.h"
#include "RandomBitmap.h"
#include "SampleFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

struct Case {
    const char* name;
    ResultEncoding encoding;
};

// The case's name in gtest's and ctest's listings, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

PhotoMetadata photoMetadata() {
    return {photoExif(1), photoXmp(), photoIptc(), displayP3Profile(),
            Resolution{Resolution::Unit::Centimetre, 118.11, 118.11}};
}

std::vector<Case> cases() {
    return {{"bmp", {OutputFormat::Bmp, {}, {}}},
            {"jpeg", {OutputFormat::Jpeg, {}, photoMetadata()}},
            {"jpeg444", {OutputFormat::Jpeg, {75, ChromaSampling::Full444}, {}}},
            {"png", {OutputFormat::Png, {}, photoMetadata()}},
            {"png9", {OutputFormat::Png, {}, {}, 9}},
            {"tiff", {OutputFormat::Tiff, {}, photoMetadata()}},
            {"tiffPlain", {OutputFormat::Tiff, {}, {}, 1, {TiffCompression::None}}},
            {"tiffLzw", {OutputFormat::Tiff, {}, {}, 1, {TiffCompression::Lzw}}},
            {"tiffZstd", {OutputFormat::Tiff, {}, {}, 1, {TiffCompression::Zstd}}},
            {"tiffJpeg", {OutputFormat::Tiff, {}, {}, 1, {TiffCompression::Jpeg, 80}}}};
}

// Bands of `rows` rows, top first, up to row `end`.
void writeBands(BandEncoder& encoder, const Bitmap24& bitmap, int rows, int end) {
    for (int y = 0; y < end; y += rows)
        encoder.write(bandOf(bitmap, y, std::min(rows, bitmap.height() - y)), y);
}

class BandEncoding : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_P(BandEncoding, IsTheWholePicturesFile) {
    const ResultEncoding& e = GetParam().encoding;
    // Padded rows, and PNG data in several pieces.
    const Bitmap24 picture = photoBitmap(301, 1000, 7);
    writeResult(picture, path("whole"), e);
    for (int rows : {1, 7, 1000}) {
        auto encoder = openBandEncoder(path("bands"), picture.width(), picture.height(), e);
        ASSERT_TRUE(encoder);
        writeBands(*encoder, picture, rows, picture.height());
        encoder->commit();
        EXPECT_EQ(readFile(path("bands")), readFile(path("whole"))) << rows << " rows a band";
    }
    EXPECT_EQ(files(), QStringList({"bands", "whole"}));
}

TEST_P(BandEncoding, FailedOrAbandonedKeepsTheEarlierFile) {
    const ResultEncoding& e = GetParam().encoding;
    const Bitmap24 noise = randomBitmap(300, 300, 3); // well over 64 KiB in every format
    writeFile(path("out"), "an earlier result");
    {
        auto encoder = openBandEncoder(path("out"), noise.width(), noise.height(), e);
        writeBands(*encoder, noise, 10, 150);
    }
    EXPECT_EQ(readFile(path("out")), "an earlier result");
    QString error;
    {
        FileSizeLimit limit;
        try {
            auto encoder = openBandEncoder(path("out"), noise.width(), noise.height(), e);
            writeBands(*encoder, noise, 10, noise.height());
            encoder->commit();
        } catch (const Error& failed) {
            error = failed.message();
        }
    }
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(readFile(path("out")), "an earlier result");
    EXPECT_EQ(files(), QStringList{"out"});
}

// A pipe takes a file only in order and whole: the caller makes it whole first.
TEST_P(BandEncoding, LeavesAPipeToTheWholePicture) {
    ASSERT_EQ(mkfifo(nativePath(path("pipe")).constData(), 0600), 0);
    EXPECT_FALSE(openBandEncoder(path("pipe"), 30, 20, GetParam().encoding));
    EXPECT_FALSE(openBandEncoder(QStringLiteral("-"), 30, 20, GetParam().encoding));
}

INSTANTIATE_TEST_SUITE_P(Formats, BandEncoding, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });
