/*
 * Draws one party's upcoming meetings and its timeline from a shared controller, and runs the
 * actions offered on them. The controller holds the data: its changed signal makes rebuild throw
 * the whole column away and draw it again, so what must outlast a redraw, such as the opened-out
 * entries, is kept in the widget by id. Meeting actions, note edits and note deletes are
 * coroutines that end by asking the controller to reload. After each wait they check that the
 * widget still exists before touching its members. The note form sheet saves through a send guard,
 * awaits the caller's reload, then closes with true.
 */
#include "features/meetings_hub/widgets/party_activity.h"

#include "features/meetings_hub/widgets/clamped_text.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/pill.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/meetings/screens/meeting_detail_screen.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meeting_actions.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "core/navigator.h"
#include "features/meetings/meetings_routes.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// The label doubles as the grouping key in rebuild, so it carries the year: the same day of two
// years must not fall together. today has to be a day of the same time zone as istDate gives. With
// today 1 March 2025, an entry of 28 February is "Yesterday" and one of 27 February is "Feb 27,
// 2025". The fixed English locale keeps month names the same on every system.
QString crmDateGroupLabel(const QDateTime &at, const QDate &today)
{
    const QDate day = date_utils::istDate(at);
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return QLocale(QLocale::English).toString(day, QStringLiteral("MMM d, yyyy"));
}

// Picks icon and colour by event type, matched with case. An unknown type gets the grey info icon,
// so a new kind of entry still draws.
CrmEntryLook crmEntryLook(const CrmTimelineEntry &e)
{
    const QString kind = e.eventType;
    if (kind == QLatin1String("FOLLOW_UP")) {
        // A follow-up's channel is read from the first word of its title, whatever its case: "Call
        // back later" gives "call". A title that is empty, starts with a space or opens with
        // another word ends at the neutral look below.
        const QString first = e.title.section(QLatin1Char(' '), 0, 0).toLower();
        if (first == QLatin1String("call"))
            return {QStringLiteral("call"), QColor(0xFF009688)};
        if (first == QLatin1String("whatsapp"))
            return {QStringLiteral("chat"), QColor(0xFF00B853)};
        if (first == QLatin1String("message"))
            return {QStringLiteral("sms"), QColor(0xFF3F51B5)};
        if (first == QLatin1String("email"))
            return {QStringLiteral("email"), QColor(0xFFFF5722)};
        if (first == QLatin1String("visit"))
            return {QStringLiteral("place"), QColor(0xFF9C27B0)};
        return {QStringLiteral("more_horiz"), QColor(0xFF607D8B)};
    }
    if (kind == QLatin1String("NOTE"))
        return {QStringLiteral("sticky_note_2"), QColor(0xFF795548)};
    if (kind == QLatin1String("MEETING_SCHEDULED"))
        return {QStringLiteral("event"), QColor(0xFFFF8F00)};
    if (kind == QLatin1String("MEETING_STARTED"))
        return {QStringLiteral("play_arrow"), QColor(0xFF2196F3)};
    if (kind == QLatin1String("MEETING_COMPLETED"))
        return {QStringLiteral("check_circle"), QColor(0xFF4CAF50)};
    if (kind == QLatin1String("MEETING_CANCELLED"))
        return {QStringLiteral("cancel"), QColor(0xFFF44336)};
    return {QStringLiteral("info"), QColor(0xFF9E9E9E)};
}

namespace {

// Shared by the timeline tile and the delete question, so a note looks the same in both.
QFont descriptionFont()
{
    QFont f;
    f.setPixelSize(12);
    return f;
}

} // namespace

// The whole description, once trimmed, has to be the link. Words before it give an empty result,
// and entryTile then shows the description as plain text.
QString crmMapLink(const QString &description)
{
    const QString t = description.trimmed();
    if (!t.startsWith(QLatin1String("http")))
        return {};
    return link_helper::isWebLink(QUrl(t)) ? t : QString();
}

CrmTeamPartyNotice::CrmTeamPartyNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmTeamPartyNotice"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new MtgPanel(12, this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 10, 12, 10);
    // Aligned to the top so the icon stays beside the first line when the text wraps.
    row->addWidget(iconLabel(QStringLiteral("visibility"), QColor(mtg::muted), 16, panel), 0,
                   Qt::AlignTop);
    row->addWidget(crm_meetings_ui::plainLabel(
                       QStringLiteral("Your team's. You can follow it here; meetings, follow-ups "
                                      "and contact details stay with its RM, SM and AM."),
                       QStringLiteral("font-size:12px;color:#64748B;"),
                       QStringLiteral("teamNoticeText")),
                   1);
    outer->addWidget(panel);
}

// Starts no load of its own: it draws what the controller already holds and then follows its
// signal. The shared pointer keeps the controller alive as long as this widget.
CrmPartyActivity::CrmPartyActivity(std::shared_ptr<CrmPartyTimelineController> controller,
                                   QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    // One note delete at a time; its failures in the screen's snack.
    m_deleting = new send::SendGuard(this, {QStringLiteral("the note"), QStringLiteral("deleted")});
    m_deleting->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        // The guard is made before m_live is set, hence the null test. A message that comes when
        // the widget is not live is dropped.
        if (m_live && m_live->isLive())
            crm_meetings_ui::snack(this, text);
    });
    setObjectName(QStringLiteral("crmPartyActivity"));
    m_live = new LiveState(this, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    connect(m_controller.get(), &CrmPartyTimelineController::changed, this,
            &CrmPartyActivity::rebuild);
    // A meeting changed on a detail page opened from here: this party's views reload.
    connect(MeetingChangeNotifier::instance(), &MeetingChangeNotifier::meetingChanged, this,
            [this](qint64) {
                // The meeting's id is ignored, so a change to a meeting of another party reloads
                // this one as well.
                if (m_live->isLive())
                    detach(m_controller->refreshAll());
            });
    rebuild();
}

// Draws everything from the controller's current lists. It runs on each changed signal and after
// an entry is opened out or folded, so no widget made here may be kept across calls.
void CrmPartyActivity::rebuild()
{
    // The delete is deferred because rebuild can be called from the tap handler of a tile in this
    // very column, which must outlive that handler.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    // Cleared before the early return below, so an empty timeline leaves no group labels from the
    // last draw.
    m_groups.clear();
    const auto &upcoming = m_controller->upcoming();
    if (!upcoming.isEmpty()) {
        m_column->addWidget(mtg_kit::sectionHeader(QStringLiteral("Upcoming & in progress"),
                                                   int(upcoming.size())));
        auto *panel = new MtgPanel(0, this);
        auto *col = new QVBoxLayout(panel);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (const CrmMeeting &m : upcoming)
            col->addWidget(meetingCard(m));
        m_column->addWidget(panel);
    }
    const auto &entries = m_controller->entries();
    m_column->addWidget(mtg_kit::sectionHeader(QStringLiteral("Timeline"), int(entries.size())));
    if (entries.isEmpty()) {
        auto *panel = new MtgPanel(16, this);
        auto *col = new QVBoxLayout(panel);
        col->addWidget(new MtgEmpty(QStringLiteral("timeline"), QStringLiteral("No activity yet"),
                                    QStringLiteral("Log a follow-up, add a note or schedule a "
                                                   "meeting to get started."),
                                    panel));
        m_column->addWidget(panel);
        return;
    }
    // Groups in the order their first entry comes; entries keep their order inside a group.
    QStringList order;
    // A QHash has no order of its own, so order keeps the labels as first met. Entries labelled
    // Today, Yesterday, Today give the groups Today with two entries and Yesterday with one.
    QHash<QString, QList<CrmTimelineEntry>> groups;
    // Read once for the whole pass, so that midnight passing in the middle cannot label two
    // entries of one day differently.
    const QDate today = date_utils::todayIst();
    for (const CrmTimelineEntry &e : entries) {
        const QString label = crmDateGroupLabel(e.createdAt, today);
        if (!groups.contains(label))
            order.append(label);
        groups[label].append(e);
    }
    m_groups = order;
    auto *panel = new MtgPanel(12, this);
    panel->setObjectName(QStringLiteral("timelinePanel"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(4);
    for (const QString &label : std::as_const(order)) {
        col->addWidget(mtg_kit::sectionHeader(label));
        const auto &list = groups.value(label);
        // last is worked out per group, so the connecting line stops at the end of each day and a
        // group of one entry has none.
        for (qsizetype i = 0; i < list.size(); ++i)
            col->addWidget(entryTile(list.at(i), i == list.size() - 1));
    }
    m_column->addWidget(panel);
}

// One upcoming meeting: a tap on the card opens it, the buttons act on it in place. Handlers hold
// copies of m, because the controller's list that m refers to may be replaced by a reload while
// the card is still on screen.
QWidget *CrmPartyActivity::meetingCard(const CrmMeeting &m)
{
    auto *card = new hub_kit::TapFrame(this);
    card->setObjectName(QStringLiteral("upcomingMeeting"));
    card->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    // Any type other than ONLINE, an empty one included, is drawn as a visit to a place.
    const bool online = m.meetingType == QLatin1String("ONLINE");
    row->addWidget(iconLabel(online ? QStringLiteral("videocam") : QStringLiteral("place"),
                             QColor(online ? mtg::indigo : mtg::teal), 20, card),
                   0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(crm_meetings_ui::plainLabel(m.title.isEmpty() ? QStringLiteral("Meeting") : m.title,
                                               QStringLiteral("font-size:13px;font-weight:600;color:#1E293B;"),
                                               {}, false),
                   1);
    const MeetingStatusStyle st = meetingStatusStyle(m);
    top->addWidget(mtg_kit::pill(st.label, st.color));
    col->addLayout(top);
    QString when;
    // A started meeting shows its start time after the scheduled one, and gives up weekday and
    // year for it.
    if (m.startedAt)
        when = date_utils::formatIst(m.scheduledDatetime, QStringLiteral("d MMM, hh:mm a")) +
               QStringLiteral(" · started ") +
               date_utils::formatIst(*m.startedAt, QStringLiteral("hh:mm a"));
    else
        when = date_utils::formatIst(m.scheduledDatetime, QStringLiteral("EEE, d MMM yyyy, hh:mm a"));
    col->addWidget(crm_meetings_ui::plainLabel(when, QStringLiteral("font-size:11.5px;color:#64748B;"),
                                               QStringLiteral("meetingWhen")));
    // Without the right to manage, the card has no buttons but still opens the meeting.
    if (m.canManage) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        // Captures by reference, which holds because add is called only while this method runs.
        // The click handler inside it outlives the method and so copies the meeting and the
        // action. The object name comes from the text, as in "meetingStart".
        auto add = [&](const QString &text, const QString &action, bool filled, QRgb color) {
            auto *b = new QPushButton(text, card);
            b->setObjectName(QStringLiteral("meeting") + text);
            if (filled)
                crm_meetings_ui::mtgFilledButton(b, QColor(color));
            else
                crm_meetings_ui::mtgTextButton(b, QColor(color));
            QPointer<CrmPartyActivity> self(this);
            connect(b, &QPushButton::clicked, this,
                    [this, m, action] { detach(runMeetingAction(m, action)); });
            buttons->addWidget(b);
        };
        if (m.status == QLatin1String("SCHEDULED")) {
            add(QStringLiteral("Cancel"), QStringLiteral("cancel"), false, mtg::red);
            add(QStringLiteral("Start"), QStringLiteral("start"), true, mtg::brandBlue);
        } else if (m.status == QLatin1String("IN_PROGRESS")) {
            add(QStringLiteral("Complete"), QStringLiteral("complete"), true, mtg::green);
        }
        // The stretch counts as one item, so a count of 1 means the status offered no action. A
        // scheduled meeting gives 3. The unused layout has no parent yet, so nothing else would
        // free it.
        if (buttons->count() > 1)
            col->addLayout(buttons);
        else
            delete buttons;
    }
    row->addLayout(col, 1);
    card->onTap = [this, m] { openMeeting(m.id, m); };
    return card;
}

// One timeline row: a badge column with the connecting line, then title, author and description.
// What a tap does depends on the description, so the handler is set at the end and only for plain
// text.
QWidget *CrmPartyActivity::entryTile(const CrmTimelineEntry &e, bool last)
{
    auto *tile = new hub_kit::TapFrame(this);
    tile->setObjectName(QStringLiteral("timelineEntry"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    const CrmEntryLook look = crmEntryLook(e);
    auto *badgeCol = new QVBoxLayout;
    badgeCol->setSpacing(2);
    auto *badge = new QLabel(tile);
    badge->setObjectName(QStringLiteral("entryBadge"));
    // The label holds just a pixmap; the property keeps the icon's name readable from outside.
    badge->setProperty("iconName", look.icon);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(icons::icon(look.icon, look.color, 15).pixmap(15, 15));
    // A radius of 14 on a 28 pixel square makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:14px;")
                             .arg(mtg::css(look.color, 0.12)));
    badgeCol->addWidget(badge);
    // The line takes the stretch and so reaches down to the tile's end, however tall the text is.
    // The last entry gets an empty stretch instead, which keeps its badge at the top.
    if (!last) {
        auto *line = new QFrame(tile);
        line->setFixedWidth(2);
        line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
        badgeCol->addWidget(line, 1, Qt::AlignHCenter);
    } else {
        badgeCol->addStretch();
    }
    row->addLayout(badgeCol);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->addWidget(crm_meetings_ui::plainLabel(e.title, QStringLiteral("font-size:13px;font-weight:600;color:#1E293B;"),
                                               QStringLiteral("entryTitle")),
                   1);
    top->addWidget(crm_meetings_ui::plainLabel(
        date_utils::formatIst(e.createdAt, QStringLiteral("d MMM yyyy, hh:mm a")),
        QStringLiteral("font-size:11px;color:#64748B;"), {}, false));
    if (e.canEdit) {
        auto *menuButton = new QToolButton(tile);
        menuButton->setObjectName(QStringLiteral("noteMenu"));
        menuButton->setToolTip(QStringLiteral("Note options"));
        menuButton->setIcon(icons::icon(QStringLiteral("more_vert"), QColor(mtg::muted), 16));
        menuButton->setAutoRaise(true);
        // setMenu does not take ownership, so the menu is made a child of the button and goes with
        // it on the next rebuild.
        auto *menu = new QMenu(menuButton);
        // The entry is copied into both actions, since e refers to a list that lives only while
        // rebuild runs.
        menu->addAction(QStringLiteral("Edit note"), this, [this, e] { detach(editNote(e)); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete"), this, [this, e] { detach(deleteNote(e)); });
        menuButton->setMenu(menu);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        top->addWidget(menuButton);
    }
    col->addLayout(top);
    // The event type alone is not enough: without a reference id there is no meeting to open, and
    // the dereference further down relies on this test.
    const bool meetingKind = e.eventType.startsWith(QLatin1String("MEETING_")) && e.referenceId;
    if (e.createdByName || meetingKind) {
        auto *line = new QHBoxLayout;
        if (e.createdByName)
            line->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("by ") + *e.createdByName,
                                                        QStringLiteral("font-size:11px;color:#64748B;"),
                                                        {}, false));
        if (meetingKind) {
            // The dot is added only between two parts, so a lone link has none before it.
            if (e.createdByName)
                line->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("  ·  "),
                                                            QStringLiteral("color:#64748B;"), {}, false));
            auto *link = new QPushButton(QStringLiteral("View meeting"), tile);
            link->setObjectName(QStringLiteral("viewMeeting"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#004B93;font-size:11px;font-weight:600;padding:0;}"));
            const qint64 id = *e.referenceId;
            connect(link, &QPushButton::clicked, this, [this, id] { openMeeting(id, std::nullopt); });
            line->addWidget(link);
        }
        line->addStretch();
        col->addLayout(line);
    }
    if (!e.description.isEmpty()) {
        const QString map = crmMapLink(e.description);
        // A link replaces the text and leaves onTap unset, so only its button reacts. Plain text
        // makes the whole tile tappable.
        if (!map.isEmpty()) {
            auto *link = new QPushButton(QStringLiteral("View on Google Map"), tile);
            link->setObjectName(QStringLiteral("mapLink"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#004B93;text-decoration:underline;font-size:12px;padding:0;text-align:left;}"));
            connect(link, &QPushButton::clicked, this, [map] { link_helper::openWebLink(map); });
            col->addWidget(link, 0, Qt::AlignLeft);
        } else {
            // Two lines, then an ellipsis, unless the entry is opened out.
            auto *text = new ClampedText(e.description, m_expanded.contains(e.id) ? 0 : 2, tile);
            text->setObjectName(QStringLiteral("entryDescription"));
            text->setFont(descriptionFont());
            text->setColor(QColor(0xFF64748B));
            col->addWidget(text);
            const qint64 id = e.id;
            // Toggles by entry id and redraws. Since the set is keyed by id and not by row, an
            // opened entry stays open after a reload that puts new entries above it.
            tile->onTap = [this, id] {
                if (m_expanded.contains(id))
                    m_expanded.remove(id);
                else
                    m_expanded.insert(id);
                rebuild();
            };
        }
    }
    row->addLayout(col, 1);
    return tile;
}

// Does nothing when no navigator is found for this widget. The push is detached because no answer
// is read from the detail page.
void CrmPartyActivity::openMeeting(qint64 id, std::optional<CrmMeeting> meeting)
{
    Q_UNUSED(meeting);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // The detail tells of its changes through the notifier (connected above).
    detach(nav->push(meetings_routes::detail(),
                     {{QLatin1String(meetings_routes::argMeetingId), id}}));
}

// Runs one meeting action at a time for the whole widget: while one is under way, a click on any
// card is dropped. The arguments are taken by value, as the card and its handler can be gone
// before the coroutine ends.
QCoro::Task<> CrmPartyActivity::runMeetingAction(CrmMeeting meeting, QString action)
{
    if (m_busy)
        co_return;
    m_busy = true;
    QPointer<CrmPartyActivity> self(this);
    // A local share of the controller, so the reload at the end does not depend on the member
    // while it waits.
    std::shared_ptr<CrmPartyTimelineController> controller = m_controller;
    bool changed = false;
    if (action == QLatin1String("start"))
        changed = co_await CrmMeetingActions::start(this, meeting);
    else if (action == QLatin1String("complete"))
        changed = co_await CrmMeetingActions::complete(this, meeting);
    else
        changed = co_await CrmMeetingActions::cancel(this, meeting);
    // The widget may be destroyed during the wait, so this test has to come before m_busy and
    // m_live are touched.
    if (!self)
        co_return;
    m_busy = false;
    // An action that reports no change causes no reload.
    if (changed && m_live->isLive())
        co_await controller->refreshAll();
}

// Opens the form with the entry's text. The sheet's answer is not needed here, because the form
// awaits saved, and with it the reload, before it closes.
QCoro::Task<> CrmPartyActivity::editNote(CrmTimelineEntry entry)
{
    std::shared_ptr<CrmPartyTimelineController> c = m_controller;
    std::weak_ptr<CrmPartyTimelineController> weak = c;
    // Holds the controller weakly, so the callback stored in the sheet does not keep it alive. If
    // the controller is gone, the reload is skipped.
    CrmNoteFormSheet::SavedFn saved = [weak]() -> QCoro::Task<> {
        if (auto ctl = weak.lock())
            co_await ctl->refreshAll();
    };
    auto editing = party_sheets::editNote(this, c->partyType(), c->partyId(), c->partyName(), saved,
                                          entry.id, entry.description);
    co_await std::move(editing);
}

// Asks first, then deletes through the guard, then reloads. The question comes before the send so
// that a dialog left with Keep it sends nothing.
QCoro::Task<> CrmPartyActivity::deleteNote(CrmTimelineEntry entry)
{
    QPointer<CrmPartyActivity> self(this);
    // Its parent is the window, not this widget's column, so a rebuild while the question is open
    // does not take the dialog away.
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("deleteNoteDialog"));
    auto *col = new QVBoxLayout(dialog);
    col->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("Delete this note?"),
                                               QStringLiteral("font-size:15px;font-weight:700;color:#1E293B;")));
    auto *text = new ClampedText(entry.description, 4, dialog);
    text->setObjectName(QStringLiteral("deleteNoteText"));
    text->setFont(descriptionFont());
    text->setColor(QColor(0xFF64748B));
    col->addWidget(text);
    const hub_kit::KeepDelete buttons = hub_kit::addKeepDeleteRow(
        col, dialog, QStringLiteral("keepNote"), QStringLiteral("confirmDeleteNote"));
    connect(buttons.keep, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(buttons.del, &QPushButton::clicked, dialog, &QDialog::accept);
    const int answer = co_await crm_meetings_ui::showDialog(dialog, this);
    // Anything but Accepted counts as no. The answer may also come after the widget was destroyed
    // or stopped being live.
    if (!self || answer != QDialog::Accepted || !m_live->isLive())
        co_return;
    std::shared_ptr<CrmPartyTimelineController> c = m_controller;
    // Captures plain values and not this, so the step does not reach into the widget once the
    // request is under way.
    send::SendStep step = [type = c->partyType(), party = c->partyId(), id = entry.id](QString) {
        return send::outcomeOf(CrmMeetingsService::deletePartyNote(type, party, id));
    };
    auto sending = m_deleting->run(send::fingerprint(QByteArray::number(entry.id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the timeline read again shows whether the note went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    // Taken before the reload, since this widget may be destroyed during it. The message is then
    // shown on the window, and only for a delete that was confirmed, not for a time-out.
    QPointer<QWidget> window = this->window();
    co_await c->refreshAll();
    if (window && sent.ok())
        crm_meetings_ui::snack(window, QStringLiteral("Note deleted"), 4000);
}

// One form for two jobs: a noteId makes it edit that note, none makes it add a new one. The id
// decides the title, the button text and, in save, the service call.
CrmNoteFormSheet::CrmNoteFormSheet(QString partyType, qint64 partyId, QString partyName,
                                   SavedFn onSaved, std::optional<qint64> noteId,
                                   QString initialText, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId),
      m_onSaved(std::move(onSaved)), m_noteId(noteId)
{
    setObjectName(QStringLiteral("crmNoteFormSheet"));
    setMaximumWidth(560);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = hub_kit::closingSheetHeader(
        QStringLiteral("sticky_note_2"),
        noteId ? QStringLiteral("Edit note") : QStringLiteral("Add note"), partyName, this);
    outer->addWidget(header);
    QVBoxLayout *col = nullptr;
    // sheetBody hands back the widget to place and sets col to the column inside it, so col is
    // null before this call.
    outer->addWidget(crm_meetings_ui::sheetBody(&col, 6), 1);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("NOTE")));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("noteText"));
    m_note->setPlainText(initialText);
    crm_meetings_ui::mtgInputDecoration(m_note, QStringLiteral("Anything worth remembering about them"));
    m_note->setPlaceholderText(QStringLiteral("Anything worth remembering about them"));
    // The field grows from three to six lines, with 16 pixels added for its edges. A line spacing
    // of 15 gives 61 to 106 pixels.
    const int line = m_note->fontMetrics().lineSpacing();
    m_note->setMinimumHeight(line * 3 + 16);
    m_note->setMaximumHeight(line * 6 + 16);
    col->addWidget(m_note);
    outer->addLayout(crm_meetings_ui::formFooter(&m_cancel, &m_save, QStringLiteral("noteCancel"),
                                                 QStringLiteral("noteSave"),
                                                 noteId ? QStringLiteral("Save changes")
                                                        : QStringLiteral("Save note")));
    m_send = meetings_send::makeGuard(this, this, {QStringLiteral("the note"), QStringLiteral("saved")});
    // Registers both buttons with the guard, so that it governs them while a save runs.
    m_send->addControls({m_save, m_cancel});
    connect(m_send, &send::SendGuard::busyChanged, m_save,
            [this](bool busy) { crm_meetings_ui::setButtonBusy(m_save, busy); });
    m_leave = new LeaveGuard(this);
    // Cancel goes through the leave guard and does not close the sheet directly, so typed text is
    // taken into account.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    m_note->setFocus();
}

// Checks the text, sends it, awaits the caller's reload and closes the sheet. On a blank note or a
// failed send it returns early and the sheet stays open with the text in place.
QCoro::Task<> CrmNoteFormSheet::save()
{
    if (m_send->isBusy())
        co_return;
    const QString text = m_note->toPlainText().trimmed();
    if (text.isEmpty()) {
        crm_meetings_ui::snack(this, QStringLiteral("Note is required"), 4000);
        co_return;
    }
    QPointer<CrmNoteFormSheet> self(this);
    const QString type = m_partyType;
    const qint64 id = m_partyId;
    const std::optional<qint64> noteId = m_noteId;
    // Works on copies of the fields, not on this, because the sheet can be destroyed while the
    // request runs.
    send::SendStep step = [type, id, noteId, text](QString) -> QCoro::Task<send::Outcome> {
        try {
            if (noteId) {
                auto t = CrmMeetingsService::updatePartyNote(type, id, *noteId, text);
                co_await std::move(t);
            } else {
                auto t = CrmMeetingsService::addPartyNote(type, id, text);
                co_await std::move(t);
            }
        } catch (const std::exception &e) {
            // Turns the exception into an outcome, so the guard gets a result to report and the
            // test after the wait sees a failure.
            co_return meetings_send::failure(e);
        }
        co_return send::Outcome::done();
    };
    const QJsonObject body{{QStringLiteral("note"), text}};
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, {});
    const send::Outcome outcome = co_await std::move(running);
    if (!self || !outcome.ok())
        co_return;
    // Comes before the close: the text is stored now and must not count as unsaved input.
    m_leave->markClean();
    // Copied to a local so the callback outlives the sheet if that is destroyed during the reload.
    SavedFn onSaved = m_onSaved;
    if (onSaved) {
        try {
            co_await onSaved();
        } catch (const std::exception &) {
        }
    }
    // The second wait needs its own test, as the first one says nothing about what happened during
    // the reload.
    if (!self)
        co_return;
    if (SheetHost *s = SheetHost::of(this))
        s->done(true);
}

namespace party_sheets {

// Shows the form and gives true only after a save. Closing it by the header leaves an empty
// answer, which toBool turns into false. With no noteId it adds a note.
QCoro::Task<bool> editNote(QWidget *context, QString partyType, qint64 partyId, QString partyName,
                           CrmNoteFormSheet::SavedFn onSaved, std::optional<qint64> noteId,
                           QString initialText)
{
    auto *sheet = new CrmNoteFormSheet(std::move(partyType), partyId, std::move(partyName),
                                       std::move(onSaved), noteId, std::move(initialText));
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(context, sheet);
    co_return result.toBool();
}

} // namespace party_sheets
