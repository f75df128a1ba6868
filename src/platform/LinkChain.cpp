#include "platform/LinkChain.h"

#include "platform/NativePath.h"

#include <cerrno>
#include <climits>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

// The system's own limit on the links it follows in one path.
constexpr int kMaxLinks = 40;

bool isLink(const QByteArray& path) {
    struct stat st;
    return lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

QByteArray linkChainEnd(const QByteArray& path) {
    QByteArray at = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        if (!isLink(at))
            return at;
        // Links under /proc report no length of their own: a whole path's room.
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = readlink(at.constData(), target.data(), std::size_t(target.size()));
        if (length < 0)
            return at;
        target.truncate(qsizetype(length));
        const qsizetype slash = at.lastIndexOf('/');
        at = target.startsWith('/') || slash < 0 ? target : at.left(slash + 1) + target;
    }
    return {};
}

QString danglingLinkTarget(const QString& path) {
    const QByteArray native = nativePath(path);
    struct stat st;
    if (!isLink(native) || stat(native.constData(), &st) == 0 || errno != ENOENT)
        return {};
    const QByteArray end = linkChainEnd(native);
    return end.isEmpty() ? QString() : QDir::cleanPath(pathFromNative(end));
}

} // namespace tessaly
