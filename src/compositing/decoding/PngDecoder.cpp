#include "compositing/decoding/PngDecoder.h"

#include "compositing/codecs/LibPng.h"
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
#include <vector>

namespace tessaly {

namespace {

[[noreturn]] void fail(const PngReport& report, const char* invalidMessage) {
    if (invalidMessage)
        throw Error(QString::fromLatin1(invalidMessage));
    throw Error(
        QStringLiteral("PNG image is not valid: %1").arg(QString::fromLatin1(report.message)));
}

[[noreturn]] void failWith(PngReport& report, const char* reason, const char* invalidMessage) {
    std::snprintf(report.message, sizeof report.message, "%s", reason);
    fail(report, invalidMessage);
}

// A read struct made for a stream that begins as a PNG one.
void checkStart(const PngReadStruct& r, PngReport& report, const PngInput& input,
                const char* invalidMessage) {
    if (!r.png || !r.info)
        throw Error(QStringLiteral("Not enough memory to read a PNG image"));
    if (input.size < 8 || png_sig_cmp(input.data, 0, 8) != 0)
        failWith(report, "not a PNG file", invalidMessage);
}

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

// The calls into libpng, each in a function of its own that libpng's errors
// jump back to.

void setUpReading(PngReadStruct& r, PngInput& input, PngMetadataReading* metadata) {
    readFromMemory(r.png, input);
    // The program's own pixel limit applies, not libpng's default width limit.
    png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only the header, palette, transparency and image data make the picture.
    // Every other chunk is skipped unread, so that a damaged length in a text
    // chunk cannot make libpng allocate and clear gigabytes first; when the
    // metadata is asked for, they are handed over instead, as far as the file
    // holds them.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (metadata)
        metadata->handOver(r.png, input.size);
}

bool readHeader(PngReadStruct& r, PngInput& input, DamagedData damaged,
                PngMetadataReading* metadata) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    setUpReading(r, input, metadata);
    if (damaged == DamagedData::Salvage)
        png_set_crc_action(r.png, PNG_CRC_WARN_USE, PNG_CRC_WARN_USE);
    png_read_info(r.png, r.info);
    if (metadata)
        readPastLatePaletteChunks(r.png);
    return true;
}

// Every chunk for the metadata alone: the image data are read past like the
// chunks that nothing is taken from, neither inflated nor checked, and no
// checksum is checked either, as nothing is decoded and nothing noted.
bool readChunks(PngReadStruct& r, PngInput& input, PngMetadataReading& metadata) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    setUpReading(r, input, &metadata);
    png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    readPastImageData(r.png);
    png_read_info(r.png, r.info);
    readPastLatePaletteChunks(r.png);
    png_read_end(r.png, r.info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_rows(png, rows, nullptr, count);
    return true;
}

// Every pass of an interlaced picture.
bool readImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

// What follows the image data; its chunks are handed over only when given
// the info.
bool readEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, info);
    return true;
}

bool prepare(PngReadStruct& r, bool alpha) {
    if (setjmp(png_jmpbuf(r.png)))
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
        if (std::memcmp(chunk + 4, kPngImageData, 4) == 0)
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
    PngReport report;
    PngInput input;
    PngReadStruct r{report};
    const char* invalidMessage; // replaces the PNG text when set
    PngMetadataReading metadata;
    bool wantsMetadata;
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    bool interlaced = false;
    DamagedData damaged;
    // The first row that the data no longer reach, with why, when damage is
    // salvaged; the rows from there on are white.
    QString lost;

    PngDecoding(const uint8_t* data, std::size_t size, const char* invalidMessage,
                DamagedData damaged, PhotoMetadata* metadataOut = nullptr)
        : input{data, size}, invalidMessage(invalidMessage), metadata(metadataOut),
          wantsMetadata(metadataOut != nullptr), damaged(damaged) {
        checkStart(r, report, input, invalidMessage);
        if (!readHeader(r, input, damaged, wantsMetadata ? &metadata : nullptr))
            fail(report, invalidMessage);
        width = png_get_image_width(r.png, r.info);
        height = png_get_image_height(r.png, r.info);
        checkPictureSize(width, height);
        if (!imageDataCanHold(r.png, r.info, data, size))
            failWith(qPrintable(claimsMoreThanItsData(width, height, imageDataBytes(data, size))));
        alpha = hasTransparency(r.png, r.info);
        interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
        if (!prepare(r, alpha))
            fail(report, invalidMessage);
    }

    [[noreturn]] void failWith(const char* reason) {
        tessaly::failWith(report, reason, invalidMessage);
    }

    // The picture's damage note: the data lost, which matters most, else the
    // first damaged chunk read past.
    QString damage() const { return !lost.isEmpty() ? lost : QString::fromLatin1(report.damage); }

    // Reads rows[0] to rows[height - 1], every pass of an interlaced picture.
    void readAll(std::vector<png_bytep>& rows) {
        if (interlaced && damaged == DamagedData::Salvage)
            whiten(rows.data(), height); // the passes the data reach show over white
        const bool read =
            interlaced ? readPasses(rows.data()) : readRowRange(rows.data(), 0, height);
        if (!read || !finish())
            fail(report, invalidMessage);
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
        fail(report, invalidMessage);
    }

private:
    // Reads count rows, the picture's rows from first on. Once the data fail,
    // the rest is made white when damage is salvaged; false when it is
    // refused, or when they fail on the first row and there is nothing to
    // keep.
    bool readRowRange(png_bytepp rows, png_uint_32 first, png_uint_32 count) {
        for (png_uint_32 i = 0; i < count; ++i) {
            if (lost.isEmpty() && readRows(r.png, rows + i, 1))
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
        if (readImage(r.png, rows))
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
        lost = QStringLiteral("%1 %2").arg(QString::fromLatin1(report.message), where);
        return true;
    }

    // Reads what follows the image data; once they failed, nothing more.
    bool finish() {
        const bool finished = !lost.isEmpty() || readEnd(r.png, wantsMetadata ? r.info : nullptr) ||
                              lose(QStringLiteral("after the image data"));
        if (finished && !lost.isEmpty() && wantsMetadata)
            findMetadataPastDamage();
        return finished;
    }

    // Without the info, png_read_end reads past the chunks after the image
    // data without handing any over.
    png_infop endInfo() const { return wantsMetadata ? r.info : nullptr; }

    // libpng reads no chunk past the damage that it failed at; the chunks'
    // lengths lead on to those after it.
    void findMetadataPastDamage() {
        metadata.takeEveryChunk(QByteArray::fromRawData(reinterpret_cast<const char*>(input.data),
                                                        qsizetype(input.size)));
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

// What the chunks say, with no pixel decoded.
void readMetadataOnly(const QByteArray& bytes, PhotoMetadata* out) {
    PngReport report;
    PngInput input{reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
    PngReadStruct r(report);
    checkStart(r, report, input, nullptr);
    PngMetadataReading metadata(out);
    if (!readChunks(r, input, metadata))
        fail(report, nullptr);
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
    if (options.metadata)
        *options.metadata = PhotoMetadata();
    if (options.headersOnly) {
        readMetadataOnly(bytes, options.metadata);
        return nullptr;
    }
    PngDecoding d(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                  nullptr, options.damaged, options.metadata);
    if (!d.alpha)
        return decodeOpaque(d, options.sink);
    auto picture = std::make_unique<RasterPicture>(readImage(d));
    picture->setDamage(d.damage());
    return picture;
}

} // namespace tessaly
