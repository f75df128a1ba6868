#pragma once

#include "compositing/encoding/QualitySettings.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <QByteArray>

namespace tessaly {

// The bitmap as a WebP file, lossy at libwebp's quality, or lossless with the
// quality saying how hard libwebp tries to make the file small; encoded with
// libwebp's threads, with the metadata's EXIF, XMP and ICC profile in their chunks of
// the extended format. Raises "WebP file cannot be written" with the reason.
QByteArray encodeWebp(const Bitmap24& bitmap, const QualitySettings& settings,
                      const PhotoMetadata& metadata);

} // namespace tessaly
