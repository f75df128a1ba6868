#pragma once

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QImage>

namespace tessaly {

// PNG files of every colour type and bit depth, interlaced or not. Without
// transparency the picture is opaque; a colour key, or a palette that makes
// one entry fully transparent, leaves those pixels white; an alpha channel or
// graded palette transparency blends each pixel over white by its alpha.
// Raises "PNG image is not valid: " with libpng's reason, also for a header
// that claims far more pixels than the image data can hold. A damaged
// ancillary chunk is noted as damage; damaged image data refuse the picture
// unless damage is salvaged, which keeps the rows before them.
std::unique_ptr<Picture> decodePng(const QByteArray& bytes);
// The same, handing an opaque picture without interlacing to the options'
// sink (when not null) a band of rows at a time as it decodes. Returns null
// when the sink took the rows. The options' metadata, when asked for, is what
// the chunks that libpng reads say, those after the image data too (see
// codecs/PngChunks.h); with headersOnly the image data are read past, not
// decoded, and the result is null.
std::unique_ptr<Picture> decodePng(const QByteArray& bytes, const DecodeOptions& options);

// The pixels of a PNG stream in one of RasterPicture's forms, any damage
// refusing it; used for the PNG images inside icon files, which report
// damage with their own message (invalidMessage) rather than the PNG one.
QImage decodePngImage(const uint8_t* data, std::size_t size, const char* invalidMessage = nullptr);

} // namespace tessaly
