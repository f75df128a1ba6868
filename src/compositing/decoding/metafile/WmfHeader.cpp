/*
 * Finds where a wmf's records begin, how many object slots it needs, its logical window and its
 * size in reference pixels. A file that starts with the placeable key takes its window and size
 * from that header's bounding box and units per inch. Any other file is read from offset 0. For
 * such a file, the first SetWindowExt record gives the size and the first SetWindowOrg gives the
 * origin. Both paths raise the invalid-metafile error for a bad header, a size that rounds to zero
 * or a missing extent.
 */
#include "compositing/decoding/metafile/WmfHeader.h"

#include "compositing/decoding/metafile/RecordReader.h"
#include "compositing/decoding/metafile/WmfRecords.h"
#include "compositing/picture/Bitmap24.h"

#include <cmath>
#include <optional>

namespace tessaly::metafile {

namespace {

// Compared with the first four bytes to tell a placeable header apart from a plain metafile
// header.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr double kScreenDpi = 96;

struct Window {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
};

// The first window origin and extent that the records set.
Window scanWindow(const RecordReader& file, std::size_t offset) {
    Window window;
    // Records store y before x. The callback returns false once an extent has been seen, so an
    // origin that comes after the extent is not taken.
    forEachWmfRecord(file, offset, [&](uint16_t function, RecordReader& rec) {
        if (function == WmfSetWindowOrg && !window.origin) {
            const double y = rec.i16();
            window.origin = QPointF(rec.i16(), y);
        } else if (function == WmfSetWindowExt && !window.extent) {
            const double y = rec.i16();
            window.extent = QSizeF(rec.i16(), y);
        }
        return !window.extent;
    });
    return window;
}

void readMetaHeader(RecordReader& in, WmfHeader& header) {
    const std::size_t start = in.position();
    const uint16_t type = in.u16();
    const uint16_t headerWords = in.u16();
    const uint16_t version = in.u16();
    in.u32(); // size in words: often wrong in real files, the records decide
    header.objectCount = in.u16();
    if ((type != 1 && type != 2) || headerWords < 9 || (version != 0x0100 && version != 0x0300))
        throwInvalid();
    // The header length in 16-bit words decides where the records start. After a placeable header
    // the start is 22, so nine words put the first record at 40.
    header.firstRecord = start + std::size_t(headerWords) * 2;
    in.seek(header.firstRecord);
}

QSize checkedSize(double width, double height) {
    // Negative extents are taken by their magnitude; a side that rounds to zero, such as 0.4, is
    // invalid.
    const int64_t w = std::llround(std::abs(width)), h = std::llround(std::abs(height));
    if (w <= 0 || h <= 0)
        throwInvalid();
    checkWholePictureMemory(w, h); // played whole
    return QSize(int(w), int(h));
}

} // namespace

WmfHeader readWmfHeader(const QByteArray& bytes) {
    RecordReader in(bytes.constData(), std::size_t(bytes.size()));
    WmfHeader header;
    // A file shorter than four bytes skips this branch and reaches readMetaHeader at offset 0,
    // which raises on the short data.
    if (in.has(4) && in.u32() == kPlaceableKey) {
        in.u16();
        const double left = in.i16(), top = in.i16(), right = in.i16(), bottom = in.i16();
        const double unitsPerInch = in.u16();
        in.skip(6);
        if (unitsPerInch == 0)
            throwInvalid();
        header.window = edgesRect(left, top, right, bottom);
        readMetaHeader(in, header);
        // A box of 1440 units at 1440 units per inch gives 96 pixels, which is one inch at screen
        // resolution.
        header.naturalSize = checkedSize(header.window.width() * kScreenDpi / unitsPerInch,
                                         header.window.height() * kScreenDpi / unitsPerInch);
        return header;
    }
    // A plain wmf is read again from the start, because the four bytes just read were its own
    // header's first fields.
    in.seek(0);
    readMetaHeader(in, header);
    const Window window = scanWindow(in, header.firstRecord);
    if (!window.extent)
        throwInvalid();
    header.window = QRectF(window.origin.value_or(QPointF()), *window.extent);
    // Without a placeable header, one logical unit counts as one reference pixel.
    header.naturalSize = checkedSize(window.extent->width(), window.extent->height());
    return header;
}

} // namespace tessaly::metafile
