#pragma once

#include "compositing/blend/MarkStamper.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Picture.h"
#include "stamp/StampOptions.h"

#include <memory>

namespace tessaly {

// The picture mark that the options describe beyond the window's tiling, made
// from the watermark picture and its rasterised bitmap; null when the options
// ask for the window's tiling, which keeps its own path.
std::shared_ptr<const Mark> pictureMark(const StampOptions& options, const Picture& picture,
                                        const Bitmap24& rasterised);

// The text mark of --text. Raises UsageError for a font that is not
// installed or a variable that does not exist.
std::shared_ptr<const Mark> textMark(const StampOptions& options);

} // namespace tessaly
