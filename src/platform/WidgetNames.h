#pragma once

#include <QString>

class QWidget;

namespace tessaly {

// A widget has two names. Its object name is the one the code and the tests
// find it by; a screen reader announces its accessible name, which has to be
// what the user sees. Given no accessible name, the widget's own text speaks
// for it: Qt reads a button's or label's text without its & marker, and an
// edit's buddy label, at the moment it is asked, so a label whose text changes
// is announced as it reads now. A menu's title is not read that way, so it is
// taken here.
void nameWidget(QWidget* widget, const char* objectName, const QString& accessibleName = {});

template <typename W>
W* named(W* widget, const char* objectName, const QString& accessibleName = {}) {
    nameWidget(widget, objectName, accessibleName);
    return widget;
}

} // namespace tessaly
