#pragma once

#include "compositing/picture/Bitmap24.h"

#include <cstdint>
#include <QByteArray>
#include <vector>

namespace tessaly {

// The image data of an 8-bit RGB PNG without interlacing, made a band of rows
// at a time on two cores: each row is filtered with the row above ("Up", which
// costs one subtraction a byte and suits photos), and the filtered rows are
// cut into pieces of a fixed number of rows, two of which are deflated at once
// on threads of their own, each ending on a byte boundary, so that the pieces
// join into one zlib stream (their Adler-32 checks combined). The pieces do
// not depend on how the rows arrive, so the bytes are the same for any bands.
// A piece loses only what the compressor had learnt from the rows before it:
// a fraction of a percent for pieces of a quarter of a megabyte.
class PngImageData {
public:
    // zlib's level, 1 (fastest) to 9.
    PngImageData(int width, int height, int level);

    // The compressed data that the band's rows, the next rows of the picture,
    // complete, one image data chunk's worth for every two pieces (the
    // stream's header first); after the picture's last row, the rest and the
    // stream's end.
    std::vector<QByteArray> compress(const Bitmap24& band);

private:
    void filter(const Bitmap24& band);
    QByteArray deflatePieces(std::size_t pieces, bool last);

    std::size_t rowBytes_, pieceBytes_;
    int height_, level_, rows_ = 0;
    bool started_ = false;
    uint32_t adler_ = 1;
    std::vector<uint8_t> above_;   // the row above the next one, as RGB
    std::vector<uint8_t> pending_; // filtered rows not yet deflated
};

} // namespace tessaly
