#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Where a chain of symbolic links ends: the first name along it that is no
// link, whether a file of that name exists or not, each relative link taken
// from its own link's folder as the system does. `path` itself when it is no
// link; empty for a chain longer than the system follows (a loop).
QByteArray linkChainEnd(const QByteArray& path);

// For a symbolic link whose chain ends at no file (a dangling link), where it
// leads, for messages; a null string for any other name.
QString danglingLinkTarget(const QString& path);

} // namespace tessaly
