#include "compositing/encoding/TiffWriter.h"

#include "compositing/codecs/LibTiff.h"
#include "compositing/encoding/TiffExifDirectories.h"

#include <vector>

namespace tessaly {

namespace {

void setFields(TIFF* tif, const Bitmap24& bitmap) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(bitmap.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(bitmap.height()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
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

void writeRows(TIFF* tif, const Bitmap24& bitmap) {
    std::vector<uint8_t> rgb(std::size_t(bitmap.width()) * 3);
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* bgr = bitmap.scanLine(y);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        if (TIFFWriteScanline(tif, rgb.data(), uint32_t(y), 0) < 0)
            failTiffWrite(takeTiffError(tif));
    }
}

} // namespace

QByteArray encodeTiff(const Bitmap24& bitmap, const PhotoMetadata& metadata) {
    const ExifFields exif = exifFields(metadata.exif);
    LibTiffWriter file;
    // libtiff has written the 8-byte header and puts everything else at the
    // file's end: the EXIF directories go right after the header.
    std::vector<uint8_t>& bytes = file.bytes();
    const TiffExifDirectories directories = layOutExifDirectories(exif, uint32_t(bytes.size()));
    bytes.insert(bytes.end(), directories.bytes.begin(), directories.bytes.end());
    setFields(file.tiff(), bitmap);
    setDescriptiveTags(file.tiff(), exif.picture);
    setMetadata(file.tiff(), metadata, directories);
    writeRows(file.tiff(), bitmap);
    if (!TIFFWriteDirectory(file.tiff()))
        failTiffWrite(takeTiffError(file.tiff()));
    return file.finish();
}

} // namespace tessaly
