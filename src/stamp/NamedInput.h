#pragma once

#include <QString>

namespace tessaly {

// What a name given on the command line or in a list stands for, found by
// one stat before anything is planned: a picture file to stamp, a folder to
// walk (with -r), or neither, with the line that says why.
struct NamedInput {
    enum Kind { Picture, Folder, Refused };
    Kind kind = Refused;
    QString problem; // "NAME: reason", for a refused name
};

// A missing name, an empty one, a folder without -r and a file that is not a
// regular one (a named pipe, a device, a socket, which could block the
// batch) are refused with the operating system's reason.
NamedInput examineInput(const QString& name, bool recursive);

} // namespace tessaly
