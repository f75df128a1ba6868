/*
 * Builds the two headers of an uncompressed 24-bit BMP from a size alone, so a writer that never
 * holds the whole bitmap gets the same bytes. saveBmp writes those headers, then the bitmap's
 * bytes exactly as they lie in memory, through a FileReplacer told the full size up front.
 */
#include "compositing/encoding/BmpWriter.h"

#include "compositing/blend/AlphaBlendTile.h"
#include "platform/Error.h"
#include "platform/FileReplacer.h"

namespace tessaly {

namespace {

// BMP fields are little-endian: 0x0136 is stored as 0x36, 0x01.
void put16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

} // namespace

std::array<uint8_t, 54> bmpHeaders(const Bitmap24& bitmap) {
    return bmpHeaders(bitmap.width(), bitmap.height());
}

std::array<uint8_t, 54> bmpHeaders(int width, int height) {
    const uint64_t bytes = Bitmap24::rowSizeFor(width) * uint64_t(height);
    // The file-size field has 32 bits, so the 54 header bytes count toward the limit along with
    // the rows.
    if (54 + bytes > UINT32_MAX)
        throw Error(QStringLiteral("Picture is too large for a BMP file (%1 x %2 pixels make %3 "
                                   "MB; a BMP file holds at most 4 GB): choose PNG, JPEG or TIFF")
                        .arg(width)
                        .arg(height)
                        .arg(bytes >> 20));
    const auto imageSize = uint32_t(bytes);
    std::array<uint8_t, 54> h{}; // reserved fields, resolutions and colour counts stay 0
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], 54 + imageSize);
    put32(&h[10], 54);
    put32(&h[14], 40);
    put32(&h[18], uint32_t(width));
    // A positive height marks the rows as stored last row first.
    put32(&h[22], uint32_t(height));
    put16(&h[26], 1);
    put16(&h[28], 24);
    put32(&h[34], imageSize);
    return h;
}

void saveBmp(const Bitmap24& bitmap, const QString& path) {
    requireDepth24(bitmap, bitmap);
    const std::array<uint8_t, 54> headers = bmpHeaders(bitmap);
    FileReplacer file(path, headers.size() + bitmap.byteSize());
    file.write(headers.data(), headers.size());
    file.write(bitmap.bits(), bitmap.byteSize());
    file.commit();
}

} // namespace tessaly
