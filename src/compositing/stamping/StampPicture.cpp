#include "compositing/stamping/StampPicture.h"

#include "compositing/blend/Composition.h"
#include "compositing/blend/MarkComposition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/encoding/ResultWriter.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/metadata/ResultMetadata.h"
#include "compositing/stamping/StampWhileDecoding.h"
#include "platform/FolderPath.h"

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

// The window's tiling of the watermark, unless the batch has a mark of its own.
Bitmap24 composed(std::unique_ptr<Picture> picture, const Bitmap24& watermark,
                  const StampSettings& settings, const PictureFacts& facts) {
    if (settings.mark)
        return composeMarked(std::move(picture), *settings.mark, facts);
    return composeResult(std::move(picture), watermark, settings.alpha);
}

// A BMP holds no metadata; most pictures are written as they decode.
QStringList stampToBmp(const StampTarget& job, QByteArray file, const Bitmap24& watermark,
                       const StampSettings& settings) {
    QStringList notes;
    PhotoMetadata source;
    std::unique_ptr<Picture> picture =
        stampBmpWhileDecoding(job.input, file, job.output, watermark, settings.alpha,
                              settings.damaged, notes, settings.mark.get(), &source);
    file = QByteArray();
    if (picture) {
        notes << damageNotes(*picture, settings.damaged);
        writeResult(composed(std::move(picture), watermark, settings, {job.input, &source}),
                    job.output, job.format, {}, PhotoMetadata());
    }
    return notes;
}

} // namespace

StampOutcome stampPicture(const StampTarget& job, const Bitmap24& watermark,
                          const StampSettings& settings) {
    QByteArray file = readPictureBytes(job.input);
    if (job.leaveOutIfResult && carriesResultMark(file))
        return {true, {}};
    makeFolderOf(job.output);
    if (job.format == OutputFormat::Bmp)
        return {false, stampToBmp(job, std::move(file), watermark, settings)};
    PhotoMetadata source;
    // A text mark may read the metadata that --strip leaves out of the result.
    const bool readMetadata = !settings.strip || (settings.mark && settings.mark->readsMetadata());
    std::unique_ptr<Picture> picture =
        decodePicture(job.input, file,
                      {nullptr, decodingFor(settings.damaged), readMetadata ? &source : nullptr});
    StampOutcome outcome;
    outcome.notes << damageNotes(*picture, settings.damaged);
    file = QByteArray(); // its pixels and metadata are out
    // The decoded pixels are not needed afterwards: the blend works in them.
    const Bitmap24 result = composed(std::move(picture), watermark, settings, {job.input, &source});
    if (settings.strip)
        source = PhotoMetadata();
    PhotoMetadata carried = metadataForResult(source, QSize(result.width(), result.height()),
                                              job.format, outcome.notes);
    markAsResult(carried, job.format, outcome.notes);
    writeResult(result, job.output, job.format, {settings.jpeg, settings.lossless}, carried);
    return outcome;
}

} // namespace tessaly
