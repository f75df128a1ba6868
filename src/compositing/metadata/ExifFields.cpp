/*
 * Turns an EXIF block into plain tag, type, count and byte entries for four directories and back,
 * both ways through libexif. Reading first sets the block to Intel order, so every field's bytes
 * are little-endian. Writing starts from an empty Intel-order block, so fields taken by exifFields
 * can go to exifBlockOf unchanged.
 */
#include "compositing/metadata/ExifFields.h"

#include "compositing/codecs/LibExif.h"

namespace tessaly {

namespace {

std::vector<ExifField> fieldsOf(const ExifContent* content) {
    std::vector<ExifField> fields;
    for (unsigned i = 0; i < content->count; ++i) {
        const ExifEntry* e = content->entries[i];
        // The bytes the values take: four components of a 2-byte format make 8. The product is
        // taken in 64 bits so that a huge component count cannot wrap to a small size.
        const uint64_t size = uint64_t(exif_format_get_size(e->format)) * e->components;
        if (!e->data || size == 0 || size > e->size)
            continue;
        fields.push_back({uint16_t(e->tag), uint16_t(e->format), uint32_t(e->components),
                          QByteArray(reinterpret_cast<const char*>(e->data), qsizetype(size))});
    }
    return fields;
}

void putAll(LibexifData& exif, ExifIfd ifd, const std::vector<ExifField>& fields) {
    for (const ExifField& f : fields) {
        // A type code that libexif gives no size for is left out.
        if (exif_format_get_size(ExifFormat(f.type)) > 0)
            exif.put(ifd, ExifTag(f.tag), ExifFormat(f.type), f.count, f.data);
    }
}

} // namespace

ExifFields exifFields(const QByteArray& block) {
    LibexifData exif(block);
    exif.setOrder(EXIF_BYTE_ORDER_INTEL);
    ExifData* d = exif.data();
    return {fieldsOf(d->ifd[EXIF_IFD_0]), fieldsOf(d->ifd[EXIF_IFD_EXIF]),
            fieldsOf(d->ifd[EXIF_IFD_GPS]), fieldsOf(d->ifd[EXIF_IFD_INTEROPERABILITY])};
}

QByteArray exifBlockOf(const ExifFields& fields) {
    LibexifData exif; // in Intel order, as the fields' values are
    putAll(exif, EXIF_IFD_0, fields.picture);
    putAll(exif, EXIF_IFD_EXIF, fields.exif);
    putAll(exif, EXIF_IFD_GPS, fields.gps);
    putAll(exif, EXIF_IFD_INTEROPERABILITY, fields.interoperability);
    return exif.save();
}

} // namespace tessaly
