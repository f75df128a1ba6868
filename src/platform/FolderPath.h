#pragma once

#include <QString>

namespace tessaly {

// Makes the folder and every missing folder above it, as mkdir -p does, with
// the path's own bytes (a name that is not valid UTF-8 stays as it is).
// Returns 0 when the folder is there, else the errno of the call that
// failed (ENOTDIR when a file has the name).
int makeFolderPath(const QString& path);

// The same for a folder of results: raises "Cannot create folder "%s". %s"
// with the system's reason ("Permission denied", "Not a directory", ...).
void makeFolders(const QString& folder);

} // namespace tessaly
