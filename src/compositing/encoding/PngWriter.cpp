#include "compositing/encoding/PngWriter.h"

#include "compositing/codecs/LibPng.h"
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

bool encodeRows(PngWriteStruct& e, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    png_write_rows(e.png, rows.data(), png_uint_32(rows.size()));
    return true;
}

bool end(PngWriteStruct& e) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    // Without the info again: libpng would write its eXIf chunk a second time.
    png_write_end(e.png, nullptr);
    return true;
}

class PngEncoding final : public StreamEncoding {
public:
    PngEncoding(int width, int height, const PhotoMetadata& metadata) : metadata_(metadata) {
        if (!e_.png || !e_.info)
            throw std::bad_alloc();
        if (!start(e_, width, height, chunks_, out_))
            raise();
    }
    void encode(const Bitmap24& band) override {
        rows_.resize(std::size_t(band.height()));
        for (int y = 0; y < band.height(); ++y)
            rows_[std::size_t(y)] = const_cast<png_bytep>(band.scanLine(y));
        if (!encodeRows(e_, rows_))
            raise();
    }
    void finish() override {
        if (!end(e_))
            raise();
    }
    QByteArray take() override { return std::exchange(out_, QByteArray()); }

private:
    [[noreturn]] void raise() const {
        throw Error(format("PNG error: %s", {QString::fromLatin1(report_.message)}));
    }

    PhotoMetadata metadata_;
    PngMetadataWriting chunks_{metadata_};
    PngReport report_;
    PngWriteStruct e_{report_};
    QByteArray out_; // libpng's output goes here
    std::vector<png_bytep> rows_;
};

} // namespace

std::unique_ptr<StreamEncoding> pngEncoding(int width, int height, const PhotoMetadata& metadata) {
    return std::make_unique<PngEncoding>(width, height, metadata);
}

QByteArray encodePng(const Bitmap24& bitmap, const PhotoMetadata& metadata) {
    PngEncoding e(bitmap.width(), bitmap.height(), metadata);
    e.encode(bitmap);
    e.finish();
    return e.take();
}

} // namespace tessaly
