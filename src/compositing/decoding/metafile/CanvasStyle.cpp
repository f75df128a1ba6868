// How GDI's pens and brushes become Qt's.
#include "compositing/decoding/metafile/GdiCanvas.h"

#include <cmath>

namespace tessaly::metafile {

namespace {

// Only the exact values named here count in the cap and join fields; painterPen gives any other
// value round caps or round joins, and reads the geometric bit on its own.
constexpr uint32_t kEndCapMask = 0x0F00, kEndCapSquare = 0x0100, kEndCapFlat = 0x0200;
constexpr uint32_t kJoinMask = 0xF000, kJoinBevel = 0x1000, kJoinMiter = 0x2000;
constexpr uint32_t kGeometric = 0x10000;

// A wider pen than this many output pixels paints nothing a narrower one
// would not, and keeps the stroker's work bounded.
constexpr double kMaxPenPixels = 16384;

// The square root of the determinant's magnitude is the geometric mean of the two axis scales, so
// a mirrored or uneven mapping still gives one size: scales 2 and -8 give 4.
double transformScale(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

Qt::PenStyle penStyle(int style) {
    switch (style) {
    case GdiPen::Dash:
        return Qt::DashLine;
    case GdiPen::Dot:
    case GdiPen::Alternate:
        return Qt::DotLine;
    case GdiPen::DashDot:
        return Qt::DashDotLine;
    case GdiPen::DashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle hatchStyle(int hatch) {
    static constexpr Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                Qt::BDiagPattern, Qt::FDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
    // Indices 0 to 5 pick from the table; any other value, negative ones included, gives a solid
    // brush.
    return hatch >= 0 && hatch < 6 ? styles[hatch] : Qt::SolidPattern;
}

// Mix modes 1 and 16 draw in plain black or white whatever the object's colour; every other mode
// keeps the colour.
QColor ropColour(QColor colour, int rop2) {
    if (rop2 == 1)
        return Qt::black;
    if (rop2 == 16)
        return Qt::white;
    return colour;
}

} // namespace

QPen GdiCanvas::painterPen(const QTransform& transform) const {
    const GdiPen& gdi = dc_.pen;
    const double scale = transformScale(transform);
    double width = gdi.width;
    // A non-geometric pen one logical unit wide or thinner is drawn as a Qt cosmetic pen, one
    // pixel at any scale.
    if (!(gdi.flags & kGeometric) && width <= 1)
        width = 0;
    // Width is judged in output pixels: width 1 at scale 1.2 gives 1.2 and turns cosmetic, while
    // width 100000 at scale 2 is cut to 8192 logical units, 16384 pixels.
    if (width * scale < 1.5)
        width = 0; // a cosmetic pen: one pixel whatever the transform
    else if (width * scale > kMaxPenPixels)
        width = kMaxPenPixels / scale;
    QPen pen(ropColour(gdi.colour, dc_.rop2), width, penStyle(gdi.style));
    // Qt measures dash lengths in pen widths, so logical dashes {6, 3} on a 3-unit pen become {2,
    // 1}; cosmetic pens skip this and keep the style penStyle gave.
    if (gdi.style == GdiPen::User && !gdi.dashes.empty() && width > 0) {
        QList<qreal> pattern;
        for (double d : gdi.dashes)
            pattern.append(std::clamp(d / width, 0.1, 1e4));
        // Qt reads the pattern as dash and space pairs, so an odd list repeats its last entry: {4,
        // 2, 1} becomes {4, 2, 1, 1}.
        if (pattern.size() % 2)
            pattern.append(pattern.last());
        pen.setDashPattern(pattern);
    }
    const uint32_t cap = gdi.flags & kEndCapMask, join = gdi.flags & kJoinMask;
    pen.setCapStyle(cap == kEndCapSquare ? Qt::SquareCap
                    : cap == kEndCapFlat ? Qt::FlatCap
                                         : Qt::RoundCap);
    pen.setJoinStyle(join == kJoinBevel   ? Qt::BevelJoin
                     : join == kJoinMiter ? Qt::MiterJoin
                                          : Qt::RoundJoin);
    return pen;
}

// Patterns and hatches keep their device size and origin, as GDI draws them,
// whatever the mapping.
QBrush GdiCanvas::painterBrush(const GdiBrush& gdi, const QTransform& transform) const {
    QBrush brush;
    switch (gdi.style) {
    case GdiBrush::Hatched:
        brush = QBrush(ropColour(gdi.colour, dc_.rop2), hatchStyle(gdi.hatch));
        break;
    case GdiBrush::Pattern:
    case GdiBrush::DibPattern:
    case GdiBrush::DibPatternPt:
        if (!gdi.pattern.isNull()) {
            brush = QBrush(gdi.pattern);
            break;
        }
        [[fallthrough]];
    default:
        brush = QBrush(ropColour(gdi.colour, dc_.rop2));
    }
    // The inverse of the painter's mapping on the brush cancels that mapping, so the pattern lies
    // in output pixels; a singular mapping leaves the brush untransformed.
    if (transform.isInvertible())
        brush.setTransform(transform.inverted());
    return brush;
}

} // namespace tessaly::metafile
