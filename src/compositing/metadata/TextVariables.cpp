/*
 * Fills a text mark's {word} placeholders from a picture's path and EXIF block. One pattern finds
 * every brace-enclosed run of letters. unknownVariable and textReadsMetadata check a text before
 * it is used. filledText copies the text between matches and swaps each known name for valueOf's
 * result. An unknown name stays exactly as written.
 */
#include "compositing/metadata/TextVariables.h"

#include "compositing/codecs/LibExif.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sys/stat.h>

namespace tessaly {

namespace {

const QRegularExpression& variablePattern() {
    // Only letters count, so {a1} or {file_name} never matches: it stays literal and
    // unknownVariable does not report it.
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z]+)\\}"));
    return pattern;
}

const QStringList& metadataNames() {
    static const QStringList names{"year", "date", "make", "model", "artist", "copyright"};
    return names;
}

QString fileName(const QString& path) {
    // For example, "a/b/c.jpg" gives "c.jpg"; a path without a slash is returned whole.
    return path.section(QLatin1Char('/'), -1);
}

// "YYYY:MM:DD HH:MM:SS" as EXIF writes a date taken, as YYYY-MM-DD; else the
// file's own date.
QString dateOf(const QString& path, const LibexifData& exif) {
    const QByteArray taken = exif.asciiValue(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    // The first ten characters are the date part; a missing or malformed value makes an invalid
    // QDate, which falls back to the file's modification date.
    const QDate date = QDate::fromString(QString::fromLatin1(taken.left(10)), u"yyyy:MM:dd");
    if (date.isValid())
        return date.toString(Qt::ISODate);
    struct stat st;
    // If the file cannot be stat-ed, the date is empty, and so is {year}.
    if (stat(nativePath(path).constData(), &st) != 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(st.st_mtime).date().toString(Qt::ISODate);
}

QString exifText(const LibexifData& exif, ExifTag tag) {
    // All four text tags are read from IFD 0; trimming drops the padding spaces that cameras often
    // leave.
    return QString::fromUtf8(exif.asciiValue(EXIF_IFD_0, tag)).trimmed();
}

QString valueOf(const QString& name, const QString& path, const LibexifData& exif) {
    const QString file = fileName(path);
    if (name == QLatin1String("name"))
        return file;
    if (name == QLatin1String("stem"))
        return file.contains(QLatin1Char('.')) ? file.section(QLatin1Char('.'), 0, -2) : file;
    if (name == QLatin1String("date"))
        return dateOf(path, exif);
    if (name == QLatin1String("year"))
        return dateOf(path, exif).left(4);
    if (name == QLatin1String("make"))
        return exifText(exif, EXIF_TAG_MAKE);
    if (name == QLatin1String("model"))
        return exifText(exif, EXIF_TAG_MODEL);
    if (name == QLatin1String("artist"))
        return exifText(exif, EXIF_TAG_ARTIST);
    return exifText(exif, EXIF_TAG_COPYRIGHT);
}

} // namespace

QStringList textVariableNames() {
    return QStringList{"stem", "name"} + metadataNames();
}

std::optional<QString> unknownVariable(const QString& text) {
    for (const QRegularExpressionMatch& m : variablePattern().globalMatch(text)) {
        if (!textVariableNames().contains(m.captured(1)))
            return m.captured(1);
    }
    return std::nullopt;
}

bool textReadsMetadata(const QString& text) {
    for (const QRegularExpressionMatch& m : variablePattern().globalMatch(text)) {
        if (metadataNames().contains(m.captured(1)))
            return true;
    }
    return false;
}

QString filledText(const QString& text, const QString& path, const PhotoMetadata* metadata) {
    // Without metadata the EXIF block is empty, so {date} and {year} come from the file and the
    // other metadata variables are empty.
    const LibexifData exif(metadata ? metadata->exif : QByteArray());
    QString filled;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : variablePattern().globalMatch(text)) {
        // The text between the previous match and this one is copied unchanged.
        filled += text.mid(at, m.capturedStart() - at);
        filled += textVariableNames().contains(m.captured(1)) ? valueOf(m.captured(1), path, exif)
                                                              : m.captured(0);
        at = m.capturedEnd();
    }
    // The text after the last match is appended; with no match at all, the whole text comes back.
    return filled + text.mid(at);
}

} // namespace tessaly
