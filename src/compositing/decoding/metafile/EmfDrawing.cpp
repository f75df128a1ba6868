// The emf records that draw figures, build paths and set clip regions.
#include "compositing/decoding/metafile/EmfObjects.h"
#include "compositing/decoding/metafile/EmfPlayback.h"
#include "compositing/decoding/metafile/EmfRecords.h"
#include "compositing/decoding/metafile/Shapes.h"

namespace tessaly::metafile {

namespace {

// The byte count is checked before reserving, so a damaged count raises the invalid-file error
// instead of a huge allocation; points are two 32-bit values when wide, two 16-bit otherwise.
QPolygonF readPoints(RecordReader& in, std::size_t count, bool wide) {
    if (!in.has(count * (wide ? 8 : 4)))
        throwInvalid();
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        points.append(wide ? in.pointL() : in.pointS());
    return points;
}

// The record holds bounds, polygon count, total point count, each polygon's count, then all
// points; counts are summed in 64 bits so they cannot wrap, and must match the total exactly.
std::vector<QPolygonF> readPolyPoly(RecordReader& in, bool wide) {
    in.rectL();
    const uint32_t polygons = in.u32();
    const uint32_t total = in.u32();
    // Checked first so a huge polygon count cannot grow the vector beyond what the record holds.
    if (!in.has(std::size_t(polygons) * 4))
        throwInvalid();
    std::vector<uint32_t> counts;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polygons; ++i) {
        counts.push_back(in.u32());
        sum += counts.back();
    }
    if (sum != total)
        throwInvalid();
    std::vector<QPolygonF> result;
    for (uint32_t count : counts)
        result.push_back(readPoints(in, count, wide));
    return result;
}

// Arc, ArcTo and any other type give an open arc.
ArcKind arcKind(uint32_t type) {
    return type == EmrChord ? ArcKind::Chord : type == EmrPie ? ArcKind::Pie : ArcKind::Open;
}

} // namespace

bool EmfPlayback::figures(uint32_t type, RecordReader& in) {
    switch (type) {
    case EmrRectangle:
        canvas_.figure(rectanglePath(in.rectL()));
        return true;
    case EmrEllipse:
        canvas_.figure(ellipsePath(in.rectL()));
        return true;
    case EmrRoundRect: {
        const QRectF box = in.rectL();
        const double cx = in.i32();
        canvas_.figure(roundRectPath(box, QSizeF(cx, in.i32())));
        return true;
    }
    case EmrArc:
    case EmrChord:
    case EmrPie:
    case EmrArcTo: {
        const QRectF box = in.rectL();
        const QPointF start = in.pointL(), end = in.pointL();
        const QPainterPath arc =
            arcPath(arcKind(type), box, start, end, canvas_.dc().clockwiseArcs);
        // Arc strokes an open arc not joined to the current position; Chord and Pie are closed
        // figures; ArcTo draws a line from the current position to the arc's start and leaves the
        // position at the arc's end.
        if (type == EmrArc)
            canvas_.openFigure(arc, false);
        else if (type != EmrArcTo)
            canvas_.figure(arc);
        else {
            QPainterPath joined(canvas_.dc().current);
            joined.connectPath(arc);
            canvas_.dc().current = arc.currentPosition();
            canvas_.openFigure(joined, true);
        }
        return true;
    }
    case EmrAngleArc: {
        const QPointF centre = in.pointL();
        const double radius = in.u32(), start = in.f32(), sweep = in.f32();
        // A non-finite angle drops the record, leaving the current position where it was.
        if (!std::isfinite(start) || !std::isfinite(sweep))
            return true;
        const QPainterPath arc = angleArcPath(canvas_.dc().current, centre, radius, start, sweep);
        canvas_.dc().current = arc.currentPosition();
        canvas_.openFigure(arc, true);
        return true;
    }
    case EmrLineTo:
        canvas_.lineTo(in.pointL());
        return true;
    case EmrSetPixelV: {
        const QPointF at = in.pointL();
        canvas_.setPixel(at, readColourRef(in));
        return true;
    }
    case EmrExtTextOutA:
    case EmrExtTextOutW:
        text(in, type == EmrExtTextOutW);
        return true;
    default:
        // Anything else goes to polys, whose false return passes on types neither handles.
        return polys(type, in);
    }
}

bool EmfPlayback::polys(uint32_t type, RecordReader& in) {
    // The 16-bit point records all have type numbers from EmrPolyBezier16 up, the 32-bit ones
    // below it.
    const bool wide = type < EmrPolyBezier16;
    switch (type) {
    case EmrPolyBezier:
    case EmrPolygon:
    case EmrPolyline:
    case EmrPolyBezierTo:
    case EmrPolylineTo:
    case EmrPolyBezier16:
    case EmrPolygon16:
    case EmrPolyline16:
    case EmrPolyBezierTo16:
    case EmrPolylineTo16: {
        in.rectL();
        const QPolygonF points = readPoints(in, in.u32(), wide);
        // Each 16-bit type lies the same distance above its 32-bit counterpart, so EmrPolyline16
        // minus that distance is EmrPolyline and takes its branch.
        const uint32_t base = wide ? type : type - (EmrPolyBezier16 - EmrPolyBezier);
        if (base == EmrPolygon)
            canvas_.polygons({points}, true);
        else if (base == EmrPolyline || base == EmrPolylineTo)
            canvas_.polyline(points, base == EmrPolylineTo);
        else
            canvas_.polyBezier(points, base == EmrPolyBezierTo);
        return true;
    }
    case EmrPolyPolyline:
    case EmrPolyPolygon:
    case EmrPolyPolyline16:
    case EmrPolyPolygon16:
        canvas_.polygons(readPolyPoly(in, wide),
                         type == EmrPolyPolygon || type == EmrPolyPolygon16);
        return true;
    default:
        return false;
    }
}

// Of these records only SelectClipPath reads a field, its mode.
bool EmfPlayback::paths(uint32_t type, RecordReader& in) {
    switch (type) {
    case EmrBeginPath:
        canvas_.beginPath();
        return true;
    case EmrEndPath:
        canvas_.endPath();
        return true;
    case EmrCloseFigure:
        canvas_.closeFigure();
        return true;
    case EmrAbortPath:
        canvas_.abortPath();
        return true;
    case EmrFillPath:
        canvas_.fillPath();
        return true;
    case EmrStrokePath:
        canvas_.strokePath();
        return true;
    case EmrStrokeAndFillPath:
        canvas_.strokeAndFillPath();
        return true;
    case EmrSelectClipPath:
        canvas_.selectClipPath(int(in.u32()));
        return true;
    default:
        return false;
    }
}

bool EmfPlayback::regions(uint32_t type, RecordReader& in) {
    const QRect bounds = canvas_.referenceBounds();
    switch (type) {
    case EmrIntersectClipRect:
        canvas_.intersectClipRect(in.rectL());
        return true;
    case EmrExcludeClipRect:
        canvas_.excludeClipRect(in.rectL());
        return true;
    case EmrOffsetClipRgn:
        canvas_.offsetClip(in.pointL());
        return true;
    case EmrExtSelectClipRgn: {
        const uint32_t size = in.u32();
        const int mode = int(in.u32());
        // A zero size passes no region at all, leaving combineClip to decide what the mode means
        // without one.
        if (size == 0)
            canvas_.combineClip(std::nullopt, mode);
        else
            canvas_.combineClip(readRegionData(in.sub(in.position(), size), bounds), mode);
        return true;
    }
    case EmrFillRgn:
    case EmrFrameRgn:
    case EmrInvertRgn:
    case EmrPaintRgn: {
        in.rectL();
        const uint32_t size = in.u32();
        // Only FillRgn and FrameRgn carry a brush index, and FrameRgn alone a frame width and
        // height, in that order before the region data; a missing or non-brush object makes those
        // two records draw nothing.
        const GdiObject* brushObject =
            type == EmrFillRgn || type == EmrFrameRgn ? object(in.u32()) : nullptr;
        const auto* brush = brushObject ? std::get_if<GdiBrush>(brushObject) : nullptr;
        const double width = type == EmrFrameRgn ? in.i32() : 0;
        const double height = type == EmrFrameRgn ? in.i32() : 0;
        // The region's bytes are taken as a sub-span of the stated size from the current position.
        const QRegion region = readRegionData(in.sub(in.position(), size), bounds);
        // PaintRgn fills with the brush selected into the device context; InvertRgn uses no brush.
        if (type == EmrInvertRgn)
            canvas_.invertRegion(region);
        else if (type == EmrPaintRgn)
            canvas_.fillRegion(region, canvas_.dc().brush);
        else if (brush && type == EmrFillRgn)
            canvas_.fillRegion(region, *brush);
        else if (brush)
            canvas_.frameRegion(region, *brush, QSizeF(width, height));
        return true;
    }
    default:
        return false;
    }
}

} // namespace tessaly::metafile
