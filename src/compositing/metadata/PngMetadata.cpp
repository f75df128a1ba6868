#include "compositing/codecs/PngChunks.h"
#include "compositing/decoding/PngDecoder.h"
#include "compositing/metadata/MetadataReader.h"
#include "platform/Error.h"

namespace tessaly {

// The chunks as the decoder reads them, past the image data without decoding
// them; a chunk whose checksum is wrong still counts, as it does when damage
// is salvaged. A file that libpng cannot read to its end gives what its
// chunks' lengths lead to.
PhotoMetadata readPngMetadata(const QByteArray& file) {
    PhotoMetadata metadata;
    DecodeOptions options;
    options.damaged = DamagedData::Salvage;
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
