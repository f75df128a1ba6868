/*
 * Unites rectangles into one region by splitting the list into halves and joining the two partial
 * unions, so each merge works on regions of similar size.
 */
#include "compositing/decoding/metafile/RegionUnion.h"

namespace tessaly::metafile {

namespace {

QRegion unionOf(const std::vector<QRect>& rects, std::size_t from, std::size_t to) {
    // An empty range gives an empty region; four rectangles split into [0, 2) and [2, 4).
    if (to == from)
        return QRegion();
    if (to - from == 1)
        return QRegion(rects[from]);
    const std::size_t middle = from + (to - from) / 2;
    return unionOf(rects, from, middle) | unionOf(rects, middle, to);
}

} // namespace

QRegion unionOf(const std::vector<QRect>& rects) {
    return unionOf(rects, 0, rects.size());
}

} // namespace tessaly::metafile
