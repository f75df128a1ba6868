/*
 * Encodes a bitmap as a HEIF file with libheif. rgbImage copies the bitmap into a libheif image of
 * interleaved RGB. encodeHeif then sets the encoder's quality, chroma sampling and, for HEVC, its
 * preset, and attaches the ICC profile. It encodes, adds EXIF and XMP to the handle the encode
 * returned, and returns the whole file from memory. The creating and encoding calls pass their
 * status to libheif::checkWrite.
 */
#include "compositing/encoding/HeifWriter.h"

#include "compositing/codecs/LibHeif.h"

namespace tessaly {

namespace {

// Lets unique_ptr release the options with libheif's own free function.
struct FreeOptions {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

// Gives the value of the encoder's "chroma" parameter. Quarter420 breaks out of the switch to
// "420", and so does any value outside the enum.
const char* chromaName(ChromaSampling sampling) {
    switch (sampling) {
    case ChromaSampling::Full444:
        return "444";
    case ChromaSampling::Half422:
        return "422";
    case ChromaSampling::Quarter420:
        break;
    }
    return "420";
}

// The bitmap's rows, top first, as interleaved 8-bit red, green, blue.
libheif::Image rgbImage(const Bitmap24& bitmap) {
    heif_image* made = nullptr;
    libheif::checkWrite(heif_image_create(bitmap.width(), bitmap.height(), heif_colorspace_RGB,
                                          heif_chroma_interleaved_RGB, &made));
    libheif::Image image(made);
    libheif::checkWrite(heif_image_add_plane(image.get(), heif_channel_interleaved, bitmap.width(),
                                             bitmap.height(), 8));
    int stride = 0;
    // libheif chooses the stride, which may exceed width * 3, so each output row is located by
    // stride rather than packed.
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* in = bitmap.scanLine(y);
        uint8_t* out = plane + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < bitmap.width(); ++x, in += 3, out += 3) {
            // The bitmap's pixels are B, G, R; swapping the outer bytes gives R, G, B.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return image;
}

} // namespace

QByteArray encodeHeif(const Bitmap24& bitmap, HeifCoding coding, const JpegSettings& settings,
                      const PhotoMetadata& metadata) {
    libheif::Context context;
    const libheif::Encoder encoder = libheif::encoderFor(
        context, coding == HeifCoding::Av1 ? heif_compression_AV1 : heif_compression_HEVC);
    libheif::checkWrite(heif_encoder_set_lossy_quality(encoder.get(), settings.quality));
    libheif::checkWrite(
        heif_encoder_set_parameter_string(encoder.get(), "chroma", chromaName(settings.sampling)));
    // x265's own default; libheif's "slow" took twice the time for 1.4 %
    // smaller files on a 12-megapixel photo.
    if (coding == HeifCoding::Hevc)
        libheif::checkWrite(heif_encoder_set_parameter_string(encoder.get(), "preset", "medium"));
    const libheif::Image image = rgbImage(bitmap);
    libheif::setProfile(image.get(), metadata.icc);
    const std::unique_ptr<heif_encoding_options, FreeOptions> options(
        heif_encoding_options_alloc());
    // The result is upright: no rotation box.
    options->image_orientation = heif_orientation_normal;
    heif_image_handle* coded = nullptr;
    libheif::checkWrite(heif_context_encode_image(context.get(), image.get(), encoder.get(),
                                                  options.get(), &coded));
    const libheif::Handle handle(coded);
    // The metadata needs the handle that the encode returned, so it can only be added after
    // encoding.
    libheif::addMetadata(context, handle.get(), metadata);
    return libheif::writeToMemory(context);
}

} // namespace tessaly
