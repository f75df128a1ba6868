#include "stamp/BatchConsole.h"

#include "platform/NativePath.h"

namespace tessaly {

void printLine(std::FILE* to, const QString& text) {
    // Names keep their own bytes, those that are no valid text too; one
    // write a line, so that lines of programs run side by side never mix.
    const QByteArray line = nativePath(text) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), to);
}

void BatchConsole::line(const QString& text) {
    std::lock_guard hold(lock_);
    progress_.clear();
    printLine(err_, text);
}

void BatchConsole::progress(std::size_t done) {
    std::lock_guard hold(lock_);
    progress_.update(done);
}

} // namespace tessaly
