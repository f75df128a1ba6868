/*
 * Builds Qt paths for the outlines of GDI figures from the boxes and points that records give. The
 * figures are rectangles, rounded rectangles, ellipses, arcs, chords, pies, centred arcs and
 * Bézier runs. Boxes are normalized first, so a box given with reversed edges makes the same
 * figure. Arc end points are turned into angles on the ellipse before the arc is drawn.
 */
#include "compositing/decoding/metafile/Shapes.h"

#include <cmath>

namespace tessaly::metafile {

namespace {

// The angle, in degrees, at which the ray from the centre through p meets
// the ellipse, measured as Qt's arcTo measures it (y grows downwards).
double rayAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    // Dividing by the radii gives the angle on the ellipse's own parameter, as arcTo uses it, not
    // the geometric angle of the point. The small floor keeps a zero-width box from dividing by
    // zero.
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

} // namespace

QPainterPath rectanglePath(const QRectF& box) {
    QPainterPath path;
    path.addRect(box.normalized());
    return path;
}

QPainterPath roundRectPath(const QRectF& box, const QSizeF& corner) {
    QPainterPath path;
    const QRectF r = box.normalized();
    // The record's corner size is the width and height of the corner ellipse, so it is halved to a
    // radius and capped at half the box.
    const double rx = std::min(std::abs(corner.width()) / 2, r.width() / 2);
    const double ry = std::min(std::abs(corner.height()) / 2, r.height() / 2);
    path.addRoundedRect(r, rx, ry);
    return path;
}

QPainterPath ellipsePath(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(box.normalized());
    return path;
}

QPainterPath arcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end, bool clockwise) {
    const QRectF r = box.normalized();
    const double a0 = rayAngle(r, start);
    double sweep = rayAngle(r, end) - a0;
    // The sweep is brought into (0, 360] counter-clockwise or [-360, 0) clockwise. Equal start and
    // end angles give a full turn. A start at 90 and an end at 0 give 270 counter-clockwise or -90
    // clockwise.
    if (clockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        // Starting at the centre, arcTo draws the first radius as a line to the arc's start, and
        // closeSubpath draws the second radius.
        path.moveTo(r.center());
        path.arcTo(r, a0, sweep);
    } else {
        // arcMoveTo starts the path on the arc itself; for a chord, closeSubpath then joins the
        // two ends with a straight line.
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
    }
    if (kind != ArcKind::Open)
        path.closeSubpath();
    return path;
}

QPainterPath angleArcPath(QPointF from, QPointF centre, double radius, double start, double sweep) {
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // arcTo first draws a line from the from point to the arc's start. The sweep is limited to ten
    // turns either way.
    QPainterPath path(from);
    path.arcTo(r, start, std::clamp(sweep, -3600.0, 3600.0));
    return path;
}

QPainterPath bezierPath(const QPolygonF& points) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points[0]);
    // Points left over beyond whole groups of three are ignored: seven points make two curves, and
    // six make one.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    return path;
}

} // namespace tessaly::metafile
