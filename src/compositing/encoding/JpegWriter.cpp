#include "compositing/encoding/JpegWriter.h"

#include "compositing/codecs/LibJpeg.h"
#include "compositing/metadata/PhotoshopResources.h"
#include "compositing/metadata/ResolutionUnits.h"

#include <vector>

namespace tessaly {

namespace {

// Everything libjpeg owns, released however the encoding ends.
struct JpegEncoder {
    jpeg_compress_struct cinfo{};
    libjpeg::Errors errors;
    libjpeg::MemoryDestination out;
    JpegEncoder() { cinfo.err = libjpeg::useErrors(errors); }
    ~JpegEncoder() { jpeg_destroy_compress(&cinfo); }
};

// The marker segments after the JFIF header, each one's payload whole.
struct Segment {
    int marker;
    QByteArray payload;
};

std::vector<Segment> metadataSegments(const PhotoMetadata& m) {
    using namespace libjpeg;
    std::vector<Segment> segments;
    if (!m.exif.isEmpty())
        segments.push_back({kExif.marker, payloadOf(kExif, m.exif)});
    if (!m.xmp.isEmpty())
        segments.push_back({kXmp.marker, payloadOf(kXmp, m.xmp)});
    if (!m.iptc.isEmpty()) {
        // Photoshop continues a long resource block in further segments.
        const QByteArray resources = resourcesWithIptc(m.iptc);
        const qsizetype room = 65533 - kPhotoshop.bytes.size();
        for (qsizetype at = 0; at < resources.size(); at += room)
            segments.push_back({kPhotoshop.marker, payloadOf(kPhotoshop, resources.mid(at, room))});
    }
    for (const QByteArray& comment : m.comments)
        segments.push_back({JPEG_COM, comment});
    return segments;
}

void setSampling(jpeg_compress_struct& cinfo, ChromaSampling sampling) {
    // The luma component's factors; the chroma components keep 1 x 1.
    cinfo.comp_info[0].h_samp_factor = sampling == ChromaSampling::Full444 ? 1 : 2;
    cinfo.comp_info[0].v_samp_factor = sampling == ChromaSampling::Quarter420 ? 2 : 1;
}

void setDensity(jpeg_compress_struct& cinfo, const std::optional<Resolution>& resolution) {
    if (!resolution)
        return;
    const JfifDensity d = jfifDensity(*resolution);
    cinfo.density_unit = UINT8(d.unit);
    cinfo.X_density = UINT16(d.x);
    cinfo.Y_density = UINT16(d.y);
}

// Kept free of C++ objects with destructors: libjpeg leaves it by longjmp.
bool encode(JpegEncoder& e, const Bitmap24& bitmap, const JpegSettings& settings,
            const PhotoMetadata& metadata, const std::vector<Segment>& segments) {
    jpeg_compress_struct& cinfo = e.cinfo;
    if (setjmp(e.errors.jump))
        return false;
    jpeg_create_compress(&cinfo);
    e.out.attach(cinfo);
    cinfo.image_width = JDIMENSION(bitmap.width());
    cinfo.image_height = JDIMENSION(bitmap.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, settings.quality, TRUE);
    setSampling(cinfo, settings.sampling);
    setDensity(cinfo, metadata.resolution);
    jpeg_start_compress(&cinfo, TRUE);
    for (const Segment& s : segments)
        jpeg_write_marker(&cinfo, s.marker, reinterpret_cast<const JOCTET*>(s.payload.constData()),
                          unsigned(s.payload.size()));
    if (!metadata.icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(metadata.icc.constData()),
                               unsigned(metadata.icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(bitmap.scanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const Bitmap24& bitmap, const JpegSettings& settings,
                      const PhotoMetadata& metadata) {
    const std::vector<Segment> segments = metadataSegments(metadata);
    JpegEncoder e;
    if (!encode(e, bitmap, settings, metadata, segments))
        libjpeg::raise(e.errors);
    return e.out.bytes();
}

} // namespace tessaly
