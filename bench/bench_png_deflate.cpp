// What the compression choices of a PNG result cost and save: the row filter,
// zlib's level and strategy, and libdeflate in place of zlib, each timed with
// its filter on the rows of a 24-megapixel photo-like picture and reported
// with the compressed size (counters "bytes" and "ratio" to the raw RGB
// bytes). Camera photos are measured the same way where there are some (the
// largest of the shared corpus, one named by TESSALY_BENCH_PHOTO), as smooth
// gradients with grain may compress unlike a photo. The cases on one core
// make one stream of the whole picture; the result's own road (PngImageData,
// its pieces deflated two at a time on two cores) and libdeflate in the same
// pieces, left apart and joined into one stream, are measured beside them.
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/encoding/PngImageData.h"
#include "compositing/picture/Bitmap24.h"
#include "PhotoLike.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <QByteArray>
#include <string>
#include <vector>
#include <zlib.h>
#ifdef TESSALY_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
// As PngImageData cuts the filtered rows, and as BandRelay hands them over.
constexpr std::size_t kPieceBytes = 256 << 10, kBandBytes = 512 << 10;

// A picture as PNG's rows want it: red, green, blue, top row first.
struct Rgb {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    std::size_t stride() const { return std::size_t(width) * 3; }
    const uint8_t* row(int y) const { return bytes.data() + stride() * std::size_t(y); }
};

Rgb photoLike() {
    Rgb p{"photo-like 6000 x 4000", kWidth, kHeight, {}};
    p.bytes.resize(p.stride() * kHeight);
    paintPhotoLike(kWidth, kHeight, [&](int y) { return p.bytes.data() + p.stride() * y; });
    return p;
}

// The bitmap's blue, green, red to PNG's red, green, blue, and back.
void swapRedBlue(const uint8_t* from, uint8_t* to, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 3) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
    }
}

// The file's bytes; empty when it cannot be read. Paths stay the system's
// bytes throughout.
QByteArray readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? QByteArray() : QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The JPEG file decoded to PNG's rows, or empty when it does not decode
// whole and sound (the corpus keeps broken files too).
Rgb decodedPhoto(const std::filesystem::path& path) {
    std::unique_ptr<tessaly::Picture> photo;
    try {
        photo = tessaly::decodeJpeg(readFile(path));
    } catch (...) {
        return {};
    }
    if (!photo || !photo->damage().isEmpty())
        return {};
    tessaly::Bitmap24 b;
    b.resize(photo->naturalSize().width(), photo->naturalSize().height());
    photo->rasterise(b);
    Rgb p{path.filename().string() + " " + std::to_string(b.width()) + " x " +
              std::to_string(b.height()),
          b.width(),
          b.height(),
          {}};
    p.bytes.resize(p.stride() * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        swapRedBlue(b.scanLine(y), p.bytes.data() + p.stride() * std::size_t(y), p.stride());
    return p;
}

// The corpus JPEG with the most pixels, at least half a megapixel; empty
// when there is none.
Rgb corpusPhoto() {
    Rgb best;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(TESSALY_CORPUS "/jpeg", error)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file(error) || (extension != ".jpg" && extension != ".jpeg"))
            continue;
        if (entry.file_size(error) < 32 << 10 || error)
            continue; // too small to hold half a megapixel of a photo
        Rgb photo = decodedPhoto(entry.path());
        if (photo.bytes.size() >= 3 * 500'000 && photo.bytes.size() > best.bytes.size())
            best = std::move(photo);
    }
    return best;
}

// A large camera photo kept outside the repository, or null.
const char* namedPhoto() {
    return std::getenv("TESSALY_BENCH_PHOTO");
}

// range(0) of every case: 0 the photo-like picture, 1 the corpus photo,
// 2 the named photo.
const Rgb& picture(int which) {
    static const Rgb photo = photoLike();
    static const Rgb corpus = corpusPhoto();
    static const Rgb named = namedPhoto() ? decodedPhoto(namedPhoto()) : Rgb();
    return which == 0 ? photo : which == 1 ? corpus : named;
}

enum Filter { kNone, kSub, kUp, kAverage, kPaeth, kAdaptive };
const char* const kFilterNames[] = {"None", "Sub", "Up", "Average", "Paeth", "adaptive"};

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row with one of the five filters: its type, then the bytes less the
// prediction from the left (a), above (b) and above left (c) bytes.
template <Filter F> void filterRow(const uint8_t* x, const uint8_t* up, std::size_t n, uint8_t* o) {
    *o++ = uint8_t(F);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i < 3 ? 0 : x[i - 3], b = up[i], c = i < 3 ? 0 : up[i - 3];
        const int predicted = F == kNone      ? 0
                              : F == kSub     ? a
                              : F == kUp      ? b
                              : F == kAverage ? (a + b) / 2
                                              : paeth(a, b, c);
        o[i] = uint8_t(x[i] - predicted);
    }
}

void filterRowWith(Filter f, const uint8_t* x, const uint8_t* up, std::size_t n, uint8_t* o) {
    switch (f) {
    case kNone:
        return filterRow<kNone>(x, up, n, o);
    case kSub:
        return filterRow<kSub>(x, up, n, o);
    case kUp:
        return filterRow<kUp>(x, up, n, o);
    case kAverage:
        return filterRow<kAverage>(x, up, n, o);
    default:
        return filterRow<kPaeth>(x, up, n, o);
    }
}

// libpng's heuristic: each row with the filter whose bytes, read as signed,
// have the smallest sum of absolute values.
void adaptiveRow(const uint8_t* x, const uint8_t* up, std::size_t n, uint8_t* o,
                 std::vector<uint8_t>& trial) {
    uint64_t bestSum = UINT64_MAX;
    for (int f = kNone; f <= kPaeth; ++f) {
        filterRowWith(Filter(f), x, up, n, trial.data());
        uint64_t sum = 0;
        for (std::size_t i = 1; i <= n; ++i)
            sum += uint64_t(std::abs(int(int8_t(trial[i]))));
        if (sum < bestSum) {
            bestSum = sum;
            std::memcpy(o, trial.data(), n + 1);
        }
    }
}

// The picture's rows filtered as PNG stores them, into out.
void filterPicture(const Rgb& p, Filter f, std::vector<uint8_t>& out) {
    const std::size_t n = p.stride();
    out.resize((n + 1) * std::size_t(p.height));
    const std::vector<uint8_t> zeros(n, 0);
    std::vector<uint8_t> trial(n + 1);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* up = y == 0 ? zeros.data() : p.row(y - 1);
        uint8_t* o = out.data() + (n + 1) * std::size_t(y);
        if (f == kAdaptive)
            adaptiveRow(p.row(y), up, n, o, trial);
        else
            filterRowWith(f, p.row(y), up, n, o);
    }
}

// Buffers for the filtered rows and their compression, as big as the
// picture needs and touched before the timing: the result's road reuses
// small buffers of its own, and the first touch of fresh memory would cost
// as much as the filtering.
struct Buffers {
    std::vector<uint8_t> filtered, out;
    explicit Buffers(const Rgb& p)
        : filtered((p.stride() + 1) * std::size_t(p.height)),
          out(filtered.size() + filtered.size() / 8 + 4096) {}
};

// One zlib stream of the whole of in, as libpng would write it; its size.
std::size_t zlibStream(const std::vector<uint8_t>& in, int level, int strategy,
                       std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK)
        std::abort();
    out.resize(deflateBound(&z, uLong(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int done = deflate(&z, Z_FINISH);
    const std::size_t size = z.total_out;
    deflateEnd(&z);
    if (done != Z_STREAM_END)
        std::abort();
    return size;
}

void report(benchmark::State& state, const Rgb& p, std::size_t compressed,
            const std::string& what = {}) {
    state.SetLabel(what.empty() ? p.name : p.name + ", " + what);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes.size()));
    state.counters["bytes"] = double(compressed);
    state.counters["ratio"] = double(compressed) / double(p.bytes.size());
}

// Skips the case when its picture is missing; true when it may run.
bool have(benchmark::State& state) {
    const int which = int(state.range(0));
    if (!picture(which).bytes.empty())
        return true;
    state.SkipWithError(which == 1 ? "no photo of half a megapixel or more in the shared corpus"
                        : !namedPhoto()
                            ? "no TESSALY_BENCH_PHOTO given"
                            : "TESSALY_BENCH_PHOTO names no JPEG photo that decodes whole");
    return false;
}

// The rows filtered with f and deflated by zlib into one stream, timed.
void zlibCase(benchmark::State& state, Filter f, int level, int strategy, const std::string& what) {
    if (!have(state))
        return;
    const Rgb& p = picture(int(state.range(0)));
    Buffers b(p);
    std::size_t size = 0;
    for (auto _ : state) {
        filterPicture(p, f, b.filtered);
        size = zlibStream(b.filtered, level, strategy, b.out);
    }
    report(state, p, size, what);
}

// range(1): the filter, zlib at level 1.
void BM_Filter(benchmark::State& state) {
    zlibCase(state, Filter(state.range(1)), 1, Z_DEFAULT_STRATEGY, kFilterNames[state.range(1)]);
}

// range(1): zlib's level, range(2) its strategy, the rows filtered Up.
void BM_ZlibUp(benchmark::State& state) {
    const int strategy = int(state.range(2));
    const char* const names[] = {"", "Z_FILTERED", "Z_HUFFMAN_ONLY", "Z_RLE"};
    zlibCase(state, kUp, int(state.range(1)), strategy, names[strategy]);
}

// The picture as bitmaps of the rows the band relay hands over at a time.
std::vector<tessaly::Bitmap24> bandsOf(const Rgb& p) {
    const int rows =
        int(std::max<std::size_t>(1, kBandBytes / tessaly::Bitmap24::rowSizeFor(p.width)));
    std::vector<tessaly::Bitmap24> bands;
    for (int top = 0; top < p.height; top += rows) {
        tessaly::Bitmap24& band = bands.emplace_back();
        band.resize(p.width, std::min(rows, p.height - top));
        for (int y = 0; y < band.height(); ++y)
            swapRedBlue(p.row(top + y), band.scanLine(y), p.stride());
    }
    return bands;
}

// range(1): zlib's level. The result's own road: the bands fed to
// PngImageData, which filters them Up and deflates its pieces on two cores.
void BM_ResultRoad(benchmark::State& state) {
    if (!have(state))
        return;
    const Rgb& p = picture(int(state.range(0)));
    const std::vector<tessaly::Bitmap24> bands = bandsOf(p);
    std::size_t size = 0;
    for (auto _ : state) {
        tessaly::PngImageData data(p.width, p.height, int(state.range(1)));
        size = 0;
        for (const tessaly::Bitmap24& band : bands)
            for (const QByteArray& chunk : data.compress(band))
                size += std::size_t(chunk.size());
    }
    report(state, p, size);
}

#ifdef TESSALY_HAVE_LIBDEFLATE

struct Compressor {
    libdeflate_compressor* c;
    explicit Compressor(int level) : c(libdeflate_alloc_compressor(level)) {
        if (!c)
            std::abort();
    }
    ~Compressor() { libdeflate_free_compressor(c); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// range(1): libdeflate's level, one zlib stream of the whole picture.
void BM_LibdeflateWhole(benchmark::State& state) {
    if (!have(state))
        return;
    const Rgb& p = picture(int(state.range(0)));
    const Compressor compressor(int(state.range(1)));
    Buffers b(p);
    std::size_t size = 0;
    for (auto _ : state) {
        filterPicture(p, kUp, b.filtered);
        b.out.resize(libdeflate_zlib_compress_bound(compressor.c, b.filtered.size()));
        size = libdeflate_zlib_compress(compressor.c, b.filtered.data(), b.filtered.size(),
                                        b.out.data(), b.out.size());
        if (size == 0)
            std::abort();
    }
    report(state, p, size);
}

// As PngImageData cuts the filtered rows: whole rows, about kPieceBytes.
std::size_t pieceBytesFor(const Rgb& p) {
    const std::size_t rowBytes = p.stride() + 1;
    return std::max<std::size_t>(1, kPieceBytes / rowBytes) * rowBytes;
}

// Where a raw DEFLATE stream's last block starts and where its data end,
// in bits from the start.
struct LastBlock {
    std::size_t header = 0, end = 0;
};

bool bitAt(const std::vector<uint8_t>& data, std::size_t bit) {
    return (data[bit / 8] >> (bit % 8)) & 1;
}

// libdeflate reports neither, so zlib's inflate finds them: stopping at
// every block's end (Z_BLOCK), it tells how many bits of the last byte it
// took are unread, and whether the block was the last. The rows go to
// scratch, as big as the piece's rows.
LastBlock lastBlockOf(const std::vector<uint8_t>& data, std::vector<uint8_t>& scratch) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        std::abort();
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = scratch.data();
    z.avail_out = uInt(scratch.size());
    LastBlock last;
    for (;;) {
        if (inflate(&z, Z_BLOCK) != Z_OK)
            std::abort();
        if (!(z.data_type & 128))
            continue; // within a block still
        const std::size_t at = std::size_t(z.next_in - data.data()) * 8 - (z.data_type & 7);
        if (z.data_type & 64) {
            last.end = at;
            break;
        }
        if (bitAt(data, at))
            last.header = at;
    }
    inflateEnd(&z);
    return last;
}

// Makes a whole DEFLATE stream end as a piece of a longer one: its last
// block not final, then an empty stored block (three zero bits, zeros to
// the byte's end, length 0 and its complement) so that it ends on a byte.
void endAsPiece(std::vector<uint8_t>& data, const LastBlock& last) {
    data[last.header / 8] &= uint8_t(~(1u << (last.header % 8)));
    data.resize((last.end + 7) / 8);
    if (last.end % 8 != 0)
        data.back() &= uint8_t((1u << (last.end % 8)) - 1);
    if (last.end % 8 == 0 || last.end % 8 > 5)
        data.push_back(0); // the three bits do not fit in the last byte
    data.insert(data.end(), {0x00, 0x00, 0xFF, 0xFF});
}

// One piece by libdeflate into out, made to join the next when asked to;
// its Adler-32.
uint32_t libdeflatePiece(const Compressor& compressor, const uint8_t* rows, std::size_t size,
                         bool join, std::vector<uint8_t>& out, std::vector<uint8_t>& scratch) {
    out.resize(libdeflate_deflate_compress_bound(nullptr, size));
    out.resize(libdeflate_deflate_compress(compressor.c, rows, size, out.data(), out.size()));
    if (out.empty())
        std::abort();
    if (join)
        endAsPiece(out, lastBlockOf(out, scratch));
    return libdeflate_adler32(1, rows, size);
}

// Whether the zlib stream inflates to exactly the rows.
bool inflatesTo(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out(rows.size() + 1);
    uLongf length = uLongf(out.size());
    return uncompress(out.data(), &length, stream.data(), uLong(stream.size())) == Z_OK &&
           length == rows.size() && std::equal(rows.begin(), rows.end(), out.begin());
}

// range(1): libdeflate's level on the pieces PngImageData cuts, two at a
// time on two cores, each a stream of its own; range(2): 0 left so, the
// size being what one stream of them would take, could libdeflate end a
// piece without ending the stream; 1 joined into one stream as the
// result's road could do it with the API libdeflate has, each piece's last
// block found by zlib's inflate and made a piece of the stream (checked
// once against the rows).
void BM_LibdeflatePieces(benchmark::State& state) {
    if (!have(state))
        return;
    const Rgb& p = picture(int(state.range(0)));
    const int level = int(state.range(1));
    const bool join = state.range(2) != 0;
    const Compressor first(level), second(level);
    const std::size_t piece = pieceBytesFor(p);
    Buffers b(p);
    std::vector<uint8_t>& filtered = b.filtered;
    std::vector<uint8_t>& stream = b.out;
    std::vector<uint8_t> scratchA(piece), scratchB(piece);
    std::vector<std::vector<uint8_t>> pieces((filtered.size() + piece - 1) / piece);
    for (std::vector<uint8_t>& data : pieces)
        data.resize(libdeflate_deflate_compress_bound(nullptr, piece));
    for (auto _ : state) {
        filterPicture(p, kUp, filtered);
        std::vector<uint32_t> adlers(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); i += 2) {
            const auto run = [&](const Compressor& c, std::size_t k,
                                 std::vector<uint8_t>& scratch) {
                const std::size_t at = k * piece, size = std::min(piece, filtered.size() - at);
                adlers[k] = libdeflatePiece(c, filtered.data() + at, size,
                                            join && k + 1 < pieces.size(), pieces[k], scratch);
            };
            std::future<void> later;
            if (i + 1 < pieces.size())
                later = std::async(std::launch::async, [&] { run(second, i + 1, scratchB); });
            run(first, i, scratchA);
            if (later.valid())
                later.get();
        }
        stream.assign({0x78, 0x01});
        uLong adler = 1;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            stream.insert(stream.end(), pieces[k].begin(), pieces[k].end());
            adler = adler32_combine(adler, adlers[k],
                                    z_off_t(std::min(piece, filtered.size() - k * piece)));
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            stream.push_back(uint8_t(adler >> shift));
    }
    if (join && !inflatesTo(stream, filtered))
        std::abort();
    report(state, p, stream.size());
}

#endif

void pictures(benchmark::internal::Benchmark* b, const std::vector<std::vector<int64_t>>& rest) {
    for (int64_t which : {0, 1, 2})
        for (std::vector<int64_t> args : rest) {
            args.insert(args.begin(), which);
            b->Args(args);
        }
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(BM_Filter)->Apply([](auto* b) {
    pictures(b, {{kNone}, {kSub}, {kUp}, {kAverage}, {kPaeth}, {kAdaptive}});
});
BENCHMARK(BM_ZlibUp)->Apply([](auto* b) {
    pictures(b, {{1, Z_DEFAULT_STRATEGY},
                 {2, Z_DEFAULT_STRATEGY},
                 {3, Z_DEFAULT_STRATEGY},
                 {6, Z_DEFAULT_STRATEGY},
                 {9, Z_DEFAULT_STRATEGY},
                 {1, Z_RLE},
                 {1, Z_FILTERED},
                 {1, Z_HUFFMAN_ONLY}});
});
BENCHMARK(BM_ResultRoad)->Apply([](auto* b) { pictures(b, {{1}, {2}, {3}, {6}}); });
#ifdef TESSALY_HAVE_LIBDEFLATE
BENCHMARK(BM_LibdeflateWhole)->Apply([](auto* b) { pictures(b, {{1}, {2}, {4}, {6}, {9}}); });
BENCHMARK(BM_LibdeflatePieces)->Apply([](auto* b) {
    pictures(b, {{1, 0}, {2, 0}, {4, 0}, {6, 0}, {9, 0}, {1, 1}, {2, 1}});
});
#endif

} // namespace

BENCHMARK_MAIN();
