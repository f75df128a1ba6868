#pragma once

#include "compositing/metadata/PhotoMetadata.h"

#include <QByteArray>
#include <tiffio.h>

namespace tessaly {

// What a TIFF file that libtiff has open says about itself, from its first
// directory's tags: the ICC profile (34675), XMP (700), IPTC (33723, else
// from the Photoshop resources, 34377), the resolution, and an EXIF block
// made of the descriptive text tags and the EXIF, GPS and interoperability
// directories, which are read from `file`, the bytes libtiff has open.
// A damaged or missing piece is simply absent.
PhotoMetadata tiffMetadata(TIFF* tif, const QByteArray& file);

} // namespace tessaly
