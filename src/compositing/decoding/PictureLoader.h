#pragma once

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/DecodeOptions.h"
#include "compositing/picture/Picture.h"
#include "compositing/PictureKinds.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QString>

namespace tessaly {

// The largest picture file the window's loader reads into memory (1 GiB and
// headers), whatever memory is free: the window holds every picture whole.
// tessaly-stamp's files are bounded by the free memory alone, since a
// picture made in bands needs little beside its file.
constexpr int64_t kMaxPictureFileBytes = (int64_t(1) << 30) + (int64_t(1) << 20);

// The extension of a path as the loader sees it: the text after the last "."
// of the file name, empty when the name has none.
QString pictureExtension(const QString& path);

// Whether tessaly-stamp reads files of this extension (any letter case).
bool readsPictureExtension(const QString& extension);

// Reads the file at path with the decoder that its extension names (bmp, jpg,
// jpeg, png, gif, ico, wmf, emf, tif, tiff, in any letter case, for the
// window; tessaly-stamp reads more); the content is never examined to
// choose. Raises for an extension the reader does not know, a file that
// cannot be opened or read, and content the decoder rejects. The options'
// sink, when given, is offered the rows of a picture that decodes straight
// into the blend's 24-bit form (upright JPEG photos, opaque PNGs without
// interlacing) a band at a time; the result is null when it took them. A
// picture whose data are damaged carries a note of it (Picture::damage, or
// BandSink::decodedDamaged); by default it is read as the window reads it.
std::unique_ptr<Picture> loadPicture(const QString& path, const DecodeOptions& options = {},
                                     PictureReader reader = PictureReader::Window);

// loadPicture's two halves, for tessaly-stamp, which looks at a file's bytes
// before its pixels are decoded: the whole file, read as loadPicture reads it
// but with no limit of size beside the free memory (raises for an unknown
// extension and a file that cannot be read)...
QByteArray readPictureBytes(const QString& path);
// ...and the picture those bytes hold, decoded as the path's extension says.
std::unique_ptr<Picture> decodePicture(const QString& path, const QByteArray& fileBytes,
                                       const DecodeOptions& options = {});

} // namespace tessaly
