#include "stamp/InputList.h"

#include "stamp/FileList.h"
#include "stamp/NamedInput.h"

namespace tessaly {

namespace {

// A folder given with -r in which nothing is found is worth a word, but no
// failure: as with find or cp -r, an empty tree is not an error, and a
// script run over many folders goes on.
void walkNamedFolder(const QString& name, const WalkRules& rules, WalkReport& report) {
    const std::size_t pictures = report.pictures.size();
    const qsizetype problems = report.problems.size();
    walkFolder(name, rules, report);
    if (report.pictures.size() == pictures && report.problems.size() == problems)
        report.notes << name + QStringLiteral(": no picture files in this folder");
}

} // namespace

WalkReport gatherInputs(const StampOptions& options) {
    QStringList named = options.inputs;
    if (!options.filesFrom.isEmpty())
        named += readFileList(options.filesFrom, options.nulSeparated);
    WalkReport report;
    const WalkRules rules{options.followLinks, options.outputDir};
    for (const QString& name : named) {
        const NamedInput input = examineInput(name, options.recursive);
        if (input.kind == NamedInput::Picture)
            report.pictures.push_back({name, {}});
        else if (input.kind == NamedInput::Folder)
            walkNamedFolder(name, rules, report);
        else
            report.problems << input.problem;
    }
    return report;
}

} // namespace tessaly
