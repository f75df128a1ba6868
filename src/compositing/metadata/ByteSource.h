#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <QByteArray>

namespace tessaly {

// Reads up to `length` bytes of a file from `offset`: fewer at its end, none
// past it or when the file cannot be read.
using ByteSource = std::function<QByteArray(uint64_t offset, uint64_t length)>;

// A file held in memory, which must outlive the source.
inline ByteSource byteSourceOf(const QByteArray& file) {
    return [&file](uint64_t offset, uint64_t length) {
        if (offset >= uint64_t(file.size()))
            return QByteArray();
        return file.mid(qsizetype(offset),
                        qsizetype(std::min<uint64_t>(length, uint64_t(file.size()) - offset)));
    };
}

} // namespace tessaly
