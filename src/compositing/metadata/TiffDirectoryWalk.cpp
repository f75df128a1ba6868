/*
 * Reads the directories of a classic TIFF through a ByteSource, one piece at a time. The of
 * function checks the 8-byte header and keeps its byte order and the offset of the first
 * directory. directory, value and intel all decode with that byte order through number, so every
 * walk must be made by of.
 */
#include "compositing/metadata/TiffDirectoryWalk.h"

#include <algorithm>

namespace tessaly {

std::optional<TiffDirectoryWalk> TiffDirectoryWalk::of(ByteSource read) {
    const QByteArray header = read(0, 8);
    // startsWith is safe on a short header; its size is checked on the next line.
    const bool intel = header.startsWith(QByteArray("II*\0", 4));
    if (header.size() < 8 || !(intel || header.startsWith(QByteArray("MM\0*", 4))))
        return std::nullopt;
    TiffDirectoryWalk walk(std::move(read), intel);
    walk.first_ = walk.number(header, 4, 4);
    return walk;
}

TiffDirectoryWalk::Directory TiffDirectoryWalk::directory(uint64_t at) const {
    Directory d;
    const QByteArray count = read_(at, 2);
    if (count.size() < 2)
        return d;
    d.claimed = number(count, 0, 2);
    // The table may come back short at the file's end; the loop keeps only whole 12-byte entries,
    // so fewer entries than claimed shows that the directory is cut.
    const QByteArray table = read_(at + 2, d.claimed * 12);
    for (qsizetype e = 0; e + 12 <= table.size(); e += 12)
        d.entries.push_back({uint16_t(number(table, e, 2)), uint16_t(number(table, e + 2, 2)),
                             uint32_t(number(table, e + 4, 4)), table.mid(e + 8, 4)});
    return d;
}

QByteArray TiffDirectoryWalk::value(const Entry& entry, uint64_t bytes) const {
    return bytes <= 4 ? entry.field.left(qsizetype(bytes))
                      : read_(number(entry.field, 0, 4), bytes);
}

uint64_t TiffDirectoryWalk::number(const QByteArray& bytes, qsizetype at, int count) const {
    uint64_t v = 0;
    // For example, bytes 01 02 read as 0x0201 in Intel order and as 0x0102 in Motorola order.
    for (int i = 0; i < count; ++i)
        v = (v << 8) | uint8_t(bytes[at + (intel_ ? count - 1 - i : i)]);
    return v;
}

QByteArray TiffDirectoryWalk::intel(QByteArray values, int word) const {
    // Intel data and single-byte words need no change; otherwise each word is reversed in place.
    if (!intel_ && word > 1) {
        for (qsizetype i = 0; i + word <= values.size(); i += word)
            std::reverse(values.begin() + i, values.begin() + i + word);
    }
    return values;
}

} // namespace tessaly
