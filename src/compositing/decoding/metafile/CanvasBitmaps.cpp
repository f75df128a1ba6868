// Bitmap records and the raster operations they combine pixels with.
#include "compositing/decoding/metafile/GdiCanvas.h"

namespace tessaly::metafile {

namespace {

// Values are the index byte of a ternary raster operation, which ropIndex takes from bits 16–23 of
// the 32-bit code.
enum RopIndex : uint8_t {
    Blackness = 0x00,
    NotSrcErase = 0x11,
    NotSrcCopy = 0x33,
    SrcErase = 0x44,
    DstInvert = 0x55,
    PatInvert = 0x5A,
    SrcInvert = 0x66,
    SrcAnd = 0x88,
    Nop = 0xAA,
    MergePaint = 0xBB,
    SrcCopy = 0xCC,
    SrcPaint = 0xEE,
    PatCopy = 0xF0,
    Whiteness = 0xFF
};

uint8_t ropIndex(uint32_t rop) {
    return uint8_t(rop >> 16);
}

// An index not listed here, SrcCopy among them, draws the source over the destination.
QPainter::CompositionMode sourceComposition(uint8_t rop) {
    switch (rop) {
    case SrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case SrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case SrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case SrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    case NotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case NotSrcErase:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case MergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Each bit of the index is the result for one combination of pattern, source and destination, and
// the source's bit is worth 2. Shifting by 2 lines up the source-set results with the source-clear
// ones in the bits that 0x33 keeps, and any difference means the source matters. Example: PatCopy
// 0xF0 gives 0x30 and 0x30, so no source is used; SrcCopy 0xCC gives 0x33 against 0x00, so it is.
bool usesSource(uint8_t rop) {
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}

// Maps the source rectangle onto the destination one, mirroring where the
// destination's extents are negative.
QTransform sourceToLogical(const QRectF& dest, const QRectF& src) {
    // A source side of zero length keeps a scale of 1 instead of dividing by zero.
    const double sx = src.width() ? dest.width() / src.width() : 1;
    const double sy = src.height() ? dest.height() / src.height() : 1;
    // Example: source (0, 0, 10, 10) and destination (100, 50, −20, 20) give sx = −2, so source x
    // 0 lands on 100 and x 10 on 80, mirrored.
    return QTransform(sx, 0, 0, sy, dest.x() - src.x() * sx, dest.y() - src.y() * sy);
}

} // namespace

void GdiCanvas::blit(const QRectF& dest, const QImage& image, const QRectF& src, uint32_t rop) {
    const uint8_t index = ropIndex(rop);
    // Without an image, or for an operation that ignores the source, only the pattern and
    // destination take part.
    if (image.isNull() || !usesSource(index))
        return patBlt(dest, rop);
    // Nothing is drawn while a path is being recorded, nor for a destination of zero width or
    // height.
    if (pathOpen_ || dest.width() == 0 || dest.height() == 0 || !beginDrawing(logicalToOutput()))
        return;
    painter_.setTransform(sourceToLogical(dest, src) * logicalToOutput());
    painter_.setCompositionMode(sourceComposition(index));
    // The source part is drawn at its own coordinates; the transform set above carries it onto the
    // destination.
    painter_.drawImage(src, image, src);
}

void GdiCanvas::alphaBlit(const QRectF& dest, const QImage& image, const QRectF& src,
                          int constantAlpha) {
    if (image.isNull() || pathOpen_ || !beginDrawing(logicalToOutput()))
        return;
    painter_.setTransform(sourceToLogical(dest, src) * logicalToOutput());
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // constantAlpha runs from 0 to 255 and is reset to 1 after drawing, so later drawing is not
    // faded.
    painter_.setOpacity(constantAlpha / 255.0);
    painter_.drawImage(src, image, src);
    painter_.setOpacity(1);
}

void GdiCanvas::patBlt(const QRectF& dest, uint32_t rop) {
    const uint8_t index = ropIndex(rop);
    if (pathOpen_ || index == Nop || !beginDrawing(logicalToOutput()))
        return;
    // Normalised, so a rectangle with negative extents fills the same area.
    const QRectF area = dest.normalized();
    switch (index) {
    case Blackness:
    case Whiteness:
        // Blackness and Whiteness ignore the brush entirely.
        painter_.fillRect(area, index == Blackness ? Qt::black : Qt::white);
        return;
    case DstInvert:
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        // With NotDestination, the fill colour plays no part; only the covered pixels are
        // inverted.
        painter_.fillRect(area, Qt::black);
        return;
    case PatInvert:
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    // PatCopy and the other indices not listed fall through to fill with the brush without setting
    // a mode here; a null brush draws nothing.
    if (dc_.brush.style == GdiBrush::Null)
        return;
    painter_.fillRect(area, painterBrush(dc_.brush, logicalToOutput()));
}

} // namespace tessaly::metafile
