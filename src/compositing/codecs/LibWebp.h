#pragma once

// libwebp with its demux and mux libraries, as the WebP decoder and writer
// both use them: the status codes put into words, the file's chunks found
// by the demuxer (which also tells a cut-off file from a damaged one), and
// the metadata chunks set on a bitstream as the mux library assembles the
// extended file around it.

#include "compositing/metadata/PhotoMetadata.h"

#include <QByteArray>
#include <QString>
#include <webp/decode.h>
#include <webp/demux.h>

namespace tessaly::libwebp {

// Raises "WebP image is not valid: <reason>".
[[noreturn]] void fail(const QString& reason);
// libwebp's decoding status in words; raises it, or the program's memory
// error for a picture of the size when libwebp ran out of memory.
QString statusText(VP8StatusCode status);
[[noreturn]] void failWith(VP8StatusCode status, int width, int height);

// Raises "WebP file cannot be written" with the encoder's reason (a
// WebPEncodingError), or the program's memory error.
[[noreturn]] void failEncoding(int error, int width, int height);

// A WebP file parsed into its chunks and frames, over bytes that outlive it.
// Raises when the file is not a WebP file, ends early or its chunks are
// damaged; with `partial`, a file that ends early is taken as far as its
// chunks are whole, and endsEarly() says so.
class Demuxer {
public:
    explicit Demuxer(const QByteArray& file, bool partial = false);
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    WebPDemuxer* get() const { return demux_; }
    int width() const { return int(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_WIDTH)); }
    int height() const { return int(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_HEIGHT)); }
    bool animated() const { return WebPDemuxGetI(demux_, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG; }
    bool endsEarly() const { return state_ != WEBP_DEMUX_DONE; }
    // The payload of the first chunk of the kind ("EXIF", "XMP ", "ICCP"),
    // copied; empty when there is none.
    QByteArray chunk(const char fourcc[4]) const;

private:
    WebPDemuxer* demux_ = nullptr;
    WebPDemuxState state_ = WEBP_DEMUX_PARSE_ERROR;
};

// What a WebP file says about itself: its EXIF (the block from the TIFF
// header on, as some writers put "Exif\0\0" before it), XMP and ICC chunks.
PhotoMetadata webpMetadata(const Demuxer& demux);

// A bitstream as libwebp's encoder writes it (a simple file) made an
// extended file with the metadata's EXIF, XMP and ICC chunks. Raises for a
// failure of the mux library.
QByteArray withMetadataChunks(const QByteArray& simpleFile, const PhotoMetadata& metadata);

} // namespace tessaly::libwebp
