#pragma once

#include "compositing/decoding/metafile/EmfHeader.h"

#include <cstddef>
#include <QPainter>

namespace tessaly::metafile {

// Plays an emf onto painter with its frame mapped onto target and returns the
// number of records played, each once, from the one after the header up to
// the end-of-file record. Raises "Metafile is not valid" for a record that
// lies about its size or holds fewer parameters than its type needs.
std::size_t playEmf(const QByteArray& bytes, const EmfHeader& header, QPainter& painter,
                    const QRectF& target);

} // namespace tessaly::metafile
