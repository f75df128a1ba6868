/*
 * Keeps a per-thread last error code and maps errno values to Windows-style codes with their
 * texts. An errno value with no named code travels inside a code marked by bit 0x20000000, which
 * systemErrorText unpacks back to strerror.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace tessaly {

namespace {
// thread_local, so each thread sees only the code that its own calls set.
thread_local uint32_t lastCode = 0;
}

uint32_t lastError() {
    return lastCode;
}

void setLastError(uint32_t code) {
    lastCode = code;
}

uint32_t errorFromErrno(int err) {
    switch (err) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    // An err of 28 becomes 0x2000001C, and systemErrorText reads strerror(28) back from its low 16
    // bits.
    default: return 0x20000000u | static_cast<uint32_t>(err); // customer bit: an errno
    }
}

QString systemErrorText(uint32_t code) {
    switch (code) {
    case kErrorFileNotFound: return QStringLiteral("The system cannot find the file specified.");
    case kErrorPathNotFound: return QStringLiteral("The system cannot find the path specified.");
    case kErrorAccessDenied: return QStringLiteral("Access is denied.");
    case kErrorBadExeFormat: return QStringLiteral("The file is not a valid executable image.");
    case kErrorResourceDataNotFound:
        return QStringLiteral("The specified image file did not contain a resource section.");
    case kErrorResourceTypeNotFound:
        return QStringLiteral("The specified resource type cannot be found in the image file.");
    default: break;
    }
    if (code & 0x20000000u)
        return QString::fromLocal8Bit(std::strerror(static_cast<int>(code & 0xFFFFu)));
    return QString();
}

QString osReasonText(int err) {
    char buffer[256];
    // The GNU strerror_r, safe in the batch's threads where strerror is not.
    return QString::fromLocal8Bit(strerror_r(err, buffer, sizeof buffer));
}

// pattern_ keeps only the pointer, so the pattern must outlive the error, as a string literal
// does. The base message uses the window's texts, while commandMessage reuses pattern and path
// with osReasonText.
FileSystemError::FileSystemError(const char* pattern, const QString& path, int err)
    : Error(format(pattern, {path, systemErrorText(errorFromErrno(err))})), pattern_(pattern),
      path_(path), err_(err) {}

QString FileSystemError::commandMessage() const {
    return format(pattern_, {path_, osReasonText(err_)});
}

Error lastOSError() {
    uint32_t code = lastError();
    if (code == 0)
        return Error(QStringLiteral("A call to an OS function failed"));
    return Error(QStringLiteral("System Error.  Code: %1.\r\n%2")
                     .arg(code)
                     .arg(systemErrorText(code)));
}

} // namespace tessaly
