#pragma once

// A mark's pixels as colour and coverage (premultiplied 16-bit colour), the
// form in which it is scaled and turned without a halo: a left-out pixel has
// no colour to bleed into its neighbours.

#include "compositing/blend/MarkLayout.h"
#include "compositing/blend/MarkStamper.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Picture.h"

#include <QImage>

namespace tessaly {

// The window's rule: the picture drawn on white, its key colour (the bottom-
// left pixel's) not covered, every other pixel fully covered.
QImage keyedCoverage(const Bitmap24& rasterised);
// The picture's own alpha channel as coverage; a picture without one covers
// every pixel, as drawn on white.
QImage alphaCoverage(const Picture& picture);

// The mark at `size` (area averaging when it shrinks, interpolated when it
// grows), then turned `angle` degrees counter-clockwise, anti-aliased, into
// the box that holds it.
QImage resizedAndTurned(const QImage& mark, QSize size, double angle);

// The mark made ready for a picture of that size at weight alpha.
std::shared_ptr<const MarkStamper> prepareMark(const QImage& own, const MarkGeometry& geometry,
                                               int alpha, QSize picture);

} // namespace tessaly
