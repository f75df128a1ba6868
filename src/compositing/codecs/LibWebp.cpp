/*
 * Turns libwebp's decoding statuses and encoder errors into the program's errors, and wraps the
 * demux and mux libraries. A Demuxer parses a file's bytes in place. When the file does not parse,
 * it works out whether the bytes are not WebP, damaged or cut off, then raises. chunk() copies one
 * chunk's payload out, and webpMetadata uses it for EXIF, XMP and ICC. withMetadataChunks goes the
 * other way: it sets the non-empty metadata chunks on an encoded bitstream and copies the
 * assembled file out.
 */
#include "compositing/codecs/LibWebp.h"

#include "compositing/picture/Bitmap24.h"
#include "platform/Error.h"

#include <memory>
#include <webp/encode.h>
#include <webp/mux.h>

namespace tessaly::libwebp {

namespace {

// Lets a unique_ptr free a WebPMux with the mux library's own function, so the mux is released
// even when a later step throws.
struct MuxDelete {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

// Copies the bytes out, so the result stays valid after libwebp frees or releases the buffer that
// data points into.
QByteArray copied(const WebPData& data) {
    return QByteArray(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
}

// A view over the array's own bytes, not a copy, so the array must outlive every use of the
// returned WebPData.
WebPData viewOf(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

[[noreturn]] void failMux(WebPMuxError error) {
    throw Error(QStringLiteral("WebP file cannot be written"),
                QStringLiteral("the mux library's error %1").arg(int(error)));
}

} // namespace

void fail(const QString& reason) {
    throw Error(QStringLiteral("WebP image is not valid: %1").arg(reason));
}

QString statusText(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OK:
        return QStringLiteral("no error");
    case VP8_STATUS_OUT_OF_MEMORY:
        return QStringLiteral("not enough memory");
    case VP8_STATUS_INVALID_PARAM:
        return QStringLiteral("invalid parameter");
    case VP8_STATUS_BITSTREAM_ERROR:
        return QStringLiteral("its compressed data are damaged");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return QStringLiteral("it uses a feature that libwebp does not support");
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_USER_ABORT:
        return QStringLiteral("decoding stopped");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return QStringLiteral("the file ends early");
    }
    // Reached only for a value outside the enumerators listed above, such as a code cast from an
    // int.
    return QStringLiteral("libwebp's error %1").arg(int(status));
}

void failWith(VP8StatusCode status, int width, int height) {
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        raiseNoPictureMemory(width, height);
    fail(statusText(status));
}

void failEncoding(int error, int width, int height) {
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        raiseNoPictureMemory(width, height);
    case VP8_ENC_ERROR_BAD_DIMENSION:
        throw Error(QStringLiteral("WebP file cannot be written"),
                    QStringLiteral("a WebP picture is at most 16383 x 16383 pixels, this one is "
                                   "%1 x %2")
                        .arg(width)
                        .arg(height));
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        throw Error(QStringLiteral("WebP file cannot be written"),
                    QStringLiteral("the compressed picture is larger than a WebP file holds"));
    default:
        throw Error(QStringLiteral("WebP file cannot be written"),
                    QStringLiteral("libwebp's encoding error %1").arg(error));
    }
}

Demuxer::Demuxer(const QByteArray& file, bool partial) {
    const WebPData data = viewOf(file);
    // The partial parser accepts a file that stops early; state_ records how far it got, and
    // WEBP_DEMUX_DONE means the whole file was parsed.
    demux_ = WebPDemuxPartial(&data, &state_);
    if (state_ == WEBP_DEMUX_DONE || (partial && demux_ && state_ == WEBP_DEMUX_PARSED_HEADER))
        return;
    // A RIFF file names its form in bytes 8 to 11, so the first 12 bytes tell a WebP file from
    // another; "RIFF....WAVE" gives "not a WebP file".
    const bool webp = file.size() >= 12 && file.startsWith("RIFF") && file.mid(8, 4) == "WEBP";
    const QString reason = !webp ? QStringLiteral("not a WebP file")
                           : state_ == WEBP_DEMUX_PARSE_ERROR
                               ? QStringLiteral("its chunks are damaged")
                               : statusText(VP8_STATUS_NOT_ENOUGH_DATA);
    // The destructor does not run when the constructor throws, so the demuxer is freed here before
    // fail() raises.
    WebPDemuxDelete(demux_);
    demux_ = nullptr;
    fail(reason);
}

Demuxer::~Demuxer() {
    WebPDemuxDelete(demux_);
}

QByteArray Demuxer::chunk(const char fourcc[4]) const {
    WebPChunkIterator it;
    if (!WebPDemuxGetChunk(demux_, fourcc, 1, &it))
        return {};
    // The iterator's payload points into the demuxed bytes, so it is copied before the iterator is
    // released.
    const QByteArray payload = copied(it.chunk);
    WebPDemuxReleaseChunkIterator(&it);
    return payload;
}

PhotoMetadata webpMetadata(const Demuxer& demux) {
    PhotoMetadata found;
    found.exif = demux.chunk("EXIF");
    if (found.exif.startsWith(QByteArray("Exif\0\0", 6)))
        found.exif.remove(0, 6);
    found.xmp = demux.chunk("XMP ");
    found.icc = demux.chunk("ICCP");
    return found;
}

QByteArray withMetadataChunks(const QByteArray& simpleFile, const PhotoMetadata& metadata) {
    const WebPData bitstream = viewOf(simpleFile);
    // With copy_data 0 the mux reads simpleFile's bytes in place, and they stay alive until the
    // file is assembled below.
    const std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxCreate(&bitstream, 0));
    if (!mux)
        failMux(WEBP_MUX_BAD_DATA);
    const std::pair<const char*, const QByteArray*> chunks[] = {
        {"ICCP", &metadata.icc}, {"EXIF", &metadata.exif}, {"XMP ", &metadata.xmp}};
    for (const auto& [fourcc, payload] : chunks) {
        if (payload->isEmpty())
            continue;
        const WebPData data = viewOf(*payload);
        if (const WebPMuxError e = WebPMuxSetChunk(mux.get(), fourcc, &data, 1); e != WEBP_MUX_OK)
            failMux(e);
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    if (const WebPMuxError e = WebPMuxAssemble(mux.get(), &assembled); e != WEBP_MUX_OK)
        failMux(e);
    const QByteArray file = copied(assembled);
    WebPDataClear(&assembled);
    return file;
}

} // namespace tessaly::libwebp
