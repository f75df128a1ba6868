#include "platform/FileReplacer.h"

#include "platform/Error.h"
#include "platform/LinkChain.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"
#include "platform/WriteError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace tessaly {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new file beside the target, created exclusively so that nothing else is
// ever overwritten; its mode follows the umask as a plain create's would.
int createTemporary(const QByteArray& target, QByteArray& name, unsigned mode) {
    const QByteArray base =
        folderOf(target) + "/." + target.mid(target.lastIndexOf('/') + 1).left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// An existing file keeps its permissions; one we may not write stays as it is.
int checkExisting(const QByteArray& target, int fd) {
    struct stat st;
    if (stat(target.constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    fchmod(fd, st.st_mode & 07777);
    return 0;
}

// The ways a folder refuses a new entry while its files may still be written.
bool refusesNewFiles(int err) {
    return err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT;
}

bool isRegularFile(const QByteArray& path) {
    struct stat st;
    return stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes sure the disk holds `size` bytes for the file before its old content
// is overwritten: by reserving them where the file system can, else by its
// free space plus the blocks the file already has.
int reserveRoom(int fd, std::uint64_t size) {
    struct stat st;
    if (size == 0 || fstat(fd, &st) != 0)
        return 0;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return 0;
    const int err = errno;
    if (err != EOPNOTSUPP && err != ENOSYS) {
        (void)ftruncate(fd, st.st_size); // gives back what was reserved past the end
        return err;
    }
    struct statvfs disk;
    if (fstatvfs(fd, &disk) != 0)
        return 0;
    const std::uint64_t room =
        std::uint64_t(disk.f_bavail) * disk.f_frsize + std::uint64_t(st.st_blocks) * 512;
    return room >= size ? 0 : ENOSPC;
}

// What takes a result without a temporary file: it cannot be replaced, and a
// rename would cut off whoever reads from it.
bool isStream(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

// Why a name that exists cannot take a result, besides the system's reasons.
QString refusalOf(mode_t mode) {
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    if (S_ISBLK(mode))
        return QStringLiteral("It is a block device, not a file.");
    return {};
}

// A reader that goes away makes a write into its pipe raise SIGPIPE, which
// would end the whole program, the window too. Held back on this thread while
// a stream is written, the signal leaves the write failing with EPIPE, which
// is reported like any other failure, and is then taken off again.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        wasPending_ = pending();
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    }
    ~SigpipeHeld() {
        if (!wasPending_ && pending()) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    static bool pending() {
        sigset_t set;
        return sigpending(&set) == 0 && sigismember(&set, SIGPIPE) == 1;
    }
    sigset_t pipe_{}, saved_{};
    bool wasPending_ = false;
};

void syncFolder(const QByteArray& path) {
    const int folder = open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

} // namespace

FileReplacer::FileReplacer(const QString& path, std::uint64_t size, unsigned newFileMode)
    : path_(path) {
    if (openStream(path))
        return;
    // Replacing a symbolic link's name would cut the link: its target is
    // replaced, in the target's own folder.
    target_ = linkChainEnd(nativePath(path));
    if (target_.isEmpty())
        fail(ELOOP);
    fd_ = createTemporary(target_, temporary_, newFileMode);
    if (fd_ < 0) {
        const int refusal = errno;
        temporary_.clear();
        openInPlace(refusal, size);
        return;
    }
    if (const int err = checkExisting(target_, fd_)) {
        discard();
        fail(err);
    }
}

FileReplacer::~FileReplacer() {
    discard();
}

// Opens standard output, a pipe or a character device, through any links;
// false for a name to be replaced (a file, or none yet). Refuses a dangling
// link, a folder, a socket and a block device.
bool FileReplacer::openStream(const QString& path) {
    if (path == QLatin1String("-")) {
        fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        const QByteArray native = nativePath(path);
        struct stat st;
        if (stat(native.constData(), &st) != 0) {
            const QString dangling = danglingLinkTarget(path);
            if (!dangling.isNull())
                failBecause(
                    format("It is a symbolic link to \"%s\", which does not exist.", {dangling}));
            return false; // a new file; making it tells why it cannot be
        }
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);
        if (const QString refusal = refusalOf(st.st_mode); !refusal.isEmpty())
            failBecause(refusal);
        if (!isStream(st.st_mode))
            return false;
        // Opening a FIFO waits for its reader, as cp and a shell's
        // redirection do: a save or batch that writes into a FIFO nobody
        // reads waits for one (tessaly-stamp's second Ctrl+C ends it).
        fd_ = open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd_ < 0)
        fail(errno);
    stream_ = true;
    return true;
}

void FileReplacer::openInPlace(int refusal, std::uint64_t size) {
    if (!refusesNewFiles(refusal) || !isRegularFile(target_))
        fail(refusal);
    fd_ = open(target_.constData(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0)
        fail(errno);
    if (const int err = reserveRoom(fd_, size)) {
        discard();
        fail(err);
    }
}

void FileReplacer::fail(int err) const {
    throw Error(
        format("Cannot create file \"%s\". %s", {path_, systemErrorText(errorFromErrno(err))}));
}

void FileReplacer::failBecause(const QString& reason) const {
    throw Error(format("Cannot create file \"%s\". %s", {path_, reason}));
}

void FileReplacer::failWrite(int err) {
    discard();
    throw WriteError(path_, err);
}

void FileReplacer::discard() {
    if (fd_ < 0)
        return;
    close(std::exchange(fd_, -1));
    removeTemporary();
}

void FileReplacer::removeTemporary() const {
    if (!inPlace())
        unlink(temporary_.constData());
}

void FileReplacer::write(const void* data, std::size_t bytes) {
    writeAt(-1, data, bytes);
}

// A negative offset writes at the file's position.
void FileReplacer::writeAt(int64_t offset, const void* data, std::size_t bytes) {
    std::optional<SigpipeHeld> held;
    if (stream_)
        held.emplace();
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = offset < 0 ? ::write(fd_, p, bytes) : ::pwrite(fd_, p, bytes, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWrite(n < 0 ? errno : ENOSPC); // nothing written without a reason: no room
        p += n;
        bytes -= std::size_t(n);
        // The end of what was written, for a file written in place.
        if (offset >= 0)
            offset += n;
        written_ =
            offset < 0 ? written_ + std::uint64_t(n) : std::max(written_, std::uint64_t(offset));
    }
}

void FileReplacer::flushSoon(int64_t offset, std::size_t bytes) {
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(fd_, offset, off64_t(bytes), SYNC_FILE_RANGE_WRITE); // advice only
#else
    (void)offset;
    (void)bytes;
#endif
}

void FileReplacer::commit() {
    // A stream holds nothing for a disk, and has no tail to cut.
    if (stream_) {
        if (close(std::exchange(fd_, -1)) != 0)
            throw WriteError(path_, errno);
        return;
    }
    // Written in place, a longer old file loses its tail only now.
    if (inPlace() && ftruncate(fd_, off_t(written_)) != 0)
        failWrite(errno);
    // Delayed allocation can report a full disk only here.
    const int fd = std::exchange(fd_, -1);
    const int unsynced = fsync(fd) == 0 ? 0 : errno;
    const int unclosed = close(fd) == 0 ? 0 : errno;
    if (unsynced || unclosed) {
        removeTemporary();
        throw WriteError(path_, unsynced ? unsynced : unclosed);
    }
    if (inPlace())
        return;
    if (rename(temporary_.constData(), target_.constData()) != 0) {
        const int err = errno;
        removeTemporary();
        fail(err);
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(target_);
}

bool writtenInOrder(const QString& path) {
    struct stat st;
    return path == QLatin1String("-") ||
           (stat(nativePath(path).constData(), &st) == 0 && isStream(st.st_mode));
}

void replaceFile(const QString& path, const QByteArray& bytes, unsigned newFileMode) {
    FileReplacer file(path, std::uint64_t(bytes.size()), newFileMode);
    file.write(bytes.constData(), std::size_t(bytes.size()));
    file.commit();
}

} // namespace tessaly
