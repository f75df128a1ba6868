#include "compositing/blend/TextMark.h"

#include "compositing/blend/MarkImage.h"
#include "compositing/metadata/TextVariables.h"

#include <cmath>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace tessaly {

namespace {

// Letters are laid out at this pixel size and their outlines scaled, so that
// a mark of any size is drawn from the same shapes.
constexpr int kLayoutPixelSize = 256;

// fontconfig's own names for its default families, which no font file has.
bool isGenericFamily(const QString& family) {
    static const QStringList generic{"sans",  "sans-serif", "sans serif",
                                     "serif", "monospace",  "mono"};
    return generic.contains(family.toLower());
}

// "Family[-size][:style...]", as fontconfig writes a font's name; the size
// is the mark's, so it is left out.
QString familyOf(const QString& fontName) {
    QString family = fontName.section(QLatin1Char(':'), 0, 0).trimmed();
    static const QRegularExpression size(QStringLiteral("-[0-9.]+$"));
    return family.remove(size);
}

QFont fontNamed(const QString& name) {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setBold(name.isEmpty());
    font.setFamily(name.isEmpty() ? QStringLiteral("Sans Serif") : familyOf(name));
    for (const QString& style : name.section(QLatin1Char(':'), 1).split(QLatin1Char(':'))) {
        const QString s = style.trimmed().toLower();
        if (s == QLatin1String("bold"))
            font.setBold(true);
        else if (s == QLatin1String("italic") || s == QLatin1String("oblique"))
            font.setItalic(true);
        else if (s == QLatin1String("light"))
            font.setWeight(QFont::Light);
    }
    font.setPixelSize(kLayoutPixelSize);
    return font;
}

QPointF shadowOffset(const TextStyle& style, double pixelSize) {
    if (!style.shadow)
        return {};
    return style.shadowOffset.value_or(QPointF(pixelSize / 20, pixelSize / 20));
}

// The pixel size whose mark is as wide as the geometry asks. The box grows
// with the letters, except for a pixel or two of edge, so two widths tell it.
double pixelSizeFor(const QString& text, const TextStyle& style, int ownWidth,
                    const MarkGeometry& g, QSize picture) {
    const double wanted = scaledMarkSize(g, {ownWidth, 1}, picture).width();
    const double first = kTextPixelSize * wanted / ownWidth;
    const QImage drawn = drawnText(text, style, first);
    if (drawn.isNull() || drawn.width() == ownWidth)
        return first;
    const double perPixel = (drawn.width() - ownWidth) / (first - kTextPixelSize);
    return std::max(1.0, kTextPixelSize + (wanted - ownWidth) / perPixel);
}

} // namespace

bool fontIsInstalled(const QString& fontName) {
    const QString family = familyOf(fontName);
    return isGenericFamily(family) || QFontDatabase::hasFamily(family);
}

// The outline is stroked on the letters' edge, half of it outside them; the
// shadow is the letters with their outline, moved.
QImage drawnText(const QString& text, const TextStyle& style, double pixelSize) {
    QPainterPath path;
    path.addText(0, 0, fontNamed(style.font), text);
    const double scale = pixelSize / kLayoutPixelSize;
    path = QTransform::fromScale(scale, scale).map(path);
    if (path.isEmpty())
        return {};
    const double outline =
        style.outline ? (style.outlineWidth > 0 ? style.outlineWidth : pixelSize / 20) : 0;
    const QPointF shadow = shadowOffset(style, pixelSize);
    const QRectF ink = path.boundingRect().adjusted(-outline, -outline, outline, outline);
    const QRect box = ink.united(ink.translated(shadow)).toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage image(box.size(), QImage::Format_RGBA64_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.topLeft());
    const QPen outlinePen(Qt::black, 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (style.shadow) {
        const QPainterPath moved = path.translated(shadow);
        if (style.outline)
            painter.strokePath(moved, QPen(*style.shadow, outlinePen.widthF(), Qt::SolidLine,
                                           Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(moved, *style.shadow);
    }
    if (style.outline)
        painter.strokePath(path, QPen(*style.outline, outlinePen.widthF(), Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, style.color);
    return image;
}

TextMark::TextMark(QString text, TextStyle style, MarkGeometry geometry, int alpha)
    : LaidOutMark(geometry, alpha), text_(std::move(text)), style_(std::move(style)) {}

bool TextMark::readsMetadata() const {
    return textReadsMetadata(text_);
}

// A sized text is drawn at the size it is shown at, never scaled as pixels:
// its letters stay sharp at any size.
std::shared_ptr<const MarkStamper> TextMark::stamperFor(QSize picture,
                                                        const PictureFacts& facts) const {
    const QString text = filledText(text_, facts.path, facts.metadata);
    return laidOut(picture, text, [&](MarkGeometry& geometry) {
        QImage mark = drawnText(text, style_, kTextPixelSize);
        if (geometry.sized && !mark.isNull()) {
            mark = drawnText(text, style_,
                             pixelSizeFor(text, style_, mark.width(), geometry, picture));
            geometry.sized = false;
        }
        return mark;
    });
}

} // namespace tessaly
