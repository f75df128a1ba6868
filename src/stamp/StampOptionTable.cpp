#include "stamp/StampOptionTable.h"

#include "compositing/PictureKinds.h"

#include <functional>
#include <optional>
#include <utility>

namespace tessaly {

namespace {

// "a", "a or b", "a, b or c".
QString orList(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.last();
}

// What every row has; the helpers below add how the value is stored.
StampOption row(const char* name, char letter, const char* valueName, OptionValue value,
                const QString& help) {
    StampOption option;
    option.longName = QLatin1String(name);
    option.shortName = QLatin1Char(letter);
    option.valueName = QLatin1String(valueName);
    option.value = value;
    option.help = help;
    return option;
}

// A field is a member pointer (&StampOptions::quiet) or a function that
// returns a reference to the field (for the JPEG settings within).
template <typename Field>
StampOption switchOption(const char* name, char letter, const QString& help, Field field) {
    StampOption option = row(name, letter, "", OptionValue::None, help);
    option.store = [field](StampOptions& o, const QString&) { std::invoke(field, o) = true; };
    return option;
}

template <typename Field>
StampOption textOption(const char* name, char letter, const char* valueName, OptionValue value,
                       const QString& help, Field field) {
    StampOption option = row(name, letter, valueName, value, help);
    option.store = [field](StampOptions& o, const QString& text) { std::invoke(field, o) = text; };
    return option;
}

template <typename Field>
StampOption numberOption(const char* name, char letter, const char* valueName, const QString& help,
                         int low, int high, Field field) {
    StampOption option = row(name, letter, valueName, OptionValue::Number, help);
    option.store = [=, longName = option.longName](StampOptions& o, const QString& text) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok || number < low || number > high)
            throw UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                                 .arg(longName)
                                 .arg(low)
                                 .arg(high)
                                 .arg(text));
        std::invoke(field, o) = number;
    };
    return option;
}

// The choice that `read` finds for the text is stored; the names are the
// values that help, errors and completion show.
template <typename T, typename Field>
StampOption choiceOption(const char* name, char letter, const char* valueName, const QString& help,
                         const QStringList& names,
                         std::function<std::optional<T>(const QString&)> read, Field field) {
    StampOption option = row(name, letter, valueName, OptionValue::Choice, help);
    option.choices = names;
    option.store = [=, longName = option.longName](StampOptions& o, const QString& text) {
        const std::optional<T> chosen = read(text);
        if (!chosen)
            throw UsageError(
                QStringLiteral("--%1 takes %2, not \"%3\"").arg(longName, orList(names), text));
        std::invoke(field, o) = *chosen;
    };
    return option;
}

// A choice among fixed names, in any letter case.
template <typename T, typename Field>
StampOption choiceOption(const char* name, char letter, const char* valueName, const QString& help,
                         std::vector<std::pair<const char*, T>> choices, Field field) {
    QStringList names;
    for (const auto& choice : choices)
        names << QLatin1String(choice.first);
    const auto read = [choices](const QString& text) -> std::optional<T> {
        for (const auto& [choiceName, value] : choices) {
            if (text.compare(QLatin1String(choiceName), Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    };
    return choiceOption<T>(name, letter, valueName, help, names, read, field);
}

StampOption alone(StampOption option) {
    option.alone = true;
    return option;
}

StampOption hidden(StampOption option) {
    option.hidden = true;
    return option;
}

StampOption formatOption() {
    const QStringList names = outputFormatNames();
    const QString help =
        orList(names) + QStringLiteral("; by default the output name's extension (BMP for "
                                       "another), with -d the picture's own format where it is "
                                       "one of these, else BMP");
    return choiceOption<OutputFormat>("format", 0, "FORMAT", help, names, formatNamed,
                                      &StampOptions::format);
}

std::vector<StampOption> makeTable() {
    return {
        textOption("watermark", 'w', "FILE", OptionValue::Picture,
                   "the watermark picture (required); its bottom-left pixel's colour is left out",
                   &StampOptions::watermark),
        numberOption("transparency", 't', "A",
                     "0 to 250, default 125: the higher, the fainter the watermark", 0, 250,
                     &StampOptions::transparency),
        textOption("output", 'o', "FILE", OptionValue::File,
                   "the result of one picture (- for standard output)", &StampOptions::output),
        textOption("output-dir", 'd', "DIR", OptionValue::Folder,
                   "the folder for the results of many pictures (made if missing); each is "
                   "named after its picture",
                   &StampOptions::outputDir),
        formatOption(),
        numberOption("quality", 0, "N", "JPEG quality, 1 to 100, default 92", 1, 100,
                     [](StampOptions& o) -> int& { return o.jpeg.quality; }),
        choiceOption<ChromaSampling>(
            "sampling", 0, "S", "JPEG colour sampling: 444, 422 or 420 (the default)",
            {{"444", ChromaSampling::Full444},
             {"422", ChromaSampling::Half422},
             {"420", ChromaSampling::Quarter420}},
            [](StampOptions& o) -> ChromaSampling& { return o.jpeg.sampling; }),
        numberOption("png-level", 0, "N",
                     "PNG compression on two cores, zlib's level 1 to 9; 1, the default, is the "
                     "fastest, and for photos about as small as 9 (24 megapixels: 45 MB in "
                     "1.1 s; 9: 45 MB in 3.4 s)",
                     1, 9, &StampOptions::pngLevel),
        choiceOption<TiffCompression>(
            "compression", 0, "C",
            "TIFF compression: none, lzw, deflate, zstd or jpeg (at --quality); by default a "
            "TIFF picture's own where it is one of these, else deflate",
            {{"none", TiffCompression::None},
             {"lzw", TiffCompression::Lzw},
             {"deflate", TiffCompression::Deflate},
             {"zstd", TiffCompression::Zstd},
             {"jpeg", TiffCompression::Jpeg}},
            [](StampOptions& o) -> std::optional<TiffCompression>& { return o.tiffCompression; }),
        switchOption("strip", 0,
                     "write no metadata (EXIF, XMP, IPTC, ICC profile, resolution) into the "
                     "results",
                     &StampOptions::strip),
        switchOption("recursive", 'r',
                     "stamp the pictures in the folders given, and in their folders; with -d "
                     "the results keep the folder tree",
                     &StampOptions::recursive),
        switchOption("follow-links", 0, "with -r, follow symbolic links to folders too",
                     &StampOptions::followLinks),
        textOption("name", 0, "PATTERN", OptionValue::Text,
                   "the results' names in -d DIR, default {stem}.{ext}: {stem} the picture's "
                   "name without its extension, {ext} the result format's, {n} the picture's "
                   "number, {parent} its folder's name",
                   &StampOptions::namePattern),
        choiceOption<ExistingOutput>("existing", 0, "WHAT",
                                     "when a result's file exists: replace it (the default), "
                                     "skip the picture, or fail it",
                                     {{"replace", ExistingOutput::Replace},
                                      {"skip", ExistingOutput::Skip},
                                      {"fail", ExistingOutput::Fail}},
                                     &StampOptions::existing),
        choiceOption<DamagedPictures>(
            "damaged", 0, "WHAT",
            "when a picture's data are damaged: fail it (the "
            "default), or stamp what can be read, with a warning",
            {{"fail", DamagedPictures::Fail}, {"stamp", DamagedPictures::Stamp}},
            &StampOptions::damaged),
        switchOption("restamp", 0,
                     "with -r, stamp also the pictures that carry the mark of a result (an "
                     "earlier run made them), which are otherwise left out",
                     &StampOptions::restamp),
        switchOption("replace-unmarked", 0,
                     "with -r, take a file at a result's name in a walked folder for an earlier "
                     "result even without the mark (a BMP, say), which is otherwise refused as "
                     "possibly an original; --existing then decides",
                     &StampOptions::replaceUnmarked),
        textOption("files-from", 0, "FILE", OptionValue::File,
                   "also stamp the pictures named in FILE, one a line (-\u00a0for standard input)",
                   &StampOptions::filesFrom),
        switchOption("null", '0', "the names in --files-from end with a zero byte",
                     &StampOptions::nulSeparated),
        switchOption("dry-run", 'n', "print each picture and its result, write nothing",
                     &StampOptions::dryRun),
        numberOption("jobs", 'j', "N", "pictures stamped at once, default one per core", 1,
                     kMaxJobs, &StampOptions::jobs),
        switchOption("quiet", 'q', "no progress line, no line for each skipped picture",
                     &StampOptions::quiet),
        alone(switchOption("help", 0, "show this help", &StampOptions::help)),
        alone(switchOption("version", 0, "show the product name and version",
                           &StampOptions::version)),
        // What the build installs as the shell's completion.
        hidden(alone(choiceOption<QString>("completion", 0, "SHELL", "print the completion script",
                                           {{"bash", QStringLiteral("bash")}},
                                           &StampOptions::completion))),
    };
}

} // namespace

const std::vector<StampOption>& stampOptionTable() {
    static const std::vector<StampOption> table = makeTable();
    return table;
}

} // namespace tessaly
