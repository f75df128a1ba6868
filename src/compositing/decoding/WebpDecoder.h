#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// WebP files, lossy and lossless, with or without alpha (shown over white as
// other kinds are); an animated file gives its first frame on the canvas. A
// still picture is turned upright by its EXIF orientation, as photos are.
// Fills the options' metadata (when not null) from the EXIF, XMP and ICCP
// chunks; asked for the headers only, stops there and returns null. Raises
// "WebP image is not valid: <reason>" for a damaged or cut-off file; when
// damage is salvaged, a cut-off still picture keeps the rows its data reach
// and is white below them, with a note.
std::unique_ptr<Picture> decodeWebp(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
