// Values read from EXIF blocks through libexif, in either byte order: the
// orientation that the decoders turn a photo by, and the resolution that
// tessaly-stamp carries to a result.

#include "compositing/codecs/LibExif.h"
#include "compositing/metadata/ExifEdit.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tessaly;

namespace {

// TIFF field type codes. A SHORT value is written in 2 bytes, while a LONG value and each half of
// a RATIONAL take 4 bytes.
constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

// One directory entry. Its values are written in order, so a RATIONAL needs its numerator and
// denominator side by side, and its count is half the vector's size.
struct Entry {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values; // a rational as numerator and denominator
};
using Directory = std::vector<Entry>;

// Writes the lowest `bytes` bytes of the value, lowest byte first in Intel order and reversed in
// Motorola order. For example, the tag 0x0112 in 2 bytes comes out as 12 01 in Intel order and 01
// 12 in Motorola order.
QByteArray number(uint32_t value, int bytes, bool motorola) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i, value >>= 8)
        out[motorola ? bytes - 1 - i : i] = char(value & 0xFF);
    return out;
}

// An EXIF block from its TIFF header on, written by hand: the directories
// chained one after the other (the first is the main picture's, the second
// the thumbnail's), values longer than four bytes after them.
QByteArray tiffBlock(bool motorola, const std::vector<Directory>& directories) {
    // The first pass places each directory after the 8-byte header: 2 count bytes, 12 bytes per
    // entry, then 4 bytes of next offset. With one entry the directory sits at 8 and `end` becomes
    // 26, which is where the out-of-line values start.
    std::vector<uint32_t> at;
    uint32_t end = 8;
    for (const Directory& d : directories) {
        at.push_back(end);
        end += uint32_t(2 + 12 * d.size() + 4);
    }
    // The byte-order mark and 42 in that order, then the first directory's offset, which is always
    // 8.
    QByteArray out = QByteArray(motorola ? "MM\0*" : "II*\0", 4) + number(8, 4, motorola);
    QByteArray outside;
    for (std::size_t i = 0; i < directories.size(); ++i) {
        out += number(uint32_t(directories[i].size()), 2, motorola);
        for (const Entry& e : directories[i]) {
            QByteArray values;
            for (uint32_t v : e.values)
                values += number(v, e.type == kShort ? 2 : 4, motorola);
            const std::size_t count = e.type == kRational ? e.values.size() / 2 : e.values.size();
            out += number(e.tag, 2, motorola) + number(e.type, 2, motorola) +
                   number(uint32_t(count), 4, motorola);
            // A value of up to 4 bytes sits in the entry itself, padded with zeros. Anything
            // longer, such as a 300/1 rational of 8 bytes, is replaced by its offset into
            // `outside`.
            if (values.size() <= 4) {
                out += values.leftJustified(4, '\0');
            } else {
                out += number(end + uint32_t(outside.size()), 4, motorola);
                outside += values;
            }
        }
        // Chains to the next directory's offset, and 0 ends the chain after the last one.
        out += number(i + 1 < directories.size() ? at[i + 1] : 0, 4, motorola);
    }
    return out + outside;
}

// The segment still carries its "Exif\0\0" prefix here, unlike the block given to exifResolution.
int orientationOf(const QByteArray& segment) {
    return exifOrientation(reinterpret_cast<const uint8_t*>(segment.constData()),
                           std::size_t(segment.size()));
}

// A filler entry, so that the orientation is not the first entry, or so that a directory holds no
// orientation at all.
const Entry kWidth{0x0100, kShort, {640}};

} // namespace

TEST(LibExif, ReadsTheMainPicturesOrientation) {
    struct Case {
        const char* name;
        std::vector<Directory> directories;
        int expected;
        int keptBytes = -1; // of the segment, when it is cut
    };
    // The cut case keeps 6 + 8 + 2 + 12 bytes: the prefix, the header, the entry count and kWidth.
    // That drops the orientation entry. Every refused case reads as 1.
    const std::vector<Case> cases = {
        {"turned", {{{0x0112, kShort, {6}}}}, 6},
        {"after another entry", {{kWidth, {0x0112, kShort, {7}}}}, 7},
        {"not an orientation", {{{0x0112, kShort, {9}}}}, 1},
        {"stored as a LONG", {{{0x0112, kLong, {6}}}}, 1},
        {"only the thumbnail's", {{kWidth}, {{0x0112, kShort, {6}}}}, 1},
        {"cut in its directory", {{kWidth, {0x0112, kShort, {6}}}}, 1, 6 + 8 + 2 + 12},
    };
    for (bool motorola : {false, true}) {
        for (const Case& c : cases) {
            QByteArray segment = QByteArray("Exif\0\0", 6) + tiffBlock(motorola, c.directories);
            if (c.keptBytes >= 0)
                segment.truncate(c.keptBytes);
            EXPECT_EQ(orientationOf(segment), c.expected) << c.name << (motorola ? " MM" : " II");
        }
    }
}

TEST(LibExif, ReadsTheResolutionInItsUnit) {
    using Unit = Resolution::Unit;
    // y is 150/2, so the expected 75 shows that the rational is divided.
    const Entry x{0x011A, kRational, {300, 1}}, y{0x011B, kRational, {150, 2}};
    struct Case {
        const char* name;
        Directory directory;
        std::optional<Resolution> expected;
    };
    // Unit 2 means inch, 3 centimetre and 1 none, and an absent unit reads as inch. A zero
    // denominator or a missing Y gives no resolution.
    const std::vector<Case> cases = {
        {"per inch", {x, y, {0x0128, kShort, {2}}}, Resolution{Unit::Inch, 300, 75}},
        {"per centimetre", {x, y, {0x0128, kShort, {3}}}, Resolution{Unit::Centimetre, 300, 75}},
        {"no unit", {x, y, {0x0128, kShort, {1}}}, Resolution{Unit::None, 300, 75}},
        {"unit not stated", {x, y}, Resolution{Unit::Inch, 300, 75}},
        {"divides by zero", {x, {0x011B, kRational, {150, 0}}}, std::nullopt},
        {"one direction only", {x}, std::nullopt},
    };
    for (bool motorola : {false, true}) {
        for (const Case& c : cases) {
            EXPECT_EQ(exifResolution(tiffBlock(motorola, {c.directory})), c.expected)
                << c.name << (motorola ? " MM" : " II");
        }
    }
}
