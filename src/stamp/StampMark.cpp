/*
 * Turns the parsed options into the mark that gets stamped: a picture mark from the watermark or a
 * text mark from --text. Both carry the options' geometry and transparency.
 */
#include "stamp/StampMark.h"

#include "compositing/blend/ImageMark.h"
#include "compositing/blend/MarkImage.h"
#include "compositing/blend/TextMark.h"
#include "compositing/metadata/TextVariables.h"

namespace tessaly {

std::shared_ptr<const Mark> pictureMark(const StampOptions& options, const Picture& picture,
                                        const Bitmap24& rasterised) {
    // A null mark tells the caller to use the window's tiling instead.
    if (!options.ownMark())
        return nullptr;
    // With --alpha, the coverage comes from the picture's own alpha channel; otherwise it comes
    // from the rasterised bitmap through keyedCoverage.
    return std::make_shared<ImageMark>(options.alphaChannel ? alphaCoverage(picture)
                                                            : keyedCoverage(rasterised),
                                       options.geometry, options.transparency);
}

std::shared_ptr<const Mark> textMark(const StampOptions& options) {
    // The variable check runs before the font check, so text with both faults reports the unknown
    // variable.
    if (const std::optional<QString> unknown = unknownVariable(options.text))
        throw UsageError(QStringLiteral("--text has no variable {%1}; it knows %2")
                             .arg(*unknown, textVariableNames().join(QStringLiteral(", "))));
    if (!options.textStyle.font.isEmpty() && !fontIsInstalled(options.textStyle.font))
        throw UsageError(QStringLiteral("--font \"%1\" is not installed (fc-list lists the "
                                        "fonts there are)")
                             .arg(options.textStyle.font));
    return std::make_shared<TextMark>(options.text, options.textStyle, options.geometry,
                                      options.transparency);
}

} // namespace tessaly
