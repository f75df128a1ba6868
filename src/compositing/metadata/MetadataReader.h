#pragma once

#include "compositing/decoding/DecodeOptions.h"
#include "compositing/metadata/PhotoMetadata.h"
#include "compositing/picture/Picture.h"

#include <memory>
#include <QByteArray>

namespace tessaly {

// The metadata of a picture file held in memory (the bytes that the loader
// read), recognised by the file's content: JPEG, PNG, TIFF, WebP and JPEG XL
// files carry some; other kinds give none. A damaged or missing piece is simply absent:
// reading never raises for the file's content and never reads outside it.
PhotoMetadata readPhotoMetadata(const QByteArray& file);

// What a decoder reads of the metadata before the pixels (its headers only,
// damage salvaged): a file too damaged for that gives what could be read,
// or nothing.
using HeaderDecoder = std::unique_ptr<Picture> (*)(const QByteArray&, const DecodeOptions&);
PhotoMetadata metadataOfHeaders(HeaderDecoder decode, const QByteArray& file);

// One reader per container; each expects a file of its kind.
PhotoMetadata readJpegMetadata(const QByteArray& file);
PhotoMetadata readPngMetadata(const QByteArray& file);
PhotoMetadata readTiffMetadata(const QByteArray& file);

} // namespace tessaly
