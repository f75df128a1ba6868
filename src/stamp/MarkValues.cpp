/*
 * Turns the text of the mark's options into values. A private number reader accepts only finite
 * numbers, and a length reader builds on it with an optional "%" or "px" suffix and refuses
 * negatives. Each public reader splits comma lists, checks part counts and ranges, and raises
 * UsageError through refuse with the option, the form it takes and the text.
 */
#include "stamp/MarkValues.h"

#include "stamp/StampOptions.h"

#include <cmath>
#include <QStringList>

namespace tessaly {

namespace {

// Always throws. For example, option "angle" and text "abc" give: --angle takes a number of
// degrees, not "abc".
[[noreturn]] void refuse(const QString& option, const char* takes, const QString& text) {
    throw UsageError(
        QStringLiteral("--%1 takes %2, not \"%3\"").arg(option, QLatin1String(takes), text));
}

std::optional<double> number(QString text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The suffix comes off before the number is read: "12.5%" gives 12.5 percent, "8PX" and "8" give 8
// pixels, and "%" alone or "-3px" give nullopt.
std::optional<MarkLength> length(QString text) {
    text = text.trimmed();
    MarkLength length;
    if (text.endsWith(QLatin1Char('%'))) {
        length.percent = true;
        text.chop(1);
    } else if (text.endsWith(QLatin1String("px"), Qt::CaseInsensitive)) {
        text.chop(2);
    }
    const std::optional<double> value = number(text);
    if (!value || *value < 0)
        return std::nullopt;
    length.value = *value;
    return length;
}

} // namespace

MarkLength readLength(const QString& option, const QString& text, bool zeroAllowed) {
    const std::optional<MarkLength> l = length(text);
    // Zero passes length(), so "0%" is refused here only when zeroAllowed is false.
    if (!l || (!zeroAllowed && l->value == 0))
        refuse(option, zeroAllowed ? "N% or Npx, at least 0" : "N% or Npx, above 0", text);
    return *l;
}

double readAngle(const QString& option, const QString& text) {
    const std::optional<double> degrees = number(text);
    // Any finite angle up to a million degrees either way is returned as given, negative or beyond
    // 360 included.
    if (!degrees || std::abs(*degrees) > 1e6)
        refuse(option, "a number of degrees", text);
    return *degrees;
}

std::pair<MarkLength, MarkLength> readSpacing(const QString& option, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    std::optional<MarkLength> x = length(parts.value(0));
    // "10%" gives 10% for both; "4px,2%" gives x 4px and y 2%; "5," is refused because its empty
    // second part reads as nothing.
    std::optional<MarkLength> y = parts.size() == 2 ? length(parts[1]) : x;
    if (parts.size() > 2 || !x || !y)
        refuse(option, "X[,Y], each N% or Npx, at least 0", text);
    return {*x, *y};
}

QPoint readOffset(const QString& option, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false, okY = false;
    const int x = parts.value(0).trimmed().toInt(&okX);
    const int y = parts.value(1).trimmed().toInt(&okY);
    // Each part is a whole number within 1048576 pixels either way; "3" alone and "1.5,2" are
    // refused.
    if (parts.size() != 2 || !okX || !okY || std::abs(x) > 1 << 20 || std::abs(y) > 1 << 20)
        refuse(option, "X,Y in whole pixels", text);
    return {x, y};
}

QColor readColor(const QString& option, const QString& text) {
    const QColor colour(text.trimmed());
    if (!colour.isValid())
        refuse(option, "#rrggbb or a colour's name", text);
    return colour;
}

std::pair<QColor, double> readOutline(const QString& option, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const QColor colour(parts.value(0).trimmed());
    // Without a width part the width is 0; "red,2.5" gives red and 2.5, while "red,-1" and
    // "red,2,3" are refused.
    const std::optional<double> width = parts.size() == 2 ? number(parts[1]) : 0.0;
    if (parts.size() > 2 || !colour.isValid() || !width || *width < 0 || *width > 1000)
        refuse(option, "a colour and an optional width, C[,WIDTH]", text);
    return {colour, *width};
}

std::pair<QColor, std::optional<QPointF>> readShadow(const QString& option, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const QColor colour(parts.value(0).trimmed());
    const std::optional<double> dx = number(parts.value(1)), dy = number(parts.value(2));
    // The offset counts only as a full pair within 1000 either way, so "black" gives nullopt,
    // "black,2,-3" gives (2, -3), and "black,2" is refused.
    const bool offsetGiven =
        parts.size() == 3 && dx && dy && std::abs(*dx) <= 1000 && std::abs(*dy) <= 1000;
    if (!colour.isValid() || (parts.size() != 1 && !offsetGiven))
        refuse(option, "a colour and an optional offset, C[,DX,DY]", text);
    if (!offsetGiven)
        return {colour, std::nullopt};
    return {colour, QPointF(*dx, *dy)};
}

} // namespace tessaly
