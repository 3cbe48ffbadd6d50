#pragma once

// Shared steps of the task and forms tests.

#include "core/widgets/loaded_state.h"
#include "support/machine_zone.h"
#include "support/widget_helpers.h"

#include <QByteArray>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <ctime>

namespace tasks_test {

// Clicks a control of a page part that was just rebuilt, once it shows.
inline void clickShown(QWidget *root, const QString &name)
{
    QVERIFY(norvane::test::waitUntil([&] {
        auto *w = norvane::test::findChildWidget<QWidget>(root, name);
        return w && w->isVisible();
    }));
    norvane::test::click(root, name);
}

// Whether a menu button draws more than the same button without a menu (a drop-down arrow).
inline bool drawsMoreThanItsIcon(QToolButton *button)
{
    QToolButton plain(button->parentWidget());
    plain.setIcon(button->icon());
    plain.setIconSize(button->iconSize());
    plain.setAutoRaise(button->autoRaise());
    plain.setToolButtonStyle(button->toolButtonStyle());
    plain.setStyleSheet(button->styleSheet());
    plain.setGeometry(button->geometry());
    return plain.grab().toImage() != button->grab().toImage();
}

// Whether state keeps rows on show under the not-current notice, with message and Try again,
// and without the failure block.
inline bool keepsRowsNotCurrent(LoadedStateView *state, QWidget *rows, const QString &message)
{
    auto *notice =
        state->findChild<QWidget *>(QStringLiteral("loadedStateStale"), Qt::FindDirectChildrenOnly);
    auto *error =
        state->findChild<QWidget *>(QStringLiteral("loadedStateError"), Qt::FindDirectChildrenOnly);
    return state->phase() == LoadedStateView::Phase::Stale && notice && notice->isVisible() &&
           rows->isVisible() && !error->isVisible() &&
           norvane::test::showsText(notice, LoadedStateView::staleText()) &&
           norvane::test::showsText(notice, message) &&
           norvane::test::findChildWidget<QWidget>(notice, QStringLiteral("loadedStateStaleRetry"))
               ->isVisible();
}

// Whether state shows the failure block alone: no rows and no not-current notice.
inline bool showsFailureAlone(LoadedStateView *state, QWidget *rows)
{
    auto *notice =
        state->findChild<QWidget *>(QStringLiteral("loadedStateStale"), Qt::FindDirectChildrenOnly);
    auto *error =
        state->findChild<QWidget *>(QStringLiteral("loadedStateError"), Qt::FindDirectChildrenOnly);
    return state->phase() == LoadedStateView::Phase::Failed && error->isVisible() &&
           !rows->isVisible() && !(notice && notice->isVisible());
}

using MachineZone = norvane::test::MachineZone;

} // namespace tasks_test
