#include "compositing/metadata/TiffDirectoryReader.h"

#include "compositing/metadata/TiffDirectoryWalk.h"

#include <iterator>

namespace tessaly {

namespace {

constexpr uint16_t kInteroperabilityPointer = 0xA005;
constexpr uint64_t kMaxEntries = 1000; // far more than any EXIF directory has

// The byte size of one value of a TIFF type (1 to 13), 0 for an unknown one.
int typeSize(uint16_t type) {
    static constexpr int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < std::size(sizes) ? sizes[type] : 0;
}

// The width of the numbers that a value of the type is made of.
int wordSize(uint16_t type) {
    return type == 5 || type == 10 ? 4 : typeSize(type);
}

bool isPointer(uint16_t tag) {
    return tag == 0x8769 || tag == 0x8825 || tag == kInteroperabilityPointer;
}

using Entry = TiffDirectoryWalk::Entry;

void addField(const TiffDirectoryWalk& walk, const Entry& e, std::vector<ExifField>& fields) {
    const uint64_t bytes = uint64_t(typeSize(e.type)) * e.count;
    if (bytes == 0 || isPointer(e.tag))
        return;
    const QByteArray value = walk.value(e, bytes);
    if (uint64_t(value.size()) == bytes)
        fields.push_back({e.tag, e.type, e.count, walk.intel(value, wordSize(e.type))});
}

// The directory's fields, when the file holds all its entries; the
// interoperability pointer's target, if asked for, goes to interoperability.
std::vector<ExifField> fieldsAt(const TiffDirectoryWalk& walk, uint64_t at,
                                uint64_t* interoperability = nullptr) {
    std::vector<ExifField> fields;
    if (at == 0)
        return fields;
    const TiffDirectoryWalk::Directory d = walk.directory(at);
    if (d.claimed > kMaxEntries || d.entries.size() != d.claimed)
        return fields;
    for (const Entry& e : d.entries) {
        if (e.tag == kInteroperabilityPointer && interoperability && e.count == 1)
            *interoperability = walk.number(e.field, 0, 4);
        addField(walk, e, fields);
    }
    return fields;
}

} // namespace

ExifFields readTiffExifDirectories(const QByteArray& file, uint64_t exifOffset,
                                   uint64_t gpsOffset) {
    ExifFields fields;
    const std::optional<TiffDirectoryWalk> walk = TiffDirectoryWalk::of(byteSourceOf(file));
    if (!walk)
        return fields;
    uint64_t interoperability = 0;
    fields.exif = fieldsAt(*walk, exifOffset, &interoperability);
    fields.interoperability = fieldsAt(*walk, interoperability);
    fields.gps = fieldsAt(*walk, gpsOffset);
    return fields;
}

} // namespace tessaly
