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

using Decoder = std::unique_ptr<Picture> (*)(const QByteArray&, const DecodeOptions&);

// The kinds whose decoders take no options: any damage refuses the picture
// (bitmaps and icons), or a metafile draws what it can, as its playback does.
template <std::unique_ptr<Picture> (*decode)(const QByteArray&)>
std::unique_ptr<Picture> withoutOptions(const QByteArray& bytes, const DecodeOptions&) {
    return decode(bytes);
}

struct Kind {
    const char* extension;
    Decoder decode;
};

constexpr Kind kKinds[] = {
    {"bmp", withoutOptions<decodeBmp>},
    {"jpg", decodeJpeg},
    {"jpeg", decodeJpeg},
    {"png", decodePng},
    {"gif", decodeGif},
    {"ico", withoutOptions<decodeIco>},
    {"wmf", withoutOptions<decodeWmf>},
    {"emf", withoutOptions<decodeEmf>},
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

} // namespace

QString pictureExtension(const QString& path) {
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= start ? path.mid(dot + 1) : QString();
}

bool readsPictureExtension(const QString& extension) {
    return kindFor(extension) != nullptr;
}

std::unique_ptr<Picture> loadPicture(const QString& path, QByteArray& fileBytes,
                                     const DecodeOptions& options) {
    const QString extension = pictureExtension(path);
    const Kind* kind = kindFor(extension);
    if (!kind)
        throw Error(format("Unknown picture file extension (.%s)", {extension}));
    fileBytes = readPictureFile(path, kMaxPictureFileBytes);
    return kind->decode(fileBytes, options);
}

std::unique_ptr<Picture> loadPicture(const QString& path, const DecodeOptions& options) {
    QByteArray bytes;
    return loadPicture(path, bytes, options);
}

} // namespace tessaly
