// libFuzzer entry point for the HEIC, HEIF and AVIF decoder, also with the
// picture's metadata read as it decodes (tessaly-stamp's way), from the
// headers alone, and the result mark's look into the XMP item.
#include "compositing/codecs/LibHeif.h"
#include "compositing/decoding/HeifDecoder.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/metadata/XmpPacketFinder.h"
#include "FuzzDecode.h"

namespace {

// Pictures the harness draws are kept small, as in the other harnesses; a
// larger claim is left to the tests, or every run would decode megapixels.
bool claimsFewPixels(const QByteArray& bytes) {
    try {
        tessaly::libheif::Context context;
        tessaly::libheif::readFromMemory(context, bytes);
        const tessaly::libheif::Handle h = tessaly::libheif::primaryImage(context);
        return int64_t(heif_image_handle_get_width(h.get())) *
                   heif_image_handle_get_height(h.get()) <=
               (int64_t(1) << 20);
    } catch (const tessaly::Error&) {
        return true; // refused again by the decoder, as it should be
    }
}

void decodeQuietly(const QByteArray& bytes, tessaly::DamagedData damaged, bool headersOnly) {
    tessaly::PhotoMetadata metadata;
    tessaly::DecodeOptions options{nullptr, damaged, &metadata};
    options.headersOnly = headersOnly;
    try {
        tessaly::decodeHeif(bytes, options);
    } catch (const tessaly::Error&) {
    }
}

std::unique_ptr<tessaly::Picture> decodeRefusing(const QByteArray& bytes) {
    return tessaly::decodeHeif(bytes, {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    tessaly::findXmpPacket(bytes);
    decodeQuietly(bytes, tessaly::DamagedData::Salvage, true);
    if (!claimsFewPixels(bytes))
        return 0;
    decodeQuietly(bytes, tessaly::DamagedData::Salvage, false);
    return tessaly::fuzz::drawDecoded(decodeRefusing, data, size);
}
