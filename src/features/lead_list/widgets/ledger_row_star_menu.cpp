/*
 * Builds the star pop-up as a single row of tool buttons wrapped in one widget action, and reports
 * a pick through a signal before closing.
 */
#include "features/lead_list/widgets/ledger_row_star_menu.h"

#include "core/theme/icons.h"
#include "features/lead_list/widgets/ledger_row_look.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidgetAction>

LedgerRowStarMenu::LedgerRowStarMenu(int current, QWidget *parent, const QColor &color)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("ledgerStarMenu"));
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    // A default-constructed QColor is invalid, which is how a caller asks for the row's amber.
    const QColor amber = color.isValid() ? color : ledger_row::color(ledger_row::star);
    for (int i = 1; i <= 5; ++i) {
        auto *star = new QToolButton(row);
        star->setObjectName(QStringLiteral("star_%1").arg(i));
        star->setAutoRaise(true);
        star->setFixedSize(ledger_row::starButton, ledger_row::starButton);
        star->setIconSize(QSize(ledger_row::starGlyph, ledger_row::starGlyph));
        // With current 3, stars 1 to 3 are filled and 4 and 5 are outlines; with 0 all are
        // outlines.
        star->setIcon(
            icons::icon(i <= current ? QStringLiteral("star") : QStringLiteral("star_border"),
                        amber, ledger_row::starGlyph));
        star->setAccessibleName(QStringLiteral("%1 star").arg(i));
        // The pick goes out before close(), because closing a menu made by popUp also schedules
        // its deletion.
        connect(star, &QToolButton::clicked, this, [this, i] {
            emit picked(i);
            close();
        });
        layout->addWidget(star);
    }
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(row);
    addAction(action);
}

LedgerRowStarMenu *LedgerRowStarMenu::popUp(int current, const QPoint &globalPos, QWidget *parent)
{
    auto *menu = new LedgerRowStarMenu(current, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, so the caller can still connect to picked.
    menu->popup(globalPos);
    return menu;
}
