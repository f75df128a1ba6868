// What is made from the table of options: --help names every option, the
// parser takes every choice that help and completion offer, and the bash
// completion that the program prints is valid and completes each option and
// its value.

#include "compositing/PictureKinds.h"
#include "stamp/StampOptions.h"
#include "stamp/StampOptionTable.h"
#include "StampFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Builds the left column that help is expected to print for an option: a short name gives "  -"
// plus the letter plus ", --", and no short name gives six spaces before "--", so the long names
// line up. The long name follows, then a space and the value name if the option takes one. For
// example, short name w, long name watermark and value name V give "  -w, --watermark V".
QString namesColumn(const StampOption& option) {
    QString names = option.shortName.isNull()
                        ? QStringLiteral("      --")
                        : QStringLiteral("  -") + option.shortName + QStringLiteral(", --");
    names += option.longName;
    return option.valueName.isEmpty() ? names : names + QLatin1Char(' ') + option.valueName;
}

// A folder of a few files, and the completion script beside it.
class Completion : public ::testing::Test {
protected:
    // Makes here/ with a subfolder and four empty files: a picture extension in capitals, another
    // in lower case, a text file and a name with a space. These let the completion's filtering and
    // quoting be checked. It then asks the program for its bash completion and saves that script
    // beside here/.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("here/shoot"));
        for (const char* name : {"a.PNG", "b.jpeg", "notes.txt", "with space.wmf"})
            writeFile(dir_.filePath(QStringLiteral("here/") + QLatin1String(name)), {});
        const StampRun run = runStamp(dir_.path(), {"--completion", "bash"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        writeFile(script(), run.out.toUtf8());
    }
    QString script() const { return dir_.filePath("tessaly-stamp"); }
    // Runs bash in here/ with the script read in first.
    StampRun bash(const QString& command, const QStringList& words = {}) const {
        // With bash -c, the first word after the command becomes $0, so the script path sits there
        // and is sourced. The given words follow as $1 onward, which the command sees as "$@".
        return runProgram(dir_.filePath("here"), QStringLiteral("bash"),
                          QStringList{"-c", "source \"$0\" && " + command, script()} + words);
    }
    // What the script offers for the last of the words, sorted.
    QStringList offered(const QStringList& words) const {
        // COMP_WORDS is the program name plus the words, and COMP_CWORD is their count, which is
        // the index of the last word because the program name takes index 0. For example, words
        // {"--format", "j"} give COMP_WORDS=(tessaly-stamp --format j) and COMP_CWORD=2. The
        // completion function is called directly and each reply is printed on its own line.
        const StampRun run = bash("COMP_WORDS=(tessaly-stamp \"$@\"); COMP_CWORD=$#; "
                                  "_tessaly_stamp; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                  words);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline, so no reply gives an empty
        // list; sorting frees the comparison from the script's order.
        QStringList offered = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        offered.sort();
        return offered;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST(OptionTable, HelpNamesEveryOptionWithinEightyColumns) {
    const QString help = stampHelpText();
    for (const StampOption& option : stampOptionTable()) {
        const QString names = namesColumn(option);
        // The column must start a line and be followed by a space, so it is matched as a whole
        // column. Hidden options must not have one.
        EXPECT_EQ(help.contains(QLatin1Char('\n') + names + QLatin1Char(' ')), !option.hidden)
            << names.toStdString();
        // A hidden option's long name must appear nowhere in help, not even in another option's
        // text.
        EXPECT_EQ(help.contains(QStringLiteral("--") + option.longName), !option.hidden);
    }
    const QString made = help.mid(help.indexOf(QLatin1String("\nOptions:\n")));
    for (const QString& line : made.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

// Every value that help and completion offer is one that the parser takes.
TEST(OptionTable, TakesEveryChoiceItOffers) {
    // Each choice is tried in a command that is otherwise valid (a watermark, -d, one input), so a
    // rejection can only come from the choice itself.
    for (const StampOption& option : stampOptionTable()) {
        if (option.value != OptionValue::Choice)
            continue;
        EXPECT_FALSE(option.choices.isEmpty()) << option.longName.toStdString();
        for (const QString& choice : option.choices) {
            const QStringList arguments = {"tessaly-stamp",        "-w",   "l.png", "-d", "out",
                                           "--" + option.longName, choice, "a.png"};
            EXPECT_NO_THROW(parseStampOptions(arguments)) << arguments.join(' ').toStdString();
        }
    }
    // The names of the picture kinds marked as outputs must equal --format's choices. Both lists
    // are sorted, so order does not matter.
    QStringList formats;
    for (const PictureKind& kind : pictureKinds()) {
        if (kind.output)
            formats << QLatin1String(kind.name);
    }
    formats.sort();
    const auto format = std::find_if(stampOptionTable().begin(), stampOptionTable().end(),
                                     [](const StampOption& o) { return o.longName == "format"; });
    // Stops the test before the end iterator is dereferenced if no option is named format.
    ASSERT_NE(format, stampOptionTable().end());
    QStringList offered = format->choices;
    offered.sort();
    EXPECT_EQ(offered, formats) << "--format offers each kind that tessaly-stamp writes";
}

TEST_F(Completion, IsValidBashAndCompletesEveryOption) {
    // bash -n parses the script without running it, so only syntax is checked here.
    EXPECT_EQ(runProgram(dir_.path(), "bash", {"-n", script()}).exitCode, 0);
    EXPECT_EQ(bash("complete -p tessaly-stamp").out, "complete -F _tessaly_stamp tessaly-stamp\n");
    for (const StampOption& option : stampOptionTable()) {
        const QString name = QStringLiteral("--") + option.longName;
        // Typing all but the last letter of a long name must offer the full name exactly when the
        // option is not hidden; for example, "--forma" offers "--format".
        EXPECT_EQ(offered({name.left(name.size() - 1)}).contains(name), !option.hidden)
            << name.toStdString();
        if (!option.shortName.isNull()) {
            const QString letter = QLatin1Char('-') + option.shortName;
            // A short option typed in full must still be offered back.
            EXPECT_TRUE(offered({letter}).contains(letter)) << letter.toStdString();
        }
    }
}

TEST_F(Completion, OffersWhatEachOptionTakes) {
    // Picture completion offers the folder and the picture files whatever the case of their
    // extension, the spaced name included, but not notes.txt.
    const QStringList pictures = {"a.PNG", "b.jpeg", "shoot", "with space.wmf"};
    for (const StampOption& option : stampOptionTable()) {
        // An option with no value has nothing to complete after it, so it is skipped; so is a
        // hidden option.
        if (option.hidden || option.value == OptionValue::None)
            continue;
        QStringList expected;
        switch (option.value) {
        case OptionValue::Choice:
            expected = option.choices;
            break;
        case OptionValue::File:
            expected = {"a.PNG", "b.jpeg", "notes.txt", "shoot", "with space.wmf"};
            break;
        case OptionValue::Picture:
            expected = pictures;
            break;
        case OptionValue::Folder:
            expected = {"shoot"};
            break;
        // Free text and numbers have nothing to offer, so the expected list stays empty.
        case OptionValue::Text:
        case OptionValue::Number:
            break;
        // Catches a value kind for which this switch has no case.
        default:
            ADD_FAILURE() << "no completion known for --" << option.longName.toStdString();
        }
        expected.sort();
        const QString name = QStringLiteral("--") + option.longName;
        // Bash's default COMP_WORDBREAKS splits "--opt=" into "--opt", "=" and an empty word, so
        // the value after "=" must get the same offers as a value given as a separate word, or
        // after the short letter.
        EXPECT_EQ(offered({name, ""}), expected) << name.toStdString();
        EXPECT_EQ(offered({name, "=", ""}), expected) << name.toStdString() << "=";
        if (!option.shortName.isNull())
            EXPECT_EQ(offered({QLatin1Char('-') + option.shortName, ""}), expected);
    }
    // -q takes no value, so the word after it is an input and pictures are offered. The -w
    // logo.png before it shows that a completed value does not leave its option still waiting for
    // one.
    EXPECT_EQ(offered({"-w", "logo.png", "-q", ""}), pictures);
    // A partial value narrows the choices by prefix: "j" leaves jpeg and jxl.
    EXPECT_EQ(offered({"--format", "j"}), QStringList({"jpeg", "jxl"}));
}
