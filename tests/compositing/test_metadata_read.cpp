// Metadata read from the bytes of JPEG, PNG and TIFF files, wherever each
// container keeps it; damaged containers give what is whole and never a read
// outside the file.

#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/decoding/TiffDecoder.h"
#include "compositing/encoding/JxlWriter.h"
#include "compositing/encoding/WebpWriter.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/XmpPacketFinder.h"
#include "MetadataProbe.h"
#include "PhotoFixtures.h"
#include "platform/Error.h"
#include "PngChunkFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <QtEndian>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A real JPEG (of no metadata) with the segments put in after its JFIF header.
QByteArray jpegWith(const QByteArray& segments) {
    const QByteArray plain = encodeJpeg(photoBitmap(8, 8, 1), {}, {});
    const int jfifEnd = 4 + (uint8_t(plain[4]) << 8 | uint8_t(plain[5]));
    return plain.left(jfifEnd) + segments + plain.mid(jfifEnd);
}

QByteArray segment(int marker, const QByteArray& payload) {
    return QByteArray("\xFF") + char(marker) + bigEndian(uint32_t(payload.size()) + 2, 2) + payload;
}

// A TIFF written by libtiff with every piece of metadata it holds.
QByteArray photoTiff(const char* mode) {
    QTemporaryFile file;
    if (!file.open())
        return {};
    TIFF* tif = TIFFOpen(QFile::encodeName(file.fileName()).constData(), mode);
    uint64_t exifAt = 0;
    TIFFCreateEXIFDirectory(tif);
    TIFFSetField(tif, EXIFTAG_DATETIMEORIGINAL, kTakenAt);
    TIFFSetField(tif, EXIFTAG_EXPOSURETIME, 1.0 / 125);
    TIFFWriteCustomDirectory(tif, &exifAt);
    TIFFFreeDirectory(tif);
    TIFFCreateDirectory(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_MAKE, kMake);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const QByteArray icc = displayP3Profile(), xmp = photoXmp(), iptc = photoIptc();
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    TIFFSetField(tif, TIFFTAG_XMLPACKET, uint32_t(xmp.size()), xmp.constData());
    TIFFSetField(tif, TIFFTAG_RICHTIFFIPTC, uint32_t(iptc.size()), iptc.constData());
    TIFFSetField(tif, TIFFTAG_EXIFIFD, exifAt);
    const QByteArray row(12, '\x40');
    for (uint32_t y = 0; y < 2; ++y)
        TIFFWriteScanline(tif, const_cast<char*>(row.constData()), y, 0);
    TIFFClose(tif);
    return readFile(file.fileName());
}

struct Case {
    const char* name;
    QByteArray file;
    PhotoMetadata expected;
};

PhotoMetadata photoMetadata(std::optional<Resolution> resolution = std::nullopt) {
    return {photoExif(), photoXmp(), photoIptc(), displayP3Profile(), resolution};
}

std::vector<Case> containerCases() {
    const QByteArray exif = segment(0xE1, QByteArray("Exif\0\0", 6) + photoExif());
    const QByteArray xmp =
        segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + photoXmp());
    const QByteArray resources = photoshopResources(photoIptc());
    const QByteArray largeIcc = QByteArray(150000, 'p');
    const Resolution perCm{Resolution::Unit::Centimetre, 118.11, 118.11};
    PhotoSpec jfif;
    jfif.jfif = true;
    jfif.icc = largeIcc; // in three APP2 segments
    return {
        {"camera.jpg", photoJpeg(), photoMetadata()},
        {"jfif-and-large-icc.jpg",
         photoJpeg(jfif),
         {photoExif(), photoXmp(), photoIptc(), largeIcc, std::nullopt}},
        {"xmp-first-iptc-split.jpg",
         jpegWith(xmp + exif +
                  segment(0xED, QByteArray("Photoshop 3.0\0", 14) + resources.left(20)) +
                  segment(0xED, QByteArray("Photoshop 3.0\0", 14) + resources.mid(20))),
         {photoExif(), photoXmp(), photoIptc(), {}, std::nullopt}},
        {"cut-in-its-header.jpg", photoJpeg().left(200), {}},
        {"standard.png", pngWith(standardPngChunks()), photoMetadata(perCm)},
        {"after-the-image.png", pngWith({}, standardPngChunks()), photoMetadata(perCm)},
        {"raw-profiles.png",
         pngWith(rawProfileChunk("tEXt", "exif", QByteArray("Exif\0\0", 6) + photoExif()) +
                 rawProfileChunk("zTXt", "xmp", photoXmp()) +
                 rawProfileChunk("zTXt", "8bim", resources) +
                 rawProfileChunk("tEXt", "icc", displayP3Profile())),
         photoMetadata()},
        {"standard-before-raw.png",
         pngWith(rawProfileChunk("zTXt", "xmp", "older") + standardPngChunks()),
         photoMetadata(perCm)},
        {"damaged.png",
         pngWith(chunk("iCCP", QByteArray("ICC profile\0\0", 13) + "not zlib") +
                 chunk("zTXt",
                       QByteArray("Raw profile type iptc\0\0", 23) + deflated("\niptc\n 9\nzz")) +
                 chunk("pHYs", QByteArray(9, '\0')) + bigEndian(0x7FFFFFF0, 4) + "eXIf"),
         {}},
        // Some writers put the JPEG segment's "Exif\0\0" before a WebP's block.
        {"exif-with-its-jpeg-header.webp",
         encodeWebp(photoBitmap(8, 8, 1), {},
                    {QByteArray("Exif\0\0", 6) + photoExif(),
                     photoXmp(),
                     {},
                     displayP3Profile(),
                     std::nullopt}),
         {photoExif(), photoXmp(), {}, displayP3Profile(), std::nullopt}},
        {"lossless.jxl",
         encodeJxl(photoBitmap(8, 8, 1), {92, true},
                   {photoExif(), photoXmp(), {}, displayP3Profile(), std::nullopt}),
         {photoExif(), photoXmp(), {}, displayP3Profile(), std::nullopt}},
        {"cut-in-its-header.webp", encodeWebp(photoBitmap(8, 8, 1), {}, {}).left(20), {}},
        {"not-a-container.bmp", bmpBytes(photoBitmap(2, 2, 1)), {}},
    };
}

} // namespace

TEST(MetadataReader, FindsEachPieceWhereItsContainerKeepsIt) {
    for (const Case& c : containerCases()) {
        const PhotoMetadata m = readPhotoMetadata(c.file);
        EXPECT_EQ(m.exif, c.expected.exif) << c.name;
        EXPECT_EQ(m.xmp, c.expected.xmp) << c.name;
        EXPECT_EQ(m.iptc, c.expected.iptc) << c.name;
        EXPECT_EQ(m.icc, c.expected.icc) << c.name;
        EXPECT_EQ(m.resolution.has_value(), c.expected.resolution.has_value()) << c.name;
        if (m.resolution && c.expected.resolution) {
            EXPECT_EQ(m.resolution->unit, c.expected.resolution->unit) << c.name;
            EXPECT_NEAR(m.resolution->x, c.expected.resolution->x, 1e-9) << c.name;
        }
    }
}

TEST(MetadataReader, ReadsJfifDensity) {
    PhotoSpec s{{}, {}, {}, {}, true};
    for (const auto& [unit, x, y, expected] :
         {std::tuple{1, 72, 72, std::optional(Resolution{Resolution::Unit::Inch, 72, 72})},
          std::tuple{2, 40, 20, std::optional(Resolution{Resolution::Unit::Centimetre, 40, 20})},
          std::tuple{0, 1, 1, std::optional<Resolution>()}}) {
        QByteArray file = photoJpeg(s);
        // The JFIF header's units and densities, right after its version.
        file[13] = char(unit);
        file.replace(14, 4, bigEndian(uint32_t(x), 2) + bigEndian(uint32_t(y), 2));
        EXPECT_EQ(readPhotoMetadata(file).resolution, expected) << unit;
    }
}

namespace {

// What photoTiff holds, as the reader gives it.
void expectPhotoTiffMetadata(const PhotoMetadata& m, const char* label) {
    EXPECT_EQ(m.icc, displayP3Profile()) << label;
    EXPECT_EQ(m.xmp, photoXmp()) << label;
    EXPECT_EQ(m.iptc, photoIptc()) << label;
    EXPECT_EQ(m.resolution, (Resolution{Resolution::Unit::Inch, 300, 300})) << label;
    Probe p;
    probeExif(m.exif, p);
    EXPECT_EQ(p.make, QByteArray(kMake, sizeof kMake)) << label;
    EXPECT_EQ(p.takenAt, QByteArray(kTakenAt, sizeof kTakenAt)) << label;
    EXPECT_NEAR(p.exposure, 1.0 / 125, 1e-6) << label;
}

} // namespace

// TIFF's tags in either byte order: the EXIF directory becomes an EXIF block
// with the first directory's descriptive tags.
TEST(MetadataReader, ReadsTiffTagsAndItsExifDirectory) {
    for (const char* mode : {"wl", "wb"})
        expectPhotoTiffMetadata(readPhotoMetadata(photoTiff(mode)), mode);
}

namespace {

// Takes every band it is offered; TIFF pictures are decoded whole all the same.
class EveryBand final : public BandSink {
public:
    bool begin(int width, int height) override {
        band_.resize(width, height);
        return true;
    }
    Bitmap24& band(int) override { return band_; }
    void bandDecoded() override {}
    void decodingFailed() override {}
    void decodedDamaged(const QString&) override {}

private:
    Bitmap24 band_;
};

// An Intel-order TIFF whose first directory claims a width of 60000 pixels,
// far more than its strips hold.
QByteArray claimingWideRows(QByteArray tiff) {
    const quint32 ifd = qFromLittleEndian<quint32>(tiff.constData() + 4);
    for (quint16 i = 0; i < qFromLittleEndian<quint16>(tiff.constData() + ifd); ++i) {
        char* entry = tiff.data() + ifd + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(entry) == TIFFTAG_IMAGEWIDTH)
            qToLittleEndian(quint16(60000), entry + 8); // a SHORT, or a LONG's low half
    }
    return tiff;
}

} // namespace

// The decoder reads the metadata from the file it has open, however the
// picture is asked for: whole, in bands, salvaging damage, through the
// loader, or the headers alone (no picture); and before it refuses a header
// that claims more than the file holds.
TEST(TiffDecoder, FillsTheMetadataFromTheFileItReads) {
    const QByteArray photo = photoTiff("wl");
    EveryBand bands;
    struct Case {
        const char* name;
        QByteArray file;
        std::function<std::unique_ptr<Picture>(const QByteArray&, PhotoMetadata*)> decode;
        enum { Decoded, Nothing, Refused } outcome;
    };
    const Case cases[] = {
        {"whole", photo,
         [](auto& f, auto* m) {
             return decodeTiff(f, {nullptr, {}, m});
         },
         Case::Decoded},
        {"bands", photo,
         [&](auto& f, auto* m) {
             return decodeTiff(f, {&bands, {}, m});
         },
         Case::Decoded},
        {"salvaging", photo,
         [](auto& f, auto* m) {
             return decodeTiff(f, {nullptr, DamagedData::Salvage, m});
         },
         Case::Decoded},
        {"loader", photo,
         [](auto& f, auto* m) {
             return decodePicture("photo.tif", f, {nullptr, {}, m});
         },
         Case::Decoded},
        {"headers only", photo,
         [](auto& f, auto* m) {
             return decodeTiff(f, {nullptr, {}, m, true});
         },
         Case::Nothing},
        {"refused", claimingWideRows(photo),
         [](auto& f, auto* m) {
             return decodeTiff(f, {nullptr, {}, m});
         },
         Case::Refused},
    };
    for (const Case& c : cases) {
        PhotoMetadata m;
        try {
            const std::unique_ptr<Picture> picture = c.decode(c.file, &m);
            EXPECT_EQ(picture != nullptr, c.outcome == Case::Decoded) << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(c.outcome, Case::Refused) << c.name << ": " << e.what();
        }
        expectPhotoTiffMetadata(m, c.name);
    }
}

// The packet in which a result's mark is sought, read from the headers alone:
// the full reader's wherever the container keeps it in front of the pixels.
TEST(XmpPacketFinder, FindsThePacketInFrontOfThePixels) {
    std::vector<Case> cases = containerCases();
    cases.push_back({"compressed-itxt.png",
                     pngWith(chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\1\0\0\0", 22) +
                                               deflated(photoXmp()))),
                     photoMetadata()});
    cases.push_back({"intel.tif", photoTiff("wl"), photoMetadata()});
    cases.push_back({"motorola.tif", photoTiff("wb"), photoMetadata()});
    cases.push_back({"cut-before-its-directory.tif", photoTiff("wl").left(200), {}});
    for (const Case& c : cases) {
        const bool beyond = QByteArray(c.name) == "after-the-image.png" || // past the pixels
                            QByteArray(c.name) == "raw-profiles.png";      // not where XMP goes
        EXPECT_EQ(findXmpPacket(c.file), beyond ? QByteArray() : c.expected.xmp) << c.name;
    }
}
