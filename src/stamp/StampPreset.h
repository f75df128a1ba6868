#pragma once

// A preset: the mark's options saved as plain "option = value" lines, with
// the options' long names, so that one mark serves many runs.

#include <QList>
#include <QString>
#include <utility>

namespace tessaly {

using PresetValues = QList<std::pair<QString, QString>>;

// The options of a preset file, in its order. Blank lines and lines that
// start with "#" are skipped. Raises UsageError naming the file (and the
// line) when it cannot be read or a line is not "option = value".
PresetValues readPreset(const QString& path);

// Writes the values as a preset file, replacing any file of that name;
// raises UsageError for a value that a line cannot hold.
void writePreset(const QString& path, const PresetValues& values);

} // namespace tessaly
