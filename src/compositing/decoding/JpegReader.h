#pragma once

// One libjpeg decompressor over a JPEG file's bytes, with the error manager
// and the damage notes that every road of the JPEG decoder shares: the one
// that decodes a picture on one thread and the one that splits it between
// two.

#include "compositing/codecs/LibJpeg.h"
#include "compositing/decoding/DecodeOptions.h"

#include <atomic>
#include <cstdint>
#include <QByteArray>
#include <QString>

namespace tessaly::jpeg {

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

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    libjpeg::Errors errors;
    DamageNotes notes;
    libjpeg::IccProfile icc; // read only when the metadata are asked for
    explicit JpegReader(DamagedData damaged);
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    // The window's "JPEG error #%d", with libjpeg's own text as the detail.
    [[noreturn]] void fail() const { libjpeg::raise(errors); }
    // The first loss of data, as the picture's damage note; empty when none.
    QString damage() const;
};

inline bool isCmyk(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Reads the segments in front of the first scan, keeping the EXIF segment
// (for the orientation) and, when they are asked for, the others that hold
// metadata. False when libjpeg failed (r.fail() tells why).
bool readHeader(JpegReader& r, const QByteArray& bytes, bool withMetadata);

// Where the decoded rows go.
class RowTarget {
public:
    virtual ~RowTarget() = default;
    // The memory for row y (counted from the top).
    virtual uint8_t* row(JDIMENSION y) = 0;
    // Row y holds its final pixels.
    virtual void rowDone(JDIMENSION) {}
};

// The rows to decode: those above `first` are skipped (only their
// entropy-coded data are read), those from `end` on are left unread, and
// the decoding stops between rows once `stop` is set; a decompressor left
// before its last row is only fit to be destroyed.
struct RowRange {
    JDIMENSION first = 0;
    JDIMENSION end = ~JDIMENSION(0);
    const std::atomic<bool>* stop = nullptr;
};

// Decodes the picture's rows (after readHeader) into the target, CMYK ones
// through cmykRow (a row of 4-byte pixels; null for the other pictures).
// False when libjpeg failed.
bool readPixels(JpegReader& r, RowTarget& target, uint8_t* cmykRow, const RowRange& rows = {});

} // namespace tessaly::jpeg
