#pragma once

#include "compositing/metadata/BigEndian.h"

#include <QByteArray>

namespace tessaly {

// HEIF's Exif item and JPEG XL's Exif box both begin with the offset from
// their fifth byte to the TIFF header (6 where "Exif\0\0" stands before it,
// as in a JPEG segment). The EXIF block from its TIFF header on; empty when
// the offset leads out of the content, where nothing could be read.
inline QByteArray exifAfterOffset(const QByteArray& content) {
    if (content.size() < 4)
        return {};
    const uint64_t offset = bigEndianAt(content, 0, 4);
    if (offset > uint64_t(content.size() - 4))
        return {};
    return content.mid(4 + qsizetype(offset));
}

} // namespace tessaly
