#pragma once

// Controls the onboarding and edit approval desks share: the card list, the search field and
// their red or green snack bar.

#include <QString>

class DeskCardDelegate;
class DeskCardModel;
class QLineEdit;
class QListView;
class QWidget;

namespace desk_widgets {

// A list of cards (objectName "deskCards") over model, painted by delegate.
QListView *cardList(DeskCardModel *model, DeskCardDelegate *delegate, QWidget *parent);
// The search field (objectName "deskSearch") with a search icon in front.
QLineEdit *searchField(const QString &placeholder, QWidget *parent);
// A floating snack bar over anchor's window: red for an error, green otherwise.
void snack(QWidget *anchor, const QString &text, bool error, int durationMs);

} // namespace desk_widgets
