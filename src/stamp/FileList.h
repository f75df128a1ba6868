#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The longest name a list may give: a path the system takes is shorter
// (PATH_MAX, 4096 bytes, counts its ending zero byte).
constexpr qsizetype kLongestListedName = 4096;

// The names in a list (--files-from): one a line, or each ended by a zero
// byte; "-" reads standard input. The list is read a piece at a time, and
// no name grows past kLongestListedName bytes, so that neither a binary file
// nor an endless stream can take all memory. Empty names are skipped (a
// blank line, a trailing separator), but more than kLongestListedName of
// them in a row, and a zero byte in a list of lines, say that the file is
// no list of names: raises, naming the list and the line (or name) number,
// as it does when the list cannot be opened or read.
QStringList readFileList(const QString& list, bool nulSeparated);

} // namespace tessaly
