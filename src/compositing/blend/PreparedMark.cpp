#include "compositing/blend/PreparedMark.h"

#include "compositing/blend/BlendKernel.h"

#include <algorithm>
#include <cmath>
#include <QRgba64>

namespace tessaly {

namespace {

struct Weights {
    uint16_t weight;
    uint16_t offset[3]; // blue, green, red
};

// The kernel gives (weight x D + offset) >> 8. The weight is a whole number,
// so the coverage it stands for is off by up to half a 256th; the offset
// makes that up for a mid-grey base, which halves the error at worst, and
// carries the rounding to nearest. The sum stays within 16 bits.
Weights weightsOf(QRgba64 p, int alpha) {
    const double share = 256 - alpha;
    const double k = p.alpha() / 65535.0 * share;
    const long kept = 256 - std::lround(k);
    const double drift = 127.5 * ((256 - kept) - k);
    const long room = 65535 - kept * 255;
    Weights w{uint16_t(kept), {}};
    const unsigned channels[3] = {p.blue(), p.green(), p.red()};
    for (int c = 0; c < 3; ++c) {
        const long offset = std::lround(channels[c] / 257.0 * share + drift) + 128;
        w.offset[c] = uint16_t(std::clamp(offset, 0L, room));
    }
    return w;
}

} // namespace

PreparedMark::PreparedMark(const QImage& mark, int alpha, std::vector<QPoint> corners)
    : width_(mark.width()), height_(mark.height()), rows_(std::size_t(mark.height())),
      corners_(std::move(corners)) {
    const QImage pixels = mark.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(pixels.constScanLine(y));
        int first = 0, end = width_;
        while (first < end && line[first].alpha() == 0)
            ++first;
        while (end > first && line[end - 1].alpha() == 0)
            --end;
        Row& row = rows_[std::size_t(y)];
        row.first = first;
        row.weight.resize(std::size_t(end - first) * 3);
        row.offset.resize(row.weight.size());
        for (int x = first; x < end; ++x) {
            const Weights w = weightsOf(line[x], alpha);
            const std::size_t at = std::size_t(x - first) * 3;
            std::fill_n(row.weight.begin() + at, 3, w.weight);
            std::copy_n(w.offset, 3, row.offset.begin() + at);
        }
    }
}

void PreparedMark::stampCopy(Bitmap24& band, int firstRow, QPoint corner) const {
    const int top = std::max(0, firstRow - corner.y());
    const int end = std::min(height_, firstRow + band.height() - corner.y());
    for (int r = top; r < end; ++r) {
        const Row& row = rows_[std::size_t(r)];
        const int from = corner.x() + row.first;
        const int start = std::max(0, from);
        const int stop = std::min(band.width(), from + int(row.weight.size() / 3));
        if (start >= stop)
            continue;
        const std::size_t skip = std::size_t(start - from) * 3;
        blendRow(band.scanLine(corner.y() + r - firstRow) + std::size_t(start) * 3,
                 row.weight.data() + skip, row.offset.data() + skip, std::size_t(stop - start) * 3);
    }
}

// The copies are sorted by their top row, so those that meet the band are
// one run of them.
void PreparedMark::stampBand(Bitmap24& band, int firstRow) const {
    const auto from = std::partition_point(corners_.begin(), corners_.end(),
                                           [&](QPoint c) { return c.y() + height_ <= firstRow; });
    for (auto it = from; it != corners_.end() && it->y() < firstRow + band.height(); ++it)
        stampCopy(band, firstRow, *it);
}

} // namespace tessaly
