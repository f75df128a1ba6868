// libFuzzer entry point for tessaly-stamp's metadata: the input read as a
// picture file (JPEG, PNG or TIFF by its content) and, whole, as each piece
// that a file can hold (EXIF block, XMP packet, IPTC data, Photoshop
// resources, raw profile text); what is found is made true to a result,
// marked as one and written into a small JPEG, PNG and TIFF file. The mark
// of a result is sought in the input as in a picture file's headers.
#include "platform/Error.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/metadata/ExifEdit.h"
#include "compositing/metadata/IptcEdit.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/PhotoshopResources.h"
#include "compositing/metadata/RawProfile.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/ResultMetadata.h"
#include "compositing/metadata/XmpEdit.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/encoding/TiffWriter.h"

#include <cstddef>
#include <cstdint>

using namespace tessaly;

namespace {

const QSize kResult(7, 5);

void writeEach(const PhotoMetadata& picture) {
    Bitmap24 result;
    result.resize(kResult.width(), kResult.height());
    for (OutputFormat format : {OutputFormat::Jpeg, OutputFormat::Png, OutputFormat::Tiff}) {
        QStringList notes;
        PhotoMetadata carried = metadataForResult(picture, kResult, format, notes);
        markAsResult(carried, format, notes);
        try {
            if (format == OutputFormat::Jpeg)
                encodeJpeg(result, {}, carried);
            else if (format == OutputFormat::Png)
                encodePng(result, carried);
            else
                encodeTiff(result, carried);
        } catch (const Error&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    writeEach(readPhotoMetadata(bytes));
    carriesResultMark(bytes);
    PhotoMetadata pieces;
    pieces.exif = exifForResult(bytes, kResult);
    pieces.xmp = xmpForResult(bytes, kResult);
    pieces.iptc = iptcForResult(bytes) + iptcOfResources(bytes) + rawProfileBytes(bytes);
    pieces.icc = bytes;
    pieces.resolution = exifResolution(bytes);
    writeEach(pieces);
    return 0;
}
