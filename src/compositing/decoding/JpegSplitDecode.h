#pragma once

// One JPEG picture decoded by two threads at once, for a caller with a core
// to spare: the first decodes the top rows and stops; the second reads the
// same bytes with a decompressor of its own, skips the top rows (reading only
// their entropy-coded data, with no inverse DCT or colour conversion) and
// decodes the rest. The entropy-coded data cannot be entered part-way, so the
// split row is set for the two threads to finish together.

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/JpegReader.h"

#include <cstdint>
#include <QByteArray>

namespace tessaly::jpeg {

// Whether a picture (its header read, its sink begun) is decoded in two: the
// sink takes bands in any order, the picture has at least splitFromPixels
// pixels (0: never) and is stored in one Huffman-coded scan, which the second
// thread can skip through.
bool worthSplitting(jpeg_decompress_struct& cinfo, const BandSink& sink, uint64_t splitFromPixels);

// Decodes the picture that `top` has read the header of into the sink's
// bands, on this thread and one more. False when either thread failed, was
// stopped or saw data lost: both have then stopped, the sink has had bands
// of rows not (all) decoded, and the caller decodes the picture again on one
// thread, which raises the error or notes the damage that road gives.
bool decodeInTwo(JpegReader& top, const QByteArray& bytes, BandSink& sink);

} // namespace tessaly::jpeg
