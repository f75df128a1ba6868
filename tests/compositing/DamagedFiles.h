#pragma once

// Damaged picture files, made from the project's own picture (the main window
// with a result, as the README shows it) the way files come to harm: cut
// short, a checksum or a strip's length wrong, a header that claims more
// pixels than the file holds.

#include "compositing/picture/Bitmap24.h"
#include "compositing/PictureFixtures.h"
#include "compositing/TiffBuilder.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/TiffWriter.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>
#include <zlib.h>

namespace tessaly::test {

// The project's picture, scaled to size.
inline Bitmap24 ownPicture(QSize size) {
    const QImage image = QImage(QStringLiteral(TESSALY_DOCS "/main-window-result.png"))
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    Bitmap24 b;
    b.resize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* rgb = image.constScanLine(y);
        uint8_t* bgr = b.scanLine(y);
        for (int x = 0; x < image.width(); ++x, rgb += 3, bgr += 3) {
            bgr[0] = rgb[2];
            bgr[1] = rgb[1];
            bgr[2] = rgb[0];
        }
    }
    return b;
}

inline QByteArray jpegOf(const Bitmap24& b) {
    return encodeJpeg(b, {90}, {});
}

inline QByteArray pngOf(const Bitmap24& b) {
    fixtures::PngSpec s;
    s.width = b.width();
    s.height = b.height();
    for (int y = 0; y < b.height(); ++y) {
        const uint8_t* bgr = b.scanLine(y);
        std::vector<uint8_t> row(std::size_t(b.width()) * 3);
        for (std::size_t i = 0; i < row.size(); i += 3) {
            row[i] = bgr[i + 2];
            row[i + 1] = bgr[i + 1];
            row[i + 2] = bgr[i];
        }
        s.rows.push_back(std::move(row));
    }
    return fixtures::pngFile(s);
}

// In 256 colours: three bits of red and green, two of blue.
inline QByteArray gifOf(const Bitmap24& b) {
    fixtures::GifSpec s;
    s.screenWidth = s.width = b.width();
    s.screenHeight = s.height = b.height();
    for (int i = 0; i < 256; ++i)
        s.colours.push_back({GifByteType((i >> 5) * 255 / 7), GifByteType(((i >> 2) & 7) * 255 / 7),
                             GifByteType((i & 3) * 255 / 3)});
    for (int y = 0; y < b.height(); ++y) {
        const uint8_t* p = b.scanLine(y);
        for (int x = 0; x < b.width(); ++x, p += 3)
            s.pixels.push_back(GifPixelType((p[2] >> 5) << 5 | (p[1] >> 5) << 2 | p[0] >> 6));
    }
    return fixtures::gifFile(s);
}

// Uncompressed strips of about 8 KB, as libtiff lays them out: 8-bit RGB,
// which libtiff's RGBA conversion reads.
inline QByteArray tiffOf(const Bitmap24& b) {
    return encodeTiff(b, {}, {TiffCompression::None});
}

// 16-bit RGB with an opaque alpha channel in strips of 16 rows, which the
// decoder reads from the strips itself.
inline QByteArray tiff16Of(const Bitmap24& b) {
    fixtures::TiffSpec s;
    s.width = uint32_t(b.width());
    s.height = uint32_t(b.height());
    s.samplesPerPixel = 4;
    s.bitsPerSample = 16;
    s.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    s.rowsPerStrip = 16;
    for (int y = 0; y < b.height(); ++y) {
        const uint8_t* p = b.scanLine(y);
        for (int x = 0; x < b.width(); ++x, p += 3)
            s.samples.insert(s.samples.end(), {p[2] * 257.0, p[1] * 257.0, p[0] * 257.0, 65535.0});
    }
    return fixtures::tiffFile(s);
}

// The first half of a JPEG file, closed with an end-of-image marker as a
// careless repair does: the second half of the picture's data is lost.
inline QByteArray firstHalfClosed(const QByteArray& jpeg) {
    return jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2);
}

// A baseline JPEG whose frame header claims width x height.
inline QByteArray withJpegSize(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    qToBigEndian(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian(quint16(width), jpeg.data() + frame + 7);
    return jpeg;
}

// A GIF whose logical screen and first frame claim width x height.
inline QByteArray withGifSize(QByteArray gif, int width, int height) {
    const qsizetype frame = gif.indexOf(',', 13 + 3 * 256); // after the colour table
    for (const qsizetype at : {qsizetype(6), frame + 5}) {
        qToLittleEndian(quint16(width), gif.data() + at);
        qToLittleEndian(quint16(height), gif.data() + at + 2);
    }
    return gif;
}

// Where the first chunk of a type begins in a PNG file (its length field).
inline qsizetype pngChunk(const QByteArray& png, const char* type) {
    for (qsizetype at = 8; at + 8 <= png.size();
         at += 12 + qFromBigEndian<quint32>(png.constData() + at)) {
        if (png.mid(at + 4, 4) == type)
            return at;
    }
    return -1;
}

// A PNG whose first image data chunk fails its checksum (one bit of the
// checksum flipped, the data themselves whole).
inline QByteArray withBadIdatCrc(QByteArray png) {
    const qsizetype idat = pngChunk(png, "IDAT");
    png[idat + 8 + qFromBigEndian<quint32>(png.constData() + idat)] ^= 1;
    return png;
}

// A PNG whose header claims width x height, its checksum made right again.
inline QByteArray withPngSize(QByteArray png, int width, int height) {
    const qsizetype header = pngChunk(png, "IHDR");
    qToBigEndian(quint32(width), png.data() + header + 8);
    qToBigEndian(quint32(height), png.data() + header + 12);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + header + 4);
    qToBigEndian(quint32(crc32(0, typeAndData, 17)), png.data() + header + 21);
    return png;
}

// Where the first directory of a TIFF file (Intel byte order) has the entry
// of a tag, or -1.
inline qsizetype tiffEntry(const QByteArray& tiff, quint16 tag) {
    const char* data = tiff.constData();
    const quint32 ifd = qFromLittleEndian<quint32>(data + 4);
    const quint16 entries = qFromLittleEndian<quint16>(data + ifd);
    for (quint16 i = 0; i < entries; ++i) {
        const qsizetype entry = ifd + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(data + entry) == tag)
            return entry;
    }
    return -1;
}

// A TIFF whose first directory claims width x height.
inline QByteArray withTiffSize(QByteArray tiff, quint32 width, quint32 height) {
    for (const auto& [tag, value] :
         {std::pair{quint16(256), width}, std::pair{quint16(257), height}}) {
        const qsizetype entry = tiffEntry(tiff, tag);
        if (qFromLittleEndian<quint16>(tiff.constData() + entry + 2) == 3) // SHORT
            qToLittleEndian(quint16(value), tiff.data() + entry + 8);
        else
            qToLittleEndian(value, tiff.data() + entry + 8);
    }
    return tiff;
}

// A TIFF whose last strip is half as long as its rows need: its byte count
// halved.
inline QByteArray withShortStrip(QByteArray tiff) {
    const qsizetype entry = tiffEntry(tiff, 279); // StripByteCounts
    char* data = tiff.data();
    const bool shorts = qFromLittleEndian<quint16>(data + entry + 2) == 3;
    const quint32 count = qFromLittleEndian<quint32>(data + entry + 4);
    const qsizetype values = count * (shorts ? 2 : 4) <= 4
                                 ? entry + 8
                                 : qsizetype(qFromLittleEndian<quint32>(data + entry + 8));
    char* last = data + values + (count - 1) * (shorts ? 2 : 4);
    if (shorts)
        qToLittleEndian(quint16(qFromLittleEndian<quint16>(last) / 2), last);
    else
        qToLittleEndian(qFromLittleEndian<quint32>(last) / 2, last);
    return tiff;
}

} // namespace tessaly::test
