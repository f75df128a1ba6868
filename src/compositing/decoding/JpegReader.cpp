#include "compositing/decoding/JpegReader.h"

#include <algorithm>
// After jpeglib.h (in LibJpeg.h): some of its message codes exist only in the
// configuration that jpeglib.h reads.
#include <jerror.h>

namespace tessaly::jpeg {

namespace {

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

} // namespace

JpegReader::JpegReader(DamagedData damaged) {
    cinfo.err = libjpeg::useErrors(errors);
    errors.manager.emit_message = onMessage;
    cinfo.client_data = &notes;
    notes.damaged = damaged;
}

QString JpegReader::damage() const {
    QString note = QString::fromLatin1(notes.damage);
    if (!note.isEmpty() && notes.damageRow >= 0)
        note += QStringLiteral(" (from row %1 of %2)").arg(notes.damageRow).arg(cinfo.image_height);
    return note;
}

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

bool readPixels(JpegReader& r, RowTarget& target, uint8_t* cmykRow, const RowRange& rows) {
    if (setjmp(r.errors.jump))
        return false;
    jpeg_decompress_struct& cinfo = r.cinfo;
    jpeg_start_decompress(&cinfo);
    if (rows.first > 0)
        jpeg_skip_scanlines(&cinfo, rows.first);
    const JDIMENSION end = std::min(rows.end, cinfo.output_height);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < end) {
        if (rows.stop && rows.stop->load(std::memory_order_relaxed))
            return true;
        const JDIMENSION y = cinfo.output_scanline;
        uint8_t* out = target.row(y);
        JSAMPROW row = cmykRow ? cmykRow : out;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            libjpeg::exitWithError(reinterpret_cast<j_common_ptr>(&cinfo));
        if (cmykRow)
            cmykToBgr(cmykRow, out, int(cinfo.output_width), inverted);
        target.rowDone(y);
    }
    if (end == cinfo.output_height)
        jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace tessaly::jpeg
