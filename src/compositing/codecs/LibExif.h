#pragma once

// libexif, set up the two ways the program reads an EXIF block: a look-up of
// one value as the file stores it (the decoders' orientation), and a reading
// that keeps every entry so that tessaly-stamp can edit the block and write it
// anew. libexif is handed no log, so it reports nothing of its own: a damaged
// block reads as the entries that could be found in it.

#include <cstddef>
#include <cstdint>
#include <libexif/exif-data.h>
#include <memory>
#include <optional>
#include <QByteArray>

namespace tessaly {

struct ExifDataUnref {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

// The Orientation tag (1 to 8) of the main picture in an EXIF block, as a
// JPEG's APP1 segment holds it ("Exif\0\0" and the TIFF structure after it).
// 1 when the block has no such tag, holds another value, or cannot be
// parsed: a damaged block never keeps a picture from loading.
int exifOrientation(const uint8_t* segment, std::size_t size);

// An EXIF block read whole, to be edited and written anew.
class LibexifData {
public:
    // An empty block, in Intel byte order.
    LibexifData();
    // The block from its TIFF header on; empty when it has none.
    explicit LibexifData(const QByteArray& block);
    LibexifData(const LibexifData&) = delete;
    LibexifData& operator=(const LibexifData&) = delete;

    ExifData* data() const { return data_.get(); }
    ExifByteOrder order() const { return exif_data_get_byte_order(data_.get()); }
    // Turns every value of the block, maker notes included, into the order.
    void setOrder(ExifByteOrder order);
    // Whether any directory holds an entry.
    bool hasEntries() const;
    bool has(ExifIfd ifd, ExifTag tag) const;
    // The first value of a SHORT entry; none when the directory has no such
    // entry or it holds another type.
    std::optional<int> shortValue(ExifIfd ifd, ExifTag tag) const;
    // The first value of a RATIONAL entry; 0 when the directory has no such
    // entry, it holds another type or divides by zero.
    double rationalValue(ExifIfd ifd, ExifTag tag) const;
    // An ASCII entry's text up to its first zero byte; empty when the
    // directory has no such entry or it holds another type.
    QByteArray asciiValue(ExifIfd ifd, ExifTag tag) const;
    // The block from its TIFF header on; empty when it holds nothing.
    QByteArray save() const;

    // Adds an entry to the directory (replacing one of the same tag) with
    // the given data, which is in the block's byte order.
    void put(ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
             const QByteArray& data);
    // The same for a single SHORT or LONG value, turned into the block's order.
    void putShort(ExifIfd ifd, ExifTag tag, ExifShort value);
    void putLong(ExifIfd ifd, ExifTag tag, ExifLong value);
    void remove(ExifIfd ifd, ExifTag tag);
    // Removes the thumbnail: its picture and its directory.
    void dropThumbnail();

private:
    ExifDataPtr data_;
};

} // namespace tessaly
