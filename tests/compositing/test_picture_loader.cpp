// The loader chooses the decoder by the file name's extension alone and
// reports every failure with the program's own texts.
#include "compositing/decoding/PictureLoader.h"
#include "PictureFixtures.h"
#include "platform/Error.h"
#include "platform/FreeMemory.h"

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <jerror.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fixtures;

QByteArray smallPng() {
    PngSpec s;
    s.width = 2;
    s.height = 1;
    s.rows = {{1, 2, 3, 4, 5, 6}};
    return pngFile(s);
}

// A bitmap header that claims 20000 x 20000 pixels, over the program's limit.
QByteArray hugeBmp() {
    return bmpFile(infoHeader(20000, 20000, 24), {}, QByteArray(16, '\0'));
}

struct LoaderCase {
    const char* name;
    const char* fileName; // created in a fresh folder unless content is null
    std::function<QByteArray()> content;
    const char* expected; // the error, %s standing for the full path; null: loads
};

const LoaderCase kLoaderCases[] = {
    {"UnknownExtension", "photo.webp", smallPng, "Unknown picture file extension (.webp)"},
    {"NoExtension", "photo", smallPng, "Unknown picture file extension (.)"},
    {"DotOnlyInFolderName", "folder.png/photo", smallPng, "Unknown picture file extension (.)"},
    {"ExtensionSpelledAsInName", "photo.WebP", smallPng, "Unknown picture file extension (.WebP)"},
    {"UpperCaseExtensionLoads", "photo.PNG", smallPng, nullptr},
    {"PngNamedJpgFailsAsJpeg", "photo.jpg", smallPng, "JPEG error #53"},
    {"MissingFile", "missing.png", nullptr,
     "Cannot open file \"%s\". The system cannot find the file specified."},
    // No fixed limit of pixels, but a header may not claim more than its data.
    {"ClaimsMorePixelsThanItsData", "huge.bmp", hugeBmp, "Bitmap image is not valid"},
    {"DamagedPngInIcon", "damaged.ico",
     [] {
         return icoFile({{2, 32, smallPng().left(40)}});
     },
     "Icon image is not valid"},
    {"DamagedBitmap", "short.bmp", [] { return hugeBmp().left(30); }, "Bitmap image is not valid"},
    // Runs may pass a row's end, but not the bitmap's top: two red pixels on
    // a second row of a one-row bitmap.
    {"RleRunAboveTheTop", "above.bmp",
     [] {
         return rleBmpFile(2, 1, 8, {0xFFFF0000}, {2, 0, 0, 0, 2, 0, 0, 1});
     },
     "Bitmap image is not valid"},
    // A file may claim to be longer than it is only while its pixels are all
    // there.
    {"LargerFileSizeWithPixelsCut", "cut.bmp",
     [] { return withFileSize(bmpFile(infoHeader(2, 2, 24), {}, QByteArray(12, '\0')), 70); },
     "Bitmap image is not valid"},
    // A count of colours is clamped to the depth only when the colours are
    // in the file.
    {"ColoursUsedBeyondTheFile", "colours.bmp",
     [] {
         return bmpFile(infoHeader(1, 1, 8, 0, 0x10000000), palette({0xFFFF0000, 0xFF00FF00}),
                        QByteArray(4, '\0'));
     },
     "Bitmap image is not valid"},
};

class PictureLoader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(PictureLoader, ReportsByExtensionAndContent) {
    static_assert(JERR_NO_SOI == 53, "the message code of a file without a JPEG start");
    const LoaderCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(c.fileName);
    if (c.content) {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content());
    }
    if (!c.expected) {
        EXPECT_EQ(tessaly::loadPicture(path)->naturalSize(), QSize(2, 1));
        return;
    }
    try {
        tessaly::loadPicture(path);
        ADD_FAILURE() << "loaded without an error";
    } catch (const tessaly::Error& e) {
        EXPECT_EQ(e.message(), tessaly::format(c.expected, {path}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureLoader, ::testing::ValuesIn(kLoaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureLoaderExtension, IsTheTextAfterTheLastDotOfTheName) {
    EXPECT_EQ(tessaly::pictureExtension(QStringLiteral("/a/b.c/photo.tar.GZ")),
              QStringLiteral("GZ"));
    EXPECT_EQ(tessaly::pictureExtension(QStringLiteral("/a/b.c/photo")), QString());
    EXPECT_EQ(tessaly::pictureExtension(QStringLiteral("/a/photo.")), QString());
    EXPECT_EQ(tessaly::pictureExtension(QStringLiteral(".png")), QStringLiteral("png"));
}

// A file too big is refused before it is read (the files are sparse: they
// take no disk space): the window reads no file past its fixed limit;
// tessaly-stamp has none, but refuses a file that the free memory cannot hold
// rather than fail on allocation.
TEST(PictureLoaderLimits, RefusesFilesTooBigBeforeReadingThem) {
    struct Case {
        const char* name;
        uint64_t size;
        std::function<void(const QString&)> read;
        const char* reason;
    };
    const Case cases[] = {
        {"window.bmp", uint64_t(tessaly::kMaxPictureFileBytes) + 1,
         [](const QString& path) { tessaly::loadPicture(path); }, "larger than any picture"},
        {"stamp.jpg", tessaly::freeMemoryBytes() + (uint64_t(1) << 30),
         [](const QString& path) { tessaly::readPictureBytes(path); },
         "larger than the free memory"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (c.size > (uint64_t(1) << 42) || !file.resize(qint64(c.size))) {
            std::cout << c.name << ": no sparse file of " << c.size << " bytes here, not tried\n";
            continue;
        }
        file.close();
        try {
            c.read(path);
            ADD_FAILURE() << "read without an error";
        } catch (const tessaly::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot load file \"") + path))
                << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.what();
        }
    }
}

// Only a regular file is read: a named pipe with no writer is refused at
// once instead of holding the window (or a batch) for ever.
TEST(PictureLoaderLimits, OnlyARegularFileIsOpened) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/folder.png");
    const QString pipe = dir.path() + QStringLiteral("/pipe.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {folder, QStringLiteral("Cannot open file \"%1\". ").arg(folder)},
        {pipe, QStringLiteral("Cannot open file \"%1\". It is a named pipe, not a picture file")
                   .arg(pipe)},
    };
    for (const auto& [path, expected] : cases) {
        try {
            tessaly::loadPicture(path);
            ADD_FAILURE() << "loaded without an error";
        } catch (const tessaly::Error& e) {
            EXPECT_TRUE(e.message().startsWith(expected)) << e.what();
        }
    }
}

} // namespace
