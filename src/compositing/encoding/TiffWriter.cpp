#include "compositing/encoding/TiffWriter.h"

#include "compositing/codecs/LibTiff.h"
#include "compositing/encoding/TiffExifDirectories.h"
#include "platform/Error.h"

#include <algorithm>
#include <vector>

namespace tessaly {

namespace {

uint16_t libtiffScheme(TiffCompression c) {
    switch (c) {
    case TiffCompression::None:
        return COMPRESSION_NONE;
    case TiffCompression::Lzw:
        return COMPRESSION_LZW;
    case TiffCompression::Zstd:
        return COMPRESSION_ZSTD;
    case TiffCompression::Jpeg:
        return COMPRESSION_JPEG;
    case TiffCompression::Deflate:
        break;
    }
    return COMPRESSION_ADOBE_DEFLATE;
}

// About 64 KB of pixels a compressed strip (JPEG's in whole 16-row blocks):
// few enough strips for a small directory, enough data for the compressor,
// small enough for readers that take a strip at a time. Uncompressed files
// keep the layout they always had: libtiff's strips of about 8 KB.
uint32_t rowsPerStrip(TIFF* tif, int width, TiffCompression c) {
    if (c == TiffCompression::None)
        return TIFFDefaultStripSize(tif, 0);
    const uint32_t rows = std::max<uint32_t>(1, uint32_t(65536 / (std::size_t(width) * 3)));
    return c == TiffCompression::Jpeg ? (rows + 15) / 16 * 16 : rows;
}

void setCompression(TIFF* tif, const TiffSettings& s) {
    TIFFSetField(tif, TIFFTAG_COMPRESSION, libtiffScheme(s.compression));
    switch (s.compression) {
    case TiffCompression::Jpeg:
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, s.jpegQuality);
        break;
    case TiffCompression::Deflate:
        // Measured fastest for photos at a size within 2 % of the default's.
        TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
        [[fallthrough]];
    case TiffCompression::Lzw:
    case TiffCompression::Zstd:
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case TiffCompression::None:
        break;
    }
}

void setFields(TIFF* tif, int width, int height, const TiffSettings& settings) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    setCompression(tif, settings);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip(tif, width, settings.compression));
}

// The EXIF block's text tags of the first directory.
void setDescriptiveTags(TIFF* tif, const std::vector<ExifField>& picture) {
    for (const ExifField& f : picture) {
        if (isDescriptiveTiffTag(f.tag) && f.type == TIFF_ASCII)
            TIFFSetField(tif, f.tag,
                         QByteArray(f.data.constData()).constData()); // to its first zero
    }
}

void setResolution(TIFF* tif, const Resolution& r) {
    using Unit = Resolution::Unit;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(r.x));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(r.y));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT,
                 r.unit == Unit::Inch         ? RESUNIT_INCH
                 : r.unit == Unit::Centimetre ? RESUNIT_CENTIMETER
                                              : RESUNIT_NONE);
}

void setMetadata(TIFF* tif, const PhotoMetadata& m, const TiffExifDirectories& directories) {
    setTiffBytesTag(tif, TIFFTAG_ICCPROFILE, m.icc);
    setTiffBytesTag(tif, TIFFTAG_XMLPACKET, m.xmp);
    // Readers take the IPTC tag for 32-bit values: whole ones, zero-padded.
    setTiffBytesTag(tif, TIFFTAG_RICHTIFFIPTC,
                    m.iptc.isEmpty() ? m.iptc : m.iptc + QByteArray(-m.iptc.size() & 3, '\0'));
    if (m.resolution)
        setResolution(tif, *m.resolution);
    if (directories.exif)
        TIFFSetField(tif, TIFFTAG_EXIFIFD, uint64_t(directories.exif));
    if (directories.gps)
        TIFFSetField(tif, TIFFTAG_GPSIFD, uint64_t(directories.gps));
}

// Classic TIFF counts its offsets in 32 bits: a file that may pass 4 GB,
// its pixels stored as they are, is written as BigTIFF.
bool needsBigTiff(int width, int height, const PhotoMetadata& m) {
    const uint64_t pixels = uint64_t(width) * uint64_t(height) * 3;
    const auto metadata = uint64_t(m.exif.size() + m.xmp.size() + m.iptc.size() + m.icc.size());
    const uint64_t directories = uint64_t(height) * 16 + (uint64_t(1) << 20); // strips, tags
    return pixels + metadata + directories > UINT32_MAX;
}

} // namespace

std::optional<TiffCompression> tiffCompressionOf(const QByteArray& file) {
    if (!file.startsWith("II*") && !file.startsWith("MM\0*"))
        return std::nullopt;
    try {
        LibTiffReader reader(file);
        uint16_t scheme = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(reader.tiff(), TIFFTAG_COMPRESSION, &scheme);
        for (TiffCompression c :
             {TiffCompression::None, TiffCompression::Lzw, TiffCompression::Zstd,
              TiffCompression::Jpeg, TiffCompression::Deflate})
            if (libtiffScheme(c) == scheme ||
                (c == TiffCompression::Deflate && scheme == COMPRESSION_DEFLATE))
                return c;
    } catch (const Error&) {
    }
    return std::nullopt;
}

struct TiffEncoding::State {
    LibTiffWriter file;
    std::vector<uint8_t> rgb;
    int next = 0; // the picture's next row
    State(FileReplacer* f, bool big) : file(f, big) {}
};

TiffEncoding::TiffEncoding(int width, int height, const PhotoMetadata& metadata,
                           const TiffSettings& settings, FileReplacer* file)
    : s_(std::make_unique<State>(file, needsBigTiff(width, height, metadata))) {
    const ExifFields exif = exifFields(metadata.exif);
    // libtiff has written the 8-byte header and puts everything else at the
    // file's end: the EXIF directories go right after the header.
    const TiffExifDirectories directories = layOutExifDirectories(exif, uint32_t(s_->file.size()));
    s_->file.append(directories.bytes);
    TIFF* tif = s_->file.tiff();
    setFields(tif, width, height, settings);
    setDescriptiveTags(tif, exif.picture);
    setMetadata(tif, metadata, directories);
    s_->rgb.resize(std::size_t(width) * 3);
}

TiffEncoding::~TiffEncoding() = default;

void TiffEncoding::encode(const Bitmap24& band) {
    std::vector<uint8_t>& rgb = s_->rgb;
    for (int y = 0; y < band.height(); ++y) {
        const uint8_t* bgr = band.scanLine(y);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        if (TIFFWriteScanline(s_->file.tiff(), rgb.data(), uint32_t(s_->next++), 0) < 0)
            s_->file.fail();
    }
}

QByteArray TiffEncoding::finish() {
    if (!TIFFWriteDirectory(s_->file.tiff()))
        s_->file.fail();
    return s_->file.finish();
}

QByteArray encodeTiff(const Bitmap24& bitmap, const PhotoMetadata& metadata,
                      const TiffSettings& settings) {
    TiffEncoding e(bitmap.width(), bitmap.height(), metadata, settings);
    e.encode(bitmap);
    return e.finish();
}

} // namespace tessaly
