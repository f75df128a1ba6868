#include "compositing/decoding/TiffDecoder.h"

#include "compositing/codecs/LibTiff.h"
#include "compositing/decoding/ClaimedSize.h"
#include "compositing/decoding/tiff/TiffLayout.h"
#include "compositing/decoding/tiff/TiffRgbaReader.h"
#include "compositing/decoding/tiff/TiffSampleReader.h"
#include "compositing/metadata/TiffMetadata.h"
#include "compositing/picture/Orientation.h"
#include "compositing/picture/RasterPicture.h"

namespace tessaly {

namespace {

// The most bytes that one byte of a strip or tile can decode to, where the
// compression bounds it (else 0): stored as it is; PackBits, 128 bytes from a
// two-byte run; LZW, at most 4096 bytes for every 12 bits; deflate, 258 bytes
// for every two bits. Fax and the newer coders have no such bound.
uint64_t mostBytesPerByte(TIFF* tif) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 4096 * 8 / 12;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        return 0;
    }
}

// Refuses a directory that claims far more pixels than the file could hold,
// before the picture's memory is taken. Its pixels need at least one sample
// each (so that subsampled colour never counts against a file).
void checkFileCanHold(TIFF* tif, const TiffLayout& layout, uint64_t fileBytes) {
    const uint64_t ratio = mostBytesPerByte(tif);
    const uint64_t bytes =
        uint64_t(layout.width) * layout.height * std::max<uint16_t>(layout.bitsPerSample, 1) / 8;
    if (ratio != 0 && bytes > (fileBytes + 1) * ratio)
        failTiff(claimsMoreThanItsData(layout.width, layout.height, fileBytes));
}

} // namespace

std::unique_ptr<Picture> decodeTiff(const QByteArray& bytes) {
    return decodeTiff(bytes, DecodeOptions());
}

std::unique_ptr<Picture> decodeTiff(const QByteArray& bytes, const DecodeOptions& options) {
    LibTiffReader file(bytes);
    // Before the layout's checks, so that a picture over the program's limits
    // still tells what it says about itself.
    if (options.metadata)
        *options.metadata = tiffMetadata(file.tiff(), bytes);
    if (options.headersOnly)
        return nullptr;
    const TiffLayout layout = readLayout(file.tiff());
    checkFileCanHold(file.tiff(), layout, uint64_t(bytes.size()));
    QString damage;
    QImage stored = readsBySamples(layout)
                        ? readBySamples(file.tiff(), layout, options.damaged, damage)
                        : readByRgba(file.tiff(), layout, options.damaged, damage);
    auto picture =
        std::make_unique<RasterPicture>(uprightImage(std::move(stored), layout.orientation));
    picture->setDamage(damage);
    return picture;
}

} // namespace tessaly
