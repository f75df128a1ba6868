/*
 * Decodes the primary image of a HEIF container into a picture. decodeHeif reads the container and
 * its metadata, then hands the primary image's handle to decodePixels. decodePixels has libheif
 * decode the whole image as interleaved RGB or RGBA samples of 8 or 16 bits, checks the result
 * against the handle's description, and copies it row by row through SampleRow. Opaque images
 * become 24-bit bitmaps and images with alpha become raster pictures, and the first libheif
 * warning becomes the damage note.
 */
#include "compositing/decoding/HeifDecoder.h"

#include "compositing/codecs/LibHeif.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/BitmapPicture.h"
#include "compositing/picture/RasterPicture.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>

namespace tessaly {

namespace {

// Deleter that lets a unique_ptr own the options that heif_decoding_options_alloc returns.
struct FreeOptions {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The decoded samples of one row, whatever their depth, read as 8 bits.
class SampleRow {
public:
    SampleRow(const heif_image* image, int bits) : bits_(bits) {
        data_ = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride_);
        // For 10 bits, max_ is 1023.
        max_ = (1u << bits) - 1;
    }
    bool valid() const { return data_ != nullptr; }
    void setRow(int y) { row_ = data_ + std::size_t(y) * std::size_t(stride_); }
    // Sample i of the row; deeper samples are scaled to 0..255 rounded to
    // nearest, so that the brightest value stays 255.
    unsigned operator[](int i) const {
        if (bits_ <= 8)
            return row_[i];
        // Deep samples are two bytes each, little-endian, as the _LE chromas in decodePixels ask
        // for. Values above max_ are clamped first. For 10 bits, 512 gives (512 x 255 + 511) /
        // 1023 = 128.
        const unsigned v = unsigned(row_[2 * i]) | unsigned(row_[2 * i + 1]) << 8;
        return (std::min(v, max_) * 255 + max_ / 2) / max_;
    }

private:
    const uint8_t* data_ = nullptr;
    const uint8_t* row_ = nullptr;
    int stride_ = 0;
    int bits_;
    unsigned max_;
};

// The samples come as R, G, B and are written to the bitmap as B, G, R.
std::unique_ptr<Picture> opaquePicture(SampleRow& samples, int width, int height) {
    Bitmap24 bitmap = BitmapPicture::newPixels(width, height);
    for (int y = 0; y < height; ++y) {
        samples.setRow(y);
        uint8_t* out = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = uint8_t(samples[3 * x + 2]);
            out[1] = uint8_t(samples[3 * x + 1]);
            out[2] = uint8_t(samples[3 * x]);
        }
    }
    return std::make_unique<BitmapPicture>(std::move(bitmap));
}

// A colour premultiplied by its alpha, made straight again.
unsigned straight(unsigned c, unsigned a) {
    // Rounds to nearest and clamps a colour above its alpha to 255. For example, c = 64 and a =
    // 128 gives (16320 + 64) / 128 = 128. A fully transparent pixel gets black.
    return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a);
}

std::unique_ptr<Picture> transparentPicture(SampleRow& samples, int width, int height,
                                            bool premultiplied) {
    // Fill::None is enough because every pixel of every row is written below.
    QImage image = RasterPicture::newTransparent(width, height, RasterPicture::Fill::None);
    for (int y = 0; y < height; ++y) {
        samples.setRow(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned a = samples[4 * x + 3];
            unsigned r = samples[4 * x], g = samples[4 * x + 1], b = samples[4 * x + 2];
            if (premultiplied)
                r = straight(r, a), g = straight(g, a), b = straight(b, a);
            out[x] = qRgba(int(r), int(g), int(b), int(a));
        }
    }
    return std::make_unique<RasterPicture>(std::move(image));
}

// The first thing libheif decoded past, when it kept going.
QString firstWarning(heif_image* image) {
    heif_error warning{};
    // Reads at most one warning, the first. The result is empty when libheif recorded none.
    if (heif_image_get_decoding_warnings(image, 0, &warning, 1) < 1)
        return {};
    return QString::fromUtf8(warning.message ? warning.message : "damaged data");
}

libheif::Image decodeImage(const heif_image_handle* handle, heif_chroma chroma,
                           DamagedData damaged) {
    const std::unique_ptr<heif_decoding_options, FreeOptions> options(
        heif_decoding_options_alloc());
    // Strict decoding makes libheif fail where it would otherwise only warn, when damage is
    // refused.
    options->strict_decoding = damaged == DamagedData::Refuse ? 1 : 0;
    heif_image* image = nullptr;
    libheif::checkRead(
        heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, options.get()));
    return libheif::Image(image);
}

std::unique_ptr<Picture> decodePixels(const heif_image_handle* handle, DamagedData damaged) {
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    // Checked before decoding, since the whole picture's memory is taken at once.
    checkWholePictureMemory(width, height); // libheif decodes a picture whole
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
    const heif_chroma chroma =
        alpha ? (deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA)
              : (deep ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB);
    const libheif::Image image = decodeImage(handle, chroma, damaged);
    const QString damage = firstWarning(image.get());
    // A warning under Refuse throws here, before any pixel is copied.
    if (!damage.isEmpty() && damaged == DamagedData::Refuse)
        throw Error(QStringLiteral("HEIF image is not valid: %1").arg(damage));
    const int bits =
        deep ? heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) : 8;
    SampleRow samples(image.get(), bits);
    // Refuses a decoded plane that is missing, has a depth SampleRow cannot read, or has a size
    // other than the handle's, because the row loops trust width and height.
    if (!samples.valid() || bits < 8 || bits > 16 ||
        heif_image_get_primary_width(image.get()) != width ||
        heif_image_get_primary_height(image.get()) != height)
        throw Error(QStringLiteral("HEIF image is not valid: the decoded image does not match "
                                   "its description"));
    std::unique_ptr<Picture> picture =
        alpha ? transparentPicture(samples, width, height,
                                   heif_image_is_premultiplied_alpha(image.get()) != 0)
              : opaquePicture(samples, width, height);
    // Empty when libheif gave no warning.
    picture->setDamage(damage);
    return picture;
}

} // namespace

std::unique_ptr<Picture> decodeHeif(const QByteArray& bytes, const DecodeOptions& options) {
    // Reset first so that a failure while reading leaves no stale metadata.
    if (options.metadata)
        *options.metadata = PhotoMetadata();
    libheif::Context context;
    libheif::readFromMemory(context, bytes);
    const libheif::Handle handle = libheif::primaryImage(context);
    if (options.metadata)
        libheif::readMetadata(handle.get(), *options.metadata);
    // Metadata are filled before this return, so a headers-only call still gets them.
    if (options.headersOnly)
        return nullptr;
    return decodePixels(handle.get(), options.damaged);
}

} // namespace tessaly
