/*
 * Picks the encoder for a result's format and encodes the whole picture into memory before
 * replaceFile writes it. A BMP is the exception: saveBmp saves it directly and it never reaches
 * the encoders.
 */
#include "compositing/encoding/ResultWriter.h"

#include "compositing/encoding/BmpWriter.h"
#include "compositing/encoding/HeifWriter.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/JxlWriter.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "compositing/encoding/WebpWriter.h"
#include "platform/FileReplacer.h"

namespace tessaly {

namespace {

QByteArray encoded(const Bitmap24& result, const ResultEncoding& e) {
    switch (e.format) {
    case OutputFormat::Png:
        return encodePng(result, e.metadata, e.pngLevel);
    case OutputFormat::Jpeg:
        return encodeJpeg(result, e.jpeg, e.metadata);
    case OutputFormat::Avif:
        return encodeHeif(result, HeifCoding::Av1, e.jpeg, e.metadata);
    case OutputFormat::Heic:
        return encodeHeif(result, HeifCoding::Hevc, e.jpeg, e.metadata);
    case OutputFormat::Webp:
        // WebP and JPEG XL take only the JPEG quality, paired with the lossless flag.
        return encodeWebp(result, {e.jpeg.quality, e.lossless}, e.metadata);
    case OutputFormat::Jxl:
        return encodeJxl(result, {e.jpeg.quality, e.lossless}, e.metadata);
    // A TIFF leaves the switch and reaches encodeTiff below. So does any value outside the listed
    // cases. A BMP never gets here, because writeResult saves it first.
    case OutputFormat::Tiff:
    case OutputFormat::Bmp:
        break;
    }
    return encodeTiff(result, e.metadata, e.tiff);
}

} // namespace

void writeResult(const Bitmap24& result, const QString& path, OutputFormat format,
                 const JpegSettings& jpeg, const PhotoMetadata& metadata) {
    // The PNG level, TIFF settings and lossless flag keep their defaults.
    writeResult(result, path, {format, jpeg, metadata});
}

void writeResult(const Bitmap24& result, const QString& path, const ResultEncoding& encoding) {
    if (encoding.format == OutputFormat::Bmp) {
        saveBmp(result, path);
        return;
    }
    // Encoded before the file is made, so a failed encoding leaves nothing.
    const QByteArray bytes = encoded(result, encoding);
    replaceFile(path, bytes);
}

} // namespace tessaly
