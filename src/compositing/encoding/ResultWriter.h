#pragma once

#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/OutputFormat.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <QByteArray>
#include <QString>

namespace tessaly {

// How a result is compressed. The JPEG quality serves WebP and JPEG XL too,
// each reading it its own way (WebpWriter.h, JxlWriter.h); lossless keeps a
// WebP or JPEG XL result's pixels exactly.
struct ResultEncoding {
    JpegSettings jpeg;
    bool lossless = false;
};

// Writes the result in the format, replacing the name only once the whole
// file is on disk (a temporary ".NAME.*.tmp" beside it until then). A BMP is
// the window's own file and carries no metadata; the other formats carry
// what they are given.
void writeResult(const Bitmap24& result, const QString& path, OutputFormat format,
                 const ResultEncoding& encoding, const PhotoMetadata& metadata);

} // namespace tessaly
