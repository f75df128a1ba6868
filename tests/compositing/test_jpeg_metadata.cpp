// A JPEG's metadata come from the decoder's own read of the file: the
// segments it keeps with the header give the same metadata on each of its
// roads (turned whole by the EXIF orientation, upright into the blend's
// bitmap, upright a band at a time), and the pixels are those of a decoding
// that asks for none. Asked for the headers alone it stops before any pixel.

#include "compositing/blend/Composition.h"
#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/decoding/PictureLoader.h"
#include "PhotoFixtures.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// The rows, top first, without their padding.
QByteArray pixelsOf(const Bitmap24& b) {
    QByteArray rows;
    for (int y = 0; y < b.height(); ++y)
        rows += QByteArray(reinterpret_cast<const char*>(b.scanLine(y)), b.width() * 3);
    return rows;
}

// Puts the bands together into one bitmap.
class CollectedBands final : public BandSink {
public:
    bool begin(int width, int height) override {
        whole.resize(width, height);
        return true;
    }
    Bitmap24& band(int firstRow) override {
        first_ = firstRow;
        band_.resize(whole.width(), std::min(7, whole.height() - firstRow));
        return band_;
    }
    void bandDecoded() override {
        for (int y = 0; y < band_.height(); ++y)
            std::memcpy(whole.scanLine(first_ + y), band_.scanLine(y), band_.rowSize());
        ++decoded;
    }
    void decodingFailed() override {}
    void decodedDamaged(const QString&) override {}

    Bitmap24 whole; // stays empty until begin()
    int decoded = 0;

private:
    Bitmap24 band_;
    int first_ = 0;
};

// The photo with a JFIF header that says 72 dots per inch.
QByteArray photoAt72Dpi(int orientation) {
    PhotoSpec spec;
    spec.exif = photoExif(orientation);
    spec.jfif = true;
    QByteArray file = photoJpeg(spec);
    file[13] = 1; // the JFIF header's unit, then its densities
    file.replace(14, 4, bigEndian(72, 2) + bigEndian(72, 2));
    return file;
}

// The same file with a frame header that claims another size, found by
// walking the segments: the EXIF thumbnail before it has a frame of its own.
QByteArray claiming(QByteArray jpeg, int width, int height) {
    qsizetype at = 2;
    while (uint8_t(jpeg[at + 1]) != 0xC0)
        at += 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]));
    jpeg.replace(at + 5, 4, bigEndian(uint32_t(height), 2) + bigEndian(uint32_t(width), 2));
    return jpeg;
}

void expectPhotoMetadata(const PhotoMetadata& m, int orientation, const char* name) {
    EXPECT_EQ(m.exif, photoExif(orientation)) << name;
    EXPECT_EQ(m.xmp, photoXmp()) << name;
    EXPECT_EQ(m.iptc, photoIptc()) << name;
    EXPECT_EQ(m.icc, displayP3Profile()) << name;
    EXPECT_EQ(m.resolution, (Resolution{Resolution::Unit::Inch, 72, 72})) << name;
}

struct Road {
    const char* name;
    int orientation;
    bool bands;
};

void PrintTo(const Road& r, std::ostream* os) {
    *os << r.name;
}

class Roads : public ::testing::TestWithParam<Road> {};

} // namespace

TEST_P(Roads, GiveTheMetadataWithUnchangedPixels) {
    const Road road = GetParam();
    const QByteArray file = photoAt72Dpi(road.orientation);
    PhotoMetadata found;
    CollectedBands bands;
    DecodeOptions options;
    options.metadata = &found;
    options.sink = road.bands ? &bands : nullptr;
    const std::unique_ptr<Picture> picture = decodePicture("photo.jpg", file, options);
    expectPhotoMetadata(found, road.orientation, road.name);
    const Bitmap24 plain = rasterisedPicture(*decodeJpeg(file));
    ASSERT_EQ(picture == nullptr, road.bands);
    EXPECT_EQ(pixelsOf(road.bands ? bands.whole : rasterisedPicture(*picture)), pixelsOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Jpeg, Roads,
                         ::testing::Values(Road{"turned-by-exif", 6, false},
                                           Road{"upright", 1, false},
                                           Road{"upright-in-bands", 1, true}));

// Only the header is read: a header that claims far more pixels than its
// data hold, which the full decoding refuses, still gives its metadata.
TEST(JpegHeadersOnly, GiveTheMetadataAndNoPixels) {
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {{"photo.jpg", photoAt72Dpi(1)},
                 {"claims-16000-square.jpg", claiming(photoAt72Dpi(1), 16000, 16000)}};
    for (const auto& c : cases) {
        PhotoMetadata found;
        CollectedBands bands;
        DecodeOptions options;
        options.metadata = &found;
        options.sink = &bands;
        options.headersOnly = true;
        EXPECT_EQ(decodeJpeg(c.file, options), nullptr) << c.name;
        EXPECT_EQ(bands.whole.width(), 0) << c.name << ": no band was asked for";
        expectPhotoMetadata(found, 1, c.name);
    }
}
