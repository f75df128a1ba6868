#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tessaly {

// A picture file that a walk found: its path (the walked folder's, then the
// names down to it) and the folders between the walked one and it, joined by
// "/" ("" for a file right in the walked folder).
struct FoundPicture {
    QString path;
    QString subfolder;
    bool walked = false; // found by a walk, not named
};

struct WalkRules {
    bool followLinks = false; // symbolic links to folders are walked too
    QString leaveOut;         // a folder never walked (the results' own), or empty
};

// What a walk found: pictures in name order, folder by folder, a line
// "FOLDER: message" for each folder it could not read and "PICTURE: message"
// for each picture it cannot hand on (a path too long for the system), and
// notes that do not fail the batch.
struct WalkReport {
    std::vector<FoundPicture> pictures;
    QStringList problems;
    QStringList notes;
    QStringList roots; // the folders walked, as given
};

// Walks the folder and the folders in it for the files whose extension the
// picture loader reads. Symbolic links to files count as the files; links to
// folders are followed only by rule, and no folder is walked twice, so that
// a loop of links ends. Each folder is opened relative to its parent, so
// that no depth stops the walk. A folder that cannot be read is reported and
// the walk goes on.
void walkFolder(const QString& folder, const WalkRules& rules, WalkReport& report);

} // namespace tessaly
