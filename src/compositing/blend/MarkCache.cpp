/*
 * Prepares a stamper for a picture size and text once, through the shared cache.
 */
#include "compositing/blend/MarkCache.h"

#include "compositing/blend/MarkImage.h"

namespace tessaly {

std::shared_ptr<const MarkStamper>
LaidOutMark::laidOut(QSize picture, const QString& text,
                     const std::function<QImage(MarkGeometry&)>& draw) const {
    return cache_.get(picture, text, [&] {
        // Works on a copy, so draw can change the geometry for this preparation without touching
        // the mark's own.
        MarkGeometry geometry = geometry_;
        const QImage mark = draw(geometry);
        return prepareMark(mark, geometry, alpha_, picture);
    });
}

} // namespace tessaly
