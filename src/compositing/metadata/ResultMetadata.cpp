/*
 * Builds the metadata that a stamped result carries from its picture's metadata. Each piece goes
 * through its own editor, and the caller's notes list gets a line for each piece that is dropped.
 * A BMP result gets nothing. JPEG size limits are checked last, after EXIF and XMP have been
 * rewritten, because their rewritten sizes are what must fit in the segments.
 */
#include "compositing/metadata/ResultMetadata.h"

#include "compositing/metadata/BigEndian.h"
#include "compositing/metadata/ExifEdit.h"
#include "compositing/metadata/IptcEdit.h"
#include "compositing/metadata/XmpEdit.h"

namespace tessaly {

namespace {

void leaveOutOversized(QByteArray& piece, qsizetype limit, const char* name, QStringList& notes) {
    // The limit is inclusive: a piece exactly kMaxJpegExif bytes long is kept.
    if (piece.size() <= limit)
        return;
    notes << QStringLiteral("its %1 data (%2 bytes) does not fit in a JPEG file and is left out")
                 .arg(QLatin1String(name))
                 .arg(piece.size());
    piece.clear();
}

} // namespace

// A profile shorter than 132 bytes is refused before any header field is read, and a stated length
// that differs from the byte count marks it as cut or padded.
bool isRgbProfile(const QByteArray& icc) {
    // The header: the profile's length first, the data's colour space at 16,
    // the signature "acsp" at 36.
    return icc.size() >= 132 && bigEndianAt(icc, 0, 4) == uint64_t(icc.size()) &&
           icc.mid(16, 4) == "RGB " && icc.mid(36, 4) == "acsp";
}

PhotoMetadata metadataForResult(const PhotoMetadata& picture, QSize size, OutputFormat format,
                                QStringList& notes) {
    if (format == OutputFormat::Bmp)
        return {};
    PhotoMetadata result;
    result.exif = exifForResult(picture.exif, size);
    // The oversize note is chosen before the cannot-be-read note, so one EXIF block never gets
    // both.
    if (picture.exif.size() > kMaxExifBlock)
        notes << QStringLiteral("its EXIF data (%1 bytes) is larger than an EXIF block holds "
                                "and is left out")
                     .arg(picture.exif.size());
    else if (result.exif.isEmpty() && !picture.exif.isEmpty())
        notes << QStringLiteral("its EXIF data cannot be read and is left out");
    // An empty packet stays empty here; markAsResult later gives such a result a packet holding
    // only the mark.
    if (!picture.xmp.isEmpty())
        result.xmp = xmpForResult(picture.xmp, size);
    result.iptc = iptcForResult(picture.iptc);
    if (isRgbProfile(picture.icc))
        result.icc = picture.icc;
    else if (!picture.icc.isEmpty())
        notes << QStringLiteral("its ICC profile does not describe RGB pixels and is left out");
    // A resolution the container states wins; only when it has none is the EXIF block's used.
    result.resolution = picture.resolution ? picture.resolution : exifResolution(picture.exif);
    result.comments = picture.comments;
    // IPTC data is dropped for WebP and JPEG XL only after it has been edited, so the note names a
    // piece that was really there.
    if ((format == OutputFormat::Webp || format == OutputFormat::Jxl) && !result.iptc.isEmpty()) {
        notes << QStringLiteral("its IPTC data has no place in a %1 file and is left out")
                     .arg(format == OutputFormat::Webp ? QStringLiteral("WebP")
                                                       : QStringLiteral("JPEG XL"));
        result.iptc.clear();
    }
    // Each of the three pieces is checked alone, so up to three notes can come from one JPEG.
    if (format == OutputFormat::Jpeg) {
        leaveOutOversized(result.exif, kMaxJpegExif, "EXIF", notes);
        leaveOutOversized(result.xmp, kMaxJpegXmp, "XMP", notes);
        leaveOutOversized(result.icc, kMaxJpegIcc, "ICC profile", notes);
    }
    return result;
}

} // namespace tessaly
