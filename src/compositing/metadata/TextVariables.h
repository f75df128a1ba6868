#pragma once

// The variables of a text mark: {stem} and {name} from the picture's file
// name, {year} and {date} from the EXIF date taken (else the file's date),
// {make}, {model}, {artist} and {copyright} from the EXIF block.

#include "compositing/metadata/PhotoMetadata.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace tessaly {

QStringList textVariableNames();
// The first {name} in the text that is not a variable, if any.
std::optional<QString> unknownVariable(const QString& text);
// Whether the text has a variable that the picture's metadata fills.
bool textReadsMetadata(const QString& text);
// The text with every variable filled in; a value the picture lacks is empty.
QString filledText(const QString& text, const QString& path, const PhotoMetadata* metadata);

} // namespace tessaly
