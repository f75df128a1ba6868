#include "compositing/encoding/PngImageData.h"

#include <algorithm>
#include <future>
#include <new>
#include <zlib.h>

namespace tessaly {

namespace {

constexpr uint8_t kFilterUp = 2;
constexpr std::size_t kPieceBytes = 256 << 10;

// One piece of the stream: raw deflate data that ends on a byte boundary
// (an empty stored block) unless it is the last, which ends the stream.
struct Piece {
    QByteArray bytes;
    uint32_t adler = 1;
    uLong length = 0;
};

Piece deflatePiece(const uint8_t* data, std::size_t size, int level, bool last) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    Piece p;
    p.length = uLong(size);
    p.adler = uint32_t(adler32(adler32(0, nullptr, 0), data, uInt(size)));
    p.bytes.resize(qsizetype(deflateBound(&z, p.length) + 16));
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    int done = Z_OK;
    // The bound leaves room for the flush's marker; should it not, the
    // output grows until zlib has said all.
    do {
        if (z.total_out == uLong(p.bytes.size()))
            p.bytes.resize(p.bytes.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(p.bytes.data()) + z.total_out;
        z.avail_out = uInt(uLong(p.bytes.size()) - z.total_out);
        done = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    } while (done == Z_OK && z.avail_out == 0);
    if (done == Z_BUF_ERROR && !last && z.avail_in == 0)
        done = Z_OK; // the flush had ended exactly at the buffer's end
    p.bytes.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (done != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
        throw std::bad_alloc(); // zlib fails only for want of memory here
    return p;
}

// The zlib header of the level's stream.
QByteArray streamHeader(int level) {
    const int header = 0x7800 | (level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3) << 6;
    const char bytes[2] = {char(header >> 8), char((header | (31 - header % 31) % 31) & 0xFF)};
    return QByteArray(bytes, 2);
}

} // namespace

PngImageData::PngImageData(int width, int height, int level)
    : rowBytes_(std::size_t(width) * 3 + 1),
      pieceBytes_(std::max<std::size_t>(1, kPieceBytes / rowBytes_) * rowBytes_), height_(height),
      level_(level), above_(std::size_t(width) * 3, 0) {}

// PNG rows are RGB, the bitmap's BGR; each starts with its filter's type.
void PngImageData::filter(const Bitmap24& band) {
    const std::size_t at = pending_.size(), pixels = rowBytes_ - 1;
    pending_.resize(at + rowBytes_ * std::size_t(band.height()));
    uint8_t* o = pending_.data() + at;
    for (int y = 0; y < band.height(); ++y) {
        const uint8_t* row = band.scanLine(y);
        uint8_t* up = above_.data();
        *o++ = kFilterUp;
        for (std::size_t i = 0; i < pixels; i += 3, o += 3) {
            const uint8_t r = row[i + 2], g = row[i + 1], b = row[i];
            o[0] = uint8_t(r - up[i]);
            o[1] = uint8_t(g - up[i + 1]);
            o[2] = uint8_t(b - up[i + 2]);
            up[i] = r;
            up[i + 1] = g;
            up[i + 2] = b;
        }
    }
}

std::vector<QByteArray> PngImageData::compress(const Bitmap24& band) {
    filter(band);
    rows_ += band.height();
    const bool last = rows_ >= height_;
    std::vector<QByteArray> chunks;
    // Two pieces at a time; the last rows in one or two.
    while (pending_.size() >= 2 * pieceBytes_ && !(last && pending_.size() <= 2 * pieceBytes_))
        chunks.push_back(deflatePieces(2, false));
    if (last) {
        chunks.push_back(deflatePieces(pending_.size() > pieceBytes_ ? 2 : 1, true));
        for (int shift = 24; shift >= 0; shift -= 8)
            chunks.back().append(char(adler_ >> shift));
    }
    if (!chunks.empty() && !started_) {
        chunks.front().prepend(streamHeader(level_));
        started_ = true;
    }
    return chunks;
}

// The first piece (the whole rest, when it is one) on this thread, the
// second on another.
QByteArray PngImageData::deflatePieces(std::size_t pieces, bool last) {
    const std::size_t first = pieces == 1 ? pending_.size() : pieceBytes_;
    const std::size_t second = pieces == 1 ? 0 : std::min(pending_.size(), 2 * pieceBytes_) - first;
    std::future<Piece> later;
    if (second > 0)
        later = std::async(std::launch::async, [&] {
            return deflatePiece(pending_.data() + first, second, level_, last);
        });
    const Piece a = deflatePiece(pending_.data(), first, level_, last && second == 0);
    QByteArray out = a.bytes;
    adler_ = uint32_t(adler32_combine(adler_, a.adler, z_off_t(a.length)));
    if (second > 0) {
        const Piece b = later.get();
        out += b.bytes;
        adler_ = uint32_t(adler32_combine(adler_, b.adler, z_off_t(b.length)));
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(first + second));
    return out;
}

} // namespace tessaly
