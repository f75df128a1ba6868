/*
 * Decodes a WebP file into a RasterPicture. decodeWebp reads the container and its metadata
 * through the demuxer, hands the metadata over before any check can refuse the picture, and then
 * picks one of two paths. An animated file goes to decodeFirstFrame, where libwebp's animation
 * decoder draws the first frame on its canvas. A still file goes to decodeStill, where a Config
 * points libwebp straight at the QImage's rows. If that file is cut off and damage is salvaged,
 * rowsReached decodes it again incrementally to learn how many rows are sound. Only the still
 * picture is then turned upright by its EXIF orientation.
 */
#include "compositing/decoding/WebpDecoder.h"

#include "compositing/codecs/LibExif.h"
#include "compositing/codecs/LibWebp.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Orientation.h"
#include "compositing/picture/RasterPicture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tessaly {

namespace {

const uint8_t* dataOf(const QByteArray& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// A decoder configuration that writes straight into the image's rows, in its
// byte order (QImage's ARGB32 is B, G, R, A in memory on little-endian
// machines), with libwebp's own threads.
struct Config {
    WebPDecoderConfig config;
    // Binds the decoder's output to the image's own memory, so the image must already have its
    // final size and format.
    explicit Config(QImage& image) {
        WebPInitDecoderConfig(&config);
        config.options.use_threads = 1;
        WebPRGBABuffer& rgba = config.output.u.RGBA;
        // Any format other than ARGB32 is written as three bytes per pixel, B, G, R. On big-endian
        // machines ARGB32 is A, R, G, B in memory, hence MODE_ARGB.
        const bool alpha = image.format() == QImage::Format_ARGB32;
        config.output.colorspace =
            alpha ? (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB) : MODE_BGR;
        // With external memory, libwebp writes into the image's bits within the given stride and
        // size instead of allocating its own buffer.
        config.output.is_external_memory = 1;
        rgba.rgba = image.bits();
        rgba.stride = int(image.bytesPerLine());
        rgba.size = std::size_t(image.sizeInBytes());
    }
    // For external memory this frees only libwebp's own state, never the image's pixels.
    ~Config() { WebPFreeDecBuffer(&config.output); }
};

// The rows that a cut-off file's data reach: libwebp's incremental decoder
// takes what there is and says how far it got.
int rowsReached(const QByteArray& bytes, QImage& image) {
    // Decodes the bytes a second time, from scratch, into the same image.
    Config c(image);
    WebPIDecoder* idec = WebPIDecode(nullptr, 0, &c.config);
    int reached = 0;
    // SUSPENDED means the data ran out partway through the stream. Any other outcome, an error or
    // a full decode, counts as no rows reached.
    if (!idec ||
        WebPIUpdate(idec, dataOf(bytes), std::size_t(bytes.size())) != VP8_STATUS_SUSPENDED ||
        WebPIDecGetRGB(idec, &reached, nullptr, nullptr, nullptr) == nullptr)
        reached = 0;
    WebPIDelete(idec);
    return reached;
}

// A still picture, decoded whole; a cut-off file keeps the rows its data
// reach when damage is salvaged.
QImage decodeStill(const QByteArray& bytes, bool alpha, int width, int height, DamagedData damaged,
                   QString& damage) {
    // The fill is asked for only when salvaging, the one case where rows that libwebp has not
    // fully written are kept.
    const auto fill =
        damaged == DamagedData::Salvage ? RasterPicture::Fill::Clear : RasterPicture::Fill::None;
    QImage image = alpha ? RasterPicture::newTransparent(width, height, fill)
                         : RasterPicture::newOpaque(width, height, fill);
    Config c(image);
    const VP8StatusCode status = WebPDecode(dataOf(bytes), std::size_t(bytes.size()), &c.config);
    if (status == VP8_STATUS_OK)
        return image;
    // Any failure other than running out of data, or running out of data without salvaging,
    // raises.
    if (status != VP8_STATUS_NOT_ENOUGH_DATA || damaged != DamagedData::Salvage)
        libwebp::failWith(status, width, height);
    const int reached = rowsReached(bytes, image);
    // Not one complete row decoded: there is nothing to keep, so the picture is refused.
    if (reached <= 0)
        libwebp::failWith(status, width, height);
    const int rowBytes = alpha ? 4 * width : 3 * width;
    // Rows from `reached` down are reset: zero bytes (transparent) with alpha, 0xFF (white)
    // without. Example: height 480 and reached 300 reset rows 300 to 479, and the note reads "from
    // row 300 of 480".
    for (int y = reached; y < height; ++y)
        std::memset(image.scanLine(y), alpha ? 0 : 0xFF, std::size_t(rowBytes));
    damage = QStringLiteral("the file ends early (from row %1 of %2)").arg(reached).arg(height);
    return image;
}

// The first frame of an animation as libwebp's animation decoder draws it
// onto the canvas.
QImage decodeFirstFrame(const QByteArray& bytes, int width, int height) {
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    // BGRA bytes are the same as ARGB32's memory order on little-endian machines; big-endian
    // machines swap each pixel below.
    options.color_mode = MODE_BGRA;
    options.use_threads = 1;
    const WebPData data{dataOf(bytes), std::size_t(bytes.size())};
    const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> anim(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // A decoder that cannot be made, or a first frame that cannot be drawn, is reported as a
    // bitstream error.
    if (!anim || !WebPAnimDecoderGetNext(anim.get(), &canvas, &timestamp))
        libwebp::fail(libwebp::statusText(VP8_STATUS_BITSTREAM_ERROR));
    QImage image = RasterPicture::newTransparent(width, height, RasterPicture::Fill::None);
    // The canvas is tightly packed at width × 4 bytes per row and belongs to `anim`, which is
    // freed on return. Its pixels are copied out row by row into the image's scanlines.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), canvas + std::size_t(y) * std::size_t(width) * 4,
                    std::size_t(width) * 4);
    if (Q_BYTE_ORDER == Q_BIG_ENDIAN) { // ARGB32 is A, R, G, B in memory there
        for (int y = 0; y < height; ++y)
            for (uint8_t* p = image.scanLine(y); p < image.scanLine(y) + 4 * width; p += 4)
                std::reverse(p, p + 4);
    }
    return image;
}

int exifOrientationOf(const QByteArray& exif) {
    // Without EXIF, orientation 1 leaves the picture as stored.
    if (exif.isEmpty())
        return 1;
    // The chunk's bytes get the six-byte "Exif\0\0" header in front, the form in which they are
    // handed to exifOrientation here.
    const QByteArray segment = QByteArray("Exif\0\0", 6) + exif;
    return exifOrientation(dataOf(segment), std::size_t(segment.size()));
}

} // namespace

std::unique_ptr<Picture> decodeWebp(const QByteArray& bytes, const DecodeOptions& options) {
    // Cleared first, so that if the demuxer raises, the caller's metadata is empty rather than
    // left from an earlier file.
    if (options.metadata)
        *options.metadata = PhotoMetadata();
    // When salvaging, the demuxer is asked to tolerate damage.
    const libwebp::Demuxer demux(bytes, options.damaged == DamagedData::Salvage);
    const PhotoMetadata found = libwebp::webpMetadata(demux);
    if (options.metadata)
        *options.metadata = found;
    if (options.headersOnly)
        return nullptr;
    const int width = demux.width(), height = demux.height();
    // The memory check uses the container's size before anything is allocated.
    checkWholePictureMemory(width, height); // libwebp decodes a picture whole
    if (demux.animated()) {
        // A cut-off animation is refused even when salvaging. The first frame carries no damage
        // note and is not turned upright.
        if (demux.endsEarly())
            libwebp::fail(libwebp::statusText(VP8_STATUS_NOT_ENOUGH_DATA));
        return std::make_unique<RasterPicture>(decodeFirstFrame(bytes, width, height));
    }
    WebPBitstreamFeatures features;
    // The still picture's size and alpha come from the bitstream's own features, while the error
    // message uses the container's size.
    if (const VP8StatusCode s =
            WebPGetFeatures(dataOf(bytes), std::size_t(bytes.size()), &features);
        s != VP8_STATUS_OK)
        libwebp::failWith(s, width, height);
    QString damage;
    QImage image = decodeStill(bytes, features.has_alpha, features.width, features.height,
                               options.damaged, damage);
    auto picture = std::make_unique<RasterPicture>(
        uprightImage(std::move(image), exifOrientationOf(found.exif)));
    picture->setDamage(damage);
    return picture;
}

} // namespace tessaly
