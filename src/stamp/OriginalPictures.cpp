#include "stamp/OriginalPictures.h"

#include "platform/NativePath.h"
#include "stamp/OutputPlan.h"
#include "compositing/metadata/ResultMarkOfFile.h"

#include <cstdlib>
#include <sys/stat.h>

namespace tessaly {

namespace {

// The path with every link resolved; empty when it cannot be resolved.
QString canonicalPath(const QString& path) {
    char* real = ::realpath(nativePath(path).constData(), nullptr);
    if (!real)
        return {};
    const QString canonical = pathFromNative(QByteArray(real));
    std::free(real);
    return canonical;
}

// The same for a folder, ending with "/".
QString canonicalFolder(const QString& folder) {
    const QString path = canonicalPath(folder);
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// A result is written through a link at its name to the link's target: the
// file that is replaced.
QString replacedFile(const QString& output) {
    struct stat st;
    if (::lstat(nativePath(output).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return output;
    return canonicalPath(output);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// A FIFO or device at the output's name is written into, never replaced, so
// no picture can be lost there.
bool isRegularFile(const QString& path) {
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString mayBeOriginal(const StampJob& job, const FileMarkCheck& found) {
    const QString why = found.mark == FileMark::Unreadable
                            ? format("it cannot be read to tell: %s", {found.reason})
                        : job.format == OutputFormat::Bmp
                            ? QStringLiteral("a BMP result carries no mark to tell it by")
                            : QStringLiteral("it carries no mark of a tessaly-stamp result");
    return format("Output \"%s\" exists and may be an original picture; %s "
                  "(--replace-unmarked replaces it)",
                  {job.output, why});
}

} // namespace

OriginalPictures::OriginalPictures(const StampOptions& options,
                                   const std::vector<FoundPicture>& pictures,
                                   const QStringList& walkedRoots)
    : restamp_(options.restamp), replaceUnmarked_(options.replaceUnmarked) {
    for (const QString& root : walkedRoots) {
        const QString canonical = canonicalFolder(root);
        if (!canonical.isEmpty())
            roots_ << canonical;
    }
    if (restamp_ || roots_.isEmpty())
        return;
    QSet<QString> named{options.watermark}; // read by the command too
    for (const FoundPicture& p : pictures) {
        if (!p.walked)
            named.insert(p.path);
    }
    for (const FoundPicture& p : pictures) {
        if (p.walked && !named.contains(p.path))
            walked_.insert(p.path);
    }
}

bool OriginalPictures::replacesEarlierResult(const QString& input, const StampJob& job) {
    if (!walked_.contains(input))
        return false;
    if (!knownResults_.contains(job.output)) {
        if (resultMarkOfFile(job.output).mark != FileMark::Result)
            return false;
        knownResults_.insert(job.output);
    }
    leftOut_.insert(input);
    return true;
}

void OriginalPictures::check(StampJob& job) {
    if (!job.refusal.isEmpty() || replaceUnmarked_ || roots_.isEmpty() ||
        knownResults_.contains(job.output) || !isRegularFile(job.output) ||
        !inWalkedTree(replacedFile(job.output)))
        return;
    const FileMarkCheck found = resultMarkOfFile(job.output);
    if (found.mark == FileMark::Result)
        return;
    job.refusal = mayBeOriginal(job, found);
    job.skip = false;
}

void OriginalPictures::settle(std::vector<StampJob>& jobs) const {
    if (walked_.isEmpty())
        return;
    for (StampJob& job : jobs) {
        job.leaveOutIfResult = walked_.contains(job.input);
        job.leftOut = leftOut_.contains(job.input);
    }
}

bool OriginalPictures::inWalkedTree(const QString& path) {
    if (path.isEmpty())
        return true; // a link that cannot be followed: in doubt
    // Results share few folders: each is resolved once.
    const QString folder = folderOf(path);
    const auto known = inTree_.constFind(folder);
    if (known != inTree_.cend())
        return *known;
    const QString canonical = canonicalFolder(folder);
    bool inside = false; // a folder that cannot be resolved takes no result either
    for (const QString& root : roots_)
        inside = inside || (!canonical.isEmpty() && canonical.startsWith(root));
    inTree_.insert(folder, inside);
    return inside;
}

} // namespace tessaly
