#pragma once

#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Bitmap24.h"

#include <memory>
#include <optional>
#include <QByteArray>

namespace tessaly {

class FileReplacer;

// How a TIFF result's strips are compressed (--compression): libtiff's
// schemes that every common reader knows. LZW, deflate and zstd store each
// pixel as its difference from the one to its left (the horizontal
// predictor), which photos compress far better in.
enum class TiffCompression { None, Lzw, Deflate, Zstd, Jpeg };

struct TiffSettings {
    TiffCompression compression = TiffCompression::Deflate;
    int jpegQuality = 92; // for TiffCompression::Jpeg
};

// The compression of a TIFF file's first directory where it is one of the
// above, as a result of that file keeps it; nothing for another file.
std::optional<TiffCompression> tiffCompressionOf(const QByteArray& file);

// An 8-bit RGB TIFF file in Intel byte order (BigTIFF where it may pass 4 GB),
// in strips of about 64 KB, made a band of rows
// at a time, top band first, with the metadata in the tags that readers look
// in: the ICC profile (34675), XMP (700), IPTC (33723), the resolution, the
// EXIF block's descriptive tags of the picture (make, model, date, artist,
// copyright...) in the first directory and its EXIF and GPS directories as
// such. Every step raises "TIFF error: %s" with libtiff's message when
// libtiff cannot write it, or the file's own write error.
class TiffEncoding {
public:
    // Into memory, or straight into `file` (which must outlive the encoding),
    // a picture of this size.
    TiffEncoding(int width, int height, const PhotoMetadata& metadata,
                 const TiffSettings& settings = {}, FileReplacer* file = nullptr);
    ~TiffEncoding();
    TiffEncoding(const TiffEncoding&) = delete;
    TiffEncoding& operator=(const TiffEncoding&) = delete;

    // The band's rows are the next rows of the picture.
    void encode(const Bitmap24& band);
    // After the last row: the file's directory; the file's bytes when they
    // are made in memory.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The bitmap as a whole TIFF file in memory, made as above in one band.
QByteArray encodeTiff(const Bitmap24& bitmap, const PhotoMetadata& metadata,
                      const TiffSettings& settings = {});

} // namespace tessaly
