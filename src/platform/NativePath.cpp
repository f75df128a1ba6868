/*
 * Converts file names between bytes and QString so that any byte string comes back unchanged.
 * Valid UTF-8 decodes normally. Each other byte becomes one character in U+DC80..U+DCFF, which
 * nativePath turns back into that byte.
 */
#include "platform/NativePath.h"

namespace tessaly {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0.
int validSequence(const unsigned char* at, qsizetype left) {
    const unsigned char b = at[0];
    // ASCII is always valid, so an escape only ever carries a byte from 0x80 to 0xFF.
    if (b < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0, lowest = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2, code = b & 0x1F, lowest = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, code = b & 0x0F, lowest = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, code = b & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    // For C3 A9 the code is 0x03 << 6 | 0x29 = 0xE9, not below the 0x80 floor, so it is valid; C0
    // 80 yields 0 and is rejected as overlong.
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not valid text.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString pathFromNative(const QByteArray& bytes) {
    QString path;
    path.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = validSequence(data + i, bytes.size() - i);
        if (length == 0) {
            path += QChar(char16_t(kEscapeBase + data[i]));
            ++i;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return path;
}

QByteArray nativePath(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    const QChar* data = path.constData();
    qsizetype i = 0;
    while (i < path.size()) {
        const char16_t c = data[i].unicode();
        // A character in the escape range right after a high surrogate is the low half of a real
        // pair, not an escape.
        const bool escaped = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
                             !(i > 0 && data[i - 1].isHighSurrogate());
        if (escaped) {
            bytes += char(c - kEscapeBase);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < path.size()) {
            const char16_t d = data[end].unicode();
            if (d >= kEscapeBase + 0x80 && d <= kEscapeBase + 0xFF && !data[end - 1].isHighSurrogate())
                break;
            ++end;
        }
        // The run stops before the next escape so that each escape is written as its raw byte:
        // "a", U+DCFF, "b" gives 61 FF 62.
        bytes += QStringView(data + i, end - i).toUtf8();
        i = end;
    }
    return bytes;
}

} // namespace tessaly
