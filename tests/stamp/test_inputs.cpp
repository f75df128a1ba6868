// What tessaly-stamp takes as its pictures and what it says about the names
// it cannot take: names that are not valid UTF-8, named pipes that would
// block, missing and empty names, folders with and without -r, paths longer
// than the system takes, and lists that are no lists of names. The program
// runs under `timeout`, so that a batch that blocks fails its case instead
// of the whole test run.

#include "StampFixtures.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace tessaly::test;

namespace {

using Bytes = QByteArray;

struct ByteRun {
    int exitCode = -1;
    QByteArrayList errLines;
};

// The environment with the messages of the C locale, whose reason texts the
// cases name, and UTF-8, which Qt needs.
std::vector<Bytes> plainEnvironment() {
    std::vector<Bytes> env;
    for (char** e = environ; *e; ++e) {
        const Bytes entry(*e);
        if (!entry.startsWith("LC_") && !entry.startsWith("LANG"))
            env.push_back(entry);
    }
    env.push_back("LC_ALL=C.UTF-8");
    return env;
}

std::vector<char*> pointersTo(std::vector<Bytes>& strings) {
    std::vector<char*> pointers;
    for (Bytes& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program in folder with arguments that are bytes (QProcess takes
// only text), standard error caught in errFile.
ByteRun runWithBytes(const QString& folder, const QString& errFile,
                     const std::vector<Bytes>& arguments) {
    std::vector<Bytes> argv = {"timeout", "--kill-after=10", "60", TESSALY_STAMP_EXE,
                               "-w",      "logo.png"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<Bytes> env = plainEnvironment();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(errFile).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ByteRun run;
    const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, pointersTo(argv).data(),
                                     pointersTo(env).data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return run;
    run.exitCode = WEXITSTATUS(status);
    run.errLines = readFile(errFile).split('\n');
    run.errLines.removeAll(Bytes());
    std::sort(run.errLines.begin(), run.errLines.end());
    return run;
}

void writeBytes(const Bytes& path, const Bytes& content) {
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(write(fd, content.constData(), std::size_t(content.size())), content.size());
    close(fd);
}

bool existsAsFile(const Bytes& path) {
    struct stat st;
    return stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// 40 folders of 120 letters: a picture at the bottom lies past PATH_MAX.
constexpr int kDeepLevels = 40;
const Bytes kDeepFolder = Bytes(120, 'f');

Bytes deepPicture() {
    Bytes path = "deep/";
    for (int i = 0; i < kDeepLevels; ++i)
        path += kDeepFolder + '/';
    return path + "low.jpg";
}

struct InputCase {
    const char* name;
    std::vector<Bytes> arguments; // after -w logo.png
    int exitCode;
    QByteArrayList errLines;    // every line, in any order
    std::vector<Bytes> results; // files that must be there afterwards
};

const Bytes kFifoRefused =
    "x.png: Cannot open file \"x.png\". It is a named pipe, not a picture file";

const InputCase kInputCases[] = {
    {"NameNotValidUtf8", {"-d", "out", "bad\xff.jpg"}, 0, {}, {"out/bad\xff.jpg"}},
    {"NameNotValidUtf8InAWalk",
     {"-r", "-d", "out", "tree"},
     0,
     {},
     {"out/d\xfe/bad\xff.jpg", "out/plain.jpg"}},
    {"NamedPipe", {"-d", "out", "x.png", "good.jpg"}, 1, {kFifoRefused}, {"out/good.jpg"}},
    {"NamedPipeInAList",
     {"-d", "out", "--files-from", "pipe-list.txt"},
     1,
     {kFifoRefused},
     {"out/good.jpg", "out/bad\xff.jpg"}},
    {"MissingFile",
     {"-d", "out", "missing", "gone\xff.jpg", "good.jpg"},
     1,
     {"gone\xff.jpg: Cannot open file \"gone\xff.jpg\". No such file or directory",
      "missing: Cannot open file \"missing\". No such file or directory"},
     {"out/good.jpg"}},
    {"EmptyName",
     {"-d", "out", "", "good.jpg"},
     1,
     {"tessaly-stamp: an empty name is not a picture file"},
     {"out/good.jpg"}},
    {"FolderWithoutR",
     {"-d", "out", "tree", "good.jpg"},
     1,
     {"tree: Is a folder; give -r to stamp the pictures in it"},
     {"out/good.jpg"}},
    {"PipeAndDanglingLinkInAWalk",
     {"-r", "-d", "out", "odd"},
     1,
     {"odd/gone.jpg: Cannot open file \"odd/gone.jpg\". No such file or directory",
      "odd/y.png: Cannot open file \"odd/y.png\". It is a named pipe, not a picture file"},
     {"out/fine.jpg"}},
    {"EmptyFolderWithR",
     {"-r", "-d", "out", "empty", "good.jpg"},
     0,
     {"empty: no picture files in this folder"},
     {"out/good.jpg"}},
    {"PathLongerThanPathMax",
     {"-r", "-d", "out", "deep"},
     1,
     {deepPicture() + ": Cannot open file \"" + deepPicture() + "\". File name too long"},
     {"out/top.jpg"}},
    {"ListLineLongerThanPathMax",
     {"-d", "out", "--files-from", "long-list.txt"},
     1,
     {"tessaly-stamp: Cannot read the list \"long-list.txt\": line 2 is longer than 4096 bytes, "
      "longer than any path"},
     {}},
    {"ListOfZeroBytes",
     {"-d", "out", "--files-from", "/dev/zero"},
     1,
     {"tessaly-stamp: Cannot read the list \"/dev/zero\": line 1 holds a zero byte, which no "
      "name can (give -0 for names that each end with one)"},
     {}},
    {"EndlessEmptyNames",
     {"-d", "out", "-0", "--files-from", "/dev/zero"},
     1,
     {"tessaly-stamp: Cannot read the list \"/dev/zero\": names 1 to 4097 are all empty; it is "
      "no list of names"},
     {}},
};

class Inputs : public StampFolder, public ::testing::WithParamInterface<InputCase> {
protected:
    Inputs() : StampFolder(QSize(6, 5)) {}

    void SetUp() override {
        StampFolder::SetUp();
        ASSERT_TRUE(logs_.isValid());
        writePictures({"good.jpg", "tree/plain.jpg", "deep/top.jpg"}, 24, 18);
        const Bytes picture = readFile(path("good.jpg"));
        const Bytes here = QFile::encodeName(dir_.path()) + '/';
        writeBytes(here + "bad\xff.jpg", picture);
        ASSERT_EQ(mkdir((here + "tree/d\xfe").constData(), 0755), 0);
        writeBytes(here + "tree/d\xfe/bad\xff.jpg", picture);
        ASSERT_EQ(mkfifo((here + "x.png").constData(), 0644), 0);
        ASSERT_EQ(mkdir((here + "empty").constData(), 0755), 0);
        ASSERT_EQ(mkdir((here + "odd").constData(), 0755), 0);
        writeBytes(here + "odd/fine.jpg", picture);
        ASSERT_EQ(mkfifo((here + "odd/y.png").constData(), 0644), 0);
        ASSERT_EQ(symlink("nowhere.jpg", (here + "odd/gone.jpg").constData()), 0);
        ASSERT_EQ(symlink("nowhere.txt", (here + "odd/gone.txt").constData()), 0);
        writeBytes(here + "pipe-list.txt", "good.jpg\nx.png\nbad\xff.jpg\n");
        writeBytes(here + "long-list.txt", "good.jpg\n" + Bytes(5000, 'a') + "\n");
        makeDeepPicture(here + "deep", picture);
    }

    // Made a folder at a time from the one above, since no call takes the
    // whole path; find takes the tree away again the same way.
    void makeDeepPicture(const Bytes& top, const Bytes& picture) {
        int fd = open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < kDeepLevels && fd >= 0; ++i) {
            mkdirat(fd, kDeepFolder.constData(), 0755);
            const int next =
                openat(fd, kDeepFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
        }
        ASSERT_GE(fd, 0);
        const int file = openat(fd, "low.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(write(file, picture.constData(), std::size_t(picture.size())), picture.size());
        close(file);
        close(fd);
    }

    // Qt cannot take away names that are not valid UTF-8, nor paths past
    // PATH_MAX; find does, deepest first.
    void TearDown() override {
        runProgram(dir_.path(), "find", {".", "-mindepth", "1", "-delete"});
    }

    QTemporaryDir logs_;
};

} // namespace

TEST_P(Inputs, TakesEveryNameAndSaysWhyItRefusesOne) {
    const InputCase& c = GetParam();
    const ByteRun run = runWithBytes(dir_.path(), logs_.filePath("err"), c.arguments);
    EXPECT_TRUE(run.exitCode != 124 && run.exitCode != 137) << "the program did not end";
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errLines.join('\n').constData();
    QByteArrayList expected = c.errLines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(run.errLines, expected);
    const Bytes here = QFile::encodeName(dir_.path()) + '/';
    for (const Bytes& result : c.results)
        EXPECT_TRUE(existsAsFile(here + result)) << result.constData();
    if (c.results.empty())
        EXPECT_FALSE(QFileInfo::exists(path("out"))) << "nothing is stamped from a broken list";
}

INSTANTIATE_TEST_SUITE_P(Cases, Inputs, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });
