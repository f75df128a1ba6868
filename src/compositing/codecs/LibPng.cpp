#include "compositing/codecs/LibPng.h"

#include "compositing/metadata/RawProfile.h"
#include "compositing/metadata/ResolutionUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace tessaly {

namespace {

void onError(png_structp png, png_const_charp text) {
    auto* report = static_cast<PngReport*>(png_get_error_ptr(png));
    std::snprintf(report->message, sizeof report->message, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
}

// A wrong checksum is the one warning that tells of damage. libpng's other
// warnings and benign errors are harmless here: image data beyond the
// picture's end (nothing lost), colour profiles and chunks that writers
// commonly get slightly wrong, which the pixels do not use.
void onWarning(png_structp png, png_const_charp text) {
    auto* report = static_cast<PngReport*>(png_get_error_ptr(png));
    const std::string_view warning(text ? text : "");
    if (report->damage[0] || !warning.ends_with("CRC error"))
        return;
    std::snprintf(report->damage, sizeof report->damage, "%s", text);
}

void onRead(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->pos)
        png_error(png, "unexpected end of file");
    std::memcpy(out, input->data + input->pos, count);
    input->pos += count;
}

void onWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<QByteArray*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        output->append(reinterpret_cast<const char*>(data), qsizetype(size));
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void onFlush(png_structp) {}

bool isCritical(const png_byte* type) {
    return (type[0] & 0x20) == 0;
}

png_bytep bytesOf(const QByteArray& data) {
    return reinterpret_cast<png_bytep>(const_cast<char*>(data.constData()));
}

png_text textChunk(const char* keyword, int compression, const QByteArray& text) {
    png_text chunk{};
    chunk.compression = compression;
    chunk.key = const_cast<char*>(keyword);
    chunk.text = const_cast<char*>(text.constData());
    if (compression == PNG_ITXT_COMPRESSION_NONE)
        chunk.itxt_length = std::size_t(text.size());
    else
        chunk.text_length = std::size_t(text.size());
    return chunk;
}

// A JPEG comment as a "Comment" text chunk, up to its first zero byte (which
// a text chunk cannot hold): tEXt reads its bytes as Latin-1, so a comment
// in UTF-8 beyond ASCII goes into an iTXt chunk, which says UTF-8.
png_text commentChunk(const QByteArray& comment) {
    const QByteArray text = comment.left(comment.indexOf('\0'));
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
    const bool utf8 = !ascii && QString::fromUtf8(text).toUtf8() == text;
    // libpng takes the text up to its first zero byte.
    return textChunk(kPngCommentKeyword,
                     utf8 ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE, comment);
}

} // namespace

PngReadStruct::PngReadStruct(PngReport& report) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &report, onError, onWarning);
    if (png)
        info = png_create_info_struct(png);
}

PngReadStruct::~PngReadStruct() {
    png_destroy_read_struct(&png, &info, nullptr);
}

PngWriteStruct::PngWriteStruct(PngReport& report) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, onError, onWarning);
    if (png)
        info = png_create_info_struct(png);
}

PngWriteStruct::~PngWriteStruct() {
    png_destroy_write_struct(&png, &info);
}

void readFromMemory(png_structp png, PngInput& input) {
    png_set_read_fn(png, &input, onRead);
}

void writeToMemory(png_structp png, QByteArray& output) {
    png_set_write_fn(png, &output, onWrite, onFlush);
}

void PngMetadataReading::handOver(png_structp png, std::size_t fileSize) {
    png_set_read_user_chunk_fn(png, this, onChunk);
    // A chunk is taken whatever its size, as long as the file holds it; one
    // that claims more fails as it reads, before libpng allocates its length.
    png_set_chunk_malloc_max(png, fileSize);
}

int PngMetadataReading::onChunk(png_structp png, png_unknown_chunkp chunk) {
    auto* self = static_cast<PngMetadataReading*>(png_get_user_chunk_ptr(png));
    // The image data come here only when they are read past unread.
    if (std::memcmp(chunk->name, kPngImageData, 4) == 0)
        self->pastImageData_ = true;
    // An unknown critical chunk is libpng's error before the image data, as
    // without this callback; after them it is read past, as libpng does when
    // png_read_end is not given the info.
    if (isCritical(chunk->name))
        return self->pastImageData_ || (chunk->location & PNG_AFTER_IDAT) ? 1 : 0;
    bool taken = true;
    try {
        self->chunks_.take(
            reinterpret_cast<const char*>(chunk->name),
            QByteArray(reinterpret_cast<const char*>(chunk->data), qsizetype(chunk->size)));
    } catch (const std::bad_alloc&) {
        taken = false;
    }
    if (!taken)
        png_error(png, "Out of memory");
    return 1; // nothing for libpng to keep
}

void readPastImageData(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER,
                                reinterpret_cast<png_const_bytep>(kPngImageData), 1);
}

void readPastLatePaletteChunks(png_structp png) {
    static const png_byte types[] = "PLTE\0tRNS";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, types, 2);
}

PngMetadataWriting::PngMetadataWriting(const PhotoMetadata& metadata) : metadata_(metadata) {
    if (!metadata.xmp.isEmpty())
        texts_.push_back(textChunk(kPngXmpKeyword, PNG_ITXT_COMPRESSION_NONE, metadata.xmp));
    if (!metadata.iptc.isEmpty()) {
        iptcText_ = rawProfileText("iptc", metadata.iptc);
        static const QByteArray keyword = QByteArray(kPngRawProfileKeyword) + "iptc";
        texts_.push_back(textChunk(keyword.constData(), PNG_TEXT_COMPRESSION_zTXt, iptcText_));
    }
    for (const QByteArray& comment : metadata.comments)
        texts_.push_back(commentChunk(comment));
}

void PngMetadataWriting::setOn(png_structp png, png_infop info) {
    const PhotoMetadata& m = metadata_;
    if (!m.exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(m.exif.size()), bytesOf(m.exif));
    // The profile is carried byte for byte: libpng's doubts about one (a
    // known sRGB profile with a wrong checksum, say) leave it out at most,
    // never the picture.
    png_set_benign_errors(png, 1);
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    if (!m.icc.isEmpty())
        png_set_iCCP(png, info, kPngProfileName, PNG_COMPRESSION_TYPE_BASE, bytesOf(m.icc),
                     png_uint_32(m.icc.size()));
    if (!texts_.empty())
        png_set_text(png, info, texts_.data(), int(texts_.size()));
    if (m.resolution) {
        const PngPhysical p = pngPhysical(*m.resolution);
        png_set_pHYs(png, info, p.x, p.y, p.unit);
    }
}

} // namespace tessaly
