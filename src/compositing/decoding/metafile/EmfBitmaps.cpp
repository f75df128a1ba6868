// The emf bitmap records.
#include "compositing/decoding/metafile/EmfObjects.h"
#include "compositing/decoding/metafile/EmfPlayback.h"
#include "compositing/decoding/metafile/EmfRecords.h"

namespace tessaly::metafile {

namespace {

constexpr uint32_t kSrcCopy = 0x00CC0020;
// Bit tested in the blend word's top byte to ask for the source's own alpha channel.
constexpr int kAcSrcAlpha = 1;

// Function arguments are evaluated in no fixed order, so all but the last field are read in
// earlier statements to keep the stream in order; the same pattern recurs wherever two values are
// read together.
QRectF readRectXYWH(RecordReader& in) {
    const double x = in.i32(), y = in.i32(), w = in.i32();
    return QRectF(x, y, w, in.i32());
}

// The source part of an EMR_BITBLT-like record after its destination and
// raster operation: position, transform, background, then the bitmap.
struct Source {
    QPointF at;
    uint32_t usage = 0;
    uint32_t offInfo = 0, infoSize = 0, offBits = 0, bitsSize = 0;
};

Source readSource(RecordReader& in) {
    Source s;
    s.at = in.pointL();
    // The source transform and background colour are passed over and never used.
    in.skip(24 + 4); // transform, background colour
    s.usage = in.u32();
    s.offInfo = in.u32();
    s.infoSize = in.u32();
    s.offBits = in.u32();
    s.bitsSize = in.u32();
    return s;
}

} // namespace

// Returns false, having read nothing, for any type it does not handle.
bool EmfPlayback::bitmaps(uint32_t type, RecordReader& in) {
    switch (type) {
    case EmrBitBlt:
    case EmrStretchBlt:
        bitBlt(in, type == EmrStretchBlt);
        return true;
    case EmrStretchDiBits:
        stretchDiBits(in);
        return true;
    case EmrSetDiBitsToDevice:
        setDiBitsToDevice(in);
        return true;
    case EmrAlphaBlend:
        alphaBlend(in);
        return true;
    case EmrGradientFill:
        gradientFill(in);
        return true;
    default:
        return false;
    }
}

void EmfPlayback::bitBlt(RecordReader& in, bool stretch) {
    in.rectL();
    const QRectF dest = readRectXYWH(in);
    const uint32_t rop = in.u32();
    const Source s = readSource(in);
    QSizeF srcSize = dest.size();
    // Plain BitBlt copies at the destination's size; only StretchBlt stores its own source extent,
    // after the bitmap fields.
    if (stretch) {
        const double cx = in.i32();
        srcSize = QSizeF(cx, in.i32());
    }
    const QImage image = recordDib(in, s.offInfo, s.infoSize, s.offBits, s.bitsSize, s.usage);
    // A record with no bitmap header has no source, so its raster operation is applied to the
    // destination alone.
    if (s.infoSize == 0)
        return canvas_.patBlt(dest, rop);
    canvas_.blit(dest, image, QRectF(s.at, srcSize), rop);
}

void EmfPlayback::stretchDiBits(RecordReader& in) {
    in.rectL();
    const QPointF destAt = in.pointL();
    const QRectF src = readRectXYWH(in);
    const uint32_t offInfo = in.u32(), infoSize = in.u32(), offBits = in.u32(), bitsSize = in.u32();
    const uint32_t usage = in.u32();
    const uint32_t rop = in.u32();
    const double cx = in.i32();
    const QRectF dest(destAt, QSizeF(cx, in.i32()));
    const QImage image = recordDib(in, offInfo, infoSize, offBits, bitsSize, usage);
    // A DIB's source rectangle counts rows from the bottom.
    const QRectF flipped(src.x(), image.height() - src.y() - src.height(), src.width(),
                         src.height());
    // In image rows counted from the top, a source 20 rows tall at y 10 in a 100-row bitmap starts
    // at row 70.
    canvas_.blit(dest, image, flipped, rop);
}

void EmfPlayback::setDiBitsToDevice(RecordReader& in) {
    in.rectL();
    const QPointF destAt = in.pointL();
    const QRectF src = readRectXYWH(in);
    const uint32_t offInfo = in.u32(), infoSize = in.u32(), offBits = in.u32(), bitsSize = in.u32();
    const uint32_t usage = in.u32();
    const QImage image = recordDib(in, offInfo, infoSize, offBits, bitsSize, usage);
    const QRectF flipped(src.x(), image.height() - src.y() - src.height(), src.width(),
                         src.height());
    // This record has no stretch and no raster operation: the destination takes the source's size
    // and a straight copy.
    canvas_.blit(QRectF(destAt, src.size()), image, flipped, kSrcCopy);
}

void EmfPlayback::alphaBlend(RecordReader& in) {
    in.rectL();
    const QRectF dest = readRectXYWH(in);
    const uint32_t blend = in.u32();
    const Source s = readSource(in);
    const double cx = in.i32();
    const QSizeF srcSize(cx, in.i32());
    // Blend 0x01FF0000 gives per-pixel alpha and constant alpha 255; the constant from bits 16 to
    // 23 goes to alphaBlit, and the format flag decides whether the bitmap keeps its fourth byte.
    const bool perPixel = ((blend >> 24) & 0xFF) & kAcSrcAlpha;
    const QImage image =
        recordDib(in, s.offInfo, s.infoSize, s.offBits, s.bitsSize, s.usage, perPixel);
    canvas_.alphaBlit(dest, image, QRectF(s.at, srcSize), int((blend >> 16) & 0xFF));
}

} // namespace tessaly::metafile
