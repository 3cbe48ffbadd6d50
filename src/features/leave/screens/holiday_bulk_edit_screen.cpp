/*
 * Draws the twelve month sections of the year editor from m_plan, turns clicks into changes of
 * that plan and sends the whole of it in one save. A handler changes m_plan, then renderMonth()
 * rebuilds that month's widget from it and renderBar() refreshes the count, the save button and
 * the leave guard. Typing in a row is the exception: it updates the plan without a redraw. save()
 * gives the send guard one step that sends and one that reads the year back after a time-out, and
 * taps on days are refused while the guard is busy. A successful save closes the route with true.
 */
#include "features/leave/screens/holiday_bulk_edit_screen.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/leave_guard.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/widgets/workforce_send.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the day buttons and the blank cells of monthGrid(), so a week that is partly blank
// keeps an even height.
constexpr int kBulkCellHeight = 32;
const QLocale kBulkLocale(QLocale::English);

} // namespace

QString HolidayBulkEditScreen::route()
{
    return QStringLiteral("/hrms/holidays/edit-year");
}

// The sections and the bar are built before m_send and m_leave exist, so isSaving() and
// syncChanged(), both reached from here through monthSection() and renderBar(), have to accept
// null pointers. The plan is made in the initializer list because monthSection() already reads it.
HolidayBulkEditScreen::HolidayBulkEditScreen(int year, const QList<QJsonObject> &holidays,
                                             QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)),
      m_plan(year, holidays, date_utils::todayIst())
{
    setObjectName(QStringLiteral("holidayBulkEditScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    QLabel *intro = hr_look::label(
        QStringLiteral("Open a month and tap every holiday date -- tap again to remove it. Naming "
                       "is optional; unnamed dates save as \"Holiday\". Save the whole year in "
                       "one go."),
        13, hr_look::color(hr_look::slate));
    intro->setWordWrap(true);
    col->addWidget(intro);
    m_months = new QVBoxLayout;
    m_months->setSpacing(10);
    col->addLayout(m_months);
    col->addStretch();
    // Appending in month order gives the index rule renderMonth() relies on: month m sits at
    // m_sections[m - 1], so March is at index 2.
    for (int month = 1; month <= 12; ++month) {
        m_sections << monthSection(month);
        m_months->addWidget(m_sections.last());
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("bulkBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 10);
    m_count = hr_look::label({}, 13.5, hr_look::color(hr_look::ink), theme::weightSemiBold);
    m_count->setObjectName(QStringLiteral("selectedCount"));
    barRow->addWidget(m_count, 1);
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("saveYear"));
    workforce_ui::wfPrimaryButton(m_save, hr_look::color(hr_look::success));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    barRow->addWidget(m_save);
    // Needs m_count and m_save to exist. m_send is still null here, so the button starts enabled
    // and reads "Save Year".
    renderBar();

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Edit ") + QString::number(year) + QStringLiteral(" Holidays");
    options.body = new WfContent(scroll, false);
    options.bottomBar = bar;
    root->addWidget(new WorkforceScaffold(options));

    m_send =
        workforce_send::makeGuard(this, QStringLiteral("the holidays"), QStringLiteral("saved"));
    m_send->addControl(m_save);
    m_leave = new LeaveGuard(this);
}

// False until the constructor has made the guard, which lets the first monthSection() calls enable
// their buttons.
bool HolidayBulkEditScreen::isSaving() const
{
    return m_send && m_send->isBusy();
}

// Changes the plan, then redraws just the month of that date. A click that arrives during a save
// is dropped, so the selected days stay those that were sent.
void HolidayBulkEditScreen::toggleDay(const QDate &date)
{
    if (isSaving())
        return;
    m_plan.toggleDay(date);
    renderMonth(date.month());
}

// index is a position in m_plan.rows(month) at the moment of the call; the Remove button looks it
// up by date on the click. The row's widget disappears through the redraw.
void HolidayBulkEditScreen::removeRow(int month, int index)
{
    if (isSaving())
        return;
    m_plan.removeRow(month, index);
    renderMonth(month);
}

// Once the month has no rows, the redraw also leaves out its count pill and the Clear button, as
// both need at least one row.
void HolidayBulkEditScreen::clearMonth(int month)
{
    if (isSaving())
        return;
    m_plan.clearMonth(month);
    renderMonth(month);
}

// Has no isSaving() test, unlike the three handlers above: folding is a matter of display, and day
// cells and row buttons built during a save come out disabled.
void HolidayBulkEditScreen::setMonthOpen(int month, bool open)
{
    m_plan.setOpen(month, open);
    renderMonth(month);
}

namespace {

// The arguments are taken by value because the coroutine can outlive its caller's variables while
// it is suspended. The ids go through requireId() before the request is made, and the server's
// answer travels in the Outcome, from which save() words its message.
QCoro::Task<send::Outcome> hbSave(int year, QJsonArray holidays, QList<qint64> deleteIds)
{
    for (qint64 id : deleteIds)
        net::requireId(id, QStringLiteral("a holiday removed"));
    const QJsonObject answer = co_await HrmsService::bulkSaveHolidays(year, holidays, deleteIds);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: saved when the year's holidays are the ones sent (same dates, same names)
// and none of the removed ones is left.
QCoro::Task<send::CheckResult> hbSaved(int year, QJsonArray holidays, QList<qint64> deleteIds)
{
    const std::optional<int> which = year;
    const QJsonArray now = co_await HrmsService::fetchHolidays(which);
    // Day to name, as the server has them now. A day listed twice keeps the last name, since
    // insert() replaces the earlier one.
    QHash<QString, QString> names;
    bool saved = true;
    for (const QJsonValue &v : now) {
        const QJsonObject o = v.toObject();
        const std::optional<qint64> id = net::readRecordId(o.value(QStringLiteral("id")));
        // One removed id that is still listed fails the check, whatever the names say.
        if (id && deleteIds.contains(*id))
            saved = false;
        // Cut to ten characters so that a date with a time still matches a plain day:
        // "2025-01-26T00:00:00" becomes "2025-01-26".
        names.insert(o.value(QStringLiteral("date")).toString().left(10),
                     o.value(QStringLiteral("name")).toString());
    }
    for (const QJsonValue &v : holidays) {
        const QJsonObject o = v.toObject();
        const QString day = o.value(QStringLiteral("date")).toString();
        // contains() comes first because value() gives an empty string for a missing day, which
        // would pass for a sent holiday with an empty name. A holiday sent as "Founders Day" and
        // listed as "Holiday" on the same day gives notFound().
        if (!names.contains(day) || names.value(day) != o.value(QStringLiteral("name")).toString())
            saved = false;
    }
    const send::CheckResult verdict =
        saved ? send::CheckResult::found() : send::CheckResult::notFound();
    co_return verdict;
}

} // namespace

// renderBar() calls this from the constructor before m_leave is made, hence the null test.
// isChanged() is asked anew on each call, so the guard can also turn clean again when edits are
// undone by hand.
void HolidayBulkEditScreen::syncChanged()
{
    if (!m_leave)
        return;
    if (m_plan.isChanged())
        m_leave->markDirty();
    else
        m_leave->markClean();
}

// Takes a snapshot of the plan, starts the send, redraws in the saving state and waits.
// saveFinished is emitted after a failure and after a success, but not when the send was ignored
// or the page is gone or no longer live.
QCoro::Task<> HolidayBulkEditScreen::save()
{
    if (isSaving())
        co_return;
    // The page can be destroyed during the wait below, so no member may be touched afterwards
    // until self has been tested.
    QPointer<HolidayBulkEditScreen> self(this);
    const QJsonArray holidays = m_plan.payload();
    const QList<qint64> deleteIds = m_plan.deletedIds();
    const int year = m_plan.year();
    QJsonArray removed;
    for (qint64 id : deleteIds)
        removed.append(id);
    // Serves for the fingerprint, which identifies this send by its content; the request itself is
    // built from the values captured below.
    const QJsonObject body{{QStringLiteral("year"), year},
                           {QStringLiteral("holidays"), holidays},
                           {QStringLiteral("delete_ids"), removed}};
    // Both steps hold copies, so the send and a later check work on the same year, rows and ids
    // even if the plan changes meanwhile.
    const send::SendStep step = [year, holidays, deleteIds](QString) {
        return workforce_send::caught(hbSave(year, holidays, deleteIds));
    };
    const send::CheckStep check = [year, holidays, deleteIds]() {
        return workforce_send::caught(hbSaved(year, holidays, deleteIds));
    };
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, check);
    // Has to follow run(): the redraw asks isSaving(), and it is the started send that makes the
    // day cells, Clear and Remove come out disabled and the bar read "Saving...".
    renderAll();
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!m_live->isLive())
        co_return;
    if (!outcome.ok()) {
        // Draws the plan again with the controls enabled, so the user can change it and save once
        // more.
        renderAll();
        emit saveFinished();
        co_return;
    }
    // When the check confirmed the save, the message is worded from the year alone, as in "2025
    // holidays saved", and not from a reply.
    workforce_ui::wfSnack(this, outcome.confirmedByCheck
                                    ? QStringLiteral("%1 holidays saved").arg(year)
                                    : HolidayBulkPlan::outcome(year, outcome.reply));
    // Comes before closeRoute(), so the leave guard finds nothing unsaved and has no reason to
    // ask.
    m_leave->markClean();
    emit saveFinished();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

// Replaces the section instead of updating it. The new widget takes the old one's place in the
// layout and in m_sections. The old one is hidden and detached at once but deleted later, because
// the click that led here may come from a button inside it whose signal is still being delivered.
void HolidayBulkEditScreen::renderMonth(int month)
{
    QWidget *old = m_sections.at(month - 1);
    QWidget *fresh = monthSection(month);
    m_months->replaceWidget(old, fresh);
    m_sections[month - 1] = fresh;
    fresh->show();
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    renderBar();
}

// Used by save(), since the start and the failure of a send change the enabled state in all
// months, not just one.
void HolidayBulkEditScreen::renderAll()
{
    for (int month = 1; month <= 12; ++month)
        renderMonth(month);
}

void HolidayBulkEditScreen::renderBar()
{
    // Part of the redraw, so a change of rows reaches the leave guard without the handlers having
    // to call it.
    syncChanged();
    m_count->setText(HolidayBulkPlan::selectedText(m_plan.rowCount()));
    m_save->setText(isSaving() ? QStringLiteral("Saving...") : QStringLiteral("Save Year"));
    m_save->setIcon(isSaving() ? QIcon() : icons::icon(QStringLiteral("save"), Qt::white, 18));
    m_save->setEnabled(!isSaving());
}

// Builds the card from the plan as it is at this moment, so whatever alters rows or folding has to
// go through renderMonth() to be seen. Folded, the card holds just its header; open, it adds the
// grid and then either a hint or the named rows.
QWidget *HolidayBulkEditScreen::monthSection(int month)
{
    const bool open = m_plan.openMonths().contains(month);
    const QList<HolidayBulkPlan::Row> &rows = m_plan.rows(month);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *title = new QPushButton(
        kBulkLocale.toString(QDate(m_plan.year(), month, 1), QStringLiteral("MMMM")));
    title->setObjectName(QStringLiteral("monthHeader"));
    title->setFlat(true);
    title->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::ink), true));
    // open is the value at drawing time. It stays right because setMonthOpen() rebuilds the
    // section, title and arrow included.
    connect(title, &QPushButton::clicked, this,
            [this, month, open] { setMonthOpen(month, !open); });
    head->addWidget(title);
    if (!rows.isEmpty()) {
        auto *count =
            new WfPill(QString::number(rows.size()), hr_look::color(hr_look::success), {}, true);
        count->setObjectName(QStringLiteral("monthCount"));
        head->addWidget(count);
    }
    head->addStretch();
    if (open && !rows.isEmpty()) {
        QPushButton *clear = hr_look::textButton(
            QStringLiteral("Clear"), QStringLiteral("clearMonth"), hr_look::color(hr_look::danger));
        clear->setEnabled(!isSaving());
        connect(clear, &QPushButton::clicked, this, [this, month] { clearMonth(month); });
        head->addWidget(clear);
    }
    auto *arrow = new QPushButton(
        icons::icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                    hr_look::color(hr_look::slate), 20),
        QString());
    arrow->setFlat(true);
    connect(arrow, &QPushButton::clicked, this,
            [this, month, open] { setMonthOpen(month, !open); });
    head->addWidget(arrow);
    col->addLayout(head);

    if (open) {
        col->addWidget(monthGrid(month));
        if (rows.isEmpty()) {
            col->addWidget(hr_look::label(QStringLiteral("Tap the dates that are holidays."), 12.5,
                                          hr_look::color(hr_look::slate)));
        } else {
            auto *rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            col->addWidget(rule);
            for (int i = 0; i < rows.size(); ++i)
                col->addWidget(namedRow(month, i));
        }
    }

    WfCard::Options o;
    o.padding = QMargins(14, 10, 14, 12);
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("month-%1").arg(month));
    return card;
}

QWidget *HolidayBulkEditScreen::monthGrid(int month)
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("monthGrid"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QStringList heads{"S", "M", "T", "W", "T", "F", "S"};
    for (int c = 0; c < 7; ++c) {
        QLabel *h = hr_look::label(heads.at(c), 11.5, hr_look::color(hr_look::slate),
                                   theme::weightSemiBold);
        h->setAlignment(Qt::AlignCenter);
        layout->addWidget(h, 0, c);
    }
    const QDate first(m_plan.year(), month, 1);
    const int lead = first.dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    const int days = first.daysInMonth();
    // Rounds up to whole weeks. March 2025 starts on a Saturday, so lead 6 and 31 days give (43 /
    // 7) * 7 = 42 cells. Cell 6 is day 1, in row 1 and column 6; cell 36 is day 31, in row 6 and
    // column 1; the others outside that range are blanks. Row 0 holds the weekday initials.
    const int cells = ((lead + days + 6) / 7) * 7;
    for (int i = 0; i < cells; ++i) {
        const int day = i - lead + 1;
        const int row = 1 + i / 7;
        const int column = i % 7;
        if (day < 1 || day > days) {
            auto *blank = new QWidget;
            blank->setObjectName(QStringLiteral("blankCell"));
            blank->setFixedHeight(kBulkCellHeight);
            layout->addWidget(blank, row, column);
            continue;
        }
        const QDate date(m_plan.year(), month, day);
        // A negative index means the plan has no row on that date.
        const bool selected = m_plan.indexOn(date) >= 0;
        auto *cell = new QPushButton(QString::number(day));
        cell->setObjectName(QStringLiteral("day-%1").arg(day));
        cell->setProperty("selected", selected);
        cell->setProperty("weekOff", leave_calendar::isWeekOff(date));
        cell->setFixedHeight(kBulkCellHeight);
        cell->setEnabled(!isSaving());
        // Selection wins over the week-off colour, as the filled cell needs the white text.
        const QColor text = selected                          ? hr_look::color(hr_look::white)
                            : leave_calendar::isWeekOff(date) ? hr_look::color(hr_look::muted)
                                                              : hr_look::color(hr_look::ink);
        cell->setStyleSheet(
            hr_look::boxSheet(
                QStringLiteral("QPushButton"),
                selected ? hr_look::color(hr_look::success) : QColor(Qt::transparent),
                selected ? hr_look::color(hr_look::success) : hr_look::color(hr_look::line), 1, 8) +
            // A cell 32 px high: the application's button padding would leave its day no room.
            QStringLiteral("QPushButton{color:%1;font-weight:%2;padding:0;}")
                .arg(text.name())
                .arg(selected ? 700 : 400));
        connect(cell, &QPushButton::clicked, this, [this, date] { toggleDay(date); });
        layout->addWidget(cell, row, column);
    }
    return grid;
}

// index has to be valid for rows(month). The fields start from the stored name and note, which is
// why each keystroke is written to the plan at once: the next renderMonth() discards these widgets
// and fills new ones from there.
QWidget *HolidayBulkEditScreen::namedRow(int month, int index)
{
    const HolidayBulkPlan::Row &row = m_plan.rows(month).at(index);
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("namedRow"));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);

    auto *badge = new QVBoxLayout;
    badge->setSpacing(0);
    QLabel *day = hr_look::label(QString::number(row.date.day()), 16,
                                 hr_look::color(hr_look::success), theme::weightBold);
    day->setAlignment(Qt::AlignCenter);
    QLabel *weekday =
        hr_look::label(kBulkLocale.toString(row.date, QStringLiteral("ddd")).toUpper(), 10.5,
                       hr_look::color(hr_look::slate), theme::weightSemiBold);
    weekday->setAlignment(Qt::AlignCenter);
    badge->addWidget(day);
    badge->addWidget(weekday);
    h->addLayout(badge);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(2);
    auto *name = new QLineEdit(row.name);
    name->setObjectName(QStringLiteral("rowName"));
    name->setPlaceholderText(QStringLiteral("Holiday name (optional)"));
    name->setFrame(false);
    auto *note = new QLineEdit(row.note);
    note->setObjectName(QStringLiteral("rowNote"));
    note->setPlaceholderText(QStringLiteral("Note (optional)"));
    note->setFrame(false);
    // Copied, because row refers into the plan's list, which may have changed by the time the
    // handlers below run.
    const QDate date = row.date;
    // The row is found again by its day: indexes move when rows come and go.
    connect(name, &QLineEdit::textEdited, this, [this, date](const QString &text) {
        m_plan.setName(date.month(), m_plan.indexOn(date), text);
        syncChanged();
    });
    // Calls syncChanged() and not renderMonth(), as the name field does: a redraw would replace
    // the field being typed in and lose its focus and cursor.
    connect(note, &QLineEdit::textEdited, this, [this, date](const QString &text) {
        m_plan.setNote(date.month(), m_plan.indexOn(date), text);
        syncChanged();
    });
    fields->addWidget(name);
    fields->addWidget(note);
    h->addLayout(fields, 1);

    QPushButton *remove = hr_look::textButton(QStringLiteral("Remove"), QStringLiteral("removeRow"),
                                              hr_look::color(hr_look::danger));
    remove->setIcon(icons::icon(QStringLiteral("close"), hr_look::color(hr_look::danger), 16));
    remove->setEnabled(!isSaving());
    connect(remove, &QPushButton::clicked, this,
            [this, date] { removeRow(date.month(), m_plan.indexOn(date)); });
    h->addWidget(remove);
    return line;
}
