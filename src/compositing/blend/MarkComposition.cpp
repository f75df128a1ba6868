/*
 * Turns a decoded picture into a 24-bit bitmap and stamps the mark over all of it as one band at
 * row 0.
 */
#include "compositing/blend/MarkComposition.h"

#include "compositing/blend/Composition.h"
#include "compositing/picture/BitmapPicture.h"

namespace tessaly {

Bitmap24 composeMarked(std::unique_ptr<Picture> base, const Mark& mark, const PictureFacts& facts) {
    auto* bitmapPicture = dynamic_cast<BitmapPicture*>(base.get());
    Bitmap24 result = bitmapPicture && bitmapPicture->coversEveryPixel()
                          ? std::move(*bitmapPicture).takeBitmap()
                          : rasterisedPicture(*base);
    // Releases the decoded picture before stamping; its pixels were already moved out or drawn
    // into result.
    base.reset();
    // An empty picture comes back unstamped, and no stamper is asked for.
    if (result.width() > 0 && result.height() > 0)
        mark.stamperFor(QSize(result.width(), result.height()), facts)->stampBand(result, 0);
    return result;
}

} // namespace tessaly
