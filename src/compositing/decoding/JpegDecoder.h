#pragma once

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// JPEG files, baseline and progressive, colour, greyscale and CMYK (Adobe's
// inverted form too), decoded at full size to an opaque picture, turned
// upright by its EXIF orientation (its natural size is the upright size). Raises
// "JPEG error #%d" with libjpeg's message code (and libjpeg's text as the
// detail), also for a header that claims far more pixels than the data after
// it can hold. Data lost part-way leave grey blocks and a damage note, except
// that data ending early refuse the picture unless damage is salvaged.
std::unique_ptr<Picture> decodeJpeg(const QByteArray& bytes);
// The same, handing an upright photo to the options' sink (when not null) a
// band of rows at a time as it decodes. Returns null when the sink took the
// rows. Fills the options' metadata (when not null) from the segments read
// with the header, before any row; asked for the headers only, stops there
// and returns null.
std::unique_ptr<Picture> decodeJpeg(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
