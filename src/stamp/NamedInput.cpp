/*
 * Sorts each given name into a picture, a folder to walk or a refusal with a single stat. stat
 * follows links, so a link to a file counts as that file and a link to a folder as that folder.
 */
#include "stamp/NamedInput.h"

#include "compositing/decoding/PictureFile.h"
#include "platform/Error.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <sys/stat.h>

namespace tessaly {

namespace {

NamedInput refused(const QString& name, const QString& reason) {
    return {NamedInput::Refused, name + QStringLiteral(": ") + reason};
}

QString cannotOpen(const QString& name, const QString& reason) {
    return format("Cannot open file \"%s\". %s", {name, reason});
}

} // namespace

NamedInput examineInput(const QString& name, bool recursive) {
    // Most often an unset shell variable: there is no name to put first.
    if (name.isEmpty())
        return {NamedInput::Refused,
                QStringLiteral("tessaly-stamp: an empty name is not a picture file")};
    struct stat st;
    // errno is read straight after the failed stat, before any other call can change it.
    if (stat(nativePath(name).constData(), &st) != 0)
        return refused(name, cannotOpen(name, osReasonText(errno)));
    if (S_ISDIR(st.st_mode))
        return recursive
                   ? NamedInput{NamedInput::Folder, {}}
                   : refused(name,
                             QStringLiteral("Is a folder; give -r to stamp the pictures in it"));
    // Named pipes, devices and sockets end here, refused with a reason built from their file type.
    if (!S_ISREG(st.st_mode))
        return refused(name, cannotOpen(name, notRegularFileReason(st.st_mode)));
    return {NamedInput::Picture, {}};
}

} // namespace tessaly
