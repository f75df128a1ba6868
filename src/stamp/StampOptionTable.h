#pragma once

#include "stamp/StampOptions.h"

#include <functional>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace tessaly {

// What an option's value is, which also tells a shell how to complete it.
enum class OptionValue {
    None,    // a switch, without a value
    Text,    // free text: nothing to complete
    Number,  // a whole number: nothing to complete
    Choice,  // one of the row's choices
    File,    // any file
    Picture, // a file of a kind the loader reads (or a folder on the way to one)
    Folder,
};

// One option of tessaly-stamp. The parser, --help (and the manual page made
// from it) and the shell completion are all made from these rows, so that an
// option is added by adding its row and its field in StampOptions.
struct StampOption {
    QString longName;  // without its "--"
    QChar shortName;   // null where it has none
    QString valueName; // as --help shows it; empty for a switch
    OptionValue value = OptionValue::None;
    QString help;        // one paragraph, wrapped by --help; U+00A0 keeps two words together
    QStringList choices; // OptionValue::Choice: the values that --help, errors and completion name
    // Reads the option's last value (empty for a switch) into the options;
    // raises UsageError for a value that the option does not take.
    std::function<void(StampOptions&, const QString&)> store;
    bool alone = false;    // asks for nothing to be stamped (--help): no other option is read
    bool hidden = false;   // left out of --help and of the completion
    bool inPreset = false; // describes the mark: read from --preset, written by --save-preset
};

// Every option of tessaly-stamp, in the order of --help.
const std::vector<StampOption>& stampOptionTable();

} // namespace tessaly
