#pragma once

#include <optional>
#include <QString>

namespace tessaly {

// The kinds of file tessaly-stamp writes.
enum class OutputFormat { Bmp, Png, Jpeg, Tiff, Avif, Heic, Webp, Jxl };

// The format that --format names (bmp, png, jpeg, tiff, webp, jxl; also jpg
// and tif), in any letter case; nothing for another name.
std::optional<OutputFormat> formatNamed(const QString& name);
// The format whose usual extension this is (bmp, png, jpg, jpeg, tif, tiff,
// webp, jxl, any letter case); nothing for another extension.
std::optional<OutputFormat> formatOfExtension(const QString& extension);
// The extension given to a new output name of this format.
QString defaultExtension(OutputFormat format);
// The format of a picture's result in an output folder when --format does
// not say: the picture's own where tessaly-stamp writes it (a HEIC or HEIF
// picture becomes a JPEG); nothing for another kind.
std::optional<OutputFormat> folderFormatOfExtension(const QString& extension);

} // namespace tessaly
