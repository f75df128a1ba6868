// The PNG decoder reads a photo's metadata from the chunks as libpng reads
// them, before the image data and after them, whether the picture decodes
// whole, a band at a time or not at all (headers only): what the metadata
// reader gives from the same bytes, with the same pixels and the same damage
// notes as a decoding that does not ask for the metadata.

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/PngDecoder.h"
#include "compositing/metadata/BigEndian.h"
#include "compositing/metadata/MetadataReader.h"
#include "platform/Error.h"
#include "PngChunkFixtures.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

const Resolution kPerCm{Resolution::Unit::Centimetre, 118.11, 118.11};

PhotoMetadata photoMetadata(std::optional<Resolution> resolution = kPerCm) {
    return {photoExif(), photoXmp(), photoIptc(), displayP3Profile(), resolution};
}

void expectMetadata(const PhotoMetadata& m, const PhotoMetadata& expected, const char* how) {
    EXPECT_EQ(m.exif, expected.exif) << how;
    EXPECT_EQ(m.xmp, expected.xmp) << how;
    EXPECT_EQ(m.iptc, expected.iptc) << how;
    EXPECT_EQ(m.icc, expected.icc) << how;
    ASSERT_EQ(m.resolution.has_value(), expected.resolution.has_value()) << how;
    if (m.resolution) {
        EXPECT_EQ(m.resolution->unit, expected.resolution->unit) << how;
        EXPECT_NEAR(m.resolution->x, expected.resolution->x, 1e-9) << how;
        EXPECT_NEAR(m.resolution->y, expected.resolution->y, 1e-9) << how;
    }
}

QByteArray withBrokenChecksum(QByteArray chunk) {
    chunk[chunk.size() - 1] = char(chunk[chunk.size() - 1] ^ 1);
    return chunk;
}

// The zlib stream of the image data ends with a wrong checksum of its own
// (the chunk's checksum is right): the last row fails.
QByteArray withWrongDataCheck(QByteArray png) {
    const qsizetype at = png.indexOf("IDAT") - 4;
    const qsizetype length = qsizetype(bigEndianAt(png, at, 4));
    QByteArray data = png.mid(at + 8, length);
    data[length - 1] = char(data[length - 1] ^ 0xFF);
    return png.replace(at, length + 12, chunk("IDAT", data));
}

QByteArray palettePng() {
    fixtures::PngSpec s;
    s.width = 4;
    s.height = 3;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.palette = {{200, 10, 10}, {10, 10, 200}};
    for (int y = 0; y < s.height; ++y)
        s.rows.push_back({0, 1, uint8_t(y % 2), 1});
    return fixtures::pngFile(s);
}

// Keeps the bands, two rows at a time, in one bitmap of the whole picture.
class Bands final : public BandSink {
public:
    Bitmap24 picture;
    bool began = false;
    QString damage;

    bool begin(int width, int height) override {
        began = true;
        picture.resize(width, height);
        return true;
    }
    Bitmap24& band(int firstRow) override {
        first_ = firstRow;
        band_.resize(picture.width(), std::min(2, picture.height() - firstRow));
        return band_;
    }
    void bandDecoded() override {
        for (int y = 0; y < band_.height(); ++y)
            std::memcpy(picture.scanLine(first_ + y), band_.scanLine(y),
                        std::size_t(picture.width()) * 3);
    }
    void decodingFailed() override {}
    void decodedDamaged(const QString& note) override { damage = note; }

private:
    Bitmap24 band_;
    int first_ = 0;
};

Bitmap24 rasterised(const Picture& picture) {
    Bitmap24 bitmap;
    bitmap.resize(picture.naturalSize().width(), picture.naturalSize().height());
    picture.rasterise(bitmap);
    return bitmap;
}

bool samePixels(const Bitmap24& a, const Bitmap24& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.bits(), b.bits(), a.byteSize()) == 0;
}

struct Case {
    const char* name;
    QByteArray file;
    PhotoMetadata expected;
    DamagedData damaged = DamagedData::Refuse;
    bool damageNoted = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"before-the-image.png", pngWith(standardPngChunks()), photoMetadata()},
        {"after-the-image.png", pngWith({}, standardPngChunks()), photoMetadata()},
        {"raw-profiles-after.png",
         pngWith({}, rawProfileChunk("tEXt", "exif", photoExif()) +
                         rawProfileChunk("zTXt", "xmp", photoXmp()) +
                         rawProfileChunk("zTXt", "iptc", photoIptc()) +
                         rawProfileChunk("zTXt", "icc", displayP3Profile())),
         photoMetadata(std::nullopt)},
        // Read as the metadata reader always has, and noted as damage.
        {"wrong-checksum.png",
         pngWith(withBrokenChecksum(
             chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + photoXmp()))),
         {{}, photoXmp(), {}, {}, std::nullopt},
         DamagedData::Refuse,
         true},
        // More than libpng keeps of a chunk unless told otherwise.
        {"large-xmp.png",
         pngWith(chunk("iTXt",
                       QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + QByteArray(9 << 20, 'x'))),
         {{}, QByteArray(9 << 20, 'x'), {}, {}, std::nullopt}},
        // Read past, as libpng does when it is not asked for what follows.
        {"second-palette-after-the-image.png",
         pngWith({}, chunk("PLTE", QByteArray(6, '\0')) + standardPngChunks(), palettePng()),
         photoMetadata()},
        {"unknown-critical-chunk-after-the-image.png",
         pngWith({}, chunk("QUUX", "q") + standardPngChunks()), photoMetadata()},
        // The chunks after the lost rows are not lost.
        {"data-lost-before-the-metadata.png", withWrongDataCheck(pngWith({}, standardPngChunks())),
         photoMetadata(), DamagedData::Salvage, true},
    };
    return all;
}

class PngMetadataDecoding : public ::testing::TestWithParam<Case> {};

TEST_P(PngMetadataDecoding, IsWhatTheChunksSayAndLeavesThePixelsAlone) {
    const Case& c = GetParam();
    const std::unique_ptr<Picture> plain = decodePng(c.file, {nullptr, c.damaged});
    EXPECT_EQ(!plain->damage().isEmpty(), c.damageNoted);

    PhotoMetadata whole;
    const std::unique_ptr<Picture> picture = decodePng(c.file, {nullptr, c.damaged, &whole});
    expectMetadata(whole, c.expected, "whole");
    EXPECT_EQ(picture->damage(), plain->damage());
    EXPECT_TRUE(samePixels(rasterised(*picture), rasterised(*plain)));

    PhotoMetadata banded;
    Bands bands;
    EXPECT_EQ(decodePng(c.file, {&bands, c.damaged, &banded}), nullptr);
    expectMetadata(banded, c.expected, "in bands");
    EXPECT_EQ(bands.damage, plain->damage());
    EXPECT_TRUE(samePixels(bands.picture, rasterised(*plain)));

    PhotoMetadata headers;
    Bands unused;
    DecodeOptions options{&unused, c.damaged, &headers};
    options.headersOnly = true;
    EXPECT_EQ(decodePng(c.file, options), nullptr);
    EXPECT_FALSE(unused.began);
    expectMetadata(headers, c.expected, "headers only");

    expectMetadata(readPhotoMetadata(c.file), c.expected, "metadata reader");
}

INSTANTIATE_TEST_SUITE_P(Files, PngMetadataDecoding, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param.name)
                                 .replace('.', '_')
                                 .replace('-', '_')
                                 .toStdString();
                         });

// Asking for the metadata refuses no file that decodes without it, and
// refuses the others with the same text.
TEST(PngMetadataDecoding, RefusesWhatItRefusesWithout) {
    const QByteArray unknownCritical = pngWith(chunk("QUUX", "q") + standardPngChunks());
    for (bool metadata : {false, true}) {
        PhotoMetadata m;
        try {
            decodePng(unknownCritical, {nullptr, DamagedData::Salvage, metadata ? &m : nullptr});
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("PNG image is not valid: QUUX: unhandled "
                                                  "critical chunk"))
                << metadata;
        }
    }
}

} // namespace
