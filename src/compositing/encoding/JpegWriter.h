#pragma once

#include "compositing/encoding/StreamEncoding.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// How the colour of a JPEG result is sampled: every pixel (4:4:4), every
// second one across (4:2:2) or every second one both ways (4:2:0, libjpeg's
// default and the most common).
enum class ChromaSampling { Full444, Half422, Quarter420 };

struct JpegSettings {
    int quality = 92; // 1 to 100
    ChromaSampling sampling = ChromaSampling::Quarter420;
};

// A baseline JPEG file made a band of rows at a time, top band first, with
// the metadata in the segments that readers look in: the resolution in the
// JFIF header, EXIF and XMP in APP1, the ICC profile in APP2 (libjpeg's own
// chunking), IPTC in APP13 as Photoshop's resource block, the comments in COM segments. The EXIF block,
// XMP packet and each comment must fit in one segment. Every step raises "JPEG error #%d"
// with libjpeg's message code (and libjpeg's text as the detail). The
// headers and metadata are made at once.
std::unique_ptr<StreamEncoding> jpegEncoding(int width, int height, const JpegSettings& settings,
                                             const PhotoMetadata& metadata);

// The bitmap as a whole JPEG file, made as above in one band.
QByteArray encodeJpeg(const Bitmap24& bitmap, const JpegSettings& settings,
                      const PhotoMetadata& metadata);

} // namespace tessaly
