#pragma once

#include "compositing/blend/MarkStamper.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Picture.h"

#include <memory>

namespace tessaly {

// The result of a picture stamped whole with one of tessaly-stamp's own
// marks: the picture rasterised (or its 24-bit pixels taken over, without a
// copy) and stamped as one band. A mark may be larger than the picture; it is
// cut at the edges.
Bitmap24 composeMarked(std::unique_ptr<Picture> base, const Mark& mark, const PictureFacts& facts);

} // namespace tessaly
