#include "compositing/encoding/PngWriter.h"

#include "compositing/codecs/LibPng.h"
#include "platform/Error.h"

#include <csetjmp>
#include <new>
#include <vector>

namespace tessaly {

namespace {

// Kept free of C++ objects with destructors: libpng leaves it by longjmp.
bool encode(PngWriteStruct& e, const Bitmap24& bitmap, PngMetadataWriting& metadata,
            QByteArray& out, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(e.png)))
        return false;
    writeToMemory(e.png, out);
    png_set_IHDR(e.png, e.info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    metadata.setOn(e.png, e.info);
    png_write_info(e.png, e.info);
    png_set_bgr(e.png);
    png_write_image(e.png, rows.data());
    // Without the info again: libpng would write its eXIf chunk a second time.
    png_write_end(e.png, nullptr);
    return true;
}

} // namespace

QByteArray encodePng(const Bitmap24& bitmap, const PhotoMetadata& metadata) {
    QByteArray out;
    std::vector<png_bytep> rows(std::size_t(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(bitmap.scanLine(y));
    PngMetadataWriting chunks(metadata);
    PngReport report;
    PngWriteStruct e(report);
    if (!e.png || !e.info)
        throw std::bad_alloc();
    if (!encode(e, bitmap, chunks, out, rows))
        throw Error(format("PNG error: %s", {QString::fromLatin1(report.message)}));
    return out;
}

} // namespace tessaly
