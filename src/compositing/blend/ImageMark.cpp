/*
 * Lays a ready coverage image out for each picture size through LaidOutMark's cache; the picture's
 * facts play no part.
 */
#include "compositing/blend/ImageMark.h"

namespace tessaly {

ImageMark::ImageMark(QImage coverage, MarkGeometry geometry, int alpha)
    : LaidOutMark(geometry, alpha), own_(std::move(coverage)) {}

std::shared_ptr<const MarkStamper> ImageMark::stamperFor(QSize picture, const PictureFacts&) const {
    // The empty text makes the size alone the cache key.
    return laidOut(picture, {}, [&](MarkGeometry&) { return own_; });
}

} // namespace tessaly
