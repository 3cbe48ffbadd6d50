/*
 * Loads one party's profile and draws it as a header, an information grid, actions and an activity
 * section, in a pane that can be embedded or wrapped in a full screen. load() stores the profile
 * in m_profile, reveal() and hide() change m_revealed, and each then calls rebuild(), which draws
 * the column afresh from those members. The timeline has its own shared controller, which is
 * refreshed beside the profile. Fetches can outlast the pane, so load() and reveal() check a
 * QPointer after waiting and before they touch a member.
 */
#include "features/meetings_hub/screens/party_profile_pane.h"

#include "core/async.h"
#include "core/widgets/pill.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/party_activity.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The mask has a fixed length and does not vary with the value. It means "exists but not shown",
// while the dash below means "nothing there".
const QString kMask = QStringLiteral("••••••••");
const QString kDash = QStringLiteral("—");

// QCoro tasks start running when they are created, so the ones passed in are already under way and
// waiting in turn takes about as long as the slowest. The vector is taken by value so that it
// lives in this coroutine's frame across the waits.
QCoro::Task<> allOf(std::vector<QCoro::Task<>> tasks)
{
    for (auto &t : tasks)
        co_await std::move(t);
}

} // namespace

CrmPartyProfilePane::CrmPartyProfilePane(QString partyType, qint64 partyId, QString partyName,
                                         std::function<void()> onClose, std::optional<qint64> campaignId,
                                         ChangedFn onChanged, OpenParty openParty, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId), m_partyName(std::move(partyName)),
      m_onClose(std::move(onClose)), m_campaignId(campaignId), m_onChanged(std::move(onChanged)),
      m_openParty(std::move(openParty))
{
    setObjectName(QStringLiteral("crmPartyProfilePane"));
    m_live = new LiveState(this, this);
    // The parameters have been moved from by now, so the body reads the members. A client with id
    // 42 passes "profile_client_42" to uniqueTag(), and the result is kept because the destructor
    // needs the same key.
    m_tag = CrmPartyTimelineController::uniqueTag(QStringLiteral("profile_") + m_partyType + QLatin1Char('_') +
                                                  QString::number(m_partyId));
    m_controller = std::make_shared<CrmPartyTimelineController>(m_partyId, m_partyName, m_partyType);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("profileContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 12, 16, 24);
    m_column->setSpacing(12);
    m_scroll->setWidget(content);
    m_state = new LoadedStateView(m_scroll, this);
    m_state->setObjectName(QStringLiteral("profileState"));
    m_state->setFailureTitle(QStringLiteral("Could not load the details"));
    // Retry loads only the profile, while pulling to refresh below also fetches the timeline
    // again.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    outer->addWidget(m_state);
    pull_to_refresh::attach(m_scroll, [this] { detach(refresh()); });
    CrmPartyTimelineController::put(m_tag, m_controller);
    // There is no profile yet, so this leaves the column empty until load() fills it.
    rebuild();
    // load() runs up to its first wait inside this call and uses m_state straight away, so it has
    // to come after the setup above.
    detach(load());
}

CrmPartyProfilePane::~CrmPartyProfilePane()
{
    // Pairs with put() in the constructor; without it the entry would stay registered after the
    // pane is gone.
    CrmPartyTimelineController::remove(m_tag);
}

QCoro::Task<> CrmPartyProfilePane::load()
{
    // The pane can be closed while the fetch runs, and this pointer then turns null.
    QPointer<CrmPartyProfilePane> self(this);
    // The pane shows one party: every load is its profile again.
    const int load = m_state->beginReload();
    // A named local stays alive in the coroutine frame until the load ends, so the fetch can refer
    // to it during the wait.
    const auto fetch = [this] {
        return CrmMeetingsService::fetchPartyProfile(m_partyType, m_partyId);
    };
    auto fetching = hub_kit::fetchForLoad(self, m_state, load, fetch);
    const auto got = co_await std::move(fetching);
    // Nothing is touched when the fetch gave no result or the pane is gone. An earlier profile
    // then stays in m_profile.
    if (!got || !self)
        co_return;
    m_profile = got;
    // The column is filled before success is reported, so the content is ready when the state view
    // is told.
    rebuild();
    m_state->succeed(load, 1);
}

// Both requests are started before either is awaited, so they overlap.
QCoro::Task<> CrmPartyProfilePane::refresh()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(load());
    tasks.push_back(m_controller->fetchAll());
    co_await allOf(std::move(tasks));
}

// Fetches one contact field on demand and keeps it in m_revealed. The field name is taken by value
// because the coroutine can outlive the caller's string.
QCoro::Task<> CrmPartyProfilePane::reveal(QString field)
{
    // One reveal runs at a time: a second request is dropped, not queued. A party the user may not
    // work with never gets as far as the fetch.
    if (m_revealing || !m_profile || !m_profile->canWork)
        co_return;
    QPointer<CrmPartyProfilePane> self(this);
    // Set before rebuild(), which reads it to disable the contact buttons and mark the chosen one
    // busy.
    m_revealing = field;
    rebuild();
    auto fetching = hub_kit::tryFetch([this, field] {
        return CrmMeetingsService::fetchPartyContact(m_partyType, m_partyId, field);
    });
    hub_kit::Fetched<QString> value = co_await std::move(fetching);
    if (!self)
        co_return;
    // Cleared on success and on failure alike, before the last rebuild(), or the buttons would
    // stay disabled.
    m_revealing.reset();
    // A failed fetch inserts nothing, so the field stays masked and can be tried again.
    if (value)
        m_revealed.insert(field, *value);
    else if (m_live->isLive())
        crm_meetings_ui::snack(this, value.failure);
    rebuild();
}

// The value is forgotten, not just covered, so the next View fetches it again.
void CrmPartyProfilePane::hide(const QString &field)
{
    m_revealed.remove(field);
    rebuild();
}

// Builds the label and value pairs in display order, or an empty list before the first profile.
// The first three must stay Mobile, Email and Address, because rebuild() picks those cells by
// position.
QList<QPair<QString, QString>> CrmPartyProfilePane::cells() const
{
    QList<QPair<QString, QString>> out;
    if (!m_profile)
        return out;
    const CrmPartyProfile &p = *m_profile;
    auto contact = [&](const QString &field, bool exists) -> QString {
        if (!exists)
            return kDash;
        // canWork is tested as well as m_revealed, so a value revealed earlier is masked again if
        // a later profile withdraws that right.
        if (!p.canWork || !m_revealed.contains(field))
            return kMask;
        // A field can be revealed and still be empty. It then shows a dash, not the mask, so the
        // user can see that the fetch was made.
        const QString v = m_revealed.value(field);
        return v.isEmpty() ? kDash : v;
    };
    auto plain = [](const QString &v) { return v.isEmpty() ? kDash : v; };
    // Collecting only the parts that exist avoids a stray separator: a name without a code shows
    // just the name, and neither gives an empty string, hence a dash.
    QStringList ba;
    if (!p.baName.isEmpty())
        ba << p.baName;
    if (!p.baCode.isEmpty())
        ba << p.baCode;
    out << qMakePair(QStringLiteral("Mobile"), contact(QStringLiteral("mobile"), p.hasMobile))
        << qMakePair(QStringLiteral("Email"), contact(QStringLiteral("email"), p.hasEmail))
        << qMakePair(QStringLiteral("Address"), contact(QStringLiteral("address"), p.hasAddress))
        << qMakePair(QStringLiteral("PAN"), plain(p.pan))
        << qMakePair(QStringLiteral("BA name / code"), plain(ba.join(QStringLiteral(" · "))))
        << qMakePair(QStringLiteral("State"), plain(p.state)) << qMakePair(QStringLiteral("RM"), plain(p.rm))
        << qMakePair(QStringLiteral("SM"), plain(p.sm)) << qMakePair(QStringLiteral("AM"), plain(p.am))
        << qMakePair(QStringLiteral("RE"), plain(p.re))
        << qMakePair(QStringLiteral("Products"), plain(p.products.join(QStringLiteral(", "))));
    // Appended last, so the positions of the other cells are the same for both kinds of party.
    if (p.isClient())
        out << qMakePair(QStringLiteral("RIDAV code"), plain(p.ridavCode));
    return out;
}

// Needs m_profile to be set, which rebuild() checks first. It gives a plain dash if the contact
// does not exist, a mask without a button if the user may not work with the party, and otherwise
// the mask or value with a View or Hide button.
QWidget *CrmPartyProfilePane::contactCell(const QString &field, bool exists)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    const CrmPartyProfile &p = *m_profile;
    if (!exists) {
        h->addWidget(crm_meetings_ui::plainLabel(kDash, QStringLiteral("font-size:12.5px;color:#1E293B;"), {}, false));
        return w;
    }
    const bool shown = m_revealed.contains(field);
    QLabel *value = nullptr;
    if (!p.canWork || !shown) {
        value = crm_meetings_ui::plainLabel(kMask, QStringLiteral("font-size:12.5px;color:#94A3B8;"), {}, false);
    } else {
        const QString v = m_revealed.value(field);
        value = crm_meetings_ui::plainLabel(v.isEmpty() ? kDash : v, QStringLiteral("font-size:12.5px;color:#1E293B;"), {}, true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    value->setObjectName(QStringLiteral("contact_") + field);
    h->addWidget(value, 1);
    if (!p.canWork)
        return w;
    auto *b = new QPushButton(shown ? QStringLiteral("Hide") : QStringLiteral("View"), w);
    b->setObjectName(QStringLiteral("reveal_") + field);
    b->setIcon(icons::icon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), QColor(mtg::brandBlue), 14));
    crm_meetings_ui::mtgTextButton(b, QColor(mtg::brandBlue));
    // Every contact button is disabled during a reveal, not only the one pressed, in line with the
    // single request that reveal() allows.
    b->setEnabled(!m_revealing);
    // An empty optional never equals a string, so no button is busy when nothing is being fetched.
    if (m_revealing == field)
        crm_meetings_ui::setButtonBusy(b, true, QColor(mtg::brandBlue));
    // shown is copied as it was when the button was made. That holds because reveal() and hide()
    // rebuild the cells whenever the state changes.
    connect(b, &QPushButton::clicked, this, [this, field, shown] {
        if (shown)
            hide(field);
        else
            detach(reveal(field));
    });
    h->addWidget(b);
    return w;
}

// Throws away the column and draws it again from m_profile, m_revealed and m_revealing. Widths are
// measured here, so the layout choices below follow the size at the time of the call.
void CrmPartyProfilePane::rebuild()
{
    // The history and the associate's clients keep their state across rebuilds.
    if (m_activity)
        m_column->removeWidget(m_activity);
    if (m_clients)
        m_column->removeWidget(m_clients);
    // Deferred deletion matters here: a click on View or Hide leads to this line while that
    // button's own signal is still being handled. The two widgets taken out above keep their
    // parent and so survive.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_column->parentWidget();
    if (!m_profile)
        return;
    const CrmPartyProfile &p = *m_profile;
    // Header.
    auto *header = new QWidget(host);
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(0, 0, 0, 0);
    auto *avatar = crm_meetings_ui::plainLabel(p.name.isEmpty() ? QStringLiteral("?") : p.name.left(1).toUpper(),
                                               QStringLiteral("background:rgba(0,75,147,0.1);color:#004B93;font-size:18px;"
                                                              "font-weight:700;border-radius:22px;"),
                                               QStringLiteral("profileAvatar"), false);
    avatar->setFixedSize(44, 44);
    avatar->setAlignment(Qt::AlignCenter);
    hh->addWidget(avatar, 0, Qt::AlignTop);
    auto *hc = new QVBoxLayout;
    auto *name = crm_meetings_ui::plainLabel(p.name, QStringLiteral("font-size:16px;font-weight:700;color:#1E293B;"),
                                             QStringLiteral("profileName"));
    // Limits the name to about two lines: with a line spacing of 21 pixels the cap is 21 * 2 + 4 =
    // 46.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    hc->addWidget(name);
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    tags->addWidget(mtg_kit::pill(p.isClient() ? QStringLiteral("CLIENT") : QStringLiteral("ASSOCIATE"), QColor(mtg::brandBlue)));
    if (!p.isActive)
        tags->addWidget(mtg_kit::pill(QStringLiteral("INACTIVE"), QColor(mtg::red)));
    if (!p.code.isEmpty())
        tags->addWidget(mtg_kit::meta(QStringLiteral("sell"), p.code, 200));
    if (!p.category.isEmpty())
        tags->addWidget(mtg_kit::meta(QStringLiteral("category"), p.category, 200));
    tags->addStretch();
    hc->addLayout(tags);
    hh->addLayout(hc, 1);
    // Without a close callback there is no button; the full screen passes none and has a back
    // button in its bar instead.
    if (m_onClose) {
        auto *close = hub_kit::closeButton(QStringLiteral("profileClose"), header, this, [this] {
            if (m_onClose)
                m_onClose();
        });
        hh->addWidget(close, 0, Qt::AlignTop);
    }
    m_column->addWidget(header);

    // Information grid.
    auto *grid = new MtgPanel(0, host);
    grid->setObjectName(QStringLiteral("profileGrid"));
    auto *gl = new QGridLayout(grid);
    gl->setContentsMargins(12, 8, 12, 8);
    gl->setHorizontalSpacing(16);
    gl->setVerticalSpacing(8);
    // Below 340 pixels the cells go into a single column.
    const bool two = width() >= 340;
    const QList<QPair<QString, QString>> all = cells();
    const QMap<QString, QString> hints{{QStringLiteral("RM"), QStringLiteral("Relationship Manager")},
                                       {QStringLiteral("SM"), QStringLiteral("Sales Manager")},
                                       {QStringLiteral("AM"), QStringLiteral("Account Manager")},
                                       {QStringLiteral("RE"), QStringLiteral("Reactivation Executive")},
                                       {QStringLiteral("Products"), p.isClient() ? QStringLiteral("Approved products")
                                                                                 : QStringLiteral("Products this associate deals in")}};
    for (int i = 0; i < all.size(); ++i) {
        auto *cell = new QWidget(grid);
        auto *cc = new QVBoxLayout(cell);
        cc->setContentsMargins(0, 0, 0, 0);
        cc->setSpacing(2);
        auto *label = crm_meetings_ui::plainLabel(all[i].first.toUpper(), QStringLiteral("font-size:10.5px;font-weight:700;color:#64748B;"),
                                                  QStringLiteral("profileCellLabel"), false);
        // A label without a hint gets an empty string from value(), which in Qt means no tooltip.
        label->setToolTip(hints.value(all[i].first));
        cc->addWidget(label);
        // For the three contacts only the label comes from cells(); the value is replaced by a
        // widget that can carry a button.
        if (i == 0)
            cc->addWidget(contactCell(QStringLiteral("mobile"), p.hasMobile));
        else if (i == 1)
            cc->addWidget(contactCell(QStringLiteral("email"), p.hasEmail));
        else if (i == 2)
            cc->addWidget(contactCell(QStringLiteral("address"), p.hasAddress));
        else
            cc->addWidget(crm_meetings_ui::plainLabel(all[i].second, QStringLiteral("font-size:12.5px;color:#1E293B;")));
        // In two columns, State at index 5 lands in row 2, column 1, and a client's twelve cells
        // fill six rows. In one column the index is the row.
        gl->addWidget(cell, two ? i / 2 : i, two ? i % 2 : 0);
    }
    m_column->addWidget(grid);

    // Actions.
    if (!p.canWork) {
        // The notice takes the place of all three actions when the user may not work with the
        // party.
        m_column->addWidget(new CrmTeamPartyNotice(host));
    } else {
        auto *actions = new QWidget(host);
        auto *ag = new QGridLayout(actions);
        ag->setContentsMargins(0, 0, 0, 0);
        ag->setSpacing(8);
        auto *schedule = new QPushButton(QStringLiteral("Schedule meeting"), actions);
        schedule->setObjectName(QStringLiteral("profileSchedule"));
        crm_meetings_ui::mtgFilledButton(schedule);
        auto *follow = new QPushButton(QStringLiteral("Log follow-up"), actions);
        follow->setObjectName(QStringLiteral("profileFollowUp"));
        crm_meetings_ui::mtgOutlinedButton(follow);
        auto *note = new QPushButton(QStringLiteral("Add note"), actions);
        note->setObjectName(QStringLiteral("profileAddNote"));
        crm_meetings_ui::mtgOutlinedButton(note);
        // An inactive party still shows the actions, but they cannot be pressed.
        for (QPushButton *b : {schedule, follow, note})
            b->setEnabled(p.isActive);
        // From 520 pixels the three buttons share a row; below that the note button spans both
        // columns of a second row.
        if (width() >= 520) {
            ag->addWidget(schedule, 0, 0);
            ag->addWidget(follow, 0, 1);
            ag->addWidget(note, 0, 2);
        } else {
            ag->addWidget(schedule, 0, 0);
            ag->addWidget(follow, 0, 1);
            ag->addWidget(note, 1, 0, 1, 2);
        }
        QPointer<CrmPartyProfilePane> self(this);
        // The forms may finish after the pane has closed, so the callback holds a QPointer and
        // does nothing once it is null. Captures belong to the lambda object, not the coroutine
        // frame, so self should not be read after the co_await.
        auto saved = [self]() -> QCoro::Task<> {
            if (self)
                co_await self->afterSaved();
        };
        // Only a scheduled meeting carries the campaign id; follow-ups and notes are passed
        // without it.
        connect(schedule, &QPushButton::clicked, this, [this, saved] {
            detach(meeting_forms::scheduleMeeting(this, m_partyType, m_partyId, m_partyName, saved, m_campaignId));
        });
        connect(follow, &QPushButton::clicked, this, [this, saved] {
            detach(meeting_forms::logFollowUp(this, m_partyType, m_partyId, m_partyName, saved));
        });
        connect(note, &QPushButton::clicked, this, [this, saved] {
            detach(party_sheets::editNote(this, m_partyType, m_partyId, m_partyName, saved));
        });
        m_column->addWidget(actions);
    }
    if (!p.isClient()) {
        // Created once, with the client count from the profile on show at that moment, and then
        // reused by later rebuilds. An unknown count is passed as an empty optional, not as 0.
        if (!m_clients) {
            auto *clients = new CrmAssociateClients(m_partyId, p.clientCount ? std::optional<int>(int(*p.clientCount)) : std::nullopt, host);
            clients->setOnOpen([this](QString type, qint64 id, QString name) { openParty(type, id, name); });
            m_clients = clients;
        }
        m_column->addWidget(m_clients);
    }
    if (!m_activity)
        m_activity = new CrmPartyActivity(m_controller, host);
    // Added again on each rebuild, after the fresh widgets, because it was taken out of the layout
    // at the top. The stretch that follows keeps short content at the top of the pane.
    m_column->addWidget(m_activity);
    m_column->addStretch();
}

// Runs after a form has saved: the timeline and the owner's callback refresh side by side. The
// profile itself is not loaded again here.
QCoro::Task<> CrmPartyProfilePane::afterSaved()
{
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(m_controller->refreshAll());
    if (m_onChanged)
        tasks.push_back(m_onChanged());
    co_await allOf(std::move(tasks));
}

// Opens another party, such as one of an associate's clients. A handler given by the owner takes
// precedence; otherwise a new profile page is pushed, and without a navigator the call does
// nothing.
void CrmPartyProfilePane::openParty(const QString &type, qint64 id, const QString &name)
{
    if (m_openParty) {
        m_openParty(type, id, name);
        return;
    }
    if (Navigator *nav = Navigator::of(this)) {
        QVariantMap args{{QStringLiteral("partyType"), type},
                         {QStringLiteral("partyId"), id},
                         {QStringLiteral("partyName"), name}};
        // The key is left out when there is no campaign, so the route can tell that apart from an
        // id of 0. When set, the campaign carries over to the next party.
        if (m_campaignId)
            args.insert(QStringLiteral("campaignId"), *m_campaignId);
        detach(nav->push(meetings_hub_routes::partyProfile(), args));
    }
}

// Wraps the pane in a page with an app bar. The strings are copied, not moved, into the pane
// because the bar needs them too.
CrmPartyProfileScreen::CrmPartyProfileScreen(QString partyType, qint64 partyId, QString partyName,
                                             std::optional<qint64> campaignId,
                                             CrmPartyProfilePane::ChangedFn onChanged, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crmPartyProfileScreen"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *back = hub_kit::backButton(this);
    // Any type other than "client" gets the associate title. The type argument decides, since no
    // profile has been loaded yet.
    col->addWidget(crm_meetings_ui::mtgAppBar(partyType == QLatin1String("client") ? QStringLiteral("Client details")
                                                                                    : QStringLiteral("Associate details"),
                                              partyName, back));
    // The empty close callback leaves out the close button, and the empty open handler makes the
    // pane navigate to other parties by route. A missing change callback becomes a task that
    // finishes at once.
    m_pane = new CrmPartyProfilePane(partyType, partyId, partyName, {}, campaignId,
                                     onChanged ? onChanged : CrmPartyProfilePane::ChangedFn([]() -> QCoro::Task<> { co_return; }),
                                     {}, this);
    col->addWidget(m_pane, 1);
}
