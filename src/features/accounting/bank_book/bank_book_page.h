#pragma once

// The frame both bank book screens share: the period card at the top of the page and the
// loaded-state block in the page's column.

#include <QList>
#include <QString>
#include <functional>

class BankBookPeriodBar;
class LoadedStateView;
class QVBoxLayout;
class QWidget;

namespace bank_book_page {

// A card holding a period bar (with extras at its end), added to pageLayout.
BankBookPeriodBar *addPeriodCard(QWidget *page, QVBoxLayout *pageLayout,
                                 const QList<QWidget *> &extras);

// The loaded-state block over content, with its empty widget, added to pageLayout with all
// the stretch; Retry runs reload while screen lives.
LoadedStateView *addState(QWidget *screen, QWidget *content, QWidget *page, QVBoxLayout *pageLayout,
                          const QString &failureTitle, const QString &objectName, QWidget *empty,
                          const std::function<void()> &reload);

} // namespace bank_book_page
