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
// decoded. Raises "HEIF image is not valid: " with libheif's reason. libheif
// decodes a picture whole or not at all: data cut short or a tile that fails
// refuse it even when damage is salvaged; what libheif only warns about
// refuses it too unless damage is salvaged, which notes it. The
// options' metadata, when asked for, is the EXIF block, XMP packet and ICC
// profile; with headersOnly no pixel is decoded and the result is null.
std::unique_ptr<Picture> decodeHeif(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
