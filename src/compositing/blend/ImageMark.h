#pragma once

#include "compositing/blend/MarkCache.h"
#include "compositing/blend/MarkLayout.h"
#include "compositing/blend/MarkStamper.h"

#include <QImage>

namespace tessaly {

// A picture as the mark (-w), sized, placed and turned as its geometry says.
class ImageMark final : public LaidOutMark {
public:
    // `coverage` as keyedCoverage or alphaCoverage make it.
    ImageMark(QImage coverage, MarkGeometry geometry, int alpha);

    std::shared_ptr<const MarkStamper> stamperFor(QSize picture,
                                                  const PictureFacts& facts) const override;

private:
    QImage own_;
};

} // namespace tessaly
