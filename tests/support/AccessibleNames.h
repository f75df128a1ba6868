#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace tessaly::test {

// What a screen reader is told about a widget: its name, or another text.
inline QString accessibleText(QWidget* widget, QAccessible::Text which = QAccessible::Name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QString();
}

// The widgets of a window, the window included, that a screen reader would
// announce by the name the code knows them by instead of by what they show.
inline QStringList announcedByObjectName(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    QStringList found;
    for (QWidget* w : widgets)
        if (!w->objectName().isEmpty() && accessibleText(w) == w->objectName())
            found << w->objectName();
    return found;
}

} // namespace tessaly::test
