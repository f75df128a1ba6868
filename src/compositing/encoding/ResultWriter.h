#pragma once

#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/OutputFormat.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <QByteArray>
#include <QString>

namespace tessaly {

// What a result is written as. The JPEG quality serves AVIF, HEIC, WebP and
// JPEG XL too, each reading it its own way (HeifWriter.h, WebpWriter.h,
// JxlWriter.h).
struct ResultEncoding {
    OutputFormat format = OutputFormat::Bmp;
    JpegSettings jpeg;
    PhotoMetadata metadata; // not for a BMP, which holds none
    int pngLevel = kDefaultPngLevel;
    TiffSettings tiff;
    bool lossless = false; // a WebP or JPEG XL result keeps its pixels exactly
};

// Writes the result in the format, replacing the name only once the whole
// file is on disk (a temporary ".NAME.*.tmp" beside it until then). A BMP is
// the window's own file and carries no metadata; the other formats carry what
// they are given.
void writeResult(const Bitmap24& result, const QString& path, OutputFormat format,
                 const JpegSettings& jpeg, const PhotoMetadata& metadata);
void writeResult(const Bitmap24& result, const QString& path, const ResultEncoding& encoding);

} // namespace tessaly
