/*
 * Builds, once, the table of tessaly-stamp's command-line options that --help and the bash
 * completion both read. Each row holds the long and short names, the value's kind and name, the
 * help text and a store function. That function writes the option's text into a field of
 * StampOptions or throws UsageError for bad text. The builders stack up: row fills what all rows
 * share, switchOption, textOption, numberOption and choiceOption add a store, and markOption,
 * alone and hidden set flags on a finished row. The table's order is the order of the help text
 * and of the completion words.
 */
#include "stamp/StampOptionTable.h"

#include "compositing/PictureKinds.h"
#include "stamp/MarkValues.h"

#include <functional>
#include <optional>
#include <utility>

namespace tessaly {

namespace {

// "a", "a or b", "a, b or c".
QString orList(const QStringList& names) {
    // Gives an empty string for no names and the name itself for one.
    if (names.size() < 2)
        return names.join(QString());
    // For example, {"a", "b", "c"} becomes "a, b" plus " or " plus "c", which is "a, b or c".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.last();
}

// What every row has; the helpers below add how the value is stored.
StampOption row(const char* name, char letter, const char* valueName, OptionValue value,
                const QString& help) {
    StampOption option;
    option.longName = QLatin1String(name);
    // A letter of 0 makes a null QChar, which the help and completion code read as "no short name"
    // through isNull.
    option.shortName = QLatin1Char(letter);
    // An empty value name makes the help text show no value after the option.
    option.valueName = QLatin1String(valueName);
    option.value = value;
    option.help = help;
    return option;
}

// A field is a member pointer (&StampOptions::quiet) or a function that
// returns a reference to the field (for the JPEG settings within).
template <typename Field>
StampOption switchOption(const char* name, char letter, const QString& help, Field field) {
    // A switch never reads its text and can only set its field to true; giving it twice still
    // leaves it true.
    StampOption option = row(name, letter, "", OptionValue::None, help);
    // std::invoke lets one template take both a member pointer such as &StampOptions::quiet and a
    // lambda that returns a reference into o.jpeg or o.geometry.
    option.store = [field](StampOptions& o, const QString&) { std::invoke(field, o) = true; };
    return option;
}

template <typename Field>
StampOption textOption(const char* name, char letter, const char* valueName, OptionValue value,
                       const QString& help, Field field) {
    StampOption option = row(name, letter, valueName, value, help);
    // The text is stored as given, with no checking. If the option is given twice, the last value
    // wins.
    option.store = [field](StampOptions& o, const QString& text) { std::invoke(field, o) = text; };
    return option;
}

template <typename Field>
StampOption numberOption(const char* name, char letter, const char* valueName, const QString& help,
                         int low, int high, Field field) {
    StampOption option = row(name, letter, valueName, OptionValue::Number, help);
    // Low, high, the field and a copy of the long name are captured by value, because the store
    // function outlives this call.
    option.store = [=, longName = option.longName](StampOptions& o, const QString& text) {
        bool ok = false;
        // toInt fails on empty text, on non-digits and on values beyond int. For example,
        // "--transparency 300" passes toInt, but 300 > 250, so it throws "--transparency takes a
        // whole number from 0 to 250, not "300"".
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
    // Kept on the row so the completion can offer exactly these names.
    option.choices = names;
    option.store = [=, longName = option.longName](StampOptions& o, const QString& text) {
        const std::optional<T> chosen = read(text);
        // For example, "--existing maybe" throws "--existing takes replace, skip or fail, not
        // "maybe"".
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
    // The names keep the order of the pairs, so help, errors and completion list them in that
    // order.
    QStringList names;
    for (const auto& choice : choices)
        names << QLatin1String(choice.first);
    // The pairs are copied into the reader, which scans them in order and returns the first match
    // ignoring case, so "NORTH-EAST" yields MarkPlace::NorthEast.
    const auto read = [choices](const QString& text) -> std::optional<T> {
        for (const auto& [choiceName, value] : choices) {
            if (text.compare(QLatin1String(choiceName), Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    };
    // T is given explicitly because a lambda is not deduced as a
    // std::function<std::optional<T>(...)>.
    return choiceOption<T>(name, letter, valueName, help, names, read, field);
}

// An option of the mark, which a preset may hold; `read` gets the option's
// long name for its messages.
StampOption
markOption(StampOption option,
           std::function<void(StampOptions&, const QString& name, const QString& text)> read = {}) {
    // A row is marked as preset-capable whether or not a reader is given.
    option.inPreset = true;
    // Without a reader, the store of the wrapped row is kept as it was.
    if (read) {
        // This adapts the three-argument reader to the two-argument store by binding the row's
        // long name.
        option.store = [read, longName = option.longName](StampOptions& o, const QString& text) {
            read(o, longName, text);
        };
    }
    return option;
}

StampOption markOption(const char* name, const char* valueName, OptionValue value,
                       const QString& help,
                       std::function<void(StampOptions&, const QString&, const QString&)> read) {
    // Rows made this way have no letter, so only their long name can be used.
    return markOption(row(name, 0, valueName, value, help), std::move(read));
}

// How the text of a text mark looks, which only a text mark takes.
StampOption styleOption(const char* name, const char* valueName, const QString& help,
                        std::function<void(TextStyle&, const QString&, const QString&)> read) {
    return markOption(name, valueName, OptionValue::Text, help,
                      [read](StampOptions& o, const QString& option, const QString& text) {
                          // If the reader throws, textStyled is not set, so a rejected style value
                          // does not mark the text as styled.
                          read(o.textStyle, option, text);
                          o.textStyled = true;
                      });
}

// Text, font, colour, outline and shadow: what a text mark says and how.
std::vector<StampOption> textRows() {
    // --text is a Text value, so the completion offers nothing after it.
    return {
        markOption(textOption("text", 0, "TEXT", OptionValue::Text,
                              "a text mark instead of -w; {stem}, {name}, {year}, {date}, "
                              "{make}, {model}, {artist} and {copyright} are the picture's "
                              "(its file name, EXIF date taken or the file's date, camera, "
                              "author)",
                              &StampOptions::text)),
        styleOption("font", "NAME",
                    "the text's font, a fontconfig name (\"DejaVu Serif:bold\"); default a "
                    "bold sans",
                    [](TextStyle& s, const QString&, const QString& text) { s.font = text; }),
        styleOption("color", "C", "the text's colour, #rrggbb or a name, default white",
                    [](TextStyle& s, const QString& name, const QString& text) {
                        // The long name goes to readColor for its messages. The same holds for
                        // each reader below.
                        s.color = readColor(name, text);
                    }),
        styleOption("outline", "C[,WIDTH]", "an outline around the letters, WIDTH pixels wide",
                    [](TextStyle& s, const QString& name, const QString& text) {
                        // std::tie assigns both members at once from the pair the reader returns;
                        // shadow, spacing and offset work the same way.
                        std::tie(s.outline, s.outlineWidth) = readOutline(name, text);
                    }),
        styleOption("shadow", "C[,DX,DY]", "a shadow under the letters, DX,DY pixels away",
                    [](TextStyle& s, const QString& name, const QString& text) {
                        std::tie(s.shadow, s.shadowOffset) = readShadow(name, text);
                    }),
    };
}

// Size, place and tiling of the mark, picture or text.
std::vector<StampOption> geometryRows() {
    return {
        markOption("size", "S", OptionValue::Text,
                   "the mark's width: N% of the picture's shorter side, or Npx; the aspect is "
                   "kept. Default: the mark's own size",
                   [](StampOptions& o, const QString& name, const QString& text) {
                       // Size and margin share readLength and differ only in its third argument.
                       o.geometry.size = readLength(name, text, false);
                       // Records that a size was given, apart from the value itself.
                       o.geometry.sized = true;
                   }),
        markOption(choiceOption<MarkPlace>(
            "place", 0, "WHERE",
            "tile (the default: edge to edge from the top-left corner), or one mark at center, "
            "north, south, east, west, north-east, north-west, south-east or south-west",
            {{"tile", MarkPlace::Tile},
             {"center", MarkPlace::Center},
             {"north", MarkPlace::North},
             {"south", MarkPlace::South},
             {"east", MarkPlace::East},
             {"west", MarkPlace::West},
             {"north-east", MarkPlace::NorthEast},
             {"north-west", MarkPlace::NorthWest},
             {"south-east", MarkPlace::SouthEast},
             {"south-west", MarkPlace::SouthWest}},
            [](StampOptions& o) -> MarkPlace& { return o.geometry.place; })),
        markOption("margin", "M", OptionValue::Text,
                   "a placed mark's distance from the edges: N% of the shorter side, or Npx",
                   [](StampOptions& o, const QString& name, const QString& text) {
                       o.geometry.margin = readLength(name, text, true);
                   }),
        markOption("angle", "DEG", OptionValue::Text,
                   "the mark turned DEG degrees counter-clockwise; tiles turn in rows with it",
                   [](StampOptions& o, const QString& name, const QString& text) {
                       // The angle is stored as read, with no range applied here.
                       o.geometry.angle = readAngle(name, text);
                   }),
        markOption("spacing", "X[,Y]", OptionValue::Text,
                   "the gap between tiles, Npx or N% of the mark's size; one value for both "
                   "directions",
                   [](StampOptions& o, const QString& name, const QString& text) {
                       std::tie(o.geometry.spacingX, o.geometry.spacingY) = readSpacing(name, text);
                   }),
        markOption(switchOption("stagger", 0,
                                "every second row of tiles shifted by half a tile, like bricks",
                                [](StampOptions& o) -> bool& { return o.geometry.stagger; })),
        markOption("offset", "X,Y", OptionValue::Text,
                   "where the first tile starts, default 0,0 (the top-left corner)",
                   [](StampOptions& o, const QString& name, const QString& text) {
                       // The offset is read whole from the "X,Y" text.
                       o.geometry.offset = readOffset(name, text);
                   }),
        markOption(switchOption("alpha", 0,
                                "use the watermark's own alpha channel, times the weight of -t, "
                                "instead of drawing it on white and leaving out its key colour",
                                &StampOptions::alphaChannel)),
        textOption("preset", 0, "FILE", OptionValue::File,
                   "read the mark from FILE: option = value lines with the long names "
                   "of the mark's options (watermark or text, transparency, font to alpha); "
                   "the command line wins",
                   &StampOptions::preset),
        textOption("save-preset", 0, "FILE", OptionValue::File,
                   "write the mark as given to FILE, then stamp the pictures, if any",
                   &StampOptions::savePreset),
    };
}

StampOption alone(StampOption option) {
    // Given to --help, --version and --completion; its use lies outside this table.
    option.alone = true;
    return option;
}

StampOption hidden(StampOption option) {
    // Hidden rows are skipped by both the help text and the completion script.
    option.hidden = true;
    return option;
}

StampOption formatOption() {
    // The names come from outputFormatNames and are read back by formatNamed, so this row uses the
    // overload that takes names and a reader rather than fixed pairs.
    const QStringList names = outputFormatNames();
    // The help begins with the same names joined by orList, so the listed formats follow whatever
    // outputFormatNames returns.
    const QString help =
        orList(names) + QStringLiteral("; by default the output name's extension (BMP for "
                                       "another), with -d the picture's own format where it is "
                                       "one of these, else BMP; with -d a HEIC or HEIF picture "
                                       "becomes a JPEG, which more places take");
    return choiceOption<OutputFormat>("format", 0, "FORMAT", help, names, formatNamed,
                                      &StampOptions::format);
}

std::vector<StampOption> makeTable() {
    // -w and -t come first in the help and the completion, followed by the text rows and then the
    // geometry rows.
    std::vector<StampOption> table{
        markOption(textOption(
            "watermark", 'w', "FILE", OptionValue::Picture,
            "the watermark picture (this or --text); its bottom-left pixel's colour is left out",
            &StampOptions::watermark)),
        markOption(numberOption("transparency", 't', "A",
                                "0 to 250, default 125: the higher, the fainter the watermark", 0,
                                250, &StampOptions::transparency)),
    };
    // Each vector is copied into rows and appended whole, which keeps the text rows before the
    // geometry rows.
    for (std::vector<StampOption> rows : {textRows(), geometryRows()})
        table.insert(table.end(), rows.begin(), rows.end());
    // The output, encoding, walking and program rows are kept in their own vector and appended
    // last.
    std::vector<StampOption> rest{
        textOption("output", 'o', "FILE", OptionValue::File,
                   "the result of one picture (- for standard output)", &StampOptions::output),
        textOption("output-dir", 'd', "DIR", OptionValue::Folder,
                   "the folder for the results of many pictures (made if missing); each is "
                   "named after its picture",
                   &StampOptions::outputDir),
        formatOption(),
        numberOption("quality", 0, "N",
                     "1 to 100, default 92: libjpeg's quality for JPEG; libheif's for AVIF and "
                     "HEIC, mapped by its AV1 and HEVC encoders onto their quantisers; libwebp's "
                     "for WebP (with --lossless how hard it compresses); for JPEG XL the "
                     "distance that cjxl gives it (0.1 + (100 - N) x 0.09 from 30 up)",
                     1, 100, [](StampOptions& o) -> int& { return o.jpeg.quality; }),
        choiceOption<ChromaSampling>(
            "sampling", 0, "S",
            "colour sampling of JPEG, AVIF and HEIC results: 444, 422 or 420 (the default)",
            {{"444", ChromaSampling::Full444},
             {"422", ChromaSampling::Half422},
             {"420", ChromaSampling::Quarter420}},
            [](StampOptions& o) -> ChromaSampling& { return o.jpeg.sampling; }),
        switchOption("lossless", 0, "WebP and JPEG XL results keep every pixel exactly",
                     &StampOptions::lossless),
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
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

} // namespace

const std::vector<StampOption>& stampOptionTable() {
    // The function-local static is built on the first call, with initialisation made thread-safe
    // by the language. Later calls return the same table, so references to it and to its rows stay
    // valid until the program ends.
    static const std::vector<StampOption> table = makeTable();
    return table;
}

} // namespace tessaly
