/*
 * Plays EMF records onto a GdiCanvas. playEmf builds the transform from reference pixels to the
 * target rectangle, walks the records, and hands each one except the header to EmfPlayback::play.
 * play tries the handler groups in turn until one claims the type; the state group falls through
 * to mapping and then to transforms, and each of these edits the canvas's device context. Object
 * records fill an ObjectTable keyed by the record's index, which SelectObject consults after the
 * stock objects.
 */
#include "compositing/decoding/metafile/EmfPlayer.h"

#include "compositing/decoding/metafile/EmfObjects.h"
#include "compositing/decoding/metafile/EmfPlayback.h"
#include "compositing/decoding/metafile/EmfRecords.h"

#include <cmath>

namespace tessaly::metafile {

namespace {

enum WorldTransformMode { MwtIdentity = 1, MwtLeftMultiply, MwtRightMultiply, MwtSet };

// Transforms with absurd factors would only overflow the coordinates later.
constexpr double kMaxTransformFactor = 1e6;

// All six floats are read even when one is rejected, so the reader always ends after the XFORM and
// ModifyWorldTransform finds its mode next. Every entry must be finite and below 1e9; the four
// scale and shear factors must also be below 1e6, and the matrix must be invertible. Otherwise
// nothing is returned and callers keep the old transform.
std::optional<QTransform> readXForm(RecordReader& in) {
    double m[6];
    bool sane = true;
    for (double& v : m) {
        v = in.f32();
        sane = sane && std::isfinite(v) && std::abs(v) < kMaxTransformFactor * 1e3;
    }
    const QTransform t(m[0], m[1], m[2], m[3], m[4], m[5]);
    if (!sane || std::abs(m[0]) > kMaxTransformFactor || std::abs(m[1]) > kMaxTransformFactor ||
        std::abs(m[2]) > kMaxTransformFactor || std::abs(m[3]) > kMaxTransformFactor ||
        !t.isInvertible())
        return std::nullopt;
    return t;
}

QSizeF readSizeL(RecordReader& in) {
    // Width is read into a variable first, since the order in which constructor arguments are
    // evaluated is unspecified.
    const double cx = in.i32();
    return QSizeF(cx, in.i32());
}

} // namespace

void EmfPlayback::play(uint32_t type, RecordReader& in) {
    // The first group that claims the type ends the search; bitmaps comes last and its answer is
    // not needed.
    if (state(type, in) || objects(type, in) || figures(type, in) || paths(type, in) ||
        regions(type, in))
        return;
    bitmaps(type, in);
}

const GdiObject* EmfPlayback::object(uint32_t index) const {
    // Stock object indexes take precedence over the file's own table.
    if (const GdiObject* stock = stockObject(index))
        return stock;
    return objects_.find(index);
}

bool EmfPlayback::state(uint32_t type, RecordReader& in) {
    DeviceContext& dc = canvas_.dc();
    switch (type) {
    case EmrSaveDc:
        canvas_.saveDc();
        return true;
    case EmrRestoreDc:
        canvas_.restoreDc(in.i32());
        return true;
    case EmrSetBkMode:
        dc.backgroundMode = int(in.u32());
        return true;
    case EmrSetBkColor:
        dc.backgroundColour = readColourRef(in);
        return true;
    case EmrSetTextColor:
        dc.textColour = readColourRef(in);
        return true;
    case EmrSetTextAlign:
        dc.textAlign = in.u32();
        return true;
    case EmrSetPolyFillMode:
        dc.polyFillMode = int(in.u32());
        return true;
    case EmrSetRop2:
        dc.rop2 = int(in.u32());
        return true;
    case EmrSetArcDirection:
        // Arc direction 2 is clockwise; any other value leaves arcs counter-clockwise.
        dc.clockwiseArcs = in.u32() == 2;
        return true;
    case EmrMoveToEx:
        canvas_.moveTo(in.pointL());
        return true;
    default:
        return mapping(type, in);
    }
}

bool EmfPlayback::mapping(uint32_t type, RecordReader& in) {
    DeviceContext& dc = canvas_.dc();
    switch (type) {
    case EmrSetMapMode:
        // Map modes outside MmText to MmAnisotropic are ignored, and the current mode stays.
        if (const uint32_t mode = in.u32(); mode >= MmText && mode <= MmAnisotropic)
            dc.mapMode = int(mode);
        return true;
    case EmrSetWindowOrgEx:
        dc.windowOrg = in.pointL();
        return true;
    case EmrSetWindowExtEx:
        // An extent with a zero side is ignored, and the previous extent is kept.
        if (const QSizeF ext = readSizeL(in); ext.width() != 0 && ext.height() != 0)
            dc.windowExt = ext;
        return true;
    case EmrSetViewportOrgEx:
        dc.viewportOrg = in.pointL();
        return true;
    case EmrSetViewportExtEx:
        if (const QSizeF ext = readSizeL(in); ext.width() != 0 && ext.height() != 0)
            dc.viewportExt = ext;
        return true;
    case EmrScaleWindowExtEx:
    case EmrScaleViewportExtEx: {
        // Scales the chosen extent by num/denom on each axis, so an extent of 300 with 2/3 becomes
        // 200. Any zero term skips the whole change.
        const double xNum = in.i32(), xDenom = in.i32(), yNum = in.i32(), yDenom = in.i32();
        QSizeF& ext = type == EmrScaleWindowExtEx ? dc.windowExt : dc.viewportExt;
        if (xNum != 0 && yNum != 0 && xDenom != 0 && yDenom != 0)
            ext = QSizeF(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
        return true;
    }
    default:
        return transforms(type, in);
    }
}

bool EmfPlayback::transforms(uint32_t type, RecordReader& in) {
    DeviceContext& dc = canvas_.dc();
    switch (type) {
    case EmrSetWorldTransform:
        if (const auto t = readXForm(in))
            dc.world = *t;
        return true;
    case EmrModifyWorldTransform: {
        const auto t = readXForm(in);
        const uint32_t mode = in.u32();
        // Identity applies even when the XFORM was rejected, while the other modes need a valid
        // one. In QTransform's row-vector order, *t * world applies t before the current world
        // transform, and world * *t applies it after.
        if (mode == MwtIdentity)
            dc.world = QTransform();
        else if (t && mode == MwtLeftMultiply)
            dc.world = *t * dc.world;
        else if (t && mode == MwtRightMultiply)
            dc.world = dc.world * *t;
        else if (t && mode == MwtSet)
            dc.world = *t;
        return true;
    }
    default:
        return false;
    }
}

bool EmfPlayback::objects(uint32_t type, RecordReader& in) {
    switch (type) {
    case EmrCreatePen:
    case EmrExtCreatePen:
    case EmrCreateBrushIndirect:
    case EmrCreateMonoBrush:
    case EmrCreateDibPatternBrushPt:
    case EmrExtCreateFontIndirectW:
    case EmrCreatePalette: {
        // The index comes first in each create record; the readers then consume the rest.
        const uint32_t index = in.u32();
        // A palette is stored as an empty placeholder that occupies its index without reading its
        // entries. The two types left over, mono and DIB pattern brushes, share the DIB reader.
        GdiObject created = type == EmrCreatePen                ? GdiObject(readEmfPen(in))
                            : type == EmrExtCreatePen           ? GdiObject(readEmfExtPen(in))
                            : type == EmrCreateBrushIndirect    ? GdiObject(readEmfBrush(in))
                            : type == EmrExtCreateFontIndirectW ? GdiObject(readEmfFont(in))
                            : type == EmrCreatePalette
                                ? GdiObject(GdiPalette())
                                : GdiObject(readEmfDibBrush(in, type == EmrCreateMonoBrush));
        objects_.put(index, std::move(created));
        return true;
    }
    case EmrSelectObject:
        // An index found neither among the stock objects nor in the table is ignored.
        if (const GdiObject* selected = object(in.u32()))
            selectObject(canvas_, *selected);
        return true;
    case EmrDeleteObject:
        objects_.remove(in.u32());
        return true;
    default:
        return false;
    }
}

std::size_t playEmf(const QByteArray& bytes, const EmfHeader& header, QPainter& painter,
                    const QRectF& target) {
    const QRectF frame = header.frame;
    // Maps the frame onto target. With frame (10,20)-(110,220) and a 50x100 target at the origin,
    // sx = sy = 0.5 and the offsets are -5 and -10, so the frame's corner (10,20) lands at (0,0).
    // readEmfHeader only yields frames of positive rounded size.
    const double sx = target.width() / frame.width(), sy = target.height() / frame.height();
    const QTransform refToOutput(sx, 0, 0, sy, target.x() - frame.left() * sx,
                                 target.y() - frame.top() * sy);
    GdiCanvas canvas(painter, refToOutput, header.pixelsPerMm);
    EmfPlayback playback(canvas, header.handles);
    const RecordReader file(bytes.constData(), std::size_t(bytes.size()));
    std::size_t played = 0;
    forEachEmfRecord(file, [&](uint32_t type, RecordReader& record) {
        // The header was read already, so it is neither played nor counted.
        if (type == EmrHeader)
            return;
        ++played;
        playback.play(type, record);
    });
    return played;
}

} // namespace tessaly::metafile
