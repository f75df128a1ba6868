#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// TIFF files: the first image of the file, converted to colour with alpha and
// blended over white by its alpha, and turned upright by its Orientation tag.
// The layouts of 8, 16 and 32-bit or floating-point RGB, grey and CMYK
// samples that libtiff's RGBA conversion cannot read, or reads wrongly, are
// read from their strips or tiles by our own reader (decoding/tiff/).
// Raises "Invalid image" (with libtiff's reason as its detail), also for a
// header that claims far more pixels than the file could hold, and for a
// strip or tile that cannot be read unless damage is salvaged, which keeps
// what can be read and notes the damage. The metadata that the options ask
// for is read from the same open file (metadata/TiffMetadata.h) as soon as
// its first directory is, so that a picture refused later still gives it.
std::unique_ptr<Picture> decodeTiff(const QByteArray& bytes);
std::unique_ptr<Picture> decodeTiff(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
