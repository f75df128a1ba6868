#include "stamp/FolderWalk.h"

#include "compositing/decoding/PictureFile.h"
#include "compositing/decoding/PictureLoader.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

QString folderProblem(const QString& path, int err) {
    return path + QStringLiteral(": ") +
           format("Cannot open folder \"%s\". %s", {path, osReasonText(err)});
}

// An open folder, closed on every way out.
struct FolderHandle {
    int fd;
    ~FolderHandle() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Every folder is read relative to its parent's open descriptor, so that the
// walk reaches folders whose whole path is longer than the system takes.
class Walk {
public:
    Walk(const WalkRules& rules, WalkReport& report) : rules_(rules), report_(report) {
        struct stat st;
        if (!rules.leaveOut.isEmpty() && stat(nativePath(rules.leaveOut).constData(), &st) == 0)
            leaveOut_ = FolderId{st.st_dev, st.st_ino};
    }

    // Walks the open folder fd, which it closes.
    void folder(int fd, const QString& path, const QString& subfolder) {
        const FolderHandle open{fd};
        struct stat st;
        if (fstat(fd, &st) != 0 || !walked_.insert({st.st_dev, st.st_ino}).second)
            return;
        std::vector<QByteArray> names;
        if (!readNames(fd, path, names))
            return;
        for (const QByteArray& name : names)
            entry(fd, path, subfolder, name);
    }

private:
    bool readNames(int fd, const QString& path, std::vector<QByteArray>& names) {
        // The copy is the reading's own; fd stays open for the entries.
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
        if (!dir) {
            const int err = errno;
            if (copy >= 0)
                ::close(copy);
            report_.problems << folderProblem(path, err);
            return false;
        }
        errno = 0;
        while (const dirent* e = readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        const int err = errno;
        closedir(dir);
        if (err != 0) {
            report_.problems << folderProblem(path, err);
            return false;
        }
        std::sort(names.begin(), names.end());
        return true;
    }

    void entry(int parent, const QString& folder, const QString& subfolder,
               const QByteArray& native) {
        const QString name = pathFromNative(native);
        const QString path =
            folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
        struct stat st;
        if (fstatat(parent, native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // gone since the folder was read
        const bool link = S_ISLNK(st.st_mode);
        const bool picture = readsPictureExtension(pictureExtension(name));
        if (link && fstatat(parent, native.constData(), &st, 0) != 0) {
            if (picture) // a picture's name that leads nowhere is said, not passed over
                unreadable(path, osReasonText(errno));
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            if ((!link || rules_.followLinks) && leaveOut_ != FolderId{st.st_dev, st.st_ino})
                enter(parent, native, link, path,
                      subfolder.isEmpty() ? name : subfolder + QLatin1Char('/') + name);
        } else if (picture) {
            if (S_ISREG(st.st_mode))
                found(path, subfolder);
            else // a named pipe or device would keep the batch waiting
                unreadable(path, notRegularFileReason(st.st_mode));
        }
    }

    void unreadable(const QString& path, const QString& reason) {
        report_.problems << path + QStringLiteral(": ") +
                                format("Cannot open file \"%s\". %s", {path, reason});
    }

    void enter(int parent, const QByteArray& native, bool link, const QString& path,
               const QString& subfolder) {
        // A folder swapped for a link since it was looked at is not followed.
        const int fd = openat(parent, native.constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
        if (fd < 0)
            report_.problems << folderProblem(path, errno);
        else
            folder(fd, path, subfolder);
    }

    // The loader and the writers take a whole path, which the system refuses
    // from PATH_MAX bytes on: such a picture is named, not left out unsaid.
    void found(const QString& path, const QString& subfolder) {
        if (nativePath(path).size() < PATH_MAX)
            report_.pictures.push_back({path, subfolder, true});
        else
            report_.problems << path + QStringLiteral(": ") +
                                    format("Cannot open file \"%s\". %s",
                                           {path, osReasonText(ENAMETOOLONG)});
    }

    const WalkRules& rules_;
    WalkReport& report_;
    std::set<FolderId> walked_;
    std::optional<FolderId> leaveOut_; // inside the walk; the walked folder itself is walked
};

} // namespace

void walkFolder(const QString& folder, const WalkRules& rules, WalkReport& report) {
    QString root = folder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const int fd = open(nativePath(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        report.problems << folderProblem(root, errno);
        return;
    }
    report.roots << root;
    Walk(rules, report).folder(fd, root, {});
}

} // namespace tessaly
