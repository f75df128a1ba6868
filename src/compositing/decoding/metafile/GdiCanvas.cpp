/*
 * Carries out GDI drawing calls on a QPainter. Shapes arrive in logical coordinates and are drawn
 * through logicalToOutput, which is the world and page transforms followed by the
 * reference-to-output mapping. While a path is open they are instead mapped to reference pixels
 * and collected in path_. The fill, stroke and clip-path calls later draw that path through
 * refToOutput_ alone and then discard it. The drawing calls here go through beginDrawing, which
 * applies the clip and the raster operation from the device context. SaveDC and RestoreDC keep
 * whole copies of that context.
 */
#include "compositing/decoding/metafile/GdiCanvas.h"

#include "compositing/decoding/metafile/Shapes.h"

namespace tessaly::metafile {

namespace {

// SaveDC nests this deep at most; a file that saves more only loses the
// oldest states' restorability, never memory.
constexpr std::size_t kMaxSavedStates = 1024;

enum Rop2 {
    R2Black = 1,
    R2NotCopyPen = 4,
    R2Not = 6,
    R2XorPen = 7,
    R2MaskPen = 9,
    R2Nop = 11,
    R2CopyPen = 13,
    R2MergePen = 15,
    R2White = 16
};

// Only five binary raster operations have a painter counterpart; the rest, black and white
// included, draw with ordinary source-over.
QPainter::CompositionMode compositionForRop2(int rop2) {
    switch (rop2) {
    case R2NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case R2Not:
        return QPainter::RasterOp_NotDestination;
    case R2XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case R2MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case R2MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

GdiCanvas::GdiCanvas(QPainter& painter, const QTransform& refToOutput, QSizeF pixelsPerMm)
    : painter_(painter), refToOutput_(refToOutput), pixelsPerMm_(pixelsPerMm) {
    // Without a paint device the bounds stay empty.
    const QRect device = painter.device()
                             ? QRect(0, 0, painter.device()->width(), painter.device()->height())
                             : QRect();
    // The device's rectangle is mapped back into reference pixels, rounded outward and widened by
    // two pixels on each side.
    referenceBounds_ =
        refToOutput.inverted().mapRect(QRectF(device)).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void GdiCanvas::saveDc() {
    // At the cap the oldest state is dropped, so RestoreDC(1) then reaches what had been the
    // second saved state.
    if (saved_.size() >= kMaxSavedStates)
        saved_.erase(saved_.begin());
    saved_.push_back(dc_);
}

void GdiCanvas::restoreDc(int which) {
    const auto depth = int64_t(saved_.size());
    // A negative which counts back from the newest save, and a positive one is a 1-based absolute
    // index. With three saves, -1 and 3 both pick index 2, while 0 and -4 fall outside and are
    // ignored.
    const int64_t target = which < 0 ? depth + which : int64_t(which) - 1;
    if (target < 0 || target >= depth)
        return;
    dc_ = saved_[std::size_t(target)];
    // The restored state and every newer one are popped, and the clip is marked to be rebuilt from
    // the restored context.
    saved_.resize(std::size_t(target));
    clipDirty_ = true;
}

void GdiCanvas::moveTo(QPointF p) {
    dc_.current = p;
    // Inside a path bracket, a move starts a new subpath in reference pixels.
    if (pathOpen_)
        path_.moveTo(logicalToReference().map(p));
}

void GdiCanvas::lineTo(QPointF p) {
    polyline(QPolygonF{p}, true);
}

void GdiCanvas::polyline(const QPolygonF& points, bool fromCurrent) {
    if (points.isEmpty())
        return;
    QPolygonF line = points;
    // Drawn from the current position, the line starts there and moves the current position to its
    // last point; otherwise the current position is untouched.
    if (fromCurrent)
        line.prepend(dc_.current);
    QPainterPath shape;
    shape.addPolygon(line);
    if (fromCurrent)
        dc_.current = points.last();
    openFigure(shape, fromCurrent);
}

void GdiCanvas::polyBezier(const QPolygonF& points, bool fromCurrent) {
    QPolygonF all = points;
    if (fromCurrent)
        all.prepend(dc_.current);
    // Fewer than four points, the current position included, make no curve and leave the current
    // position as it was.
    if (all.size() < 4)
        return;
    if (fromCurrent)
        dc_.current = all.last();
    openFigure(bezierPath(all), fromCurrent);
}

void GdiCanvas::polygons(const std::vector<QPolygonF>& polygons, bool closed) {
    QPainterPath shape;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.isEmpty())
            continue;
        shape.addPolygon(polygon);
        if (closed)
            shape.closeSubpath();
    }
    // Closed polygons are filled and outlined, while open ones are outlined only.
    if (closed)
        figure(shape);
    else
        openFigure(shape, false);
}

void GdiCanvas::figure(const QPainterPath& shape) {
    // While a path is open, shapes are recorded instead of drawn.
    if (pathOpen_)
        return addToPath(shape);
    drawShape(shape, logicalToOutput(), true, true);
}

void GdiCanvas::openFigure(const QPainterPath& shape, bool connected) {
    if (pathOpen_) {
        const QPainterPath mapped = logicalToReference().map(shape);
        // A connected figure joins the end of the path with a line rather than starting a separate
        // subpath.
        if (connected && !path_.isEmpty())
            path_.connectPath(mapped);
        else
            path_.addPath(mapped);
        return;
    }
    drawShape(shape, logicalToOutput(), false, true);
}

void GdiCanvas::setPixel(QPointF p, const QColor& colour) {
    if (!beginDrawing(logicalToOutput()))
        return;
    // The transform is reset so that the flooring below snaps the point to exactly one output
    // pixel.
    painter_.setTransform(QTransform());
    const QPointF at = logicalToOutput().map(p);
    painter_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colour);
}

void GdiCanvas::fillShape(const QPainterPath& shape, const QBrush& brush) {
    if (pathOpen_ || !beginDrawing(logicalToOutput()))
        return;
    painter_.fillPath(shape, brush);
}

// Sets up clip, transform and raster operation; false when nothing is to be
// drawn (R2_NOP).
bool GdiCanvas::beginDrawing(const QTransform& transform) {
    if (dc_.rop2 == R2Nop)
        return false;
    applyClip();
    painter_.setTransform(transform);
    painter_.setCompositionMode(compositionForRop2(dc_.rop2));
    return true;
}

void GdiCanvas::drawShape(const QPainterPath& shape, const QTransform& transform, bool fill,
                          bool stroke) {
    if (!beginDrawing(transform))
        return;
    QPainterPath filled = shape;
    // The device context's fill mode sets the rule for the fill and for the path that is stroked.
    filled.setFillRule(dc_.polyFillMode == Winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && dc_.brush.style != GdiBrush::Null) {
        // With a hatched brush on an opaque background, the shape is first filled with the
        // background colour so the hatch lines sit on it.
        fillBackgroundForHatch(filled);
        painter_.fillPath(filled, painterBrush(dc_.brush, transform));
    }
    if (stroke && dc_.pen.style != GdiPen::Null)
        painter_.strokePath(filled, painterPen(transform));
}

void GdiCanvas::fillBackgroundForHatch(const QPainterPath& shape) {
    if (dc_.brush.style == GdiBrush::Hatched && dc_.backgroundMode == Opaque)
        painter_.fillPath(shape, dc_.backgroundColour);
}

void GdiCanvas::addToPath(const QPainterPath& shape) {
    path_.addPath(logicalToReference().map(shape));
}

void GdiCanvas::beginPath() {
    pathOpen_ = true;
    path_ = QPainterPath();
}

void GdiCanvas::closeFigure() {
    if (pathOpen_)
        path_.closeSubpath();
}

void GdiCanvas::abortPath() {
    pathOpen_ = false;
    path_ = QPainterPath();
}

void GdiCanvas::fillPath() {
    // path_ is already in reference pixels, so only refToOutput_ applies, and the path is
    // discarded after drawing.
    drawShape(path_, refToOutput_, true, false);
    abortPath();
}

void GdiCanvas::strokePath() {
    drawShape(path_, refToOutput_, false, true);
    abortPath();
}

void GdiCanvas::strokeAndFillPath() {
    drawShape(path_, refToOutput_, true, true);
    abortPath();
}

void GdiCanvas::selectClipPath(int mode) {
    QPainterPath path = path_;
    path.setFillRule(dc_.polyFillMode == Winding ? Qt::WindingFill : Qt::OddEvenFill);
    QRegion region;
    // Each fill polygon becomes a bounded region. Winding fill unites them, and alternate fill
    // XORs them, so overlapping parts of an alternate path cancel.
    for (const QPolygonF& polygon : path.toFillPolygons()) {
        const QRegion part = boundedRegion(polygon, path.fillRule());
        region = path.fillRule() == Qt::WindingFill ? region.united(part) : region.xored(part);
    }
    combineClip(region, mode);
    // Selecting the path as the clip consumes it.
    abortPath();
}

} // namespace tessaly::metafile
