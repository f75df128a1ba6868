#pragma once

#include <exception>
#include <QString>
#include <string>

namespace tessaly {

// The program's error: an exception with a message meant for the user.
// Errors that wrap another one are thrown with std::throw_with_nested.
class Error : public std::exception {
public:
    explicit Error(QString message, QString detail = {})
        : message_(std::move(message)), detail_(std::move(detail)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    // What a library said beyond the message, for a reader who may be told
    // more than the window shows: the window's "JPEG error #42" is a number
    // alone, where tessaly-stamp adds libjpeg's "Empty input file".
    const QString& detail() const noexcept { return detail_; }
    // What a command's user reads, who may be told more than the window
    // shows: the message and its detail. An error that knows the system's own
    // reason, or the file it concerns, says so here instead.
    virtual QString commandMessage() const {
        if (detail_.isEmpty() || message_.isEmpty())
            return message_;
        return message_ + QStringLiteral(": ") + detail_;
    }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    QString detail_;
    std::string utf8_;
};

// A silent abort: unwinds a command without any report to the user.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The message of the innermost error in a chain of nested errors that has one.
QString innermostMessage(const std::exception& e);
// The same as a command's user reads it (Error::commandMessage).
QString innermostMessageWithDetail(const std::exception& e);

// Formats printf-style with %s arguments taken as QStrings, the way the
// program's message texts are written ("Cannot open file \"%s\". %s").
QString format(const char* pattern, std::initializer_list<QString> args);

} // namespace tessaly
