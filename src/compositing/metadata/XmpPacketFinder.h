#pragma once

#include "compositing/metadata/ByteSource.h"

namespace tessaly {

// The XMP packet of a JPEG, PNG, classic TIFF, HEIF, WebP or JPEG XL file,
// found by reading only what lies before the pixels (JPEG segments, PNG
// chunks), the first directory (TIFF), the boxes that describe the items
// (HEIF) or the headers of the chunks or boxes (WebP, JPEG XL, which may keep
// it after the pixels): a few small reads however large the file. Empty when the
// file holds none, is of another kind or is damaged.
QByteArray findXmpPacket(const ByteSource& read);

// The same for a file held in memory.
QByteArray findXmpPacket(const QByteArray& file);

} // namespace tessaly
