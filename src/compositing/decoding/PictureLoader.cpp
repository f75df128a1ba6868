#include "compositing/decoding/PictureLoader.h"

#include "compositing/decoding/BmpDecoder.h"
#include "compositing/decoding/GifDecoder.h"
#include "compositing/decoding/IcoDecoder.h"
#include "compositing/decoding/JpegDecoder.h"
#include "compositing/decoding/MetafileDecoder.h"
#include "compositing/decoding/PictureFile.h"
#include "compositing/decoding/PngDecoder.h"
#include "compositing/decoding/TiffDecoder.h"
#include "platform/Error.h"

namespace tessaly {

namespace {

using Decoder = std::unique_ptr<Picture> (*)(const QByteArray&);
// A decoder that can hand a picture to a sink a band of rows at a time.
using BandDecoder = std::unique_ptr<Picture> (*)(const QByteArray&, BandSink*);

struct Kind {
    const char* extension;
    Decoder decode;
    BandDecoder decodeBands = nullptr;
};

constexpr Kind kKinds[] = {
    {"bmp", decodeBmp},
    {"jpg", decodeJpeg, decodeJpeg},
    {"jpeg", decodeJpeg, decodeJpeg},
    {"png", decodePng, decodePng},
    {"gif", decodeGif},
    {"ico", decodeIco},
    {"wmf", decodeWmf},
    {"emf", decodeEmf},
    {"tif", decodeTiff},
    {"tiff", decodeTiff},
};

const Kind* kindFor(const QString& extension) {
    for (const Kind& kind : kKinds) {
        if (extension.compare(QLatin1String(kind.extension), Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

qsizetype fileNameStart(const QString& path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return slash + 1;
}

// The decoder that the path's extension names.
const Kind& kindOf(const QString& path) {
    const QString extension = pictureExtension(path);
    const Kind* kind = kindFor(extension);
    if (!kind)
        throw Error(format("Unknown picture file extension (.%s)", {extension}));
    return *kind;
}

} // namespace

QString pictureExtension(const QString& path) {
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= start ? path.mid(dot + 1) : QString();
}

bool readsPictureExtension(const QString& extension) {
    return kindFor(extension) != nullptr;
}

QByteArray readPictureBytes(const QString& path) {
    kindOf(path); // an unknown extension is told before the file is opened
    return readPictureFile(path, kMaxPictureFileBytes);
}

std::unique_ptr<Picture> decodePicture(const QString& path, const QByteArray& fileBytes,
                                       BandSink* sink) {
    const Kind& kind = kindOf(path);
    if (sink && kind.decodeBands)
        return kind.decodeBands(fileBytes, sink);
    return kind.decode(fileBytes);
}

std::unique_ptr<Picture> loadPicture(const QString& path, QByteArray& fileBytes, BandSink* sink) {
    fileBytes = readPictureBytes(path);
    return decodePicture(path, fileBytes, sink);
}

std::unique_ptr<Picture> loadPicture(const QString& path, BandSink* sink) {
    QByteArray bytes;
    return loadPicture(path, bytes, sink);
}

} // namespace tessaly
