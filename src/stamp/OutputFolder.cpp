#include "stamp/OutputFolder.h"

#include "platform/Error.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tessaly {

namespace {

bool isFolder(const QByteArray& path) {
    struct stat st;
    return stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder along the path in turn; a folder that another job
// makes at the same moment is as good as our own. The system's reason for the
// first one that cannot be made, else 0.
int makeEach(const QByteArray& path) {
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (!folder.endsWith('/') && !isFolder(folder) && mkdir(folder.constData(), 0777) != 0 &&
            errno != EEXIST)
            return errno;
        if (slash < 0)
            return isFolder(path) ? 0 : ENOTDIR;
    }
}

} // namespace

void makeFolders(const QString& folder) {
    const QByteArray native = nativePath(folder);
    if (isFolder(native))
        return;
    if (const int err = makeEach(native))
        throw Error(format("Cannot create folder \"%s\". %s",
                           {folder, QString::fromLocal8Bit(std::strerror(err))}));
}

} // namespace tessaly
