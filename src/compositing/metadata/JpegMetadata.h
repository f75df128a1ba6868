#pragma once

#include "compositing/metadata/PhotoMetadata.h"

struct jpeg_decompress_struct;

namespace tessaly {

// What a JPEG says about itself, taken from a decompressor whose header has
// just been read with the metadata segments kept
// (libjpeg::saveMetadataSegments): EXIF and XMP from the first segment of
// each, IPTC from Photoshop's resource block however many segments it spans,
// the ICC profile that libjpeg put together, the JFIF header's density, and
// every comment segment.
PhotoMetadata jpegMetadata(const jpeg_decompress_struct& cinfo, const QByteArray& icc);

} // namespace tessaly
