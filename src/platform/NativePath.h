#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// File names are bytes; the program keeps them in QStrings. A name that is
// valid UTF-8 reads as its text. A byte that is not part of valid UTF-8 (a
// name from an older system's archive, say) is kept as the lone surrogate
// U+DC80 + byte, which no valid text holds, so that the name goes back to
// exactly its bytes. Every call that hands a path to the system goes through
// nativePath; every name read from the system through pathFromNative.
QByteArray nativePath(const QString& path);
QString pathFromNative(const QByteArray& bytes);

} // namespace tessaly
