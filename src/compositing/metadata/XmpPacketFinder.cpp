#include "compositing/metadata/XmpPacketFinder.h"

#include "compositing/codecs/LibHeif.h"
#include "compositing/codecs/LibJpeg.h"
#include "compositing/codecs/PngChunks.h"
#include "compositing/metadata/BigEndian.h"
#include "compositing/metadata/HeifXmpItem.h"
#include "compositing/metadata/TiffDirectoryWalk.h"

namespace tessaly {

namespace {

// No XMP packet comes near this; a file that claims more is damaged.
constexpr uint64_t kMaxPacket = uint64_t(16) << 20;
// Metadata sits in the first chunks or segments; a file with more of them
// before its pixels is not one of ours.
constexpr int kMaxPieces = 4096;

QByteArray inJpeg(const ByteSource& read) {
    const QByteArrayView header = libjpeg::kXmp.bytes;
    uint64_t at = 2; // after the start of image
    for (int piece = 0; piece < kMaxPieces; ++piece) {
        const QByteArray marker = read(at, 4);
        if (marker.size() < 4 || uint8_t(marker[0]) != 0xFF)
            return {};
        const uint8_t type = uint8_t(marker[1]);
        if (type == 0xFF) { // a fill byte before the marker
            ++at;
            continue;
        }
        if (type == 0xDA || type == 0xD9) // the pixels begin, or the image ends
            return {};
        const uint64_t length = bigEndianAt(marker, 2, 2);
        if (length < 2)
            return {};
        if (type == libjpeg::kXmp.marker && length - 2 > uint64_t(header.size())) {
            const QByteArray payload = read(at + 4, length - 2);
            if (payload.startsWith(header))
                return payload.mid(header.size());
        }
        at += 2 + length;
    }
    return {};
}

QByteArray inPng(const ByteSource& read) {
    uint64_t at = 8; // after the signature
    for (int piece = 0; piece < kMaxPieces; ++piece) {
        const QByteArray chunk = read(at, 8); // length and type
        if (chunk.size() < 8)
            return {};
        const uint64_t length = bigEndianAt(chunk, 0, 4);
        const QByteArray type = chunk.mid(4);
        if (type == kPngImageData || type == kPngImageEnd)
            return {};
        if (type == kPngInternationalText && length <= kMaxPacket) {
            const QByteArray xmp =
                xmpOfInternationalText(read(at + 8, length), qsizetype(kMaxPacket))
                    .value_or(QByteArray());
            if (!xmp.isEmpty())
                return xmp;
        }
        at += 12 + length;
    }
    return {};
}

// A classic TIFF's first directory: its tag 700, XMLPacket.
QByteArray inTiff(const ByteSource& read) {
    const std::optional<TiffDirectoryWalk> walk = TiffDirectoryWalk::of(read);
    if (!walk)
        return {};
    for (const TiffDirectoryWalk::Entry& e : walk->directory(walk->firstDirectory()).entries) {
        if (e.tag != 700 || (e.type != 1 && e.type != 7) || e.count > kMaxPacket)
            continue;
        return walk->value(e, e.count);
    }
    return {};
}

uint64_t littleEndianAt(const QByteArray& bytes, qsizetype at, int count) {
    uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[at + i]);
    return v;
}

// A WebP file's chunks, each an even number of bytes; the XMP chunk comes
// after the image data.
QByteArray inWebp(const ByteSource& read) {
    uint64_t at = 12; // after the RIFF header
    for (int piece = 0; piece < kMaxPieces; ++piece) {
        const QByteArray chunk = read(at, 8); // type and length
        if (chunk.size() < 8)
            return {};
        const uint64_t length = littleEndianAt(chunk, 4, 4);
        if (chunk.startsWith("XMP ") && length <= kMaxPacket)
            return read(at + 8, length);
        at += 8 + length + (length & 1);
    }
    return {};
}

// A JPEG XL container's boxes: a length of 1 is followed by the real one in
// 8 bytes, 0 runs to the end of the file.
QByteArray inJxl(const ByteSource& read) {
    uint64_t at = 0;
    for (int piece = 0; piece < kMaxPieces; ++piece) {
        const QByteArray box = read(at, 16);
        if (box.size() < 8)
            return {};
        uint64_t length = bigEndianAt(box, 0, 4);
        uint64_t header = 8;
        if (length == 1 && box.size() == 16) {
            length = bigEndianAt(box, 8, 8);
            header = 16;
        }
        if (length < header)
            return {};
        if (box.mid(4, 4) == "xml " && length - header <= kMaxPacket)
            return read(at + header, length - header);
        at += length;
    }
    return {};
}

} // namespace

QByteArray findXmpPacket(const ByteSource& read) {
    const QByteArray start = read(0, 32);
    if (libheif::looksLikeHeif(start))
        return findHeifXmpItem(read);
    if (start.startsWith("\xFF\xD8"))
        return inJpeg(read);
    if (start.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return inPng(read);
    if (start.startsWith(QByteArray("II*\0", 4)) || start.startsWith(QByteArray("MM\0*", 4)))
        return inTiff(read);
    if (start.startsWith("RIFF") && read(8, 4) == "WEBP")
        return inWebp(read);
    if (start.startsWith(QByteArray("\0\0\0\x0CJXL ", 8)))
        return inJxl(read);
    return {};
}

QByteArray findXmpPacket(const QByteArray& file) {
    return findXmpPacket(byteSourceOf(file));
}

} // namespace tessaly
