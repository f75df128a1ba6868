/*
 * Tells whether a file on disk, or one already read whole, carries the result mark. It finds the
 * file's XMP packet through a ByteSource and tests that packet with xmpCarriesResultMark. For a
 * path, FileSource serves each piece the finder asks for with pread, so only headers and metadata
 * are read. A read failure is kept inside FileSource and reported as Unreadable only when no mark
 * was found.
 */
#include "compositing/metadata/ResultMarkOfFile.h"

#include "platform/NativePath.h"
#include "platform/SystemError.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/XmpPacketFinder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

// Reads what it is asked with pread; the first failure is kept.
class FileSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}

    QByteArray operator()(uint64_t offset, uint64_t length) {
        QByteArray bytes;
        // Once a failure is kept, every later request comes back empty, so the finder stops as at
        // the file's end; an offset beyond INT64_MAX cannot be an off_t.
        if (error_ != 0 || offset > uint64_t(INT64_MAX))
            return bytes;
        bytes.resize(qsizetype(length));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, std::size_t(bytes.size() - done),
                                      off_t(offset + uint64_t(done)));
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes is the file's end, not a failure: error_ stays 0 and the short
            // result tells the finder there is no more.
            if (n <= 0) {
                error_ = n < 0 ? errno : 0;
                break;
            }
            done += n;
        }
        bytes.truncate(done);
        return bytes;
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

FileMarkCheck unreadable(int err) {
    return {FileMark::Unreadable, osReasonText(err)}; // a command's user reads the system's words
}

} // namespace

FileMarkCheck resultMarkOfFile(const QString& path) {
    const QByteArray native = nativePath(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? FileMarkCheck{} : unreadable(errno);
    if (!S_ISREG(st.st_mode))
        return {};
    // Not blocking: the file may have become a FIFO since.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unreadable(errno);
    FileMarkCheck check;
    // Checking the open descriptor again catches a path that was replaced between stat and open.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        FileSource source(fd);
        const QByteArray xmp = findXmpPacket(std::ref(source));
        // A mark that was found wins even if some other read failed on the way.
        if (xmpCarriesResultMark(xmp))
            check.mark = FileMark::Result;
        else if (source.error() != 0)
            check = unreadable(source.error());
    }
    ::close(fd);
    return check;
}

bool carriesResultMark(const QByteArray& file) {
    return xmpCarriesResultMark(findXmpPacket(file));
}

} // namespace tessaly
