#include "compositing/decoding/PngDecoder.h"

#include "compositing/decoding/ClaimedSize.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/BitmapPicture.h"
#include "compositing/picture/RasterPicture.h"
#include "platform/Error.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <string_view>
#include <vector>

namespace tessaly {

namespace {

// The state libpng's callbacks see. No C++ exception may cross libpng: its
// errors come back here through longjmp and are raised once libpng's frames
// are gone.
struct PngSource {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    const char* invalidMessage = nullptr; // replaces the PNG text when set
    char message[160] = {};
    char damage[160] = {}; // the first damaged chunk libpng read past
    std::jmp_buf jump;
};

void onError(png_structp png, png_const_charp text) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", text ? text : "unknown error");
    std::longjmp(src->jump, 1);
}

// libpng warns, and reads on, about a chunk whose checksum is wrong where it
// may use or drop it (an ancillary chunk always; the image data too when
// damage is salvaged): the file is damaged, and the first such chunk is
// noted. Its other warnings and benign errors are harmless here: image data
// beyond the picture's end (nothing lost), colour profiles and chunks that
// writers commonly get slightly wrong, which the pixels do not use.
void onWarning(png_structp png, png_const_charp text) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    const std::string_view warning(text ? text : "");
    if (src->damage[0] || !warning.ends_with("CRC error"))
        return;
    std::snprintf(src->damage, sizeof src->damage, "%s", text);
}

void onRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos)
        png_error(png, "unexpected end of file");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

[[noreturn]] void fail(const PngSource& src) {
    if (src.invalidMessage)
        throw Error(QString::fromLatin1(src.invalidMessage));
    throw Error(QStringLiteral("PNG image is not valid: %1").arg(QString::fromLatin1(src.message)));
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Whether the decoded pixels carry transparency that shows.
bool hasTransparency(png_structp png, png_infop info) {
    if (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA)
        return true;
    if (!png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
        return true; // a colour key
    png_bytep alphas = nullptr;
    int count = 0;
    png_get_tRNS(png, info, &alphas, &count, nullptr);
    for (int i = 0; i < count; ++i) {
        if (alphas[i] != 255)
            return true;
    }
    return false;
}

// Sets up the output form: BGR bytes, or 32-bit ARGB values with alpha.
void chooseTransforms(png_structp png, png_infop info, bool alpha) {
    png_set_expand(png); // palette, low-bit grey and tRNS to full channels
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!alpha) {
        png_set_strip_alpha(png);
        png_set_bgr(png);
    } else {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
#else
        png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
#endif
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

bool readHeader(PngReader& r, PngSource& src, DamagedData damaged) {
    if (setjmp(src.jump))
        return false;
    png_set_read_fn(r.png, &src, onRead);
    if (damaged == DamagedData::Salvage)
        png_set_crc_action(r.png, PNG_CRC_WARN_USE, PNG_CRC_WARN_USE);
    // The program's own pixel limit applies, not libpng's default width limit.
    png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only the header, palette, transparency and image data matter here.
    // Every other chunk is skipped unread, so that a damaged length in a text
    // chunk cannot make libpng allocate and clear gigabytes first.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(r.png, r.info);
    return true;
}

bool readRows(PngReader& r, PngSource& src, png_bytepp rows, png_uint_32 count) {
    if (setjmp(src.jump))
        return false;
    png_read_rows(r.png, rows, nullptr, count);
    return true;
}

// Every pass of an interlaced picture.
bool readImage(PngReader& r, PngSource& src, png_bytepp rows) {
    if (setjmp(src.jump))
        return false;
    png_read_image(r.png, rows);
    return true;
}

bool readEnd(PngReader& r, PngSource& src) {
    if (setjmp(src.jump))
        return false;
    png_read_end(r.png, nullptr);
    return true;
}

bool prepare(PngReader& r, PngSource& src, bool alpha) {
    if (setjmp(src.jump))
        return false;
    chooseTransforms(r.png, r.info, alpha);
    return true;
}

// The bytes of image data (IDAT chunks) that the file holds, as far as it
// reaches.
uint64_t imageDataBytes(const uint8_t* data, std::size_t size) {
    uint64_t total = 0;
    for (std::size_t pos = 8; size - pos >= 8;) {
        const uint8_t* chunk = data + pos;
        const uint64_t length = uint64_t(chunk[0]) << 24 | uint64_t(chunk[1]) << 16 |
                                uint64_t(chunk[2]) << 8 | chunk[3];
        const uint64_t available = size - pos - 8;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
            total += std::min(length, available);
        if (length + 4 >= available)
            break;
        pos += std::size_t(length) + 12;
    }
    return total;
}

// Whether the image data can hold the pixels that the header claims: zlib
// gives at most 258 bytes for every two bits (a match of the longest length
// with one-bit codes), 1032 to a byte; the filter bytes are left out of the
// count, and a first literal's worth allowed, so that no real file falls short.
bool imageDataCanHold(png_structp png, png_infop info, const uint8_t* data, std::size_t size) {
    const uint64_t bitsPerPixel =
        uint64_t(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    const uint64_t pixelBytes = uint64_t(png_get_image_width(png, info)) *
                                png_get_image_height(png, info) * bitsPerPixel / 8;
    return pixelBytes <= (imageDataBytes(data, size) + 1) * 1032;
}

// A PNG stream read up to its pixels, with the output form chosen.
struct PngDecoding {
    PngSource src;
    PngReader r;
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    bool interlaced = false;
    DamagedData damaged;
    // The first row that the data no longer reach, with why, when damage is
    // salvaged; the rows from there on are white.
    QString lost;

    PngDecoding(const uint8_t* data, std::size_t size, const char* invalidMessage,
                DamagedData damaged)
        : damaged(damaged) {
        src.data = data;
        src.size = size;
        src.invalidMessage = invalidMessage;
        r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
        if (r.png)
            r.info = png_create_info_struct(r.png);
        if (!r.png || !r.info)
            throw Error(QStringLiteral("Not enough memory to read a PNG image"));
        if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
            failWith("not a PNG file");
        if (!readHeader(r, src, damaged))
            fail(src);
        width = png_get_image_width(r.png, r.info);
        height = png_get_image_height(r.png, r.info);
        checkPictureSize(width, height);
        if (!imageDataCanHold(r.png, r.info, data, size))
            failWith(qPrintable(claimsMoreThanItsData(width, height, imageDataBytes(data, size))));
        alpha = hasTransparency(r.png, r.info);
        interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
        if (!prepare(r, src, alpha))
            fail(src);
    }

    [[noreturn]] void failWith(const char* reason) {
        std::snprintf(src.message, sizeof src.message, "%s", reason);
        fail(src);
    }

    // The picture's damage note: the data lost, which matters most, else the
    // first damaged chunk read past.
    QString damage() const { return !lost.isEmpty() ? lost : QString::fromLatin1(src.damage); }

    // Reads rows[0] to rows[height - 1], every pass of an interlaced picture.
    void readAll(std::vector<png_bytep>& rows) {
        if (interlaced && damaged == DamagedData::Salvage)
            whiten(rows.data(), height); // the passes the data reach show over white
        const bool read =
            interlaced ? readPasses(rows.data()) : readRowRange(rows.data(), 0, height);
        if (!read || !finish())
            fail(src);
    }

    // Reads a picture without interlacing into the sink's bands, one after
    // the other.
    void readBands(BandSink& sink) {
        std::vector<png_bytep> rows;
        for (png_uint_32 y = 0; y < height;) {
            Bitmap24& band = sink.band(int(y));
            rows.resize(std::size_t(band.height()));
            for (int i = 0; i < band.height(); ++i)
                rows[std::size_t(i)] = band.scanLine(i);
            if (!readRowRange(rows.data(), y, png_uint_32(band.height())))
                failBands(sink);
            y += png_uint_32(band.height());
            sink.bandDecoded();
        }
        if (!finish())
            failBands(sink);
        if (!damage().isEmpty())
            sink.decodedDamaged(damage());
    }

    [[noreturn]] void failBands(BandSink& sink) {
        sink.decodingFailed();
        fail(src);
    }

private:
    // Reads count rows, the picture's rows from first on. Once the data fail,
    // the rest is made white when damage is salvaged; false when it is
    // refused, or when they fail on the first row and there is nothing to
    // keep.
    bool readRowRange(png_bytepp rows, png_uint_32 first, png_uint_32 count) {
        for (png_uint_32 i = 0; i < count; ++i) {
            if (lost.isEmpty() && readRows(r, src, rows + i, 1))
                continue;
            if (lost.isEmpty() &&
                (first + i == 0 ||
                 !lose(QStringLiteral("at row %1 of %2").arg(first + i).arg(height))))
                return false; // refused, or nothing to keep
            whiten(rows + i, count - i);
            break;
        }
        return true;
    }

    // Every pass of an interlaced picture; one that fails once the first
    // rows of the first pass are read leaves those already read.
    bool readPasses(png_bytepp rows) {
        if (readImage(r, src, rows))
            return true;
        const int pass = png_get_current_pass_number(r.png);
        return (pass > 0 || png_get_current_row_number(r.png) > 0) &&
               lose(QStringLiteral("in pass %1 of 7").arg(pass + 1));
    }

    void whiten(png_bytepp rows, png_uint_32 count) const {
        const std::size_t bytes = png_get_rowbytes(r.png, r.info);
        for (png_uint_32 i = 0; i < count; ++i)
            std::memset(rows[i], 0xFF, bytes);
    }

    // Notes where the data failed, when damage is salvaged; false when it is
    // refused.
    bool lose(const QString& where) {
        if (damaged != DamagedData::Salvage)
            return false;
        lost = QStringLiteral("%1 %2").arg(QString::fromLatin1(src.message), where);
        return true;
    }

    // Reads what follows the image data; once they failed, nothing more.
    bool finish() {
        return !lost.isEmpty() || readEnd(r, src) || lose(QStringLiteral("after the image data"));
    }
};

// An opaque picture is read straight into the blend's bitmap form, or into
// the bands of a sink that takes them.
std::unique_ptr<Picture> decodeOpaque(PngDecoding& d, BandSink* sink) {
    if (sink && !d.interlaced && sink->begin(int(d.width), int(d.height))) {
        d.readBands(*sink);
        return nullptr;
    }
    Bitmap24 bitmap = BitmapPicture::newPixels(int(d.width), int(d.height));
    std::vector<png_bytep> rows(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y)
        rows[y] = bitmap.scanLine(int(y));
    d.readAll(rows);
    auto picture = std::make_unique<BitmapPicture>(std::move(bitmap));
    picture->setDamage(d.damage());
    return picture;
}

// Every row is decoded, or the picture is not made at all; rows that
// salvaging cannot reach are made white.
QImage readImage(PngDecoding& d) {
    const auto fill = RasterPicture::Fill::None;
    QImage image = d.alpha ? RasterPicture::newTransparent(int(d.width), int(d.height), fill)
                           : RasterPicture::newOpaque(int(d.width), int(d.height), fill);
    std::vector<png_bytep> rows(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y)
        rows[y] = image.scanLine(int(y));
    d.readAll(rows);
    return image;
}

} // namespace

QImage decodePngImage(const uint8_t* data, std::size_t size, const char* invalidMessage) {
    PngDecoding d(data, size, invalidMessage, DamagedData::Refuse);
    return readImage(d);
}

std::unique_ptr<Picture> decodePng(const QByteArray& bytes) {
    return decodePng(bytes, DecodeOptions());
}

std::unique_ptr<Picture> decodePng(const QByteArray& bytes, const DecodeOptions& options) {
    PngDecoding d(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                  nullptr, options.damaged);
    if (!d.alpha)
        return decodeOpaque(d, options.sink);
    auto picture = std::make_unique<RasterPicture>(readImage(d));
    picture->setDamage(d.damage());
    return picture;
}

} // namespace tessaly
