/*
 * A framed, clickable panel that shows a 32×32 picture beside a caption and acts as one of a pair
 * of choices. Its selected state is not kept in a field: select and deselect repaint it through
 * paint with system palette roles and change its bevel, and isSelected reads the Window color
 * back. A left-button release inside the panel emits clicked.
 */
#include "feedback/OpinionPanel.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tessaly {

OpinionPanel::OpinionPanel(const QString& caption, const QPixmap& picture, QWidget* parent)
    : QFrame(parent), image_(new QLabel(this)), caption_(new QLabel(caption, this)) {
    setFrameShape(QFrame::Panel);
    setLineWidth(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // The panel is what is clicked, so it carries the caption's words.
    setAccessibleName(caption);
    image_->setPixmap(picture);
    image_->setScaledContents(true);
    image_->setFixedSize(32, 32);
    // Clicks on the picture count as clicks on the panel.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setFont(tahoma(16));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(image_);
    layout->addWidget(caption_, 1);
    // Starts raised in button colors, which is also the state isSelected reads as not selected.
    deselect();
}

QColor OpinionPanel::color() const {
    return palette().color(QPalette::Window);
}

bool OpinionPanel::isSelected() const {
    // The state follows whatever paint last set, so select must go through paint for this to
    // report true.
    return color() == QApplication::palette().color(QPalette::Highlight);
}

void OpinionPanel::select() {
    paint(QPalette::Highlight, QPalette::HighlightedText, QFrame::Sunken);
}

void OpinionPanel::deselect() {
    paint(QPalette::Button, QPalette::WindowText, QFrame::Raised);
}

void OpinionPanel::paint(QPalette::ColorRole background, QPalette::ColorRole text,
                         QFrame::Shadow bevel) {
    const QPalette system = QApplication::palette();
    QPalette p = palette();
    p.setColor(QPalette::Window, system.color(background));
    p.setColor(QPalette::WindowText, system.color(text));
    setPalette(p);
    // The caption gets the same palette so that its text takes the chosen text color as well.
    caption_->setPalette(p);
    setFrameShadow(bevel);
}

void OpinionPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Emits only if the release lands inside the panel, so a press dragged off the panel and
    // released elsewhere does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace tessaly
