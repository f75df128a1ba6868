#pragma once

#include "platform/Error.h"

#include <cstdint>

namespace tessaly {

// Windows-style error codes that the platform stand-ins report.
enum : uint32_t {
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorAccessDenied = 5,
    kErrorBadExeFormat = 193,
    kErrorResourceDataNotFound = 1812,
    kErrorResourceTypeNotFound = 1813,
};

// The calling thread's last error code, as the platform functions leave it.
uint32_t lastError();
void setLastError(uint32_t code);
// The code for an errno value.
uint32_t errorFromErrno(int err);
// The system's description of a code.
QString systemErrorText(uint32_t code);
// The operating system's own text for an errno value ("No such file or
// directory"), as command-line programs print it; the window keeps the texts
// of systemErrorText.
QString osReasonText(int err);

// An error of a call on a file: the window's message, the pattern's "%s"
// filled with the path and systemErrorText's reason, carrying what a caller
// needs to say the same with the operating system's reason instead.
class FileSystemError : public Error {
public:
    FileSystemError(const char* pattern, const QString& path, int err);
    int systemError() const { return err_; }
    // The message with osReasonText's reason.
    QString commandMessage() const override;

private:
    const char* pattern_;
    QString path_;
    int err_;
};

// The error raised for the last error code: "System Error.  Code: %d.\r\n%s",
// or "A call to an OS function failed" when the code is 0.
Error lastOSError();

} // namespace tessaly
