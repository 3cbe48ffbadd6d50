/*
 * Builds a pop-up list of user names with counts, in which several names can be ticked, and
 * reports the complete selection after each click. An empty selection stands for all users, so the
 * "All users" row is ticked exactly when nothing is picked. The constructor creates the panel, an
 * optional search field and the scrolling list, then rebuildList fills the list and ends in
 * placePanels, which fits the panel to its content. Search edits rebuild the rows, whereas clicks
 * change the picked names and restyle the existing rows. The coroutine at the end creates the menu
 * and waits for its run to end.
 */
#include "features/leads/widgets/user_filter_menu.h"

#include "core/theme/icons.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/ledger_type.h"
#include "core/widgets/layout_clear.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

const QString UserFilterMenu::kAllUsers = QStringLiteral("All users");
// Also compared with the offered names to decide which row is italic, so it must match the text
// the offer uses for leads without a user.
const QString UserFilterMenu::kUnassigned = QStringLiteral("Unassigned");
const QString UserFilterMenu::kNoMatch = QStringLiteral("No user matches");
const QString UserFilterMenu::kNoUsers = QStringLiteral("No users in this campaign");
const QString UserFilterMenu::kSearchHint = QStringLiteral("Search users");

// Fits the panel to the screen, moving it left or up when the press is too near an edge. If the
// margin were 8 and the width 280, a press at x = 900 on a screen 1000 wide would give left = 1000
// - 8 - 280 = 712.
UserMenuPlacement userMenuPlacement(const QPoint &anchor, const QSize &screen)
{
    const int m = ledger::menuScreenMargin;
    UserMenuPlacement p;
    p.width = std::min(screen.width() - 2 * m, ledger::userMenuWidth);
    // The inner max keeps the upper bound from falling below m on a small screen; std::clamp is
    // undefined when its bounds are reversed.
    p.left = std::clamp(anchor.x(), m, std::max(m, screen.width() - m - p.width));
    // Reserves only the minimum height below top; maxHeight then takes whatever room is left down
    // to the margin.
    p.top = std::clamp(anchor.y(), m, std::max(m, screen.height() - m - ledger::userMenuMinHeight));
    p.maxHeight = std::max(ledger::userMenuMinHeight, screen.height() - p.top - m);
    return p;
}

UserFilterMenu::UserFilterMenu(QWidget *context, const QPoint &globalPos, const QStringList &picked,
                               UserFilterChanged onChanged, const UserFilterOffer &offered)
    : FilterMenuOverlay(context, QStringLiteral("Close user filter")), m_global(globalPos),
      m_picked(picked), m_onChanged(std::move(onChanged)), m_offered(offered)
{
    setObjectName(QStringLiteral("userFilterMenu"));
    m_panel = new FilterMenuPanel(layer());
    m_panel->setObjectName(QStringLiteral("userFilterPanel"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A short offer gets no search field and m_search stays null, which the other methods test
    // before using it.
    if (m_offered.size() > ledger::userMenuSearchAbove) {
        m_search = new QLineEdit(m_panel);
        m_search->setObjectName(QStringLiteral("userFilterSearch"));
        m_search->setPlaceholderText(kSearchHint);
        m_search->setFixedHeight(ledger::userSearchHeight);
        m_search->setFont(ledger::uiFont(ledger::userSearchTextSize, theme::weightRegular));
        m_search->setStyleSheet(ledger::menuSearchSheet());
        m_search->addAction(icons::icon(QStringLiteral("search"), ledger::color(ledger::muted),
                                        ledger::userCheckSize),
                            QLineEdit::LeadingPosition);
        connect(m_search, &QLineEdit::textChanged, this, &UserFilterMenu::rebuildList);
        auto *box = new QVBoxLayout;
        box->setContentsMargins(ledger::userSearchInset, ledger::userSearchInset,
                                ledger::userSearchInset, ledger::userSearchGap);
        box->addWidget(m_search);
        column->addLayout(box);
    }

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("userFilterScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands ownership to the scroll area.
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("userFilterList"));
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, ledger::menuListPadding, 0, ledger::menuListPadding);
    m_rows->setSpacing(0);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);
    // Must come last, since it fills m_rows and then sizes the panel from it.
    rebuildList();
}

void UserFilterMenu::styleRow(FilterMenuRow *r, bool picked, bool italic)
{
    r->setTick(picked ? FilterMenuRow::Tick::On : FilterMenuRow::Tick::Off);
    const TextStyle style = LedgerType::ui(ledger::userLabelSize, ledger::color(ledger::ink),
                                           picked ? theme::weightSemiBold : theme::weightRegular);
    r->setLabelStyle(style.font.weight(), style.color.rgba(), italic);
    // The count is set again with its own text just to change its colour; the "All users" row has
    // none and is skipped.
    if (!r->count().isEmpty())
        r->setCount(r->count(), picked ? ledger::accent : ledger::muted);
}

// Restyles the rows in place, which keeps the scroll position and spares the row whose click is
// still being handled. Rows are matched by label, so a label must stay equal to the name held in
// m_picked.
void UserFilterMenu::updateTicks()
{
    for (FilterMenuRow *r : m_list->findChildren<FilterMenuRow *>()) {
        if (r->objectName() == QLatin1String("userFilterAll"))
            styleRow(r, m_picked.isEmpty(), false);
        else
            styleRow(r, m_picked.contains(r->label()), r->label() == kUnassigned);
    }
}

FilterMenuRow *UserFilterMenu::row(const QString &label, bool picked, const QString &count,
                                   bool italic)
{
    FilterMenuRow::Look look;
    look.height = ledger::userRowHeight;
    look.inset = ledger::userRowInset;
    look.checkSize = ledger::userCheckSize;
    look.labelSize = ledger::userLabelSize;
    look.countSize = ledger::userCountSize;
    auto *r = new FilterMenuRow(label, look, m_list);
    // Set before styleRow, which reads the count back to colour it.
    r->setCount(count, ledger::muted);
    styleRow(r, picked, italic);
    return r;
}

void UserFilterMenu::rebuildList()
{
    // Rebuilt on search edits, never from a row's own signal.
    clearLayout(m_rows, LayoutClear::Delete);
    // Matching ignores case and outer spaces and finds the text anywhere in a name: " An" becomes
    // "an" and finds "Joanna". Spaces alone count as no search. Picked names that the search hides
    // stay picked.
    const QString query = m_search ? m_search->text().trimmed().toLower() : QString();
    if (query.isEmpty()) {
        FilterMenuRow *all = row(kAllUsers, m_picked.isEmpty(), {}, false);
        all->setObjectName(QStringLiteral("userFilterAll"));
        connect(all, &FilterMenuRow::clicked, this, &UserFilterMenu::clear);
        m_rows->addWidget(all);
        m_rows->addWidget(filterMenuDivider(m_list));
    }
    int shown = 0;
    for (const auto &[name, count] : std::as_const(m_offered)) {
        if (!query.isEmpty() && !name.toLower().contains(query))
            continue;
        FilterMenuRow *r =
            row(name, m_picked.contains(name), QString::number(count), name == kUnassigned);
        r->setObjectName(QStringLiteral("userRow_") + name);
        // Captures name by copy, so the handler doesn't depend on the loop's reference.
        connect(r, &FilterMenuRow::clicked, this, [this, name] { toggle(name); });
        m_rows->addWidget(r);
        ++shown;
    }
    if (shown == 0) {
        auto *empty = new QLabel(m_offered.isEmpty() ? kNoUsers : kNoMatch, m_list);
        empty->setObjectName(QStringLiteral("userFilterEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setFont(ledger::uiFont(ledger::emptyTextSize, theme::weightRegular));
        empty->setContentsMargins(ledger::emptyInsetH, ledger::emptyInsetV, ledger::emptyInsetH,
                                  ledger::emptyInsetV);
        QPalette pal = empty->palette();
        pal.setColor(QPalette::WindowText, ledger::color(ledger::muted));
        empty->setPalette(pal);
        m_rows->addWidget(empty);
    }
    placePanels();
}

// Adds or removes one name and reports the whole list, in the order of picking: with Ann and Bo
// picked, clicking Ann twice leaves Bo, Ann. Removing the last name leaves the list empty, which
// ticks "All users" again.
void UserFilterMenu::toggle(const QString &name)
{
    if (!m_picked.removeOne(name))
        m_picked.append(name);
    // A separate copy, so the callback's argument stays the same even if m_picked changes while it
    // runs.
    const QStringList report = m_picked;
    updateTicks();
    if (m_onChanged)
        m_onChanged(report);
}

void UserFilterMenu::clear()
{
    m_picked.clear();
    updateTicks();
    if (m_onChanged)
        m_onChanged({});
}

void UserFilterMenu::placePanels()
{
    if (!m_panel)
        return;
    // The press position is kept in global coordinates and converted on each call, so the result
    // fits the overlay's current position.
    const UserMenuPlacement p = userMenuPlacement(mapFromGlobal(m_global), screenSize());
    m_list->adjustSize();
    int content = m_rows->sizeHint().height();
    // Mirrors the search box's top margin, field height and bottom margin from the constructor; a
    // change there must be repeated here or the panel height no longer fits the content.
    if (m_search)
        content += ledger::userSearchInset + ledger::userSearchHeight + ledger::userSearchGap;
    // Content taller than maxHeight is cut to it, and the list scrolls inside the panel.
    m_panel->setGeometry(p.left, p.top, p.width, std::min(content, p.maxHeight));
}

// Puts the cursor in the search field, if there is one, so that typing filters at once.
void UserFilterMenu::showEvent(QShowEvent *event)
{
    FilterMenuOverlay::showEvent(event);
    if (m_search)
        m_search->setFocus();
}

QCoro::Task<> showUserFilterMenu(QWidget *context, const QPoint &globalPos,
                                 const QStringList &picked, UserFilterChanged onChanged,
                                 const UserFilterOffer &offered)
{
    auto *menu = new UserFilterMenu(context, globalPos, picked, std::move(onChanged), offered);
    co_await FilterMenuOverlay::run(menu, QStringLiteral("userFilterMenu"));
}
