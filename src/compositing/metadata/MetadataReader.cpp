/*
 * Picks a metadata reader by the file's first bytes. JPEG, PNG and TIFF have readers of their own,
 * while WebP and JPEG XL go through their decoders, stopped after the headers.
 */
#include "compositing/metadata/MetadataReader.h"

#include "compositing/codecs/LibJxl.h"
#include "compositing/decoding/JxlDecoder.h"
#include "compositing/decoding/WebpDecoder.h"
#include "platform/Error.h"

namespace tessaly {

PhotoMetadata metadataOfHeaders(HeaderDecoder decode, const QByteArray& file) {
    PhotoMetadata found;
    DecodeOptions options;
    options.damaged = DamagedData::Salvage;
    options.metadata = &found;
    options.headersOnly = true;
    try {
        // The decoder fills found as it reads, so an Error thrown midway still leaves what was
        // read before it.
        decode(file, options);
    } catch (const Error&) {
    }
    return found;
}

PhotoMetadata readPhotoMetadata(const QByteArray& file) {
    if (file.startsWith("\xFF\xD8"))
        return readJpegMetadata(file);
    if (file.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return readPngMetadata(file);
    if (file.startsWith(QByteArray("II*\0", 4)) || file.startsWith(QByteArray("MM\0*", 4)))
        return readTiffMetadata(file);
    if (file.startsWith("RIFF") && file.mid(8, 4) == "WEBP")
        return metadataOfHeaders(decodeWebp, file);
    if (libjxl::startsAsJxl(file))
        return metadataOfHeaders(decodeJxl, file);
    return {};
}

} // namespace tessaly
