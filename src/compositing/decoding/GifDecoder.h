#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// GIF files: the first frame only, on an opaque picture of the logical screen
// size, drawn without its transparency. When that frame declares a
// transparent colour, the screen is first filled with the GIF's background
// colour (white when the file has no global colour table); otherwise the
// screen outside the frame stays white. Raises "GIF image is not valid: ...",
// also for a logical screen far larger than the file could fill. A frame
// whose data end early or hold a bad code is refused, unless damage is
// salvaged: the lines before it are kept, the picture notes the damage.
std::unique_ptr<Picture> decodeGif(const QByteArray& bytes);
std::unique_ptr<Picture> decodeGif(const QByteArray& bytes, const DecodeOptions& options);

} // namespace tessaly
