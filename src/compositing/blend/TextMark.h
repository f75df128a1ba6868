#pragma once

#include "compositing/blend/MarkCache.h"
#include "compositing/blend/MarkLayout.h"
#include "compositing/blend/MarkStamper.h"

#include <optional>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

namespace tessaly {

// How a text mark looks. Lengths are pixels of the mark at its own size; a
// sized mark scales them with its text.
struct TextStyle {
    QString font; // a fontconfig name ("DejaVu Serif:bold"); empty for a bold sans
    QColor color = Qt::white;
    std::optional<QColor> outline;
    double outlineWidth = 0; // 0: a twentieth of the text's height
    std::optional<QColor> shadow;
    std::optional<QPointF> shadowOffset; // default: a twentieth of the height, down and right
};

// The pixel height of a text mark's letters at its own size.
constexpr double kTextPixelSize = 64;

// The text drawn with Qt's text engine (any script the font covers, right to
// left included) into a mark of colour and coverage, at the pixel size; the
// box is the text's ink with its outline and shadow.
QImage drawnText(const QString& text, const TextStyle& style, double pixelSize);

// A text as the mark (--text), with the picture's variables filled in for
// each picture. Needs a GUI application, for the fonts.
class TextMark final : public LaidOutMark {
public:
    TextMark(QString text, TextStyle style, MarkGeometry geometry, int alpha);

    bool readsMetadata() const override;
    std::shared_ptr<const MarkStamper> stamperFor(QSize picture,
                                                  const PictureFacts& facts) const override;

private:
    QString text_;
    TextStyle style_;
};

// Whether fontconfig knows the font's family; the name of a missing one.
bool fontIsInstalled(const QString& fontName);

} // namespace tessaly
