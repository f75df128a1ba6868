/*
 * Builds the bash completion script of tessaly-stamp by filling the three placeholders of a fixed
 * script template. %1 gets the case patterns that pick picture files, %2 gets the case arms that
 * complete an option's value, and %3 gets the words offered when the current word starts with a
 * dash. The arms and the words come from the option table, and hidden rows are left out of both,
 * so they are never offered. The script is rebuilt on every call.
 */
#include "stamp/StampCompletion.h"

#include "compositing/PictureKinds.h"
#include "stamp/StampOptionTable.h"

namespace tessaly {

namespace {

// The names of an option and of the values it takes are letters, digits and
// dashes, so they go into the script unquoted.
const char* const kScript =
    R"bash(# Bash completion for tessaly-stamp, made by "tessaly-stamp --completion bash"
# from the program's own tables of options and picture kinds.

# Folders, and files whose extension the picture loader reads, in any letter case.
_tessaly_stamp_pictures() {
    local name
    while IFS= read -r name; do
        if [[ -d $name ]]; then
            COMPREPLY+=("$name")
        else
            case ${name,,} in
            %1)
                COMPREPLY+=("$name") ;;
            esac
        fi
    done < <(compgen -f -- "$1")
}

_tessaly_stamp() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --option=value at the "=".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()
    case $prev in
%2    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '%3' -- "$cur")
        return
    fi
    # The pictures to stamp, and folders for -r.
    compopt -o filenames 2>/dev/null
    _tessaly_stamp_pictures "$cur"
}
complete -F _tessaly_stamp tessaly-stamp
)bash";

// For an option with a letter this gives "-w | --watermark", otherwise "--text", which is a bash
// case pattern matching either spelling of the previous word.
QString names(const StampOption& option) {
    QString names = QStringLiteral("--") + option.longName;
    if (!option.shortName.isNull())
        names = QLatin1Char('-') + option.shortName + QStringLiteral(" | ") + names;
    return names;
}

// What completes the word after the option.
QString valueCompletion(const StampOption& option) {
    // Prefixed to the file-like completions. The newline and eight spaces put the next command on
    // its own line at the arm's indentation, and compopt's errors are discarded.
    const QString files = QStringLiteral("compopt -o filenames 2>/dev/null\n        ");
    switch (option.value) {
    case OptionValue::Choice:
        // For example, --existing becomes compgen -W 'replace skip fail'.
        return QStringLiteral("mapfile -t COMPREPLY < <(compgen -W '%1' -- \"$cur\")")
            .arg(option.choices.join(QLatin1Char(' ')));
    case OptionValue::File:
        return files + QStringLiteral("mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")");
    case OptionValue::Folder:
        return files + QStringLiteral("mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")");
    case OptionValue::Picture:
        return files + QStringLiteral("_tessaly_stamp_pictures \"$cur\"");
    // These kinds give an empty string, so the arm holds only "return ;;". Nothing at all is
    // offered after, say, --angle, rather than file names.
    case OptionValue::None:
    case OptionValue::Text:
    case OptionValue::Number:
        break;
    }
    return {};
}

// The arms of the script's "case $prev": one for each option that takes a
// value, which is all that is offered after it.
QString valueArms() {
    QString arms;
    for (const StampOption& option : stampOptionTable()) {
        // Switches take no word after them, so a word following one falls through to option and
        // picture completion.
        if (option.hidden || option.value == OptionValue::None)
            continue;
        arms += QStringLiteral("    ") + names(option) + QStringLiteral(")\n");
        const QString completion = valueCompletion(option);
        if (!completion.isEmpty())
            arms += QStringLiteral("        ") + completion + QLatin1Char('\n');
        // Returning here keeps the option-word and picture completion below from running for a
        // value.
        arms += QStringLiteral("        return ;;\n");
    }
    return arms;
}

// All visible spellings in table order, for example "-w --watermark -t --transparency --text ...".
QString optionWords() {
    QStringList words;
    for (const StampOption& option : stampOptionTable()) {
        if (option.hidden)
            continue;
        if (!option.shortName.isNull())
            words << QLatin1Char('-') + option.shortName;
        words << QStringLiteral("--") + option.longName;
    }
    return words.join(QLatin1Char(' '));
}

// With extensions jpg and png this gives "*.jpg | *.png", a single case pattern. The script tests
// it against the lowercased file name, so only lowercase pattern text can match.
QString extensionPatterns() {
    QStringList patterns;
    for (const QString& extension : readableExtensions())
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QStringLiteral(" | "));
}

} // namespace

QString bashCompletionScript() {
    // The three-argument arg replaces %1, %2 and %3 in a single pass, so a percent sign inside the
    // inserted text is never substituted again.
    return QString::fromUtf8(kScript).arg(extensionPatterns(), valueArms(), optionWords());
}

} // namespace tessaly
