// libFuzzer entry point for the png decoder, also with the picture's metadata
// read as it decodes (tessaly-stamp's way) and from the headers alone.
#include "compositing/decoding/PngDecoder.h"
#include "FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tessaly::fuzz::decodeInBands(tessaly::decodePng, data, size);
    tessaly::fuzz::readMetadata(tessaly::decodePng, data, size, false);
    tessaly::fuzz::readMetadata(tessaly::decodePng, data, size, true);
    return tessaly::fuzz::decodeAndDraw(tessaly::decodePng, data, size);
}
