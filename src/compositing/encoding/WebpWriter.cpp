#include "compositing/encoding/WebpWriter.h"

#include "compositing/codecs/LibWebp.h"

#include <webp/encode.h>

namespace tessaly {

namespace {

// libwebp's picture and the memory it writes to, released however the
// encoding ends.
struct Encoding {
    WebPConfig config;
    WebPPicture picture;
    WebPMemoryWriter out;
    Encoding() {
        WebPConfigInit(&config);
        WebPPictureInit(&picture);
        WebPMemoryWriterInit(&out);
    }
    ~Encoding() {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&out);
    }
};

} // namespace

QByteArray encodeWebp(const Bitmap24& bitmap, const QualitySettings& settings,
                      const PhotoMetadata& metadata) {
    Encoding e;
    e.config.quality = float(settings.quality);
    e.config.lossless = settings.lossless;
    e.config.thread_level = 1;
    // Lossless coding works on ARGB, lossy coding on YUV: importing into the
    // one the encoder uses saves it a conversion.
    e.picture.use_argb = settings.lossless;
    e.picture.width = bitmap.width();
    e.picture.height = bitmap.height();
    e.picture.writer = WebPMemoryWrite;
    e.picture.custom_ptr = &e.out;
    if (bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION)
        libwebp::failEncoding(VP8_ENC_ERROR_BAD_DIMENSION, bitmap.width(), bitmap.height());
    // The bitmap's rows lie bottom-up: the top row is read first, walking
    // down through memory.
    if (!WebPPictureImportBGR(&e.picture, bitmap.scanLine(0), -int(bitmap.rowSize())) ||
        !WebPEncode(&e.config, &e.picture))
        libwebp::failEncoding(e.picture.error_code, bitmap.width(), bitmap.height());
    const QByteArray simple(reinterpret_cast<const char*>(e.out.mem), qsizetype(e.out.size));
    if (metadata.exif.isEmpty() && metadata.xmp.isEmpty() && metadata.icc.isEmpty())
        return simple;
    return libwebp::withMetadataChunks(simple, metadata);
}

} // namespace tessaly
