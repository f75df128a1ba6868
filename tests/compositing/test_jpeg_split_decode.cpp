// A JPEG decoded by two threads at once gives the BMP result that one thread
// gives, byte for byte, and fails or notes damage exactly as one thread does;
// pictures the second thread cannot skip through take the one-thread road.

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/stamping/StampWhileDecoding.h"
#include "DamagedFiles.h"
#include "platform/Error.h"
#include "SampleFiles.h"
#include "support/Corpus.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <mutex>
#include <QTemporaryDir>
#include <random>
#include <set>
#include <thread>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// How a test JPEG is stored.
struct JpegSpec {
    int width = 613, height = 411; // neither a multiple of the blocks
    J_COLOR_SPACE space = JCS_YCbCr;
    int h = 2, v = 2; // the first component's sampling
    int restartRows = 0;
    bool progressive = false;
};

// A compressor into memory, which it frees with itself.
struct MemoryCompressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    MemoryCompressor() {
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
    }
    ~MemoryCompressor() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// A noisy photo-like picture, stored as the spec says.
QByteArray makeJpeg(const JpegSpec& s) {
    const int channels = s.space == JCS_GRAYSCALE ? 1 : s.space == JCS_YCbCr ? 3 : 4;
    MemoryCompressor c;
    c.cinfo.image_width = JDIMENSION(s.width);
    c.cinfo.image_height = JDIMENSION(s.height);
    c.cinfo.input_components = channels;
    c.cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, 90, TRUE);
    jpeg_set_colorspace(&c.cinfo, s.space);
    c.cinfo.comp_info[0].h_samp_factor = s.h;
    c.cinfo.comp_info[0].v_samp_factor = s.v;
    c.cinfo.restart_in_rows = s.restartRows;
    if (s.progressive)
        jpeg_simple_progression(&c.cinfo);
    jpeg_start_compress(&c.cinfo, TRUE);
    std::mt19937 gen(7);
    std::vector<JSAMPLE> row(std::size_t(s.width * channels));
    for (int y = 0; y < s.height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 255 / row.size() + std::size_t(y) + gen() % 48) & 255);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c.cinfo, &p, 1);
    }
    jpeg_finish_compress(&c.cinfo);
    return QByteArray(reinterpret_cast<const char*>(c.buffer), qsizetype(c.size));
}

// What stamping a JPEG to BMP while it decodes left: the file or the error,
// the notes, and the files in the output's folder.
struct Outcome {
    QByteArray bmp;
    QString error;
    QStringList notes, files;
    bool operator==(const Outcome&) const = default;
};

Outcome stampToBmp(const QByteArray& jpeg, uint64_t splitFromPixels, DamagedPictures damaged) {
    QTemporaryDir dir;
    BandResult result;
    result.output = dir.filePath(QStringLiteral("out.bmp"));
    result.splitFromPixels = splitFromPixels;
    const Bitmap24 watermark = photoBitmap(37, 23, 5);
    Outcome o;
    try {
        if (stampWhileDecoding(QStringLiteral("in.jpg"), jpeg, result, watermark, 125, nullptr,
                               damaged, o.notes))
            o.error = QStringLiteral("decoded whole");
    } catch (const Error& e) {
        o.error = innermostMessageWithDetail(e) + QStringLiteral(" / ") + e.message();
    }
    o.bmp = readFile(result.output);
    o.files = filesIn(dir.path());
    return o;
}

// Both roads, with damage refused and stamped.
void expectSameOnBothRoads(const QByteArray& jpeg, uint64_t splitFromPixels) {
    for (const DamagedPictures damaged : {DamagedPictures::Fail, DamagedPictures::Stamp}) {
        const Outcome one = stampToBmp(jpeg, 0, damaged);
        const Outcome two = stampToBmp(jpeg, splitFromPixels, damaged);
        EXPECT_EQ(two.error.toStdString(), one.error.toStdString());
        EXPECT_EQ(two.notes.join(u'\n').toStdString(), one.notes.join(u'\n').toStdString());
        EXPECT_EQ(two.files.join(u' ').toStdString(), one.files.join(u' ').toStdString());
        EXPECT_TRUE(two.bmp == one.bmp) << "the BMP files differ";
    }
}

// Takes bands in any order and counts the threads that filled them.
class ThreadCounter final : public BandSink {
public:
    bool begin(int width, int height) override {
        width_ = width;
        height_ = height;
        return true;
    }
    Bitmap24& band(int firstRow) override { return takeBand(firstRow, height_); }
    void bandDecoded() override {}
    bool takesBandsInAnyOrder() const override { return true; }
    Bitmap24& takeBand(int firstRow, int endRow) override {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        auto band = std::make_unique<Bitmap24>();
        band->resize(width_, std::min(endRow - firstRow, 16));
        return *bands_.emplace_back(std::move(band));
    }
    void passBand(Bitmap24&) override {}
    void decodingFailed() override {}
    void decodedDamaged(const QString&) override {}
    std::size_t threads() const { return threads_.size(); }

private:
    int width_ = 0, height_ = 0;
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
    std::vector<std::unique_ptr<Bitmap24>> bands_;
};

struct SplitCase {
    const char* name;
    JpegSpec spec;
    uint64_t splitFromPixels;
    bool split; // whether two threads decode it
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

const SplitCase kCases[] = {
    {"q420", {}, 1, true},
    {"q444", {.h = 1, .v = 1}, 1, true},
    {"q422", {.h = 2, .v = 1}, 1, true},
    {"q440", {.h = 1, .v = 2}, 1, true},
    {"grey", {.space = JCS_GRAYSCALE, .h = 1, .v = 1}, 1, true},
    {"cmyk", {.space = JCS_CMYK, .h = 1, .v = 1}, 1, true},
    {"ycck", {.space = JCS_YCCK}, 1, true},
    {"restarts", {.restartRows = 1}, 1, true},
    {"twoBlockRows", {.width = 17, .height = 33}, 1, true},
    {"oneBlockRow", {.width = 40, .height = 16}, 1, false},
    {"progressive", {.progressive = true}, 1, false},
    {"aboveTheThreshold", {.width = 2000, .height = 1001}, kSplitWorthPixels, true},
    {"belowTheThreshold", {.width = 2000, .height = 999}, kSplitWorthPixels, false},
    {"noSpareCore", {}, 0, false},
};

class SplitDecoding : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitDecoding, GivesTheOneThreadResult) {
    const SplitCase& c = GetParam();
    const QByteArray jpeg = makeJpeg(c.spec);
    ThreadCounter counter;
    decodeJpeg(jpeg, {&counter, DamagedData::Refuse, nullptr, false, c.splitFromPixels});
    EXPECT_EQ(counter.threads(), c.split ? 2u : 1u);
    expectSameOnBothRoads(jpeg, c.splitFromPixels);
}

INSTANTIATE_TEST_SUITE_P(Jpegs, SplitDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray cutAt(const QByteArray& bytes, int percent) {
    return bytes.left(bytes.size() * percent / 100);
}

// Bytes of the entropy-coded data set to a value that no Huffman code
// begins the same way in the luminance table of every row.
QByteArray garbledAt(QByteArray bytes, int percent) {
    const qsizetype at = bytes.size() * percent / 100;
    for (qsizetype i = at; i < at + 64; ++i)
        bytes[i] = char(0xFE);
    return bytes;
}

// Damage in the rows of either thread, and in both.
const DamageCase kDamage[] = {
    {"halvedAndClosed", firstHalfClosed},
    {"cutInTheTopRows", [](const QByteArray& b) { return cutAt(b, 40); }},
    {"cutInTheBottomRows", [](const QByteArray& b) { return cutAt(b, 90); }},
    {"garbledInTheTopRows", [](const QByteArray& b) { return garbledAt(b, 30); }},
    {"garbledInTheBottomRows", [](const QByteArray& b) { return garbledAt(b, 85); }},
    {"hugeHeader", [](const QByteArray& b) { return withJpegSize(b, 16000, 16000); }},
};

class DamagedSplitDecoding : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSplitDecoding, FailsOrNotesAsOneThread) {
    const QByteArray sound = jpegOf(ownPicture(QSize(1160, 816)));
    expectSameOnBothRoads(GetParam().damage(sound), 1);
}

INSTANTIATE_TEST_SUITE_P(Jpegs, DamagedSplitDecoding, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Files other programs wrote, sound, odd and damaged.
TEST(SplitDecodingOfTheCorpus, GivesTheOneThreadOutcome) {
    const std::vector<CorpusFile> files = corpusFiles(QStringLiteral("jpeg"));
    if (files.empty())
        GTEST_SKIP() << "The picture corpus is absent (set TESSALY_CORPUS); nothing checked.";
    for (const CorpusFile& f : files) {
        SCOPED_TRACE(f.relative.toStdString());
        expectSameOnBothRoads(readFile(f.path), 1);
    }
}

} // namespace
