#pragma once

// The one way a picture is stamped with tessaly-stamp's own marks (a sized,
// placed, turned, spaced or text mark): made once per picture, applied band
// by band, so that a picture stamped while it decodes and one stamped whole
// get the same bytes.

#include "compositing/picture/Bitmap24.h"

#include <memory>
#include <QSize>
#include <QString>

namespace tessaly {

struct PhotoMetadata;

class MarkStamper {
public:
    virtual ~MarkStamper() = default;
    // Stamps a band of the picture's rows: band row r is picture row
    // firstRow + r, and the band has the picture's width.
    virtual void stampBand(Bitmap24& band, int firstRow) const = 0;
};

// What a text mark may say about the picture it stamps.
struct PictureFacts {
    QString path;                            // the picture's file
    const PhotoMetadata* metadata = nullptr; // what the file says about itself
};

// A mark as the command line describes it, turned into a stamper for each
// picture. Shared by the jobs of a batch, which call it at once.
class Mark {
public:
    virtual ~Mark() = default;
    // Whether the mark reads the picture's metadata (a text with its date,
    // say), which the caller then reads with the pixels.
    virtual bool readsMetadata() const { return false; }
    virtual std::shared_ptr<const MarkStamper> stamperFor(QSize picture,
                                                          const PictureFacts& facts) const = 0;
};

} // namespace tessaly
