#include "compositing/stamping/StampPicture.h"

#include "compositing/blend/Composition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/metadata/MetadataReader.h"
#include "compositing/metadata/ResultMark.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/metadata/ResultMetadata.h"
#include "compositing/encoding/ResultWriter.h"
#include "compositing/stamping/StampWhileDecoding.h"
#include "platform/FolderPath.h"

#include <QFileInfo>

namespace tessaly {

namespace {

void makeFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).path();
    makeFolders(folder);
}

// A BMP holds no metadata; most pictures are written as they decode.
void stampToBmp(const StampTarget& job, QByteArray file, const Bitmap24& watermark, int alpha) {
    std::unique_ptr<Picture> picture =
        stampBmpWhileDecoding(job.input, file, job.output, watermark, alpha);
    file = QByteArray();
    if (picture)
        writeResult(composeResult(std::move(picture), watermark, alpha), job.output, job.format, {},
                    PhotoMetadata());
}

} // namespace

StampOutcome stampPicture(const StampTarget& job, const Bitmap24& watermark,
                          const StampSettings& settings) {
    QByteArray file = readPictureBytes(job.input);
    if (job.leaveOutIfResult && carriesResultMark(file))
        return {true, {}};
    makeFolderOf(job.output);
    if (job.format == OutputFormat::Bmp) {
        stampToBmp(job, std::move(file), watermark, settings.alpha);
        return {};
    }
    std::unique_ptr<Picture> picture = decodePicture(job.input, file);
    const PhotoMetadata source = settings.strip ? PhotoMetadata() : readPhotoMetadata(file);
    file = QByteArray(); // its pixels and metadata are out
    // The decoded pixels are not needed afterwards: the blend works in them.
    const Bitmap24 result = composeResult(std::move(picture), watermark, settings.alpha);
    StampOutcome outcome;
    PhotoMetadata carried = metadataForResult(source, QSize(result.width(), result.height()),
                                              job.format, outcome.notes);
    markAsResult(carried, job.format, outcome.notes);
    writeResult(result, job.output, job.format, settings.jpeg, carried);
    return outcome;
}

} // namespace tessaly
