#include "platform/WidgetNames.h"

#include <QMenu>

namespace tessaly {

namespace {

// The text as it shows: "&&" is one &, a lone & marks the next letter.
QString withoutMnemonic(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

} // namespace

void nameWidget(QWidget* widget, const char* objectName, const QString& accessibleName) {
    widget->setObjectName(QLatin1String(objectName));
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    else if (auto* menu = qobject_cast<QMenu*>(widget))
        widget->setAccessibleName(withoutMnemonic(menu->title()));
}

} // namespace tessaly
