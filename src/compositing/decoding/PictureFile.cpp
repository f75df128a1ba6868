#include "compositing/decoding/PictureFile.h"

#include "platform/Error.h"
#include "platform/FreeMemory.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

[[noreturn]] void cannotOpen(const QString& path, int err) {
    throw FileSystemError("Cannot open file \"%s\". %s", path, err);
}

// Closes the descriptor on every way out, keeping errno of the failure.
struct FileHandle {
    int fd;
    ~FileHandle() {
        if (fd >= 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
};

void readAll(int fd, QByteArray& data, const QString& path) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileSystemError("Cannot read file \"%s\". %s", path, errno);
        if (n == 0)
            break; // the file became shorter while we read it
        done += n;
    }
    data.truncate(done);
}

} // namespace

QString notRegularFileReason(unsigned mode) {
    const char* kind = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a regular file";
    return format("It is %s, not a picture file", {QString::fromLatin1(kind)});
}

QByteArray readPictureFile(const QString& path, int64_t maxBytes) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that
    // may never come; a regular file reads the same either way.
    FileHandle file{::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
        cannotOpen(path, errno);
    if (S_ISDIR(info.st_mode))
        cannotOpen(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw Error(
            format("Cannot open file \"%s\". %s", {path, notRegularFileReason(info.st_mode)}));
    // Reading a regular file needs no waiting; nothing should hinge on the flag.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    const QString megabytes = QString::number(info.st_size >> 20);
    if (info.st_size > maxBytes)
        throw Error(format("Cannot load file \"%s\": at %s MB it is larger than any picture "
                           "this program can hold (%s MB)",
                           {path, megabytes, QString::number(maxBytes >> 20)}));
    // The file is held whole while its picture is made.
    if (const uint64_t free = freeMemoryBytes(); uint64_t(info.st_size) > free)
        throw Error(format("Cannot load file \"%s\": at %s MB it is larger than the free "
                           "memory (%s MB)",
                           {path, megabytes, QString::number(free >> 20)}));
    QByteArray data;
    data.resize(qsizetype(info.st_size));
    readAll(file.fd, data, path);
    return data;
}

} // namespace tessaly
