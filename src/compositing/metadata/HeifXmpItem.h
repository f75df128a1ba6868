#pragma once

#include "compositing/metadata/ByteSource.h"

namespace tessaly {

// The XMP item of a HEIF file (HEIC, HEIF, AVIF): an item of type "mime"
// whose content type is application/rdf+xml, found through the meta box's
// item information and item locations, then read from its extents in the
// file or in the meta box's own data. Only those boxes and the item are
// read, never the coded pictures (libheif would read every item). Empty
// when the file has none or is damaged.
QByteArray findHeifXmpItem(const ByteSource& read);

} // namespace tessaly
