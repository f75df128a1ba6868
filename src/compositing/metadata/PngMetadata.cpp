#include "compositing/codecs/PngChunks.h"
#include "compositing/decoding/PngDecoder.h"
#include "compositing/metadata/MetadataReader.h"
#include "platform/Error.h"

namespace tessaly {

// The chunks as the decoder reads them when it reads nothing else. A file
// that libpng cannot read to its end gives what its chunks' lengths lead to.
PhotoMetadata readPngMetadata(const QByteArray& file) {
    PhotoMetadata metadata;
    DecodeOptions options;
    options.metadata = &metadata;
    options.headersOnly = true;
    try {
        decodePng(file, options);
    } catch (const Error&) {
        PngMetadataChunks(&metadata).takeEveryChunk(file);
    }
    return metadata;
}

} // namespace tessaly
