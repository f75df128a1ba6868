/*
 * Sets up libexif two ways: exifOrientation loads a JPEG APP1 segment for look-up and reads one
 * SHORT from the main directory, while LibexifData owns a block read with every tag kept, queried
 * by its getters, edited with put and remove, and written back by save. Both start from
 * newExifData. LibexifData puts the six-byte "Exif\0\0" header in front of the TIFF block before
 * loading and strips it again after saving, so callers only see the block from its TIFF header on.
 */
#include "compositing/codecs/LibExif.h"

#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Orientation.h"

#include <cstdlib>
#include <cstring>
#include <libexif/exif-utils.h>
#include <new>

namespace tessaly {

namespace {

// What libexif keeps of a block it reads. Neither reading repairs the block
// or adds what the standard asks for: it is read as the file has it.
enum class ExifReading {
    // The tags libexif knows, the maker note never to be written back:
    // enough to look a value up.
    LookUp,
    // Unknown tags too; the maker notes that libexif knows are written anew
    // with the block, so that their inner offsets stay true.
    Whole,
};

// An empty block set up for the reading; null when memory runs out.
ExifDataPtr newExifData(ExifReading reading) {
    ExifDataPtr data(exif_data_new());
    if (!data)
        return nullptr;
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    if (reading == ExifReading::LookUp)
        exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    else
        exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    return data;
}

ExifDataPtr wholeData() {
    ExifDataPtr data = newExifData(ExifReading::Whole);
    if (!data)
        throw std::bad_alloc();
    return data;
}

bool startsWithTiffHeader(const QByteArray& block) {
    // A TIFF header starts with "II" or "MM" for Intel or Motorola byte order, then the number 42
    // written in that order.
    return block.startsWith(QByteArray("II*\0", 4)) || block.startsWith(QByteArray("MM\0*", 4));
}

std::optional<int> shortOf(const ExifEntry* entry, ExifByteOrder order) {
    // Format, count and the two bytes are checked before reading, so a damaged entry gives no
    // value instead of a read past its data.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data ||
        entry->size < 2)
        return std::nullopt;
    return exif_get_short(entry->data, order);
}

QByteArray shortBytes(ExifByteOrder order, ExifShort value) {
    QByteArray bytes(2, '\0');
    exif_set_short(reinterpret_cast<unsigned char*>(bytes.data()), order, value);
    return bytes;
}

QByteArray longBytes(ExifByteOrder order, ExifLong value) {
    QByteArray bytes(4, '\0');
    exif_set_long(reinterpret_cast<unsigned char*>(bytes.data()), order, value);
    return bytes;
}

} // namespace

int exifOrientation(const uint8_t* segment, std::size_t size) {
    // A size shorter than the six-byte Exif header, or longer than a JPEG segment's 16-bit length
    // allows, reads as orientation 1 without parsing.
    if (!segment || size < 6 || size > 0xFFFF)
        return 1;
    ExifDataPtr exif = newExifData(ExifReading::LookUp);
    if (!exif)
        return 1;
    exif_data_load_data(exif.get(), segment, unsigned(size));
    // Only the main picture's directory counts; the thumbnail has its own.
    const std::optional<int> value =
        shortOf(exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION),
                exif_data_get_byte_order(exif.get()));
    return value && isOrientation(*value) ? *value : 1;
}

LibexifData::LibexifData() : data_(wholeData()) {
    exif_data_set_byte_order(data_.get(), EXIF_BYTE_ORDER_INTEL);
}

LibexifData::LibexifData(const QByteArray& block) : data_(wholeData()) {
    // A block with no TIFF header or over kMaxExifBlock stays empty instead of being parsed; save
    // then returns an empty array.
    if (!startsWithTiffHeader(block) || block.size() > kMaxExifBlock)
        return;
    // libexif's loader takes data that starts with this header, so it is put back in front of the
    // TIFF block.
    const QByteArray segment = QByteArray("Exif\0\0", 6) + block;
    exif_data_load_data(data_.get(), reinterpret_cast<const unsigned char*>(segment.constData()),
                        unsigned(segment.size()));
}

void LibexifData::setOrder(ExifByteOrder order) {
    exif_data_set_byte_order(data_.get(), order);
}

bool LibexifData::hasEntries() const {
    for (ExifContent* content : data_->ifd) {
        if (content && content->count > 0)
            return true;
    }
    return false;
}

bool LibexifData::has(ExifIfd ifd, ExifTag tag) const {
    return exif_content_get_entry(data_->ifd[ifd], tag) != nullptr;
}

std::optional<int> LibexifData::shortValue(ExifIfd ifd, ExifTag tag) const {
    return shortOf(exif_content_get_entry(data_->ifd[ifd], tag), order());
}

double LibexifData::rationalValue(ExifIfd ifd, ExifTag tag) const {
    const ExifEntry* entry = exif_content_get_entry(data_->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1 || entry->size < 8)
        return 0;
    const ExifRational r = exif_get_rational(entry->data, order());
    // For example 1/250 gives 0.004; a zero denominator gives 0 instead of infinity.
    return r.denominator == 0 ? 0 : double(r.numerator) / r.denominator;
}

QByteArray LibexifData::asciiValue(ExifIfd ifd, ExifTag tag) const {
    const ExifEntry* entry = exif_content_get_entry(data_->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return {};
    const auto* text = reinterpret_cast<const char*>(entry->data);
    // qstrnlen stops at the entry's size, so text with no terminating zero ends there instead of
    // being read beyond it.
    return QByteArray(text, qsizetype(qstrnlen(text, entry->size)));
}

QByteArray LibexifData::save() const {
    // No entries and no thumbnail picture means nothing to write: the result is empty rather than
    // a bare header.
    if (!hasEntries() && !data_->data)
        return {};
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data_.get(), &bytes, &size);
    QByteArray block;
    // The saved data begins with the "Exif\0\0" header; those six bytes are dropped so the result
    // starts at the TIFF header, as the constructor expects.
    if (bytes && size > 6)
        block = QByteArray(reinterpret_cast<const char*>(bytes) + 6, qsizetype(size - 6));
    std::free(bytes);
    return block;
}

void LibexifData::put(ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
                      const QByteArray& data) {
    // Removing first makes put replace an existing entry of the tag instead of adding a second
    // one.
    remove(ifd, tag);
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* entry = mem ? exif_entry_new_mem(mem) : nullptr;
    // The copy comes from the entry's allocator, which the entry uses to free its data when its
    // last reference goes.
    void* copy = entry && !data.isEmpty() ? exif_mem_alloc(mem, ExifLong(data.size())) : nullptr;
    if (copy) {
        std::memcpy(copy, data.constData(), std::size_t(data.size()));
        entry->data = static_cast<unsigned char*>(copy);
        entry->size = unsigned(data.size());
        entry->tag = tag;
        entry->format = format;
        entry->components = components;
        exif_content_add_entry(data_->ifd[ifd], entry);
    }
    // exif_content_add_entry took its own reference, so dropping these leaves the entry alive in
    // the directory; on failure they free the unused entry and allocator.
    if (entry)
        exif_entry_unref(entry);
    if (mem)
        exif_mem_unref(mem);
    // Empty data adds nothing and is not an error; a failed allocation for non-empty data throws
    // only after everything above is released.
    if (!copy && !data.isEmpty())
        throw std::bad_alloc();
}

void LibexifData::putShort(ExifIfd ifd, ExifTag tag, ExifShort value) {
    put(ifd, tag, EXIF_FORMAT_SHORT, 1, shortBytes(order(), value));
}

void LibexifData::putLong(ExifIfd ifd, ExifTag tag, ExifLong value) {
    put(ifd, tag, EXIF_FORMAT_LONG, 1, longBytes(order(), value));
}

void LibexifData::remove(ExifIfd ifd, ExifTag tag) {
    if (ExifEntry* entry = exif_content_get_entry(data_->ifd[ifd], tag))
        exif_content_remove_entry(data_->ifd[ifd], entry);
}

void LibexifData::dropThumbnail() {
    // libexif's default allocator, which read the block, is malloc's.
    std::free(data_->data);
    data_->data = nullptr;
    data_->size = 0;
    ExifContent* thumbnail = data_->ifd[EXIF_IFD_1];
    // Always removing the last entry keeps the index valid as count shrinks.
    while (thumbnail->count > 0)
        exif_content_remove_entry(thumbnail, thumbnail->entries[thumbnail->count - 1]);
}

} // namespace tessaly
