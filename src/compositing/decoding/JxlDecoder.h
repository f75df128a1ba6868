#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// JPEG XL files, lossy and lossless, bare codestreams and containers, decoded
// with libjxl's threads and turned upright by the codestream's orientation
// (libjxl's default: its natural size is the upright size); alpha is shown
// over white as for other kinds, and an animation gives its first frame.
// Fills the options' metadata (when not null) from the Exif and xml boxes
// (Brotli-compressed ones too) and the profile of the decoded pixels (none
// for sRGB); asked for the headers only, stops
// before the pixels and returns null. Raises "JPEG XL image is not valid:
// <reason>" for a damaged or cut-off file; when damage is salvaged, a cut-off
// file whose picture had begun keeps what libjxl can make of the data there
// are, white beyond, with a note.
std::unique_ptr<Picture> decodeJxl(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
