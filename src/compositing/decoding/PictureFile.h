#pragma once

#include <cstdint>
#include <QByteArray>
#include <QString>

namespace tessaly {

// The whole content of a file, read with the operating system's own calls so
// that a failure carries the system's reason: "Cannot open file "%s". %s".
// Files longer than maxBytes, or than the free memory, are refused before
// anything is read.
// Only regular files are read: a named pipe or a device is refused at once,
// never waited on.
QByteArray readPictureFile(const QString& path, int64_t maxBytes);

// Why a file of this mode (a named pipe, a device, a socket) is no picture
// file: "It is a named pipe, not a picture file".
QString notRegularFileReason(unsigned mode);

} // namespace tessaly
