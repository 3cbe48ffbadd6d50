#pragma once

// The frame both bank book screens share: the period card at the top of the page and the
// loaded-state block in the page's column.

#include <QList>
#include <QString>
#include <functional>

class BankBookPeriodBar;
class LiveState;
class LoadedStateView;
class QVBoxLayout;
class QWidget;

namespace bank_book_page {

// A new page named objectName: its column, with the screens' margins and spacing between
// cards (the page is the column's parent widget).
QVBoxLayout *newPage(const QString &objectName, int spacing);

// A card holding a period bar (with extras at its end), added to pageLayout.
BankBookPeriodBar *addPeriodCard(QWidget *page, QVBoxLayout *pageLayout,
                                 const QList<QWidget *> &extras);

// The loaded-state block over content, with its empty widget, added to pageLayout with all
// the stretch; Retry runs reload while screen lives.
LoadedStateView *addState(QWidget *screen, QWidget *content, QWidget *page, QVBoxLayout *pageLayout,
                          const QString &failureTitle, const QString &objectName, QWidget *empty,
                          const std::function<void()> &reload);

// After a load's answer has arrived (the screen known to exist): whether the screen may show
// it. Not when the load is no longer the newest; nor when the screen is out of view, which
// ends loading.
bool answerWanted(const LoadedStateView *state, int loadNo, const LiveState *live, bool &loading);

} // namespace bank_book_page
