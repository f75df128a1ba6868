#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/encoding/OutputFormat.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace tessaly {

// One kind of picture file, and everything the program does with it. Every
// list of kinds (the loader's, the window's dialog filters and drop check,
// tessaly-stamp's inputs, --format values, help and completion) is made from
// the one table of these rows.
struct PictureKind {
    // Decoders that can hand a picture to a sink a band of rows at a time do
    // so when the options give one; the others decode it whole. A decoder of
    // a kind that carries metadata fills the options' metadata as it reads.
    using Decoder = std::unique_ptr<Picture> (*)(const QByteArray&, const DecodeOptions&);

    const char* name;                    // the format's name for --format, "jpeg"
    std::vector<const char*> extensions; // lower case, the usual one for new files first
    // The window's filter text before " (*.ext)"; null for a kind that only
    // tessaly-stamp reads, which the window refuses as an unknown extension.
    const char* dialogLabel;
    Decoder decode;
    std::optional<OutputFormat> output; // what tessaly-stamp writes as this kind
    bool drawsText;                     // decoding may draw text, which needs the GUI's fonts
    int allFilterRank;                  // place of its extensions in the window's "All" filter
    // With -d and no --format, a picture of this kind keeps its own format
    // where tessaly-stamp writes it; a kind that most places people upload
    // to do not take (HEIC) becomes a JPEG instead.
    bool keptInFolders = true;
};

// Who reads a picture: the window reads its own kinds, tessaly-stamp every
// kind of the table.
enum class PictureReader { Window, Stamp };

// The table, in the order of the window's dialog filters.
std::span<const PictureKind> pictureKinds();

// The kind that reads files of this extension (any letter case) for this
// reader, or null.
const PictureKind* kindOfExtension(const QString& extension,
                                   PictureReader reader = PictureReader::Stamp);

// The kind that tessaly-stamp writes as `format`.
const PictureKind& kindOfOutput(OutputFormat format);

// The window's dialog filters: label and pattern of each extension, in the
// table's order; and the "All" pattern ("*.gif;*.png;...").
struct KindFilter {
    QString label;
    QString pattern;
};
std::vector<KindFilter> kindFilters();
QString allKindsPattern();

// Every extension that tessaly-stamp reads, in the table's order.
QStringList readableExtensions();
// The names of the kinds that tessaly-stamp writes, in OutputFormat's order
// (BMP, the window's own, first); their other extensions are taken too.
QStringList outputFormatNames();

} // namespace tessaly
