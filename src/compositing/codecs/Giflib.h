#pragma once

// giflib reading a GIF file held in memory: the file opened over its bytes
// and closed with its handle, and giflib's errors raised as the program's
// "GIF image is not valid: ..." with giflib's own text.

#include <cstddef>
#include <cstdint>
#include <gif_lib.h>
#include <QByteArray>

namespace tessaly {

// Raises "GIF image is not valid: <reason>".
[[noreturn]] void failGif(const char* reason);

// giflib's text for one of its error codes; "unknown error" for a code it
// has none for.
const char* giflibErrorText(int code);

// A GIF file opened with giflib over bytes that outlive it, its header and
// logical screen read.
class GiflibFile {
public:
    // Raises giflib's error when the file does not start as a GIF file.
    explicit GiflibFile(const QByteArray& bytes);
    ~GiflibFile();
    GiflibFile(const GiflibFile&) = delete;
    GiflibFile& operator=(const GiflibFile&) = delete;

    GifFileType* operator->() const { return gif_; }
    GifFileType* get() const { return gif_; }
    // Raises giflib's last error when a call of its gave GIF_ERROR.
    void check(int result) const {
        if (result == GIF_ERROR)
            fail();
    }
    // Raises giflib's last error.
    [[noreturn]] void fail() const;

private:
    struct Source {
        const uint8_t* data;
        std::size_t size;
        std::size_t pos = 0;
    };
    static int read(GifFileType* gif, GifByteType* out, int count);

    Source source_;
    GifFileType* gif_ = nullptr;
};

} // namespace tessaly
