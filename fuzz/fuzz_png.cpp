// libFuzzer entry point for the png decoder, also with the picture's metadata
// read as it decodes (tessaly-stamp's way) and from the headers alone.
#include "compositing/decoding/PngDecoder.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "FuzzDecode.h"

namespace {

void decodeWithMetadata(const uint8_t* data, std::size_t size, bool headersOnly) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    tessaly::PhotoMetadata metadata;
    tessaly::DecodeOptions options{nullptr, tessaly::DamagedData::Salvage, &metadata};
    options.headersOnly = headersOnly;
    try {
        tessaly::decodePng(bytes, options);
    } catch (const tessaly::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tessaly::fuzz::decodeInBands(tessaly::decodePng, data, size);
    decodeWithMetadata(data, size, false);
    decodeWithMetadata(data, size, true);
    return tessaly::fuzz::decodeAndDraw(tessaly::decodePng, data, size);
}
