#include "compositing/decoding/JxlDecoder.h"

#include "compositing/codecs/LibJxl.h"
#include "compositing/metadata/OffsetExif.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/RasterPicture.h"
#include "platform/Error.h"

#include <algorithm>
#include <utility>

namespace tessaly {

namespace {

// No real XMP packet or EXIF block comes near this; a larger box is left out.
constexpr qsizetype kMaxMetadataBox = qsizetype(64) << 20;

// The metadata box being read: libjxl fills the buffer, which grows as it
// asks for more room.
class BoxReading {
public:
    void start(JxlDecoder* dec, const QByteArray& type) {
        type_ = type;
        content_.resize(4096);
        JxlDecoderSetBoxBuffer(dec, reinterpret_cast<uint8_t*>(content_.data()),
                               std::size_t(content_.size()));
    }
    void grow(JxlDecoder* dec) {
        const qsizetype used = content_.size() - qsizetype(JxlDecoderReleaseBoxBuffer(dec));
        if (content_.size() * 2 > kMaxMetadataBox) {
            type_.clear(); // read on past it, keeping nothing
            return;
        }
        content_.resize(content_.size() * 2);
        JxlDecoderSetBoxBuffer(dec, reinterpret_cast<uint8_t*>(content_.data()) + used,
                               std::size_t(content_.size() - used));
    }
    // The box is whole once the next one starts or the file ends.
    void finish(JxlDecoder* dec, PhotoMetadata& found) {
        const qsizetype left = qsizetype(JxlDecoderReleaseBoxBuffer(dec));
        if (type_.isEmpty())
            return;
        content_.truncate(content_.size() - left);
        if (type_ == libjxl::kExifBox && found.exif.isEmpty())
            found.exif = exifAfterOffset(content_);
        else if (type_ == libjxl::kXmpBox && found.xmp.isEmpty())
            found.xmp = content_;
        type_.clear();
        content_.clear();
    }

private:
    QByteArray type_;
    QByteArray content_;
};

// Where libjxl's pixels go: the image's rows, found without calling into
// QImage from libjxl's threads (scanLine() counts a detach).
struct Rows {
    uint8_t* first = nullptr;
    std::size_t stride = 0;
    uint8_t* row(std::size_t y) const { return first + y * stride; }
};

// One decoding: libjxl's events handled in turn.
struct JxlReading {
    JxlDecoderPtr dec = JxlDecoderMake(nullptr);
    JxlThreadParallelRunnerPtr pool;
    JxlBasicInfo info{};
    PhotoMetadata found;
    BoxReading box;
    QImage image;
    Rows rows;
    bool frameDone = false;
    // Damage salvaged: the input is left open, so that a cut file asks for
    // more rather than fail, and what it decoded is flushed into the image.
    bool salvage = false;
    bool cut = false;

    bool alpha() const { return info.alpha_bits > 0; }
    // The upright size: orientations 5 to 8 trade width and height.
    QSize size() const {
        const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
        return turned ? QSize(int(info.ysize), int(info.xsize))
                      : QSize(int(info.xsize), int(info.ysize));
    }
};

// The profile of the pixels as libjxl gives them: none for sRGB, which every
// reader takes for granted; else the file's own profile, or the one libjxl
// makes for a colour space that the file names by its code (Display P3, say).
QByteArray dataProfile(JxlDecoder* dec) {
    JxlColorEncoding named;
    if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &named) ==
            JXL_DEC_SUCCESS &&
        named.color_space == JXL_COLOR_SPACE_RGB && named.white_point == JXL_WHITE_POINT_D65 &&
        named.primaries == JXL_PRIMARIES_SRGB &&
        named.transfer_function == JXL_TRANSFER_FUNCTION_SRGB)
        return {};
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0)
        return {};
    QByteArray icc(qsizetype(size), '\0');
    if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t*>(icc.data()),
                                       size) != JXL_DEC_SUCCESS)
        return {};
    return icc;
}

// libjxl hands over stretches of rows, from its threads at once, each
// stretch its own.
void takeOpaque(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
    const auto* rows = static_cast<const Rows*>(opaque);
    const auto* rgb = static_cast<const uint8_t*>(pixels);
    uint8_t* out = rows->row(y) + 3 * x;
    for (std::size_t i = 0; i < count; ++i, rgb += 3, out += 3) {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
    }
}

template <bool premultiplied>
void takeAlpha(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
    const auto* rows = static_cast<const Rows*>(opaque);
    const auto* rgba = static_cast<const uint8_t*>(pixels);
    auto* out = reinterpret_cast<QRgb*>(rows->row(y)) + x;
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned a = rgba[3];
        const auto straight = [a](unsigned c) {
            return !premultiplied || a == 255 ? c
                   : a == 0                   ? 0
                                              : std::min(255u, (c * 255 + a / 2) / a);
        };
        out[i] =
            qRgba(int(straight(rgba[0])), int(straight(rgba[1])), int(straight(rgba[2])), int(a));
    }
}

void setUpOutput(JxlReading& r) {
    if (r.frameDone) { // a later frame of an animation
        JxlDecoderSkipCurrentFrame(r.dec.get());
        return;
    }
    const QSize size = r.size();
    const auto fill = r.salvage ? RasterPicture::Fill::Clear : RasterPicture::Fill::None;
    r.image = r.alpha() ? RasterPicture::newTransparent(size.width(), size.height(), fill)
                        : RasterPicture::newOpaque(size.width(), size.height(), fill);
    const JxlPixelFormat format{r.alpha() ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    const JxlImageOutCallback take = !r.alpha()                   ? takeOpaque
                                     : r.info.alpha_premultiplied ? takeAlpha<true>
                                                                  : takeAlpha<false>;
    r.rows = {r.image.bits(), std::size_t(r.image.bytesPerLine())};
    if (JxlDecoderSetImageOutCallback(r.dec.get(), &format, take, &r.rows) != JXL_DEC_SUCCESS)
        libjxl::fail(QStringLiteral("libjxl cannot give its pixels in 8-bit form"));
}

void takeBasicInfo(JxlReading& r, bool headersOnly) {
    if (JxlDecoderGetBasicInfo(r.dec.get(), &r.info) != JXL_DEC_SUCCESS)
        libjxl::fail(QStringLiteral("its header is damaged"));
    if (!headersOnly)
        checkWholePictureMemory(r.size().width(), r.size().height()); // decoded whole
}

void discard(void*, std::size_t, std::size_t, std::size_t, const void*) {}

// Whether libjxl, decoding the file again told that more may follow, asks
// for more before the end of the last frame: the file was cut, rather than
// damaged. Only a file that failed is read so a second time.
bool endsEarly(const QByteArray& bytes) {
    const JxlDecoderPtr dec = JxlDecoderMake(nullptr);
    JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                       std::size_t(bytes.size()));
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    bool last = false, lastDone = false;
    for (;;) {
        switch (JxlDecoderProcessInput(dec.get())) {
        case JXL_DEC_NEED_MORE_INPUT:
            return !lastDone;
        case JXL_DEC_FRAME: {
            JxlFrameHeader header;
            last =
                JxlDecoderGetFrameHeader(dec.get(), &header) == JXL_DEC_SUCCESS && header.is_last;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (JxlDecoderSetImageOutCallback(dec.get(), &format, discard, nullptr) !=
                JXL_DEC_SUCCESS)
                return false;
            break;
        case JXL_DEC_FULL_IMAGE:
            lastDone = last;
            break;
        case JXL_DEC_ERROR:
        case JXL_DEC_SUCCESS:
            return false;
        default:
            break;
        }
    }
}

[[noreturn]] void failReading(const QByteArray& bytes) {
    libjxl::fail(!libjxl::startsAsJxl(bytes) ? QStringLiteral("not a JPEG XL file")
                 : endsEarly(bytes)          ? QStringLiteral("the file ends early")
                                             : QStringLiteral("its data are damaged"));
}

// Runs libjxl's events to the end of the file; without pixels, only the
// headers and boxes are read.
void readAll(JxlReading& r, const QByteArray& bytes, bool headersOnly) {
    JxlDecoder* dec = r.dec.get();
    int events = JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_BOX;
    if (!headersOnly) {
        events |= JXL_DEC_FULL_IMAGE;
        r.pool = libjxl::threadPool();
        JxlDecoderSetParallelRunner(dec, JxlThreadParallelRunner, r.pool.get());
    }
    JxlDecoderSubscribeEvents(dec, events);
    JxlDecoderSetDecompressBoxes(dec, JXL_TRUE);
    JxlDecoderSetInput(dec, reinterpret_cast<const uint8_t*>(bytes.constData()),
                       std::size_t(bytes.size()));
    if (!r.salvage)
        JxlDecoderCloseInput(dec);
    for (;;) {
        switch (JxlDecoderProcessInput(dec)) {
        case JXL_DEC_SUCCESS:
            r.box.finish(dec, r.found);
            return;
        case JXL_DEC_ERROR:
            failReading(bytes);
        case JXL_DEC_NEED_MORE_INPUT:
            if (headersOnly || r.frameDone || (r.salvage && !r.image.isNull())) {
                r.box.finish(dec, r.found);
                r.cut = !headersOnly && !r.frameDone;
                if (r.cut)
                    JxlDecoderFlushImage(dec); // the rest stays white
                return;
            }
            libjxl::fail(QStringLiteral("the file ends early"));
        case JXL_DEC_BASIC_INFO:
            takeBasicInfo(r, headersOnly);
            break;
        case JXL_DEC_COLOR_ENCODING:
            r.found.icc = dataProfile(dec);
            break;
        case JXL_DEC_BOX: {
            r.box.finish(dec, r.found);
            JxlBoxType type;
            if (JxlDecoderGetBoxType(dec, type, JXL_TRUE) != JXL_DEC_SUCCESS)
                break;
            const QByteArray name(type, 4);
            if (name == libjxl::kExifBox || name == libjxl::kXmpBox)
                r.box.start(dec, name);
            break;
        }
        case JXL_DEC_BOX_NEED_MORE_OUTPUT:
            r.box.grow(dec);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            setUpOutput(r);
            break;
        case JXL_DEC_FULL_IMAGE:
            r.frameDone = true;
            break;
        default:
            break;
        }
    }
}

} // namespace

std::unique_ptr<Picture> decodeJxl(const QByteArray& bytes, const DecodeOptions& options) {
    if (options.metadata)
        *options.metadata = PhotoMetadata();
    JxlReading r;
    if (!r.dec)
        throw Error(QStringLiteral("Not enough memory to read a JPEG XL image"));
    r.salvage = options.damaged == DamagedData::Salvage;
    readAll(r, bytes, options.headersOnly);
    if (options.metadata)
        *options.metadata = std::move(r.found);
    if (options.headersOnly)
        return nullptr;
    if (!r.frameDone && !r.cut)
        libjxl::fail(QStringLiteral("it holds no picture"));
    auto picture = std::make_unique<RasterPicture>(std::move(r.image));
    if (r.cut)
        picture->setDamage(QStringLiteral("the file ends early; its picture is shown as far as "
                                          "libjxl could decode it, white beyond"));
    return picture;
}

} // namespace tessaly
