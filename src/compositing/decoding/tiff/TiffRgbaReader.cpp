#include "compositing/decoding/tiff/TiffRgbaReader.h"

#include "compositing/codecs/LibTiff.h"
#include "compositing/picture/RasterPicture.h"

#include <algorithm>

namespace tessaly {

namespace {

// libtiff delivers red in the low byte and premultiplied colour; the picture
// keeps QRgb values with straight alpha.
void toStraightArgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = row[x];
            const unsigned a = TIFFGetA(p);
            unsigned r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            row[x] = qRgba(int(r), int(g), int(b), int(a));
        }
    }
}

// The rows that libtiff decodes at once: a strip, or a row of tiles.
uint32_t rowsAtOnce(TIFF* tif, const TiffLayout& layout) {
    uint32_t rows = layout.height;
    if (layout.tiled)
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    return std::clamp<uint32_t>(rows, 1, layout.height);
}

// Reads the raster again a strip (or a row of tiles) at a time, so that one
// that cannot be read stays transparent rather than showing what libtiff read
// before it; damage notes the first.
void salvageRows(TIFF* tif, const TiffLayout& layout, QImage& image, QString& damage) {
    image.fill(0);
    TIFFRGBAImage reader;
    char message[1024] = {};
    if (!TIFFRGBAImageBegin(&reader, tif, 1, message))
        failTiff(QString::fromUtf8(message));
    reader.req_orientation = uint16_t(layout.orientation); // the rows as stored, as below
    const uint32_t step = rowsAtOnce(tif, layout);
    for (uint32_t y = 0; y < layout.height; y += step) {
        const uint32_t rows = std::min(step, layout.height - y);
        reader.row_offset = int(y);
        reader.col_offset = 0;
        auto* band = reinterpret_cast<uint32_t*>(image.scanLine(int(y)));
        if (TIFFRGBAImageGet(&reader, band, layout.width, rows))
            continue;
        std::fill(band, band + std::size_t(rows) * layout.width, 0u);
        const QString why = takeTiffError(tif);
        if (damage.isEmpty())
            damage = QStringLiteral("data lost from row %1 of %2%3")
                         .arg(y)
                         .arg(layout.height)
                         .arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    }
    TIFFRGBAImageEnd(&reader);
}

} // namespace

QImage readByRgba(TIFF* tif, const TiffLayout& layout, DamagedData damaged, QString& damage) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message))
        failTiff(QString::fromUtf8(message));
    // libtiff fills the whole raster, or fails.
    QImage image = RasterPicture::newTransparent(int(layout.width), int(layout.height),
                                                 RasterPicture::Fill::None);
    auto* raster = reinterpret_cast<uint32_t*>(image.bits());
    takeTiffError(tif); // what libtiff read past in the tags is not the pixels' damage
    // Asked for the file's own orientation, libtiff neither flips nor turns:
    // the rows come as stored, top row first. (Asked for top-left, it would
    // flip for 2 to 4, and flip 5 to 8 without turning them.)
    if (!TIFFReadRGBAImageOriented(tif, layout.width, layout.height, raster, layout.orientation,
                                   1)) {
        const QString error = takeTiffError(tif);
        if (damaged != DamagedData::Salvage)
            failTiff(error);
        salvageRows(tif, layout, image, damage);
    }
    toStraightArgb(image);
    return image;
}

} // namespace tessaly
