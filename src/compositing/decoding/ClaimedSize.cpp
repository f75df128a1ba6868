/*
 * Words the reason a decoder gives when a header's width and height need far more data than the
 * file has.
 */
#include "compositing/decoding/ClaimedSize.h"

namespace tessaly {

QString claimsMoreThanItsData(uint64_t width, uint64_t height, uint64_t dataBytes) {
    return QStringLiteral("the header claims %1 x %2 pixels, far more than %3 bytes of data can "
                          "hold")
        .arg(width)
        .arg(height)
        .arg(dataBytes);
}

} // namespace tessaly
