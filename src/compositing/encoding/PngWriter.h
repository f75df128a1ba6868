#pragma once

#include "compositing/encoding/StreamEncoding.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// zlib's level for PNG results (--png-level): 1, the fastest, is measured
// to make files no larger than the usual tools' for photos.
constexpr int kDefaultPngLevel = 1;

// An 8-bit RGB PNG file made a band of rows at a time, top band first, with
// the metadata in the chunks that readers look in: EXIF in eXIf, the ICC
// profile in iCCP, XMP in an iTXt chunk "XML:com.adobe.xmp", IPTC in a zTXt
// chunk "Raw profile type iptc" (ImageMagick's convention), the resolution
// in pHYs. Every step raises "PNG error: %s" with libpng's message. The
// headers and metadata are made at once.
std::unique_ptr<StreamEncoding> pngEncoding(int width, int height, const PhotoMetadata& metadata,
                                            int level = kDefaultPngLevel);

// The bitmap as a whole PNG file, made as above in one band.
QByteArray encodePng(const Bitmap24& bitmap, const PhotoMetadata& metadata,
                     int level = kDefaultPngLevel);

} // namespace tessaly
