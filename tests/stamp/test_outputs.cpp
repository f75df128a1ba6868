// Where tessaly-stamp's results go when the output's name is no plain file:
// pipes, devices and standard output are written into, links are written
// through, sockets and folders are refused, and a disk that fills up or a
// folder that cannot be made is reported with the name and the reason.

#include "platform/NativePath.h"
#include "StampFixtures.h"
#include "support/FifoReader.h"
#include "support/QtPrinters.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QProcess>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Short for nativePath, giving the byte form that the POSIX calls below take.
QByteArray native(const QString& path) {
    return nativePath(path);
}

// The type bits come from lstat, so they describe the name itself and not what a link points at.
// The result is 0 when the name does not exist or cannot be examined, and callers compare it with
// S_IFREG, S_IFIFO, S_IFLNK and the like.
mode_t typeOf(const QString& path) {
    struct stat st;
    return lstat(native(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The link's stored text, unresolved, so a relative target such as ../elsewhere/hop.jpg comes back
// as written. readlink adds no terminator, so only its n bytes are taken. A name that is not a
// link gives an empty string.
QString linkText(const QString& path) {
    char text[4096];
    const ssize_t n = readlink(native(path).constData(), text, sizeof text);
    return n < 0 ? QString() : pathFromNative(QByteArray(text, n));
}

// Byte for byte, told by the sizes and the first difference rather than by
// pictures printed as text.
::testing::AssertionResult sameBytes(const QByteArray& got, const QByteArray& expected) {
    if (got == expected)
        return ::testing::AssertionSuccess();
    // at stops at the first index where the two differ, or at the shorter length. For example, 10
    // bytes got against 12 expected, with all 10 equal, reports at = 10.
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                         << " were expected, first different at " << at;
}

// Uses the system's own wording for an error number, so an expected message matches what the
// program prints for the same errno on this machine.
QString reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// This thread's own view of the file systems, in which a tmpfs may stand over
// /dev or a folder unseen by anything else on the machine, and is gone with
// the test program; the program run from this thread shares it. Only the
// superuser gets one, and only a namespace proven new is used, so that the
// real /dev is never touched.
bool privateMounts() {
    // The lambda runs once, on the first call, and every later call returns its answer without
    // trying again.
    static const bool entered = [] {
        // The text of the /proc link names the current mount namespace, so two readings differ
        // only after the thread has moved to another one. An unreadable link gives an empty array.
        const auto space = [] {
            char link[64] = {};
            return readlink("/proc/thread-self/ns/mnt", link, sizeof link - 1) > 0
                       ? QByteArray(link)
                       : QByteArray();
        };
        const QByteArray before = space();
        // The conditions short-circuit in order, so only root tries unshare. The recursive private
        // remount keeps mounts made afterwards from spreading to the parent namespace. The last
        // comparison confirms the namespace really changed before anything is mounted.
        return geteuid() == 0 && !before.isEmpty() && unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && space() != before;
    }();
    return entered;
}

// A tmpfs over a folder, in the private view, taken away again at the end.
class Tmpfs {
public:
    // Mounts only once privateMounts has succeeded; otherwise mounted_ stays false and nothing is
    // mounted. The options go to tmpfs as its data, for example "size=64k" or "mode=755".
    Tmpfs(const QByteArray& folder, const char* options)
        : folder_(folder), mounted_(privateMounts() && mount("tessaly-test", folder.constData(),
                                                             "tmpfs", 0, options) == 0) {}
    // A lazy detach releases the folder even if a file in it is still open. A mount that never
    // happened is not undone.
    ~Tmpfs() {
        if (mounted_)
            umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_;
};

// Where a case runs: in the test's folder; with a /dev of its own (a tmpfs
// holding a null device and the standard links), so that a fault could only
// replace nodes made for the test; with "full" a 64 KiB tmpfs.
enum class Place { Here, PrivateDev, SmallDisk };

class Outputs;

struct OutputCase;
// Declared ahead of the struct so that gtest finds it by argument lookup and prints the case name
// instead of the struct's raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os);

struct OutputCase {
    const char* name;
    Place place;
    // Runs before the program, after any private /dev has been filled, to lay out the inputs and
    // the odd output names.
    std::function<void(Outputs&)> setup;
    QStringList arguments; // after -w logo.png
    // The exit status the program must return.
    int exitCode;
    QString err; // the whole of standard error
    // Runs after the program and its status checks, for facts about the outputs that the standard
    // error cannot show.
    std::function<void(Outputs&)> check;
    bool unprivileged = false; // bound by file permissions, even as root
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class Outputs : public StampFolder, public ::testing::WithParamInterface<OutputCase> {
public:
    // Each case gets a fresh fixture, so folders, links and references never carry over between
    // cases.
    Outputs() : StampFolder(QSize(12, 9)) {}

    using StampFolder::path;
    using StampFolder::writePictures;

    // The program's result for the input as a plain file, with that extension.
    QByteArray reference(const QString& input, const QString& extension) {
        // References are made by running the program with a plain file as output, so the pipe,
        // standard output and link cases compare against the same bytes. Each one is made once per
        // fixture and then reused. A failed run is recorded, but the file is still read.
        const QString file = references_.filePath(input + QLatin1Char('.') + extension);
        if (!QFile::exists(file))
            EXPECT_EQ(runStamp(dir_.path(), {"-w", "logo.png", "-o", file, input}).exitCode, 0);
        return readFile(file);
    }
    // The ASSERT only leaves this helper, so callers rely on the ASSERT_NO_FATAL_FAILURE around
    // setup to stop the case.
    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(dir_.path()).mkpath(name)); }
    void link(const QString& target, const QString& name) {
        // The target is stored exactly as given, so relative targets resolve against the link's
        // own folder; only the link's name is placed in the test folder.
        ASSERT_EQ(symlink(native(target).constData(), native(path(name)).constData()), 0);
    }
    void readFifo(const QString& name) {
        // The reader is kept in the fixture so it stays alive while the program writes into the
        // FIFO, and fifoRead collects what arrived. A failed setup is reported with errno.
        reader_.emplace(native(path(name)));
        ASSERT_TRUE(reader_->made()) << std::strerror(errno);
    }
    // Cases that never set up a reader get an empty array.
    QByteArray fifoRead() { return reader_ ? reader_->finish() : QByteArray(); }

    QByteArray out; // standard output, byte for byte

protected:
    void runCase(const OutputCase& c) {
        // Every case uses logo.png as the watermark, and the case's own arguments follow.
        QStringList arguments = QStringList{"-w", "logo.png"} + c.arguments;
        QString program = QStringLiteral(TESSALY_STAMP_EXE);
        // Removing dac_override and dac_read_search from the bounding set makes even root obey
        // file permissions, so the read-only folder cases fail as they would for an ordinary user.
        // Without root the wrapper is not needed.
        if (c.unprivileged && geteuid() == 0) {
            // The prepends run in reverse, giving: setpriv --bounding-set=... <program> -w
            // logo.png <case arguments>.
            arguments.prepend(program);
            arguments.prepend("--bounding-set=-dac_override,-dac_read_search");
            program = QStringLiteral("setpriv");
        }
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(program, arguments);
        ASSERT_TRUE(p.waitForStarted());
        // Standard input reaches end of file at once, so the program cannot wait on it.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), c.exitCode);
        // The whole of standard error must match, so any extra warning fails the case.
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()), c.err);
    }

    // The regular files of the test's folder and what they hold.
    QHash<QString, QByteArray> originals() const {
        // Only regular files are recorded, as typeOf uses lstat. This skips links, folders and
        // sockets, and FIFOs, since reading one would wait for a writer.
        QHash<QString, QByteArray> files;
        for (const QString& name : filesIn(dir_.path()))
            if (typeOf(path(name)) == S_IFREG)
                files.insert(name, readFile(path(name)));
        return files;
    }

    QTemporaryDir references_;
    std::optional<FifoReader> reader_;
};

// Device nodes made for a case in its own /dev, with the links programs expect.
bool makeDevices() {
    const struct {
        const char* name;
        unsigned major, minor;
    } nodes[] = {{"/dev/null", 1, 3}, {"/dev/zero", 1, 5}, {"/dev/urandom", 1, 9}};
    for (const auto& n : nodes)
        if (mknod(n.name, S_IFCHR | 0666, makedev(n.major, n.minor)) != 0)
            return false;
    for (const char* fd : {"0", "1", "2"}) {
        static const char* names[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
        if (symlink((QByteArray("/proc/self/fd/") + fd).constData(), names[*fd - '0']) != 0)
            return false;
    }
    return symlink("/proc/self/fd", "/dev/fd") == 0;
}

// Hidden and system entries are listed too, so nothing left in /dev escapes. The names removed are
// exactly those that makeDevices and the block device case create.
QStringList newEntriesOfDev() {
    QStringList entries = QDir("/dev").entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
    for (const char* made :
         {"null", "zero", "urandom", "stdin", "stdout", "stderr", "fd", "tessaly-block"})
        entries.removeAll(QString::fromLatin1(made));
    return entries;
}

TEST_P(Outputs, GoWhereTheNameLeads) {
    const OutputCase& c = GetParam();
    // The mount lives until the end of the test, so the /dev checks at the end still see the
    // private tmpfs.
    std::optional<Tmpfs> mounted;
    if (c.place == Place::PrivateDev) {
        // A fresh tmpfs over /dev hides every real node; mode=755 gives its root the usual
        // permissions.
        mounted.emplace("/dev", "mode=755");
    } else if (c.place == Place::SmallDisk) {
        makeFolder("full");
        // The small disk sits over a folder of the test, so only the cases' own files can fill it.
        mounted.emplace(native(path("full")), "size=64k");
    }
    // Cases placed Here have no mount, so they are never skipped.
    if (mounted && !mounted->mounted())
        GTEST_SKIP() << "needs the superuser and a mount namespace of its own (unshare): "
                     << (c.place == Place::PrivateDev ? "a /dev of its own keeps the real "
                                                        "device nodes out of reach"
                                                      : "a small full file system");
    // The devices are made before setup, because setup for the block device case adds its own node
    // to this /dev.
    if (c.place == Place::PrivateDev)
        ASSERT_TRUE(makeDevices()) << std::strerror(errno);
    ASSERT_NO_FATAL_FAILURE(c.setup(*this));
    // Taken after setup, so every regular file a case laid out must come through the run byte for
    // byte.
    const QHash<QString, QByteArray> before = originals();
    ASSERT_NO_FATAL_FAILURE(runCase(c));
    c.check(*this);
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(sameBytes(readFile(path(it.key())), it.value())) << it.key().toStdString();
    // The run must have left the null device and the stdout link as they were, and added no
    // entries to /dev.
    if (c.place == Place::PrivateDev) {
        EXPECT_EQ(typeOf("/dev/null"), S_IFCHR);
        EXPECT_EQ(typeOf("/dev/stdout"), S_IFLNK);
        EXPECT_EQ(newEntriesOfDev(), QStringList());
    }
}

void writeA(Outputs& t) {
    t.writePictures({"a.jpg"}, 40, 30);
}

// These 3000 bytes are written to the small disk before the run. The full-disk cases check that
// they come through the failed write untouched.
const QByteArray kEarlier(3000, 'o');

std::vector<OutputCase> outputCases() {
    // Serves as the check for cases whose status and standard error already say all there is to
    // test.
    const auto nothing = [](Outputs&) {};
    return {
        {"Fifo",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             // The reader is set up before the run, because opening a FIFO for writing waits until
             // a reader has it open.
             t.readFifo("out.bmp");
         },
         {"-o", "out.bmp", "a.jpg"},
         0,
         "",
         [](Outputs& t) {
             EXPECT_TRUE(sameBytes(t.fifoRead(), t.reference("a.jpg", "bmp")));
             // The name must still be a FIFO after the run, not a regular file put in its place.
             EXPECT_EQ(typeOf(t.path("out.bmp")), S_IFIFO);
         }},
        {"StandardOutput",
         Place::Here,
         writeA,
         {"-o", "-", "a.jpg"},
         0,
         "",
         [](Outputs& t) { EXPECT_TRUE(sameBytes(t.out, t.reference("a.jpg", "bmp"))); }},
        {"StandardOutputAsPng",
         Place::Here,
         writeA,
         {"-o", "-", "--format", "png", "a.jpg"},
         0,
         "",
         [](Outputs& t) { EXPECT_TRUE(sameBytes(t.out, t.reference("a.jpg", "png"))); }},
        {"DevStdout",
         Place::PrivateDev,
         writeA,
         {"-o", "/dev/stdout", "a.jpg"},
         0,
         "",
         [](Outputs& t) { EXPECT_TRUE(sameBytes(t.out, t.reference("a.jpg", "bmp"))); }},
        {"DevNull", Place::PrivateDev, writeA, {"-o", "/dev/null", "a.jpg"}, 0, "", nothing},
        {"LinkToADevice",
         Place::PrivateDev,
         [](Outputs& t) {
             t.writePictures({"d.jpg"}, 40, 30);
             t.makeFolder("out");
             t.link("/dev/null", "out/d.bmp");
         },
         {"-d", "out", "--format", "bmp", "d.jpg"},
         0,
         "",
         [](Outputs& t) { EXPECT_EQ(linkText(t.path("out/d.bmp")), "/dev/null"); }},
        {"BlockDevice",
         Place::PrivateDev,
         [](Outputs& t) {
             writeA(t);
             // Mode 0600, made inside the private /dev, so only this test's node could be touched;
             // the check confirms it is still a block device.
             ASSERT_EQ(mknod("/dev/tessaly-block", S_IFBLK | 0600, makedev(7, 250)), 0);
         },
         {"-o", "/dev/tessaly-block", "a.jpg"},
         1,
         "a.jpg: Cannot create file \"/dev/tessaly-block\". It is a block device, not a file.\n",
         [](Outputs&) { EXPECT_EQ(typeOf("/dev/tessaly-block"), S_IFBLK); }},
        {"Socket",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             // Binding creates the socket file under the name; closing the descriptor leaves that
             // file in place.
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = native(t.path("sock.bmp"));
             // Strictly less than, so the terminating zero fits; address was zero-filled, so that
             // zero is already there.
             ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
             std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         {"-o", "sock.bmp", "a.jpg"},
         1,
         "a.jpg: Cannot create file \"sock.bmp\". It is a socket, not a file.\n",
         [](Outputs& t) { EXPECT_EQ(typeOf(t.path("sock.bmp")), S_IFSOCK); }},
        {"Folder",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             // The check requires the folder to stay empty, so nothing was written inside it
             // either.
             t.makeFolder("dir.bmp");
         },
         {"-o", "dir.bmp", "a.jpg"},
         1,
         "a.jpg: Cannot create file \"dir.bmp\". " + reason(EISDIR) + "\n",
         [](Outputs& t) { EXPECT_TRUE(QDir(t.path("dir.bmp")).isEmpty()); }},
        // out/a.jpg -> ../elsewhere/hop.jpg -> precious.jpg, each relative to
        // its own link's folder.
        {"LinkChainWrittenThrough",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             t.makeFolder("out");
             t.makeFolder("elsewhere");
             writeFile(t.path("elsewhere/precious.jpg"), "precious");
             t.link("precious.jpg", "elsewhere/hop.jpg");
             t.link("../elsewhere/hop.jpg", "out/a.jpg");
         },
         {"-d", "out", "a.jpg"},
         0,
         "",
         [](Outputs& t) {
             // The result travels through both links into precious.jpg. Both links keep their
             // text, and no extra file appears in out or elsewhere.
             EXPECT_TRUE(sameBytes(readFile(t.path("elsewhere/precious.jpg")),
                                   t.reference("a.jpg", "jpg")));
             EXPECT_EQ(linkText(t.path("out/a.jpg")), "../elsewhere/hop.jpg");
             EXPECT_EQ(linkText(t.path("elsewhere/hop.jpg")), "precious.jpg");
             EXPECT_EQ(filesIn(t.path("elsewhere")), QStringList({"hop.jpg", "precious.jpg"}));
             EXPECT_EQ(filesIn(t.path("out")), QStringList({"a.jpg"}));
         }},
        {"DanglingLink",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             t.makeFolder("out");
             t.makeFolder("elsewhere");
             t.link("../elsewhere/missing.jpg", "out/a.jpg");
         },
         {"-d", "out", "a.jpg"},
         1,
         "a.jpg: Output \"out/a.jpg\" is a symbolic link to \"elsewhere/missing.jpg\", which "
         "does not exist\n",
         [](Outputs& t) {
             EXPECT_EQ(linkText(t.path("out/a.jpg")), "../elsewhere/missing.jpg");
             // No file is created at the missing target.
             EXPECT_EQ(filesIn(t.path("elsewhere")), QStringList());
         }},
        // out/b.jpg -> a.jpg, which only the batch itself makes.
        {"LinkToAnotherResult",
         Place::Here,
         [](Outputs& t) {
             t.writePictures({"a.jpg"}, 40, 30);
             writePicture(t.path("b.jpg"), 40, 30, 9);
             t.makeFolder("out");
             // The link text a.jpg resolves within out, to out/a.jpg. With -j 1 and a.jpg listed
             // first, that file is already a.jpg's result by the time b.jpg is processed.
             t.link("a.jpg", "out/b.jpg");
         },
         {"-j", "1", "-d", "out", "a.jpg", "b.jpg"},
         1,
         "b.jpg: Output \"out/b.jpg\" is already the result of \"a.jpg\"\n",
         [](Outputs& t) {
             EXPECT_TRUE(sameBytes(readFile(t.path("out/a.jpg")), t.reference("a.jpg", "jpg")));
             EXPECT_EQ(linkText(t.path("out/b.jpg")), "a.jpg");
         }},
        {"LinkToALaterResult",
         Place::Here,
         [](Outputs& t) {
             t.writePictures({"a.jpg"}, 40, 30);
             writePicture(t.path("b.jpg"), 40, 30, 9);
             t.makeFolder("out");
             // Same layout, with the inputs in reverse order. When b.jpg is processed, out/a.jpg
             // does not yet exist, so the link is reported as dangling. a.jpg's result is still
             // written afterwards.
             t.link("a.jpg", "out/b.jpg");
         },
         {"-j", "1", "-d", "out", "b.jpg", "a.jpg"},
         1,
         "b.jpg: Output \"out/b.jpg\" is a symbolic link to \"out/a.jpg\", which does not "
         "exist\n",
         [](Outputs& t) {
             EXPECT_TRUE(sameBytes(readFile(t.path("out/a.jpg")), t.reference("a.jpg", "jpg")));
             EXPECT_EQ(linkText(t.path("out/b.jpg")), "a.jpg");
         }},
        {"FullDiskWhileWritingInBands",
         Place::SmallDisk,
         [](Outputs& t) {
             // 3000 × 400 is 1.2 million pixels, so the result cannot fit on a 64 KiB disk.
             t.writePictures({"big.jpg"}, 3000, 400);
             writeFile(t.path("full/out.bmp"), kEarlier);
         },
         {"-o", "full/out.bmp", "big.jpg"},
         1,
         "big.jpg: Cannot write \"full/out.bmp\". " + reason(ENOSPC) + "\n",
         [](Outputs& t) {
             // The earlier bytes survive, and out.bmp is the only entry left in full, so no
             // partial file remains.
             EXPECT_TRUE(sameBytes(readFile(t.path("full/out.bmp")), kEarlier));
             EXPECT_EQ(filesIn(t.path("full")), QStringList{"out.bmp"});
         }},
        {"FullDiskForAnEncodedFile",
         Place::SmallDisk,
         [](Outputs& t) {
             t.writePictures({"big.jpg"}, 3000, 400);
             writeFile(t.path("full/out.jpg"), kEarlier);
         },
         {"-o", "full/out.jpg", "big.jpg"},
         1,
         "big.jpg: Cannot write \"full/out.jpg\". " + reason(ENOSPC) + "\n",
         [](Outputs& t) {
             EXPECT_TRUE(sameBytes(readFile(t.path("full/out.jpg")), kEarlier));
             EXPECT_EQ(filesIn(t.path("full")), QStringList{"out.jpg"});
         }},
        {"OutputFolderRefused",
         Place::Here,
         [](Outputs& t) {
             writeA(t);
             t.makeFolder("ro");
             // Owner read and execute with no write, so creating ro/new fails with EACCES; the
             // final true drops root's override.
             QFile::setPermissions(t.path("ro"), QFile::ReadOwner | QFile::ExeOwner);
         },
         {"-d", "ro/new", "a.jpg"},
         1,
         "tessaly-stamp: Cannot create folder \"ro/new\". " + reason(EACCES) + "\n",
         [](Outputs& t) { EXPECT_FALSE(QFile::exists(t.path("ro/new"))); },
         true},
        {"ResultFolderRefused",
         Place::Here,
         [](Outputs& t) {
             // The same refused folder, but here it comes from the -o path, so the message starts
             // with the input a.jpg rather than the program's name.
             writeA(t);
             t.makeFolder("ro");
             QFile::setPermissions(t.path("ro"), QFile::ReadOwner | QFile::ExeOwner);
         },
         {"-o", "ro/new/a.bmp", "a.jpg"},
         1,
         "a.jpg: Cannot create folder \"ro/new\". " + reason(EACCES) + "\n",
         [](Outputs& t) { EXPECT_FALSE(QFile::exists(t.path("ro/new"))); },
         true},
    };
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Names, Outputs, ::testing::ValuesIn(outputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
