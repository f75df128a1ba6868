// libFuzzer entry point for the JPEG XL decoder: the picture, and its
// metadata read as it decodes (tessaly-stamp's way) and from the headers and
// boxes alone.
#include "compositing/decoding/JxlDecoder.h"
#include "FuzzDecode.h"

namespace {

std::unique_ptr<tessaly::Picture> pixelsOnly(const QByteArray& bytes) {
    return tessaly::decodeJxl(bytes, {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tessaly::fuzz::readMetadata(tessaly::decodeJxl, data, size, true);
    tessaly::fuzz::readMetadata(tessaly::decodeJxl, data, size, false);
    return tessaly::fuzz::decodeAndDraw(pixelsOnly, data, size);
}
