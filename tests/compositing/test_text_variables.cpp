// The variables of a text mark, filled from the picture's file name, its
// EXIF block and, lacking a date taken, the file's own date.

#include "compositing/codecs/LibExif.h"
#include "compositing/metadata/TextVariables.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <utime.h>

using namespace tessaly;

namespace {

// The terminating NUL is copied too, because an EXIF ASCII value's count includes it.
QByteArray ascii(const char* text) {
    return QByteArray(text, qsizetype(std::strlen(text) + 1));
}

// An EXIF block with a camera, an author and a date taken.
QByteArray cameraExif() {
    LibexifData exif;
    const auto put = [&](ExifIfd ifd, ExifTag tag, const char* text) {
        // The component count strlen + 1 matches the bytes ascii() returns, NUL included.
        exif.put(ifd, tag, EXIF_FORMAT_ASCII, std::strlen(text) + 1, ascii(text));
    };
    put(EXIF_IFD_0, EXIF_TAG_MAKE, "Quarnel");
    put(EXIF_IFD_0, EXIF_TAG_MODEL, "Q-1");
    put(EXIF_IFD_0, EXIF_TAG_ARTIST, "Ada Lund");
    put(EXIF_IFD_0, EXIF_TAG_COPYRIGHT, "(c) Ada Lund");
    put(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2024:05:06 07:08:09");
    return exif.save();
}

} // namespace

TEST(TextVariables, FillsTheVariablesFromTheNameTheExifAndTheFileDate) {
    QTemporaryDir dir;
    const QString photo = dir.filePath("trip.day 2.jpg");
    test::writeFile(photo, "x");
    // Access and modification times are both set, so {date} has a fixed fallback when the EXIF has
    // no date taken.
    const utimbuf times{1500000000, 1500000000}; // 2017-07-14 in every time zone
    ASSERT_EQ(utime(photo.toLocal8Bit().constData(), &times), 0);
    PhotoMetadata camera;
    camera.exif = cameraExif();
    const PhotoMetadata none;
    struct Case {
        QString text;
        const PhotoMetadata* metadata;
        QString filled;
    };
    // The stem drops only the last extension. Without EXIF, the dates fall back to the file's time
    // and the camera variables come out empty. An unknown name or an unclosed brace is left as
    // written.
    const Case cases[] = {
        {"{stem}|{name}", &camera, "trip.day 2|trip.day 2.jpg"},
        {"{date} {year}", &camera, "2024-05-06 2024"},
        {"{make} {model}: {artist}, {copyright}", &camera, "Quarnel Q-1: Ada Lund, (c) Ada Lund"},
        {"{date}/{year}", &none, "2017-07-14/2017"},
        {"{make}{artist}.", &none, "."},
        {"{x} {stem", &camera, "{x} {stem"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filledText(c.text, photo, c.metadata), c.filled) << c.text.toStdString();
}

TEST(TextVariables, TellsUnknownVariablesAndThoseThatNeedMetadata) {
    EXPECT_EQ(unknownVariable("© {year} {stem}"), std::nullopt);
    // Names are case-sensitive: {Year} is reported as unknown, and without its braces.
    EXPECT_EQ(unknownVariable("{stem} {Year}"), QString("Year"));
    // File-name variables and {size} need no metadata; {artist} does.
    EXPECT_FALSE(textReadsMetadata("{stem} {name} {size}"));
    EXPECT_TRUE(textReadsMetadata("by {artist}"));
}
