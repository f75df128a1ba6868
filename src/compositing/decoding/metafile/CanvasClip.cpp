// Clipping and region painting; clip regions live in reference pixels.
#include "compositing/decoding/metafile/GdiCanvas.h"

namespace tessaly::metafile {

namespace {

// Values 1 to 5 follow GDI's RGN_AND to RGN_COPY.
enum RegionMode { RgnAnd = 1, RgnOr, RgnXor, RgnDiff, RgnCopy };

} // namespace

QRegion GdiCanvas::boundedRegion(const QPolygonF& polygon, Qt::FillRule rule) const {
    // Scan conversion costs the height of the polygon: cut it to the bounds
    // first when it reaches beyond them.
    const QRectF bounds(referenceBounds_);
    QPolygonF inside = polygon;
    if (!bounds.contains(polygon.boundingRect()))
        inside = polygon.intersected(QPolygonF(bounds));
    // toPolygon rounds to whole reference pixels, and the result never reaches outside the bounds.
    return QRegion(inside.toPolygon(), rule) & referenceBounds_;
}

void GdiCanvas::intersectClipRect(const QRectF& rect) {
    // The rectangle is mapped as a polygon, so a rotated or sheared transform keeps its true
    // shape.
    combineClip(boundedRegion(logicalToReference().map(QPolygonF(rect.normalized()))), RgnAnd);
}

void GdiCanvas::excludeClipRect(const QRectF& rect) {
    // With no clip yet, the rectangle is cut from the whole bounds.
    combineClip(boundedRegion(logicalToReference().map(QPolygonF(rect.normalized()))), RgnDiff);
}

void GdiCanvas::offsetClip(QPointF offset) {
    if (!dc_.clip)
        return;
    // Subtracting the mapped origin leaves only the scaling part of the transform. Example: with
    // scale 2 and origin at (10, 10), offset (3, 0) gives (16, 10) − (10, 10) = (6, 0).
    const QPointF shift = logicalToReference().map(offset) - logicalToReference().map(QPointF());
    // The shift is rounded to whole pixels, and the moved clip is cut back to the bounds below.
    dc_.clip->translate(shift.toPoint());
    *dc_.clip &= referenceBounds_;
    clipDirty_ = true;
}

void GdiCanvas::combineClip(const std::optional<QRegion>& region, int mode) {
    clipDirty_ = true;
    // An empty optional means no clipping at all, whatever the mode.
    if (mode == RgnCopy || !region) {
        dc_.clip = region;
        return;
    }
    // With no clip yet, the combination starts from the whole bounds.
    const QRegion current = dc_.clip.value_or(QRegion(referenceBounds_));
    switch (mode) {
    case RgnAnd:
        dc_.clip = current & *region;
        break;
    case RgnOr:
        dc_.clip = current | *region;
        break;
    case RgnXor:
        dc_.clip = current ^ *region;
        break;
    case RgnDiff:
        dc_.clip = current - *region;
        break;
    default:
        clipDirty_ = false;
    }
}

void GdiCanvas::applyClip() {
    // The painter's clip is updated lazily, only after the clip has changed.
    if (!clipDirty_)
        return;
    clipDirty_ = false;
    if (!dc_.clip) {
        painter_.setClipping(false);
        return;
    }
    // QPainter reads a clip region through its current transform, and the clip lives in reference
    // pixels.
    painter_.setTransform(refToOutput_);
    painter_.setClipRegion(*dc_.clip);
}

void GdiCanvas::fillRegion(const QRegion& region, const GdiBrush& brush) {
    // Regions are in reference pixels, so they are drawn through refToOutput_.
    if (!beginDrawing(refToOutput_) || brush.style == GdiBrush::Null)
        return;
    QPainterPath shape;
    shape.addRegion(region);
    painter_.fillPath(shape, painterBrush(brush, refToOutput_));
}

void GdiCanvas::frameRegion(const QRegion& region, const GdiBrush& brush, QSizeF size) {
    // The edge is kept between 1 and 4096 pixels on each axis.
    const QSize edge = size.toSize().expandedTo(QSize(1, 1)).boundedTo(QSize(4096, 4096));
    QRegion inner = region;
    inner &= region.translated(edge.width(), 0);
    inner &= region.translated(-edge.width(), 0);
    inner &= region.translated(0, edge.height());
    inner &= region.translated(0, -edge.height());
    // The inner part keeps the pixels whose neighbours one edge away, in all four directions, are
    // also in the region; what remains is a band one edge wide. Example: a 10×10 square with a 2×2
    // edge keeps an inner 6×6, leaving a frame 2 pixels wide.
    fillRegion(region - inner, brush);
}

void GdiCanvas::invertRegion(const QRegion& region) {
    if (!beginDrawing(refToOutput_))
        return;
    // NotDestination inverts what lies under the shape, so the black fill only marks which pixels
    // are covered.
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    QPainterPath shape;
    shape.addRegion(region);
    painter_.fillPath(shape, Qt::black);
}

} // namespace tessaly::metafile
