/*
 * Plays the records of a wmf into a GdiCanvas that draws through a QPainter. playWmf sets up the
 * canvas and its device context so that the header's logical window fills the target rectangle. It
 * then hands each record to a WmfPlayer, which passes the record down a chain of handlers: state
 * and mapping, objects and regions, figures, and last bitmaps. Each handler reads its parameters
 * from the record's reader and returns false for a function it does not handle. The object table
 * lives only for one play, so every rendering starts with no created objects.
 */
#include "compositing/decoding/metafile/WmfPlayer.h"

#include "compositing/decoding/metafile/AnsiText.h"
#include "compositing/decoding/metafile/DibImage.h"
#include "compositing/decoding/metafile/GdiCanvas.h"
#include "compositing/decoding/metafile/ObjectTable.h"
#include "compositing/decoding/metafile/Shapes.h"
#include "compositing/decoding/metafile/WmfObjects.h"
#include "compositing/decoding/metafile/WmfRecords.h"

namespace tessaly::metafile {

namespace {

// Reference pixels are taken at 96 per inch, which gives about 3.78 per millimetre for the canvas.
constexpr double kMillimetresPerInch = 25.4;
constexpr double kScreenDpi = 96;
// ExtTextOut option bits; the rectangle is read only when one of them is set.
constexpr uint16_t kEtoOpaque = 2, kEtoClipped = 4;

// Records store y before x, so y is read first into a variable to keep the file order whatever the
// argument evaluation order.
QPointF pointYX(RecordReader& in) {
    const double y = in.i16();
    return QPointF(in.i16(), y);
}

QSizeF sizeYX(RecordReader& in) {
    const double y = in.i16();
    return QSizeF(in.i16(), y);
}

// The whole run is checked before reserving, so a count larger than the record holds raises
// instead of reserving memory for it. At most 65535 points can be asked for, which need 262140
// bytes.
QPolygonF points16(RecordReader& in, std::size_t count) {
    if (!in.has(count * 4))
        throwInvalid();
    QPolygonF polygon;
    polygon.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        polygon.append(in.pointS());
    return polygon;
}

class WmfPlayer {
public:
    // The table gets as many slots as the header's object count.
    WmfPlayer(const WmfHeader& header, GdiCanvas& canvas)
        : canvas_(canvas), objects_(std::size_t(header.objectCount)) {}

    // Always returns true, whether a handler drew something or no handler matched the function.
    bool play(uint16_t function, RecordReader& in) {
        if (!state(function, in) && !objects(function, in) && !figures(function, in))
            bitmaps(function, in);
        return true;
    }

private:
    bool state(uint16_t function, RecordReader& in);
    bool mapping(uint16_t function, RecordReader& in);
    bool objects(uint16_t function, RecordReader& in);
    bool figures(uint16_t function, RecordReader& in);
    bool regions(uint16_t function, RecordReader& in);
    void bitmaps(uint16_t function, RecordReader& in);
    void text(RecordReader& in, bool extended);
    void polyPolygon(RecordReader& in);
    const GdiRegion* region(uint16_t index) const {
        const GdiObject* object = objects_.find(index);
        return object ? std::get_if<GdiRegion>(object) : nullptr;
    }

    GdiCanvas& canvas_;
    ObjectTable objects_;
};

bool WmfPlayer::state(uint16_t function, RecordReader& in) {
    DeviceContext& dc = canvas_.dc();
    switch (function) {
    case WmfSaveDc:
        canvas_.saveDc();
        return true;
    case WmfRestoreDc:
        canvas_.restoreDc(in.i16());
        return true;
    case WmfSetBkMode:
        dc.backgroundMode = in.u16();
        return true;
    case WmfSetBkColor:
        dc.backgroundColour = readColourRef(in);
        return true;
    case WmfSetTextColor:
        dc.textColour = readColourRef(in);
        return true;
    case WmfSetTextAlign:
        dc.textAlign = in.u16();
        return true;
    case WmfSetPolyFillMode:
        dc.polyFillMode = in.u16();
        return true;
    case WmfSetRop2:
        dc.rop2 = in.u16();
        return true;
    case WmfMoveTo:
        canvas_.moveTo(pointYX(in));
        return true;
    default:
        return mapping(function, in);
    }
}

// The picture's viewport is the target rectangle: only the window moves.
// The map mode matters only for the isotropic constraint.
bool WmfPlayer::mapping(uint16_t function, RecordReader& in) {
    DeviceContext& dc = canvas_.dc();
    switch (function) {
    case WmfSetMapMode:
        // Only the isotropic and anisotropic modes are kept; any other mode leaves the current one
        // as it was.
        if (const uint16_t mode = in.u16(); mode == MmIsotropic || mode == MmAnisotropic)
            dc.mapMode = mode;
        return true;
    case WmfSetWindowOrg:
        dc.windowOrg = pointYX(in);
        return true;
    case WmfSetWindowExt:
        dc.windowExt = sizeYX(in);
        return true;
    case WmfOffsetWindowOrg:
        dc.windowOrg += pointYX(in);
        return true;
    case WmfScaleWindowExt: {
        // The parameters come in reverse order. A declaration's initialisers run left to right, so
        // the reads follow the file. A zero denominator leaves the extent unchanged. An extent of
        // 1000 by 500, with x scaled by 1 over 2 and y by 1 over 1, becomes 500 by 500.
        const double yDenom = in.i16(), yNum = in.i16(), xDenom = in.i16(), xNum = in.i16();
        if (xDenom != 0 && yDenom != 0)
            dc.windowExt =
                QSizeF(dc.windowExt.width() * xNum / xDenom, dc.windowExt.height() * yNum / yDenom);
        return true;
    }
    case WmfExcludeClipRect:
        // Clip rectangles are in logical units, stored bottom, right, top, left.
        canvas_.excludeClipRect(in.rectSReversed());
        return true;
    case WmfIntersectClipRect:
        canvas_.intersectClipRect(in.rectSReversed());
        return true;
    case WmfOffsetClipRgn:
        canvas_.offsetClip(pointYX(in));
        return true;
    default:
        return false;
    }
}

bool WmfPlayer::objects(uint16_t function, RecordReader& in) {
    switch (function) {
    // Each creation takes the lowest free slot, so the slot numbers match the ones that later
    // select and delete records name.
    case WmfCreatePenIndirect:
        objects_.add(readWmfPen(in));
        return true;
    case WmfCreateBrushIndirect:
        objects_.add(readWmfBrush(in));
        return true;
    case WmfDibCreatePatternBrush:
        objects_.add(readWmfDibBrush(in));
        return true;
    case WmfCreatePatternBrush:
        objects_.add(readWmfPatternBrush(in));
        return true;
    case WmfCreateFontIndirect:
        objects_.add(readWmfFont(in));
        return true;
    // A palette is not used for drawing, but it still takes a slot so that later indices stay in
    // step with the file.
    case WmfCreatePalette:
        objects_.add(GdiPalette());
        return true;
    case WmfCreateRegion:
        // The region is mapped with the transform in force when it is created, so later window
        // changes do not move it.
        objects_.add(readWmfRegion(in, canvas_.logicalToReference(), canvas_.referenceBounds()));
        return true;
    case WmfSelectObject:
        // An index with no object in its slot is ignored.
        if (const GdiObject* object = objects_.find(in.u16()))
            selectObject(canvas_, *object);
        return true;
    case WmfDeleteObject:
        // The freed slot can be taken again by a later creation record once it is the lowest free
        // slot.
        objects_.remove(in.u16());
        return true;
    default:
        return regions(function, in);
    }
}

bool WmfPlayer::regions(uint16_t function, RecordReader& in) {
    switch (function) {
    case WmfSelectClipRegion:
        // An index that does not hold a region gives combineClip no region at all.
        if (const GdiRegion* r = region(in.u16()))
            canvas_.combineClip(r->region, 5);
        else
            canvas_.combineClip(std::nullopt, 5);
        return true;
    case WmfFillRegion:
    case WmfFrameRegion: {
        // The region index comes first, then the brush index. If either is missing or of the wrong
        // type, nothing is drawn, but the record still counts as handled.
        const GdiRegion* r = region(in.u16());
        const GdiObject* brush = objects_.find(in.u16());
        const auto* b = brush ? std::get_if<GdiBrush>(brush) : nullptr;
        // A frame's width and height are stored y first in logical units and mapped to reference
        // pixels. Only the mapped size is kept, so the window origin drops out.
        if (r && b && function == WmfFillRegion)
            canvas_.fillRegion(r->region, *b);
        else if (r && b)
            canvas_.frameRegion(
                r->region, *b,
                canvas_.logicalToReference().mapRect(QRectF(QPointF(), sizeYX(in))).size());
        return true;
    }
    case WmfPaintRegion:
    case WmfInvertRegion:
        if (const GdiRegion* r = region(in.u16())) {
            // PaintRegion fills with the brush currently selected in the device context.
            if (function == WmfPaintRegion)
                canvas_.fillRegion(r->region, canvas_.dc().brush);
            else
                canvas_.invertRegion(r->region);
        }
        return true;
    default:
        return false;
    }
}

bool WmfPlayer::figures(uint16_t function, RecordReader& in) {
    switch (function) {
    case WmfLineTo:
        canvas_.lineTo(pointYX(in));
        return true;
    case WmfPolyline:
    case WmfPolygon: {
        // The point count comes before the points.
        const QPolygonF points = points16(in, in.u16());
        if (function == WmfPolyline)
            canvas_.polyline(points, false);
        else
            canvas_.polygons({points}, true);
        return true;
    }
    case WmfPolyPolygon:
        polyPolygon(in);
        return true;
    case WmfRectangle:
        canvas_.figure(rectanglePath(in.rectSReversed()));
        return true;
    case WmfEllipse:
        canvas_.figure(ellipsePath(in.rectSReversed()));
        return true;
    case WmfRoundRect: {
        // The corner size comes before the box in the record.
        const QSizeF corner = sizeYX(in);
        canvas_.figure(roundRectPath(in.rectSReversed(), corner));
        return true;
    }
    case WmfArc:
    case WmfChord:
    case WmfPie: {
        // The end point is stored before the start point, and both come before the box. Arcs turn
        // clockwise only when the device context says so.
        const QPointF end = pointYX(in), start = pointYX(in);
        const QRectF box = in.rectSReversed();
        const ArcKind kind = function == WmfArc     ? ArcKind::Open
                             : function == WmfChord ? ArcKind::Chord
                                                    : ArcKind::Pie;
        const QPainterPath shape = arcPath(kind, box, start, end, canvas_.dc().clockwiseArcs);
        // An arc is an open outline, so it goes to openFigure; chords and pies are closed figures.
        if (kind == ArcKind::Open)
            canvas_.openFigure(shape, false);
        else
            canvas_.figure(shape);
        return true;
    }
    case WmfSetPixel: {
        // The colour comes before the point.
        const QColor colour = readColourRef(in);
        canvas_.setPixel(pointYX(in), colour);
        return true;
    }
    case WmfTextOut:
    case WmfExtTextOut:
        text(in, function == WmfExtTextOut);
        return true;
    default:
        return false;
    }
}

void WmfPlayer::polyPolygon(RecordReader& in) {
    // All polygon sizes come before any point, so they are read first; points16 then checks each
    // polygon's points.
    const uint16_t count = in.u16();
    std::vector<std::size_t> sizes;
    for (uint16_t i = 0; i < count; ++i)
        sizes.push_back(in.u16());
    std::vector<QPolygonF> polygons;
    for (std::size_t size : sizes)
        polygons.push_back(points16(in, size));
    canvas_.polygons(polygons, true);
}

void WmfPlayer::text(RecordReader& in, bool extended) {
    TextRun run;
    std::size_t length = 0;
    QByteArray bytes;
    if (extended) {
        // Extended text holds the reference point, the length, the options, an optional rectangle,
        // the string padded to even length, then optional spacing values.
        run.reference = pointYX(in);
        length = in.u16();
        run.options = in.u16();
        // The rectangle is read only when an opaque or clipped option is set and eight bytes plus
        // the string remain. A record that sets the option without the rectangle still reads its
        // string.
        if ((run.options & (kEtoOpaque | kEtoClipped)) && in.remaining() >= 8 + length) {
            const double left = in.i16(), top = in.i16(), right = in.i16();
            run.rect = edgesRect(left, top, right, in.i16());
        }
        bytes = in.bytes(length);
        // The string is padded to a whole word, so the pad byte is skipped before the spacing
        // values. These are read while they last, at most one per byte of the string.
        if (length % 2 && in.has(1))
            in.u8();
        for (std::size_t i = 0; i < length && in.has(2); ++i)
            run.dx.push_back(in.i16());
    } else {
        length = in.u16();
        // The string takes an even number of bytes before the reference point: a length of 5 reads
        // 6 bytes and keeps 5.
        bytes = in.bytes(length + length % 2).left(qsizetype(length));
        run.reference = pointYX(in);
    }
    // The bytes are decoded in the character set of the font selected now.
    run.text = decodeAnsi(bytes, canvas_.dc().font.charSet);
    canvas_.text(run);
}

void WmfPlayer::bitmaps(uint16_t function, RecordReader& in) {
    // Layouts: the raster operation first, then source and destination in
    // reverse order, then the bitmap; records without one carry a reserved word.
    const bool withBitmap = in.size() > ((function >> 8) + 3) * 2 - 6;
    // withBitmap compares the record's size with a threshold derived from the high byte of the
    // function. A high byte of 8 gives (8 + 3) * 2 - 6 = 16, so a record larger than 16 bytes
    // counts as carrying a bitmap.
    switch (function) {
    case WmfPatBlt: {
        // The raster operation comes first, then the size and the position, each stored y first.
        const uint32_t rop = in.u32();
        const QSizeF size = sizeYX(in);
        canvas_.patBlt(QRectF(pointYX(in), size), rop);
        return;
    }
    case WmfBitBlt:
    case WmfDibBitBlt:
    case WmfStretchBlt:
    case WmfDibStretchBlt: {
        const uint32_t rop = in.u32();
        const bool stretch = function == WmfStretchBlt || function == WmfDibStretchBlt;
        // Only the stretching forms carry a source size; the others copy a source as large as the
        // destination.
        const QSizeF srcSize = stretch ? sizeYX(in) : QSizeF();
        const QPointF srcAt = pointYX(in);
        // Without a bitmap, a reserved word sits between source and destination, and it is skipped
        // here.
        if (!withBitmap)
            in.u16();
        const QSizeF destSize = sizeYX(in);
        const QRectF dest(pointYX(in), destSize);
        // The bitmap of plain BitBlt and StretchBlt is not decoded. Those records, like records
        // without a bitmap, apply the raster operation to the destination alone.
        if (!withBitmap || function == WmfBitBlt || function == WmfStretchBlt)
            return canvas_.patBlt(dest, rop);
        // The rest of the record is read as a packed DIB with RGB colours.
        const QImage image =
            decodePackedDib(in.sub(in.position(), in.remaining()), DibColours::Rgb);
        canvas_.blit(dest, image, QRectF(srcAt, stretch ? srcSize : destSize), rop);
        return;
    }
    case WmfStretchDib: {
        const uint32_t rop = in.u32();
        // A nonzero usage means the DIB's colour table holds palette indices.
        const uint16_t usage = in.u16();
        const QSizeF srcSize = sizeYX(in);
        const QPointF srcAt = pointYX(in);
        const QSizeF destSize = sizeYX(in);
        const QRectF dest(pointYX(in), destSize);
        const QImage image = decodePackedDib(in.sub(in.position(), in.remaining()),
                                             usage ? DibColours::PaletteIndices : DibColours::Rgb);
        canvas_.blit(dest, image, QRectF(srcAt, srcSize), rop);
        return;
    }
    case WmfSetDibToDev: {
        const uint16_t usage = in.u16();
        in.skip(4); // scan count, start scan
        const QPointF srcAt = pointYX(in);
        const QSizeF size = sizeYX(in);
        const QRectF dest(pointYX(in), size);
        const QImage image = decodePackedDib(in.sub(in.position(), in.remaining()),
                                             usage ? DibColours::PaletteIndices : DibColours::Rgb);
        // The copy is unscaled, because source and destination share one size, and it always uses
        // this one raster operation.
        canvas_.blit(dest, image, QRectF(srcAt, size), 0x00CC0020);
        return;
    }
    default:
        return;
    }
}

} // namespace

std::size_t playWmf(const QByteArray& bytes, const WmfHeader& header, QPainter& painter,
                    const QRectF& target) {
    const QSizeF natural = header.naturalSize;
    // Maps reference pixels, measured by the natural size, onto the target. A 96 by 96 picture
    // drawn into 192 by 192 at (10, 10) is scaled by 2 and shifted by 10.
    const QTransform refToOutput(target.width() / natural.width(), 0, 0,
                                 target.height() / natural.height(), target.x(), target.y());
    const double pixelsPerMm = kScreenDpi / kMillimetresPerInch;
    // The canvas is given the reference resolution per millimetre on both axes.
    GdiCanvas canvas(painter, refToOutput, QSizeF(pixelsPerMm, pixelsPerMm));
    DeviceContext& dc = canvas.dc();
    // The header's window is stretched over a viewport of the natural size, so logical units
    // become reference pixels. A 1440-unit window on a 96-pixel viewport makes 15 units one pixel.
    dc.mapMode = MmAnisotropic;
    dc.windowOrg = header.window.topLeft();
    dc.windowExt = header.window.size();
    dc.viewportExt = natural;
    WmfPlayer player(header, canvas);
    const RecordReader file(bytes.constData(), std::size_t(bytes.size()));
    // Counts every record handed to the player, whether or not it drew anything.
    std::size_t played = 0;
    forEachWmfRecord(file, header.firstRecord, [&](uint16_t function, RecordReader& in) {
        ++played;
        return player.play(function, in);
    });
    return played;
}

} // namespace tessaly::metafile
