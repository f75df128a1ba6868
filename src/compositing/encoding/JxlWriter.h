#pragma once

#include "compositing/encoding/QualitySettings.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <QByteArray>

namespace tessaly {

// The bitmap as a JPEG XL file in the container format, lossy at the
// Butteraugli distance that cjxl gives the quality
// (libjxl::distanceForQuality), or lossless; encoded with libjxl's threads.
// Its EXIF and XMP go into Exif and xml boxes before the codestream (where a
// reader of the headers finds them), its ICC profile into the codestream
// (sRGB named when there is none). Raises "JPEG XL file cannot be written"
// with the reason.
QByteArray encodeJxl(const Bitmap24& bitmap, const QualitySettings& settings,
                     const PhotoMetadata& metadata);

} // namespace tessaly
