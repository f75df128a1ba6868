/*
 * Reads a GIF held in memory through giflib: the constructor opens it over a byte cursor that read
 * advances, the destructor closes the handle, and giflib's error codes become the program's Error.
 */
#include "compositing/codecs/Giflib.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstring>

namespace tessaly {

void failGif(const char* reason) {
    throw Error(QStringLiteral("GIF image is not valid: %1").arg(QString::fromLatin1(reason)));
}

const char* giflibErrorText(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown error";
}

GiflibFile::GiflibFile(const QByteArray& bytes)
    : source_{reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())} {
    int error = 0;
    gif_ = DGifOpen(&source_, read, &error);
    if (!gif_)
        failGif(giflibErrorText(error));
}

GiflibFile::~GiflibFile() {
    int ignored = 0;
    DGifCloseFile(gif_, &ignored);
}

void GiflibFile::fail() const {
    failGif(giflibErrorText(gif_->Error));
}

int GiflibFile::read(GifFileType* gif, GifByteType* out, int count) {
    auto* src = static_cast<Source*>(gif->UserData);
    // A negative count copies nothing, and no more than the bytes left are copied, so a truncated
    // file gives giflib a short read instead of an overrun.
    const std::size_t n = std::min(std::size_t(std::max(count, 0)), src->size - src->pos);
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
    return int(n);
}

} // namespace tessaly
