#pragma once

#include <QString>

namespace tessaly {

// Makes a folder for results, with the folders above it that are missing, as
// mkdir -p does. Raises "Cannot create folder "%s". %s" with the system's
// reason ("Permission denied", "Not a directory", ...).
void makeFolders(const QString& folder);

} // namespace tessaly
