#include "compositing/metadata/JpegMetadata.h"

#include "compositing/codecs/LibJpeg.h"
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/PhotoshopResources.h"

namespace tessaly {

namespace {

// The density of the JFIF header, when it names a unit or a ratio of other
// than one to one (libjpeg's default, which says nothing).
std::optional<Resolution> jfifResolution(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.saw_JFIF_marker || cinfo.X_density == 0 || cinfo.Y_density == 0)
        return std::nullopt;
    if (cinfo.density_unit == 0 && cinfo.X_density == cinfo.Y_density)
        return std::nullopt;
    using Unit = Resolution::Unit;
    const Unit unit = cinfo.density_unit == 1   ? Unit::Inch
                      : cinfo.density_unit == 2 ? Unit::Centimetre
                                                : Unit::None;
    return Resolution{unit, double(cinfo.X_density), double(cinfo.Y_density)};
}

void takeSegments(const jpeg_decompress_struct& cinfo, PhotoMetadata& found) {
    using namespace libjpeg;
    QByteArray photoshop;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (found.exif.isEmpty() && holds(*m, kExif))
            found.exif = payloadAfter(*m, kExif);
        else if (found.xmp.isEmpty() && holds(*m, kXmp))
            found.xmp = payloadAfter(*m, kXmp);
        else if (holds(*m, kPhotoshop))
            photoshop += payloadAfter(*m, kPhotoshop); // long blocks span segments
        else if (m->marker == JPEG_COM)
            found.comments << QByteArray(reinterpret_cast<const char*>(m->data),
                                         qsizetype(m->data_length));
    }
    found.iptc = iptcOfResources(photoshop);
}

} // namespace

PhotoMetadata jpegMetadata(const jpeg_decompress_struct& cinfo, const QByteArray& icc) {
    PhotoMetadata found;
    takeSegments(cinfo, found);
    found.icc = icc;
    found.resolution = jfifResolution(cinfo);
    return found;
}

// The decoder's own header read, stopped before the pixels. Damage is
// salvaged so that only a header that cannot be read at all leaves nothing.
PhotoMetadata readJpegMetadata(const QByteArray& file) {
    return metadataOfHeaders(decodeJpeg, file);
}

} // namespace tessaly
