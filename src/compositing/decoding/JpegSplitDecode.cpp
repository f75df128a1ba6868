#include "compositing/decoding/JpegSplitDecode.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace tessaly::jpeg {

namespace {

// The share of the rows that the top thread decodes. The bottom thread reads
// the top rows' entropy-coded data too, which takes about 60 % of a photo's
// decoding time: both finish together at 1 / (2 - 0.6) of the rows.
constexpr double kTopShare = 0.7;

// The rows of one iMCU row, the unit that the bottom thread skips in.
JDIMENSION iMcuRows(const jpeg_decompress_struct& cinfo) {
    return JDIMENSION(cinfo.max_v_samp_factor * DCTSIZE);
}

JDIMENSION splitRow(const jpeg_decompress_struct& cinfo) {
    const JDIMENSION unit = iMcuRows(cinfo);
    const auto units = JDIMENSION(std::lround(cinfo.image_height * kTopShare / unit));
    return std::clamp(units, JDIMENSION(1), cinfo.image_height / unit - 1) * unit;
}

// A part of the picture's rows, into bands that end with the part.
class PartTarget final : public RowTarget {
public:
    PartTarget(BandSink& sink, JDIMENSION end) : sink_(sink), end_(end) {}
    // A band left part-filled when the decoding stopped goes back to the sink
    // as it is: its rows are decoded again.
    ~PartTarget() override {
        if (band_)
            sink_.passBand(*band_);
    }
    uint8_t* row(JDIMENSION y) override {
        if (!band_) {
            band_ = &sink_.takeBand(int(y), int(end_));
            first_ = y;
        }
        return band_->scanLine(int(y - first_));
    }
    void rowDone(JDIMENSION y) override {
        if (int(y + 1 - first_) == band_->height())
            sink_.passBand(*std::exchange(band_, nullptr));
    }

private:
    BandSink& sink_;
    JDIMENSION end_;
    Bitmap24* band_ = nullptr;
    JDIMENSION first_ = 0;
};

// Decodes the rows [first, end) into the sink's bands; false, and the other
// thread told to stop, unless every row is decoded with no data lost. An
// error the sink raises is raised again on one thread.
bool decodePart(JpegReader& r, BandSink& sink, JDIMENSION first, JDIMENSION end,
                std::atomic<bool>& stop) {
    bool whole = false;
    try {
        std::vector<uint8_t> cmykRow(isCmyk(r.cinfo) ? std::size_t(r.cinfo.image_width) * 4 : 0);
        PartTarget target(sink, end);
        whole = readPixels(r, target, cmykRow.empty() ? nullptr : cmykRow.data(),
                           {first, end, &stop}) &&
                !stop.load() && r.damage().isEmpty();
    } catch (...) {
        whole = false;
    }
    if (!whole)
        stop = true;
    return whole;
}

} // namespace

bool worthSplitting(jpeg_decompress_struct& cinfo, const BandSink& sink, uint64_t splitFromPixels) {
    const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
    return splitFromPixels > 0 && pixels >= splitFromPixels && sink.takesBandsInAnyOrder() &&
           !jpeg_has_multiple_scans(&cinfo) && !cinfo.arith_code &&
           cinfo.image_height >= 2 * iMcuRows(cinfo);
}

bool decodeInTwo(JpegReader& top, const QByteArray& bytes, BandSink& sink) {
    const JDIMENSION split = splitRow(top.cinfo), height = top.cinfo.image_height;
    std::atomic<bool> stop{false};
    JpegReader bottom(top.notes.damaged);
    bool bottomWhole = false, topWhole = false;
    {
        std::jthread second([&] {
            if (readHeader(bottom, bytes, false))
                bottomWhole = decodePart(bottom, sink, split, height, stop);
            else
                stop = true;
        });
        topWhole = decodePart(top, sink, 0, split, stop);
    }
    return topWhole && bottomWhole;
}

} // namespace tessaly::jpeg
