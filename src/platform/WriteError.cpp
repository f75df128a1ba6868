/*
 * Keeps the path and errno of a failed write; the base Error gets only "Stream write error", and
 * commandMessage adds both.
 */
#include "platform/WriteError.h"

#include <cstring>

namespace tessaly {

WriteError::WriteError(QString path, int systemError)
    : Error(QStringLiteral("Stream write error")), path_(std::move(path)),
      systemError_(systemError) {}

QString WriteError::commandMessage() const {
    return format("Cannot write \"%s\". %s",
                  {path_, QString::fromLocal8Bit(std::strerror(systemError_))});
}

} // namespace tessaly
