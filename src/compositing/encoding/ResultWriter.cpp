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

QByteArray encoded(const Bitmap24& result, OutputFormat format, const ResultEncoding& encoding,
                   const PhotoMetadata& metadata) {
    switch (format) {
    case OutputFormat::Png:
        return encodePng(result, metadata);
    case OutputFormat::Jpeg:
        return encodeJpeg(result, encoding.jpeg, metadata);
    case OutputFormat::Avif:
        return encodeHeif(result, HeifCoding::Av1, encoding.jpeg, metadata);
    case OutputFormat::Heic:
        return encodeHeif(result, HeifCoding::Hevc, encoding.jpeg, metadata);
    case OutputFormat::Webp:
        return encodeWebp(result, {encoding.jpeg.quality, encoding.lossless}, metadata);
    case OutputFormat::Jxl:
        return encodeJxl(result, {encoding.jpeg.quality, encoding.lossless}, metadata);
    case OutputFormat::Tiff:
    case OutputFormat::Bmp:
        break;
    }
    return encodeTiff(result, metadata);
}

} // namespace

void writeResult(const Bitmap24& result, const QString& path, OutputFormat format,
                 const ResultEncoding& encoding, const PhotoMetadata& metadata) {
    if (format == OutputFormat::Bmp) {
        saveBmp(result, path);
        return;
    }
    // Encoded before the file is made, so a failed encoding leaves nothing.
    const QByteArray bytes = encoded(result, format, encoding, metadata);
    replaceFile(path, bytes);
}

} // namespace tessaly
