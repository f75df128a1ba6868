#pragma once

#include "platform/Error.h"

namespace tessaly {

// A file whose bytes could not all be written (a full disk, a reader of a
// pipe that went away). The window shows its own text, "Stream write error";
// tessaly-stamp names the file and the system's reason.
class WriteError : public Error {
public:
    WriteError(QString path, int systemError);
    const QString& path() const noexcept { return path_; }
    int systemError() const noexcept { return systemError_; }
    // "Cannot write "out/p10.bmp". No space left on device"
    QString commandMessage() const override;

private:
    QString path_;
    int systemError_;
};

} // namespace tessaly
