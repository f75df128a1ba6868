/*
 * Reads little-endian integers, floats, points and rectangles from a bounded byte span, raising
 * the invalid-metafile error instead of reading past its end. Every read goes through take, which
 * checks the remaining length and then advances the position. sub carves out a nested span, such
 * as one record or an embedded bitmap, with bounds of its own.
 */
#include "compositing/decoding/metafile/RecordReader.h"

#include "platform/Error.h"

#include <cstring>

namespace tessaly::metafile {

void throwInvalid() {
    throw Error(QStringLiteral("Metafile is not valid"));
}

// The end itself is a valid position; it leaves nothing to read.
void RecordReader::seek(std::size_t offset) {
    if (offset > size_)
        throwInvalid();
    pos_ = offset;
}

void RecordReader::skip(std::size_t bytes) {
    take(bytes);
}

RecordReader RecordReader::sub(std::size_t offset, std::size_t length) const {
    // Comparing length with size_ - offset, rather than offset + length with size_, keeps a huge
    // length from wrapping the sum round.
    if (offset > size_ || length > size_ - offset)
        throwInvalid();
    return RecordReader(data_ + offset, length);
}

const char* RecordReader::take(std::size_t bytes) {
    // Checking against remaining() instead of adding bytes to pos_ keeps an oversized request from
    // overflowing the position.
    if (bytes > remaining())
        throwInvalid();
    const char* p = data_ + pos_;
    pos_ += bytes;
    return p;
}

uint8_t RecordReader::u8() {
    return uint8_t(*take(1));
}

uint16_t RecordReader::u16() {
    const auto* p = reinterpret_cast<const uint8_t*>(take(2));
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t RecordReader::u32() {
    const auto* p = reinterpret_cast<const uint8_t*>(take(4));
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float RecordReader::f32() {
    const uint32_t bits = u32();
    float value;
    // memcpy reuses the 32-bit pattern as a float without an aliasing cast.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray RecordReader::bytes(std::size_t count) {
    const char* p = take(count);
    return QByteArray(p, qsizetype(count));
}

QPointF RecordReader::pointS() {
    // x is read into a variable first because the order in which function arguments are evaluated
    // is unspecified; two reads inside the call could swap the coordinates.
    const double x = i16();
    return QPointF(x, i16());
}

QPointF RecordReader::pointL() {
    const double x = i32();
    return QPointF(x, i32());
}

QRectF RecordReader::rectL() {
    const double left = i32(), top = i32(), right = i32();
    return edgesRect(left, top, right, i32());
}

QRectF RecordReader::rectSReversed() {
    // Three edges are read before the call so that only one read sits in the argument list, which
    // keeps the file order bottom, right, top, left.
    const double bottom = i16(), right = i16(), top = i16();
    return edgesRect(i16(), top, right, bottom);
}

QRectF edgesRect(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace tessaly::metafile
