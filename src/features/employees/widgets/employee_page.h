#pragma once

// The employee rosters' frame: the top of a roster page (the page's column, and under it a card
// holding the search field and the box of the slice chips), and a roster drawn again when a
// resize changes its columns.

#include "features/hrms_client/widgets/workforce_ui.h"

#include <QString>

#include <functional>

class QObject;
class QVBoxLayout;
class QWidget;
class SmartSearchField;

namespace employee_ui {

// When changed holds (a resize made another column count than the one drawn), render runs
// once the resize has settled, if changed still holds then.
void redrawWhen(QWidget *screen, std::function<bool()> changed, std::function<void()> render);

struct RosterPanel
{
    QWidget *body = nullptr;       // the page's content
    QVBoxLayout *column = nullptr; // the body's column; the panel's card is its first item
    SmartSearchField *search = nullptr;
    QWidget *chips = nullptr; // under the search field, inside the card
    QVBoxLayout *chipsBox = nullptr;
};

// historyKey keeps the field's recent searches; onQuery gets each typed query and an empty
// one when the field is cleared. The connections die with context.
RosterPanel rosterPanel(const QString &historyKey, const QString &placeholder,
                        const QString &searchName, QObject *context,
                        std::function<void(const QString &)> onQuery);

} // namespace employee_ui
