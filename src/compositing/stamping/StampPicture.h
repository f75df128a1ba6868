#pragma once

#include "compositing/blend/MarkStamper.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/OutputFormat.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/stamping/DamagedPicture.h"

#include <optional>
#include <QStringList>

namespace tessaly {

// What every picture of a batch is stamped with, besides the watermark.
struct StampSettings {
    int alpha = 125; // the track bar's position
    JpegSettings jpeg;
    bool lossless = false; // WebP and JPEG XL results keep the pixels exactly
    bool strip = false;    // no metadata in the results
    DamagedPictures damaged = DamagedPictures::Fail;
    int pngLevel = kDefaultPngLevel; // zlib's, 1 to 9
    // None: a TIFF picture's own where a result can keep it, else deflate.
    std::optional<TiffCompression> tiffCompression;
    // Sized, placed, turned or text marks; null for the window's tiling of
    // the watermark.
    std::shared_ptr<const Mark> mark;
    // The batch runs one picture at a time on a machine with more cores: a
    // large picture may be decoded by two threads at once, when another core
    // is idle as it starts.
    bool spareCores = false;
};

// One picture and where its result goes.
struct StampTarget {
    QString input;
    QString output;
    OutputFormat format = OutputFormat::Bmp;
    // The picture is not stamped when it carries the mark of a result: a walk
    // found it, and an earlier run made it.
    bool leaveOutIfResult = false;
};

struct StampOutcome {
    // The picture is the result of an earlier run that -r found, and is not
    // stamped again.
    bool leftOut = false;
    QStringList notes; // for the user, about metadata left out and damage stamped over
};

// Stamps one picture of a batch: loads it only now, so that a batch holds no
// more pictures than it has jobs running, composes it with the watermark as the
// window does, and writes the result with the picture's metadata made true to
// it (read from the same bytes as the pixels) and the mark of a result,
// making the result's folder when it is missing. A picture that -r found and
// that carries the mark is told from the bytes read, before any pixel is
// decoded, and left out. Raises with the text the window would show, or the
// damage of a picture when damaged pictures fail.
StampOutcome stampPicture(const StampTarget& target, const Bitmap24& watermark,
                          const StampSettings& settings);

} // namespace tessaly
