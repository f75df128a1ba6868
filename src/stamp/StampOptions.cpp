#include "stamp/StampOptions.h"

#include "stamp/NamePattern.h"
#include "stamp/StampOptionTable.h"

#include <QCommandLineParser>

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

void checkOutputs(const StampOptions& o) {
    if (o.watermark.isEmpty())
        throw UsageError(QStringLiteral("a watermark is required (-w FILE)"));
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
    for (const StampOption& option : stampOptionTable()) {
        if (qt.isSet(option.longName))
            option.store(o, qt.value(option.longName));
    }
    o.inputs = qt.positionalArguments();
    checkOutputs(o);
    return o;
}

} // namespace tessaly
