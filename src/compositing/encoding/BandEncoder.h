#pragma once

#include "compositing/encoding/ResultWriter.h"
#include "compositing/picture/Bitmap24.h"

#include <memory>
#include <QString>

namespace tessaly {

// Writes a result file from bands of its rows that arrive while the picture
// is still being made, so that no bitmap of the whole picture is needed: the
// same file, byte for byte, that writeResult makes of the whole picture with
// the same settings. The name holds the old file until commit(); an abandoned
// or failed encoder leaves no temporary file.
class BandEncoder {
public:
    virtual ~BandEncoder() = default;
    // The band's rows are the picture's rows from firstRow on (counted from
    // the top). Bands come top first, each right below the last.
    virtual void write(const Bitmap24& band, int firstRow) = 0;
    // Whether the bands may come in any order instead (each still whole).
    virtual bool takesBandsInAnyOrder() const { return false; }
    // Ends the file, flushes it to disk and puts it in place. The caller has
    // written every row.
    virtual void commit() = 0;
};

// The encoder of a width x height result at path; null where the file cannot
// be written so: a pipe or device, which takes it only whole and in order,
// and a file written in place (its folder takes no new file), which nothing
// may touch before the picture is certain. Raises the file's error ("Cannot
// create file ..."), or the format's own about the size or metadata.
std::unique_ptr<BandEncoder> openBandEncoder(const QString& path, int width, int height,
                                             const ResultEncoding& encoding);

} // namespace tessaly
