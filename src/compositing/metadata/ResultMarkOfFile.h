#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Whether a file is a result of tessaly-stamp, told by the mark in its XMP
// packet (see metadata/ResultMark.h).
enum class FileMark {
    Result,
    Unmarked,   // no mark, or not a regular file (a FIFO or device is never read)
    Unreadable, // the file is there but cannot be read; reason says why
};

struct FileMarkCheck {
    FileMark mark = FileMark::Unmarked;
    QString reason;
};

// Reads only the file's headers and metadata, never its pixels.
FileMarkCheck resultMarkOfFile(const QString& path);

// The same for a picture file that has been read whole.
bool carriesResultMark(const QByteArray& file);

} // namespace tessaly
