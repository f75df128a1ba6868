#include "compositing/decoding/JpegDecoder.h"

#include "compositing/codecs/LibExif.h"
#include "compositing/codecs/LibJpeg.h"
#include "compositing/metadata/JpegMetadata.h"
#include "compositing/decoding/ClaimedSize.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/BitmapPicture.h"
#include "compositing/picture/Orientation.h"
#include "compositing/picture/RasterPicture.h"

#include <algorithm>
#include <vector>
// After jpeglib.h (in LibJpeg.h): some of its message codes exist only in the
// configuration that jpeglib.h reads.
#include <jerror.h>

namespace tessaly {

namespace {

// Warnings that mean lost data are kept as the picture's damage note, here,
// where the message function finds it through the decompressor's client data.
struct DamageNotes {
    DamagedData damaged = DamagedData::Refuse;
    char damage[JMSG_LENGTH_MAX] = {}; // the first warning of lost data
    int damageRow = -1;                // where the picture's data were lost, when known
    // The picture's rows that one row of 8 x 8 blocks of every component
    // holds, once the picture is known to be stored in a single scan (else
    // 0): a warning in such a scan tells from which row the data are lost.
    int rowsPerBlockRow = 0;
};

// Which of libjpeg's warnings mean that the picture lost data, so that some
// of its pixels are filler (grey, or a scan's detail missing):
// - the data end early, a segment ends inside its blocks, a Huffman or
//   arithmetic code is bad, or a restart marker is missing: the blocks from
//   there on are zero;
// - a sequential scan with progressive parameters, or a progressive scan out
//   of sequence: libjpeg decodes it as best it can, the coefficients are
//   not those the writer meant;
// - bytes before a marker between scans, other than at the end of the image
//   or of a restart interval: a scan whose header was damaged is skipped as
//   such bytes, and its data are lost.
// Harmless: bytes before a marker in the headers (junk some writers leave
// between segments; a segment libjpeg needs and cannot find is an error of
// its own), before the end of the image or a restart marker (padding after
// every block of the scan was read), an unknown Adobe colour transform or
// JFIF revision (libjpeg takes the usual meaning), and a damaged ICC profile
// marker (metadata, not pixels).
bool meansLostData(const jpeg_decompress_struct& cinfo) {
    switch (cinfo.err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    case JWRN_EXTRANEOUS_DATA: {
        const int marker = cinfo.err->msg_parm.i[1];
        const bool restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
        return cinfo.input_scan_number > 0 && marker != JPEG_EOI && !restart;
    }
    default:
        return false;
    }
}

// Warnings that mean lost data are noted (the first one) and the decoding
// goes on, except that data ending early refuse the picture when damage is
// refused: a cut-off file is then an error, not a grey picture.
void onMessage(j_common_ptr cinfo, int level) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (level >= 0 || !meansLostData(*dinfo))
        return;
    auto* notes = static_cast<DamageNotes*>(cinfo->client_data);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && notes->damaged == DamagedData::Refuse)
        libjpeg::exitWithError(cinfo);
    if (notes->damage[0])
        return;
    cinfo->err->format_message(cinfo, notes->damage);
    if (notes->rowsPerBlockRow > 0)
        notes->damageRow = int(
            std::min<uint64_t>(uint64_t(dinfo->input_iMCU_row) * uint64_t(notes->rowsPerBlockRow),
                               dinfo->image_height));
}

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    libjpeg::Errors errors;
    DamageNotes notes;
    libjpeg::IccProfile icc; // read only when the metadata are asked for
    explicit JpegReader(DamagedData damaged) {
        cinfo.err = libjpeg::useErrors(errors);
        errors.manager.emit_message = onMessage;
        cinfo.client_data = &notes;
        notes.damaged = damaged;
    }
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
    // The window's "JPEG error #%d", with libjpeg's own text as the detail.
    [[noreturn]] void fail() const { libjpeg::raise(errors); }
    // The first loss of data, as the picture's damage note; empty when none.
    QString damage() const {
        QString note = QString::fromLatin1(notes.damage);
        if (!note.isEmpty() && notes.damageRow >= 0)
            note +=
                QStringLiteral(" (from row %1 of %2)").arg(notes.damageRow).arg(cinfo.image_height);
        return note;
    }
};

bool isCmyk(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Reads the segments in front of the first scan, keeping the EXIF segment
// (for the orientation) and, when they are asked for, the others that hold
// metadata.
bool readHeader(JpegReader& r, const QByteArray& bytes, bool withMetadata) {
    if (setjmp(r.errors.jump))
        return false;
    jpeg_create_decompress(&r.cinfo);
    libjpeg::readFrom(r.cinfo, bytes);
    if (withMetadata)
        libjpeg::saveMetadataSegments(r.cinfo);
    else
        jpeg_save_markers(&r.cinfo, libjpeg::kExif.marker, 0xFFFF);
    jpeg_read_header(&r.cinfo, TRUE);
    if (withMetadata)
        r.icc.read(r.cinfo);
    r.cinfo.out_color_space = isCmyk(r.cinfo) ? JCS_CMYK : JCS_EXT_BGR;
    if (!jpeg_has_multiple_scans(&r.cinfo))
        r.notes.rowsPerBlockRow = r.cinfo.max_v_samp_factor * DCTSIZE;
    return true;
}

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

// Adobe's CMYK JPEGs store the inks inverted (0 = full ink); other writers
// store them as they are.
void cmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = uint8_t((y * k + 127) / 255);
        bgr[1] = uint8_t((m * k + 127) / 255);
        bgr[2] = uint8_t((c * k + 127) / 255);
    }
}

// Where the decoded rows go.
class RowTarget {
public:
    virtual ~RowTarget() = default;
    // The memory for row y (counted from the top).
    virtual uint8_t* row(JDIMENSION y) = 0;
    // Row y holds its final pixels.
    virtual void rowDone(JDIMENSION) {}
};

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

bool readPixels(JpegReader& r, RowTarget& target, uint8_t* cmykRow) {
    if (setjmp(r.errors.jump))
        return false;
    jpeg_decompress_struct& cinfo = r.cinfo;
    jpeg_start_decompress(&cinfo);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION y = cinfo.output_scanline;
        uint8_t* out = target.row(y);
        JSAMPROW row = cmykRow ? cmykRow : out;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            libjpeg::exitWithError(reinterpret_cast<j_common_ptr>(&cinfo));
        if (cmykRow)
            cmykToBgr(cmykRow, out, int(cinfo.output_width), inverted);
        target.rowDone(y);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The orientation that the first EXIF segment gives the picture.
int orientation(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (libjpeg::holds(*m, libjpeg::kExif))
            return exifOrientation(m->data, m->data_length);
    }
    return 1;
}

// Every row is decoded, or the picture is not made at all; rows whose data
// are lost come out grey, and the picture says so.
std::unique_ptr<Picture> decodePixels(JpegReader& r, int turn, BandSink* sink) {
    std::vector<uint8_t> cmykRow(isCmyk(r.cinfo) ? std::size_t(r.cinfo.image_width) * 4 : 0);
    uint8_t* const cmyk = cmykRow.empty() ? nullptr : cmykRow.data();
    const int width = int(r.cinfo.image_width), height = int(r.cinfo.image_height);
    std::unique_ptr<Picture> picture;
    if (turn != 1 && isOrientation(turn)) {
        QImage image = RasterPicture::newOpaque(width, height, RasterPicture::Fill::None);
        WholeTarget target(image.scanLine(0), std::ptrdiff_t(image.bytesPerLine()));
        if (!readPixels(r, target, cmyk))
            r.fail();
        picture = std::make_unique<RasterPicture>(uprightImage(std::move(image), turn));
    } else if (sink && width > 0 && height > 0 && sink->begin(width, height)) {
        BandTarget target(*sink);
        if (!readPixels(r, target, cmyk)) {
            sink->decodingFailed();
            r.fail();
        }
        if (!r.damage().isEmpty())
            sink->decodedDamaged(r.damage());
        return nullptr;
    } else {
        // An upright photo is decoded straight into the blend's bitmap form,
        // in which the blend then works.
        Bitmap24 bitmap = BitmapPicture::newPixels(width, height);
        WholeTarget target(bitmap.scanLine(0), -std::ptrdiff_t(bitmap.rowSize()));
        if (!readPixels(r, target, cmyk))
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
    if (!readHeader(r, bytes, options.metadata != nullptr))
        r.fail();
    // Saved segments are freed with the decoded image's memory: read them first.
    if (options.metadata)
        *options.metadata = jpegMetadata(r.cinfo, r.icc.bytes());
    if (options.headersOnly)
        return nullptr;
    checkPictureSize(r.cinfo.image_width, r.cinfo.image_height);
    checkDataHoldsPicture(r, bytes);
    return decodePixels(r, orientation(r.cinfo), options.sink);
}

} // namespace tessaly
