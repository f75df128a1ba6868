/*
 * Checks picture sizes before anything is allocated, and manages the padded, bottom-up pixel
 * buffer of Bitmap24. reallocate() frees the old pixels, then allocates, and records the new size
 * only once allocation succeeds. resize() whitens the whole buffer, while resizeForOverwrite()
 * whitens only the row padding. Copy assignment builds a full copy first and then moves it in.
 */
#include "compositing/picture/Bitmap24.h"

#include "platform/Error.h"
#include "platform/FreeMemory.h"

#include <cstring>

namespace tessaly {

// Zero passes here, so an empty bitmap can still be sized; the bound applies to each side
// separately, not to their product.
void checkPictureSize(int64_t width, int64_t height) {
    if (width < 0 || height < 0)
        throw Error(QStringLiteral("Invalid picture size (%1 x %2)").arg(width).arg(height));
    if (width > 0x7FFFFFF || height > 0x7FFFFFF)
        throw Error(QStringLiteral("Picture is too large (%1 x %2 pixels)").arg(width).arg(height));
}

void checkDecodedSize(int64_t width, int64_t height) {
    checkPictureSize(width, height);
    // Decoded pictures must have at least one pixel, so a size of 0 on either side is refused
    // here.
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("Picture has no pixels (%1 x %2)").arg(width).arg(height));
}

void checkWholePictureMemory(int64_t width, int64_t height) {
    checkDecodedSize(width, height);
    // At most 32 bits a pixel, and as much again for the result made of it.
    const uint64_t needed = uint64_t(width) * uint64_t(height) * 4 * 2;
    const uint64_t free = freeMemoryBytes();
    // Sizes are reported in whole MB, truncated: 1000 x 1000 needs 8,000,000 bytes and shows as 7
    // MB.
    if (needed > free)
        throw Error(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels: it needs "
                                   "%3 MB whole, and %4 MB are free")
                        .arg(width)
                        .arg(height)
                        .arg(needed >> 20)
                        .arg(free >> 20));
}

void raiseNoPictureMemory(int width, int height) {
    throw Error(
        QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
}

std::size_t Bitmap24::rowSizeFor(int width, int bitsPerPixel) {
    // Worked example: width 5 at 24 bits gives 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes,
    // of which 15 hold pixels and 1 is padding.
    return ((std::size_t(width) * std::size_t(bitsPerPixel) + 31) / 32) * 4;
}

Bitmap24 Bitmap24::withDepth(int bitsPerPixel, int width, int height) {
    Bitmap24 b;
    b.bits_ = bitsPerPixel;
    b.resize(width, height);
    return b;
}

Bitmap24::Bitmap24(const Bitmap24& other)
    : width_(other.width_), height_(other.height_), bits_(other.bits_), rowSize_(other.rowSize_),
      keyed_(other.keyed_) {
    // An empty source has no buffer, so the copy stays empty too and nothing is allocated.
    if (other.data_) {
        data_ = allocatePixels(byteSize());
        std::memcpy(data_.get(), other.data_.get(), byteSize());
    }
}

Bitmap24& Bitmap24::operator=(const Bitmap24& other) {
    // If allocation fails while copying, this bitmap is left unchanged, because the move happens
    // only after the copy succeeds.
    if (this != &other) {
        Bitmap24 copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Bitmap24::resize(int width, int height) {
    reallocate(width, height);
    // byteSize() is 0 when either side is 0, and then there is no buffer to fill.
    if (byteSize())
        std::memset(data_.get(), 0xFF, byteSize());
}

void Bitmap24::resizeForOverwrite(int width, int height) {
    reallocate(width, height);
    // Bytes of pixel data per row: width 5 at 24 bits gives (120 + 7) / 8 = 15, against a rowSize
    // of 16.
    const std::size_t used = (std::size_t(width_) * std::size_t(bits_) + 7) / 8;
    // Width 4 gives 12 used bytes and no padding, so no row needs touching.
    if (used == rowSize_)
        return;
    for (int y = 0; y < height_; ++y)
        std::memset(scanLine(y) + used, 0xFF, rowSize_ - used);
}

void Bitmap24::reallocate(int width, int height) {
    checkPictureSize(width, height);
    const std::size_t rowSize = rowSizeFor(width, bits_);
    const std::size_t bytes = rowSize * std::size_t(height);
    // The old pixels go first so that a large buffer can serve again at once;
    // should the new one fail, the bitmap is left empty rather than torn.
    data_.reset();
    width_ = height_ = 0;
    rowSize_ = 0;
    // If this throws, the fields are already zero, so byteSize() matches the missing buffer.
    data_ = allocatePixels(bytes);
    width_ = width;
    height_ = height;
    rowSize_ = rowSize;
}

} // namespace tessaly
