/*
 * Reads and writes preset files of "name = value" lines. presetBytes reads a whole file and
 * rejects one over the size limit. readPreset splits the bytes into lines and pairs on each line's
 * first "=". writePreset turns pairs back into such lines and hands the text to replaceFile.
 */
#include "stamp/StampPreset.h"

#include "platform/FileReplacer.h"
#include "platform/NativePath.h"
#include "platform/SystemError.h"
#include "stamp/StampOptions.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <QStringList>

namespace tessaly {

namespace {

// A preset is a few lines; a larger file is not one.
constexpr long kMaxPresetBytes = 1 << 16;

QByteArray presetBytes(const QString& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(nativePath(path).constData(), "rb"), &std::fclose);
    if (!file)
        throw UsageError(format("Cannot open file \"%s\". %s", {path, osReasonText(errno)}));
    // One byte more than the limit is asked for, so that a file of exactly 65536 bytes passes
    // while one of 65537 fills the buffer and is refused.
    QByteArray bytes(kMaxPresetBytes + 1, Qt::Uninitialized);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A short read alone is not an error, since a preset is mostly far smaller than the buffer;
    // only ferror tells a failed read from the end of the file.
    if (std::ferror(file.get()))
        throw UsageError(format("Cannot read file \"%s\". %s", {path, osReasonText(errno)}));
    if (long(read) > kMaxPresetBytes)
        throw UsageError(
            path +
            QStringLiteral(" is not a preset: it is larger than %1 bytes").arg(kMaxPresetBytes));
    bytes.truncate(qsizetype(read));
    return bytes;
}

} // namespace

PresetValues readPreset(const QString& path) {
    // Splitting on "\n" alone is enough: trimmed() below also strips a "\r" that ends a line.
    const QStringList lines = QString::fromUtf8(presetBytes(path)).split(QLatin1Char('\n'));
    PresetValues values;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The split is on the first "=", so "text = a = b" gives the name "text" and the value "a
        // = b". With no "=", left(-1) returns the whole line, hence the separate check for a
        // negative index.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        if (equals < 0 || name.isEmpty())
            throw UsageError(QStringLiteral("%1, line %2: \"%3\" is not option = value")
                                 .arg(path)
                                 .arg(i + 1)
                                 .arg(line));
        // An empty value ("name =") is kept as the empty string.
        values.append({name, line.mid(equals + 1).trimmed()});
    }
    return values;
}

void writePreset(const QString& path, const PresetValues& values) {
    QByteArray text = "# tessaly-stamp preset: the mark's options, one a line\n";
    for (const auto& [name, value] : values) {
        // readPreset splits on line breaks, so a value that holds one could not be read back as
        // written.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            throw UsageError(QStringLiteral("%1: --%2 holds a line break, which a preset line "
                                            "cannot")
                                 .arg(path, name));
        text += (name + QStringLiteral(" = ") + value + QLatin1Char('\n')).toUtf8();
    }
    replaceFile(path, text);
}

} // namespace tessaly
