#pragma once

#include "compositing/decoding/dib/DibPolicy.h"

#include <QImage>

namespace tessaly {

class ByteReader;
struct DibInfo;

// Decodes the pixel data of a device-independent bitmap, which start at the
// reader's position, into an image of the bitmap's size that the caller has
// made and filled: run-length coded bitmaps leave the pixels they skip as
// they are. The image's format says what becomes of alpha (storeDibSpan);
// the alpha comes from the fourth byte of 32-bit pixels or their alpha mask.
void readDibPixels(const DibInfo& info, ByteReader& reader, QImage& image, const DibPolicy& policy);

// Whether `remaining` bytes can hold the pixel data that the header claims,
// checked before the image is made. Uncompressed rows must all be there;
// run-length data have no such bound, as runs may skip any part of the
// bitmap (a jump, or the end of the bitmap) and leave it white.
bool dibPixelsCanFit(const DibInfo& info, std::size_t remaining);

} // namespace tessaly
