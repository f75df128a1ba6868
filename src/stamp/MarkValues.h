#pragma once

// The values of the mark's options as the command line and presets write
// them. Each reader raises UsageError naming the option and the value.

#include "compositing/blend/MarkLayout.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <utility>

namespace tessaly {

// "N%" or "Npx" (or a bare number, pixels); above zero, or at least zero
// where zero is allowed.
MarkLength readLength(const QString& option, const QString& text, bool zeroAllowed);
// A number of degrees.
double readAngle(const QString& option, const QString& text);
// "X[,Y]": one length for both directions, or one each.
std::pair<MarkLength, MarkLength> readSpacing(const QString& option, const QString& text);
// "X,Y" in whole pixels.
QPoint readOffset(const QString& option, const QString& text);
// "#rrggbb" or a colour's name.
QColor readColor(const QString& option, const QString& text);
// "C[,WIDTH]": a colour and, optionally, a width in pixels above zero.
std::pair<QColor, double> readOutline(const QString& option, const QString& text);
// "C[,DX,DY]": a colour and, optionally, its offset in pixels.
std::pair<QColor, std::optional<QPointF>> readShadow(const QString& option, const QString& text);

} // namespace tessaly
