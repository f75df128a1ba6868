/*
 * Drives libjpeg to build a JPEG in memory one band at a time. The JpegEncoding constructor starts
 * compression and writes every metadata segment. encode feeds a band's rows, finish closes the
 * stream, and take returns the bytes from the memory destination. start, encodeRows and end each
 * set their own setjmp point, so a libjpeg error returns false, and the class then calls
 * libjpeg::raise. encodeJpeg runs these steps once over a whole bitmap.
 */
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
    // The error manager must be in place before jpeg_create_compress, which start calls later.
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
        // An APP segment's length field counts itself in 16 bits, leaving 65533 payload bytes. The
        // prefix in kPhotoshop.bytes uses part of that, so the resource block is cut into pieces
        // of this size.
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
    // Without a resolution, the density that jpeg_set_defaults put in the JFIF header stays.
    if (!resolution)
        return;
    const JfifDensity d = jfifDensity(*resolution);
    cinfo.density_unit = UINT8(d.unit);
    cinfo.X_density = UINT16(d.x);
    cinfo.Y_density = UINT16(d.y);
}

// These are kept free of C++ objects with destructors: libjpeg leaves them by
// longjmp.
bool start(JpegEncoder& e, int width, int height, const JpegSettings& settings,
           const PhotoMetadata& metadata, const std::vector<Segment>& segments) {
    jpeg_compress_struct& cinfo = e.cinfo;
    // A nonzero return means libjpeg's error handler jumped back here; everything after that point
    // is skipped.
    if (setjmp(e.errors.jump))
        return false;
    jpeg_create_compress(&cinfo);
    e.out.attach(cinfo);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    // JCS_EXT_BGR lets libjpeg read the bitmap's B, G, R rows as they are, with no copy.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which would reset the tables; TRUE keeps the quantisation
    // values within baseline's 8-bit range.
    jpeg_set_quality(&cinfo, settings.quality, TRUE);
    setSampling(cinfo, settings.sampling);
    setDensity(cinfo, metadata.resolution);
    // Markers can be written only between jpeg_start_compress and the first scanline; TRUE writes
    // all Huffman tables.
    jpeg_start_compress(&cinfo, TRUE);
    for (const Segment& s : segments)
        jpeg_write_marker(&cinfo, s.marker, reinterpret_cast<const JOCTET*>(s.payload.constData()),
                          unsigned(s.payload.size()));
    // jpeg_write_icc_profile spreads the profile over as many APP2 markers as it needs.
    if (!metadata.icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(metadata.icc.constData()),
                               unsigned(metadata.icc.size()));
    return true;
}

bool encodeRows(JpegEncoder& e, const Bitmap24& band) {
    if (setjmp(e.errors.jump))
        return false;
    for (int y = 0; y < band.height(); ++y) {
        // libjpeg's row type is non-const, though compression only reads the row.
        auto row = const_cast<JSAMPROW>(band.scanLine(y));
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    return true;
}

bool end(JpegEncoder& e) {
    if (setjmp(e.errors.jump))
        return false;
    jpeg_finish_compress(&e.cinfo);
    return true;
}

class JpegEncoding final : public StreamEncoding {
public:
    JpegEncoding(int width, int height, const JpegSettings& settings,
                 const PhotoMetadata& metadata) {
        // The segments are built here, outside start's setjmp frame, because start must hold no
        // objects with destructors.
        if (!start(e_, width, height, settings, metadata, metadataSegments(metadata)))
            libjpeg::raise(e_.errors);
    }
    void encode(const Bitmap24& band) override {
        if (!encodeRows(e_, band))
            libjpeg::raise(e_.errors);
    }
    void finish() override {
        if (!end(e_))
            libjpeg::raise(e_.errors);
    }
    QByteArray take() override { return e_.out.take(); }

private:
    JpegEncoder e_;
};

} // namespace

std::unique_ptr<StreamEncoding> jpegEncoding(int width, int height, const JpegSettings& settings,
                                             const PhotoMetadata& metadata) {
    return std::make_unique<JpegEncoding>(width, height, settings, metadata);
}

QByteArray encodeJpeg(const Bitmap24& bitmap, const JpegSettings& settings,
                      const PhotoMetadata& metadata) {
    JpegEncoding e(bitmap.width(), bitmap.height(), settings, metadata);
    e.encode(bitmap);
    e.finish();
    return e.take();
}

} // namespace tessaly
