#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace access_panels {

// widget centred in a panel of its own.
QWidget *centred(QWidget *widget);
// A centred column: a large grey icon, the title, the grey text (left out when empty; its
// label is given back through textLabel) and the optional action.
QWidget *emptyState(const QString &icon, const QString &title, const QString &text, QWidget *action,
                    const QString &objectName, QLabel **textLabel = nullptr);

} // namespace access_panels
