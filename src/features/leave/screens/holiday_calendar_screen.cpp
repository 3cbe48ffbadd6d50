/*
 * Shows one year's holidays by month and, for users who may edit, adds, changes and deletes them
 * or opens the year editor. load() fetches m_year, fills m_holidays, m_loadedYear and m_skipped
 * and reports to m_state, which leads to render(); that rebuilds the page around the kept state
 * block. Two guards run the saves and deletes, with a check that reads the list again after a
 * time-out. A successful change ends in a new load(), not in an edit of m_holidays, so the list
 * shown is the server's. Coroutines that touch members after a wait test a QPointer to the page
 * first.
 */
#include "features/leave/screens/holiday_calendar_screen.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/attendance/widgets/claim_widgets.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/holiday_record.h"
#include "features/leave/screens/holiday_bulk_edit_screen.h"
#include "features/leave/widgets/holiday_edit_dialog.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/leave/widgets/workforce_send.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page width in pixels from which cards stand two to a line: columns() gives 1 at 879 and 2 at
// 880.
constexpr int kHolidayTwoColumnWidth = 880;
constexpr int kHolidayCellGap = 12;
constexpr int kHolidayLineGap = 10;
constexpr int kHolidayBadgeWidth = 48;
constexpr qreal kHolidayPastOpacity = 0.7;
// A QRgb carries its alpha in the top byte, so this is turned into a colour with
// QColor::fromRgba(), which keeps the alpha.
constexpr QRgb kStillToComeTint = 0xFFBBF7D0;

// English whatever the system's locale is. month has to be 1 to 12, since an invalid QDate gives
// an empty text.
QString holidayMonthName(int month, int year)
{
    return QLocale(QLocale::English).toString(QDate(year, month, 1), QStringLiteral("MMMM"));
}

} // namespace

// The two holders and the state view are made once and kept, while the scaffold around them is
// made anew by render(). They have to exist before wire(), whose callbacks use them.
HolidayCalendarScreen::HolidayCalendarScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_year(date_utils::todayIst().year())
{
    setObjectName(QStringLiteral("holidayCalendarScreen"));
    // Separate guards give saving and deleting their own busy state and their own wording.
    m_saveGuard =
        workforce_send::makeGuard(this, QStringLiteral("the holiday"), QStringLiteral("saved"));
    m_deleteGuard =
        workforce_send::makeGuard(this, QStringLiteral("the holiday"), QStringLiteral("deleted"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_rows = state_holder::make(QStringLiteral("holidayRows"));
    m_empty = state_holder::make(QStringLiteral("holidayEmptyHolder"));
    m_state = state_page::view(this, m_rows, QStringLiteral("holidayState"), m_empty);
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the rows of an earlier year or answer behind the failure.
            m_holidays.clear();
            // With no loaded year yearLoaded() is false, which disables "Edit all months" and
            // stops openBulkEditor().
            m_loadedYear.reset();
            m_skipped = 0;
        }
    };
    // Tells the view how to load, how to draw, what to emit when a load ends, what to do on a
    // change of phase and how to find out the edit permission.
    state_page::wire(this, m_live, m_state,
                     {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); },
                      onPhase, [this] { resolvePermissions(); }});
}

bool HolidayCalendarScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> HolidayCalendarScreen::error() const
{
    return state_holder::failure(m_state);
}

// An answered state is not enough: after stepYear(), m_year has moved on while m_holidays can
// still hold the former year. An empty m_loadedYear equals no year, so this is also false before
// the first answer.
bool HolidayCalendarScreen::yearLoaded() const
{
    return state_holder::answered(m_state) && m_loadedYear == m_year;
}

int HolidayCalendarScreen::columns() const
{
    return width() >= kHolidayTwoColumnWidth ? 2 : 1;
}

// Redraws when the width crosses the two-column limit, not on each resize: from 900 to 1000 px
// nothing happens, from 900 to 800 px the list is rebuilt with one column. The other tests leave
// out states that have no cards to rearrange.
void HolidayCalendarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (state_holder::shown(m_state) && m_loadedYear == m_year && !m_holidays.isEmpty() &&
        columns() != m_renderedColumns)
        render();
}

// Runs apart from load(), so the list can be drawn before the permission is known; the render() at
// the end then brings in the edit actions.
QCoro::Task<> HolidayCalendarScreen::resolvePermissions()
{
    QPointer<HolidayCalendarScreen> self(this);
    const bool may = co_await Hrms::canEdit(QStringLiteral("holidays"));
    if (!self || !m_live->isLive())
        co_return;
    m_mayEdit = may;
    render();
}

// Gathers the outcome in locals and touches the members after the staleness test, so a load that
// has been overtaken changes nothing on the page.
QCoro::Task<> HolidayCalendarScreen::load()
{
    QPointer<HolidayCalendarScreen> self(this);
    // A copy, because m_year can change during the wait, and m_loadedYear has to name the year
    // that was asked for.
    const int year = m_year;
    // The year on show again is a reload: its failure keeps the year on show, not current.
    const int stateLoad = m_state->beginView(QString::number(year));
    QList<QJsonObject> list;
    int skipped = 0;
    std::optional<QString> failure;
    try {
        const QJsonArray answer = co_await HrmsService::fetchHolidays(year);
        for (const QJsonValue &v : answer) {
            // Without an id a holiday can be neither edited nor deleted.
            if (!v.isObject() || !net::readRecordId(v.toObject().value(QStringLiteral("id")))) {
                // Counted so that the number can be passed on to succeed() along with the holidays
                // that were kept.
                ++skipped;
                continue;
            }
            list << v.toObject();
        }
    } catch (const std::exception &e) {
        // Stored instead of handled here, so the staleness test below covers failures too and an
        // overtaken load raises no message.
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !m_state->isCurrent(stateLoad) || !m_live->isLive())
        co_return;
    if (failure) {
        // Comes before the snack, which takes its wording from m_state.
        m_state->fail(stateLoad, *failure);
        workforce_ui::wfSnack(this, m_state->message(), true);
        co_return;
    }
    // The members are set before succeed(), because the render() that follows it reads them.
    m_holidays = list;
    m_loadedYear = year;
    m_skipped = skipped;
    // The count passed is that of the month groups, not of the holidays: four holidays spread over
    // two months pass 2. It is zero exactly when render() finds byMonth() empty and shows the
    // empty page.
    m_state->succeed(stateLoad, holiday_record::byMonth(m_holidays).size(), skipped);
}

// The year has to move first, as load() copies m_year at its start. The arrows are disabled in a
// page drawn while loading.
void HolidayCalendarScreen::stepYear(int step)
{
    m_year += step;
    load();
}

// Without a record the dialog is for a new holiday in the year on show, otherwise for that record.
// It stays open while save() runs, so the user can submit again after a failure; on success save()
// closes it with accept().
QCoro::Task<> HolidayCalendarScreen::openEditor(std::optional<QJsonObject> existing)
{
    QPointer<HolidayEditDialog> dialog = new HolidayEditDialog(existing, m_year, this);
    connect(dialog, &HolidayEditDialog::submitted, this, [this, dialog, existing] {
        if (dialog)
            save(dialog, existing);
    });
    // Resumes once the dialog is closed. The dialog is a child of this page and may have been
    // destroyed with it by then, in which case the QPointer is null.
    co_await workforce_ui::wfShowDialog(dialog, this);
    if (dialog)
        dialog->deleteLater();
}

namespace {

// Anything past the day is cut off, so "2025-08-15T00:00:00" gives 2025. A text that is no date
// gives 0, the year of an invalid QDate.
int hcYearOf(const QString &day)
{
    return QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd")).year();
}

// An id of 0 stands for a new holiday and selects the create call; other ids are put through
// requireId() and updated. The create call's answer goes into the Outcome, while an update reports
// done without one.
QCoro::Task<send::Outcome> hcSave(qint64 id, QString name, QString day, QString description)
{
    if (id != 0) {
        net::requireId(id, QStringLiteral("the holiday"));
        co_await HrmsService::updateHoliday(id, name, day, description);
        const send::Outcome updated = send::Outcome::done();
        co_return updated;
    }
    const QJsonObject answer = co_await HrmsService::createHoliday(name, day, description);
    const send::Outcome created = send::Outcome::done(answer);
    co_return created;
}

// After a time-out: saved when the year holds a holiday of that name on that day (the same
// record, for an edit).
QCoro::Task<send::CheckResult> hcSaved(qint64 id, QString name, QString day)
{
    // For a new holiday the id test is skipped, since its id is not known here, and name and day
    // decide. When record 7 was edited, another record with the same name and day does not match.
    const workforce_send::Match match = [id, name, day](const QJsonObject &o) {
        return (id == 0 || workforce_send::idIs(id)(o)) &&
               o.value(QStringLiteral("name")).toString() == name &&
               o.value(QStringLiteral("date")).toString().left(10) == day;
    };
    // The year is that of the saved day, not the one on show: a holiday moved from 2025 to 2026
    // has to be looked for in the list of 2026.
    const std::optional<int> year = hcYearOf(day);
    const QJsonArray list = co_await HrmsService::fetchHolidays(year);
    const send::CheckResult verdict = workforce_send::findIn(list, match);
    co_return verdict;
}

QCoro::Task<send::Outcome> hcDelete(qint64 id)
{
    net::requireId(id, QStringLiteral("the holiday"));
    co_await HrmsService::deleteHoliday(id);
    const send::Outcome outcome = send::Outcome::done();
    co_return outcome;
}

// After a time-out: deleted once its year no longer lists it.
QCoro::Task<send::CheckResult> hcDeleted(qint64 id, QString day)
{
    // Matched by id alone; the day just selects which year to fetch. Another holiday on the same
    // day does not count as the deleted one.
    const workforce_send::Match match = workforce_send::idIs(id);
    const std::optional<int> year = hcYearOf(day);
    const QJsonArray list = co_await HrmsService::fetchHolidays(year);
    const send::CheckResult verdict = workforce_send::goneFrom(list, match);
    co_return verdict;
}

} // namespace

// Started by the dialog's submitted signal. Dialog and page can each disappear during the wait, so
// they are tracked by separate pointers. saveFinished follows a failure and a success, but not an
// ignored send or a record without an id.
QCoro::Task<> HolidayCalendarScreen::save(HolidayEditDialog *dialogPtr,
                                          std::optional<QJsonObject> existing)
{
    QPointer<HolidayCalendarScreen> self(this);
    QPointer<HolidayEditDialog> dialog(dialogPtr);
    // Read before the first wait, while the dialog is known to exist; the steps below work on
    // these copies.
    const QString name = dialog->name();
    const QString description = dialog->description();
    const QDate date = dialog->date();
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    std::optional<qint64> id;
    if (existing) {
        id = net::readRecordId(existing->value(QStringLiteral("id")));
        // Going on without an id would turn the edit into a second holiday, because value_or(0)
        // below means "new" to hcSave().
        if (!id) {
            workforce_ui::wfSnack(
                this, QStringLiteral("This holiday has no id; reload and try again."), true);
            co_return;
        }
    }
    const qint64 recordId = id.value_or(0);
    // Goes into the fingerprint and is not what is sent. The id is part of it, so an edit differs
    // from a new holiday with the same name, date and description.
    const QJsonObject body{{QStringLiteral("id"), recordId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("date"), day},
                           {QStringLiteral("description"), description}};
    const send::SendStep step = [recordId, name, day, description](QString) {
        return workforce_send::caught(hcSave(recordId, name, day, description));
    };
    const send::CheckStep check = [recordId, name, day]() {
        return workforce_send::caught(hcSaved(recordId, name, day));
    };
    // Set before the send starts and taken back on a failure, where the dialog stays open with
    // what was typed.
    dialog->setSaving(true);
    QCoro::Task<send::Outcome> running = m_saveGuard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await running;
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        if (dialog)
            dialog->setSaving(false);
        emit saveFinished();
        co_return;
    }
    // Closing the dialog lets the openEditor() call that waits on it go on and release it.
    if (dialog)
        dialog->accept();
    if (m_live->isLive()) {
        workforce_ui::wfSnack(this, id ? QStringLiteral("Holiday updated")
                                       : QStringLiteral("Holiday added"));
        // Follows the holiday to its year, as it would otherwise be absent from the reloaded list:
        // saved for 2026-01-01 while 2025 is on show, the page moves to 2026.
        if (date.year() != m_year)
            m_year = date.year();
        co_await load();
    }
    // Tested again because load() was another wait during which the page could go.
    if (self)
        emit saveFinished();
}

// Takes the record by value, since the list it came from may be replaced while the confirmation is
// open. Nothing is sent until the user has confirmed and the id has been read. deleteFinished is
// left out when the user declines, the id is missing or the send is ignored.
QCoro::Task<> HolidayCalendarScreen::deleteHoliday(QJsonObject holiday)
{
    QPointer<HolidayCalendarScreen> self(this);
    const QString message = QStringLiteral("\"") + json::text(holiday, QStringLiteral("name")) +
                            QStringLiteral("\" will be removed from the calendar. Attendance for "
                                           "that day will stop being marked as a holiday.");
    const bool confirmed = co_await workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this holiday?"), message, QStringLiteral("Delete holiday"));
    if (!self || !confirmed || !m_live->isLive())
        co_return;
    const std::optional<qint64> id = net::readRecordId(holiday.value(QStringLiteral("id")));
    if (!id) {
        workforce_ui::wfSnack(this, QStringLiteral("This holiday has no id; reload and try again."),
                              true);
        co_return;
    }
    const qint64 recordId = *id;
    const QString day = json::text(holiday, QStringLiteral("date")).left(10);
    // Used for the fingerprint alone: deleting the same holiday again gives the same one, and
    // another id gives a different one.
    const QJsonObject body{{QStringLiteral("delete"), recordId}};
    const send::SendStep step = [recordId](QString) {
        return workforce_send::caught(hcDelete(recordId));
    };
    const send::CheckStep check = [recordId, day]() {
        return workforce_send::caught(hcDeleted(recordId, day));
    };
    QCoro::Task<send::Outcome> running = m_deleteGuard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await running;
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok() && m_live->isLive())
        workforce_ui::wfSnack(this, QStringLiteral("Holiday deleted"));
    // After a refusal or a failure the list on show is kept. Other ends reload it: a success
    // because the holiday is gone, an unclear result because the server may have deleted it.
    const bool settled =
        outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed;
    if (!settled && m_live->isLive())
        co_await load();
    if (self)
        emit deleteFinished();
}

// Passes a copy of the shown list to the year editor and waits for the route's result. Without the
// permission, a loaded year or a navigator nothing opens.
QCoro::Task<> HolidayCalendarScreen::openBulkEditor()
{
    // Only a year whose list loaded: the editor saves the whole year, so an empty stand-in
    // for a failed load would read as "no holidays" to the server.
    if (!m_mayEdit || !yearLoaded())
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QPointer<HolidayCalendarScreen> self(this);
    QJsonArray list;
    for (const QJsonObject &h : m_holidays)
        list.append(h);
    // The list travels as a QJsonArray inside the QVariant, so the receiving side has to take out
    // that same type.
    const QVariantMap args{{QStringLiteral("year"), m_year},
                           {QStringLiteral("holidays"), QVariant::fromValue(list)}};
    const QString route = HolidayBulkEditScreen::route();
    const QVariant result = co_await nav->push(route, args);
    // The editor closes with true after a save; other results leave the list as it is, without a
    // request.
    if (self && m_live->isLive() && result.toBool())
        co_await load();
}

// Builds the whole page again from the members. m_state is taken out of the old page first,
// because deleting a widget deletes its children; then the old page is dropped, the two holders
// are refilled and a new scaffold is wrapped around the block.
void HolidayCalendarScreen::render()
{
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    // Hidden and detached now but deleted later: a click on one of this page's own buttons can
    // lead here, and the button has to survive until its signal has been delivered.
    if (m_page) {
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);

    const bool settled = state_holder::shown(m_state);
    QList<WfStat> stats;
    // While there is nothing to show the figures are left out, since zeros would read as a year
    // without holidays.
    if (settled) {
        stats << WfStat{QString::number(m_holidays.size()), QStringLiteral("declared"), {}};
        stats << WfStat{
            QString::number(holiday_record::upcomingCount(m_holidays, date_utils::todayIst())),
            QStringLiteral("still to come"), QColor::fromRgba(kStillToComeTint)};
    }

    if (settled && holiday_record::byMonth(m_holidays).isEmpty()) {
        // Stays null without the edit permission, so the empty page then gets no button and a text
        // that does not invite to add.
        QPushButton *plan = nullptr;
        if (m_mayEdit) {
            plan = new QPushButton(QStringLiteral("Plan the whole year"));
            plan->setObjectName(QStringLiteral("planYear"));
            workforce_ui::wfSecondaryButton(plan, hr_look::color(hr_look::brandBlue));
            connect(plan, &QPushButton::clicked, this, [this] { openBulkEditor(); });
        }
        auto *empty = new WfEmpty(
            QStringLiteral("event_available"),
            QStringLiteral("No holidays declared for ") + QString::number(m_year),
            m_mayEdit ? QStringLiteral("Add them one at a time, or lay out the whole year in one "
                                       "sitting.")
                      : QStringLiteral("Nothing has been published for this year yet."),
            plan);
        empty->setObjectName(QStringLiteral("holidayEmpty"));
        m_empty->layout()->addWidget(empty);
    } else if (settled) {
        m_rows->layout()->addWidget(monthList());
    }
    QWidget *content = m_state;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(yearPanel());
    col->addWidget(content, 1);

    QList<QWidget *> actions;
    if (m_mayEdit) {
        HeaderIconButton *all = report_list_pane::headerAction(QStringLiteral("editAllMonths"),
                                                               QStringLiteral("edit_calendar"),
                                                               QStringLiteral("Edit all months"));
        // The same test openBulkEditor() makes, so the button is off while another year is on its
        // way or after its load failed.
        all->setEnabled(yearLoaded());
        connect(all, &QAbstractButton::clicked, this, [this] { openBulkEditor(); });
        actions << all;
    }
    actions << claim_widgets::reloadAction(!isLoading(), this, [this] { load(); });

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Holiday Calendar");
    options.subtitle = QStringLiteral("The days the company is closed");
    options.actions = actions;
    options.stats = stats;
    options.body = new WfContent(body, false);
    if (m_mayEdit) {
        auto *add = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white, 18),
                                    QStringLiteral("Add holiday"));
        add->setObjectName(QStringLiteral("addHoliday"));
        workforce_ui::wfPrimaryButton(add, hr_look::color(hr_look::success));
        connect(add, &QPushButton::clicked, this, [this] { openEditor(); });
        options.floatingAction = add;
    }
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    m_page->show();
}

// Built anew by render(), so the arrows are enabled or disabled by whether a load was running when
// the page was drawn.
QWidget *HolidayCalendarScreen::yearPanel()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const auto arrow = [&](const QString &name, const QString &icon, const QString &tip, int step) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setIcon(icons::icon(icon, hr_look::color(hr_look::ink), 20));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setEnabled(!isLoading());
        // this and step are captured by value, although the outer lambda captures by reference:
        // its parameters are gone by the time of the click.
        connect(b, &QToolButton::clicked, this, [this, step] { stepYear(step); });
        return b;
    };
    row->addWidget(arrow(QStringLiteral("previousYear"), QStringLiteral("chevron_left"),
                         QStringLiteral("Previous year"), -1));
    QLabel *year = hr_look::label(QString::number(m_year), 18, hr_look::color(hr_look::ink),
                                  theme::weightBold);
    year->setObjectName(QStringLiteral("shownYear"));
    row->addWidget(year);
    row->addWidget(arrow(QStringLiteral("nextYear"), QStringLiteral("chevron_right"),
                         QStringLiteral("Next year"), 1));
    row->addStretch();
    // The chip counts m_holidays, so it waits until the state shows them. It is green when at
    // least one holiday is still to come.
    if (state_holder::shown(m_state)) {
        const int upcoming = holiday_record::upcomingCount(m_holidays, date_utils::todayIst());
        auto *chip = new WfMetaChip(holiday_record::upcomingChip(upcoming, int(m_holidays.size())),
                                    QStringLiteral("event"),
                                    upcoming > 0 ? hr_look::color(hr_look::success) : QColor());
        chip->setObjectName(QStringLiteral("yearChip"));
        row->addWidget(chip);
    }
    auto *inner = new QWidget;
    inner->setLayout(row);
    WfCard::Options o;
    o.padding = QMargins(12, 8, 16, 8);
    o.margin = QMargins(16, 12, 16, 4);
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("yearPanel"));
    return card;
}

QWidget *HolidayCalendarScreen::monthList()
{
    const int perLine = columns();
    // Remembered for resizeEvent(), which compares it with the column count of the new width.
    m_renderedColumns = perLine;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("holidayMonths"));
    auto *col = new QVBoxLayout(list);
    // The larger bottom margin goes with the floating "Add holiday" button, which render() adds
    // under the same condition, so the last cards can be scrolled clear of it.
    col->setContentsMargins(16, 12, 16, m_mayEdit ? 96 : 24);
    col->setSpacing(kHolidayLineGap);
    for (const holiday_record::MonthGroup &group : holiday_record::byMonth(m_holidays)) {
        auto *label = new WfSectionLabel(holidayMonthName(group.month, m_year),
                                         QString::number(group.holidays.size()));
        label->setObjectName(QStringLiteral("monthLabel"));
        col->addWidget(label);
        // Rounds up: 5 holidays at 2 a line give (5 + 2 - 1) / 2 = 3 lines. The second cell of the
        // last line has index 5, past the end, and becomes a null entry, so the lines all hold the
        // same number of cells.
        const int lines = (int(group.holidays.size()) + perLine - 1) / perLine;
        for (int line = 0; line < lines; ++line) {
            QList<QWidget *> cells;
            for (int c = 0; c < perLine; ++c) {
                const int index = line * perLine + c;
                cells << (index < group.holidays.size() ? holidayCard(group.holidays.at(index))
                                                        : nullptr);
            }
            col->addWidget(new WfLine(cells, kHolidayCellGap));
        }
        col->addSpacing(8);
    }
    col->addStretch();
    return state_page::scrolled(list);
}

// Whether the day is past decides the look: a past holiday gets the slate tone, no "Upcoming" pill
// and a dimmed card. With the edit permission the card also opens the editor on a tap and carries
// a menu.
QWidget *HolidayCalendarScreen::holidayCard(const QJsonObject &holiday)
{
    const QDate date = holiday_record::dateOf(holiday);
    const bool past = holiday_record::isPast(date, date_utils::todayIst());
    const QColor tone = hr_look::color(past ? hr_look::slate : hr_look::brandBlue);
    const QLocale english(QLocale::English);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto *badge = new QFrame;
    badge->setFixedWidth(kHolidayBadgeWidth);
    badge->setObjectName(QStringLiteral("dateBadge"));
    // The selector names the badge, because a plain QFrame rule would also draw the border around
    // the labels inside it: QLabel is a QFrame.
    badge->setStyleSheet(hr_look::boxSheet(QStringLiteral("QFrame#dateBadge"),
                                           hr_look::at(tone.rgba(), 0.1),
                                           hr_look::at(tone.rgba(), 0.25), 1, 10));
    auto *badgeCol = new QVBoxLayout(badge);
    badgeCol->setContentsMargins(0, 6, 0, 6);
    badgeCol->setSpacing(0);
    // A date that cannot be read shows "--" and an empty month, so the holiday still has its card
    // and name.
    QLabel *day =
        hr_look::label(date.isValid() ? QString::number(date.day()) : QStringLiteral("--"), 18,
                       tone, theme::weightBold);
    day->setObjectName(QStringLiteral("badgeDay"));
    day->setAlignment(Qt::AlignCenter);
    QLabel *month = hr_look::label(
        date.isValid() ? english.toString(date, QStringLiteral("MMM")).toUpper() : QString(), 10.5,
        tone, theme::weightSemiBold);
    month->setAlignment(Qt::AlignCenter);
    badgeCol->addWidget(day);
    badgeCol->addWidget(month);
    row->addWidget(badge);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *name = hr_look::label(json::text(holiday, QStringLiteral("name")), 14.5,
                                  hr_look::color(hr_look::ink), theme::weightSemiBold);
    name->setObjectName(QStringLiteral("holidayName"));
    text->addWidget(name);
    const QString line = holiday_record::cardLine(holiday);
    if (!line.isEmpty()) {
        QLabel *sub = hr_look::label(line, 12.5, hr_look::color(hr_look::slate));
        sub->setObjectName(QStringLiteral("holidayLine"));
        text->addWidget(sub);
    }
    row->addLayout(text, 1);

    if (!past) {
        auto *pill =
            new WfPill(QStringLiteral("Upcoming"), hr_look::color(hr_look::success), {}, true);
        pill->setObjectName(QStringLiteral("upcomingPill"));
        row->addWidget(pill, 0, Qt::AlignVCenter);
    }

    WfCard::Options o;
    o.padding = QMargins(12, 12, 12, 12);
    o.accent = tone;
    if (m_mayEdit) {
        auto *menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("holidayActions"));
        menuButton->setToolTip(QStringLiteral("Actions"));
        menuButton->setAutoRaise(true);
        menuButton->setIcon(
            icons::icon(QStringLiteral("more_vert"), hr_look::color(hr_look::slate), 20));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // Given the button as parent because QToolButton::setMenu() does not take ownership; the
        // menu then goes away with the card.
        auto *menu = new QMenu(menuButton);
        QAction *edit = menu->addAction(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("editHoliday"));
        QAction *remove = menu->addAction(QStringLiteral("Delete"));
        remove->setObjectName(QStringLiteral("deleteHoliday"));
        // The actions hold their own copy of the record, as a load may replace m_holidays while
        // the menu is open.
        connect(edit, &QAction::triggered, this, [this, holiday] { openEditor(holiday); });
        connect(remove, &QAction::triggered, this, [this, holiday] { deleteHoliday(holiday); });
        menuButton->setMenu(menu);
        row->addWidget(menuButton, 0, Qt::AlignVCenter);
        o.onTap = [this, holiday] { openEditor(holiday); };
    }
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("holidayCard"));
    card->setProperty("past", past);
    if (past) {
        hr_look::dim(card, kHolidayPastOpacity);
    }
    return card;
}
