#pragma once

#include "compositing/blend/MarkLayout.h"
#include "compositing/blend/TextMark.h"
#include "compositing/encoding/JpegWriter.h"
#include "compositing/encoding/OutputFormat.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "compositing/stamping/DamagedPicture.h"
#include "platform/Error.h"

#include <optional>
#include <QStringList>
#include <utility>

namespace tessaly {

// What happens to a picture whose output exists already (--existing).
enum class ExistingOutput { Replace, Skip, Fail };

// What the command line of tessaly-stamp asks for.
struct StampOptions {
    QString watermark;
    int transparency = 125; // the track bar's position: the base's share in 256ths
    QString output;         // -o, for one input
    QString outputDir;      // -d, for any number of inputs
    std::optional<OutputFormat> format;
    JpegSettings jpeg;
    bool lossless = false; // --lossless, for WebP and JPEG XL results
    int pngLevel = kDefaultPngLevel;
    std::optional<TiffCompression> tiffCompression;
    int jobs = 0; // 0: one per core
    bool quiet = false;
    bool help = false;
    bool version = false;
    // --completion SHELL: that shell's completion script is printed
    QString completion;
    bool recursive = false;             // -r: folders among the inputs are walked
    bool followLinks = false;           // and links to folders followed
    std::optional<QString> namePattern; // --name; the default when not given
    ExistingOutput existing = ExistingOutput::Replace;
    QString filesFrom;         // --files-from, "-" for standard input
    bool nulSeparated = false; // -0: its names end with a zero byte, not a line's end
    bool dryRun = false;
    bool strip = false;
    bool restamp = false;         // -r stamps also the results of an earlier run
    bool replaceUnmarked = false; // a file without a result's mark counts as a result
    DamagedPictures damaged = DamagedPictures::Fail; // --damaged
    QStringList inputs;

    // The mark beyond the window's tiling: sized, placed, turned, spaced, of
    // its own alpha channel, or a text.
    QString text;
    TextStyle textStyle;
    bool textStyled = false; // a font, colour, outline or shadow was given
    MarkGeometry geometry;
    bool alphaChannel = false; // --alpha
    QString preset, savePreset;
    // The mark's options as given, a preset's overridden by the command
    // line's, by long name and in the table's order: what --save-preset writes.
    QList<std::pair<QString, QString>> markValues;

    // Whether the mark is other than the window's (the default path, byte
    // for byte, otherwise).
    bool ownMark() const { return !text.isEmpty() || alphaChannel || geometry != MarkGeometry(); }
};

// A command line that cannot be run as written; exit status 2.
class UsageError : public Error {
public:
    using Error::Error;
};

// Reads the arguments (the program's name first), as the table of options
// (StampOptionTable.h) defines them. Raises UsageError with a one-line
// description of the first problem; --help and --version need nothing else.
StampOptions parseStampOptions(const QStringList& arguments);

// The text of --help.
QString stampHelpText();

// The most jobs -j accepts; each job holds a few pictures in memory.
constexpr int kMaxJobs = 64;

} // namespace tessaly
