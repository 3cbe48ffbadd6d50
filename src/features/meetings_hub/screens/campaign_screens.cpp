/*
 * Shows campaigns in two places: a desk that pairs them with a list of clients and associates, and
 * a page for one campaign with its meetings. On the desk, one campaign loader feeds the side
 * panel, the summary card and the picker sheet, while a second loader feeds the party list; picks
 * and filters change members first, then the loaders and the widgets follow. Both views switch
 * layout at 840 pixels by dropping their widgets and building them again from members, so lasting
 * state belongs in members. Coroutines that touch a view after an await test a QPointer first,
 * because it may have closed meanwhile. Successful edits are followed by a reload, not by patching
 * the shown data.
 */
#include "features/meetings_hub/screens/campaign_screens.h"

#include "features/meetings_hub/models/tagged_meetings.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_sheet.h"

#include "core/async.h"
#include "core/widgets/pill.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings_hub/widgets/hub_load_state.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/screens/meeting_detail_screen.h"
#include "features/meetings/screens/meetings_overview_header.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_filter_product.h"
#include "features/meetings_hub/widgets/party_rows.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_list_view.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/screens/party_profile_pane.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/campaign_sheets.h"
#include "features/meetings_hub/widgets/party_list_body.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QWidgetAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Waits for the tasks one after another. A QCoro task starts running when it is created, so tasks
// already in the vector overlap and the wait is about as long as the slowest one. An exception
// from a task leaves at its await, before the later ones are waited for.
QCoro::Task<> allOf(std::vector<QCoro::Task<>> tasks)
{
    for (auto &t : tasks)
        co_await std::move(t);
}

QString statusLabel(const QString &status)
{
    // "all" is a filter value of the loader and not a status a campaign carries, so it gets its
    // label here before the shared status labels are asked.
    if (status == QLatin1String("all"))
        return QStringLiteral("All");
    return campaignStatusLabel(status);
}

// One clickable line of the campaign panel: icon, label and an optional number. The chosen look
// wins over the faded one for the text, but the icon follows faded alone, so a chosen archived
// campaign has a bold blue name beside a muted flag.
class PanelTile : public hub_kit::TapFrame
{
public:
    PanelTile(const QColor &color, const QString &icon, const QString &label, std::optional<int> count, bool chosen,
              bool faded, QWidget *parent)
        : TapFrame(parent)
    {
        setObjectName(QStringLiteral("panelTile"));
        // A plain widget subclass paints a style sheet background only with this attribute;
        // without it the chosen tile would have no tint.
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(chosen ? QStringLiteral("#panelTile{background:rgba(0,75,147,0.08);border-radius:6px;}")
                             : QStringLiteral("#panelTile{background:transparent;}"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(8, 6, 8, 6);
        h->setSpacing(8);
        auto *i = new QLabel(this);
        i->setPixmap(icons::icon(icon, faded ? QColor(mtg::muted) : color, 15).pixmap(15, 15));
        h->addWidget(i);
        const QString style = chosen ? QStringLiteral("font-size:12.5px;font-weight:700;color:#004B93;")
                              : faded ? QStringLiteral("font-size:12.5px;font-weight:500;color:#64748B;")
                                      : QStringLiteral("font-size:12.5px;font-weight:500;color:#1E293B;");
        h->addWidget(crm_meetings_ui::plainLabel(label, style, QStringLiteral("panelTileLabel"), false), 1);
        // Tests whether a number was given, not its value: a count of 0 is drawn as "0", and only
        // an empty optional leaves the number out.
        if (count)
            h->addWidget(crm_meetings_ui::plainLabel(QString::number(*count),
                                                     chosen ? QStringLiteral("font-size:11px;font-weight:700;color:#004B93;")
                                                            : QStringLiteral("font-size:11px;font-weight:700;color:#64748B;"),
                                                     QStringLiteral("panelTileCount"), false));
    }
};

// Builds one figure over its caption for the summary card. The number's object name is made from
// the caption, so "Overdue" gives "stat_Overdue", and rewording a caption renames the label too.
QWidget *stat(int value, const QString &label, const QColor &color, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    c->addWidget(crm_meetings_ui::plainLabel(QString::number(value),
                                             QStringLiteral("font-size:16px;font-weight:900;color:%1;").arg(color.name()),
                                             QStringLiteral("stat_") + label, false));
    c->addWidget(crm_meetings_ui::plainLabel(label, QStringLiteral("font-size:10.5px;color:#64748B;"), {}, false));
    return w;
}

} // namespace

// ---------------------------------------------------------------- loader

CrmDeskCampaignsLoader::CrmDeskCampaignsLoader(QObject *parent) : QObject(parent)
{
    // The first load starts during construction, and its first changed signal goes out before
    // anyone can have connected. A view built on the loader therefore has to read the current
    // state itself once, as the panel does at the end of its constructor.
    detach(reload());
}

// Loads the campaign list and the party counts together and publishes them with one changed
// signal. Calls may overlap; the latest one decides what is kept.
QCoro::Task<> CrmDeskCampaignsLoader::reload()
{
    // Numbers this load. If load 3 starts while load 2 is waiting, load 2 resumes with seq 2
    // against m_seq 3 and leaves without touching the result.
    const int seq = ++m_seq;
    m_loading = true;
    m_error.reset();
    // Announces the loading state at once, so that views can show it before the answers arrive.
    if (!m_disposed)
        emit changed();
    QPointer<CrmDeskCampaignsLoader> self(this);
    // Both fetches are created before either is awaited, so they run side by side and not one
    // after the other.
    auto countsTask = hub_kit::tryFetch(
        [this] { return CrmMeetingsService::fetchCampaignPartyCounts(employee, products); });
    // A local of the coroutine frame, which stays alive while the fetch writes to it through the
    // reference. It reaches m_skipped only when this load is the one applied, so a superseded load
    // cannot change the shown number.
    int skipped = 0;
    auto listTask = hub_kit::tryFetch(
        [this, &skipped] { return CrmMeetingsService::fetchCampaigns(status, &skipped); });
    hub_kit::Fetched<QList<CrmCampaign>> list = co_await std::move(listTask);
    hub_kit::Fetched<CrmCampaignPartyCounts> counts = co_await std::move(countsTask);
    // self has to be tested first: the other two conditions read members, which are gone if the
    // loader was deleted during the await. A superseded load also leaves m_loading set, because
    // the newer load is still running and will clear it.
    if (!self || m_disposed || seq != m_seq)
        co_return;
    if (list) {
        m_campaigns = *list;
        m_skipped = skipped;
    } else {
        // The earlier campaigns stay in place beside the error, so a view can keep showing them
        // after a failed reload.
        m_error = list.failure;
    }
    // The counts are secondary: if they fail, the earlier ones stay and no error is set, since the
    // list alone decides whether the load failed.
    if (counts)
        m_counts = *counts;
    m_loading = false;
    emit changed();
}

// Names the view that the loaded data belongs to, which lets the panel tell a reload of the same
// view from a load of another one. Status ACTIVE, person 7 and products B and A give
// "ACTIVE|7|A,B"; without a person it is "ACTIVE||A,B".
QString CrmDeskCampaignsLoader::viewKey() const
{
    QStringList codes = products;
    // Sorted on a copy, so the same products picked in another order give the same key and the
    // caller's order is untouched.
    codes.sort();
    return status + QLatin1Char('|') + (employee ? QString::number(*employee) : QString()) + QLatin1Char('|') +
           codes.join(QLatin1Char(','));
}

// Changes the filter and reloads without waiting. Choosing the current status does nothing; code
// that needs a reload in any case, or has to wait for it, sets the field and calls reload()
// itself.
void CrmDeskCampaignsLoader::setStatus(const QString &s)
{
    if (s == status)
        return;
    status = s;
    detach(reload());
}

// Splits campaigns into priority groups in the fixed order high, medium, low, keeping the incoming
// order within a group. LOW, HIGH and an unknown code come out as HIGH, then MEDIUM with the
// unknown one, then LOW.
QList<QPair<QString, QList<CrmCampaign>>> CrmDeskCampaignsLoader::grouped(const QList<CrmCampaign> &campaigns)
{
    QList<QPair<QString, QList<CrmCampaign>>> out;
    for (const QString &p : {QStringLiteral("HIGH"), QStringLiteral("MEDIUM"), QStringLiteral("LOW")}) {
        QList<CrmCampaign> list;
        for (const CrmCampaign &c : campaigns) {
            // A priority the desk does not know is listed under Medium, as its style shows it.
            const QString code = c.priority == QLatin1String("HIGH") || c.priority == QLatin1String("LOW")
                                     ? c.priority
                                     : QStringLiteral("MEDIUM");
            if (code == p)
                list.append(c);
        }
        // A priority without campaigns gets no entry, so the panel never draws a heading with
        // nothing under it.
        if (!list.isEmpty())
            out.append({p, list});
    }
    return out;
}

// Words the empty panel by filter. Only the ACTIVE text invites making a campaign, which matches
// the create button that the panel shows for that status alone.
QString CrmDeskCampaignsLoader::emptyText(const QString &status)
{
    if (status == QLatin1String("ACTIVE"))
        return QStringLiteral("No campaigns yet. Make one, then file meetings under it.");
    if (status == QLatin1String("all"))
        return QStringLiteral("No campaigns.");
    return QStringLiteral("No ") + statusLabel(status).toLower() + QStringLiteral(" campaigns.");
}

// ---------------------------------------------------------------- panel

namespace {

// A menu row drawn by its own widget: a left click picks it.
class TapRow : public QWidget
{
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release has to fall inside the row, so pressing on it and dragging away before
        // letting go picks nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
            // Runs a copy of the callback and returns without touching a member afterwards, so the
            // call stays valid even if it leads to this row being deleted.
            const auto tap = onTap;
            tap();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
};

} // namespace

// Builds the frame once: heading, status menu, buttons and the scrolling area; the tiles come from
// rebuild(). The loader belongs to the caller and is shared, so a status chosen here also changes
// what other views of that loader show. An empty onHide means a panel that cannot be hidden, as in
// the picker sheet.
CrmCampaignPanel::CrmCampaignPanel(CrmDeskCampaignsLoader *loader, std::optional<qint64> chosen,
                                   std::function<void(std::optional<qint64>)> onPick, std::function<void()> onCreate,
                                   std::function<void()> onHide, QWidget *parent)
    : QWidget(parent), m_loader(loader), m_chosen(chosen), m_onPick(std::move(onPick)), m_onCreate(std::move(onCreate))
{
    setObjectName(QStringLiteral("crmCampaignPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmCampaignPanel{background:white;}"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(12, 8, 4, 8);
    head->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("CAMPAIGNS"),
                                                QStringLiteral("font-size:10.5px;font-weight:700;letter-spacing:0.6px;color:#64748B;"),
                                                {}, false),
                    1);
    m_status = new QPushButton(this);
    m_status->setObjectName(QStringLiteral("panelStatus"));
    m_status->setToolTip(QStringLiteral("Which campaigns"));
    m_status->setFlat(true);
    m_status->setStyleSheet(QStringLiteral("QPushButton{font-size:11.5px;font-weight:600;color:#004B93;border:none;padding:2px 4px;}"
                                           "QPushButton::menu-indicator{image:none;}"));
    auto *menu = new QMenu(m_status);
    menu->setObjectName(QStringLiteral("panelStatusMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu{background:white;border:1px solid #E2E8F0;border-radius:8px;padding:4px 0;}"));
    // Rebuilt at each opening, so the loader's current status is the marked one.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // QMenu deletes the actions it owns here, and each QWidgetAction takes its row widget with
        // it, so repeated openings do not pile up rows.
        menu->clear();
        for (const auto &[value, label, icon] :
             QList<std::tuple<QString, QString, QString>>{{QStringLiteral("ACTIVE"), QStringLiteral("Active"), QStringLiteral("bolt")},
                                                          {QStringLiteral("COMPLETED"), QStringLiteral("Completed"), QStringLiteral("task_alt")},
                                                          {QStringLiteral("ARCHIVED"), QStringLiteral("Archived"), QStringLiteral("inventory_2")},
                                                          {QStringLiteral("all"), QStringLiteral("All"), QStringLiteral("outlined_flag")}}) {
            const QString v = value;
            const bool current = m_loader->status == v;
            auto *action = new QWidgetAction(menu);
            // Created without a parent, because setDefaultWidget() below hands the row over to the
            // action.
            auto *row = new TapRow;
            row->setObjectName(QStringLiteral("statusOption"));
            row->setProperty("value", v);
            row->setProperty("current", current);
            row->setAttribute(Qt::WA_StyledBackground);
            row->setAttribute(Qt::WA_Hover);
            row->setFixedHeight(38);
            row->setMinimumWidth(160);
            row->setCursor(Qt::PointingHandCursor);
            row->setStyleSheet(QStringLiteral("#statusOption{background:white;}#statusOption:hover{background:#F1F5F9;}"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(12, 0, 16, 0);
            line->setSpacing(10);
            auto *glyph = new QLabel(row);
            glyph->setPixmap(icons::icon(icon, current ? QColor(mtg::brandBlue) : QColor(mtg::muted), 16).pixmap(16, 16));
            line->addWidget(glyph);
            auto *text = crm_meetings_ui::plainLabel(
                label,
                current ? QStringLiteral("font-size:13px;font-weight:600;color:#004B93;background:transparent;")
                        : QStringLiteral("font-size:13px;color:#1E293B;background:transparent;"),
                QStringLiteral("statusOptionText"), false);
            line->addWidget(text, 1);
            action->setDefaultWidget(row);
            action->setText(label);
            connect(action, &QAction::triggered, this, [this, v] { m_loader->setStatus(v); });
            // The row handles the mouse release itself and does not pass it on, so it has to close
            // the menu and trigger the action on its own. Closing comes first, so the popup is
            // already gone when the status change redraws the panel.
            row->onTap = [action, menu] {
                menu->close();
                action->trigger();
            };
            menu->addAction(action);
        }
    });
    m_status->setMenu(menu);
    head->addWidget(m_status);
    auto *create = new QToolButton(this);
    create->setObjectName(QStringLiteral("panelNewCampaign"));
    create->setToolTip(QStringLiteral("New campaign"));
    create->setAutoRaise(true);
    create->setIcon(icons::icon(QStringLiteral("add"), QColor(mtg::brandBlue), 18));
    connect(create, &QToolButton::clicked, this, [this] {
        if (m_onCreate)
            m_onCreate();
    });
    head->addWidget(create);
    if (onHide) {
        auto *hide = new QToolButton(this);
        hide->setObjectName(QStringLiteral("panelHide"));
        hide->setToolTip(QStringLiteral("Hide campaigns"));
        hide->setAutoRaise(true);
        hide->setIcon(icons::icon(QStringLiteral("chevron_left"), QColor(mtg::muted), 18));
        connect(hide, &QToolButton::clicked, this, onHide);
        head->addWidget(hide);
    }
    col->addLayout(head);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    m_rows = new QVBoxLayout(inner);
    m_rows->setContentsMargins(6, 0, 6, 12);
    m_rows->setSpacing(1);
    // The scroll area takes ownership of inner, and m_rows lives in inner. Clearing m_rows
    // therefore replaces the tiles and leaves the scroll area itself standing.
    scroll->setWidget(inner);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("panelState"));
    // Retry and the pull gesture below start the same reload with the loader's current filters;
    // overlapping starts are sorted out by its load number.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(m_loader->reload()); });
    col->addWidget(m_state, 1);
    pull_to_refresh::attach(scroll, [this] { detach(m_loader->reload()); });
    connect(m_loader, &CrmDeskCampaignsLoader::changed, this, &CrmCampaignPanel::rebuild);
    // The loader may have finished long before this panel was made, for example when the picker
    // sheet opens, and then no changed signal would come to fill it.
    rebuild();
}

// Moves the mark without calling m_onPick. The owner can therefore call this from its own pick
// handler without starting a loop.
void CrmCampaignPanel::setChosen(std::optional<qint64> chosen)
{
    m_chosen = chosen;
    rebuild();
}

// Returns the texts of the tiles, group headings and empty notice. The labels are found by the
// object names that PanelTile and rebuild() give them, so a renamed label drops out of the result.
QStringList CrmCampaignPanel::lines() const
{
    QStringList out;
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->objectName() == QLatin1String("panelTileLabel") || l->objectName() == QLatin1String("panelGroup") ||
            l->objectName() == QLatin1String("panelEmpty"))
            out << l->text();
    }
    return out;
}

// Redraws the status button and all tiles from the loader's current data. Runs on each changed
// signal and on each new choice.
void CrmCampaignPanel::rebuild()
{
    m_status->setText(statusLabel(m_loader->status) + QStringLiteral(" ▾"));
    // The "All" tile is a row of its own: an answer without campaigns still shows it.
    hub_load_state::follow(m_state, m_load, m_loadKey, m_loader->loading(), m_loader->error(), 1,
                           m_loader->skipped(), m_loader->viewKey());
    // The tiles stay while a reload runs and after it fails (not current); a load of another
    // status or person shows its own state.
    if (!m_state->showsRows())
        return;
    // Deletion is deferred because this can run from inside a tile's own click: the tap calls
    // m_onPick, the desk calls setChosen(), and that lands here. Deleting at once would destroy
    // the tile while its handler is still running.
    clearLayout(m_rows, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_rows->parentWidget();
    // Stands for no campaign at all, so it is marked when m_chosen is empty, and its tap passes an
    // empty optional on.
    auto *all = new PanelTile(QColor(mtg::brandBlue), QStringLiteral("contacts"), QStringLiteral("All clients & associates"),
                              std::optional<int>(m_loader->counts().all), !m_chosen, false, host);
    all->onTap = [this] {
        if (m_onPick)
            m_onPick(std::nullopt);
    };
    m_rows->addWidget(all);
    const auto &list = m_loader->campaigns();
    if (list.isEmpty()) {
        {
            m_rows->addWidget(crm_meetings_ui::plainLabel(CrmDeskCampaignsLoader::emptyText(m_loader->status),
                                                          QStringLiteral("font-size:12px;color:#64748B;padding:8px;"),
                                                          QStringLiteral("panelEmpty")));
            // The button goes with the ACTIVE text, which asks for a first campaign; an empty
            // completed or archived list offers none.
            if (m_loader->status == QLatin1String("ACTIVE")) {
                auto *create = new QPushButton(icons::icon(QStringLiteral("add"), QColor(mtg::brandBlue), 14), QStringLiteral("New campaign"), host);
                create->setObjectName(QStringLiteral("panelEmptyCreate"));
                crm_meetings_ui::mtgOutlinedButton(create);
                connect(create, &QPushButton::clicked, this, [this] {
                    if (m_onCreate)
                        m_onCreate();
                });
                m_rows->addWidget(create, 0, Qt::AlignLeft);
            }
        }
    } else {
        for (const auto &[priority, campaigns] : CrmDeskCampaignsLoader::grouped(list)) {
            const CampaignPriorityStyle st = CampaignPriorityStyle::of(priority);
            m_rows->addSpacing(6);
            m_rows->addWidget(crm_meetings_ui::plainLabel((st.label + QStringLiteral(" priority")).toUpper(),
                                                          QStringLiteral("font-size:9.5px;font-weight:700;color:%1;padding-left:8px;")
                                                              .arg(st.color.name()),
                                                          QStringLiteral("panelGroup"), false));
            for (const CrmCampaign &c : campaigns) {
                // A campaign missing from the counts, for instance while they have not arrived,
                // shows 0 rather than no number. Campaigns that are not ACTIVE are drawn faded,
                // which matters under the "All" filter where they mix.
                auto *tile = new PanelTile(st.color, QStringLiteral("flag"), c.name, m_loader->counts().campaigns.value(c.id, 0),
                                           m_chosen == c.id, c.status != QLatin1String("ACTIVE"), host);
                // Copied for the tap handler, because c refers into the temporary groups of this
                // loop, which are gone by the time of a click.
                const qint64 id = c.id;
                tile->onTap = [this, id] {
                    if (m_onPick)
                        m_onPick(id);
                };
                m_rows->addWidget(tile);
            }
        }
    }
    // Takes up the spare height, so that a few tiles stay together at the top and are not spread
    // over the panel.
    m_rows->addStretch();
}

// ---------------------------------------------------------------- desk

namespace {

// Sets a campaign's status through guard; after a time-out the campaign is read again.
QCoro::Task<send::Outcome> sendCampaignStatus(send::SendGuard *guard, qint64 id, QString status)
{
    // A coroutine lambda reads its captures through the lambda object, so that object must outlive
    // the run. step and check are locals of this coroutine and last until the await at the end has
    // returned.
    send::SendStep step = [id, status](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto task = CrmMeetingsService::setCampaignStatus(id, status);
            co_await std::move(task);
        } catch (const std::exception &e) {
            // A failed request is turned into an outcome, so callers look at the outcome's kind
            // and need no try block of their own for it.
            co_return meetings_send::failure(e);
        }
        co_return send::Outcome::done();
    };
    // Compares the status now stored with the one that was sent. After sending ARCHIVED, reading
    // ARCHIVED means the change arrived and reading ACTIVE means it did not; if the read fails
    // too, the answer is unknown and carries the error text.
    send::CheckStep check = [id, status]() -> QCoro::Task<send::CheckResult> {
        try {
            auto task = CrmMeetingsService::fetchCampaign(id);
            const CrmCampaign now = co_await std::move(task);
            co_return now.status == status ? send::CheckResult::found() : send::CheckResult::notFound();
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(crm_meetings_ui::errorText(e));
        }
    };
    // The key joins campaign and target status, as in "42 ARCHIVED", so the same change always has
    // the same key and another status or campaign has a different one.
    QCoro::Task<send::Outcome> sending =
        guard->run(QByteArray::number(id) + ' ' + status.toUtf8(), step, check);
    co_return co_await std::move(sending);
}

} // namespace

// Creates the guard and both loaders once; rebuild() only makes widgets around them. That way
// changing the layout does not load anything again by itself.
CrmCampaignDeskView::CrmCampaignDeskView(HubRefresh hubRefresh, QWidget *parent)
    : QWidget(parent), m_hubRefresh(std::move(hubRefresh))
{
    setObjectName(QStringLiteral("crmCampaignDeskView"));
    m_live = new LiveState(this, this);
    m_status = meetings_send::makeGuard(this, this, {QStringLiteral("the campaign"), QStringLiteral("updated")});
    m_campaigns = new CrmDeskCampaignsLoader(this);
    CrmPartyListOptions options;
    options.team = true;
    m_parties = new CrmPartyListLoader(options, this);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    connect(m_campaigns, &CrmDeskCampaignsLoader::changed, this, &CrmCampaignDeskView::onCampaignsLoaded);
    // resizeEvent() skips its rebuild until this is set. From here on the members that rebuild()
    // needs exist.
    m_built = true;
    rebuild();
    // Started after the first rebuild, so the employee filter is already there when the answer
    // comes. Until then the filter shows the members' starting values.
    detach(loadEmployees());
    // Declares named shortcuts that act on the first loaded row, through the same pick() and
    // open() a click would use. With nothing loaded yet they do nothing.
    screen_openers::declare(this, QStringLiteral("first campaign"), [this] {
        if (!m_campaigns->campaigns().isEmpty())
            pick(m_campaigns->campaigns().first().id);
    });
    screen_openers::declare(this, QStringLiteral("first party"), [this] {
        if (!m_parties->rows().isEmpty()) {
            const QJsonObject row = m_parties->rows().first();
            open(m_wideBuilt, m_parties->type(), row.value(QLatin1String("id")).toInteger(),
                 row.value(QLatin1String("name")).toString());
        }
    });
}

CrmCampaignDeskView::~CrmCampaignDeskView()
{
    // The loaders are children of this view and are deleted only later, by the base destructor.
    // Disposing them now makes a load that ends in between stop before it reports to a view
    // already being torn down.
    m_campaigns->dispose();
    m_parties->dispose();
}

// Looks the chosen id up in the loaded list and returns a copy. Empty means either that nothing is
// chosen or that the list does not hold the campaign, so it does not prove that m_chosenCampaign
// is empty.
std::optional<CrmCampaign> CrmCampaignDeskView::campaign() const
{
    if (!m_chosenCampaign)
        return std::nullopt;
    for (const CrmCampaign &c : m_campaigns->campaigns()) {
        if (c.id == *m_chosenCampaign)
            return c;
    }
    return std::nullopt;
}

void CrmCampaignDeskView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the width crosses 840: going from 900 to 1000 keeps the widgets, going
    // from 900 to 839 replaces them.
    if (m_built && (width() >= 840) != m_wideBuilt)
        rebuild();
}

void CrmCampaignDeskView::onCampaignsLoaded()
{
    // Drops a choice that the list no longer holds, such as active campaign 5 after switching to
    // COMPLETED. This waits for a load that finished without error, since during a load or after a
    // failure a missing campaign proves nothing.
    if (!m_campaigns->loading() && !m_campaigns->error() && m_chosenCampaign && !campaign())
        pick(std::nullopt);
    else
        rebuildSummary();
}

// The one place where the desk's campaign changes. The id is stored first because campaign(), and
// through it the summary, reads it; the party list is then narrowed to the campaign, or widened
// again for an empty id.
void CrmCampaignDeskView::pick(std::optional<qint64> id)
{
    m_chosenCampaign = id;
    m_parties->setCampaign(id);
    // There is no panel in the narrow layout or while the rail is collapsed.
    if (m_panel)
        m_panel->setChosen(id);
    rebuildSummary();
    // The hint in the empty right pane is worded by whether a campaign is chosen, so it has to be
    // drawn again. With a party open that hint is not on screen.
    if (m_wideBuilt && !m_chosenParty)
        rebuild();
}

// Replaces the desk's whole layout from members: rail or panel, list pane and, when wide, the
// right pane. Both loaders survive, so their rows show again without a new request.
void CrmCampaignDeskView::rebuild()
{
    // Many calls come from a widget inside this row, such as the hide button or a tapped party, so
    // the old widgets are hidden now and deleted after their handlers have returned.
    clearLayout(m_row, LayoutClear::HideAndDeleteLater);
    // These point into the widgets just dropped and exist only in some layouts. pick() and
    // rebuildSummary() test them for null, so they must not keep old addresses.
    m_panel = nullptr;
    m_summaryHolder = nullptr;
    m_pickerField = nullptr;
    m_shownPartyKey.clear();
    const bool wide = width() >= 840;
    // Records the layout actually built. resizeEvent() compares the width with it, and summary and
    // selection code use it, so it has to change together with the widgets.
    m_wideBuilt = wide;
    QPointer<CrmCampaignDeskView> self(this);
    auto line = [this]() {
        auto *l = new QFrame(this);
        l->setFixedWidth(1);
        l->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
        return l;
    };
    if (wide) {
        // The collapsed rail keeps a flag in the chosen campaign's priority colour, or a muted one
        // without a campaign. The collapsed state is a member, so it outlasts resizes and
        // rebuilds.
        if (m_railCollapsed) {
            auto *rail = new QWidget(this);
            rail->setObjectName(QStringLiteral("deskRail"));
            rail->setFixedWidth(44);
            rail->setAttribute(Qt::WA_StyledBackground);
            rail->setStyleSheet(QStringLiteral("#deskRail{background:white;}"));
            auto *rc = new QVBoxLayout(rail);
            auto *show = new QToolButton(rail);
            show->setObjectName(QStringLiteral("deskShowCampaigns"));
            show->setToolTip(QStringLiteral("Show campaigns"));
            show->setAutoRaise(true);
            show->setIcon(icons::icon(QStringLiteral("chevron_right"), QColor(mtg::muted), 18));
            connect(show, &QToolButton::clicked, this, [this] {
                m_railCollapsed = false;
                rebuild();
            });
            rc->addWidget(show, 0, Qt::AlignHCenter);
            const auto c = campaign();
            auto *flag = new QLabel(rail);
            flag->setPixmap(icons::icon(QStringLiteral("flag"), c ? CampaignPriorityStyle::of(c->priority).color : QColor(mtg::muted), 16)
                                .pixmap(16, 16));
            rc->addWidget(flag, 0, Qt::AlignHCenter);
            rc->addStretch();
            m_row->addWidget(rail);
        } else {
            // The callbacks hold a QPointer and not the raw view, so a call arriving after the
            // desk is gone does nothing.
            m_panel = new CrmCampaignPanel(
                m_campaigns, m_chosenCampaign, [self](std::optional<qint64> id) { if (self) self->pick(id); },
                [self] { if (self) detach(self->createCampaign()); },
                [self] {
                    if (!self)
                        return;
                    self->m_railCollapsed = true;
                    self->rebuild();
                },
                this);
            m_panel->setFixedWidth(240);
            m_row->addWidget(m_panel);
        }
        m_row->addWidget(line());
    }
    // List pane.
    m_listPane = new QWidget(this);
    m_listPane->setObjectName(QStringLiteral("deskListPane"));
    m_listPane->setAttribute(Qt::WA_StyledBackground);
    m_listPane->setStyleSheet(QStringLiteral("#deskListPane{background:white;}"));
    // Where the window is too low for the filters over the list (a failed reload's notices
    // over them included), the pane scrolls as a whole.
    auto *paneContent = new QWidget;
    auto *paneLayout = new QVBoxLayout(m_listPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(screen_layout::scrollWhenShort(paneContent, m_listPane, Qt::Vertical));
    auto *lp = new QVBoxLayout(paneContent);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);
    // Without room for the panel, a field takes its place and opens the same panel in a sheet.
    if (!wide) {
        auto *pickerWrap = new QWidget(m_listPane);
        auto *pw = new QVBoxLayout(pickerWrap);
        pw->setContentsMargins(10, 10, 10, 0);
        auto *field = new MtgPickerField(QStringLiteral("flag"), QStringLiteral("All clients & associates"), false, pickerWrap);
        field->setObjectName(QStringLiteral("deskCampaignField"));
        connect(field, &MtgPickerField::tapped, this, [this] { detach(pickFromSheet()); });
        pw->addWidget(field);
        // Kept as a general pointer and cast back to MtgPickerField in rebuildSummary(), so both
        // places have to agree on the widget's class.
        m_pickerField = field;
        lp->addWidget(pickerWrap);
    }
    auto *summaryWrap = new QWidget(m_listPane);
    // A holder of its own lets rebuildSummary() swap the card after each load without touching the
    // filters or the list's scroll position.
    m_summaryHolder = new QVBoxLayout(summaryWrap);
    m_summaryHolder->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(summaryWrap);
    auto *filters = new QWidget(m_listPane);
    filters->setObjectName(QStringLiteral("deskFilters"));
    filters->setAttribute(Qt::WA_StyledBackground);
    filters->setStyleSheet(QStringLiteral("#deskFilters{border-bottom:1px solid #E2E8F0;}"));
    auto *fl = new QVBoxLayout(filters);
    fl->setContentsMargins(10, 10, 10, 10);
    fl->setSpacing(8);
    m_employeeFilter = new CrmEmployeeFilter(filters);
    // The filter is a new widget after each rebuild, so its options and selection come from
    // members. Anything kept in the old widget alone would be lost on a resize.
    m_employeeFilter->setState(m_employees, m_wholeOrg, true, m_employee);
    m_employeeFilter->setOnChanged([self](std::optional<qint64> id) { if (self) self->setEmployee(id); });
    m_employeeFilter->setOnRetry([self] {
        if (self)
            detach(self->loadEmployees());
    });
    // Shown to those who may filter, and also when that could not be found out, so that the
    // failure and its retry are visible.
    m_employeeFilter->setVisible(m_canFilter || !m_employeesFailure.isEmpty());
    m_employeeFilter->setFailure(m_employeesFailure);
    fl->addWidget(m_employeeFilter);
    m_productFilter = new CrmProductFilter(filters);
    m_productFilter->setSelected(m_products);
    stylePickerButton(m_productFilter);
    m_productFilter->setOnChanged([self](QStringList codes) { if (self) self->setProducts(codes); });
    fl->addWidget(m_productFilter);
    fl->addWidget(new CrmPartyListHeader(m_parties, false, filters));
    lp->addWidget(filters);
    auto *body = new CrmPartyListBody(m_parties, m_listPane);
    body->setObjectName(QStringLiteral("deskPartyList"));
    // wide is captured by value: the list opens parties in the way that fits the layout it was
    // built for.
    body->setOnOpen([self, wide](QString type, qint64 id, QString name) { if (self) self->open(wide, type, id, name); });
    // Type and id are compared together, since an id alone could match a row of the other type.
    // The narrow layout marks nothing, because the party opens there on a page of its own.
    body->setIsSelected([self, wide](const QString &type, qint64 id) {
        return self && wide && self->m_chosenParty && self->m_chosenParty->type == type && self->m_chosenParty->id == id;
    });
    lp->addWidget(body, 1);
    // The pane is 340 wide from 840 and 400 from 1300; the right pane takes the rest. At 1000 with
    // the panel open, 240 + 340 and two one-pixel lines leave 418 for the details.
    if (wide)
        m_listPane->setFixedWidth(width() >= 1300 ? 400 : 340);
    m_row->addWidget(m_listPane, wide ? 0 : 1);
    m_right = nullptr;
    if (wide) {
        m_row->addWidget(line());
        m_right = new QWidget(this);
        m_right->setObjectName(QStringLiteral("deskRight"));
        m_right->setAttribute(Qt::WA_StyledBackground);
        m_right->setStyleSheet(QStringLiteral("#deskRight{background:#F5F7FA;}"));
        m_rightLayout = new QVBoxLayout(m_right);
        m_rightLayout->setContentsMargins(0, 0, 0, 0);
        if (!m_chosenParty) {
            m_rightLayout->addWidget(new MtgEmpty(QStringLiteral("contacts"), QStringLiteral("No client or associate selected"),
                                                  m_chosenCampaign ? QStringLiteral("Pick one to see their details. A meeting "
                                                                                    "scheduled here is filed under this campaign.")
                                                                   : QStringLiteral("Pick one to see their details, then schedule a "
                                                                                    "meeting or log a follow-up."),
                                                  m_right),
                                     0, Qt::AlignCenter);
        } else {
            // A copy, because the pane's close callback empties m_chosenParty.
            const Party p = *m_chosenParty;
            m_shownPartyKey = p.type + QLatin1Char('-') + QString::number(p.id);
            auto *pane = new CrmPartyProfilePane(
                p.type, p.id, p.name,
                [self] {
                    if (!self)
                        return;
                    // The choice is cleared before the rebuild, which then draws the empty pane.
                    // The profile pane making this call is deleted later, so its handler can
                    // finish.
                    self->m_chosenParty.reset();
                    self->rebuild();
                },
                m_chosenCampaign, [self]() -> QCoro::Task<> {
                    // Nothing is read after this await. The captures live in the callback held by
                    // the pane, and the reload may end when that pane is already gone.
                    if (self)
                        co_await self->changed();
                },
                [self](QString type, qint64 id, QString name) { if (self) self->open(true, type, id, name); }, m_right);
            m_rightLayout->addWidget(pane);
        }
        m_row->addWidget(m_right, 1);
    }
    // The holder made above is still empty, and the picker field still carries its default text;
    // this fills in both.
    rebuildSummary();
}

// Draws the card of the chosen campaign and sets the picker field's text. It runs after each load,
// so name, status and figures follow the newest list.
void CrmCampaignDeskView::rebuildSummary()
{
    if (!m_summaryHolder)
        return;
    // Cleared before the campaign is looked at, so that without one the card disappears and does
    // not stay behind.
    clearLayout(m_summaryHolder, LayoutClear::HideAndDeleteLater);
    const auto c = campaign();
    if (m_pickerField)
        static_cast<MtgPickerField *>(m_pickerField)->setText(c ? c->name : QStringLiteral("All clients & associates"), false);
    if (!c)
        return;
    const bool wide = m_wideBuilt;
    const CampaignPriorityStyle st = CampaignPriorityStyle::of(c->priority);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("deskSummary"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The narrow layout puts the picker field above the card, so it gets a top border there; in
    // the wide one the second placeholder becomes empty.
    box->setStyleSheet(QStringLiteral("#deskSummary{background:white;border-left:3px solid %1;border-bottom:1px solid #E2E8F0;%2}")
                           .arg(st.color.name(), wide ? QString() : QStringLiteral("border-top:1px solid #E2E8F0;")));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->addWidget(mtg_kit::priorityBadge(c->priority));
    if (c->status != QLatin1String("ACTIVE"))
        first->addWidget(mtg_kit::pill(campaignStatusLabel(c->status).toUpper(), QColor(mtg::muted)));
    first->addStretch();
    QPointer<CrmCampaignDeskView> self(this);
    // The menu and button handlers get this copy, as they run long after c has gone out of scope
    // and possibly after the list was replaced.
    const CrmCampaign copy = *c;
    if (c->canEdit) {
        auto *menu = crm_campaign_sheets::campaignMenu(
            copy, [self, copy] { if (self) detach(self->edit(copy)); },
            [self, copy](QString s) { if (self) detach(self->setStatus(copy, s)); },
            [self, copy] { if (self) detach(self->remove(copy)); }, QStringLiteral("more_horiz"), box);
        menu->setFixedHeight(30);
        // Each rebuild makes a new menu, so it has to be given to the guard each time.
        m_status->addControl(menu);
        first->addWidget(menu);
    } else {
        // Takes the menu's height of 30, so the name below does not shift between campaigns that
        // can be edited and those that cannot.
        auto *space = new QWidget(box);
        space->setFixedHeight(30);
        first->addWidget(space);
    }
    col->addLayout(first);
    col->addWidget(crm_meetings_ui::plainLabel(c->name, QStringLiteral("font-size:17px;font-weight:700;color:#1E293B;"),
                                               QStringLiteral("deskSummaryName"), false));
    if (wide && !c->description.isEmpty()) {
        auto *d = crm_meetings_ui::plainLabel(c->description, QStringLiteral("font-size:12px;color:#64748B;"));
        // Caps the wrapped description at two lines: with a line spacing of 15 the limit is 32
        // pixels. The narrow layout leaves the description out.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(d);
    }
    auto *stats = new QHBoxLayout;
    stats->addWidget(stat(c->meetingCount, QStringLiteral("Meetings"), QColor(0xFF1E293B), box));
    stats->addWidget(stat(c->upcomingCount, QStringLiteral("Upcoming"), QColor(0xFF0369A1), box));
    // Red from the first overdue meeting on; at 0 the figure is grey, so that it does not read as
    // a warning.
    stats->addWidget(stat(c->overdueCount, QStringLiteral("Overdue"), c->overdueCount >= 1 ? QColor(0xFFDC2626) : QColor(0xFF94A3B8), box));
    stats->addWidget(stat(c->completedCount, QStringLiteral("Held"), QColor(0xFF00B853), box));
    col->addLayout(stats);
    auto *last = new QHBoxLayout;
    auto *meetings = new QPushButton(icons::icon(QStringLiteral("event_note"), QColor(mtg::brandBlue), 16),
                                     QStringLiteral("Campaign meetings"), box);
    meetings->setObjectName(QStringLiteral("deskCampaignMeetings"));
    crm_meetings_ui::mtgOutlinedButton(meetings);
    connect(meetings, &QPushButton::clicked, this, [self, copy] { if (self) detach(self->openMeetings(copy)); });
    last->addWidget(meetings);
    last->addStretch();
    col->addLayout(last);
    // On its own line: beside the button it would be cut in the narrow list pane.
    if (c->nextMeetingAt)
        col->addWidget(mtg_kit::meta(QStringLiteral("schedule"),
                                     QStringLiteral("Next ") + date_utils::formatIst(*c->nextMeetingAt, QStringLiteral("d MMM, hh:mm a")),
                                     300));
    m_summaryHolder->addWidget(box);
}

// Shows a party beside the list when inlinePane is set, otherwise pushes its page. Storing the
// party and rebuilding is enough for the inline case, since rebuild() makes the pane from
// m_chosenParty.
void CrmCampaignDeskView::open(bool inlinePane, const QString &type, qint64 id, const QString &name)
{
    if (inlinePane) {
        m_chosenParty = Party{id, name, type};
        rebuild();
        return;
    }
    if (Navigator *nav = Navigator::of(this)) {
        QVariantMap args{{QStringLiteral("partyType"), type}, {QStringLiteral("partyId"), id}, {QStringLiteral("partyName"), name}};
        // The key is left out when no campaign is chosen, so the page is not handed a made-up id.
        if (m_chosenCampaign)
            args.insert(QStringLiteral("campaignId"), *m_chosenCampaign);
        QPointer<CrmCampaignDeskView> self(this);
        // Meetings may have been added or changed on that page, so desk and hub are loaded again
        // when it gives its result.
        QCoro::connect(nav->push(meetings_hub_routes::partyProfile(), args), this, [self](const QVariant &) {
            if (self)
                detach(self->changed());
        });
    }
}

// Both reloads are under way once they are in the vector; awaiting them together lets a caller
// know when campaigns and parties are both done.
QCoro::Task<> CrmCampaignDeskView::reloadAll()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(m_campaigns->reload());
    tasks.push_back(m_parties->reload());
    co_await allOf(std::move(tasks));
}

// The common ending for edits made from the desk: reloads its own data and, where the owner gave a
// callback, the hub around it.
QCoro::Task<> CrmCampaignDeskView::changed()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(reloadAll());
    if (m_hubRefresh)
        tasks.push_back(m_hubRefresh());
    co_await allOf(std::move(tasks));
}

QCoro::Task<> CrmCampaignDeskView::createCampaign()
{
    QPointer<CrmCampaignDeskView> self(this);
    auto task = crm_campaign_sheets::editCampaign(this, std::nullopt);
    const std::optional<CrmCampaign> made = co_await std::move(task);
    // An empty result means the form was left without saving. self is tested before m_live, which
    // is a member of the view.
    if (!made || !self || !m_live->isLive())
        co_return;
    // Set directly and awaited, instead of going through setStatus(), which would skip the reload
    // if ACTIVE were already the filter and could not be waited for. The list has to hold the new
    // campaign before pick(), as the summary finds it there.
    m_campaigns->status = QStringLiteral("ACTIVE");
    co_await m_campaigns->reload();
    if (!self || !m_live->isLive())
        co_return;
    pick(made->id);
    crm_campaign_sheets::_snack(this, QStringLiteral("Campaign \"") + made->name + QStringLiteral("\" created"));
    // Only the hub remains: the campaigns were just loaded, and pick() has passed the campaign to
    // the party list.
    if (m_hubRefresh)
        co_await m_hubRefresh();
}

// Takes the campaign by value, since the card it came from can be replaced while the form is open.
QCoro::Task<> CrmCampaignDeskView::edit(CrmCampaign campaign)
{
    QPointer<CrmCampaignDeskView> self(this);
    auto task = crm_campaign_sheets::editCampaign(this, campaign);
    const std::optional<CrmCampaign> saved = co_await std::move(task);
    if (saved && self)
        co_await changed();
}

QCoro::Task<> CrmCampaignDeskView::setStatus(CrmCampaign campaign, QString status)
{
    // While a change is being sent, a second choice is dropped and not queued.
    if (m_status->isBusy())
        co_return;
    QPointer<CrmCampaignDeskView> self(this);
    auto sending = sendCampaignStatus(m_status, campaign.id, status);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // A change that did not go through leaves the desk as it is, without the message below and
    // without a reload.
    if (!outcome.ok())
        co_return;
    crm_campaign_sheets::_snack(this, QStringLiteral("\"") + campaign.name + QStringLiteral("\" marked ") +
                                          campaignStatusLabel(status).toLower());
    co_await changed();
}

// The same guard serves deletion and status changes. The deleted campaign need not be unpicked
// here: once the reload brings a list without it, onCampaignsLoaded() clears the choice.
QCoro::Task<> CrmCampaignDeskView::remove(CrmCampaign campaign)
{
    QPointer<CrmCampaignDeskView> self(this);
    const bool deleted = co_await crm_campaign_sheets::confirmDeleteCampaign(this, campaign, m_status);
    if (deleted && self)
        co_await changed();
}

QCoro::Task<> CrmCampaignDeskView::openMeetings(CrmCampaign campaign)
{
    QPointer<CrmCampaignDeskView> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QVariantMap args{{QStringLiteral("campaignId"), campaign.id}};
    auto page = nav->push(meetings_hub_routes::campaignDetail(), args);
    co_await std::move(page);
    // The campaign can be edited, filled or deleted on its own page, so everything is loaded again
    // afterwards.
    if (self)
        co_await changed();
}

// Runs the campaign panel in a sheet for the narrow layout. The panel's callbacks only close the
// sheet with an answer; acting on it waits until the sheet has returned, so the create form is not
// opened from inside it.
QCoro::Task<> CrmCampaignDeskView::pickFromSheet()
{
    QPointer<CrmCampaignDeskView> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("deskCampaignSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *header = hub_kit::closingSheetHeader(
        QStringLiteral("flag"), QStringLiteral("Pick a campaign"),
        QStringLiteral("Its clients and associates show below"), content);
    col->addWidget(header);
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    col->addWidget(divider);
    // Uses the desk's own loader, so the sheet opens with the campaigns already loaded, and a
    // status chosen in it holds for the desk as well.
    auto *panel = new CrmCampaignPanel(
        m_campaigns, m_chosenCampaign,
        [content](std::optional<qint64> id) {
            if (SheetHost *s = SheetHost::of(content))
                s->done(QVariantMap{{QStringLiteral("pick"), id ? QVariant(*id) : QVariant()}});
        },
        [content] {
            if (SheetHost *s = SheetHost::of(content))
                s->done(QVariantMap{{QStringLiteral("create"), true}});
        },
        {}, content);
    col->addWidget(panel, 1);
    const QVariant result = co_await hub_sheet::showSized(this, content, 0.7);
    if (!self)
        co_return;
    // Three answers are told apart by key: "create", "pick", or neither when the sheet was
    // dismissed, which changes nothing. Picking the "All" tile sends "pick" with an invalid value,
    // and that becomes an empty optional below, so it is not taken for a dismissal.
    const QVariantMap m = result.toMap();
    if (m.contains(QStringLiteral("create")))
        co_await createCampaign();
    else if (m.contains(QStringLiteral("pick"))) {
        const QVariant v = m.value(QStringLiteral("pick"));
        pick(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    }
}

// Narrows parties and campaign counts to one person, or lifts the limit for an empty id. The
// loader's field is set before reload(), which reads it for the counts and the view key; the
// campaign list itself is fetched by status alone.
void CrmCampaignDeskView::setEmployee(std::optional<qint64> id)
{
    if (id == m_employee)
        return;
    m_employee = id;
    m_parties->setEmployee(id);
    m_campaigns->employee = id;
    detach(m_campaigns->reload());
}

void CrmCampaignDeskView::setProducts(const QStringList &codes)
{
    m_products = codes;
    // Writes the selection back to the filter widget, so it also matches when the call did not
    // come from that widget.
    if (m_productFilter)
        m_productFilter->setSelected(codes);
    m_parties->setProducts(codes);
    m_campaigns->products = codes;
    detach(m_campaigns->reload());
}

// Finds out whether this user may filter by person and whom they may pick. The answer goes into
// members first, so a rebuild during or after the wait shows it too, and then into the filter now
// on screen.
QCoro::Task<> CrmCampaignDeskView::loadEmployees()
{
    QPointer<CrmCampaignDeskView> self(this);
    try {
        auto task = CrmMeetingsService::fetchEmployeeOptions();
        const CrmMeetingEmployeeOptions o = co_await std::move(task);
        if (!self)
            co_return;
        m_employees = o.employees;
        m_wholeOrg = o.wholeOrg;
        m_canFilter = o.canFilter;
        m_employeesFailure.clear();
    } catch (const std::exception &e) {
        // The exception may arrive after the desk has closed, so the check is needed here as well,
        // before a member is written.
        if (!self)
            co_return;
        // Whether the filter applies is not known: its failure shows, never a missing filter.
        m_employeesFailure = crm_meetings_ui::errorText(e);
    }
    // Reached after success and failure alike; after a failure m_canFilter still has its earlier
    // value.
    m_parties->setShowOwner(m_canFilter);
    if (m_employeeFilter) {
        m_employeeFilter->setState(m_employees, m_wholeOrg, true, m_employee);
        m_employeeFilter->setVisible(m_canFilter || !m_employeesFailure.isEmpty());
        m_employeeFilter->setFailure(m_employeesFailure);
    }
}

// ---------------------------------------------------------------- detail

CrmCampaignDetailScreen::CrmCampaignDetailScreen(qint64 campaignId, std::optional<CrmCampaign> campaign, QWidget *parent)
    : QWidget(parent), m_id(campaignId), m_campaign(std::move(campaign))
{
    setObjectName(QStringLiteral("crmCampaignDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmCampaignDetailScreen{background:#F5F7FA;}"));
    m_live = new LiveState(this, this);
    m_status = meetings_send::makeGuard(this, this, {QStringLiteral("the campaign"), QStringLiteral("updated")});
    // The campaign's own list, registered under the campaign's tag; the hub's meetings list
    // stays the one registered by type.
    m_tag = tagged_meetings::campaignTag(campaignId);
    // Shared between this page and the tag registry, while the list and its header use the bare
    // pointer and rely on the page to keep it alive.
    m_meetings = std::make_shared<CrmMeetingsListController>(campaignId);
    tagged_meetings::put(m_tag, m_meetings);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *barHost = new QWidget(this);
    m_barLayout = new QVBoxLayout(barHost);
    m_barLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(barHost);
    auto *bodyHost = new QWidget;
    m_layout = new QVBoxLayout(bodyHost);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_state = new LoadedStateView(bodyHost, this);
    m_state->setObjectName(QStringLiteral("campaignState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load campaign"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(reloadCampaign()); });
    outer->addWidget(m_state, 1);
    // Rebuilds only if the selection differs from the meeting in the detail card. Without that
    // test, each refresh of the list would tear down the open detail screen.
    connect(m_meetings.get(), &CrmMeetingsListController::changed, this, [this] {
        if (width() >= 840 && m_meetings->selectedId() != m_shownMeeting)
            rebuild();
    });
    // Started after the connection above, so that changes it reports are not missed.
    m_meetings->onInit();
    m_lastWide = width() >= 840;
    // Draws the app bar at once, with the campaign's data if the caller passed it and the plain
    // title "Campaign" if not; the reload that follows brings current data in both cases.
    rebuild();
    detach(reloadCampaign());
}

CrmCampaignDetailScreen::~CrmCampaignDetailScreen()
{
    // The list and its header use the controller: they go first.
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Members, m_meetings among them, are destroyed before the QObject base deletes the children.
    // Leaving the widgets to the base could therefore let them outlive the controller they point
    // to.
    for (QWidget *w : children)
        delete w;
    tagged_meetings::remove(m_tag, m_meetings.get());
}

void CrmCampaignDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= 840) != m_lastWide) {
        m_lastWide = width() >= 840;
        rebuild();
    }
}

// Builds the line under the title from the parts that apply, joined by dots. The status is named
// only when it is not ACTIVE.
QString CrmCampaignDetailScreen::summaryText(const CrmCampaign &c)
{
    QStringList parts;
    parts << CampaignPriorityStyle::of(c.priority).label + QStringLiteral(" priority");
    if (c.status != QLatin1String("ACTIVE"))
        parts << campaignStatusLabel(c.status);
    if (c.startDate || c.endDate) {
        // A fixed English locale keeps month names in the language of the other texts, whatever
        // the system is set to.
        const QLocale en(QLocale::English);
        // An open end is drawn as dots: a start on 3 March without an end gives "3 Mar – …". Only
        // the end date carries the year.
        parts << (c.startDate ? en.toString(*c.startDate, QStringLiteral("d MMM")) : QStringLiteral("…")) +
                     QStringLiteral(" – ") +
                     (c.endDate ? en.toString(*c.endDate, QStringLiteral("d MMM yyyy")) : QStringLiteral("…"));
    }
    // The creator is named to people who cannot edit the campaign, and left out when the name is
    // unknown or empty.
    if (!c.canEdit && c.createdByName && !c.createdByName->isEmpty())
        parts << QStringLiteral("by ") + *c.createdByName;
    return parts.join(QStringLiteral(" · "));
}

QString CrmCampaignDetailScreen::progressText(const CrmCampaign &c)
{
    // Cancelled meetings do not count as planned: 10 meetings with 2 cancelled and 3 completed
    // read "3 of 8 held". If all were cancelled, the text is the same as for a campaign without
    // meetings.
    const int planned = c.meetingCount - c.cancelledCount;
    if (planned < 1)
        return QStringLiteral("No meetings yet");
    return QString::number(c.completedCount) + QStringLiteral(" of ") + QString::number(planned) + QStringLiteral(" held");
}

double CrmCampaignDetailScreen::progressFraction(const CrmCampaign &c)
{
    const int planned = c.meetingCount - c.cancelledCount;
    // Keeps the division below from a zero or negative divisor; the bar is then empty.
    if (planned <= 0)
        return 0;
    // With 3 completed of 8 planned this gives 0.375. The clamp keeps the bar within its range if
    // the counts disagree, such as 9 completed of 8.
    return std::clamp(double(c.completedCount) / planned, 0.0, 1.0);
}

// Builds app bar and body again from m_campaign and the current width. The meetings controller is
// kept, so the new list shows what it already holds.
void CrmCampaignDetailScreen::rebuild()
{
    clearLayout(m_barLayout, LayoutClear::HideAndDeleteLater);
    clearLayout(m_layout, LayoutClear::HideAndDeleteLater);
    const bool wide = width() >= 840;
    m_lastWide = wide;
    QPointer<CrmCampaignDetailScreen> self(this);
    auto *back = hub_kit::backButton(this);
    QList<QWidget *> actions;
    // Without a loaded campaign there is nothing to edit or add to, so the bar has only the back
    // button.
    if (m_campaign) {
        if (wide) {
            auto *add = new QPushButton(icons::icon(QStringLiteral("playlist_add"), QColor(mtg::brandBlue), 16), QStringLiteral("Add meetings"));
            add->setObjectName(QStringLiteral("campaignAddMeetings"));
            crm_meetings_ui::mtgOutlinedButton(add);
            connect(add, &QPushButton::clicked, this, [this] { detach(addMeetings()); });
            auto *sched = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white, 16), QStringLiteral("Schedule meeting"));
            sched->setObjectName(QStringLiteral("campaignSchedule"));
            crm_meetings_ui::mtgFilledButton(sched);
            connect(sched, &QPushButton::clicked, this, [this] { detach(schedule()); });
            actions << add << sched;
        } else {
            // The narrow bar has room for an icon only; scheduling moves to the round button over
            // the list.
            auto *add = new QToolButton;
            add->setObjectName(QStringLiteral("campaignAddMeetings"));
            add->setToolTip(QStringLiteral("Add meetings"));
            add->setAutoRaise(true);
            add->setIcon(icons::icon(QStringLiteral("playlist_add"), QColor(mtg::brandBlue), 20));
            connect(add, &QToolButton::clicked, this, [this] { detach(addMeetings()); });
            actions << add;
        }
        if (m_campaign->canEdit) {
            QWidget *menu = crm_campaign_sheets::campaignMenu(
                *m_campaign, [self] { if (self) detach(self->edit()); },
                [self](QString s) { if (self) detach(self->setStatus(s)); },
                [self] { if (self) detach(self->remove()); }, QStringLiteral("more_vert"));
            m_status->addControl(menu);
            actions << menu;
        }
    }
    const QString title = m_campaign ? m_campaign->name : QStringLiteral("Campaign");
    m_barLayout->addWidget(crm_meetings_ui::mtgAppBar(title, m_campaign ? QStringLiteral("Campaign · ") + summaryText(*m_campaign) : QString(),
                                                      back, actions));
    // The body stays empty until a campaign is there; meanwhile the state view around it can show
    // the loading or the failure.
    if (!m_campaign) {
        return;
    }
    const CrmCampaign &c = *m_campaign;
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("campaignProgress"));
    bar->setRange(0, 1000);
    // The bar counts in thousandths, so it moves in finer steps than percent: 3 of 8 becomes 375,
    // and 1 of 3 becomes 333.
    bar->setValue(int(std::lround(progressFraction(c) * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:#E2E8F0;border:none;border-radius:4px;}"
                                      "QProgressBar::chunk{background:#00B853;border-radius:4px;}"));
    auto *progress = crm_meetings_ui::plainLabel(progressText(c), QStringLiteral("font-size:11.5px;color:#64748B;"),
                                                 QStringLiteral("campaignProgressText"), false);
    if (wide) {
        auto *side = new QWidget;
        side->setFixedWidth(260);
        auto *sc = new QVBoxLayout(side);
        sc->setContentsMargins(0, 0, 0, 0);
        sc->addWidget(mtg_kit::priorityBadge(c.priority), 0, Qt::AlignRight);
        sc->addWidget(bar);
        sc->addWidget(progress, 0, Qt::AlignRight);
        auto *overview = new CrmMeetingsOverview(m_meetings.get(), true, c.name,
                                                 c.description.isEmpty() ? summaryText(c) : c.description, side);
        auto *top = new QWidget;
        auto *tl = new QVBoxLayout(top);
        tl->setContentsMargins(16, 12, 16, 8);
        tl->addWidget(overview);
        m_layout->addWidget(top);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 16);
        row->setSpacing(12);
        auto *listCard = new MtgCard(0);
        auto *lc = new QVBoxLayout(listCard);
        lc->setContentsMargins(0, 0, 0, 0);
        auto *list = new CrmMeetingsListView(m_meetings.get(), true, listCard);
        // Changing a meeting in the list can alter the campaign's own counts, so the campaign is
        // read again for the progress figures.
        list->setOnChanged([self]() -> QCoro::Task<> {
            if (self)
                co_await self->reloadCampaign();
        });
        connect(list, &CrmMeetingsListView::openRequested, this, [this](const CrmMeeting &m) {
            m_meetings->setSelectedId(m.id);
            rebuild();
        });
        lc->addWidget(list);
        listCard->setFixedWidth(500);
        row->addWidget(listCard);
        auto *detailCard = new MtgCard(0);
        auto *dc = new QVBoxLayout(detailCard);
        dc->setContentsMargins(0, 0, 0, 0);
        // Notes which meeting the card is built for; the changed handler in the constructor
        // compares against it.
        m_shownMeeting = m_meetings->selectedId();
        if (!m_shownMeeting) {
            dc->addWidget(new MtgEmpty(QStringLiteral("event_note"), QStringLiteral("No meeting selected"),
                                       QStringLiteral("Pick a meeting on the left to see its details.")),
                          0, Qt::AlignCenter);
        } else {
            // Hands over the list's copy of the meeting if it is among the loaded ones. Otherwise
            // loaded stays empty, and the detail screen has the id alone to go by.
            std::optional<CrmMeeting> loaded;
            for (const CrmMeeting &m : m_meetings->meetings())
                if (m.id == *m_shownMeeting)
                    loaded = m;
            dc->addWidget(new CrmMeetingDetailScreen(
                *m_shownMeeting, loaded,
                [self]() -> QCoro::Task<> {
                    if (self)
                        co_await self->refreshEverything();
                },
                [self] {
                    // Only the selection is cleared here; redrawing is left to the changed
                    // handler, which sees that it no longer matches m_shownMeeting.
                    if (self)
                        self->m_meetings->setSelectedId(std::nullopt);
                }));
        }
        row->addWidget(detailCard, 1);
        m_layout->addLayout(row, 1);
        return;
    }
    auto *list = new CrmMeetingsListView(m_meetings.get(), false, this);
    QString sub = progressText(c);
    // Joins description and progress into one line, as the narrow layout has no separate progress
    // bar; without a description the progress text stands alone.
    if (!c.description.isEmpty())
        sub = c.description + QStringLiteral(" · ") + sub;
    list->setHeader(new CrmMeetingsOverview(m_meetings.get(), false, c.name, sub));
    list->setOnChanged([self]() -> QCoro::Task<> {
        if (self)
            co_await self->reloadCampaign();
    });
    connect(list, &CrmMeetingsListView::openRequested, this, [this](const CrmMeeting &m) {
        if (Navigator *nav = Navigator::of(this))
            detach(nav->push(meetings_routes::detail(), {{QLatin1String(meetings_routes::argMeetingId), m.id}}));
    });
    m_layout->addWidget(list, 1);
    auto *fab = new QToolButton(this);
    fab->setObjectName(QStringLiteral("campaignFab"));
    fab->setToolTip(QStringLiteral("Schedule meeting"));
    fab->setProperty("heroTag", QStringLiteral("crm_campaign_schedule"));
    fab->setFixedSize(44, 44);
    fab->setStyleSheet(QStringLiteral("QToolButton{background:#004B93;border-radius:22px;}"));
    fab->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 22));
    connect(fab, &QToolButton::clicked, this, [this] { detach(schedule()); });
    // Floats over the list, so it is placed by hand and not by a layout: 60 in from the right and
    // bottom edges, less its own 44, leaves a margin of 16.
    fab->move(width() - 60, height() - 60);
    // A child added to a window already on screen stays hidden until it is shown explicitly, and
    // it has to be raised to lie above the list.
    fab->show();
    fab->raise();
}

// Reads the campaign and redraws the page with it. The number from begin() ties the answer to this
// load when the result is reported to the state view.
QCoro::Task<> CrmCampaignDetailScreen::reloadCampaign()
{
    QPointer<CrmCampaignDetailScreen> self(this);
    const int load = m_state->begin();
    // Kept in a named local, so the lambda and its capture live in this coroutine's frame for as
    // long as the fetch uses them.
    const auto fetch = [this] { return CrmMeetingsService::fetchCampaign(m_id); };
    auto fetching = hub_kit::fetchForLoad(self, m_state, load, fetch);
    const auto got = co_await std::move(fetching);
    // Without an answer the campaign shown so far stays as it was.
    if (!got || !self)
        co_return;
    m_campaign = got;
    // The body is rebuilt before succeed() reports the load, so the state view does not reveal an
    // empty or outdated body.
    if (m_live->isLive())
        rebuild();
    m_state->succeed(load, 1);
}

// For changes that touch both the meetings and the campaign's counts: the two reloads overlap, and
// the call ends when both are done.
QCoro::Task<> CrmCampaignDetailScreen::refreshEverything()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(m_meetings->refreshList());
    tasks.push_back(reloadCampaign());
    co_await allOf(std::move(tasks));
}

QCoro::Task<> CrmCampaignDetailScreen::setStatus(QString status)
{
    if (m_status->isBusy())
        co_return;
    QPointer<CrmCampaignDetailScreen> self(this);
    auto sending = sendCampaignStatus(m_status, m_id, status);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // Only this page is refreshed here; the desk loads its data again when the page returns to it.
    if (outcome.ok())
        co_await reloadCampaign();
}

QCoro::Task<> CrmCampaignDetailScreen::edit()
{
    // The form needs the loaded campaign and not just its id, so nothing opens before the first
    // load has succeeded.
    if (!m_campaign)
        co_return;
    QPointer<CrmCampaignDetailScreen> self(this);
    auto task = crm_campaign_sheets::editCampaign(this, *m_campaign);
    const std::optional<CrmCampaign> saved = co_await std::move(task);
    if (saved && self)
        co_await reloadCampaign();
}

QCoro::Task<> CrmCampaignDetailScreen::remove()
{
    if (!m_campaign)
        co_return;
    QPointer<CrmCampaignDetailScreen> self(this);
    const bool deleted = co_await crm_campaign_sheets::confirmDeleteCampaign(this, *m_campaign, m_status);
    // The page has nothing left to show once its campaign is deleted, so it leaves the navigator
    // instead of reloading.
    if (deleted && self)
        if (Navigator *nav = Navigator::of(self))
            nav->pop();
}

// Asks for the client or associate first, then opens the meeting form for that party. It needs
// only m_id, which files the new meeting under this campaign, so it does not depend on m_campaign
// being loaded.
QCoro::Task<> CrmCampaignDetailScreen::schedule()
{
    QPointer<CrmCampaignDetailScreen> self(this);
    auto pick = party_sheets::pickParty(this, QStringLiteral("Schedule meeting"));
    const std::optional<CrmPickedParty> party = co_await std::move(pick);
    if (!party || !self)
        co_return;
    // Passed to the form to be run once a meeting is saved; the page may have closed by then,
    // hence the test of self.
    MeetingSavedCallback refreshed = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->refreshEverything();
    };
    auto scheduling = meeting_forms::scheduleMeeting(self, party->type, party->id, party->name, refreshed, m_id);
    co_await std::move(scheduling);
}

QCoro::Task<> CrmCampaignDetailScreen::addMeetings()
{
    if (!m_campaign)
        co_return;
    QPointer<CrmCampaignDetailScreen> self(this);
    const bool added = co_await crm_campaign_sheets::addMeetingsToCampaign(this, *m_campaign);
    // The added meetings belong in the list and raise the campaign's counts, so both are loaded
    // again.
    if (added && self)
        co_await refreshEverything();
}
