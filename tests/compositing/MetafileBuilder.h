/*
 * Assembles byte-exact WMF and EMF metafiles. Params appends little-endian fields to a byte
 * buffer, and each builder wraps those bytes as one record and counts it. finish writes the header
 * only after the records, because the header's size and count fields depend on them, and it
 * appends the end-of-file record. finish leaves the builder unchanged, so it can be called again.
 * A WmfBuilder given a box puts the placeable header in front, and the WMF size field leaves that
 * header out.
 */
#pragma once

// Builds small wmf and emf files from records, for tests that know exactly
// what GDI would paint.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <QByteArray>
#include <QRect>
#include <QString>

namespace tessaly::test {

// Little-endian parameters of one record.
class Params {
public:
    Params& u8(uint8_t v) { return raw(&v, 1); }
    Params& u16(uint16_t v) { return le(v, 2); }
    Params& i16(int16_t v) { return le(uint16_t(v), 2); }
    Params& u32(uint32_t v) { return le(v, 4); }
    Params& i32(int32_t v) { return le(uint32_t(v), 4); }
    Params& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // Each value is cut to 16 bits, so 70000 is written as 4464.
    Params& words(std::initializer_list<int> values) {
        for (int v : values)
            i16(int16_t(v));
        return *this;
    }
    Params& longs(std::initializer_list<int> values) {
        for (int v : values)
            i32(v);
        return *this;
    }
    // Red, green, blue, then a zero byte: the byte order of a GDI COLORREF.
    Params& colour(uint8_t r, uint8_t g, uint8_t b) { return u8(r).u8(g).u8(b).u8(0); }
    Params& bytes(const QByteArray& b) { return raw(b.constData(), std::size_t(b.size())); }
    // Appends zero bytes until the size is a multiple of the argument; 5 bytes padded to 4 become
    // 8.
    Params& pad(std::size_t multiple) {
        while (data.size() % qsizetype(multiple))
            u8(0);
        return *this;
    }
    QByteArray data;

private:
    // Writes the n low-order bytes, least significant first; u16(0x1234) appends 0x34 then 0x12.
    Params& le(uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            data.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Params& raw(const void* p, std::size_t n) {
        data.append(static_cast<const char*>(p), qsizetype(n));
        return *this;
    }
};

// A wmf; placeable when given a bounding box and units per inch.
class WmfBuilder {
public:
    explicit WmfBuilder(int objects = 8) : objects_(objects) {}
    WmfBuilder(QRect box, int unitsPerInch, int objects = 8) : objects_(objects) {
        Params h;
        h.u32(0x9AC6CDD7)
            .u16(0)
            .words({box.left(), box.top(), box.left() + box.width(), box.top() + box.height()});
        h.u16(uint16_t(unitsPerInch)).u32(0).u16(0);
        placeable_ = h.data;
    }
    WmfBuilder& record(uint16_t function, const Params& p = Params()) {
        Params r;
        // The size is counted in 16-bit words: 2 for the size field, 1 for the function, and the
        // parameters rounded up. Three parameter bytes give 3 + 2 = 5 words, which padding makes
        // 10 bytes.
        r.u32(uint32_t(3 + (p.data.size() + 1) / 2)).u16(function).bytes(p.data).pad(2);
        records_ += r.data;
        ++count_;
        return *this;
    }
    // The records added, the end-of-file record not counted.
    int records() const { return count_; }
    QByteArray finish() const {
        Params eof;
        eof.u32(3).u16(0);
        const QByteArray records = records_ + eof.data;
        Params h;
        // The size in words counts the 9-word header and the records but not the placeable header.
        // Every record is padded to even length, so halving is exact.
        h.u16(1).u16(9).u16(0x0300).u32(uint32_t(9 + records.size() / 2));
        h.u16(uint16_t(objects_)).u32(0).u16(0);
        return placeable_ + h.data + records;
    }

private:
    int objects_;
    QByteArray placeable_;
    QByteArray records_;
    int count_ = 0;
};

// An emf with its frame in 0.01 mm on a reference device of the given
// pixels and millimetres.
class EmfBuilder {
public:
    EmfBuilder(QRect frame, QSize devicePixels, QSize deviceMm, int handles = 8)
        : frame_(frame), pixels_(devicePixels), mm_(deviceMm), handles_(handles) {}
    EmfBuilder& record(uint32_t type, const Params& p = Params()) {
        Params r;
        // The size includes the 8 bytes of type and size; the parameters are not padded.
        r.u32(type).u32(uint32_t(8 + p.data.size())).bytes(p.data);
        records_ += r.data;
        ++count_;
        return *this;
    }
    // The records added, the header and the end-of-file record not counted.
    int records() const { return count_; }
    QByteArray finish() const {
        Params eof;
        // Type 14, 20 bytes long, with no palette entries; the last field repeats the record's
        // size.
        eof.u32(14).u32(20).u32(0).u32(0).u32(20);
        Params h;
        h.u32(1).u32(88).longs({0, 0, 0, 0});
        h.longs({frame_.left(), frame_.top(), frame_.left() + frame_.width(),
                 frame_.top() + frame_.height()});
        h.u32(0x464D4520).u32(0x10000);
        // Both totals include the 88-byte header and the 20-byte end record, so two added records
        // give a count of 4.
        h.u32(uint32_t(88 + records_.size() + 20)).u32(uint32_t(count_ + 2));
        h.u16(uint16_t(handles_)).u16(0).u32(0).u32(0).u32(0);
        h.longs({pixels_.width(), pixels_.height(), mm_.width(), mm_.height()});
        return h.data + records_ + eof.data;
    }

private:
    QRect frame_;
    QSize pixels_, mm_;
    int handles_;
    int count_ = 0;
    QByteArray records_;
};

} // namespace tessaly::test
