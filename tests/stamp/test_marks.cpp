// tessaly-stamp's own marks, run as a user runs them: the same pixels on the
// road that stamps while decoding and on the whole-picture road, a logo's
// alpha channel without a fringe, presets, EXIF-turned photos, text
// variables, and the refusal of bad values.

#include "compositing/PhotoFixtures.h"
#include "StampFixtures.h"

#include <gtest/gtest.h>
#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

class MarkRuns : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writePicture(path("photo.jpg"), 240, 160, 3);
        writePicture(path("logo.png"), 40, 20, 2); // with random transparency
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    StampRun stamp(const QStringList& arguments, const QString& folder = {}) const {
        return runStamp(folder.isEmpty() ? dir_.path() : path(folder), arguments);
    }
    QImage stamped(const QStringList& arguments, const QString& output) const {
        const StampRun run = stamp(arguments + QStringList{"-o", output});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return pixels(output);
    }
    // The pixels alone: a result that carries the photo's colour profile
    // is compared with one that cannot (a BMP).
    QImage pixels(const QString& file) const {
        QImage image = QImage(path(file)).convertToFormat(QImage::Format_RGB32);
        image.setColorSpace(QColorSpace());
        return image;
    }
    QTemporaryDir dir_;
};

// Anti-aliased yellow letters on a transparent ground, as logos come.
void writeYellowLogo(const QString& file) {
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(255, 220, 0));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Ag"));
    painter.end();
    ASSERT_TRUE(logo.save(file));
}

} // namespace

TEST_F(MarkRuns, BandAndWholeRoadsGiveTheSamePixels) {
    const QList<QStringList> marks = {
        {"--text", "{stem}", "--angle", "30", "--size", "40%", "--spacing", "10%"},
        {"-w", "logo.png", "--alpha", "--place", "south-east", "--margin", "5%", "-t", "60"},
        {"-w", "logo.png", "--size", "50px", "--stagger", "--angle", "-15"},
    };
    for (const QStringList& mark : marks) {
        const QImage band = stamped(mark + QStringList{"photo.jpg"}, "out.bmp");
        const QImage whole = stamped(mark + QStringList{"photo.jpg"}, "out.png");
        ASSERT_FALSE(band.isNull());
        EXPECT_EQ(band, whole) << mark.join(' ').toStdString();
        EXPECT_NE(band, pixels("photo.jpg"));
    }
}

// Yellow has no blue, so no blend of it into the photo may add any: a light
// fringe would.
TEST_F(MarkRuns, AnAlphaLogoLeavesNoFringe) {
    writeYellowLogo(path("yellow.png"));
    QImage dark(200, 100, QImage::Format_RGB32);
    dark.fill(QColor(20, 30, 40));
    ASSERT_TRUE(dark.save(path("dark.png")));
    const auto addedBlue = [&](const QStringList& how) {
        const QImage out = stamped(
            QStringList{"-w", "yellow.png", "-t", "0", "--place", "center", "dark.png"} + how,
            "out.png");
        int most = -255;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x)
                most = std::max(most, qBlue(out.pixel(x, y)) - 40);
        }
        return most;
    };
    EXPECT_LE(addedBlue({"--alpha"}), 0);
    EXPECT_GT(addedBlue({}), 40); // drawn on white, its edge is whitish
}

TEST_F(MarkRuns, APresetGivesTheMarkItSavedAndTheCommandLineWins) {
    const QStringList mark = {"-w",     "logo.png", "-t",        "90",     "--angle",   "30",
                              "--size", "40%",      "--spacing", "5px,10", "--stagger", "--alpha"};
    const QImage direct =
        stamped(mark + QStringList{"--save-preset", "p.preset", "photo.jpg"}, "a.png");
    QDir(dir_.path()).mkdir("sub");
    EXPECT_EQ(stamp({"--preset", "../p.preset", "-o", "../b.png", "../photo.jpg"}, "sub").exitCode,
              0);
    EXPECT_EQ(pixels("b.png"), direct);

    EXPECT_EQ(stamped({"--preset", "p.preset", "-t", "200", "photo.jpg"}, "c.png"),
              stamped(QStringList(mark).replaceInStrings(QRegularExpression("^90$"), "200") +
                          QStringList{"photo.jpg"},
                      "d.png"));

    // Written by hand, its watermark beside it; --save-preset alone stamps nothing.
    writeFile(path("sub/hand.preset"),
              "# a hand-made mark\nwatermark = ../logo.png\nplace = north-east\nstagger = no\n");
    EXPECT_EQ(stamped({"--preset", "sub/hand.preset", "photo.jpg"}, "e.png"),
              stamped({"-w", "logo.png", "--place", "north-east", "photo.jpg"}, "f.png"));
    EXPECT_EQ(stamp({"--text", "x", "--save-preset", "only.preset"}).exitCode, 0);
    EXPECT_TRUE(readFile(path("only.preset")).contains("text = x\n"));
}

// An upright photo: the mark goes on the picture as it is seen.
TEST_F(MarkRuns, MarksTheUprightPictureOfATurnedPhoto) {
    writeFile(path("turned.jpg"), photoJpeg()); // stored 48 x 32, Orientation 6
    QImage magenta(8, 8, QImage::Format_RGB32);
    magenta.fill(QColor(255, 0, 255));
    ASSERT_TRUE(magenta.save(path("magenta.png")));
    const QImage out =
        stamped({"-w", "magenta.png", "--alpha", "-t", "0", "--place", "north-west", "turned.jpg"},
                "out.png");
    ASSERT_EQ(out.size(), kStored.transposed());
    EXPECT_EQ(out.pixel(1, 1), qRgb(255, 0, 255));
    EXPECT_EQ(out.pixel(7, 7), qRgb(255, 0, 255));
    EXPECT_NE(out.pixel(9, 9), qRgb(255, 0, 255));
}

// The camera's name comes from the EXIF block on the road that stamps while
// decoding, too (a BMP result), and when the result carries no metadata.
TEST_F(MarkRuns, TextVariablesComeFromThePhoto) {
    PhotoSpec upright;
    upright.exif = photoExif(1);
    writeFile(path("camera.jpg"), photoJpeg(upright));
    const QImage literal =
        stamped({"--text", QString(kMake) + " 2024-05-06", "camera.jpg"}, "b.png");
    const QList<QPair<QString, QStringList>> roads = {
        {"a.bmp", {}}, {"a.png", {}}, {"s.png", {"--strip"}}};
    for (const auto& [output, how] : roads) {
        EXPECT_EQ(stamped(QStringList{"--text", "{make} {date}", "camera.jpg"} + how, output),
                  literal)
            << output.toStdString();
    }
}

TEST_F(MarkRuns, BadValuesExitWithAHintNamingTheOptionAndTheValue) {
    writeFile(path("bad.preset"), "size = 10%\nthis is no option\n");
    writeFile(path("odd.preset"), "quality = 80\n");
    writeFile(path("wide.preset"), "text = x\nsize = wide\n");
    const QList<QPair<QStringList, QString>> cases = {
        {{"-w", "logo.png", "--size", "-4%"}, "--size takes N% or Npx, above 0, not \"-4%\""},
        {{"-w", "logo.png", "--size", "wide"}, "--size takes N% or Npx, above 0, not \"wide\""},
        {{"-w", "logo.png", "--angle", "30deg"},
         "--angle takes a number of degrees, not \"30deg\""},
        {{"-w", "logo.png", "--place", "middle"}, "not \"middle\""},
        {{"-w", "logo.png", "--spacing", "1,2,3"}, "--spacing takes X[,Y]"},
        {{"-w", "logo.png", "--offset", "3"}, "--offset takes X,Y in whole pixels, not \"3\""},
        {{"--text", "x", "--color", "purpleish"}, "--color takes #rrggbb or a colour's name"},
        {{"--text", "x", "--outline", "red,-1"}, "--outline takes a colour and an optional width"},
        {{"--text", "x", "--font", "No Such Font"}, "--font \"No Such Font\" is not installed"},
        {{"--text", "{when}"}, "--text has no variable {when}"},
        {{"-w", "logo.png", "--text", "x"}, "-w and --text cannot be used together"},
        {{"-w", "logo.png", "--shadow", "black"}, "go with --text"},
        {{"--preset", "bad.preset"},
         "bad.preset, line 2: \"this is no option\" is not option = value"},
        {{"--preset", "odd.preset"}, "odd.preset: \"quality\" is not an option of the mark"},
        {{"--preset", "none.preset"}, "Cannot open file \"none.preset\""},
        {{"--preset", "wide.preset"}, "wide.preset: --size takes N% or Npx, above 0, not \"wide\""},
    };
    for (const auto& [arguments, hint] : cases) {
        const StampRun run = stamp(arguments + QStringList{"-o", "x.bmp", "photo.jpg"});
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(hint)) << run.err.toStdString();
    }
}
