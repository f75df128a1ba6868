// tessaly-stamp: the window's main job (a picture stamped with a tiled
// watermark) on many pictures at once, from the command line.

#include "compositing/decoding/PictureLoader.h"
#include "compositing/PictureKinds.h"
#include "platform/NativePath.h"
#include "stamp/StampCommand.h"
#include "stamp/StampOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <memory>
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};

// The first Ctrl+C lets the pictures under way finish, so that no temporary
// file is left behind; a second one ends the program at once.
void onStopSignal(int) {
    stopRequested.store(true, std::memory_order_release);
}

// Qt's own notes (about the offscreen platform's setup, say) mean nothing to
// the user of a command; the program reports its errors itself.
void dropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Every picture needs a few picture-sized buffers. glibc would map each one
// afresh and fault its pages in again, which costs a third of the time spent
// on a 24-megapixel photo; kept in the heap, the buffers that one picture
// frees serve the next one, and the heap stays at a few pictures' worth.
void keepLargeBuffersInTheHeap() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

void handleStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool isFolder(const QString& path) {
    struct stat st;
    return stat(tessaly::nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Metafiles draw their text through Qt's fonts, which need a GUI application
// (no window is ever shown). Other pictures need only a core one: the GUI
// application's platform and font set-up at start and end cost a third of
// decoding a 24-megapixel photo. A folder walked or a list of files may hold
// metafiles; a text mark is drawn with fonts too. A command line that cannot
// be read stamps nothing.
bool mayDrawText(const QStringList& arguments) {
    tessaly::StampOptions options;
    try {
        options = tessaly::parseStampOptions(arguments);
    } catch (const tessaly::UsageError&) {
        return false;
    }
    if (!options.filesFrom.isEmpty() || !options.text.isEmpty())
        return true;
    for (const QString& picture : options.inputs + QStringList{options.watermark}) {
        const tessaly::PictureKind* kind =
            tessaly::kindOfExtension(tessaly::pictureExtension(picture));
        if ((kind && kind->drawsText) || (options.recursive && isFolder(picture)))
            return true;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int& qtArgc, char** argv, bool drawsText) {
    if (!drawsText)
        return std::make_unique<QCoreApplication>(qtArgc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(qtArgc, argv);
}

} // namespace

int main(int argc, char** argv) {
    // Qt is given no arguments of ours, so that none is taken for its own
    // (a picture named "-reverse", say). Names are bytes: one that is not
    // valid UTF-8 is kept exactly, to be handed back to the system.
    keepLargeBuffersInTheHeap();
    qInstallMessageHandler(dropQtMessages);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << tessaly::pathFromNative(argv[i]);
    int qtArgc = 1;
    const auto app = makeApplication(qtArgc, argv, mayDrawText(arguments));
    handleStopSignals();
    tessaly::StampConsole console;
    console.terminal = isatty(STDERR_FILENO) == 1;
    return tessaly::runStampCommand(arguments, QCoreApplication::applicationFilePath(), console,
                                    stopRequested);
}
