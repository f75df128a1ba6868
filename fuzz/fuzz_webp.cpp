// libFuzzer entry point for the WebP decoder: damage refused and salvaged,
// and the metadata read as it decodes (tessaly-stamp's way) and from the
// chunks alone.
#include "compositing/decoding/WebpDecoder.h"
#include "FuzzDecode.h"

namespace {

std::unique_ptr<tessaly::Picture> refusingDamage(const QByteArray& bytes) {
    return tessaly::decodeWebp(bytes, {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tessaly::fuzz::readMetadata(tessaly::decodeWebp, data, size, true);
    tessaly::fuzz::readMetadata(tessaly::decodeWebp, data, size, false);
    tessaly::fuzz::salvageAndDraw(tessaly::decodeWebp, data, size);
    return tessaly::fuzz::decodeAndDraw(refusingDamage, data, size);
}
