// The text of --help, in the GNU layout from which help2man makes the manual
// page: the options from their table, the pictures from the table of kinds.

#include "compositing/PictureKinds.h"
#include "stamp/StampOptions.h"
#include "stamp/StampOptionTable.h"

namespace tessaly {

namespace {

constexpr qsizetype kWidth = 80;      // no line is longer, so none wraps in a terminal
constexpr qsizetype kTextColumn = 27; // where the description of an option starts
constexpr char16_t kNoBreak = 0xA0;   // joins two words that stay on one line

// The words of the paragraph in lines of at most kWidth characters: the first
// line begins with `lead`, the others with `margin`.
QString wrapped(const QString& paragraph, QString line, const QString& margin) {
    QString text;
    bool lineHasWords = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
            text += line + QLatin1Char('\n');
            line = margin;
            lineHasWords = false;
        }
        if (lineHasWords)
            line += QLatin1Char(' ');
        line += word;
        lineHasWords = true;
    }
    text += line + QLatin1Char('\n');
    return text.replace(QChar(kNoBreak), QLatin1Char(' '));
}

// "  -w, --watermark FILE     the watermark picture ...", names too long
// for the column having the description on the next line.
QString optionText(const StampOption& option) {
    QString names = option.shortName.isNull()
                        ? QStringLiteral("      --")
                        : QStringLiteral("  -") + option.shortName + QStringLiteral(", --");
    names += option.longName;
    if (!option.valueName.isEmpty())
        names += QLatin1Char(' ') + option.valueName;
    const QString margin(kTextColumn, QLatin1Char(' '));
    if (names.size() + 2 > kTextColumn)
        return names + QLatin1Char('\n') + wrapped(option.help, margin, margin);
    return wrapped(option.help, names.leftJustified(kTextColumn), margin);
}

QString optionsText() {
    QString text;
    for (const StampOption& option : stampOptionTable()) {
        if (!option.hidden)
            text += optionText(option);
    }
    return text;
}

} // namespace

QString stampHelpText() {
    return QStringLiteral(
               "Usage: tessaly-stamp -w WATERMARK [options] -o OUTPUT PICTURE\n"
               "  or:  tessaly-stamp -w WATERMARK [options] -d FOLDER PICTURE...\n"
               "  or:  tessaly-stamp --text TEXT [options] -d FOLDER PICTURE...\n"
               "Tiles the watermark over each picture, as Tessaly's window does, and saves the "
               "result;\nsizes, places, turns and spaces it, or a text instead, as the options "
               "say.\n"
               "\n"
               "Options:\n") +
           optionsText() + QLatin1Char('\n') +
           wrapped(QStringLiteral("Pictures: ") + readableExtensions().join(QStringLiteral(", ")) +
                       QLatin1Char('.'),
                   {}, {}) +
           QStringLiteral("\n"
                          "Exit status:\n"
                          "  0  all stamped (or skipped)\n"
                          "  1  some failed, or a folder could not be read\n"
                          "  2  the command line is wrong\n");
}

} // namespace tessaly
