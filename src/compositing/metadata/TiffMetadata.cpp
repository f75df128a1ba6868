/*
 * Gathers a TIFF's metadata from two sources. libtiff's view of the first directory gives the
 * profile, XMP, IPTC, resolution and text tags. A direct walk of the raw bytes gives the EXIF, GPS
 * and interoperability directories. readTiffMetadata hands the bytes to decodeTiff with a pointer
 * to its PhotoMetadata and keeps whatever was filled in, even when an Error is thrown.
 */
#include "compositing/metadata/TiffMetadata.h"

#include "compositing/codecs/LibTiff.h"
#include "compositing/decoding/TiffDecoder.h"
#include "compositing/metadata/ExifFields.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/PhotoshopResources.h"
#include "compositing/metadata/TiffDirectoryReader.h"
#include "platform/Error.h"

#include <cmath>
#include <cstring>

namespace tessaly {

namespace {

std::optional<Resolution> resolutionOf(TIFF* tif) {
    float x = 0, y = 0;
    // Inch is only the starting value; TIFFGetFieldDefaulted sets it from the tag or from
    // libtiff's default.
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y))
        return std::nullopt;
    // A zero, negative, infinite or NaN resolution leaves the resolution absent.
    if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0)
        return std::nullopt;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    using Unit = Resolution::Unit;
    // Any unit code other than centimetre or none is taken as inch.
    return Resolution{unit == RESUNIT_CENTIMETER ? Unit::Centimetre
                      : unit == RESUNIT_NONE     ? Unit::None
                                                 : Unit::Inch,
                      double(x), double(y)};
}

// The EXIF block that the file's tags make: its text tags of the picture
// and its EXIF and GPS directories.
QByteArray exifOf(TIFF* tif, const QByteArray& file) {
    ExifFields fields;
    // An offset of 0 means no directory, for which fieldsAt gives no fields.
    uint64_t exif = 0, gps = 0;
    TIFFGetField(tif, TIFFTAG_EXIFIFD, &exif);
    TIFFGetField(tif, TIFFTAG_GPSIFD, &gps);
    // For a BigTIFF the EXIF and GPS fields stay empty, and only the text tags below reach the
    // block.
    if (!TIFFIsBigTIFF(tif)) // the directory reader knows classic TIFF only
        fields = readTiffExifDirectories(file, exif, gps);
    for (uint16_t tag : kDescriptiveTiffTags) {
        const char* text = nullptr;
        if (TIFFGetField(tif, tag, &text) && text && *text) {
            // The count includes the terminating zero, as TIFF ASCII counts do: "abc" is stored as
            // 4 bytes.
            const QByteArray value(text, qsizetype(std::strlen(text)) + 1); // with its zero
            fields.picture.push_back({tag, TIFF_ASCII, uint32_t(value.size()), value});
        }
    }
    return exifBlockOf(fields);
}

} // namespace

PhotoMetadata tiffMetadata(TIFF* tif, const QByteArray& file) {
    PhotoMetadata found;
    found.icc = tiffBytesTag(tif, TIFFTAG_ICCPROFILE);
    found.xmp = tiffBytesTag(tif, TIFFTAG_XMLPACKET);
    found.iptc = tiffBytesTag(tif, TIFFTAG_RICHTIFFIPTC);
    // The RichTIFF IPTC tag is preferred; only when it is empty are the Photoshop resources
    // searched.
    if (found.iptc.isEmpty())
        found.iptc = iptcOfResources(tiffBytesTag(tif, TIFFTAG_PHOTOSHOP));
    found.resolution = resolutionOf(tif);
    found.exif = exifOf(tif, file);
    return found;
}

PhotoMetadata readTiffMetadata(const QByteArray& file) {
    PhotoMetadata found;
    try {
        // If decoding throws, found keeps whatever was filled in before the throw, so unreadable
        // data yields empty fields here and nothing more.
        decodeTiff(file, {nullptr, DamagedData::Refuse, &found, true});
    } catch (const Error&) {
        // libtiff cannot read the first directory: the loader says so.
    }
    return found;
}

} // namespace tessaly
