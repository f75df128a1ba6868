/*
 * Encodes a whole bitmap as a JPEG XL file with libjxl in one pass. An Encoding owns the encoder
 * and its thread pool. encodeJxl calls describe (size, depth, colour), addBoxes (EXIF, XMP),
 * addFrame (quality, pixels) and output, in that order. output drains the encoded bytes once the
 * input is closed. Every status from libjxl is passed to check, which hands libjxl's error and the
 * picture's size to libjxl::failEncoding.
 */
#include "compositing/encoding/JxlWriter.h"

#include "compositing/codecs/LibJxl.h"

#include <new>
#include <vector>

namespace tessaly {

namespace {

// libjxl takes rows top-down in R, G, B order; the bitmap's are bottom-up in
// B, G, R order.
std::vector<uint8_t> rgbRows(const Bitmap24& bitmap) {
    // Rows are packed at width * 3 bytes with no padding, the layout the JxlPixelFormat in
    // addFrame declares by its zero alignment.
    const std::size_t rowBytes = std::size_t(bitmap.width()) * 3;
    std::vector<uint8_t> rgb(rowBytes * std::size_t(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* in = bitmap.scanLine(y);
        uint8_t* out = rgb.data() + std::size_t(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            out[i] = in[i + 2];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i];
        }
    }
    return rgb;
}

class Encoding {
public:
    explicit Encoding(const Bitmap24& bitmap) : bitmap_(bitmap) {
        // A null encoder or pool is reported as a lack of memory for a picture of this size.
        if (!enc_ || !pool_)
            raiseNoPictureMemory(bitmap.width(), bitmap.height());
        check(JxlEncoderSetParallelRunner(enc_.get(), JxlThreadParallelRunner, pool_.get()));
    }

    void describe(bool lossless, const QByteArray& icc) {
        JxlBasicInfo info;
        JxlEncoderInitBasicInfo(&info);
        info.xsize = uint32_t(bitmap_.width());
        info.ysize = uint32_t(bitmap_.height());
        info.bits_per_sample = 8;
        info.num_color_channels = 3;
        // Lossless coding keeps the samples as they are, in the profile's space.
        info.uses_original_profile = lossless;
        check(JxlEncoderSetBasicInfo(enc_.get(), &info));
        if (!icc.isEmpty()) {
            check(JxlEncoderSetICCProfile(enc_.get(), reinterpret_cast<const uint8_t*>(icc.data()),
                                          std::size_t(icc.size())));
        } else {
            JxlColorEncoding srgb;
            // JXL_FALSE picks sRGB's colour form rather than its grey one.
            JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
            check(JxlEncoderSetColorEncoding(enc_.get(), &srgb));
        }
    }

    void addBoxes(const QByteArray& exif, const QByteArray& xmp) {
        // JxlEncoderUseBoxes is called only when there is at least one box to add.
        if (exif.isEmpty() && xmp.isEmpty())
            return;
        check(JxlEncoderUseBoxes(enc_.get()));
        if (!exif.isEmpty())
            addBox(libjxl::kExifBox, libjxl::exifBox(exif));
        if (!xmp.isEmpty())
            addBox(libjxl::kXmpBox, xmp);
        // Tells libjxl that no more boxes follow, so the file can be finished once the frame is
        // done.
        JxlEncoderCloseBoxes(enc_.get());
    }

    void addFrame(const QualitySettings& settings) {
        JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(enc_.get(), nullptr);
        if (settings.lossless)
            check(JxlEncoderSetFrameLossless(frame, JXL_TRUE));
        else
            check(JxlEncoderSetFrameDistance(frame, libjxl::distanceForQuality(settings.quality)));
        std::vector<uint8_t> rgb;
        // The RGB copy is as large as the picture, so a failure to allocate it is reported the
        // same way as a missing encoder.
        try {
            rgb = rgbRows(bitmap_);
        } catch (const std::bad_alloc&) {
            raiseNoPictureMemory(bitmap_.width(), bitmap_.height());
        }
        // Three 8-bit channels in native order with rows unaligned, matching what rgbRows builds.
        const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        check(JxlEncoderAddImageFrame(frame, &format, rgb.data(), rgb.size()));
        JxlEncoderCloseInput(enc_.get());
    }

    QByteArray output() {
        // The buffer starts at 64 KiB and doubles whenever libjxl asks for more room. For example,
        // a 200 KiB file grows it from 64 to 128 to 256 KiB, and it is then cut to 200 KiB.
        QByteArray file(64 << 10, '\0');
        qsizetype used = 0;
        for (;;) {
            auto* next = reinterpret_cast<uint8_t*>(file.data()) + used;
            std::size_t room = std::size_t(file.size() - used);
            const JxlEncoderStatus status = JxlEncoderProcessOutput(enc_.get(), &next, &room);
            // JxlEncoderProcessOutput shrinks room by what it wrote, so this is the filled length.
            // Resizing may move the buffer, which is why next is rebuilt on every pass.
            used = file.size() - qsizetype(room);
            if (status == JXL_ENC_SUCCESS)
                break;
            // Any status other than success or a request for more room goes to check as an error.
            if (status != JXL_ENC_NEED_MORE_OUTPUT)
                check(status);
            file.resize(file.size() * 2);
        }
        file.truncate(used);
        return file;
    }

private:
    void addBox(const char* type, const QByteArray& content) {
        JxlBoxType name;
        // A box type is four characters with no terminator.
        std::copy(type, type + 4, name);
        check(JxlEncoderAddBox(enc_.get(), name, reinterpret_cast<const uint8_t*>(content.data()),
                               std::size_t(content.size()), JXL_FALSE));
    }

    void check(JxlEncoderStatus status) {
        if (status != JXL_ENC_SUCCESS)
            libjxl::failEncoding(JxlEncoderGetError(enc_.get()), bitmap_.width(), bitmap_.height());
    }

    // A reference, so the bitmap must outlive the Encoding, as it does in encodeJxl.
    const Bitmap24& bitmap_;
    JxlEncoderPtr enc_ = JxlEncoderMake(nullptr);
    JxlThreadParallelRunnerPtr pool_ = libjxl::threadPool();
};

} // namespace

QByteArray encodeJxl(const Bitmap24& bitmap, const QualitySettings& settings,
                     const PhotoMetadata& metadata) {
    Encoding e(bitmap);
    e.describe(settings.lossless, metadata.icc);
    e.addBoxes(metadata.exif, metadata.xmp);
    e.addFrame(settings);
    return e.output();
}

} // namespace tessaly
