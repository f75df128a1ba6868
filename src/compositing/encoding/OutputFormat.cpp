/*
 * Looks up output formats in the pictureKinds table, by a kind's name or by an extension.
 */
#include "compositing/encoding/OutputFormat.h"

#include "compositing/PictureKinds.h"

namespace tessaly {

std::optional<OutputFormat> formatOfExtension(const QString& extension) {
    const PictureKind* kind = kindOfExtension(extension);
    return kind ? kind->output : std::nullopt;
}

std::optional<OutputFormat> formatNamed(const QString& name) {
    for (const PictureKind& kind : pictureKinds()) {
        // Kinds without an output are skipped. A name that no kind bears is then tried as an
        // extension.
        if (kind.output && name.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0)
            return kind.output;
    }
    return formatOfExtension(name);
}

std::optional<OutputFormat> folderFormatOfExtension(const QString& extension) {
    const PictureKind* kind = kindOfExtension(extension);
    // A kind not kept in folders gives JPEG, whatever output of its own it has.
    if (kind && !kind->keptInFolders)
        return OutputFormat::Jpeg;
    return kind ? kind->output : std::nullopt;
}

QString defaultExtension(OutputFormat format) {
    return QLatin1String(kindOfOutput(format).extensions.front());
}

} // namespace tessaly
