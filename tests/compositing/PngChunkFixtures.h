#pragma once

// PNG files made chunk by chunk around a real PNG of no metadata, so that a
// test can put any chunk, whole or damaged, before or after the image data.

#include "PhotoFixtures.h"

#include <QByteArray>
#include <zlib.h>

namespace tessaly::test {

inline QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()),
                            uInt(body.size()));
    return bigEndian(uint32_t(data.size()), 4) + body + bigEndian(uint32_t(crc), 4);
}

inline QByteArray deflated(const QByteArray& data) {
    return qCompress(data).mid(4); // Qt's zlib stream, without its length prefix
}

// A real PNG (of no metadata) with chunks put in before and after its image
// data; `plain` has its header chunk first and its end chunk last.
inline QByteArray pngWith(const QByteArray& before, const QByteArray& after = {},
                          const QByteArray& plain = randomPng(4, 3, false, 1)) {
    const qsizetype iend = plain.size() - 12;
    return plain.left(33) + before + plain.mid(33, iend - 33) + after + plain.mid(iend);
}

inline QByteArray rawProfileChunk(const char* type, const char* name, const QByteArray& bytes) {
    const QByteArray text = QByteArray("\n") + name + "\n" +
                            QByteArray::number(bytes.size()).rightJustified(8) + "\n" +
                            bytes.toHex() + "\n";
    const QByteArray keyword = QByteArray("Raw profile type ") + name + '\0';
    return chunk(type,
                 QByteArray(type) == "zTXt" ? keyword + '\0' + deflated(text) : keyword + text);
}

// EXIF, ICC profile, XMP, IPTC (as a raw profile) and 300 pixels per inch.
inline QByteArray standardPngChunks() {
    return chunk("eXIf", photoExif()) +
           chunk("iCCP", QByteArray("ICC profile\0\0", 13) + deflated(displayP3Profile())) +
           chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + photoXmp()) +
           rawProfileChunk("zTXt", "iptc", photoIptc()) +
           chunk("pHYs", bigEndian(11811, 4) + bigEndian(11811, 4) + '\1');
}

} // namespace tessaly::test
