#include "compositing/metadata/HeifXmpItem.h"

#include "compositing/metadata/BigEndian.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaly {

namespace {

// No XMP packet comes near this, nor the boxes that describe the items.
constexpr uint64_t kMaxRead = uint64_t(16) << 20;
constexpr int kMaxBoxes = 4096;

uint64_t fourcc(const char* type) {
    return bigEndianAt(QByteArray(type, 4), 0, 4);
}

struct Box {
    QByteArray type;
    uint64_t contents = 0; // where its contents begin
    uint64_t end = 0;
};

// The box whose header is at `at`, when it fits before `end`.
std::optional<Box> boxAt(const ByteSource& read, uint64_t at, uint64_t end) {
    const QByteArray h = read(at, 16);
    if (h.size() < 8)
        return std::nullopt;
    uint64_t size = bigEndianAt(h, 0, 4), header = 8;
    if (size == 1 && h.size() == 16)
        size = bigEndianAt(h, 8, 8), header = 16;
    else if (size == 0)
        size = end - at; // to the end of what holds it
    if (size < header || size > end - at)
        return std::nullopt;
    return Box{h.mid(4, 4), at + header, at + size};
}

// The first box of the type among those from `at` to `end`.
std::optional<Box> findBox(const ByteSource& read, uint64_t at, uint64_t end, const char* type) {
    for (int i = 0; i < kMaxBoxes && at < end; ++i) {
        const std::optional<Box> box = boxAt(read, at, end);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

QByteArray contentsOf(const ByteSource& read, const Box& box) {
    if (box.end - box.contents > kMaxRead)
        return {};
    return read(box.contents, box.end - box.contents);
}

// Big-endian numbers of 0 to 8 bytes and strings read in turn; a read past
// the end leaves the cursor failed, and every later read gives 0.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : bytes_(bytes) {}
    uint64_t number(int size) {
        if (!ok_ || size > 8 || size > bytes_.size() - at_)
            return fail();
        const uint64_t v = bigEndianAt(bytes_, at_, size);
        at_ += size;
        return v;
    }
    // A full box's version; its flags are read past.
    int version() {
        const int v = int(number(1));
        number(3);
        return v;
    }
    QByteArray text() {
        const qsizetype zero = ok_ ? bytes_.indexOf('\0', at_) : -1;
        if (zero < 0)
            return fail(), QByteArray();
        const QByteArray t = bytes_.mid(at_, zero - at_);
        at_ = zero + 1;
        return t;
    }
    // The next `count` bytes, read past.
    QByteArray take(uint64_t count) {
        if (!ok_ || count > uint64_t(bytes_.size() - at_))
            return fail(), QByteArray();
        const QByteArray t = bytes_.mid(at_, qsizetype(count));
        at_ += qsizetype(count);
        return t;
    }
    bool ok() const { return ok_; }

private:
    uint64_t fail() {
        ok_ = false;
        return 0;
    }
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

// The ID of the item that an item information entry (its contents)
// describes, when that is the XMP item.
std::optional<uint64_t> xmpEntry(const QByteArray& infe) {
    Cursor c(infe);
    const int version = c.version();
    if (version < 2)
        return std::nullopt;
    const uint64_t id = c.number(version == 2 ? 2 : 4);
    c.number(2); // protection index
    const uint64_t type = c.number(4);
    c.text(); // name
    if (type == fourcc("mime") && c.text() == "application/rdf+xml" && c.ok())
        return id;
    return std::nullopt;
}

std::optional<uint64_t> xmpItemId(const QByteArray& iinf) {
    Cursor c(iinf);
    const uint64_t count = c.number(c.version() == 0 ? 2 : 4);
    for (uint64_t i = 0; i < count && i < uint64_t(kMaxBoxes) && c.ok(); ++i) {
        const uint64_t size = c.number(4);
        if (c.number(4) != fourcc("infe") || size < 8)
            return std::nullopt;
        const QByteArray infe = c.take(size - 8);
        if (!c.ok())
            return std::nullopt;
        if (const std::optional<uint64_t> id = xmpEntry(infe))
            return id;
    }
    return std::nullopt;
}

struct Extent {
    uint64_t offset = 0, length = 0;
};
struct Location {
    int construction = 0; // 0: in the file, 1: in the meta box's item data
    std::vector<Extent> extents;
};

std::optional<Location> locationOf(const QByteArray& iloc, uint64_t item) {
    Cursor c(iloc);
    const int version = c.version();
    const int sizes = int(c.number(1)), more = int(c.number(1));
    const int indexSize = version == 1 || version == 2 ? more & 15 : 0;
    const uint64_t count = c.number(version < 2 ? 2 : 4);
    for (uint64_t i = 0; i < count && i < uint64_t(kMaxBoxes) && c.ok(); ++i) {
        const uint64_t id = c.number(version < 2 ? 2 : 4);
        Location l;
        if (version == 1 || version == 2)
            l.construction = int(c.number(2) & 15);
        c.number(2); // data reference
        const uint64_t base = c.number(more >> 4);
        const uint64_t extents = c.number(2);
        for (uint64_t e = 0; e < extents && c.ok(); ++e) {
            c.number(indexSize);
            const uint64_t offset = c.number(sizes >> 4);
            l.extents.push_back({base + offset, c.number(sizes & 15)});
        }
        if (id == item && c.ok())
            return l;
    }
    return std::nullopt;
}

// The item's bytes, from its extents in the file or in the item data box;
// nothing when an extent lies outside them or reaches to their end
// (length 0), as no packet of ours or a camera's does.
QByteArray itemBytes(const ByteSource& read, const Location& l, const Box& meta) {
    std::optional<Box> idat;
    if (l.construction == 1)
        idat = findBox(read, meta.contents + 4, meta.end, "idat");
    else if (l.construction != 0)
        return {};
    if (l.construction == 1 && !idat)
        return {};
    QByteArray bytes;
    for (const Extent& e : l.extents) {
        if (e.length == 0 || e.length > kMaxRead - uint64_t(bytes.size()))
            return {};
        uint64_t at = e.offset;
        if (idat) {
            if (e.offset > idat->end - idat->contents ||
                e.length > idat->end - idat->contents - e.offset)
                return {};
            at += idat->contents;
        }
        const QByteArray piece = read(at, e.length);
        if (uint64_t(piece.size()) != e.length)
            return {};
        bytes += piece;
    }
    return bytes;
}

} // namespace

QByteArray findHeifXmpItem(const ByteSource& read) {
    const std::optional<Box> meta = findBox(read, 0, UINT64_MAX, "meta");
    if (!meta || meta->end - meta->contents < 4)
        return {};
    const uint64_t children = meta->contents + 4; // after its version and flags
    const std::optional<Box> iinf = findBox(read, children, meta->end, "iinf");
    const std::optional<Box> iloc = findBox(read, children, meta->end, "iloc");
    if (!iinf || !iloc)
        return {};
    const std::optional<uint64_t> id = xmpItemId(contentsOf(read, *iinf));
    if (!id)
        return {};
    const std::optional<Location> location = locationOf(contentsOf(read, *iloc), *id);
    return location ? itemBytes(read, *location, *meta) : QByteArray();
}

} // namespace tessaly
