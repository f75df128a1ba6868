/*
 * Builds a mark's 16-bit premultiplied coverage, from a key colour or from the picture's alpha.
 * The mark is then scaled and turned and passed, with its corners, to a PreparedMark. prepareMark
 * is the step LaidOutMark runs once per picture size and text.
 */
#include "compositing/blend/MarkImage.h"

#include "compositing/blend/Composition.h"
#include "compositing/blend/PreparedMark.h"
#include "compositing/picture/RasterPicture.h"

#include <cmath>
#include <cstring>
#include <QRgba64>
#include <QTransform>

namespace tessaly {

QImage keyedCoverage(const Bitmap24& rasterised) {
    QImage mark(rasterised.width(), rasterised.height(), QImage::Format_RGBA64_Premultiplied);
    // The key is the pixel at the start of the bitmap's storage. An empty bitmap has no rows, so
    // the null key is never compared.
    const uint8_t* key = rasterised.height() > 0 ? rasterised.bits() : nullptr;
    for (int y = 0; y < mark.height(); ++y) {
        const uint8_t* bgr = rasterised.scanLine(y);
        auto* out = reinterpret_cast<QRgba64*>(mark.scanLine(y));
        for (int x = 0; x < mark.width(); ++x, bgr += 3) {
            // Only an exact three-byte match is left out. The bytes are blue, green, red, swapped
            // into red, green, blue at full coverage.
            out[x] = std::memcmp(bgr, key, 3) == 0 ? QRgba64::fromRgba64(0, 0, 0, 0)
                                                   : QRgba64::fromRgba(bgr[2], bgr[1], bgr[0], 255);
        }
    }
    return mark;
}

QImage alphaCoverage(const Picture& picture) {
    // A raster picture keeps its own alpha; anything else is drawn, and every one of its pixels is
    // covered.
    if (const auto* raster = dynamic_cast<const RasterPicture*>(&picture))
        return raster->pixels().convertToFormat(QImage::Format_RGBA64_Premultiplied);
    const Bitmap24 drawn = rasterisedPicture(picture);
    QImage mark(drawn.width(), drawn.height(), QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < mark.height(); ++y) {
        const uint8_t* bgr = drawn.scanLine(y);
        auto* out = reinterpret_cast<QRgba64*>(mark.scanLine(y));
        for (int x = 0; x < mark.width(); ++x, bgr += 3)
            out[x] = QRgba64::fromRgba(bgr[2], bgr[1], bgr[0], 255);
    }
    return mark;
}

// A quarter turn moves whole pixels and needs no filter.
QImage resizedAndTurned(const QImage& mark, QSize size, double angle) {
    QImage sized = size == mark.size()
                       ? mark
                       : mark.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // fmod keeps the sign, so 450 becomes 90 and -90 stays -90, and both count as quarter turns
    // below.
    const double turn = std::fmod(angle, 360.0);
    if (turn == 0)
        return sized;
    const bool quarter = std::fmod(turn, 90.0) == 0;
    // Qt's rotate turns clockwise on a y-down screen, so the angle is negated. The result is the
    // box that holds the turned mark.
    return sized.transformed(QTransform().rotate(-turn),
                             quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
}

std::shared_ptr<const MarkStamper> prepareMark(const QImage& own, const MarkGeometry& geometry,
                                               int alpha, QSize picture) {
    const QSize scaled = scaledMarkSize(geometry, own.size(), picture);
    const QImage mark = resizedAndTurned(own, scaled, geometry.angle);
    // Tile spacing is measured on the unturned size, but tiles are placed by the turned box,
    // mark.size().
    return std::make_shared<PreparedMark>(mark, alpha,
                                          markPositions(geometry, scaled, mark.size(), picture));
}

} // namespace tessaly
