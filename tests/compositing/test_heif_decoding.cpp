// HEIC and AVIF files as heif-enc and avifenc write them: what their items
// say, read as the pixels are; a claimed size over the limit refused before
// decoding; damaged and truncated files refused with libheif's reason, also
// when damage is salvaged.

#include "compositing/decoding/HeifDecoder.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/metadata/ResultMetadata.h"
#include "MetadataProbe.h"
#include "PhotoFixtures.h"
#include "platform/Error.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

QByteArray fixture(const char* name) {
    return readFile(QStringLiteral(TESSALY_FIXTURES "/real/heif/") + QLatin1String(name));
}

// The error's text, or empty when the bytes decode.
std::string refusal(const QByteArray& bytes, DamagedData damaged = DamagedData::Refuse) {
    try {
        decodeHeif(bytes, {nullptr, damaged});
    } catch (const Error& e) {
        return e.message().toStdString();
    }
    return {};
}

// The file with the width and height of every image's ispe box replaced.
QByteArray withClaimedSize(QByteArray file, uint32_t width, uint32_t height) {
    for (qsizetype at = file.indexOf("ispe"); at >= 0; at = file.indexOf("ispe", at + 4))
        file.replace(at + 8, 8, bigEndian(width, 4) + bigEndian(height, 4));
    return file;
}

QByteArray overwriteCodedStart(QByteArray file) {
    return file.replace(file.indexOf("mdat") + 4, 24, QByteArray(24, '\xFF'));
}

} // namespace

TEST(HeifMetadata, IsReadAsItsItemsHoldItAndTheTagTurnsNothing) {
    for (bool headersOnly : {false, true}) {
        PhotoMetadata m;
        DecodeOptions options;
        options.metadata = &m;
        options.headersOnly = headersOnly;
        const auto picture = decodeHeif(fixture("avifenc-metadata.avif"), options);
        Probe p;
        probeExif(m.exif, p); // from the TIFF header on: the item's offset is left behind
        EXPECT_EQ(p.make, QByteArray("Quarnel", 8));
        EXPECT_EQ(p.orientation, 6) << "kept as the file says; a result says 1";
        EXPECT_TRUE(m.xmp.contains("<rdf:li>Quarnel Photographer</rdf:li>"));
        EXPECT_TRUE(isRgbProfile(m.icc));
        if (headersOnly) {
            EXPECT_EQ(picture, nullptr);
        } else {
            ASSERT_NE(picture, nullptr);
            // avifenc made rotation boxes of the tag; turned by them once,
            // not again by the tag.
            EXPECT_EQ(picture->naturalSize(), QSize(32, 48));
        }
    }
}

// libheif decodes a picture whole: a size that no memory holds (40
// gigapixels) is refused before anything is decoded, by libheif's own limit
// on what it reads or by the memory check.
TEST(HeifClaimedSize, MoreThanTheMemoryHoldsIsRefusedBeforeDecoding) {
    for (const char* name : {"heifenc-rgb.heic", "avifenc-rgb.avif", "avifenc-grid.avif"}) {
        SCOPED_TRACE(name);
        const std::string message = refusal(withClaimedSize(fixture(name), 200000, 200000));
        EXPECT_TRUE(QString::fromStdString(message).startsWith(
            "Not enough memory")) // ours, or libheif's own limit
            << message;
    }
}

TEST(HeifDamage, TruncatedAndCorruptFilesAreRefusedWithLibheifsReason) {
    struct Case {
        const char* name;
        const char* file;
        std::function<QByteArray(QByteArray)> harm;
    };
    const Case cases[] = {
        {"only the file type box", "heifenc-rgb.heic", [](QByteArray f) { return f.left(32); }},
        {"cut in the middle", "heifenc-rgb.heic",
         [](QByteArray f) { return f.left(f.size() / 2); }},
        {"cut before the last tile ends", "avifenc-grid.avif",
         [](QByteArray f) { return f.left(f.size() - 40); }},
        // 979: where avifenc put the second tile's data in this fixture.
        {"the last tile's start overwritten", "avifenc-grid.avif",
         [](QByteArray f) { return f.replace(979, 16, QByteArray(16, '\xFF')); }},
        {"the coded stream's start overwritten", "avifenc-rgb.avif", overwriteCodedStart},
        {"the coded stream's start overwritten", "heifenc-rgb.heic", overwriteCodedStart},
        {"not a HEIF file at all", "avifenc-rgb.avif",
         [](QByteArray f) { return f.replace(4, 4, "free"); }},
        {"empty", "avifenc-rgb.avif", [](QByteArray) { return QByteArray(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray harmed = c.harm(fixture(c.file));
        EXPECT_TRUE(QString::fromStdString(refusal(harmed)).startsWith("HEIF image is not valid: "))
            << refusal(harmed);
        EXPECT_EQ(refusal(harmed, DamagedData::Salvage), refusal(harmed))
            << "libheif decodes a picture whole or not at all";
    }
}
