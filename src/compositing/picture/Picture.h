#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace tessaly {

class Bitmap24;

// A decoded picture of one of the loader's kinds. It knows its natural size
// and how to draw itself: onto the white work bitmap of the blend, and into a
// preview rectangle over the window's background.
class Picture {
public:
    virtual ~Picture() = default;

    virtual QSize naturalSize() const = 0;
    // Draws the picture at (0, 0) at its natural size onto target, which the
    // caller has made white at exactly that size, by the rules of its kind.
    virtual void rasterise(Bitmap24& target) const = 0;
    // Whether rasterise() writes every pixel of a target of the natural size,
    // so that the target need not be made white first.
    virtual bool coversEveryPixel() const { return false; }
    // Draws the picture stretched into rect, over the background colour where
    // it is transparent or paints nothing.
    virtual void drawPreview(QPainter& painter, const QRect& rect,
                             const QColor& background) const = 0;

    // The first problem its decoder met in the file's data where it read on
    // past it ("data end early at row 1297 of 3000", or the library's own
    // words): some pixels are filler, not the picture. Empty for a picture
    // decoded whole.
    const QString& damage() const { return damage_; }
    void setDamage(QString note) { damage_ = std::move(note); }

private:
    QString damage_;
};

} // namespace tessaly
