#pragma once

#include "compositing/blend/MarkStamper.h"

#include <cstdint>
#include <QImage>
#include <QPoint>
#include <vector>

namespace tessaly {

// A mark made ready for one picture: the turned mark's pixels as colour and
// coverage, each row as the blend kernel's weights and offsets over the run
// of pixels that it covers at all, and the corners of its copies over the
// picture. A pixel of colour S and coverage a goes into the picture's pixel
// D as D + (S - D) x a x (256 - alpha) / 256, rounded to nearest: the weight
// of -t times the mark's own coverage.
class PreparedMark final : public MarkStamper {
public:
    // `mark` is any format; it is read as premultiplied 16-bit colour.
    // `corners` is sorted by row, as markPositions gives them.
    PreparedMark(const QImage& mark, int alpha, std::vector<QPoint> corners);

    void stampBand(Bitmap24& band, int firstRow) const override;

private:
    struct Row {
        int first = 0; // the first pixel covered; weight and offset start there
        std::vector<uint16_t> weight, offset;
    };
    void stampCopy(Bitmap24& band, int firstRow, QPoint corner) const;

    int width_, height_;
    std::vector<Row> rows_;
    std::vector<QPoint> corners_;
};

} // namespace tessaly
