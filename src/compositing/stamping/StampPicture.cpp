#include "compositing/stamping/StampPicture.h"

#include "compositing/blend/Composition.h"
#include "compositing/blend/MarkComposition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/encoding/ResultWriter.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/metadata/ResultMetadata.h"
#include "compositing/stamping/StampWhileDecoding.h"
#include "platform/FolderPath.h"
#include "platform/IdleCores.h"

#include <QFileInfo>

namespace tessaly {

namespace {

// Raises for a damaged picture when damaged pictures fail, before anything is
// written; else its warning, if any.
QStringList damageNotes(const Picture& picture, DamagedPictures damaged) {
    const QString warning = damageWarning(picture.damage(), damaged);
    return warning.isEmpty() ? QStringList() : QStringList{warning};
}

void makeFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).path();
    makeFolders(folder);
}

// A PNG's chunks after its image data come only once every row is decoded:
// a result made while the picture decodes has them read first.
PhotoMetadata pictureMetadata(const QByteArray& file, const PhotoMetadata& decoded) {
    return file.startsWith("\x89PNG") ? readPngMetadata(file) : decoded;
}

// A TIFF picture's TIFF result keeps its compression unless told otherwise;
// only a TIFF result asks the picture's file.
TiffSettings tiffSettings(const StampSettings& settings, const QByteArray& file,
                          OutputFormat format) {
    std::optional<TiffCompression> chosen = settings.tiffCompression;
    if (!chosen && format == OutputFormat::Tiff)
        chosen = tiffCompressionOf(file);
    return {chosen.value_or(TiffCompression::Deflate), settings.jpeg.quality};
}

// The window's tiling of the watermark, unless the batch has a mark of its own.
Bitmap24 composed(std::unique_ptr<Picture> picture, const Bitmap24& watermark,
                  const StampSettings& settings, const PictureFacts& facts) {
    if (settings.mark)
        return composeMarked(std::move(picture), *settings.mark, facts);
    return composeResult(std::move(picture), watermark, settings.alpha);
}

} // namespace

StampOutcome stampPicture(const StampTarget& job, const Bitmap24& watermark,
                          const StampSettings& settings) {
    QByteArray file = readPictureBytes(job.input);
    if (job.leaveOutIfResult && carriesResultMark(file))
        return {true, {}};
    makeFolderOf(job.output);
    PhotoMetadata source;
    const bool carries = job.format != OutputFormat::Bmp; // a BMP holds no metadata
    const bool kept = carries && !settings.strip;
    // A text mark may read the metadata that --strip or a BMP leaves out.
    const bool read = kept || (settings.mark && settings.mark->readsMetadata());
    const auto resultMetadata = [&](const PhotoMetadata& picture, QSize size, QStringList& notes) {
        if (!carries)
            return PhotoMetadata();
        PhotoMetadata carried = metadataForResult(picture, size, job.format, notes);
        markAsResult(carried, job.format, notes);
        return carried;
    };
    const TiffSettings tiff = tiffSettings(settings, file, job.format);
    BandResult band{job.output, job.format, settings.jpeg,           settings.pngLevel,
                    tiff,       nullptr,    read ? &source : nullptr};
    // A second decoding thread on a core that other work keeps busy costs
    // more than it wins: the entropy-coded data are read twice.
    band.splitFromPixels = settings.spareCores && idleCores() > 0 ? kSplitWorthPixels : 0;
    band.metadata = [&](QSize size, QStringList& notes) {
        return resultMetadata(kept ? pictureMetadata(file, source) : PhotoMetadata(), size, notes);
    };
    StampOutcome outcome;
    std::unique_ptr<Picture> picture =
        stampWhileDecoding(job.input, file, band, watermark, settings.alpha, settings.mark.get(),
                           settings.damaged, outcome.notes);
    if (!picture)
        return outcome;
    outcome.notes << damageNotes(*picture, settings.damaged);
    file = QByteArray(); // its pixels and metadata are out
    // The decoded pixels are not needed afterwards: the blend works in them.
    const Bitmap24 result = composed(std::move(picture), watermark, settings, {job.input, &source});
    const PhotoMetadata carried = resultMetadata(
        kept ? source : PhotoMetadata(), QSize(result.width(), result.height()), outcome.notes);
    writeResult(result, job.output,
                {job.format, settings.jpeg, carried, settings.pngLevel, tiff, settings.lossless});
    return outcome;
}

} // namespace tessaly
