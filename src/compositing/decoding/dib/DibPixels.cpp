/*
 * Turns a device-independent bitmap's pixel data into image rows. readDibPixels sends run-length
 * data to readDibRle and everything else to readUncompressed. readUncompressed takes all rows from
 * the reader at once and flips bottom-up storage. Each row is then either copied whole, when
 * 24-bit rows already match a BGR888 image, or decoded into a QRgb buffer by decodeRow and stored
 * with storeDibSpan. decodeRow reads indexed pixels through the palette, swaps 24-bit B, G, R, and
 * widens 16 and 32-bit pixels channel by channel through their masks. dibPixelsCanFit applies the
 * same row check before the image exists.
 */
#include "compositing/decoding/dib/DibPixels.h"

#include "compositing/decoding/ByteReader.h"
#include "compositing/decoding/dib/DibColourTable.h"
#include "compositing/decoding/dib/DibHeader.h"
#include "compositing/decoding/dib/DibRle.h"
#include "compositing/decoding/dib/DibStore.h"

#include <cstring>
#include <vector>

namespace tessaly {

namespace {

// Scales one masked channel to 0–255. A channel with no mask reads as 255, so a bitmap without an
// alpha mask is opaque. The arithmetic is 64-bit, so value × 255 cannot overflow for a 32-bit
// channel.
unsigned widen(uint32_t pixel, const DibChannel& c, DibWidening widening) {
    if (c.mask == 0)
        return 255;
    const uint64_t value = (pixel & c.mask) >> c.shift;
    if (widening == DibWidening::Truncated)
        return unsigned(value * 255 / c.max);
    // A channel of 8 bits or more whose maximum has its top eight bits all set keeps those top
    // bits. Example: a 10-bit channel with max 1023 is shifted right by 2.
    if (c.bits >= 8 && (c.max >> (c.bits - 8)) == 255)
        return unsigned(value >> (c.bits - 8));
    // Rounds to nearest. Example: a 5-bit value of 16 gives (4080 + 15) / 31 = 132.
    return unsigned((value * 255 + c.max / 2) / c.max);
}

void indexedRow(const DibInfo& info, const uint8_t* src, QRgb* out, const ByteReader& reader,
                const DibPolicy& policy) {
    const int bits = info.bitCount;
    // A value mask of 1, 15 or 255 for 1, 4 or 8-bit pixels.
    const unsigned valueMask = (1u << bits) - 1;
    for (int x = 0; x < info.width; ++x) {
        const std::size_t bit = std::size_t(x) * bits;
        // Pixels are packed from the most significant bit. Example: with 4 bits, x = 0 shifts by 4
        // (high nibble) and x = 1 by 0 (low nibble).
        const unsigned index = (src[bit / 8] >> (8 - bits - int(bit % 8))) & valueMask;
        out[x] = dibPaletteColour(info, index, reader, policy);
    }
}

void maskedRow(const DibInfo& info, const uint8_t* src, QRgb* out, DibWidening widening) {
    const bool wide = info.bitCount == 32;
    for (int x = 0; x < info.width; ++x) {
        // Pixels are little-endian: four bytes at 32 bits, two otherwise.
        const uint32_t p = wide ? uint32_t(src[0]) | (uint32_t(src[1]) << 8) |
                                      (uint32_t(src[2]) << 16) | (uint32_t(src[3]) << 24)
                                : uint32_t(src[0]) | (uint32_t(src[1]) << 8);
        src += wide ? 4 : 2;
        out[x] = qRgba(widen(p, info.red, widening), widen(p, info.green, widening),
                       widen(p, info.blue, widening), widen(p, info.alpha, widening));
    }
}

void decodeRow(const DibInfo& info, const uint8_t* src, QRgb* out, const ByteReader& reader,
               const DibPolicy& policy) {
    if (info.bitCount <= 8) {
        indexedRow(info, src, out, reader, policy);
    } else if (info.bitCount == 24) {
        // 24-bit pixels are stored as B, G, R.
        for (int x = 0; x < info.width; ++x, src += 3)
            out[x] = qRgb(src[2], src[1], src[0]);
    } else {
        maskedRow(info, src, out, policy.widening);
    }
}

void readUncompressed(const DibInfo& info, ByteReader& reader, QImage& image,
                      const DibPolicy& policy) {
    const std::size_t rowSize = info.rowSize();
    const std::size_t height = std::size_t(info.height);
    // Dividing the remaining bytes by the height, rather than multiplying rowSize by the height,
    // keeps the check from overflowing.
    if (height != 0 && rowSize > reader.remaining() / height)
        reader.fail(); // the rows are not all there
    const uint8_t* data = reader.take(rowSize * height);
    // The file's rows have the picture's own layout.
    const bool copyRows = info.bitCount == 24 && image.format() == QImage::Format_BGR888;
    std::vector<QRgb> row(copyRows ? 0 : std::size_t(info.width));
    for (int i = 0; i < info.height; ++i) {
        // Bottom-up files store the last row first. Example: with height 3, i = 0 lands on y = 2.
        const int y = info.topDown ? i : info.height - 1 - i;
        const uint8_t* src = data + std::size_t(i) * rowSize;
        if (copyRows) {
            // Only width × 3 bytes are copied; the rest of rowSize stays behind.
            std::memcpy(image.scanLine(y), src, std::size_t(info.width) * 3);
            continue;
        }
        decodeRow(info, src, row.data(), reader, policy);
        storeDibSpan(image, 0, y, row.data(), info.width);
    }
}

} // namespace

// The same division check as readUncompressed. Run-length data and a zero height always pass.
bool dibPixelsCanFit(const DibInfo& info, std::size_t remaining) {
    return info.isRle() || info.height == 0 ||
           info.rowSize() <= remaining / std::size_t(info.height);
}

void readDibPixels(const DibInfo& info, ByteReader& reader, QImage& image,
                   const DibPolicy& policy) {
    if (info.isRle())
        readDibRle(info, reader, image, policy);
    else
        readUncompressed(info, reader, image, policy);
}

} // namespace tessaly
