/*
 * Builds the panel above a meetings list: a heading, count tiles that double as view choices, a
 * search field and the employee, campaign, period and type filters. The filter state lives in the
 * controller and not in these widgets. A click or a menu choice calls a setter on the controller,
 * and sync() then copies the controller's state back into the widgets, either straight after the
 * setter or on the controller's changed signal. The free functions at the top turn filter values
 * into texts, periods and menu ticks, and the menus share their choice keys, such as "__any__" and
 * "none". The wide or narrow layout is settled once, in the constructor.
 */
#include "features/meetings/screens/meetings_overview_header.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/models/meeting_views.h"
#include "features/meetings/screens/meetings_overview_pickers.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// canFilter decides first: without it wholeOrg is ignored, so a user who can't filter reads "My
// Meetings" whatever the second flag says.
QString crmMeetingsHeading(bool canFilter, bool wholeOrg)
{
    if (!canFilter)
        return QStringLiteral("My Meetings");
    return wholeOrg ? QStringLiteral("Everyone's Meetings") : QStringLiteral("Team Meetings");
}

QString crmMeetingsSubtitle()
{
    return QStringLiteral("Client and associate meetings · who it's with, why and where");
}

// The filter has three forms: empty for all campaigns, the word "none" for meetings outside a
// campaign, and otherwise a campaign id written as decimal text. An id that isn't in the list, for
// instance because the list is still empty, falls through to the plain word "Campaign".
QString crmCampaignFilterText(const QList<CrmCampaign> &campaigns,
                              const std::optional<QString> &filter)
{
    if (!filter)
        return QStringLiteral("All campaigns");
    if (*filter == QLatin1String("none"))
        return QStringLiteral("Not in a campaign");
    // Ids are compared as text because the filter is text: campaign 12 matches the filter "12".
    for (const CrmCampaign &c : campaigns)
        if (QString::number(c.id) == *filter)
            return c.name;
    return QStringLiteral("Campaign");
}

// Resolves only the choices that need nothing more than today's date. "__any__" ends in the empty
// result, which clears the period. "month" and "range" would end there too, so choosePeriod() has
// to handle them before it calls this.
std::optional<CrmMeetingPeriod> crmPeriodOfChoice(const QString &choice, const QDate &today)
{
    if (choice == QLatin1String("week"))
        return CrmMeetingPeriod::thisWeek(today);
    if (choice == QLatin1String("this_month"))
        return CrmMeetingPeriod::month(today.year(), today.month());
    if (choice == QLatin1String("last_month")) {
        // Stepping back from the 1st crosses the year by itself: 15 January 2025 becomes 1 January
        // 2025, then 1 December 2024. Year and month are therefore both read from the result, not
        // from today.
        const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
        return CrmMeetingPeriod::month(previous.year(), previous.month());
    }
    return std::nullopt;
}

// Decides which entry of the period menu carries the tick. It takes the same today as the rest of
// the menu, because whether a month counts as this one or the last depends on it.
bool crmPeriodChoiceChecked(const QString &choice, const std::optional<CrmMeetingPeriod> &period,
                            const QDate &today)
{
    if (choice == QLatin1String("__any__"))
        return !period;
    // From here on the period is dereferenced, so the empty case must be gone by now.
    if (!period)
        return false;
    if (choice == QLatin1String("week"))
        return period->kind() == QLatin1String("week");
    if (choice == QLatin1String("this_month"))
        return period->isThisMonth(today);
    if (choice == QLatin1String("last_month"))
        return period->isLastMonth(today);
    // The two neighbouring months have entries of their own, so they are left out here. With today
    // in March, a February period ticks "Last month" and a January one ticks "Choose a month…",
    // even if both were picked in the dialog.
    if (choice == QLatin1String("month"))
        return period->kind() == QLatin1String("month") && !period->isThisMonth(today) &&
               !period->isLastMonth(today);
    if (choice == QLatin1String("range"))
        return period->kind() == QLatin1String("range");
    return false;
}

namespace {

// Leaves text and icon unset: sync() fills them from the current filter. The expanding width lets
// the button take the room of its pair.
QToolButton *overviewFilterButton(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(36);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// sync() shows this button only while its filter is set, so there is something to clear whenever
// it can be seen.
QToolButton *overviewClearButton(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(icons::icon(QStringLiteral("close")));
    b->setAutoRaise(true);
    return b;
}

// Adding the two buttons to the row moves them under the new box, so hiding the box hides both.
// The button alone has a stretch, so it also takes the clear button's room while that one is
// hidden.
QWidget *overviewPair(QWidget *button, QWidget *clear, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(button, 1);
    row->addWidget(clear);
    return box;
}

} // namespace

// The controller must not be null: it is used from here on without a check. The trailing widget
// may be null. wide is applied to fonts, spacing and arrangement here and sync() never rearranges
// anything, so a switch between the layouts needs a new header.
CrmMeetingsOverview::CrmMeetingsOverview(CrmMeetingsListController *controller, bool wide,
                                         const QString &title, const QString &subtitle,
                                         QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_wide(wide)
{
    setObjectName(QStringLiteral("crmMeetingsOverview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(wide ? 10 : 8);

    auto *heading = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("overviewTitle"));
    m_title->setStyleSheet(
        QStringLiteral("font-size:%1px;font-weight:700;color:#1E293B;").arg(wide ? 18 : 22));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("overviewSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    m_subtitle->setWordWrap(!wide);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    heading->addLayout(texts, 1);
    if (trailing)
        heading->addWidget(trailing, 0, Qt::AlignBottom);
    layout->addLayout(heading);
    setHeading(title, subtitle);

    // Tile i stands for view i. sync() asks for the views again with the same argument and relies
    // on that order, so both calls have to stay alike.
    const QList<CrmMeetingView> views = crmMeetingViews(controller->fixedCampaignId().has_value());
    QList<QWidget *> tiles;
    for (const CrmMeetingView &view : views) {
        // The tile starts with an invalid value, meaning no count yet; the sync() at the end of
        // the constructor puts in the counts that are known.
        auto *tile = new MtgKpiTile(view.icon, view.label, view.caption, QVariant(),
                                    QColor::fromRgba(view.color), false, !wide);
        tile->setObjectName(QStringLiteral("kpi_") + view.key);
        // The key is copied into the handler because view refers to a list that is gone once the
        // constructor returns.
        connect(tile, &MtgKpiTile::tapped, this, [this, key = view.key] {
            m_controller->setWhen(key);
            sync();
        });
        tiles.append(tile);
        m_tiles.append(tile);
    }
    m_grid = new MtgKpiGrid(tiles, wide ? 10 : 8, this);
    m_grid->setObjectName(QStringLiteral("overviewKpis"));
    layout->addWidget(m_grid);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("meetingsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search meeting, client or associate"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(36);
    // textEdited comes only from the user's own edits, so setting the text from code would not
    // start a search.
    connect(m_search, &QLineEdit::textEdited, controller, &CrmMeetingsListController::setSearch);
    // textChanged also follows ordinary typing. The handler therefore acts only when the field is
    // empty while the controller still holds a search, and leaves other changes to the connection
    // above.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button empties the field without an edit.
        if (text.isEmpty() && !m_controller->search().isEmpty())
            m_controller->setSearch(text);
    });

    m_employee = new CrmEmployeeFilter(this);
    m_employee->setOnChanged([this](std::optional<qint64> id) { m_controller->setEmployee(id); });
    m_employee->setOnRetry([this] { m_controller->retryEmployees(); });

    m_campaign =
        overviewFilterButton(QStringLiteral("campaignFilter"), QStringLiteral("Campaign"), this);
    m_campaignClear = overviewClearButton(QStringLiteral("campaignFilterClear"),
                                          QStringLiteral("All campaigns"), this);
    // The menu entries and the clear button both end in chooseCampaign(), so "__all__" has one
    // meaning in one place.
    connect(m_campaign, &QToolButton::clicked, this, &CrmMeetingsOverview::showCampaignMenu);
    connect(m_campaignClear, &QToolButton::clicked, this,
            [this] { chooseCampaign(QStringLiteral("__all__")); });
    QWidget *campaignBox = overviewPair(m_campaign, m_campaignClear, this);
    // A list tied to one campaign has nothing to choose here. This is set once; sync() changes
    // only the clear button inside the box.
    campaignBox->setVisible(!controller->fixedCampaignId());

    m_period = overviewFilterButton(QStringLiteral("periodFilter"), QStringLiteral("Period"), this);
    m_periodClear =
        overviewClearButton(QStringLiteral("periodFilterClear"), QStringLiteral("Any date"), this);
    connect(m_period, &QToolButton::clicked, this, &CrmMeetingsOverview::showPeriodMenu);
    connect(m_periodClear, &QToolButton::clicked, this,
            [this] { choosePeriod(QStringLiteral("__any__")); });
    QWidget *periodBox = overviewPair(m_period, m_periodClear, this);

    auto *toggles = new QWidget(this);
    auto *toggleRow = new QHBoxLayout(toggles);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(8);
    // The invalid QVariant is the value of "All". It becomes an empty optional on the way to the
    // controller and is turned back into an invalid QVariant in sync().
    m_meetingType = new MtgToggle(
        {{QVariant(), QStringLiteral("All"), {}, {}},
         {QStringLiteral("ONLINE"), QStringLiteral("Online"), QStringLiteral("videocam"), {}},
         {QStringLiteral("OFFLINE"), QStringLiteral("Offline"), QStringLiteral("place"), {}}},
        QVariant(), false, toggles);
    m_meetingType->setObjectName(QStringLiteral("meetingTypeToggle"));
    m_partyType = new MtgToggle({{QVariant(), QStringLiteral("All"), {}, {}},
                                 {QStringLiteral("client"), QStringLiteral("Clients"), {}, {}},
                                 {QStringLiteral("associate"), QStringLiteral("Associates"), {}, {}}},
                                QVariant(), false, toggles);
    m_partyType->setObjectName(QStringLiteral("partyTypeToggle"));
    const QStringList typeNames{QStringLiteral("typeAll"), QStringLiteral("typeOnline"),
                                QStringLiteral("typeOffline")};
    const QStringList partyNames{QStringLiteral("partyAll"), QStringLiteral("partyClients"),
                                 QStringLiteral("partyAssociates")};
    // The count of 3 has to match the options of both toggles and the two name lists; a new option
    // needs a change in all of them.
    for (int i = 0; i < 3; ++i) {
        m_meetingType->segment(i)->setObjectName(typeNames.at(i));
        m_partyType->segment(i)->setObjectName(partyNames.at(i));
    }
    toggleRow->addWidget(m_meetingType);
    toggleRow->addWidget(m_partyType);
    toggleRow->addStretch(1);
    // Keeps "All" apart from a real text: an invalid value gives no filter, while v.toString()
    // alone would give an empty string as the filter.
    const auto optionalText = [](const QVariant &v) {
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    connect(m_meetingType, &MtgToggle::changed, this, [this, optionalText](const QVariant &v) {
        m_controller->setMeetingType(optionalText(v));
    });
    connect(m_partyType, &MtgToggle::changed, this, [this, optionalText](const QVariant &v) {
        m_controller->setPartyType(optionalText(v));
    });
    QWidget *toggleBox = toggles;
    if (!wide) {
        // Narrow: the toggles scroll sideways.
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("overviewToggles"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        toggles->setStyleSheet(QStringLiteral("background:transparent;"));
        scroll->setWidget(toggles);
        // Measured after both toggles are in the row. The scroll bar's height is added so that the
        // bar, when it appears, doesn't cover the toggles; with the vertical bar switched off,
        // covered parts could not be reached by one.
        scroll->setFixedHeight(toggles->sizeHint().height() +
                               scroll->horizontalScrollBar()->sizeHint().height());
        toggleBox = scroll;
    }

    if (wide) {
        // Wide: the filters in one row inside a card.
        auto *card = new MtgCard(10, this);
        card->setObjectName(QStringLiteral("overviewFilters"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        // Full widths of 300 and 250; they give way before the window scrolls sideways.
        m_search->setMinimumWidth(180);
        m_search->setMaximumWidth(300);
        // The stretches repeat the full widths, so the fields grow in proportion, 300 to 250. At
        // their smallest the search and three filters need 180 + 3 × 150 = 630 pixels, plus 40 of
        // spacing and 20 of margins, before the toggles. The toggles' stretch of 1 gets next to
        // nothing until the fields reach their maximum widths.
        row->addWidget(m_search, 300);
        for (QWidget *w : {static_cast<QWidget *>(m_employee), campaignBox, periodBox}) {
            w->setMinimumWidth(150);
            w->setMaximumWidth(250);
            row->addWidget(w, 250);
        }
        row->addWidget(toggles, 1, Qt::AlignVCenter);
        layout->addWidget(card);
        // The people's failure is a line of its own under the row, as the campaigns' is.
        m_employee->tellFailureIn(layout);
    } else {
        for (QWidget *w : {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_employee),
                           campaignBox, periodBox, toggleBox})
            layout->addWidget(w);
    }
    // A failed campaign load: the failure with Retry, never a filter that reads as no campaigns.
    m_campaignFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_campaignFailure->setObjectName(QStringLiteral("campaignFilterFailure"));
    m_campaignFailure->hide();
    // The load runs detached and nothing here waits for it. The failure block itself is shown,
    // reworded or hidden only by sync().
    connect(m_campaignFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(m_controller->loadCampaigns()); });
    layout->addWidget(m_campaignFailure);
    // sync() touches the tiles, filters and failure block without null checks, so the connection
    // and the first call come after all of them have been created.
    connect(controller, &CrmMeetingsListController::changed, this, &CrmMeetingsOverview::sync);
    sync();
}

// An empty title hides the subtitle as well, even if one is given; an empty subtitle hides only
// itself.
void CrmMeetingsOverview::setHeading(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_title->setVisible(!title.isEmpty());
    m_subtitle->setVisible(!title.isEmpty() && !subtitle.isEmpty());
}

// Copies the controller's state into the widgets and can be called as often as needed. It leaves
// the search field alone, so a refresh in the middle of typing doesn't disturb the text or the
// cursor.
void CrmMeetingsOverview::sync()
{
    const QMap<QString, int> &counts = m_controller->counts();
    const QList<CrmMeetingView> views =
        crmMeetingViews(m_controller->fixedCampaignId().has_value());
    for (int i = 0; i < m_tiles.size(); ++i) {
        // The index is safe only while the views are as many as when the tiles were made, which
        // holds as long as the controller keeps having, or not having, a fixed campaign.
        const CrmMeetingView &view = views.at(i);
        // A key missing from the counts gives an invalid value rather than 0, so a count that
        // isn't known is not passed off as an empty view.
        m_tiles.at(i)->setValue(counts.contains(view.key) ? QVariant(counts.value(view.key))
                                                          : QVariant());
        m_tiles.at(i)->setSelected(m_controller->when() == view.key);
    }
    const QString employeesFailure = m_controller->employeesFailure();
    // A failure keeps the filter visible even when the controller reports that employees can't be
    // filtered; otherwise the message and its retry would disappear together.
    m_employee->setVisible(m_controller->canFilterEmployees() || !employeesFailure.isEmpty());
    m_employee->setState(m_controller->employees(), m_controller->wholeOrg(), true,
                         m_controller->employeeId());
    m_employee->setFailure(employeesFailure);
    const QString campaignsFailure = m_controller->campaignsFailure();
    if (!campaignsFailure.isEmpty())
        m_campaignFailure->setMessage(QStringLiteral("Campaigns could not be loaded: ") +
                                      campaignsFailure);
    // With a fixed campaign the campaign filter is hidden, so a failure to load its choices is not
    // reported either.
    m_campaignFailure->setVisible(!campaignsFailure.isEmpty() && !m_controller->fixedCampaignId());

    const auto campaign = m_controller->campaign();
    m_campaign->setText(crmCampaignFilterText(m_controller->campaigns(), campaign));
    // Grey stays for no filter, for "none" and for an id not in the list, since none of these
    // equals a listed campaign's id. Only a match takes its priority's colour.
    QColor flag(0xFF64748B);
    if (campaign)
        for (const CrmCampaign &c : m_controller->campaigns())
            if (QString::number(c.id) == *campaign)
                flag = QColor::fromRgba(crmCampaignPriorityColor(c.priority));
    m_campaign->setIcon(icons::icon(QStringLiteral("flag"), flag));
    m_campaignClear->setVisible(campaign.has_value());

    const auto period = m_controller->period();
    m_period->setText(period ? period->label() : QStringLiteral("Any date"));
    m_period->setIcon(icons::icon(QStringLiteral("calendar_month"),
                                  period ? QColor(0xFF004B93) : QColor(0xFF64748B)));
    m_periodClear->setVisible(period.has_value());

    const auto type = m_controller->meetingType();
    // An empty optional goes back to the invalid value that selects "All".
    m_meetingType->setSelected(type ? QVariant(*type) : QVariant());
    const auto party = m_controller->partyType();
    m_partyType->setSelected(party ? QVariant(*party) : QVariant());
}

// Only "__all__" is translated, to an empty filter. "none" and id texts go to the controller as
// they are, in the form crmCampaignFilterText() reads.
void CrmMeetingsOverview::chooseCampaign(const QString &value)
{
    if (value == QLatin1String("__all__"))
        m_controller->setCampaign(std::nullopt);
    else
        m_controller->setCampaign(value);
    sync();
}

// The menu is built anew at each opening, so names, counts and ticks are current. popup() returns
// at once, which is why the menu lives on the heap and deletes itself on closing.
void CrmMeetingsOverview::showCampaignMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("campaignMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(240);
    const auto current = m_controller->campaign();
    // The helper may capture by reference because it is called only before this method returns.
    // The triggered handler runs later, so it holds its own copy of value.
    const auto add = [&](const QString &value, const QString &label, const QColor &color,
                         bool checked, const QString &trailing = {}) {
        QAction *a =
            menu->addAction(icons::icon(QStringLiteral("flag"), color, 16),
                            trailing.isEmpty() ? label : label + QStringLiteral("   ") + trailing);
        a->setCheckable(true);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [this, value] { chooseCampaign(value); });
    };
    add(QStringLiteral("__all__"), QStringLiteral("All campaigns"), QColor(0xFF64748B), !current);
    // Comparing an empty optional with a text gives false, so without a filter only "All
    // campaigns" is ticked.
    add(QStringLiteral("none"), QStringLiteral("Not in a campaign"), QColor(0xFF64748B),
        current == QStringLiteral("none"));
    if (!m_controller->campaigns().isEmpty())
        menu->addSeparator();
    // The number after the name is the campaign's meeting count: a campaign "Renewals" with id 12
    // and 7 meetings reads "Renewals   7" and is ticked when the filter is "12".
    for (const CrmCampaign &c : m_controller->campaigns())
        add(QString::number(c.id), c.name, QColor::fromRgba(crmCampaignPriorityColor(c.priority)),
            current == QString::number(c.id), QString::number(c.meetingCount));
    menu->popup(m_campaign->mapToGlobal(QPoint(0, m_campaign->height())));
}

void CrmMeetingsOverview::showPeriodMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("periodMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(240);
    // Today is the date in India, not the computer's own. choosePeriod() uses the same source, so
    // the ticks and the periods set agree on which month is the current one.
    const QDate today = CrmMeetingPeriod::todayInIndia();
    const auto period = m_controller->period();
    const auto add = [&](const QString &value, const QString &label) {
        QAction *a = menu->addAction(label);
        a->setCheckable(true);
        a->setChecked(crmPeriodChoiceChecked(value, period, today));
        connect(a, &QAction::triggered, this, [this, value] { choosePeriod(value); });
    };
    add(QStringLiteral("__any__"), QStringLiteral("Any date"));
    menu->addSeparator();
    add(QStringLiteral("week"), QStringLiteral("This week"));
    add(QStringLiteral("this_month"), QStringLiteral("This month"));
    add(QStringLiteral("last_month"), QStringLiteral("Last month"));
    menu->addSeparator();
    add(QStringLiteral("month"), QStringLiteral("Choose a month…"));
    add(QStringLiteral("range"), QStringLiteral("Date range…"));
    menu->popup(m_period->mapToGlobal(QPoint(0, m_period->height())));
}

// "month" and "range" open a dialog and return early. Falling through to the last lines would
// clear the period before the user had picked anything. Cancelling either dialog leaves the period
// as it was.
void CrmMeetingsOverview::choosePeriod(const QString &choice)
{
    const QDate today = CrmMeetingPeriod::todayInIndia();
    const auto period = m_controller->period();
    if (choice == QLatin1String("month")) {
        // Only a period that is itself a month sets the starting month; with a week, a range or no
        // period the picker starts at today.
        const QDate initial =
            period && period->kind() == QLatin1String("month") ? period->from() : today;
        // The bounds run from January 2024 to December of next year: with today in 2025 the last
        // is 1 December 2026. The day is of no account, since only year and month are read from
        // the pick.
        auto *dialog = new CrmMeetingsMonthPicker(initial, QDate(2024, 1, 1),
                                                  QDate(today.year() + 1, 12, 1), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            const QDate picked = dialog->picked();
            m_controller->setPeriod(CrmMeetingPeriod::month(picked.year(), picked.month()));
            sync();
        });
        DialogBackdrop::present(dialog, this);
        return;
    }
    if (choice == QLatin1String("range")) {
        // The lambda captures nothing on purpose: pick is gone when this method returns, while the
        // coroutine is still waiting for the dialog, and captures would be gone with it.
        // Parameters are copied into the coroutine and stay valid.
        const auto pick = [](QPointer<CrmMeetingsOverview> self, QDate first, QDate last,
                             QDate from, QDate to) -> QCoro::Task<> {
            auto picking = date_pick::pickRange(
                self, from, to, first, last,
                DateRangePickOptions{QColor(palette::brandBlue), QStringLiteral("Meetings between"),
                                     {}, 0});
            const auto picked = co_await std::move(picking);
            // The header may have been destroyed while the dialog was open, so the guarded pointer
            // is tested after the wait and before each use of self. An empty result means no range
            // was chosen.
            if (!self || !picked)
                co_return;
            self->m_controller->setPeriod(CrmMeetingPeriod::range(picked->first, picked->second));
            self->sync();
        };
        // Unlike the month picker, a period of whatever kind supplies the starting dates here;
        // without one, two invalid dates are passed. With today in 2025 the last day on offer is
        // 31 December 2027.
        detach(pick(QPointer<CrmMeetingsOverview>(this), QDate(2024, 1, 1),
                    QDate(today.year() + 2, 12, 31), period ? period->from() : QDate(),
                    period ? period->to() : QDate()));
        return;
    }
    // What remains are the fixed choices and "__any__", whose empty result takes the period filter
    // off.
    m_controller->setPeriod(crmPeriodOfChoice(choice, today));
    sync();
}
