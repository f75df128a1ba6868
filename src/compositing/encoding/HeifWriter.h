#pragma once

#include "compositing/encoding/JpegWriter.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <QByteArray>

namespace tessaly {

// How a HEIF file's picture is coded: AV1 (an AVIF file) or HEVC (HEIC).
enum class HeifCoding { Av1, Hevc };

// The bitmap as a HEIF file of one 8-bit image, coded lossily at libheif's
// quality (1 to 100, mapped by each encoder onto its own quantiser) with the
// colour sampled as for a JPEG (the settings serve both), with the
// EXIF block and XMP packet as the file's items and the ICC profile in its
// colour box. Raises "HEIF error: %s" with libheif's reason, also where the
// installed libheif has no encoder for the coding.
QByteArray encodeHeif(const Bitmap24& bitmap, HeifCoding coding, const JpegSettings& settings,
                      const PhotoMetadata& metadata);

} // namespace tessaly
