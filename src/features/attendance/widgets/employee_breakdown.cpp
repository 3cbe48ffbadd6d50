/*
 * Shows one employee's days over a range of dates: totals as tiles, then a list that grows page by
 * page. A change of dates goes through reloadForPeriod() to load(), which fetches the first page
 * and, when asked, the totals; loadMore() adds later pages as the list is scrolled. Both take a
 * number from m_loads, so the newer one makes the older one's answer void. The end of a load goes
 * to m_state, whose phaseChanged handler redraws by refreshTiles() and refresh(). m_rowDates
 * records which dates the totals in m_row belong to, so that figures of other dates are not shown
 * as current.
 */
#include "core/utils/date_utils.h"
#include "features/attendance/widgets/employee_breakdown.h"

#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "core/widgets/flow_layout.h"
#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/attendance/widgets/attendance_card_delegate.h"
#include "features/attendance/widgets/attendance_day_actions.h"
#include "features/attendance/widgets/edit_status_dialog.h"
#include "features/attendance/widgets/manual_attendance_dialog.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using attendance_period::BreakdownPeriod;

namespace {

// How close to the end of the scroll range the next page is asked for: with a maximum of 1000,
// from 800 on.
constexpr int kBreakdownMoreSlack = 200;

// Only a JSON number counts as an id; a missing, null or text id gives nullopt, which the fetches
// then receive as their employee.
std::optional<qint64> breakdownEmployee(const QJsonObject &row)
{
    const QJsonValue id = row.value(QStringLiteral("employee"));
    if (id.isDouble())
        return qint64(id.toDouble());
    return std::nullopt;
}

QWidget *breakdownTile(const attendance_look::Tile &tile)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("breakdownTile"));
    box->setFixedWidth(104);
    box->setAttribute(Qt::WA_StyledBackground);
    // An inactive tile drops its own colour for grey and a fainter fill; refreshTiles() uses this
    // for totals that are not known.
    const QColor color = tile.active ? tile.color : hr_look::color(0xFF94A3B8);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#breakdownTile"),
                                         hr_look::at(color.rgba(), tile.active ? 0.08 : 0.05),
                                         hr_look::at(color.rgba(), 0.18), 1, 12));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto *figure = hr_look::label(tile.figure, 18, color, 700);
    figure->setObjectName(QStringLiteral("tileFigure"));
    auto *caption = hr_look::label(tile.caption.toUpper(), 10, color, 600);
    caption->setObjectName(QStringLiteral("tileCaption"));
    column->addWidget(figure);
    column->addWidget(caption);
    return box;
}

QToolButton *breakdownIconButton(const QString &text, const QString &tooltip,
                                 const QString &objectName)
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setToolTip(tooltip);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Members are initialised in the order of their declaration, so m_params has to be declared before
// m_row and m_rowDates, which read it. The totals of the given row are taken to be those of
// periodFrom to periodTo, and m_rowDates starts with that range.
EmployeeBreakdown::EmployeeBreakdown(Params params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_row(m_params.row),
      m_rowDates(m_params.periodFrom + QLatin1Char('/') + m_params.periodTo)
{
    setObjectName(QStringLiteral("employeeBreakdown"));
    m_period = std::make_unique<BreakdownPeriod>(m_params.periodFrom, m_params.periodTo,
                                                 m_params.periodLabel, m_params.embedded,
                                                 date_utils::todayIst());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader());

    m_tiles = new QWidget;
    m_tileFlow = new FlowLayout(m_tiles, 8, 8);
    m_tileFlow->setContentsMargins(16, 4, 16, 0);
    column->addWidget(m_tiles);

    auto *caption = new QHBoxLayout;
    caption->setContentsMargins(16, 0, 16, 0);
    caption->addWidget(hr_look::label(QStringLiteral("DAY BY DAY"), 11, hr_look::slate, 700));
    m_count = hr_look::label(QStringLiteral("0"), 11, hr_look::brandBlue, 700);
    m_count->setObjectName(QStringLiteral("breakdownDayCount"));
    caption->addWidget(m_count);
    caption->addStretch();
    column->addLayout(caption);

    m_listPage = new QWidget;
    auto *listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = new WfEmpty(QStringLiteral("event_busy"), QStringLiteral("Nothing in these dates"),
                          QStringLiteral("Pick another month, or widen the range."));
    m_empty->setObjectName(QStringLiteral("breakdownEmpty"));
    listColumn->addWidget(m_empty);
    m_days = new AttendanceRowsModel(this);
    m_delegate = new AttendanceCardDelegate(AttendanceCardDelegate::Kind::BreakdownDay, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("breakdownDays"));
    m_list->setModel(m_days);
    m_list->setItemDelegate(m_delegate);
    // The view may measure one row and use its size for the others, so the delegate must give
    // every day the same size.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling by pixels makes kBreakdownMoreSlack a distance in pixels and not in rows.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listColumn->addWidget(m_list, 1);
    auto *more = new QHBoxLayout;
    m_moreState = hr_look::label({}, 12, hr_look::danger);
    m_moreState->setObjectName(QStringLiteral("breakdownMoreState"));
    m_moreRetry = new QPushButton(QStringLiteral("Load more"));
    m_moreRetry->setObjectName(QStringLiteral("breakdownLoadMore"));
    more->addWidget(m_moreState, 1);
    more->addWidget(m_moreRetry);
    listColumn->addLayout(more);
    m_state = new LoadedStateView(m_listPage);
    m_state->setObjectName(QStringLiteral("breakdownState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        QCoro::Task<> task = load(true);
        Q_UNUSED(task);
    });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the days or totals of an earlier answer behind the failure, nor a late page.
            m_loads.begin();
            m_days->setRows({});
            m_hasMore = false;
            m_loadingMore = false;
            m_row = attendance_look::zeroRow(m_params.row);
            // An empty string equals no range, since a range holds at least the slash, so
            // totalsShown() is false until a load brings new totals.
            m_rowDates.clear();
        }
        refreshTiles();
        refresh();
    });
    column->addWidget(m_state, 1);

    connect(m_delegate, &AttendanceCardDelegate::tapped, this,
            [this](const QModelIndex &index) { onTap(index); });
    connect(m_delegate, &AttendanceCardDelegate::menuRequested, this,
            [this](const QModelIndex &index, const QPoint &pos) { onMenu(index, pos); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // This can fire many times near the end; loadMore() itself turns away calls while a page
        // is on its way.
        if (value >= m_list->verticalScrollBar()->maximum() - kBreakdownMoreSlack) {
            QCoro::Task<> task = loadMore();
            Q_UNUSED(task);
        }
    });
    connect(m_moreRetry, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = loadMore();
        Q_UNUSED(task);
    });

    // Draws the first state before load() starts; both need the widgets, the period and m_state
    // made above.
    refreshTiles();
    refresh();
    // Embedded, the totals came with the row, so only the days are fetched. The dialog fetches
    // both, as its dates need not be those of the row.
    QCoro::Task<> first = load(!m_params.embedded);
    Q_UNUSED(first);
    QCoro::Task<> right = resolveRight();
    Q_UNUSED(right);
}

EmployeeBreakdown::~EmployeeBreakdown() = default;

// Builds one of two headers round the same range chip: embedded, a slim bar with the count of
// days; otherwise a band with the name, a close button and month steps. The widgets of the other
// header are not made, and refresh() tests m_daysChip and m_monthLabel to know which it has, so
// these must start as null.
QWidget *EmployeeBreakdown::buildHeader()
{
    m_rangeChip = new QPushButton;
    m_rangeChip->setObjectName(QStringLiteral("breakdownRangeChip"));
    m_rangeClear = breakdownIconButton(QStringLiteral("×"), QStringLiteral("Show the whole period"),
                                       QStringLiteral("breakdownRangeClear"));
    connect(m_rangeChip, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = pickRange();
        Q_UNUSED(task);
    });
    connect(m_rangeClear, &QToolButton::clicked, this, [this] { resetRange(); });
    auto *chip = new QHBoxLayout;
    chip->setSpacing(2);
    chip->addWidget(m_rangeChip);
    chip->addWidget(m_rangeClear);

    if (m_params.embedded) {
        auto *bar = new QWidget;
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 10, 16, 0);
        m_rangeChip->setStyleSheet(
            hr_look::secondaryButtonSheet(hr_look::color(hr_look::brandBlue)));
        row->addLayout(chip);
        row->addStretch();
        m_daysChip = hr_look::label({}, 12, hr_look::slateDark, 600);
        m_daysChip->setObjectName(QStringLiteral("breakdownDaysChip"));
        row->addWidget(m_daysChip);
        return bar;
    }

    auto *band = new AuroraBand;
    auto *column = new QVBoxLayout(band);
    column->setContentsMargins(16, 14, 12, 12);
    auto *top = new QHBoxLayout;
    top->addWidget(new WfAvatar(m_row, 40));
    auto *who = new QVBoxLayout;
    const QString name = person_name::personName(m_row);
    auto *nameLabel = hr_look::label(name.isEmpty() ? QStringLiteral("Attendance") : name, 15,
                                     hr_look::bandText, 700);
    nameLabel->setObjectName(QStringLiteral("breakdownName"));
    who->addWidget(nameLabel);
    const QString email = person_name::personEmail(m_row);
    if (!email.isEmpty())
        who->addWidget(hr_look::label(email, 12, hr_look::at(hr_look::bandText, 0.8)));
    top->addLayout(who, 1);
    auto *close = breakdownIconButton(QStringLiteral("×"), QStringLiteral("Close"),
                                      QStringLiteral("breakdownClose"));
    // The band's controls take its light text, as the name and e-mail beside them.
    close->setStyleSheet(hr_look::bandButtonSheet());
    m_rangeClear->setStyleSheet(hr_look::bandButtonSheet());
    connect(close, &QToolButton::clicked, this, [this] {
        // Looks for the dialog round this widget, as showDialog() makes one; in a window of
        // another type the button does nothing.
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->reject();
    });
    top->addWidget(close);
    column->addLayout(top);

    auto *nav = new QHBoxLayout;
    m_prevMonth = breakdownIconButton(QStringLiteral("‹"), QStringLiteral("Previous month"),
                                      QStringLiteral("breakdownPrevMonth"));
    m_nextMonth = breakdownIconButton(QStringLiteral("›"), QStringLiteral("Next month"),
                                      QStringLiteral("breakdownNextMonth"));
    m_monthLabel = new QPushButton;
    m_monthLabel->setObjectName(QStringLiteral("breakdownMonthLabel"));
    m_monthLabel->setFlat(true);
    m_monthLabel->setStyleSheet(hr_look::bandButtonSheet(true));
    m_prevMonth->setStyleSheet(hr_look::bandButtonSheet());
    m_nextMonth->setStyleSheet(hr_look::bandButtonSheet());
    connect(m_prevMonth, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(m_nextMonth, &QToolButton::clicked, this, [this] { stepMonth(1); });
    connect(m_monthLabel, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = pickMonth();
        Q_UNUSED(task);
    });
    nav->addWidget(m_prevMonth);
    nav->addWidget(m_monthLabel);
    nav->addWidget(m_nextMonth);
    nav->addStretch();
    nav->addLayout(chip);
    column->addLayout(nav);
    return band;
}

bool EmployeeBreakdown::isLoading() const
{
    return state_holder::loading(m_state);
}

QString EmployeeBreakdown::error() const
{
    return state_holder::failure(m_state).value_or(QString());
}

void EmployeeBreakdown::refresh()
{
    // While a load runs, the controls that change the dates are disabled; their handlers test
    // isLoading() as well.
    const bool stale = isLoading();
    m_rangeChip->setText(QStringLiteral("📅 ") + m_period->rangeLabel() +
                         (m_period->narrowed() ? QString() : QStringLiteral(" ▾")));
    m_rangeChip->setEnabled(!stale);
    m_rangeClear->setVisible(m_period->narrowed());
    m_rangeClear->setEnabled(!stale);
    if (m_daysChip) {
        // A missing count reads as 0 days, while totals of other dates give a dash. A count of 1
        // gives "1 day", and 0 gives "0 days".
        const QJsonValue days = m_row.value(QStringLiteral("days"));
        const qint64 n = days.isDouble() ? qint64(days.toDouble()) : 0;
        m_daysChip->setText(!totalsShown() ? QStringLiteral("— days")
                            : n == 1       ? QStringLiteral("1 day")
                                           : QString::number(n) + " days");
    }
    if (m_monthLabel) {
        m_monthLabel->setText(m_period->label() + QStringLiteral(" ▾"));
        m_monthLabel->setEnabled(!stale);
        m_prevMonth->setEnabled(!stale && m_period->canStepMonth(-1));
        m_nextMonth->setEnabled(!stale && m_period->canStepMonth(1));
    }
    // The days on show; while other dates load or after a failure, none to count.
    m_count->setText(m_state->showsRows() ? QString::number(m_days->rowCount())
                                          : QStringLiteral("—"));
    // Outside the shown phase an empty list is no proof of an empty range, so the note is left as
    // it was.
    if (state_holder::shown(m_state))
        m_empty->setVisible(m_days->rowCount() == 0);
    // Loading wins over an old error. The button appears only after a failed page, since otherwise
    // scrolling asks for the next one.
    m_moreState->setText(m_loadingMore ? QStringLiteral("Loading…") : m_moreError);
    m_moreState->setVisible(m_loadingMore || !m_moreError.isEmpty());
    m_moreRetry->setVisible(!m_moreError.isEmpty() && m_hasMore && !m_loadingMore);
    m_delegate->setCanEdit(m_canEdit);
    // The right to edit is not model data, so changing it sends no signal from the model; the
    // repaint is asked for by hand.
    m_list->viewport()->update();
}

bool EmployeeBreakdown::totalsShown() const
{
    // Compares text, so the constructor, load() and this line must join the two dates in the same
    // way.
    return m_rowDates == m_period->from() + QLatin1Char('/') + m_period->to();
}

void EmployeeBreakdown::refreshTiles()
{
    clearLayout(m_tileFlow, LayoutClear::Delete);
    // Totals of other dates (while these load) or of none (a failed load) read "—", never 0.
    const bool shown = totalsShown();
    // The zero row stands in so that the tiles can still be built; their figures are overwritten
    // below.
    const QJsonObject row = shown ? m_row : attendance_look::zeroRow(m_params.row);
    QList<attendance_look::Tile> tiles =
        attendance_look::statusTiles(row) + attendance_look::totalTiles(row);
    for (auto &tile : tiles) {
        if (!shown) {
            tile.figure = QStringLiteral("—");
            tile.active = false;
        }
        m_tileFlow->addWidget(breakdownTile(tile));
    }
}

// Started once, by the constructor. Until the answer comes m_canEdit keeps its starting value;
// refresh() then passes the new one to the delegate.
QCoro::Task<> EmployeeBreakdown::resolveRight()
{
    QPointer<EmployeeBreakdown> self(this);
    const bool allowed = co_await canEnterAttendanceManually();
    if (!self)
        co_return;
    m_canEdit = allowed;
    refresh();
}

// Fetches the first page of the period, and with tally the totals too, and puts them on show only
// when everything asked for has arrived. Without tally m_row is left alone, so that is for a row
// whose totals already fit the dates.
QCoro::Task<> EmployeeBreakdown::load(bool tally)
{
    QPointer<EmployeeBreakdown> self(this);
    // Voids a running load() or loadMore(). A voided loadMore() returns with m_loadingMore still
    // set, so the flag is reset here, or later pages would be turned away.
    const int gen = m_loads.begin();
    m_loadingMore = false;
    m_moreError.clear();
    const QString from = m_period->from();
    const QString to = m_period->to();
    // The dates are the view: a failed reload of the ones on show keeps their days and totals,
    // not current (with the pages read so far), and another range's failure shows it alone.
    const int stateLoad = m_state->beginView(from + QLatin1Char('/') + to);

    const auto employee = breakdownEmployee(m_params.row);
    QCoro::Task<QJsonObject> dayTask = HrmsService::fetchAllAttendance(
        employee, from, to, m_params.statusFilter, m_params.lateOnly, 1);
    // QCoro tasks start when created, not when awaited, so both requests are under way together.
    std::optional<QCoro::Task<QJsonObject>> tallyTask;
    if (tally)
        tallyTask.emplace(HrmsService::fetchAttendanceByEmployee(
            employee, from, to, m_params.statusFilter, m_params.lateOnly));
    QString failure;
    QList<QJsonObject> days;
    bool more = false;
    std::optional<QList<QJsonObject>> tallyRows;
    int skipped = 0;
    // A missing or null list counts as empty, and a value of another type than an array as an
    // unreadable answer (nullopt). Entries that are not objects are left out and counted: an
    // object, the number 5 and another object give two rows and one unreadable.
    const auto resultsOf = [](const QJsonObject &answer, int &unreadable)
        -> std::optional<QList<QJsonObject>> {
        const QJsonValue results = answer.value(QStringLiteral("results"));
        if (!results.isUndefined() && !results.isNull() && !results.isArray())
            return std::nullopt;
        QList<QJsonObject> out;
        for (const QJsonValue &v : results.toArray()) {
            if (v.isObject())
                out << v.toObject();
            else
                ++unreadable;
        }
        return out;
    };
    try {
        // From here to the check after both waits only locals are used, since the widget may be
        // destroyed in between.
        const QJsonObject page = co_await dayTask;
        if (const auto rows = resultsOf(page, skipped)) {
            days = *rows;
            // A next value that is neither null nor missing means a further page. What it holds is
            // not used, as pages are asked for by number.
            const QJsonValue next = page.value(QStringLiteral("next"));
            more = !(next.isNull() || next.isUndefined());
        } else {
            failure = QStringLiteral("Unexpected answer from the server: no list of days");
        }
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    // Awaited even if the days failed; the first failure is the one kept.
    if (tallyTask) {
        try {
            const QJsonObject answer = co_await *tallyTask;
            int ignored = 0;
            tallyRows = resultsOf(answer, ignored);
            if (!tallyRows && failure.isEmpty())
                failure = QStringLiteral("Unexpected answer from the server: no list of totals");
        } catch (const std::exception &e) {
            if (failure.isEmpty())
                failure = app_messages::failureText(e);
        }
    }
    // self comes first, as the other tests read members. m_loads tells of a newer load, and the
    // view's own number of one it no longer waits for.
    if (!self || !m_loads.isCurrent(gen) || !m_state->isCurrent(stateLoad))
        co_return;
    if (!failure.isEmpty()) {
        m_state->fail(stateLoad, failure);
        co_return;
    }
    // Rows, page and totals are set before succeed(), because its phase change redraws from them.
    m_days->setRows(days);
    m_page = 1;
    m_hasMore = more;
    if (tally) {
        // An empty list of totals means there are none for these dates, and the zero row is used.
        // With m_rowDates set, its figures are shown as real ones and not as dashes.
        m_row = !tallyRows || tallyRows->isEmpty() ? attendance_look::zeroRow(m_params.row)
                                                   : tallyRows->first();
        m_rowDates = from + QLatin1Char('/') + to;
        refreshTiles();
    }
    m_state->succeed(stateLoad, 1, skipped); // the list page holds its own empty note
}

QCoro::Task<> EmployeeBreakdown::loadMore()
{
    // Also keeps a first page from being voided by the begin() below: a further page is asked for
    // only when no load is running.
    if (isLoading() || m_loadingMore || !m_hasMore)
        co_return;
    QPointer<EmployeeBreakdown> self(this);
    const int gen = m_loads.begin();
    m_loadingMore = true;
    m_moreError.clear();
    refresh();
    try {
        // m_page moves on only after the answer. If page 3 fails, m_page stays 2 and the retry
        // asks for 3 again.
        const QJsonObject page = co_await HrmsService::fetchAllAttendance(
            breakdownEmployee(m_params.row), m_period->from(), m_period->to(),
            m_params.statusFilter, m_params.lateOnly, m_page + 1);
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        m_page += 1;
        m_days->appendRows(attendance_downloads::objectsOf(page, QStringLiteral("results")));
        const QJsonValue next = page.value(QStringLiteral("next"));
        m_hasMore = !(next.isNull() || next.isUndefined());
    } catch (const std::exception &e) {
        // A voided page says nothing, not even its error, and leaves the flags to whatever voided
        // it.
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // The next page stays on offer, with the reason it failed.
        m_moreError = app_messages::failureText(e);
    }
    m_loadingMore = false;
    refresh();
}

// Redraws in either case, but loads only if the period reports a change. The totals are fetched
// with the days, as those in m_row belong to the dates before.
void EmployeeBreakdown::reloadForPeriod(bool changed)
{
    refresh();
    if (changed) {
        QCoro::Task<> task = load(true);
        Q_UNUSED(task);
    }
}

QCoro::Task<> EmployeeBreakdown::pickRange()
{
    if (isLoading())
        co_return;
    const QDate first = m_period->pickerFirst();
    const QDate last = m_period->pickerLast();
    // With a single day, or none, to choose from there is no range to pick.
    if (!(last > first))
        co_return;
    QDate from = attendance_period::parseIso(m_period->from());
    QDate to = attendance_period::parseIso(m_period->to());
    // Brings the present range within the picker's limits: a start on the 3rd with a first day of
    // the 5th becomes the 5th, and an invalid date becomes the limit itself.
    from = !from.isValid() || from < first ? first : from;
    to = !to.isValid() || to > last ? last : to;
    const QString help = m_params.embedded ? QStringLiteral("Dates within ") + m_params.periodLabel
                                           : QStringLiteral("Pick the dates to show");
    QPointer<EmployeeBreakdown> self(this);
    auto picking = date_pick::pickRange(
        this, from, to, first, last,
        DateRangePickOptions{hr_look::color(hr_look::brandBlue), help, {}, 0});
    const auto picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    reloadForPeriod(m_period->applyRange(picked->first, picked->second));
}

QCoro::Task<> EmployeeBreakdown::pickMonth()
{
    if (isLoading())
        co_return;
    QPointer<EmployeeBreakdown> self(this);
    auto picking =
        date_pick::pickDate(this, m_period->monthPickerInitial(), m_period->pickerFirst(),
                            m_period->pickerLast(), {QStringLiteral("Pick a month"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    reloadForPeriod(m_period->showMonth(*picked));
}

void EmployeeBreakdown::resetRange()
{
    if (isLoading())
        return;
    reloadForPeriod(m_period->reset());
}

void EmployeeBreakdown::stepMonth(int step)
{
    if (isLoading())
        return;
    reloadForPeriod(m_period->stepMonth(step));
}

void EmployeeBreakdown::onTap(const QModelIndex &index)
{
    const QJsonObject record = m_days->row(index.row());
    // A stored day opens its details. A day without a record is edited on a tap instead, and the
    // tap does nothing without the right to edit.
    if (!record.value(QStringLiteral("no_record")).toBool()) {
        attendance_day_actions::openDetails(this, record);
    } else if (m_canEdit) {
        QCoro::Task<> task = edit(record);
        Q_UNUSED(task);
    }
}

void EmployeeBreakdown::onMenu(const QModelIndex &index, const QPoint &pos)
{
    // Read before the menu opens, so the action concerns the day it was opened for even if the
    // list changes meanwhile.
    const QJsonObject record = m_days->row(index.row());
    const bool stored = !record.value(QStringLiteral("no_record")).toBool();
    const QString action = attendance_day_actions::chooseAction(this, pos, stored, m_canEdit);
    if (action == QLatin1String("details")) {
        attendance_day_actions::openDetails(this, record);
    } else if (action == QLatin1String("edit")) {
        QCoro::Task<> task = edit(record);
        Q_UNUSED(task);
    }
}

QCoro::Task<> EmployeeBreakdown::edit(QJsonObject record)
{
    QPointer<EmployeeBreakdown> self(this);
    const bool saved = co_await EditStatusDialog::edit(this, record);
    if (!self || !saved)
        co_return;
    // The owner is told before this list reloads, so it learns of the change even if the load
    // fails. Totals are fetched again as well, because a new status can shift them.
    if (m_params.onChanged)
        m_params.onChanged();
    co_await load(true);
}

QCoro::Task<bool> EmployeeBreakdown::showDialog(QWidget *context, Params params)
{
    // Shared by this coroutine and the callback kept in the widget, so the flag lives as long as
    // either of them.
    auto changed = std::make_shared<bool>(false);
    std::function<void()> outer = params.onChanged;
    params.onChanged = [changed, outer] {
        *changed = true;
        if (outer)
            outer();
    };
    // Set whatever the caller passed, as the dialog needs the header with the close button and the
    // month steps.
    params.embedded = false;
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("employeeBreakdownDialog"));
    dialog->setMaximumSize(460, 640);
    dialog->resize(460, 640);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(new EmployeeBreakdown(params, dialog));
    // The dialog's own result is ignored: the close button rejects it even after an edit was
    // saved, so the flag gives the answer.
    co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
    co_return *changed;
}
