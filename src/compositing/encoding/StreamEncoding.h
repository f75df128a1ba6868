#pragma once

#include "compositing/picture/Bitmap24.h"

#include <QByteArray>

namespace tessaly {

// A file made in memory a band of rows at a time, top band first, whose bytes
// the caller takes as they come, so that the whole file is never held.
class StreamEncoding {
public:
    virtual ~StreamEncoding() = default;
    // The band's rows are the next rows of the picture.
    virtual void encode(const Bitmap24& band) = 0;
    // After the last row: the end of the file.
    virtual void finish() = 0;
    // The file's bytes made since the last take, handed over.
    virtual QByteArray take() = 0;
};

} // namespace tessaly
