#pragma once

#include "compositing/decoding/metafile/WmfHeader.h"

#include <cstddef>
#include <QPainter>

namespace tessaly::metafile {

// Plays a wmf onto painter with the picture's window mapped onto target and
// returns the number of records played, each once, up to the end-of-file
// record. Raises "Metafile is not valid" for a record that lies about its size
// or holds fewer parameters than its function needs.
std::size_t playWmf(const QByteArray& bytes, const WmfHeader& header, QPainter& painter,
                    const QRectF& target);

} // namespace tessaly::metafile
