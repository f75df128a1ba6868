#include "compositing/decoding/JpegDecoder.h"

#include "compositing/codecs/LibExif.h"
#include "compositing/codecs/LibJpeg.h"
#include "compositing/decoding/ClaimedSize.h"
#include "compositing/decoding/JpegReader.h"
#include "compositing/decoding/JpegSplitDecode.h"
#include "compositing/metadata/JpegMetadata.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/BitmapPicture.h"
#include "compositing/picture/Orientation.h"
#include "compositing/picture/RasterPicture.h"

#include <vector>
// After jpeglib.h (in LibJpeg.h): some of its message codes exist only in the
// configuration that jpeglib.h reads.
#include <jerror.h>

namespace tessaly {

namespace {

using jpeg::JpegReader;
using jpeg::RowTarget;

// Whether the data after the header can hold the blocks that the header's
// size makes, at the fewest bits a scan can spend on a block: every block of
// every component is coded in a sequential Huffman scan with at least a
// one-bit DC code and a one-bit end-of-block code; a progressive picture
// can cover its AC coefficients with runs of empty blocks, but its first DC
// scans still spend at least a bit on each block. Arithmetic coding can spend
// far less than a bit on an empty block and has no bound but the program's
// limit.
bool dataCanHoldPicture(const jpeg_decompress_struct& cinfo) {
    if (cinfo.arith_code)
        return true;
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks +=
            uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    const uint64_t bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
    return uint64_t(cinfo.src->bytes_in_buffer) * 8 >= blocks * bitsPerBlock;
}

// Refuses a header that claims far more pixels than the file's data hold,
// before the picture's memory is taken: the data end early for it.
void checkDataHoldsPicture(const JpegReader& r, const QByteArray& bytes) {
    if (dataCanHoldPicture(r.cinfo))
        return;
    libjpeg::raise(JWRN_JPEG_EOF,
                   QStringLiteral("%1 (%2)").arg(libjpeg::messageText(r.errors, JWRN_JPEG_EOF),
                                                 claimsMoreThanItsData(r.cinfo.image_width,
                                                                       r.cinfo.image_height,
                                                                       uint64_t(bytes.size()))));
}

// One picture-sized block: row y at first + y x stride, so that rows can run
// top-down (an image) or bottom-up (a bitmap).
class WholeTarget final : public RowTarget {
public:
    WholeTarget(uint8_t* first, std::ptrdiff_t stride) : first_(first), stride_(stride) {}
    uint8_t* row(JDIMENSION y) override { return first_ + std::ptrdiff_t(y) * stride_; }

private:
    uint8_t* first_;
    std::ptrdiff_t stride_;
};

// The bands of a sink, one after the other.
class BandTarget final : public RowTarget {
public:
    explicit BandTarget(BandSink& sink) : sink_(sink) {}
    uint8_t* row(JDIMENSION y) override {
        if (!band_) {
            band_ = &sink_.band(int(y));
            first_ = y;
        }
        return band_->scanLine(int(y - first_));
    }
    void rowDone(JDIMENSION y) override {
        if (int(y + 1 - first_) == band_->height()) {
            band_ = nullptr;
            sink_.bandDecoded();
        }
    }

private:
    BandSink& sink_;
    Bitmap24* band_ = nullptr;
    JDIMENSION first_ = 0;
};

// The orientation that the first EXIF segment gives the picture.
int orientation(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (libjpeg::holds(*m, libjpeg::kExif))
            return exifOrientation(m->data, m->data_length);
    }
    return 1;
}

// The rows to the sink's bands, in order, on this thread.
void decodeBandsInOrder(JpegReader& r, BandSink& sink, uint8_t* cmyk) {
    BandTarget target(sink);
    if (!jpeg::readPixels(r, target, cmyk)) {
        sink.decodingFailed();
        r.fail();
    }
    if (!r.damage().isEmpty())
        sink.decodedDamaged(r.damage());
}

// On two threads where the caller has a core to spare and the split ends
// cleanly; else on one, from the start again after a split that failed or saw
// damage, so that the error raised and the damage noted are the one road's.
void decodeBands(JpegReader& r, const QByteArray& bytes, BandSink& sink, uint8_t* cmyk,
                 uint64_t splitFromPixels) {
    if (!jpeg::worthSplitting(r.cinfo, sink, splitFromPixels)) {
        decodeBandsInOrder(r, sink, cmyk);
        return;
    }
    if (jpeg::decodeInTwo(r, bytes, sink))
        return;
    JpegReader again(r.notes.damaged);
    if (!jpeg::readHeader(again, bytes, false)) {
        sink.decodingFailed();
        again.fail();
    }
    decodeBandsInOrder(again, sink, cmyk);
}

// Every row is decoded, or the picture is not made at all; rows whose data
// are lost come out grey, and the picture says so.
std::unique_ptr<Picture> decodePixels(JpegReader& r, const QByteArray& bytes, int turn,
                                      const DecodeOptions& options) {
    BandSink* const sink = options.sink;
    std::vector<uint8_t> cmykRow(jpeg::isCmyk(r.cinfo) ? std::size_t(r.cinfo.image_width) * 4 : 0);
    uint8_t* const cmyk = cmykRow.empty() ? nullptr : cmykRow.data();
    const int width = int(r.cinfo.image_width), height = int(r.cinfo.image_height);
    std::unique_ptr<Picture> picture;
    if (turn != 1 && isOrientation(turn)) {
        QImage image = RasterPicture::newOpaque(width, height, RasterPicture::Fill::None);
        WholeTarget target(image.scanLine(0), std::ptrdiff_t(image.bytesPerLine()));
        if (!jpeg::readPixels(r, target, cmyk))
            r.fail();
        picture = std::make_unique<RasterPicture>(uprightImage(std::move(image), turn));
    } else if (sink && width > 0 && height > 0 && sink->begin(width, height)) {
        decodeBands(r, bytes, *sink, cmyk, options.splitFromPixels);
        return nullptr;
    } else {
        // An upright photo is decoded straight into the blend's bitmap form,
        // in which the blend then works.
        Bitmap24 bitmap = BitmapPicture::newPixels(width, height);
        WholeTarget target(bitmap.scanLine(0), -std::ptrdiff_t(bitmap.rowSize()));
        if (!jpeg::readPixels(r, target, cmyk))
            r.fail();
        picture = std::make_unique<BitmapPicture>(std::move(bitmap));
    }
    picture->setDamage(r.damage());
    return picture;
}

} // namespace

std::unique_ptr<Picture> decodeJpeg(const QByteArray& bytes) {
    return decodeJpeg(bytes, DecodeOptions());
}

std::unique_ptr<Picture> decodeJpeg(const QByteArray& bytes, const DecodeOptions& options) {
    JpegReader r(options.damaged);
    if (!jpeg::readHeader(r, bytes, options.metadata != nullptr))
        r.fail();
    // Saved segments are freed with the decoded image's memory: read them first.
    if (options.metadata)
        *options.metadata = jpegMetadata(r.cinfo, r.icc.bytes());
    if (options.headersOnly)
        return nullptr;
    checkPictureSize(r.cinfo.image_width, r.cinfo.image_height);
    checkDataHoldsPicture(r, bytes);
    return decodePixels(r, bytes, orientation(r.cinfo), options);
}

} // namespace tessaly
