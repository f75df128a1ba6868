#pragma once

#include "compositing/blend/MarkStamper.h"
#include "compositing/encoding/BandEncoder.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Picture.h"
#include "compositing/stamping/DamagedPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tessaly {

// Where a result made while its picture decodes goes, and how.
struct BandResult {
    QString output;
    OutputFormat format = OutputFormat::Bmp;
    JpegSettings jpeg;
    int pngLevel = kDefaultPngLevel;
    TiffSettings tiff;
    // The result's metadata for its size, known before its first row; adds
    // its notes for the user.
    std::function<PhotoMetadata(QSize size, QStringList& notes)> metadata;
    // When not null, filled with what the picture's file says about itself
    // as it decodes, as DecodeOptions::metadata.
    PhotoMetadata* source = nullptr;
    // As DecodeOptions::splitFromPixels: the caller has a core to spare.
    uint64_t splitFromPixels = 0;
};

// Decodes a picture from its file's bytes and, when it decodes straight into
// the blend's 24-bit form (an upright JPEG photo, an opaque PNG without
// interlacing), stamps and writes it while it decodes: the decoder fills a few
// band bitmaps in turn, and another thread blends each full band and encodes
// it into the file, so that the writing overlaps the decoding and no bitmap
// of the whole picture is made, whatever its size. The file is the one
// writeResult writes for the composed result, byte for byte, and it replaces
// the output name only once it is whole and on disk. Where the output has to
// be written in place, the picture is loaded whole instead, so that a picture
// that fails to decode leaves the earlier file as it was; so it is for a pipe
// or device, which takes the file only in order.
// A picture whose data prove damaged is read and checked as `damaged` says
// (damageWarning): one that fails leaves no file, one stamped adds its
// warning to notes, before the metadata's notes.
// A mark, when given, stamps instead of the tiled watermark, with what the
// result's source metadata says once the picture's size is known.
// Returns null when the result is written; otherwise the loaded picture, for
// the caller to stamp the whole-picture way. Raises with the window's texts.
std::unique_ptr<Picture> stampWhileDecoding(const QString& input, const QByteArray& file,
                                            const BandResult& result, const Bitmap24& watermark,
                                            int alpha, const Mark* mark, DamagedPictures damaged,
                                            QStringList& notes);

} // namespace tessaly
