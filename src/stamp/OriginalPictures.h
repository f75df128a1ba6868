#pragma once

#include "stamp/FolderWalk.h"
#include "stamp/StampOptions.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace tessaly {

struct StampJob;

// Keeps a batch's results off the originals. A file that is there already at
// a result's name inside a folder that -r walks (the -d folder too, where it
// lies in the walked tree and is left out of the walk only because it is
// -d) is replaced only when it carries the mark of a result; any other file
// may be an original picture, and its result is refused unless
// --replace-unmarked takes it for an earlier result. Then --existing decides,
// as for any earlier result. A picture that -r found and that carries the
// mark is a result of an earlier run and is not stamped again, unless
// --restamp: its job is left out. Pictures named directly are always stamped.
// Only existing outputs are read, and of those only the headers.
class OriginalPictures {
public:
    OriginalPictures(const StampOptions& options, const std::vector<FoundPicture>& pictures,
                     const QStringList& walkedRoots);

    // Whether the job's output, which is the file of the picture `input`, may
    // replace it: -r found that picture and it carries the mark. That
    // picture is then left out rather than stamped.
    bool replacesEarlierResult(const QString& input, const StampJob& job);

    // Refuses the job when its output is there already in a walked folder
    // and is not known to be a result.
    void check(StampJob& job);

    // Tells each job whether its picture is left out, or to be left out when
    // it turns out to carry the mark.
    void settle(std::vector<StampJob>& jobs) const;

private:
    bool inWalkedTree(const QString& path);

    bool restamp_;
    bool replaceUnmarked_;
    QStringList roots_;           // canonical, each ending with "/"
    QSet<QString> walked_;        // pictures that -r found and that were not named
    QSet<QString> leftOut_;       // of those, the earlier results that outputs replace
    QSet<QString> knownResults_;  // outputs read already and found marked
    QHash<QString, bool> inTree_; // folder -> whether it lies in a walked tree
};

} // namespace tessaly
