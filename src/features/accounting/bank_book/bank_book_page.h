#pragma once

// The frame both bank book screens share: the period card at the top of the page, the
// loaded-state block in the page's column and the page scrolled under the app bar.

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

// Lays out screen: bar on top, page in a frameless scroll area (named scrollName) below it;
// pulling past the top runs reload.
void setScrolledPage(QWidget *screen, QWidget *bar, QWidget *page, const QString &scrollName,
                     const std::function<void()> &reload);

} // namespace bank_book_page
