#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// HEIC, HEIF and AVIF files through libheif: the primary image, upright as
// its rotation, mirroring and crop boxes make it (an EXIF orientation inside
// is not applied a second time; a result says 1). Grid images are put
// together from their tiles; samples of 10 or 12 bits come down to 8 by
// rounding; an alpha channel blends the picture over white. The size the
// file claims is checked against the program's limit before anything is
// decoded. Raises "HEIF image is not valid: " with libheif's reason. Damage
// that libheif decodes past (a tile missing from a grid) refuses the picture
// unless damage is salvaged, which keeps what was decoded and notes it. The
// options' metadata, when asked for, is the EXIF block, XMP packet and ICC
// profile; with headersOnly no pixel is decoded and the result is null.
std::unique_ptr<Picture> decodeHeif(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
