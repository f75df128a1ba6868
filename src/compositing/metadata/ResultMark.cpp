#include "compositing/metadata/ResultMark.h"

#include "compositing/metadata/ResultMetadata.h"

#include <QRegularExpression>

namespace tessaly {

namespace {

// The description of the mark, its RDF names under the packet's own prefix.
QByteArray markDescription(const QByteArray& rdf) {
    return "<" + rdf + ":Description " + rdf + ":about=\"\" xmlns:tessaly=\"" +
           kResultMarkNamespace + "\" tessaly:Stamped=\"" TESSALY_STAMP_VERSION "\"/>";
}

} // namespace

QByteArray resultMarkPacket() {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n  " +
           markDescription("rdf") +
           "\n </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
}

bool xmpCarriesResultMark(const QByteArray& packet) {
    const qsizetype at = packet.indexOf(kResultMarkNamespace);
    return at >= 0 && packet.indexOf(":Stamped", at) >= 0;
}

std::optional<QByteArray> xmpWithResultMark(const QByteArray& packet) {
    if (xmpCarriesResultMark(packet))
        return packet;
    // Latin-1 keeps every byte as it was; the names sought are ASCII. Top-level
    // descriptions of the same resource may be many: the mark is one more,
    // after the last of them.
    const QString text = QString::fromLatin1(packet);
    thread_local const QRegularExpression end(QStringLiteral("</([A-Za-z_][\\w.-]*):RDF\\s*>"));
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = end.globalMatch(text); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return std::nullopt;
    QByteArray marked = packet;
    marked.insert(last.capturedStart(), markDescription(last.captured(1).toLatin1()));
    return marked;
}

void markAsResult(PhotoMetadata& result, OutputFormat format, QStringList& notes) {
    if (format == OutputFormat::Bmp)
        return;
    if (result.xmp.isEmpty()) {
        result.xmp = resultMarkPacket();
        return;
    }
    const std::optional<QByteArray> marked = xmpWithResultMark(result.xmp);
    if (!marked) {
        notes << QStringLiteral("its XMP data cannot be read and is left out");
        result.xmp = resultMarkPacket();
    } else if (format == OutputFormat::Jpeg && marked->size() > kMaxJpegXmp) {
        notes << QStringLiteral(
                     "its XMP data (%1 bytes) does not fit in a JPEG file and is left out")
                     .arg(marked->size());
        result.xmp = resultMarkPacket();
    } else {
        result.xmp = *marked;
    }
}

} // namespace tessaly
