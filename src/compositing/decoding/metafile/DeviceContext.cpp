/*
 * Maps logical units to reference device pixels from the map mode, window and viewport, the window
 * origin always landing on the viewport origin. Fixed metric and English modes scale by
 * millimetres per unit times device resolution and negate y; isotropic and anisotropic modes scale
 * by viewport over window extent; other modes keep scale 1.
 */
#include "compositing/decoding/metafile/DeviceContext.h"

#include <cmath>

namespace tessaly::metafile {

namespace {

// Millimetres per logical unit of the fixed map modes.
double millimetresPerUnit(int mode) {
    switch (mode) {
    case MmLoMetric:
        return 0.1;
    case MmHiMetric:
        return 0.01;
    case MmLoEnglish:
        return 0.254;
    case MmHiEnglish:
        return 0.0254;
    case MmTwips:
        return 25.4 / 1440.0;
    default:
        return 0;
    }
}

double ratio(double numerator, double denominator) {
    return denominator == 0 ? 1.0 : numerator / denominator;
}

} // namespace

QTransform DeviceContext::pageTransform(QSizeF pixelsPerMm) const {
    double sx = 1, sy = 1;
    if (const double mm = millimetresPerUnit(mapMode); mm > 0) {
        sx = pixelsPerMm.width() * mm;
        sy = -pixelsPerMm.height() * mm;
    } else if (mapMode == MmIsotropic || mapMode == MmAnisotropic) {
        sx = ratio(viewportExt.width(), windowExt.width());
        sy = ratio(viewportExt.height(), windowExt.height());
        // Both axes take the smaller magnitude and keep their own signs: 2 and -3 become 2 and -2.
        if (mapMode == MmIsotropic) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    return QTransform(sx, 0, 0, sy, viewportOrg.x() - windowOrg.x() * sx,
                      viewportOrg.y() - windowOrg.y() * sy);
}

} // namespace tessaly::metafile
