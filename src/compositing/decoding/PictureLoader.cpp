/*
 * Chooses a picture's decoder by the path's extension alone and hands it the file's bytes. Each
 * entry point resolves the kind first, so an unknown extension raises before any file is opened.
 * loadPicture reads with kMaxPictureFileBytes as its limit, while readPictureBytes and
 * decodePicture split the same work for callers that inspect the bytes in between.
 */
#include "compositing/decoding/PictureLoader.h"

#include "compositing/decoding/PictureFile.h"
#include "compositing/PictureKinds.h"
#include "platform/Error.h"

#include <limits>

namespace tessaly {

namespace {

qsizetype fileNameStart(const QString& path) {
    // lastIndexOf gives -1 when there is no separator, so the name then starts at 0.
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return slash + 1;
}

// The decoder that the path's extension names.
const PictureKind& kindOf(const QString& path, PictureReader reader = PictureReader::Stamp) {
    const QString extension = pictureExtension(path);
    const PictureKind* kind = kindOfExtension(extension, reader);
    if (!kind)
        throw Error(format("Unknown picture file extension (.%s)", {extension}));
    return *kind;
}

} // namespace

QString pictureExtension(const QString& path) {
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the name's start belongs to a directory: "a.d/file" has its dot at 1 and its
    // name starting at 4, so it has no extension.
    return dot >= start ? path.mid(dot + 1) : QString();
}

bool readsPictureExtension(const QString& extension) {
    return kindOfExtension(extension) != nullptr;
}

QByteArray readPictureBytes(const QString& path) {
    kindOf(path); // an unknown extension is told before the file is opened
    // The largest int64 leaves free memory as the only bound.
    return readPictureFile(path, std::numeric_limits<int64_t>::max());
}

std::unique_ptr<Picture> decodePicture(const QString& path, const QByteArray& fileBytes,
                                       const DecodeOptions& options) {
    return kindOf(path).decode(fileBytes, options);
}

std::unique_ptr<Picture> loadPicture(const QString& path, const DecodeOptions& options,
                                     PictureReader reader) {
    const PictureKind& kind = kindOf(path, reader); // told before the file is opened
    return kind.decode(readPictureFile(path, kMaxPictureFileBytes), options);
}

} // namespace tessaly
