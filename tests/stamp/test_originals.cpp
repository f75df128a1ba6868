// No original is replaced unasked: a result never takes the place of a
// picture that the command reads or that lies in a folder it walks (the -d
// folder too, where it lies in the walked tree), unless that file carries
// the mark of a result; and a batch run again over its own folder leaves its
// earlier results out rather than stamping them again.

#include "StampFixtures.h"

#include <gtest/gtest.h>
#include <QHash>
#include <sys/stat.h>

using namespace tessaly::test;

namespace {

class Originals : public StampFolder {
protected:
    Originals() : StampFolder(QSize(6, 5)) {}

    // The content of each file below the folder.
    QHash<QString, QByteArray> contents(const QString& folder) const {
        QHash<QString, QByteArray> files;
        for (const QString& name : tree(folder))
            files.insert(name, readFile(path(folder + QLatin1Char('/') + name)));
        return files;
    }
    ino_t inode(const QString& name) const {
        struct stat st {};
        stat(QFile::encodeName(path(name)).constData(), &st);
        return st.st_ino;
    }
};

const char kMayBeOriginal[] = "exists and may be an original picture; ";
const char kNoMark[] =
    "it carries no mark of a tessaly-stamp result (--replace-unmarked replaces it)";

} // namespace

// shoot/a.jpg and shoot/day1/a.jpg are different photos; shoot/day1 is -d
// inside the walked tree. Whatever else is asked, the originals keep their
// bytes, unless --replace-unmarked says otherwise about a file no command
// reads.
TEST_F(Originals, AreNeverReplacedUnasked) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString err;
        QStringList replaced; // originals that the command was told it may replace
        QStringList tree;     // the folder afterwards
    };
    const QString a = QStringLiteral("shoot/a.jpg: Output \"shoot/day1/a.jpg\" ") + kMayBeOriginal +
                      kNoMark + '\n';
    const QString c = QStringLiteral("shoot/c.gif: Output \"shoot/day1/c.bmp\" ") + kMayBeOriginal +
                      "a BMP result carries no mark to tell it by (--replace-unmarked replaces "
                      "it)\n";
    const QStringList stamped = {"a.jpg",      "b.png",      "c.gif",
                                 "day1/a.jpg", "day1/b.png", "day1/c.bmp"};
    const QList<Case> cases = {
        {"-d in the walked tree", {"-r", "-d", "shoot/day1", "shoot"}, 1, a + c, {}, stamped},
        {"whatever --existing says",
         {"-r", "-d", "shoot/day1", "--existing", "skip", "shoot"},
         1,
         a + c,
         {},
         stamped},
        {"--dry-run tells the same",
         {"-n", "-r", "-d", "shoot/day1", "shoot"},
         1,
         a + c,
         {},
         {"a.jpg", "b.png", "c.gif", "day1/a.jpg", "day1/c.bmp"}},
        {"--replace-unmarked",
         {"-r", "-d", "shoot/day1", "--replace-unmarked", "shoot"},
         0,
         "",
         {"day1/a.jpg", "day1/c.bmp"},
         stamped},
        {"an input, even with --replace-unmarked",
         {"-r", "-d", "shoot", "--format", "jpeg", "--replace-unmarked", "shoot"},
         1,
         "shoot/a.jpg: Output \"shoot/a.jpg\" is an input picture and is never overwritten\n"
         "shoot/day1/a.jpg: Output \"shoot/day1/a.jpg\" is an input picture and is never "
         "overwritten\n",
         {},
         {"a.jpg", "b.jpg", "b.png", "c.gif", "c.jpg", "day1/a.jpg", "day1/c.bmp", "day1/c.jpg"}},
    };
    for (const Case& k : cases) {
        QDir(path("shoot")).removeRecursively();
        writePictures({"shoot/a.jpg", "shoot/b.png", "shoot/c.gif"}, 32, 24);
        QDir(dir_.path()).mkpath("shoot/day1");
        writePicture(path("shoot/day1/a.jpg"), 30, 20, 9); // another photo of the same name
        writePicture(path("shoot/day1/c.bmp"), 30, 20, 10);
        const QHash<QString, QByteArray> before = contents("shoot");
        const StampRun run = stamp(QStringList{"-j", "1"} + k.arguments);
        EXPECT_EQ(run.exitCode, k.exitCode) << k.name;
        EXPECT_EQ(run.err, k.err) << k.name;
        EXPECT_EQ(tree("shoot"), k.tree) << k.name;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(readFile(path("shoot/" + it.key())) == it.value(),
                      !k.replaced.contains(it.key()))
                << k.name << ": " << it.key().toStdString();
    }
}

// The same batch three times into the folder it walks: its results are left
// out of the later runs, and replaced only as --existing says.
TEST_F(Originals, ARunAgainLeavesItsResultsOut) {
    const QString leftOut = QStringLiteral("tessaly-stamp: 2 pictures left out, they are results "
                                           "of an earlier run (--restamp takes them)\n");
    struct Case {
        const char* existing;
        int exitCode; // of the later runs
        QString err;
        bool replaced;
    };
    const QList<Case> cases = {
        {"replace", 0, leftOut, true},
        {"skip", 0,
         "shoot/a.jpg: skipped, \"shoot/a-wm.jpg\" exists already\n"
         "shoot/b.png: skipped, \"shoot/b-wm.png\" exists already\n"
         "tessaly-stamp: 2 pictures skipped, their results exist already\n" +
             leftOut,
         false},
        {"fail", 1,
         "shoot/a.jpg: Output \"shoot/a-wm.jpg\" exists already\n"
         "shoot/b.png: Output \"shoot/b-wm.png\" exists already\n" +
             leftOut,
         false},
    };
    const QStringList arguments = {"-j", "1", "-r", "-d", "shoot", "--name", "{stem}-wm.{ext}"};
    for (const Case& c : cases) {
        QDir(path("shoot")).removeRecursively();
        writePictures({"shoot/a.jpg", "shoot/b.png"}, 32, 24);
        const QHash<QString, QByteArray> originals = contents("shoot");
        const StampRun first = stamp(arguments + QStringList{"--existing", c.existing, "shoot"});
        EXPECT_EQ(first.exitCode, 0) << c.existing;
        EXPECT_EQ(first.err, "") << c.existing;
        for (int again = 0; again < 2; ++again) {
            const QByteArray result = readFile(path("shoot/a-wm.jpg"));
            const ino_t earlier = inode("shoot/a-wm.jpg");
            const StampRun run = stamp(arguments + QStringList{"--existing", c.existing, "shoot"});
            EXPECT_EQ(run.exitCode, c.exitCode) << c.existing;
            EXPECT_EQ(run.err, c.err) << c.existing;
            EXPECT_EQ(tree("shoot"), QStringList({"a-wm.jpg", "a.jpg", "b-wm.png", "b.png"}))
                << c.existing;
            EXPECT_EQ(inode("shoot/a-wm.jpg") != earlier, c.replaced) << c.existing;
            EXPECT_EQ(readFile(path("shoot/a-wm.jpg")), result) << "the same stamp again";
            for (const QString& name : originals.keys())
                EXPECT_EQ(readFile(path("shoot/" + name)), originals.value(name)) << c.existing;
        }
    }
}

// A result that -r finds is left out, told from the bytes that are read for
// its pixels (or, in a dry run, from its headers), whatever format and name
// the results of this run take. What stamps it again: --restamp, or naming
// it; even then its own file is an input and is not replaced.
TEST_F(Originals, AResultIsStampedAgainOnlyWhenAsked) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString err, out;
        QStringList tree;
    };
    const QString leftOut = "tessaly-stamp: 1 picture left out, it is the result of an earlier "
                            "run (--restamp takes it)\n";
    const QString inputRefused = "shoot/a.jpg: Output \"shoot/a-wm.jpg\" is an input picture and "
                                 "is never overwritten\n";
    const QStringList once = {"a-wm.jpg", "a.jpg"}, twice = {"a-wm-wm.jpg", "a-wm.jpg", "a.jpg"};
    const QList<Case> cases = {
        {"another name",
         {"-r", "--name", "{stem}-v2.{ext}", "shoot"},
         0,
         leftOut,
         "",
         {"a-v2.jpg", "a-wm.jpg", "a.jpg"}},
        {"to BMP",
         {"-r", "--format", "bmp", "--name", "{stem}-v2.{ext}", "shoot"},
         0,
         leftOut,
         "",
         {"a-v2.bmp", "a-wm.jpg", "a.jpg"}},
        {"--dry-run", {"-n", "-r", "shoot"}, 0, leftOut, "shoot/a.jpg -> shoot/a-wm.jpg\n", once},
        {"--restamp", {"-r", "--restamp", "shoot"}, 1, inputRefused, "", twice},
        {"--dry-run with --restamp",
         {"-n", "-r", "--restamp", "shoot"},
         1,
         inputRefused,
         "shoot/a-wm.jpg -> shoot/a-wm-wm.jpg\n",
         once},
        {"named", {"shoot/a-wm.jpg"}, 0, "", "", twice},
    };
    const QStringList arguments = {"-j", "1", "-d", "shoot", "--name", "{stem}-wm.{ext}"};
    for (const Case& c : cases) {
        QDir(path("shoot")).removeRecursively();
        writePictures({"shoot/a.jpg"}, 32, 24);
        ASSERT_EQ(stamp(arguments + QStringList{"shoot/a.jpg"}).exitCode, 0);
        const QByteArray result = readFile(path("shoot/a-wm.jpg"));
        const StampRun run = stamp(arguments + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(tree("shoot"), c.tree) << c.name;
        EXPECT_EQ(readFile(path("shoot/a-wm.jpg")), result) << c.name;
    }
}
