/*
 * Draws the list of clients or associates held by a CrmPartyListLoader, with the type toggle and
 * search field that steer it. The loader is the shared state: the header passes it the type and
 * the search text, the body asks it for reloads and further pages, and both redraw when it emits
 * changed. On each change the body turns the loader's JSON rows into PartyRowItems, adding a
 * footer and a gap after the parties where needed. The detail lines of a row are counted at once
 * but built later through a stored function, so the counting and the building code must agree.
 */
#include "features/meetings_hub/widgets/party_list_body.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/spinner.h"
#include "features/meetings_hub/widgets/hub_load_state.h"
#include "core/theme/icons.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QDate>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Only exactly 1 stays singular: 0 gives "0 clients", 1 gives "1 client".
QString plural(qint64 n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// Null, missing and "" count as absent, while 0 and false count as present.
bool present(const QJsonValue &v)
{
    return !v.isNull() && !v.isUndefined() && !(v.isString() && v.toString().isEmpty());
}

} // namespace

namespace {

// The text of a date value that reads as one, else "".
QString crmPartyDateText(const QJsonValue &value)
{
    if (!present(value))
        return {};
    const QString t = value.toString();
    // Returns the text as received, since its caller only asks whether it is empty. It has to
    // accept the same values as crmPartyDate(), or the counted lines would differ from the built
    // ones.
    return date_utils::parseMoment(t).isValid() ? t : QString();
}

} // namespace

// Missing values and text that does not parse give "", which callers take as "leave this line
// out". The pattern without a year is used only for days in the current IST year, so a date from
// last December moves to the longer pattern on 1 January.
QString crmPartyDate(const QJsonValue &value)
{
    if (!present(value))
        return {};
    const QDateTime t = date_utils::parseMoment(value.toString());
    if (!t.isValid())
        return {};
    const QDate day = date_utils::istDate(t);
    const QDate today = date_utils::todayIst();
    return date_utils::formatIst(t, day.year() == today.year() ? QStringLiteral("d MMM")
                                                                 : QStringLiteral("d MMM y"));
}

// Each pair is an icon name and its text, in the order shown. Any line added here, or any change
// to the condition of one, must be repeated in crmPartyRowMetaCount(). The first line is always
// there; an associate with code A7 and a client_count of 3 gets "Associate · A7 · 3 clients".
QList<QPair<QString, QString>> crmPartyRowMeta(const QJsonObject &row, bool clients, bool showOwner)
{
    QList<QPair<QString, QString>> out;
    QStringList first{clients ? QStringLiteral("Client") : QStringLiteral("Associate")};
    const QString code = row.value(QLatin1String("code")).toString();
    if (!code.isEmpty())
        first << code;
    const QJsonValue cc = row.value(QLatin1String("client_count"));
    // Tests for a JSON number, so a count of 0 is shown and a missing or null one is skipped.
    if (cc.isDouble())
        first << plural(cc.toInteger(), QStringLiteral("client"));
    out.append({clients ? QStringLiteral("person") : QStringLiteral("group"),
                first.join(QStringLiteral(" · "))});
    QStringList products;
    // Products may come as strings or as numbers, and all of them share one line.
    for (const QJsonValue &p : row.value(QLatin1String("products")).toArray())
        products << (p.isString() ? p.toString() : QString::number(p.toDouble()));
    if (!products.isEmpty())
        out.append({QStringLiteral("inventory_2"), products.join(QStringLiteral(", "))});
    const QString owner = row.value(QLatin1String("owner")).toString();
    if (showOwner && !owner.isEmpty())
        out.append({QStringLiteral("badge"), owner});
    const QString contact = crmPartyDate(row.value(QLatin1String("last_contact_at")));
    if (!contact.isEmpty())
        out.append({QStringLiteral("history"), QStringLiteral("Last spoken to ") + contact});
    const QString met = crmPartyDate(row.value(QLatin1String("last_met_at")));
    // The follow-up date is only part of this line: without a valid last_met_at it is not shown at
    // all, which is why the count ignores it.
    if (!met.isEmpty()) {
        const QString fu = crmPartyDate(row.value(QLatin1String("last_followup_at")));
        out.append({QStringLiteral("event_available"),
                    QStringLiteral("Met ") + met + QStringLiteral(" · ") +
                        (fu.isEmpty() ? QStringLiteral("never followed up")
                                      : QStringLiteral("last follow-up ") + fu)});
    }
    const QJsonValue mc = row.value(QLatin1String("meeting_count"));
    if (mc.isDouble()) {
        QString text = plural(mc.toInteger(), QStringLiteral("meeting"));
        const QJsonValue next = row.value(QLatin1String("next_meeting_at"));
        // The next meeting extends the same line and so does not change the number of lines.
        if (present(next))
            text += QStringLiteral(" · Next ") +
                    date_utils::formatIst(next.toString(), QStringLiteral("d MMM, hh:mm a"));
        out.append({QStringLiteral("calendar_month"), text});
    }
    return out;
}

// Gives the number of lines crmPartyRowMeta() will return without formatting them. It starts at 1
// for the type line. A row with two products, a valid last_contact_at and a meeting_count of 0,
// but no meeting date and no owner shown, gives 1 + 1 + 1 + 1 = 4.
int crmPartyRowMetaCount(const QJsonObject &row, bool showOwner)
{
    int n = 1;
    if (!row.value(QLatin1String("products")).toArray().isEmpty())
        ++n;
    if (showOwner && !row.value(QLatin1String("owner")).toString().isEmpty())
        ++n;
    if (!crmPartyDateText(row.value(QLatin1String("last_contact_at"))).isEmpty())
        ++n;
    if (!crmPartyDateText(row.value(QLatin1String("last_met_at"))).isEmpty())
        ++n;
    if (row.value(QLatin1String("meeting_count")).isDouble())
        ++n;
    return n;
}

// The rows sit inside m_state, which also gets the page for an empty list. refresh() comes last
// because it uses the view, the state and the empty block, and it picks up whatever the loader
// already holds.
CrmPartyListBody::CrmPartyListBody(CrmPartyListLoader *loader, QWidget *parent)
    : QWidget(parent), m_loader(loader)
{
    setObjectName(QStringLiteral("crmPartyListBody"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *rowsPage = new QWidget;
    auto *rows = new QVBoxLayout(rowsPage);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_view = new PartyRowsView(rowsPage);
    m_view->setObjectName(QStringLiteral("partyRows"));
    rows->addWidget(m_view, 1);
    m_state = new LoadedStateView(rowsPage, this);
    m_state->setObjectName(QStringLiteral("partyListState"));
    outer->addWidget(m_state);

    auto *emptyPage = new QWidget;
    auto *ep = new QVBoxLayout(emptyPage);
    ep->setContentsMargins(16, 48, 16, 16);
    m_empty = new MtgEmpty(QStringLiteral("person"), QString(), QString(), emptyPage);
    // Remembers the icon the block was built with, so that refresh() redraws it only when the
    // loader names another.
    m_emptyIcon = QStringLiteral("person");
    m_empty->setObjectName(QStringLiteral("partyListEmpty"));
    ep->addWidget(m_empty);
    ep->addStretch(1);
    m_state->setEmptyWidget(emptyPage);

    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(m_loader->reload()); });
    connect(m_view, &PartyRowsView::rowTapped, this, &CrmPartyListBody::openRow);
    connect(m_view, &PartyRowsView::trailingTapped, this, &CrmPartyListBody::tapTrailing);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CrmPartyListBody::maybeLoadMore);
    pull_to_refresh::attach(m_view, [this] { detach(m_loader->reload()); });
    connect(m_loader, &CrmPartyListLoader::changed, this, &CrmPartyListBody::refresh);
    refresh();
}

// The function is called during refresh() and its answer stored in each item, so a new one needs a
// redraw to show.
void CrmPartyListBody::setIsSelected(SelectedFn fn)
{
    m_isSelected = std::move(fn);
    refresh();
}

// The label function decides at refresh() what a row's trailing control shows, and the tap
// function runs when it is pressed. An empty label leaves the row without a working control.
void CrmPartyListBody::setTrailing(TrailingFn label, TrailingTap tap)
{
    m_trailingLabel = std::move(label);
    m_trailingTap = std::move(tap);
    refresh();
}

// Asks for the next page once less than 400 remains below the view: with a maximum of 2400, a
// value of 2050 leaves 350 and loads, while 1900 leaves 500 and does not. It runs on every change
// of the scroll value, so it can call loadMore() many times in a row within that stretch.
void CrmPartyListBody::maybeLoadMore()
{
    QScrollBar *bar = m_view->verticalScrollBar();
    if (std::max(0, bar->maximum() - bar->value()) < 400)
        detach(m_loader->loadMore());
}

// Counts parties only, without the footer and gap items that follow them in the model.
int CrmPartyListBody::rowCount() const
{
    return m_partyRows;
}

// Sets exactly one of m_retryMore and m_moreSpinner, which footerText() and footerSpins() read.
// refresh() must have cleared both beforehand, or the pointer from the previous footer would still
// be set.
QWidget *CrmPartyListBody::makeFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("partyListFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_loader->loadMoreFailed()) {
        m_retryMore = new QPushButton(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 16),
                                      QStringLiteral("Could not load more. Try again"), footer);
        m_retryMore->setObjectName(QStringLiteral("partyRetryMore"));
        m_retryMore->setFlat(true);
        m_retryMore->setCursor(Qt::PointingHandCursor);
        m_retryMore->setStyleSheet(QStringLiteral("QPushButton{color:#004B93;font-weight:600;border:none;}"));
        connect(m_retryMore, &QPushButton::clicked, this, [this] { detach(m_loader->retryMore()); });
        row->addWidget(m_retryMore, 0, Qt::AlignCenter);
    } else {
        m_moreSpinner = new Spinner(footer);
        m_moreSpinner->setObjectName(QStringLiteral("partyMoreSpinner"));
        m_moreSpinner->setFixedSize(18, 18);
        row->addWidget(m_moreSpinner, 0, Qt::AlignCenter);
    }
    return footer;
}

// The check against rowCount() also keeps out the extra items: with 20 parties the footer is row
// 20 and the gap row 21, and neither opens anything.
void CrmPartyListBody::openRow(int row)
{
    if (row < 0 || row >= rowCount() || !m_onOpen)
        return;
    const PartyRowItem &item = m_view->rows()->item(row);
    m_onOpen(item.partyType, item.partyId, item.name);
}

void CrmPartyListBody::tapTrailing(int row)
{
    if (row < 0 || row >= rowCount() || !m_trailingTap)
        return;
    const PartyRowItem &item = m_view->rows()->item(row);
    // A row whose can_work is false has no trailing text, so a tap there does nothing.
    if (!item.trailing.isEmpty())
        m_trailingTap(item.partyType, item.partyId, item.name);
}

// Gives "" both when the footer shows the spinner and when there is no footer.
QString CrmPartyListBody::footerText() const
{
    return m_retryMore ? m_retryMore->text() : QString();
}

bool CrmPartyListBody::footerSpins() const
{
    return m_moreSpinner != nullptr;
}

// Rebuilds all items from the loader, then brings the footer, the empty block and the load state
// into line. It runs on each change of the loader, so the scroll position has to be carried over
// by hand.
void CrmPartyListBody::refresh()
{
    const QString type = m_loader->type();
    QList<PartyRowItem> items;
    items.reserve(m_loader->rows().size());
    for (const QJsonObject &row : m_loader->rows()) {
        PartyRowItem item;
        item.partyType = type;
        item.partyId = row.value(QLatin1String("id")).toInteger();
        const QJsonValue name = row.value(QLatin1String("name"));
        // A name that is missing or not a string becomes "Unknown", with the avatar "U". An empty
        // string stays empty and gets "?".
        item.name = name.isString() ? name.toString() : QStringLiteral("Unknown");
        item.avatar = item.name.isEmpty() ? QStringLiteral("?") : item.name.left(1).toUpper();
        const bool clients = m_loader->clients();
        const bool owner = m_loader->showOwner();
        item.lazyMetaLines = crmPartyRowMetaCount(row, owner);
        // Captures the row and both flags by value, since the function may run after the loader
        // has replaced its rows.
        item.lazyMeta = [row, clients, owner] { return crmPartyRowMeta(row, clients, owner); };
        // Only an explicit false blocks the row; a missing or null can_work still counts as
        // workable.
        item.canWork = row.value(QLatin1String("can_work")) != QJsonValue(false);
        item.selected = m_isSelected && m_isSelected(type, item.partyId);
        if (item.canWork && m_trailingLabel) {
            const auto [label, icon] = m_trailingLabel(type, item.partyId);
            item.trailing = label;
            item.trailingIcon = icon;
        }
        items.append(std::move(item));
    }
    // Taken before the footer and gap are appended, so that it counts parties and doubles as the
    // index of the footer.
    m_partyRows = int(items.size());
    // One footer item while more may come (or failed to), then the space after the last row.
    const bool footer = !items.isEmpty() && (m_loader->hasMore() || m_loader->loadingMore() ||
                                             m_loader->loadMoreFailed());
    if (footer) {
        PartyRowItem f;
        f.footer = true;
        items.append(f);
    }
    if (!items.isEmpty()) {
        PartyRowItem gap;
        gap.spacer = 24;
        items.append(gap);
    }
    // Read before the items are replaced and set again afterwards, so the list does not jump when
    // a page arrives. The scroll bar limits the value to its range if the new list is shorter.
    const int scroll = m_view->verticalScrollBar()->value();
    m_view->rows()->setItems(std::move(items));
    m_retryMore = nullptr;
    m_moreSpinner = nullptr;
    if (footer)
        m_view->setIndexWidget(m_view->rows()->index(m_partyRows), makeFooter());
    m_view->verticalScrollBar()->setValue(scroll);
    const QString word = m_loader->clients() ? QStringLiteral("client") : QStringLiteral("associate");
    m_state->setFailureTitle(QStringLiteral("Could not load ") + word + QStringLiteral("s"));
    const auto e = m_loader->emptyText();
    m_empty->setTexts(e.title, e.message);
    if (e.icon != m_emptyIcon) {
        // The block's icon follows the case it tells (a gap, a campaign, products, a search).
        m_emptyIcon = e.icon;
        if (auto *disc = m_empty->findChild<QLabel *>(QStringLiteral("mtgEmptyIcon")))
            disc->setPixmap(icons::icon(e.icon, QColor(0, 0x4B, 0x93, 153), 24).pixmap(24, 24));
    }
    // Passes the number of loader rows and not of items, as those also include the footer and the
    // gap.
    hub_load_state::follow(m_state, m_load, m_loadKey, m_loader->loading(), m_loader->error(),
                           m_loader->rows().size(), 0, m_loader->viewKey());
}

// The toggle and the search field start from the loader's current type and text, so a header built
// later shows the same choice.
CrmPartyListHeader::CrmPartyListHeader(CrmPartyListLoader *loader, bool autofocus, QWidget *parent)
    : QWidget(parent), m_loader(loader)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    m_toggle = new MtgToggle({{QStringLiteral("client"), QStringLiteral("Clients"),
                               QStringLiteral("person"), {}},
                              {QStringLiteral("associate"), QStringLiteral("Associates"),
                               QStringLiteral("group"), {}}},
                             loader->type(), true, this);
    m_toggle->setObjectName(QStringLiteral("partyTypeToggle"));
    col->addWidget(m_toggle);
    m_search = mtgSearchField(QString(), this);
    m_search->setObjectName(QStringLiteral("partySearch"));
    m_search->setText(loader->searchText());
    col->addWidget(m_search);
    connect(m_toggle, &MtgToggle::changed, this,
            [this](const QVariant &v) { m_loader->setType(v.toString()); });
    // textEdited fires only for typing by the user, so setting the text from code does not start a
    // search.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_loader->onSearchChanged(text); });
    connect(m_loader, &CrmPartyListLoader::changed, this, &CrmPartyListHeader::refresh);
    if (autofocus)
        m_search->setFocus();
    refresh();
}

// Leaves the search text alone, so a change of the loader cannot overwrite what the user is
// typing.
void CrmPartyListHeader::refresh()
{
    m_toggle->setSelected(m_loader->type());
    m_search->setPlaceholderText(m_loader->clients()
                                     ? QStringLiteral("Search client by name, code, PAN or phone")
                                     : QStringLiteral("Search associate by name, code or PAN"));
    const auto &counts = m_loader->counts();
    for (int i = 0; i < m_toggle->count(); ++i) {
        // Relies on the order in which the constructor lists the segments, clients first.
        const QString key = i == 0 ? QStringLiteral("client") : QStringLiteral("associate");
        const QString label = i == 0 ? QStringLiteral("Clients") : QStringLiteral("Associates");
        // A type without a count shows its bare label, while a count of 0 is shown: 12 clients
        // give "Clients  12".
        m_toggle->segment(i)->setText(counts.contains(key)
                                          ? label + QStringLiteral("  ") +
                                                QString::number(counts.value(key))
                                          : label);
    }
}
