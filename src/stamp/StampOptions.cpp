#include "stamp/StampOptions.h"

#include "stamp/NamePattern.h"
#include "stamp/StampOptionTable.h"
#include "stamp/StampPreset.h"

#include <algorithm>
#include <QCommandLineParser>
#include <QDir>

namespace tessaly {

namespace {

QCommandLineOption qtOption(const StampOption& option) {
    QStringList names;
    if (!option.shortName.isNull())
        names << option.shortName;
    names << option.longName;
    return QCommandLineOption(names, {}, option.valueName);
}

// Stores the options given that ask for nothing to be stamped (--help);
// whether there was one.
bool readAloneOptions(const QCommandLineParser& qt, StampOptions& o) {
    bool any = false;
    for (const StampOption& option : stampOptionTable()) {
        if (option.alone && qt.isSet(option.longName)) {
            option.store(o, qt.value(option.longName));
            any = true;
        }
    }
    return any;
}

// The values a preset gives; a watermark named relative to the preset lies
// beside it. The watermark and the text are one choice: either on the
// command line takes the place of both in the preset.
PresetValues presetValues(const QCommandLineParser& qt, const QString& preset) {
    PresetValues values;
    for (auto [name, value] : readPreset(preset)) {
        const auto row = std::find_if(stampOptionTable().begin(), stampOptionTable().end(),
                                      [&name = name](const StampOption& option) {
                                          return option.inPreset && option.longName == name;
                                      });
        if (row == stampOptionTable().end())
            throw UsageError(
                QStringLiteral("%1: \"%2\" is not an option of the mark").arg(preset, name));
        const bool chosen =
            qt.isSet(QStringLiteral("watermark")) || qt.isSet(QStringLiteral("text"));
        if (chosen && (name == QLatin1String("watermark") || name == QLatin1String("text")))
            continue;
        if (name == QLatin1String("watermark") && !QDir::isAbsolutePath(value))
            value = QDir::current().absoluteFilePath(preset).section(QLatin1Char('/'), 0, -2) +
                    QLatin1Char('/') + value;
        values.append({name, value});
    }
    return values;
}

// A switch in a preset is "yes" or "no".
bool switchIsOn(const QString& name, const QString& value) {
    if (value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return false;
    throw UsageError(QStringLiteral("%1 takes yes or no in a preset, not \"%2\"").arg(name, value));
}

// The value of the option in the preset, if it has one.
std::optional<QString> presetValue(const PresetValues& values, const QString& name) {
    for (const auto& [option, value] : values) {
        if (option == name)
            return value;
    }
    return std::nullopt;
}

// A preset's value; one that the option refuses is told with the preset's
// name. Whether it was stored (a switch may be "no").
bool storeFromPreset(const StampOption& option, const QString& value, const QString& preset,
                     StampOptions& o) {
    try {
        if (option.value == OptionValue::None && !switchIsOn(option.longName, value))
            return false;
        option.store(o, value);
        return true;
    } catch (const UsageError& e) {
        throw UsageError(preset + QStringLiteral(": ") + e.message());
    }
}

// Each option's value, the command line's over the preset's; the mark's
// values are kept as given, for --save-preset (a switch as "yes", the
// watermark's path made absolute).
void storeOptions(const QCommandLineParser& qt, const QString& preset, StampOptions& o) {
    const PresetValues fromPreset = preset.isEmpty() ? PresetValues() : presetValues(qt, preset);
    for (const StampOption& option : stampOptionTable()) {
        QString value;
        if (qt.isSet(option.longName)) {
            value = qt.value(option.longName);
            option.store(o, value);
        } else {
            const std::optional<QString> given = presetValue(fromPreset, option.longName);
            if (!given || !storeFromPreset(option, *given, preset, o))
                continue;
            value = *given;
        }
        if (option.value == OptionValue::None)
            value = QStringLiteral("yes");
        else if (option.longName == QLatin1String("watermark"))
            value = QDir::current().absoluteFilePath(value);
        if (option.inPreset)
            o.markValues.append({option.longName, value});
    }
}

void checkMark(const StampOptions& o) {
    if (o.watermark.isEmpty() == o.text.isEmpty())
        throw UsageError(o.text.isEmpty()
                             ? QStringLiteral("a watermark is required (-w FILE or --text TEXT)")
                             : QStringLiteral("-w and --text cannot be used together"));
    if (o.textStyled && o.text.isEmpty())
        throw UsageError(QStringLiteral("--font, --color, --outline and --shadow go with --text"));
}

// --save-preset alone writes the preset and stamps nothing.
bool onlySavesPreset(const StampOptions& o) {
    return !o.savePreset.isEmpty() && o.inputs.isEmpty() && o.filesFrom.isEmpty() &&
           o.output.isEmpty() && o.outputDir.isEmpty();
}

void checkOutputs(const StampOptions& o) {
    checkMark(o);
    if (onlySavesPreset(o))
        return;
    if (o.inputs.isEmpty() && o.filesFrom.isEmpty())
        throw UsageError(QStringLiteral("no pictures to stamp"));
    if (o.nulSeparated && o.filesFrom.isEmpty())
        throw UsageError(QStringLiteral("-0 goes with --files-from FILE"));
    if ((o.restamp || o.replaceUnmarked) && !o.recursive)
        throw UsageError(QStringLiteral("--%1 goes with -r")
                             .arg(QLatin1String(o.restamp ? "restamp" : "replace-unmarked")));
    if (!o.output.isEmpty() && !o.outputDir.isEmpty())
        throw UsageError(QStringLiteral("-o and -d cannot be used together"));
    if (o.output.isEmpty() && o.outputDir.isEmpty())
        throw UsageError(QStringLiteral("an output is required (-o FILE or -d DIR)"));
    if (!o.output.isEmpty() && o.inputs.size() > 1)
        throw UsageError(QStringLiteral("-o takes one input picture, not %1; use -d DIR for more")
                             .arg(o.inputs.size()));
    if (!o.output.isEmpty() && o.namePattern)
        throw UsageError(QStringLiteral("--name names the results in -d DIR; -o names its own"));
    if (o.namePattern) {
        if (const std::optional<QString> problem = namePatternProblem(*o.namePattern))
            throw UsageError(*problem);
    }
}

} // namespace

StampOptions parseStampOptions(const QStringList& arguments) {
    QCommandLineParser qt;
    for (const StampOption& option : stampOptionTable())
        qt.addOption(qtOption(option));
    if (!qt.parse(arguments))
        throw UsageError(qt.errorText());
    StampOptions o;
    if (readAloneOptions(qt, o))
        return o;
    storeOptions(qt, qt.value(QStringLiteral("preset")), o);
    o.inputs = qt.positionalArguments();
    checkOutputs(o);
    return o;
}

} // namespace tessaly
