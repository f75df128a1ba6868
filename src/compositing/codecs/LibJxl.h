#pragma once

// libjxl (its 0.7 API) as the JPEG XL decoder and writer both use it: the
// errors put into words, the library's thread pool, and the container boxes
// in which a file carries its EXIF and XMP.

#include <jxl/decode_cxx.h>
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>
#include <QByteArray>
#include <QString>

namespace tessaly::libjxl {

// Raises "JPEG XL image is not valid: <reason>".
[[noreturn]] void fail(const QString& reason);
// Raises "JPEG XL file cannot be written" with the encoder's error, or the
// program's memory error for a picture of the size.
[[noreturn]] void failEncoding(JxlEncoderError error, int width, int height);

// Whether the bytes start as a JPEG XL file: a bare codestream or a
// container.
bool startsAsJxl(const QByteArray& bytes);

// A pool of as many threads as libjxl finds cores, for one decoding or
// encoding.
JxlThreadParallelRunnerPtr threadPool();

// The boxes that hold metadata, by their four-letter types.
inline constexpr char kExifBox[] = "Exif";
inline constexpr char kXmpBox[] = "xml ";

// An Exif box's content for an EXIF block (from its TIFF header on): the
// offset of the TIFF header before it, then the block; exifAfterOffset reads it.
QByteArray exifBox(const QByteArray& block);

// The Butteraugli distance that cjxl gives the quality (1 to 100, higher is
// better): 0.1 + (100 - q) x 0.09 from 30 up, a curve below that reaching 25
// at 0.
float distanceForQuality(int quality);

} // namespace tessaly::libjxl
