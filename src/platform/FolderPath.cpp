/*
 * Creates a folder and its missing parents like mkdir -p, returning an errno; makeFolders turns a
 * nonzero one into an Error with the system's reason.
 */
#include "platform/FolderPath.h"

#include "platform/Error.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <sys/stat.h>

namespace tessaly {

namespace {

int folderState(const QByteArray& path) {
    struct stat st;
    if (stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

} // namespace

int makeFolderPath(const QString& path) {
    const QByteArray native = nativePath(path);
    if (folderState(native) == 0)
        return 0; // the usual case: every result after the first
    // Starting at index 1 skips a root slash: "/a/b/c" makes "/a", then "/a/b", then the whole
    // path once no slash is left.
    for (qsizetype slash = native.indexOf('/', 1);; slash = native.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? native : native.left(slash);
        if (mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    // EEXIST is let through above even when a file holds the name, so this final check is what
    // reports ENOTDIR.
    return folderState(native);
}

void makeFolders(const QString& folder) {
    if (const int err = makeFolderPath(folder))
        throw Error(format("Cannot create folder \"%s\". %s", {folder, osReasonText(err)}));
}

} // namespace tessaly
