#include "compositing/codecs/PngChunks.h"

#include "compositing/metadata/BigEndian.h"
#include "compositing/metadata/Inflate.h"
#include "compositing/metadata/PhotoshopResources.h"
#include "compositing/metadata/RawProfile.h"

#include <cstring>

namespace tessaly {

namespace {

// No ICC profile, XMP packet or raw profile comes near this; a chunk that
// claims to inflate to more is damaged or hostile.
constexpr qsizetype kMaxInflated = qsizetype(64) << 20;

// Some writers put the APP1 header of a JPEG file before the EXIF block.
const QByteArray kExifHeader("Exif\0\0", 6);

bool isType(const char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// The text after a chunk's keyword and its terminating zero byte, when the
// chunk begins with the keyword.
std::optional<QByteArray> afterKeyword(const QByteArray& data, const QByteArray& keyword) {
    if (!data.startsWith(keyword) || data.size() <= keyword.size() || data[keyword.size()] != '\0')
        return std::nullopt;
    return data.mid(keyword.size() + 1);
}

QByteArray keywordOf(const QByteArray& data) {
    const qsizetype end = data.indexOf('\0');
    return end < 0 ? QByteArray() : data.left(end);
}

QByteArray withoutExifHeader(const QByteArray& exif) {
    return exif.startsWith(kExifHeader) ? exif.mid(kExifHeader.size()) : exif;
}

void takeRawProfile(const QByteArray& keyword, const QByteArray& text, PhotoMetadata& raw) {
    const QByteArray kind = keyword.mid(qsizetype(strlen(kPngRawProfileKeyword))).toLower();
    const QByteArray bytes = rawProfileBytes(text);
    if (kind == "exif" || kind == "app1")
        raw.exif = withoutExifHeader(bytes);
    else if (kind == "xmp")
        raw.xmp = bytes;
    else if (kind == "iptc")
        raw.iptc = bytes.startsWith("8BIM") ? iptcOfResources(bytes) : bytes;
    else if (kind == "8bim")
        raw.iptc = iptcOfResources(bytes);
    else if (kind == "icc" || kind == "icm")
        raw.icc = bytes;
}

// tEXt and zTXt: a keyword, then the text, plain or compressed.
void takeText(const QByteArray& data, bool compressed, PhotoMetadata& raw) {
    const QByteArray keyword = keywordOf(data);
    if (!keyword.startsWith(kPngRawProfileKeyword))
        return;
    QByteArray text = data.mid(keyword.size() + 1);
    if (compressed) {
        // A compression method byte (0, zlib), then the stream.
        const std::optional<QByteArray> inflated =
            text.startsWith('\0') ? inflateZlib(text.mid(1), kMaxInflated) : std::nullopt;
        if (!inflated)
            return;
        text = *inflated;
    }
    takeRawProfile(keyword, text, raw);
}

void takeProfile(const QByteArray& data, PhotoMetadata& standard) {
    // A name, a zero byte, the compression method (0, zlib), the stream.
    const qsizetype end = data.indexOf('\0');
    if (end < 1 || end + 1 >= data.size() || data[end + 1] != '\0')
        return;
    standard.icc = inflateZlib(data.mid(end + 2), kMaxInflated).value_or(QByteArray());
}

void takePhysicalSize(const QByteArray& data, PhotoMetadata& standard) {
    if (data.size() != 9)
        return;
    const auto x = uint32_t(bigEndianAt(data, 0, 4)), y = uint32_t(bigEndianAt(data, 4, 4));
    if (x == 0 || y == 0)
        return;
    if (data[8] == 1) // per metre
        standard.resolution = Resolution{Resolution::Unit::Centimetre, x / 100.0, y / 100.0};
    else
        standard.resolution = Resolution{Resolution::Unit::None, double(x), double(y)};
}

QByteArray orElse(const QByteArray& first, const QByteArray& second) {
    return first.isEmpty() ? second : first;
}

} // namespace

void PngMetadataChunks::take(const char* type, const QByteArray& data) {
    if (isType(type, kPngExif)) {
        standard_.exif = withoutExifHeader(data);
    } else if (isType(type, kPngProfile)) {
        takeProfile(data, standard_);
    } else if (isType(type, kPngInternationalText)) {
        if (std::optional<QByteArray> xmp = xmpOfInternationalText(data, kMaxInflated))
            standard_.xmp = *xmp;
    } else if (isType(type, kPngText) || isType(type, kPngCompressedText)) {
        takeText(data, isType(type, kPngCompressedText), raw_);
    } else if (isType(type, kPngPhysicalSize)) {
        takePhysicalSize(data, standard_);
    } else {
        return;
    }
    if (out_)
        *out_ = metadata();
}

void PngMetadataChunks::takeEveryChunk(const QByteArray& file) {
    standard_ = raw_ = PhotoMetadata();
    // After the signature: length, type, data, checksum, up to IEND.
    for (qsizetype at = 8; file.size() - at >= 12;) {
        const auto length = uint32_t(bigEndianAt(file, at, 4));
        const QByteArray type = file.mid(at + 4, 4);
        if (length > uint32_t(file.size() - at - 12) || type == kPngImageEnd)
            break;
        if (type != kPngImageData)
            take(type.constData(), file.mid(at + 8, qsizetype(length)));
        at += 12 + qsizetype(length);
    }
    if (out_)
        *out_ = metadata();
}

PhotoMetadata PngMetadataChunks::metadata() const {
    PhotoMetadata m = standard_;
    m.exif = orElse(m.exif, raw_.exif);
    m.xmp = orElse(m.xmp, raw_.xmp);
    m.iptc = orElse(m.iptc, raw_.iptc);
    m.icc = orElse(m.icc, raw_.icc);
    return m;
}

// iTXt: keyword, compression flag and method, language, translated keyword,
// then the UTF-8 text.
std::optional<QByteArray> xmpOfInternationalText(const QByteArray& data, qsizetype maxInflated) {
    const std::optional<QByteArray> rest = afterKeyword(data, kPngXmpKeyword);
    if (!rest || rest->size() < 2)
        return std::nullopt;
    const bool compressed = rest->at(0) != 0;
    const qsizetype language = rest->indexOf('\0', 2);
    const qsizetype translated = language < 0 ? -1 : rest->indexOf('\0', language + 1);
    if (translated < 0)
        return std::nullopt;
    const QByteArray text = rest->mid(translated + 1);
    if (!compressed)
        return text;
    if (rest->at(1) != 0)
        return std::nullopt;
    return inflateZlib(text, maxInflated).value_or(QByteArray());
}

} // namespace tessaly
