/*
 * Keeps one static table of picture kinds and answers every question about kinds from it: lookup
 * by extension for a reader, lookup by output format, the window's dialog filters and "All"
 * pattern, and the lists of read extensions and written format names. Each query walks the table
 * afresh, so row order settles ties and the order of filters and extensions. The "All" pattern is
 * reordered by rank, and the output names by OutputFormat.
 */
#include "compositing/PictureKinds.h"

#include "compositing/decoding/BmpDecoder.h"
#include "compositing/decoding/GifDecoder.h"
#include "compositing/decoding/HeifDecoder.h"
#include "compositing/decoding/IcoDecoder.h"
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/decoding/JxlDecoder.h"
#include "compositing/decoding/MetafileDecoder.h"
#include "compositing/decoding/PngDecoder.h"
#include "compositing/decoding/TiffDecoder.h"
#include "compositing/decoding/WebpDecoder.h"

#include <algorithm>

namespace tessaly {

namespace {

// The kinds whose decoders take no options: any damage refuses the picture
// (bitmaps and icons), or a metafile draws what it can, as its playback does.
template <std::unique_ptr<Picture> (*decode)(const QByteArray&)>
std::unique_ptr<Picture> withoutOptions(const QByteArray& bytes, const DecodeOptions&) {
    // Fits a one-argument decoder to the Decoder signature by dropping the options, so these kinds
    // never decode in bands or fill metadata.
    return decode(bytes);
}

const std::vector<PictureKind>& table() {
    // Built once, on the first call. Columns run name, extensions, dialog label, decoder, output,
    // drawsText, allFilterRank and, where given, keptInFolders, which otherwise stays true. The
    // rows with no label, heic onwards, are read only by tessaly-stamp.
    static const std::vector<PictureKind> kinds = {
        {"png", {"png"}, "Portable Network Graphics", decodePng, OutputFormat::Png, false, 1},
        {"gif", {"gif"}, "GIF Image", decodeGif, std::nullopt, false, 0},
        {"jpeg", {"jpg", "jpeg"}, "JPEG Image File", decodeJpeg, OutputFormat::Jpeg, false, 2},
        {"bmp", {"bmp"}, "Bitmaps", withoutOptions<decodeBmp>, OutputFormat::Bmp, false, 3},
        {"ico", {"ico"}, "Icons", withoutOptions<decodeIco>, std::nullopt, false, 4},
        {"emf", {"emf"}, "Enhanced Metafiles", withoutOptions<decodeEmf>, std::nullopt, true, 5},
        {"wmf", {"wmf"}, "Metafiles", withoutOptions<decodeWmf>, std::nullopt, true, 6},
        {"tiff", {"tif", "tiff"}, "TIFF Images", decodeTiff, OutputFormat::Tiff, false, 7},
        {"heic", {"heic"}, nullptr, decodeHeif, OutputFormat::Heic, false, 0, false},
        {"heif", {"heif", "hif"}, nullptr, decodeHeif, std::nullopt, false, 0, false},
        {"avif", {"avif"}, nullptr, decodeHeif, OutputFormat::Avif, false, 0},
        {"webp", {"webp"}, nullptr, decodeWebp, OutputFormat::Webp, false, 0},
        {"jxl", {"jxl"}, nullptr, decodeJxl, OutputFormat::Jxl, false, 0},
    };
    return kinds;
}

QString pattern(const char* extension) {
    return QStringLiteral("*.") + QLatin1String(extension);
}

} // namespace

std::span<const PictureKind> pictureKinds() {
    return table();
}

const PictureKind* kindOfExtension(const QString& extension, PictureReader reader) {
    for (const PictureKind& kind : table()) {
        // The window skips unlabelled rows, so for it "webp" gives null where tessaly-stamp finds
        // the row. The first match in table order wins, and "JPG" finds the jpeg row.
        if (reader == PictureReader::Window && !kind.dialogLabel)
            continue;
        for (const char* e : kind.extensions) {
            if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
                return &kind;
        }
    }
    return nullptr;
}

const PictureKind& kindOfOutput(OutputFormat format) {
    const auto& kinds = table();
    // Takes the first row with this output. Each output value sits in one row, so heic and avif
    // stay apart although they share decodeHeif.
    return *std::find_if(kinds.begin(), kinds.end(),
                         [format](const PictureKind& k) { return k.output == format; });
}

std::vector<KindFilter> kindFilters() {
    std::vector<KindFilter> filters;
    for (const PictureKind& kind : table()) {
        if (!kind.dialogLabel)
            continue;
        // Gives one filter per extension, not per kind: jpeg yields "JPEG Image File (*.jpg)" and
        // "JPEG Image File (*.jpeg)".
        for (const char* e : kind.extensions)
            filters.push_back({QLatin1String(kind.dialogLabel) + QStringLiteral(" (") + pattern(e) +
                                   QLatin1Char(')'),
                               pattern(e)});
    }
    return filters;
}

QString allKindsPattern() {
    std::vector<const PictureKind*> ranked;
    for (const PictureKind& kind : table()) {
        if (kind.dialogLabel)
            ranked.push_back(&kind);
    }
    // The stable sort keeps table order among equal ranks. Gif's rank 0 puts it first, so the
    // pattern begins "*.gif;*.png;*.jpg;*.jpeg;*.bmp".
    std::stable_sort(ranked.begin(), ranked.end(), [](const PictureKind* a, const PictureKind* b) {
        return a->allFilterRank < b->allFilterRank;
    });
    QStringList patterns;
    for (const PictureKind* kind : ranked) {
        for (const char* e : kind->extensions)
            patterns << pattern(e);
    }
    return patterns.join(QLatin1Char(';'));
}

QStringList readableExtensions() {
    QStringList extensions;
    // Takes every row, labelled or not, so heic, hif, avif, webp and jxl are included.
    for (const PictureKind& kind : table()) {
        for (const char* e : kind.extensions)
            extensions << QLatin1String(e);
    }
    return extensions;
}

QStringList outputFormatNames() {
    std::vector<const PictureKind*> writable;
    for (const PictureKind& kind : table()) {
        if (kind.output)
            writable.push_back(&kind);
    }
    // Sorts by the OutputFormat value, not by table order. No two rows share an output, so the
    // unstable sort has no equal elements to reorder.
    std::sort(writable.begin(), writable.end(),
              [](const PictureKind* a, const PictureKind* b) { return *a->output < *b->output; });
    QStringList names;
    for (const PictureKind* kind : writable)
        names << QLatin1String(kind->name);
    return names;
}

} // namespace tessaly
