/*
 * Reads a list of names from a file or standard input in 64 KiB pieces and splits it into
 * QStrings. ListFile owns the descriptor. NameSplitter keeps the partial name across reads, so a
 * name cut between two reads joins up. readFileList drives the loop and calls finish at end of
 * file.
 */
#include "stamp/FileList.h"

#include "platform/Error.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessaly {

namespace {

// The list's file, closed on every way out; standard input stays open.
struct ListFile {
    explicit ListFile(const QString& list)
        : fd(list == QLatin1String("-")
                 ? STDIN_FILENO
                 : ::open(nativePath(list).constData(), O_RDONLY | O_CLOEXEC)) {
        // Only the open call can give a negative descriptor, so errno here is its own.
        if (fd < 0)
            throw Error(format("Cannot open file \"%s\". %s", {list, osReasonText(errno)}));
    }
    ~ListFile() {
        if (fd != STDIN_FILENO)
            ::close(fd);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    const int fd;
};

// Splits what is read into names, keeping only the one under way.
class NameSplitter {
public:
    NameSplitter(const QString& list, bool nulSeparated)
        : list_(list == QLatin1String("-") ? QStringLiteral("standard input") : list),
          separator_(nulSeparated ? '\0' : '\n'), unit_(nulSeparated ? "name" : "line") {}

    void take(const char* data, std::size_t size) {
        const char* end = data + size;
        while (data < end) {
            const auto* stop = static_cast<const char*>(std::memchr(data, separator_, end - data));
            const char* pieceEnd = stop ? stop : end;
            // Only line mode checks for a zero byte, because with -0 that byte is the separator.
            if (separator_ == '\n' && std::memchr(data, '\0', pieceEnd - data))
                fail(where() + QStringLiteral(" holds a zero byte, which no name can (give -0 "
                                              "for names that each end with one)"));
            name_.append(data, pieceEnd - data);
            // The check runs on the name so far, so a 4097th byte fails at once, before its
            // separator arrives.
            if (name_.size() > kLongestListedName)
                fail(where() + QStringLiteral(" is longer than %1 bytes, longer than any path")
                                   .arg(kLongestListedName));
            if (!stop)
                return;
            endName();
            data = stop + 1;
        }
    }

    // The last name may lack its separator.
    QStringList finish() {
        // An empty name_ here means the list ended on a separator, which adds no further empty
        // name.
        if (!name_.isEmpty())
            endName();
        return std::move(names_);
    }

private:
    void endName() {
        if (!name_.isEmpty()) {
            names_ << pathFromNative(name_);
            name_.clear();
            emptyInARow_ = 0;
        } else if (++emptyInARow_ > kLongestListedName) {
            // An endless stream of separators (/dev/zero with -0) would
            // otherwise be read for ever.
            fail(QStringLiteral("%1s %2 to %3 are all empty; it is no list of names")
                     .arg(QLatin1String(unit_))
                     .arg(number_ - emptyInARow_ + 1)
                     .arg(number_));
        }
        // number_ counts every separator, empty names included, so messages give the position in
        // the file, not among the kept names.
        ++number_;
    }

    QString where() const { return QStringLiteral("%1 %2").arg(QLatin1String(unit_)).arg(number_); }

    [[noreturn]] void fail(const QString& what) const {
        throw Error(format("Cannot read the list \"%s\": %s", {list_, what}));
    }

    QString list_;
    char separator_;
    const char* unit_;
    QStringList names_;
    QByteArray name_; // the name under way
    qsizetype number_ = 1;
    qsizetype emptyInARow_ = 0;
};

} // namespace

QStringList readFileList(const QString& list, bool nulSeparated) {
    const ListFile file(list);
    NameSplitter splitter(list, nulSeparated);
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, piece, sizeof piece);
        // A read interrupted by a signal is retried rather than failing the list.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(format("Cannot read file \"%s\". %s", {list, osReasonText(errno)}));
        if (n == 0)
            return splitter.finish();
        splitter.take(piece, std::size_t(n));
    }
}

} // namespace tessaly
