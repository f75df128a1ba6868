// libFuzzer entry point for the jpeg decoder: as the window reads a picture,
// and as tessaly-stamp does, a band at a time with the photo's metadata.
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "FuzzDecode.h"

namespace {

std::unique_ptr<tessaly::Picture> decodeWithMetadata(const QByteArray& bytes,
                                                     const tessaly::DecodeOptions& options) {
    tessaly::PhotoMetadata metadata;
    tessaly::DecodeOptions asked = options;
    asked.metadata = &metadata;
    return tessaly::decodeJpeg(bytes, asked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tessaly::fuzz::decodeInBands(decodeWithMetadata, data, size);
    return tessaly::fuzz::decodeAndDraw(tessaly::decodeJpeg, data, size);
}
