#pragma once

#include "compositing/metadata/ByteSource.h"

#include <optional>
#include <vector>

namespace tessaly {

// The directories of a classic TIFF file, entry by entry, read a piece at a
// time: what libtiff does not give of a file it has open (the EXIF
// directories' entries as they are stored), and a file's first directory
// without reading the rest of the file.
class TiffDirectoryWalk {
public:
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        QByteArray field; // the four bytes that hold the value or its offset
    };
    struct Directory {
        uint64_t claimed = 0;       // the number of entries it says it has
        std::vector<Entry> entries; // those of them that the file holds whole
    };

    // None unless the file starts with a classic TIFF header (either byte order).
    static std::optional<TiffDirectoryWalk> of(ByteSource read);

    uint64_t firstDirectory() const { return first_; }
    Directory directory(uint64_t at) const;
    // The entry's value, `bytes` long: in the entry up to four bytes, else
    // read from the offset that it holds (fewer at the file's end).
    QByteArray value(const Entry& entry, uint64_t bytes) const;

    // The number of `count` bytes at `at`, in the file's byte order; the
    // caller has made sure that they are there.
    uint64_t number(const QByteArray& bytes, qsizetype at, int count) const;
    // Values made of numbers `word` bytes wide, in Intel byte order.
    QByteArray intel(QByteArray values, int word) const;

private:
    TiffDirectoryWalk(ByteSource read, bool intel) : read_(std::move(read)), intel_(intel) {}

    ByteSource read_;
    bool intel_;
    uint64_t first_ = 0;
};

} // namespace tessaly
