/*
 * Writes PNG files through libpng, which frames the header, the metadata chunks and each chunk,
 * while PngImageData makes the compressed image data. PngEncoding starts libpng when it is built,
 * passes each band to PngImageData and writes the pieces it returns as IDAT chunks; finish adds
 * IEND. A libpng failure jumps back to the setjmp in start or writeChunk, which then return false,
 * and the caller throws with the reported message.
 */
#include "compositing/encoding/PngWriter.h"

#include "compositing/codecs/LibPng.h"
#include "compositing/encoding/PngImageData.h"
#include "platform/Error.h"

#include <csetjmp>
#include <new>
#include <utility>
#include <vector>

namespace tessaly {

namespace {

// These are kept free of C++ objects with destructors: libpng leaves them by
// longjmp.
bool start(PngWriteStruct& e, int width, int height, PngMetadataWriting& metadata,
           QByteArray& out) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    writeToMemory(e.png, out);
    png_set_IHDR(e.png, e.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    metadata.setOn(e.png, e.info);
    png_write_info(e.png, e.info);
    png_set_bgr(e.png);
    return true;
}

// The image data are made by PngImageData; libpng frames them as chunks.
bool writeChunk(PngWriteStruct& e, const char* type, const QByteArray& data) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    png_write_chunk(e.png, reinterpret_cast<png_const_bytep>(type),
                    reinterpret_cast<png_const_bytep>(data.constData()), std::size_t(data.size()));
    return true;
}

class PngEncoding final : public StreamEncoding {
public:
    PngEncoding(int width, int height, const PhotoMetadata& metadata, int level)
        : metadata_(metadata), data_(width, height, level) {
        // A libpng structure that could not be made is treated as running out of memory.
        if (!e_.png || !e_.info)
            throw std::bad_alloc();
        if (!start(e_, width, height, chunks_, out_))
            raise();
    }
    void encode(const Bitmap24& band) override {
        for (const QByteArray& data : data_.compress(band))
            if (!writeChunk(e_, "IDAT", data))
                raise();
    }
    void finish() override {
        if (!writeChunk(e_, "IEND", {}))
            raise();
    }
    // Leaves out_ empty, so the next take returns only bytes made after this one.
    QByteArray take() override { return std::exchange(out_, QByteArray()); }

private:
    [[noreturn]] void raise() const {
        throw Error(format("PNG error: %s", {QString::fromLatin1(report_.message)}));
    }

    // Members are built in declaration order: metadata_ comes before chunks_ and report_ before
    // e_, because each later one is made from the earlier one.
    PhotoMetadata metadata_;
    PngMetadataWriting chunks_{metadata_};
    PngReport report_;
    PngWriteStruct e_{report_};
    QByteArray out_; // libpng's output goes here
    PngImageData data_;
};

} // namespace

std::unique_ptr<StreamEncoding> pngEncoding(int width, int height, const PhotoMetadata& metadata,
                                            int level) {
    return std::make_unique<PngEncoding>(width, height, metadata, level);
}

QByteArray encodePng(const Bitmap24& bitmap, const PhotoMetadata& metadata, int level) {
    // One band holding every row, so the whole file comes out of a single take.
    PngEncoding e(bitmap.width(), bitmap.height(), metadata, level);
    e.encode(bitmap);
    e.finish();
    return e.take();
}

} // namespace tessaly
