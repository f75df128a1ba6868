#pragma once

#include "stamp/FolderWalk.h"
#include "compositing/encoding/OutputFormat.h"
#include "stamp/StampOptions.h"

#include <vector>

namespace tessaly {

// One picture of a batch and where its result goes.
struct StampJob {
    QString input;
    QString output;
    OutputFormat format = OutputFormat::Bmp;
    // Why this picture is not stamped (its output would replace an input, the
    // watermark or another picture's result, or exists and --existing fail
    // says so); empty when it is.
    QString refusal;
    bool skip = false; // the output exists and --existing skip leaves it
    // -r found the picture: it is not stamped when it carries the mark of a
    // result, since an earlier run made it (unless --restamp).
    bool leaveOutIfResult = false;
    bool leftOut = false; // known to be such a result already: another's result replaces it
};

// The output name and format of every picture, in the order given: with -o
// the one name; with -d the name pattern's, under the folders between a
// walked folder and the picture (which need not exist yet). walkedRoots are
// the folders that -r walked, whose files no result replaces unasked (see
// OriginalPictures.h).
std::vector<StampJob> planStampJobs(const StampOptions& options,
                                    const std::vector<FoundPicture>& pictures,
                                    const QStringList& walkedRoots = {});

} // namespace tessaly
