// tessaly-stamp run as a user runs it: failures among good files, usage
// errors, outputs that would replace inputs, folders, formats, interruption.

#include "StampFixtures.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace tessaly::test;

namespace {

// With a 12 by 9 watermark, a picture is refused when its width or height is no larger than that:
// small.gif (12 wide) and tiny.jpg (12 by 9) both fail.
class Batch : public StampFolder {
protected:
    Batch() : StampFolder(QSize(12, 9)) {}
};

// Matches a name that begins with a dot and ends in ".tmp" with at least one character between
// them, so ".tmp" alone does not match.
bool isTemporaryName(const QString& name) {
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.tmp$"));
    return temporary.match(name).hasMatch();
}

// A BMP file whose length is that of its header's picture.
bool isWholeBmp(const QByteArray& bytes) {
    // 54 is the smallest length with a complete header; a shorter file or one without the "BM"
    // mark fails here before any offset is read.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return false;
    // Reads the unsigned little-endian 32-bit field that starts at the given offset.
    const auto u32 = [&](int at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    // The width at offset 18 times 3 bytes, padded to a multiple of 4: width 40 gives 120 bytes,
    // and width 41 gives 123, which rounds up to 124.
    const uint64_t rowSize = (uint64_t(u32(18)) * 3 + 3) / 4 * 4;
    // Both the length computed from width and height (offset 22) and the size the header itself
    // declares (offset 2) must equal the real length, so a cut file fails.
    return uint64_t(bytes.size()) == 54 + rowSize * u32(22) && u32(2) == uint32_t(bytes.size());
}

} // namespace

TEST_F(Batch, ReportsAFailingFileAndStampsTheOthers) {
    writePicture(path("one.png"), 40, 30, 4);
    writePicture(path("two.bmp"), 40, 30, 5);
    writePicture(path("small.gif"), 12, 30, 6);
    writeFile(path("broken.png"), "not a picture at all");
    writeFile(path("notes.txt"), "whatever");

    // One run mixes good inputs with an unknown extension, an unreadable file and a picture too
    // small for the watermark.
    const StampRun run =
        stamp({"-d", "out", "one.png", "notes.txt", "broken.png", "small.gif", "two.bmp"});
    // Exit code 1 means some inputs failed while the others were still stamped.
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one error line per failing input; only the file name is fixed for broken.png, so its
    // decoder message may vary.
    ASSERT_EQ(lines.size(), 3) << run.err.toStdString();
    EXPECT_TRUE(lines.contains("notes.txt: Unknown picture file extension (.txt)"));
    EXPECT_TRUE(lines.contains("small.gif: Watermark image dimensions must be smaller!"));
    EXPECT_EQ(lines.filter(QRegularExpression("^broken\\.png: .+")).size(), 1);
    // Results keep their input names and formats, and nothing is written for the failing inputs.
    EXPECT_EQ(filesIn(path("out")), QStringList({"one.png", "two.bmp"}));
    EXPECT_TRUE(isWholeBmp(readFile(path("out/two.bmp"))));
}

// A JPEG or opaque PNG is written to its BMP while it decodes; one that fails
// after some bands of its rows were written, or whose size is refused before
// its first rows, leaves the earlier result as it was and no temporary file.
TEST_F(Batch, APictureThatFailsWhileWrittenLeavesTheEarlierResult) {
    for (const char* name : {"whole.jpg", "whole.png"}) {
        writePicture(path(name), 3000, 400, 4); // many bands of rows
        const QByteArray whole = readFile(path(name));
        // The cut copy keeps the first half of the bytes, so decoding fails partway through the
        // rows.
        writeFile(path(QString::fromLatin1(name).replace("whole", "cut")),
                  whole.left(whole.size() / 2));
    }
    writePicture(path("tiny.jpg"), 12, 9, 5); // as large as the watermark
    struct Case {
        const char* input;
        const char* message;
    };
    for (const Case& c :
         {Case{"cut.jpg", "cut.jpg: JPEG error #"},
          Case{"cut.png", "cut.png: PNG image is not valid"},
          Case{"tiny.jpg", "tiny.jpg: Watermark image dimensions must be smaller!"}}) {
        // Rewritten on each pass so that every case starts from the same earlier result.
        writeFile(path("out.bmp"), "an earlier result");
        const StampRun run = stamp({"-o", "out.bmp", c.input});
        EXPECT_EQ(run.exitCode, 1) << c.input;
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_EQ(readFile(path("out.bmp")), "an earlier result") << c.input;
        // Checks the whole working folder, since a temporary result would lie next to out.bmp.
        EXPECT_TRUE(filesIn(dir_.path()).filter(QRegularExpression("\\.tmp$")).isEmpty())
            << filesIn(dir_.path()).join(' ').toStdString();
    }
    // The uncut pictures succeed into the same output, so each failure above comes from the cut or
    // the size and not from the output itself.
    for (const char* name : {"whole.jpg", "whole.png"}) {
        ASSERT_EQ(stamp({"-o", "out.bmp", name}).exitCode, 0);
        EXPECT_TRUE(isWholeBmp(readFile(path("out.bmp"))));
    }
}

// In a folder that takes no new file, a photo's BMP result cannot be written
// while the photo decodes: the earlier result is overwritten only once the
// photo has decoded whole, so a photo that fails leaves it as it was.
TEST_F(Batch, AClosedFolderKeepsItsResultUntilThePictureIsWhole) {
    writePicture(path("whole.jpg"), 3000, 400, 4); // many bands of rows
    const QByteArray whole = readFile(path("whole.jpg"));
    writeFile(path("cut.jpg"), whole.left(whole.size() / 2));
    // A reference result written in an ordinary folder, compared against the closed folder's
    // result at the end.
    ASSERT_EQ(stamp({"-o", "open.bmp", "whole.jpg"}).exitCode, 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("closed"));
    writeFile(path("closed/out.bmp"), "an earlier result");
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The folder becomes read and execute only: out.bmp stays writable, but no new file can be
    // created beside it.
    QFile::setPermissions(path("closed"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If even an unprivileged touch can create a file, the permissions do not hold here and the
    // test is skipped below.
    const StampRun probe = runUnprivileged(dir_.path(), "touch", {"closed/probe"});
    StampRun cut, good;
    QByteArray afterCut;
    if (probe.exitCode != 0) {
        cut = runStampUnprivileged(dir_.path(),
                                   {"-w", "logo.png", "-o", "closed/out.bmp", "cut.jpg"});
        afterCut = readFile(path("closed/out.bmp"));
        good = runStampUnprivileged(dir_.path(),
                                    {"-w", "logo.png", "-o", "closed/out.bmp", "whole.jpg"});
    }
    // Permissions are restored before GTEST_SKIP returns and before the checks, so the temporary
    // folder can still be removed.
    QFile::setPermissions(path("closed"), open);
    if (probe.exitCode == 0)
        GTEST_SKIP() << "no way here to keep a folder from taking a new file";
    EXPECT_EQ(cut.exitCode, 1) << cut.err.toStdString();
    EXPECT_EQ(afterCut, "an earlier result");
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(readFile(path("closed/out.bmp")), readFile(path("open.bmp")));
    // Neither the probe nor any temporary file remains in the closed folder.
    EXPECT_EQ(filesIn(path("closed")), QStringList{"out.bmp"});
}

TEST_F(Batch, UsageErrorsExitWithTwoAndAOneLineHint) {
    writePicture(path("a.png"), 40, 30, 4);
    writePicture(path("b.png"), 40, 30, 5);
    // Each case is a usage error: a bad combination, a missing input or output, an out-of-range or
    // unparsable value, an unknown option or format, or an option without its partner.
    const QList<QStringList> cases = {
        {"-o", "x.bmp", "a.png", "b.png"}, // -o with two inputs
        {"-o", "x.bmp"},                   // nothing to stamp
        {"a.png"},                         // no output
        {"-o", "x.bmp", "-d", "out", "a.png"},
        {"-t", "251", "-o", "x.bmp", "a.png"},
        {"-t", "half", "-o", "x.bmp", "a.png"},
        {"--format", "gif", "-o", "x.bmp", "a.png"},
        {"--quality", "0", "-o", "x.jpg", "a.png"},
        {"-j", "0", "-d", "out", "a.png"},
        {"--sparkle", "-o", "x.bmp", "a.png"},
        {"--restamp", "-d", "out", "a.png"}, // it goes with -r
    };
    for (const QStringList& arguments : cases) {
        const StampRun run = stamp(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        // The hint is exactly one line, so the count of newlines is 1.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("tessaly-stamp: ")) << run.err.toStdString();
    }
    // Called without the fixture's helper so that no -w is passed; a missing watermark is also a
    // usage error.
    const StampRun noWatermark = runStamp(dir_.path(), {"-o", "x.bmp", "a.png"});
    EXPECT_EQ(noWatermark.exitCode, 2);
    // No usage error leaves an output behind, so only the three pictures remain.
    EXPECT_EQ(filesIn(dir_.path()), QStringList({"a.png", "b.png", "logo.png"}));
}

TEST_F(Batch, NeverWritesOverAnInput) {
    writePicture(path("a.png"), 40, 30, 4);
    writePicture(path("b.bmp"), 40, 30, 5);
    const QByteArray before = readFile(path("a.png"));
    // "./a.png" is refused even though it is spelled differently from the input a.png, and the
    // message quotes the output as it was given.
    const StampRun same = stamp({"-o", "./a.png", "a.png"});
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_TRUE(same.err.startsWith("a.png: Output \"./a.png\" is an input picture"))
        << same.err.toStdString();
    // In its own folder, a picture's result has its own name; b.bmp's result
    // under --format png would be a.png's name only for a.png itself.
    const StampRun folder = stamp({"-d", ".", "--format", "png", "a.png", "b.bmp"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(readFile(path("a.png")), before);
    EXPECT_TRUE(QFile::exists(path("b.png")));
    // logo.png stamped with itself as the watermark is the same size, so it is refused as not
    // smaller.
    EXPECT_TRUE(stamp({"-o", "logo.bmp", "--format", "bmp", "logo.png"}).err.contains("smaller"));
}

TEST_F(Batch, WritesIntoAnExistingFolderAndReplacesEarlierResults) {
    writePicture(path("a.png"), 40, 30, 4);
    QDir().mkpath(path("out"));
    writeFile(path("out/keep.txt"), "mine");
    // 0 and 250 bracket the accepted range (251 is a usage error above); the second run replaces
    // the first run's a.bmp.
    for (const char* alpha : {"0", "250"}) {
        const StampRun run = stamp({"-t", alpha, "-d", "out", "--format", "bmp", "a.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Standard error is a pipe here, so no progress is printed.
        EXPECT_TRUE(run.err.isEmpty()) << "no progress line without a terminal";
    }
    EXPECT_EQ(filesIn(path("out")), QStringList({"a.bmp", "keep.txt"}));
    EXPECT_EQ(readFile(path("out/keep.txt")), "mine");
    EXPECT_TRUE(isWholeBmp(readFile(path("out/a.bmp"))));
}

TEST_F(Batch, ChoosesTheFormatByOptionAndExtension) {
    for (const char* name : {"p.png", "j.jpg", "g.gif", "t.TIF"})
        writePicture(path(name), 40, 30, 4);
    // t.TIF first holds PNG bytes and is then overwritten with a real TIFF through -o, so that the
    // -d case below has a TIFF input.
    writeFile(path("t.TIF"), readFile(path("p.png"))); // replaced below by a real TIFF
    ASSERT_EQ(stamp({"-o", "t.TIF", "--format", "tiff", "p.png"}).exitCode, 0);
    struct Case {
        QStringList arguments;
        QString output;
        QByteArray signature;
    };
    // The TIFF mark contains a zero byte, so its length 4 is given explicitly.
    const QByteArray png("\x89PNG"), jpeg("\xFF\xD8\xFF"), tiff("II*\0", 4), bmp("BM");
    // With -o, the output's extension chooses the format, ignoring case; an unknown extension
    // gives BMP, and --format overrides the extension. With -d, an input's own format is kept
    // where it can be written, while GIF becomes BMP; --format also sets the extension, and "jpg"
    // gives .jpg.
    const QList<Case> cases = {
        {{"-o", "o1.png", "j.jpg"}, "o1.png", png},
        {{"-o", "o2.JPEG", "p.png"}, "o2.JPEG", jpeg},
        {{"-o", "o3.tiff", "p.png"}, "o3.tiff", tiff},
        {{"-o", "o4.xyz", "p.png"}, "o4.xyz", bmp},
        {{"-o", "o5.png", "--format", "jpeg", "p.png"}, "o5.png", jpeg},
        {{"-d", "d1", "j.jpg"}, "d1/j.jpg", jpeg},
        {{"-d", "d1", "g.gif"}, "d1/g.bmp", bmp},
        {{"-d", "d1", "t.TIF"}, "d1/t.TIF", tiff},
        {{"-d", "d2", "--format", "png", "j.jpg"}, "d2/j.png", png},
        {{"-d", "d2", "--format", "jpg", "j.jpg"}, "d2/j.jpg", jpeg},
    };
    for (const Case& c : cases) {
        const StampRun run = stamp(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(readFile(path(c.output)).startsWith(c.signature)) << c.output.toStdString();
    }
}

TEST_F(Batch, PrintsTheVersionFromItsOwnVersionBlock) {
    const StampRun run = runStamp(dir_.path(), {"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The version line is compared exactly, including its newline.
    EXPECT_EQ(run.out, "Tessaly 1.7\n");
    const StampRun help = runStamp(dir_.path(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--watermark FILE"));
}

// A killed batch leaves whole results and at most the temporary files of the
// pictures it was writing; a stopped one (SIGTERM) leaves no temporary file.
TEST_F(Batch, AnInterruptedBatchLeavesOnlyWholeFiles) {
    QStringList inputs;
    // 24 inputs, of which only the first two are generated and the rest are copies of p0.bmp, so
    // the batch lasts long enough to be interrupted.
    for (int i = 0; i < 24; ++i) {
        inputs << QStringLiteral("p%1.bmp").arg(i);
        if (i < 2)
            writePicture(path(inputs.last()), 1600, 1200, 7);
        else
            QFile::copy(path("p0.bmp"), path(inputs.last()));
    }
    for (int sig : {SIGKILL, SIGTERM}) {
        // Each signal writes to its own folder, named after the signal's number.
        const QString out = QStringLiteral("out%1").arg(sig);
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral(TESSALY_STAMP_EXE),
                QStringList({"-w", "logo.png", "-j", "2", "-d", out}) + inputs);
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Waits until two results starting with "p" exist (temporaries start with a dot), 60
        // seconds pass, or the program exits.
        while (filesIn(path(out)).filter(QRegularExpression("^p")).size() < 2 &&
               clock.elapsed() < 60000 && p.state() == QProcess::Running)
            QThread::msleep(5);
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QStringList files = filesIn(path(out));
        int temporaries = 0, finals = 0;
        for (const QString& name : files) {
            // The if-init statement counts every non-temporary file before it checks that the file
            // is a whole BMP.
            if (isTemporaryName(name))
                ++temporaries;
            else if (++finals; !isWholeBmp(readFile(path(out + "/" + name))))
                ADD_FAILURE() << "a partial file " << name.toStdString();
        }
        // At least the two results seen before the signal must remain.
        EXPECT_GE(finals, 2);
        EXPECT_LT(finals, inputs.size()) << "the batch ended before it was interrupted";
        // With -j 2, at most two pictures are being written when the process is killed; after
        // SIGTERM, no temporary file may remain.
        EXPECT_LE(temporaries, sig == SIGKILL ? 2 : 0) << files.join(' ').toStdString();
        if (sig == SIGTERM)
            EXPECT_NE(p.exitCode(), 0);
    }
}
