/*
 * Draws the whole company's leave for one month and, once an employee is picked, that person's
 * year with the means to correct it. An empty m_employeeId means the register is on show and a set
 * one means the employee's record; render() reads that choice and rebuilds the bars and the body
 * from the members. The period and filter setters change a member and start loadRegister() or
 * loadRecord(), whose answers land in m_register or m_record and show through a LoadedStateView,
 * with failures handled in its phaseChanged slots. These coroutines can resume after the widget
 * has gone or the choice has changed, so they test a QPointer and a load number before they touch
 * members. A correction runs from correct() through a dialog to sendCorrection(), with m_saving
 * held until the send has failed or the record has been read again.
 */
#include "features/leave/screens/leave_records_screen.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/record_path.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/scroll_place.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_register_model.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/widgets/leave_override_card.h"
#include "features/leave/widgets/leave_override_form.h"
#include "features/leave/widgets/leave_override_revise_dialog.h"
#include "features/leave/widgets/leave_override_short_dialog.h"
#include "features/leave/widgets/leave_override_status_dialog.h"
#include "features/leave/widgets/leave_records_allocation_dialog.h"
#include "features/leave/widgets/leave_register_cards.h"
#include "features/leave/widgets/leave_screen_kit.h"
#include "features/leave/widgets/workforce_send.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Pixels allowed for one summary tile when summaryTiles() works out how many fit side by side; the
// tiles themselves stretch with the grid.
constexpr int kTileWidth = 168;
// The filter code for "no filter". It serves the register and the request chips alike, and
// loadRegister() turns it into an empty status before asking the service.
const QString kRecordsAll = QStringLiteral("ALL");

// A status chip's colour: brand blue for "ALL", else the status's own.
QColor statusTone(const QString &code)
{
    return code == kRecordsAll ? QColor::fromRgba(hr_look::brandBlue)
                               : leave_visuals::leaveStatusColor(code);
}

// A missing record, a missing key and a value that isn't an array all give an empty array, so the
// callers draw their empty state without testing for each case.
QJsonArray listOf(const std::optional<QJsonObject> &o, const char *key)
{
    return o ? o->value(QLatin1String(key)).toArray() : QJsonArray();
}

// Entries that aren't objects are dropped without notice, so a list drawn from this can be shorter
// than the array that came.
QList<QJsonObject> objects(const QJsonArray &a)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : a)
        if (v.isObject())
            out << v.toObject();
    return out;
}

// QColor::name() gives #RRGGBB, so an alpha in rgb doesn't reach the style sheet.
QString colorCss(QRgb rgb)
{
    return QStringLiteral("color:%1;").arg(QColor::fromRgba(rgb).name());
}

// Caption in capitals, an optional count and a grey note under it.
QWidget *sectionHeader(const QString &title, std::optional<int> count, const QString &note = {})
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 4);
    col->setSpacing(2);
    QString line = title.toUpper();
    // A count of 0 would be printed as "0"; callers with an empty list pass nullopt to leave the
    // number out.
    if (count)
        line += QStringLiteral("  ") + QString::number(*count);
    col->addWidget(wrappedLabel(line, QStringLiteral("font-weight:700;letter-spacing:0.5px;"),
                        QStringLiteral("sectionTitle")));
    if (!note.isEmpty())
        col->addWidget(wrappedLabel(note, colorCss(hr_look::muted)));
    return w;
}

// The action, when given, goes into the box's layout and so becomes the box's child, deleted with
// it.
QWidget *emptyBox(const QString &message, QWidget *action = nullptr)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("emptyBox"));
    auto *col = new QVBoxLayout(w);
    auto *l = wrappedLabel(message, colorCss(hr_look::slate), QStringLiteral("emptyText"));
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    if (action)
        col->addWidget(action, 0, Qt::AlignCenter);
    // The selector names the box itself, so the white ground and the rounding don't spread to the
    // label or the button inside it.
    w->setStyleSheet(QStringLiteral("#emptyBox{background:white;border-radius:14px;}"));
    return w;
}

// The taken, pending and free parts of a quota as one rounded bar.
class BalanceBar : public QWidget
{
public:
    // The weights are thousandths of the bar's width in the order taken, pending, free.
    BalanceBar(const QList<int> &weights, const QColor &accent) : m_weights(weights), m_accent(accent)
    {
        setObjectName(QStringLiteral("balanceBar"));
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The parts are plain rectangles; the clip rounds the outer ends of the bar while the
        // joints between parts stay straight.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 3, 3);
        p.setClipPath(clip);
        const qreal alphas[] = {1.0, 0.38, 0.10};
        qreal x = 0;
        for (int i = 0; i < 3; ++i) {
            // Each part starts where the last one ended. With weights 500, 250 and 250 on a bar
            // 200 pixels wide, the parts are 100, 50 and 50 pixels, from full accent to faint.
            // value(i) gives 0 for a weight that isn't in the list, so a short list draws fewer
            // parts instead of reading past its end.
            const qreal w = width() * m_weights.value(i) / 1000.0;
            QColor c = m_accent;
            c.setAlphaF(alphas[i]);
            p.fillRect(QRectF(x, 0, w, height()), c);
            x += w;
        }
    }

private:
    QList<int> m_weights;
    QColor m_accent;
};

} // namespace

// Builds the fixed frame once: search panel, saving line, body slot and the two state views. What
// changes with the data is left to render(). Nothing is fetched here; start() does that from the
// event loop.
LeaveRecordsScreen::LeaveRecordsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leaveRecordsScreen"));
    const QDate today = date_utils::todayIst();
    m_year = today.year();
    // Kept on the first of the month from the start, as stepMonth() also leaves it, so the month
    // label and the load's view key have one form per month.
    m_registerMonth = QDate(today.year(), today.month(), 1);

    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(0, 0, 0, 0);
    pageCol->setSpacing(0);

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("topPanel"));
    panel->setStyleSheet(QStringLiteral("#topPanel{background:white;}"));
    auto *panelCol = new QVBoxLayout(panel);
    m_panelLayout = panelCol;
    panelCol->setContentsMargins(16, 12, 16, 12);
    // applySideMargins() replaces the left and right 16 set above with the margin for the screen's
    // width. The panel stays on this list for the screen's life, while the columns inside the body
    // come and go.
    m_marginedColumns << panel;
    panelCol->setSpacing(12);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("employeeSearch"));
    // eventFilter() opens the suggestions on a press in the field and closes them when the focus
    // leaves it.
    m_search->installEventFilter(this);
    m_ghost = new GhostTextController(m_search);
    attachGhostCompletion(m_search, m_ghost, [this] { onSearchChanged(m_search->text()); });
    // textEdited fires for what the user types and not for setText(), so pick() can write the
    // chosen name into the field without opening the suggestions again.
    connect(m_search, &QLineEdit::textEdited, this, &LeaveRecordsScreen::onSearchChanged);
    searchRow->addWidget(m_search, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("clearEmployee"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    connect(m_clear, &QToolButton::clicked, this, [this] { clearEmployee(); });
    searchRow->addWidget(m_clear);
    panelCol->addLayout(searchRow);
    m_suggestionModel = new QStringListModel(this);
    m_suggestions = new QListView;
    m_suggestions->setObjectName(QStringLiteral("employeeSuggestions"));
    m_suggestions->setModel(m_suggestionModel);
    m_suggestions->setUniformItemSizes(true);
    m_suggestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_suggestions->setMaximumHeight(260);
    // Clicking a suggestion leaves the focus in the field, so leaving the field closes the list.
    m_suggestions->setFocusPolicy(Qt::NoFocus);
    m_suggestions->hide();
    connect(m_suggestions, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The "No employee matches that search" line is a row with no entry in m_matches. A click
        // on it has row 0 with an empty m_matches and falls out here.
        if (index.row() < m_matches.size())
            pick(m_matches.at(index.row()));
    });
    panelCol->addWidget(m_suggestions);
    m_bars = new QWidget;
    m_barsLayout = new QVBoxLayout(m_bars);
    m_barsLayout->setContentsMargins(0, 0, 0, 0);
    m_barsLayout->setSpacing(10);
    panelCol->addWidget(m_bars);
    pageCol->addWidget(panel);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("savingLine"));
    // A range of 0 to 0 makes the bar a busy indicator: a save has no measurable progress.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(2);
    m_progress->setTextVisible(false);
    m_progress->hide();
    pageCol->addWidget(m_progress);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    pageCol->addLayout(m_bodyLayout, 1);

    m_registerModel = new LeaveRegisterModel(this);
    // The rows box and the empty box are lasting holders. landing() fills one of them on each draw
    // with rows to show or none, and the state view decides which of them is seen.
    m_registerRowsBox = state_holder::make(QStringLiteral("registerRows"));
    m_registerState = new LoadedStateView(m_registerRowsBox, this);
    m_registerState->setObjectName(QStringLiteral("registerState"));
    m_registerState->hide();
    m_registerEmptyBox = state_holder::make(QStringLiteral("registerEmpty"));
    m_registerState->setEmptyWidget(m_registerEmptyBox);
    connect(m_registerState, &LoadedStateView::retryRequested, this, [this] { loadRegister(); });
    connect(m_registerState, &LoadedStateView::phaseChanged, this,
            [this](LoadedStateView::Phase phase) {
                // A failed load (its answer, or the view's time limit) shows through here.
                const bool stale = phase == LoadedStateView::Phase::Stale;
                // A success isn't handled here: loadRegister() draws that itself. The
                // m_registerLoading test also lets a failure through once, since the flag is
                // cleared below.
                if ((phase != LoadedStateView::Phase::Failed && !stale) || !m_registerLoading)
                    return;
                // No late answer; a failed reload keeps the month on show, not current, and
                // any other failure never shows an earlier month's rows.
                m_registerLoads.begin();
                if (!stale)
                    m_register.reset();
                m_registerLoading = false;
                // render() runs after the flag is cleared, so the month arrows and status chips,
                // which are off during a load, come back on with the failure.
                render();
                emit registerLoaded();
            });

    m_recordBox = state_holder::make(QStringLiteral("recordRows"));
    m_recordState = new LoadedStateView(m_recordBox, this);
    m_recordState->setObjectName(QStringLiteral("recordState"));
    m_recordState->hide();
    connect(m_recordState, &LoadedStateView::retryRequested, this, [this] { loadRecord(); });
    // Every end of a record load (its answer, or the view's time limit) shows through here.
    connect(m_recordState, &LoadedStateView::phaseChanged, this,
            [this](LoadedStateView::Phase phase) {
                // clearEmployee() empties m_employeeId before it redraws; a phase change after
                // that must not bring the record back or announce it.
                if (!m_employeeId)
                    return; // the record is no longer asked for
                if (phase == LoadedStateView::Phase::Failed) {
                    // Never the record of an earlier employee or period, nor a late answer.
                    m_recordLoads.begin();
                    m_record.reset();
                    // These three go together: m_recordView without m_record, or the other way
                    // round, would let loadRecord() or correctionsOffered() take a record for one
                    // it isn't. A Stale phase skips this, which is how a failed reload keeps its
                    // rows.
                    m_recordEmployeeId.reset();
                    m_recordView.clear();
                }
                // A reload of the record on show keeps the page as it is until the answer.
                if (!state_holder::reloadRunsOverRows(m_recordState))
                    render();
                if (phase != LoadedStateView::Phase::Loading)
                    emit recordLoaded();
            });

    m_reload = leave_kit::reloadButton();
    // The one button serves both modes and decides at the click, so it needn't be connected again
    // when the mode changes.
    connect(m_reload, &QToolButton::clicked, this, [this] {
        if (m_employeeId)
            loadRecord();
        else
            loadRegister();
    });

    m_scaffold = leave_kit::fillScreen(
        this, QStringLiteral("Leave Records"),
        QStringLiteral("The whole company's month, and any employee's year"), page, {m_reload});
    render();
    // Runs once control is back in the event loop, so whoever creates the screen can connect to
    // its signals before the first load begins.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            start();
    });
}

// The edit right comes first because both loads redraw the screen, and balancesCard() and
// correctionsOffered() read m_canEdit as they draw. The two loads are started and not awaited, so
// they run side by side and end in either order.
QCoro::Task<> LeaveRecordsScreen::start()
{
    QPointer<LeaveRecordsScreen> self(this);
    // The edit right is read on entry; corrections stay hidden until it is known.
    const bool canEdit = co_await Hrms::canEdit(QStringLiteral("leave"));
    // The screen can be deleted during the wait. This test has to come before m_canEdit is
    // written, since that is already a member of the deleted object otherwise.
    if (!self)
        co_return;
    m_canEdit = canEdit;
    if (!m_live->isLive())
        co_return;
    loadEmployees();
    loadRegister();
}

// In register mode this speaks of the employee list, not of the month: the month's own load is
// tracked by m_registerLoading.
bool LeaveRecordsScreen::isLoading() const
{
    return m_employeeId ? state_holder::loading(m_recordState) : m_loading;
}

// Worked out from m_register on each call and not cached, so a reset of m_register empties the
// rows at once. A caller that needs the rows more than once in a draw keeps its own copy.
QList<LeaveRegisterRow> LeaveRecordsScreen::registerRows() const
{
    return m_register ? leave_register::rows(*m_register) : QList<LeaveRegisterRow>();
}

// Keeps the order of m_employees, which is also the order of the suggestion lines.
QList<QJsonObject> LeaveRecordsScreen::searchMatches() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &e : m_employees)
        if (leave_records::employeeMatches(e, m_search->text()))
            out << e;
    return out;
}

// Decides both whether the cards carry actions and whether correct() goes ahead, so an action that
// was drawn earlier is checked again when it is clicked. The last comparison refuses a record that
// belongs to someone other than the employee now chosen.
bool LeaveRecordsScreen::correctionsOffered() const
{
    // Not on a record that is not current: its reload failed.
    return m_canEdit && !m_saving && state_holder::drawn(m_recordState) &&
           m_recordState->phase() != LoadedStateView::Phase::Stale && m_record && m_employeeId &&
           m_recordEmployeeId == m_employeeId;
}

// True for a first load of a month or filter, false for a reload over drawn rows. landing() and
// render() use it to hold back rows and figures that don't belong to the current choice.
bool LeaveRecordsScreen::registerWaits() const
{
    // A reload of the month on show keeps its rows on show until the answer.
    return m_registerLoading && !state_holder::reloadRunsOverRows(m_registerState);
}

// Both members are compared with the employee a correction was opened for. An empty optional
// equals no number, so a cleared screen answers false.
bool LeaveRecordsScreen::stillShowing(qint64 employee) const
{
    return m_employeeId == employee && m_recordEmployeeId == employee;
}

void LeaveRecordsScreen::msg(const QString &message, bool err)
{
    if (m_live->isLive())
        workforce_ui::wfSnack(this, message, err);
}

// Fetches the list behind the search field and the register's employee filter. There is no load
// number here; the Retry line tests m_loading before it starts another.
QCoro::Task<> LeaveRecordsScreen::loadEmployees()
{
    QPointer<LeaveRecordsScreen> self(this);
    m_loading = true;
    m_employeesFailed = false;
    m_employeesFailure.clear();
    render();
    try {
        auto fetching = HrmsService::fetchEmployees();
        const QJsonArray answer = co_await std::move(fetching);
        if (!self)
            co_return;
        m_employees = objects(answer);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The search says so rather than reading "Loading employees..." for good, and the
        // line under it tells why with its Retry.
        m_employeesFailed = true;
        m_employeesFailure = leave_override_form::failureText(e);
    }
    if (!self || !m_live->isLive())
        co_return;
    // Reached after an answer and after a failure alike, so the skeleton gives way to the landing
    // either way. render() also brings the failure line up to date through refreshSuggestions().
    m_loading = false;
    render();
    emit employeesLoaded();
}

// Loads the record for the chosen employee, year, month and day. It is started by the setters, by
// pick(), by the reload button and after corrections, and several runs can be waiting at once.
QCoro::Task<> LeaveRecordsScreen::loadRecord()
{
    if (!m_employeeId)
        co_return;
    QPointer<LeaveRecordsScreen> self(this);
    // Both are taken before the wait: the number tells this load from newer ones, and the copy of
    // the employee is what the answer is filed under, whatever is chosen by then.
    const int gen = m_recordLoads.begin();
    const qint64 employee = *m_employeeId;
    // The record on show read again (its employee and period) is a reload: it stays on show
    // while it runs, and its failure keeps it, not current.
    const std::optional<int> day = m_month ? m_day : std::nullopt;
    // The separators stay when a part is empty, so different periods can't give the same text:
    // employee 42 in March 2024 is "42|2024|3|" and the whole year is "42|2024||".
    const QString view = QStringLiteral("%1|%2|%3|%4")
                             .arg(QString::number(employee), QString::number(m_year),
                                  m_month ? QString::number(*m_month) : QString(),
                                  day ? QString::number(*day) : QString());
    // The key alone isn't enough: without a record in hand there is nothing to keep on show, so
    // the load starts from the beginning.
    const bool reload = m_record && m_recordView == view;
    const int stateLoad = reload ? m_recordState->beginReload() : m_recordState->begin();
    std::optional<QJsonObject> answer;
    QString failure;
    try {
        const QJsonObject got =
            co_await HrmsService::fetchEmployeeLeaveRecord(employee, m_year, m_month, day);
        answer = got;
    } catch (const std::exception &e) {
        failure = leave_override_form::failureText(e);
    }
    // The newest load wins: a late record of another employee or period is dropped.
    if (!self || !m_recordLoads.isCurrent(gen) || !m_recordState->isCurrent(stateLoad) ||
        !m_live->isLive())
        co_return;
    if (!answer) {
        msg(failure, true);
        // fail() leads to the phaseChanged slot, which clears the record after a first load and
        // keeps it after a reload. Nothing more is to be done here.
        m_recordState->fail(stateLoad, failure);
        co_return;
    }
    // The three members are set before succeed(), because its phase change redraws the page from
    // them. The other way round would draw the earlier record, or none. The 1 stands for the one
    // record, so the view doesn't take the answer for an empty list; its lists have their own
    // empty texts.
    m_record = answer;
    m_recordEmployeeId = employee;
    m_recordView = view;
    m_recordState->succeed(stateLoad, 1);
}

// Loads m_registerMonth with the current status and employee filter. The setters empty m_register
// first, so rows of another choice aren't under the new heading while this waits.
QCoro::Task<> LeaveRecordsScreen::loadRegister()
{
    QPointer<LeaveRecordsScreen> self(this);
    const int gen = m_registerLoads.begin();
    // The month and filter on show again are a reload: the rows stay on show while it runs, and
    // its failure keeps them, not current.
    const int stateLoad = m_registerState->beginView(
        QStringLiteral("%1|%2|%3")
            .arg(m_registerMonth.toString(Qt::ISODate), m_registerStatus,
                 m_registerEmployeeId ? QString::number(*m_registerEmployeeId) : QString()));
    m_registerLoading = true;
    // A reload over drawn rows isn't redrawn at its start, so the table stays as it is under the
    // reader. In the other case the redraw puts the waiting block in place and turns the month and
    // filter controls off.
    if (!state_holder::reloadRunsOverRows(m_registerState))
        render();
    const auto [from, to] = leave_register::monthRange(m_registerMonth);
    // The service gets an empty status for the whole register, while the screen keeps "ALL" for
    // its chips and headings.
    const QString status = m_registerStatus == kRecordsAll ? QString() : m_registerStatus;
    std::optional<QJsonObject> answer;
    QString failure;
    try {
        const QJsonObject got =
            co_await HrmsService::fetchLeaveRegister(m_registerEmployeeId, from, to, status);
        // An answer without the expected shape is treated as a failure with its own text; drawn as
        // it is, it would read as a month without leave.
        if (leave_register::wellShaped(got))
            answer = got;
        else
            failure = QStringLiteral("Unexpected answer from the server: no list of leave");
    } catch (const std::exception &e) {
        failure = leave_override_form::failureText(e);
    }
    if (!self || !m_registerLoads.isCurrent(gen) || !m_live->isLive())
        co_return;
    if (!answer) {
        msg(failure, true);
        // The phaseChanged slot does the rest of a failure: it clears m_registerLoading, redraws
        // and emits registerLoaded, so those steps aren't repeated here.
        m_registerState->fail(stateLoad, failure);
        co_return;
    }
    m_register = answer;
    // The order matters. landing() puts rows into the box only when registerWaits() is false, so
    // the flag is cleared before render(), and the box is filled before succeed() shows it. The
    // number of entries that couldn't be read goes along so the view can take account of them.
    m_registerLoading = false;
    render();
    m_registerState->succeed(stateLoad, registerRows().size(), leave_register::unreadable(*answer));
    emit registerLoaded();
}

// Switches the screen to one employee's record. The year is kept, while the month, the day and the
// request filter go back to their widest setting. An entry without a readable id is ignored and
// the screen stays as it was.
void LeaveRecordsScreen::pick(const QJsonObject &employee)
{
    const std::optional<qint64> id = json::optInteger(employee.value(QStringLiteral("id")));
    if (!id)
        return;
    // Giving up the focus sends the field a FocusOut, which eventFilter() answers by closing the
    // suggestions. It is done first, so that work is over before the new choice is written.
    m_search->clearFocus();
    m_employeeId = id;
    m_ghost->setGhost({});
    m_search->setText(leave_records::displayName(employee));
    // setText() clears the field's modified flag, so it is set again after the name has been
    // written.
    m_search->setModified(true);
    m_showSuggestions = false;
    m_requestFilter = kRecordsAll;
    m_month.reset();
    m_day.reset();
    // With the old record gone loadRecord() can't take this for a reload, and the earlier person's
    // figures aren't drawn under the new name, even when the same employee is picked again.
    m_record.reset();
    m_recordEmployeeId.reset();
    m_recordView.clear();
    refreshSuggestions();
    loadRecord();
}

// Goes back to the register, which was kept in m_register all along, so nothing is fetched again.
void LeaveRecordsScreen::clearEmployee()
{
    // First of all, so the answer to a record load still on its way is dropped and can't fill the
    // record again after it has been cleared.
    m_recordLoads.invalidate();
    m_employeeId.reset();
    m_record.reset();
    m_recordEmployeeId.reset();
    m_recordView.clear();
    m_month.reset();
    m_day.reset();
    m_ghost->clear();
    m_search->clear();
    m_showSuggestions = false;
    m_loading = false;
    refreshSuggestions();
    render();
}

void LeaveRecordsScreen::setYear(int year)
{
    if (year == m_year)
        return;
    m_year = year;
    // Only 29 February depends on the year: with that day chosen in 2024, a change to 2023 finds
    // 29 above 28 and widens the period to the whole of February. Other days are kept.
    if (m_day && *m_day > leave_records::daysInMonth(m_year, m_month))
        m_day.reset();
    loadRecord();
}

void LeaveRecordsScreen::setMonth(std::optional<int> month)
{
    if (month == m_month)
        return;
    m_month = month;
    // The day belonged to the month before, so a new month starts with all its days.
    m_day.reset();
    loadRecord();
}

void LeaveRecordsScreen::setDay(std::optional<int> day)
{
    // Without a month there is no day to choose, so the call is ignored.
    if (day == m_day || !m_month)
        return;
    m_day = day;
    loadRecord();
}

void LeaveRecordsScreen::wholeYear()
{
    m_month.reset();
    m_day.reset();
    loadRecord();
}

// Narrows the requests already loaded; nothing is asked of the server. With chips on show just the
// cards are replaced, otherwise the page is drawn again with the new filter.
void LeaveRecordsScreen::setRequestFilter(const QString &status)
{
    if (status == m_requestFilter)
        return;
    m_requestFilter = status;
    // Only the cards change: the page, its scroll place and the chips stay.
    if (m_requestCards && m_requestChips) {
        m_requestChips->setSelected(status);
        fillRequestCards();
        return;
    }
    render();
}

void LeaveRecordsScreen::setRegisterStatus(const QString &status)
{
    if (status == m_registerStatus)
        return;
    m_registerStatus = status;
    // Emptied before the load, so the rows of the old status can't be read, counted or drawn under
    // the new one while the answer is awaited.
    m_register.reset();
    loadRegister();
}

void LeaveRecordsScreen::setRegisterEmployee(std::optional<qint64> id)
{
    if (id == m_registerEmployeeId)
        return;
    m_registerEmployeeId = id;
    m_register.reset();
    loadRegister();
}

void LeaveRecordsScreen::stepMonth(int months)
{
    // Counting from the first of the month avoids QDate's clamping, where 31 January plus one
    // month becomes the end of February. From 1 December 2024, one step forward gives 1 January
    // 2025.
    m_registerMonth = QDate(m_registerMonth.year(), m_registerMonth.month(), 1).addMonths(months);
    m_register.reset();
    loadRegister();
}

// Opens the person behind a register row. The full entry from the employee list is preferred,
// since it also carries the code, designation and department.
void LeaveRecordsScreen::openFromRegister(const LeaveRegisterRow &row)
{
    if (!row.employeeId)
        return;
    for (const QJsonObject &e : std::as_const(m_employees))
        if (json::optInteger(e.value(QStringLiteral("id"))) == row.employeeId)
            return pick(e);
    // The person isn't in the list, or the list didn't load. The id and the name from the row are
    // enough for pick() to load the record, and the banner then takes its facts from the answer.
    pick(QJsonObject{{QStringLiteral("id"), *row.employeeId},
                     {QStringLiteral("username"), row.name}});
}

// The employee list is asked first and the register's own rows second, which still gives a name
// when the list failed. An empty text means no filter or no known name; landing() then uses its
// general wording.
QString LeaveRecordsScreen::registerEmployeeName() const
{
    if (!m_registerEmployeeId)
        return {};
    for (const QJsonObject &e : m_employees)
        if (json::optInteger(e.value(QStringLiteral("id"))) == m_registerEmployeeId)
            return leave_register::personName(e);
    for (const LeaveRegisterRow &row : registerRows())
        if (row.employeeId == m_registerEmployeeId)
            return row.name;
    return {};
}

// ---- Corrections

namespace {

// Turns a service call into the outcome the send guard works with. An exception isn't caught here
// but travels on to whoever awaits the task.
QCoro::Task<send::Outcome> sentRecord(QCoro::Task<QJsonObject> sending)
{
    const QJsonObject answer = co_await std::move(sending);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: the employee's year read again, and the change looked for in it.
QCoro::Task<send::CheckResult> recordShows(qint64 employee, int year,
                                           std::function<send::CheckResult(QJsonObject)> look)
{
    // Asked without month or day, so the change is looked for in the whole year even when the
    // screen is narrowed to one month.
    const QJsonObject record = co_await HrmsService::fetchEmployeeLeaveRecord(employee, year);
    const send::CheckResult verdict = look(record);
    co_return verdict;
}

// The entry of list whose id is id shows the change.
send::CheckResult entryShows(const QJsonObject &record, const char *list, qint64 id,
                             const workforce_send::Match &change)
{
    const QJsonArray entries = record.value(QLatin1String(list)).toArray();
    const workforce_send::Match match = workforce_send::idIs(id);
    for (const QJsonValue &v : entries) {
        if (v.isObject() && match(v.toObject()))
            return workforce_send::recordShows(v.toObject(), change);
    }
    return send::CheckResult::notFound();
}

// Compares an amount from the server with the text typed in the dialog by value and not by
// spelling: 12.5 as a number and "12.50" as a text both match "12.5". Anything that can't be read
// as a number on either side counts as different.
bool sameNumber(const QJsonValue &value, const QString &text)
{
    bool ok = false;
    const double wanted = text.toDouble(&ok);
    bool read = value.isDouble();
    const double got = value.isString() ? value.toString().toDouble(&read) : value.toDouble();
    return ok && read && qAbs(got - wanted) < 1e-9;
}

} // namespace

// The dialog calls this through correct() when the user confirms. nullopt means there is nothing
// to tell it, after a success or a dropped send; a text is the reason the change wasn't saved. How
// it ended is also written to run, which correct() reads once the dialog has closed.
QCoro::Task<std::optional<QString>>
LeaveRecordsScreen::sendCorrection(CorrectionSend sent, qint64 employee,
                                   std::shared_ptr<CorrectionRun> run)
{
    QPointer<LeaveRecordsScreen> self(this);
    // The record may have changed hands while the dialog was open: send nothing then.
    if (!stillShowing(employee) || m_saving) {
        run->dropped = true;
        co_return std::nullopt;
    }
    // Made at the first correction and kept, so all corrections of this screen go through the same
    // guard. Its own error messages are turned off because the reason is returned to the dialog as
    // text.
    if (!m_send) {
        m_send = workforce_send::makeGuard(this, QStringLiteral("the change"),
                                           QStringLiteral("saved"));
        m_send->setShowsErrors(false);
    }
    // Set before the wait. The redraw takes the actions off the cards, turns off the allocation
    // and reload buttons and shows the saving line.
    m_saving = true;
    render();
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(sent.body), sent.step, sent.check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return std::nullopt;
    if (outcome.ok()) {
        // The dialog closes; the success is told and the record read again after it.
        run->done = true;
        run->success = sent.success;
        co_return std::nullopt;
    }
    // Not sent, or perhaps sent: the dialog keeps what was typed and says why.
    if (outcome.timedOut) {
        // After a time-out the change may or may not be in place, so the record is read again
        // before the dialog answers and the page behind it shows what the server holds.
        co_await loadRecord();
        if (!self)
            co_return std::nullopt;
    }
    if (m_live->isLive()) {
        m_saving = false;
        render();
    }
    // Announces a send that failed. Successful and dropped ones are announced by correct() after
    // the dialog has closed, so one send isn't announced twice.
    emit correctionFinished();
    // An ignored send has no reason to show, yet it must not look like a success, so the answer is
    // an empty text and not nullopt.
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return QString();
    if (!outcome.message.trimmed().isEmpty())
        co_return outcome.message;
    co_return outcome.timedOut ? m_send->timeoutText(false)
                               : QStringLiteral("The change was not saved.");
}

// The frame shared by the four corrections. ask opens the dialog and gets the function it sends
// with; plan turns the dialog's answer into the body, the request, the check after a time-out and
// the success text. The coroutine waits until the dialog has closed, however often the user tried
// to send.
template <typename Answer>
QCoro::Task<> LeaveRecordsScreen::correct(
    std::function<QCoro::Task<std::optional<Answer>>(
        int year, std::function<QCoro::Task<std::optional<QString>>(Answer)> send)>
        ask,
    QJsonValue id, QString missing, std::function<CorrectionSend(const Correction<Answer> &)> plan)
{
    if (!correctionsOffered())
        co_return;
    QPointer<LeaveRecordsScreen> self(this);
    // The employee and the year are fixed when the dialog opens. If the screen moves to another
    // year meanwhile, the change and its check still speak of the year the dialog was opened for;
    // if it moves to another employee, sendCorrection() drops the send.
    const qint64 employee = *m_recordEmployeeId;
    const int year = m_year;
    // Read before the dialog opens, so nobody fills in a form for an entry that couldn't be
    // addressed afterwards.
    const std::optional<qint64> readId = net::readRecordId(id);
    if (!readId) {
        msg(missing, true);
        co_return;
    }
    const qint64 recordId = *readId;
    // Shared because the dialog's send function writes it and this coroutine reads it after the
    // dialog; both hold it, so it lasts as long as either needs it.
    auto run = std::make_shared<CorrectionRun>();
    std::function<QCoro::Task<std::optional<QString>>(Answer)> send =
        [this, employee, year, recordId, plan, run](Answer answer) {
            return sendCorrection(plan(Correction<Answer>{employee, year, recordId, answer}),
                                  employee, run);
        };
    auto asking = ask(year, send);
    co_await std::move(asking);
    if (!self)
        co_return;
    if (run->done) {
        msg(run->success);
        // m_saving is still on from sendCorrection() and is cleared only after this wait. The
        // redraw that follows brings the actions back with the new figures.
        co_await loadRecord();
        if (!self)
            co_return;
        if (m_live->isLive()) {
            m_saving = false;
            render();
        }
    }
    // A dialog closed without a send sets neither flag, so cancelling emits nothing.
    if (run->done || run->dropped)
        emit correctionFinished();
}

QCoro::Task<> LeaveRecordsScreen::editAllocation(QJsonObject row)
{
    using Answer = leave_records::AllocationResult;
    // The leave type takes the place of the record id, since an allocation is named by employee,
    // leave type and year together.
    return correct<Answer>(
        [this, row](int year, auto send) {
            return LeaveRecordsAllocationDialog::ask(this, row, year, std::move(send));
        },
        row.value(QStringLiteral("leave_type")),
        QStringLiteral("This leave type has no id to change."),
        [](const Correction<Answer> &c) {
            // The correction's id is the leave type's.
            const QJsonObject body{{QStringLiteral("employee"), c.employee},
                                   {QStringLiteral("leave_type"), c.id},
                                   {QStringLiteral("year"), c.year},
                                   {QStringLiteral("allocated"), c.answer.allocated},
                                   {QStringLiteral("remarks"), c.answer.remarks}};
            const send::SendStep step = [c](QString) {
                return sentRecord(HrmsService::setEmployeeLeaveAllocation(
                    c.employee, c.id, c.year, c.answer.allocated, c.answer.remarks));
            };
            // Looks for the leave type among the year's balances and compares the amount by value,
            // so 12 from the server matches a typed "12.0". A leave type that isn't listed counts
            // as not found.
            const send::CheckStep check = [c]() {
                return recordShows(c.employee, c.year, [c](QJsonObject record) {
                    for (const QJsonValue &v : record.value(QStringLiteral("balances")).toArray()) {
                        const QJsonObject balance = v.toObject();
                        if (net::readRecordId(balance.value(QStringLiteral("leave_type"))) == c.id)
                            return sameNumber(balance.value(QStringLiteral("allocated")),
                                              c.answer.allocated)
                                       ? send::CheckResult::found(balance)
                                       : send::CheckResult::notFound();
                    }
                    return send::CheckResult::notFound();
                });
            };
            return CorrectionSend{body, step, check, QStringLiteral("Allocation updated")};
        });
}

QCoro::Task<> LeaveRecordsScreen::changeStatus(QJsonObject record, bool isShort)
{
    using Answer = LeaveOverrideStatusDialog::Result;
    // Serves leave requests and short leaves alike. isShort picks the service call, the list
    // searched after a time-out and the wording of the success text.
    return correct<Answer>(
        [this, record, isShort](int, auto send) {
            return LeaveOverrideStatusDialog::ask(this, record, isShort, std::move(send));
        },
        record.value(QStringLiteral("id")), QStringLiteral("This record has no id to change."),
        [isShort](const Correction<Answer> &c) {
            const QString status = c.answer.status;
            // The "short" flag keeps the two kinds apart in the fingerprint: setting request 7 and
            // short leave 7 to the same status with the same remarks would otherwise give equal
            // bodies.
            const QJsonObject body{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("short"), isShort},
                                   {QStringLiteral("status"), status},
                                   {QStringLiteral("remarks"), c.answer.remarks}};
            const send::SendStep step = [c, isShort](QString) {
                return sentRecord(
                    isShort ? HrmsService::overrideShortLeave(c.id, c.answer.status,
                                                              c.answer.remarks)
                            : HrmsService::overrideLeaveRequest(c.id, c.answer.status,
                                                                c.answer.remarks));
            };
            const send::CheckStep check = [c, isShort]() {
                return recordShows(c.employee, c.year, [c, isShort](QJsonObject shown) {
                    return entryShows(shown, isShort ? "short_leaves" : "requests", c.id,
                                      [c](const QJsonObject &entry) {
                                          // The codes are compared as sent, while the success text
                                          // further down uses the label in lower case.
                                          return json::text(entry, QStringLiteral("status")) ==
                                                 c.answer.status;
                                      });
                });
            };
            const QString success = (isShort ? QStringLiteral("Short leave is now ")
                                             : QStringLiteral("Leave is now "))
                                    + leave_visuals::leaveStatusLabel(status).toLower();
            return CorrectionSend{body, step, check, success};
        });
}

QCoro::Task<> LeaveRecordsScreen::revise(QJsonObject request)
{
    using Answer = LeaveOverrideReviseDialog::Result;
    // Changes the dates, the day portion and the number of days of a leave request. The dialog
    // doesn't need the year, so that argument has no name; the year still reaches the check
    // through the correction.
    return correct<Answer>(
        [this, request](int, auto send) {
            return LeaveOverrideReviseDialog::ask(this, request, std::move(send));
        },
        request.value(QStringLiteral("id")), QStringLiteral("This record has no id to change."),
        [](const Correction<Answer> &c) {
            const Answer r = c.answer;
            // The number of days is optional in the dialog's answer. Without one an empty text
            // stands for it, both here and in the request, so the fingerprint matches what is
            // sent.
            const QJsonObject body{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("from_date"), r.from},
                                   {QStringLiteral("to_date"), r.to},
                                   {QStringLiteral("day_portion"), r.portion},
                                   {QStringLiteral("days"), r.days.value_or(QString())},
                                   {QStringLiteral("remarks"), r.remarks}};
            const send::SendStep step = [c](QString) {
                return sentRecord(HrmsService::reviseLeaveRequest(
                    c.id, c.answer.from, c.answer.to, c.answer.portion,
                    c.answer.days.value_or(QString()), c.answer.remarks));
            };
            const send::CheckStep check = [c]() {
                return recordShows(c.employee, c.year, [c](QJsonObject shown) {
                    return entryShows(shown, "requests", c.id, [c](const QJsonObject &entry) {
                        // The first ten characters are the date part: "2024-03-05T00:00:00" is
                        // compared as "2024-03-05", so a time behind the date doesn't hide a
                        // match.
                        return json::text(entry, QStringLiteral("from_date")).left(10) == c.answer.from
                               && json::text(entry, QStringLiteral("to_date")).left(10) == c.answer.to;
                    });
                });
            };
            return CorrectionSend{body, step, check, QStringLiteral("Leave revised")};
        });
}

QCoro::Task<> LeaveRecordsScreen::reviseShortLeave(QJsonObject shortLeave)
{
    using Answer = LeaveOverrideShortDialog::Result;
    // The same frame as revise(), for the date, kind and length of a short leave.
    return correct<Answer>(
        [this, shortLeave](int, auto send) {
            return LeaveOverrideShortDialog::ask(this, shortLeave, std::move(send));
        },
        shortLeave.value(QStringLiteral("id")), QStringLiteral("This record has no id to change."),
        [](const Correction<Answer> &c) {
            const QJsonObject body{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("date"), c.answer.date},
                                   {QStringLiteral("kind"), c.answer.kind},
                                   {QStringLiteral("minutes"), c.answer.minutes},
                                   {QStringLiteral("remarks"), c.answer.remarks}};
            const send::SendStep step = [c](QString) {
                return sentRecord(HrmsService::reviseShortLeave(
                    c.id, c.answer.date, c.answer.kind, c.answer.minutes, c.answer.remarks));
            };
            // The entry is looked for among the short leaves and has to show the new date, kind
            // and minutes together; an entry with one of them still old doesn't pass as saved.
            const send::CheckStep check = [c]() {
                return recordShows(c.employee, c.year, [c](QJsonObject shown) {
                    return entryShows(shown, "short_leaves", c.id, [c](const QJsonObject &entry) {
                        return json::text(entry, QStringLiteral("date")).left(10) == c.answer.date
                               && json::text(entry, QStringLiteral("kind")) == c.answer.kind
                               && entry.value(QStringLiteral("minutes")).toInt()
                                      == c.answer.minutes;
                    });
                });
            };
            return CorrectionSend{body, step, check, QStringLiteral("Short leave revised")};
        });
}

// ---- Search

void LeaveRecordsScreen::onSearchChanged(const QString &value)
{
    // The names offered for completion are the same display names that pick() writes into the
    // field.
    QStringList names;
    for (const QJsonObject &e : std::as_const(m_employees))
        names << leave_records::displayName(e);
    m_ghost->setGhost(GhostTextController::completionFor(value, names));
    // Typing opens the list again after it was closed by leaving the field or by a choice.
    m_showSuggestions = true;
    refreshSuggestions();
}

// Brings the field, the suggestion list, the clear button and the failure line into step with the
// members. It runs on each keystroke and from render(), and it doesn't rebuild the field, so the
// cursor and the focus stay where they are.
void LeaveRecordsScreen::refreshSuggestions()
{
    m_search->setEnabled(!m_employees.isEmpty());
    m_search->setPlaceholderText(
        !m_employees.isEmpty() ? QStringLiteral("Search an employee by name, code or designation")
        : m_employeesFailed    ? QStringLiteral("Employees could not be loaded")
                               : QStringLiteral("Loading employees..."));
    // m_matches and the lines built below keep the same order, because a click is turned back into
    // an employee by its row number. Sorting or filtering one of them alone would open the wrong
    // person.
    m_matches = m_showSuggestions ? searchMatches() : QList<QJsonObject>();
    QStringList lines;
    for (const QJsonObject &e : std::as_const(m_matches)) {
        QStringList facts;
        const QString code = json::text(e, QStringLiteral("employee_code")).trimmed();
        if (!code.isEmpty())
            facts << code;
        for (const char *key : {"designation_name", "department_name"}) {
            const QString v = json::text(e, QLatin1String(key));
            if (!v.isEmpty())
                facts << v;
        }
        const QString name = leave_records::displayName(e);
        // The first line holds the initial and the name, the second the code, designation and
        // department that are present, joined by dots. With none of them the line break is left
        // out too.
        lines << leave_register::initial(name) + QStringLiteral("  ") + name
                     + (facts.isEmpty() ? QString()
                                        : QStringLiteral("\n") + facts.join(QStringLiteral(" • ")));
    }
    if (m_showSuggestions && m_matches.isEmpty())
        lines << QStringLiteral("No employee matches that search");
    m_suggestionModel->setStringList(lines);
    m_suggestions->setVisible(m_showSuggestions);
    // The chosen look while the field names a listed employee.
    bool chosen = false;
    // False for a person opened from the register who isn't in the list, so the field stays plain
    // then. The clear button looks at m_employeeId as well, so the way back is still there.
    for (const QJsonObject &e : std::as_const(m_employees))
        chosen = chosen || (m_employeeId && json::optInteger(e.value(QStringLiteral("id"))) == m_employeeId);
    m_search->setStyleSheet(
        chosen ? QStringLiteral("QLineEdit{border:1px solid %1;background:#EEF4FF;}")
                     .arg(QColor::fromRgba(hr_look::brandBlue).name())
               : QString());
    m_clear->setVisible(chosen || !m_search->text().isEmpty() || m_employeeId);
    ErrorRetryBlock::showLine(
        m_employeesFailureLine, m_search->parentWidget(),
        m_employeesFailed ? QStringLiteral("Employees could not be loaded: ") + m_employeesFailure
                          : QString(),
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("employeesFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] {
                // Keeps a second press on Retry from starting another load while one runs.
                if (!m_loading)
                    loadEmployees();
            });
            // Under the search field, above its suggestions.
            m_panelLayout->insertWidget(1, line);
        });
}

// Watches the search field without using the events up: they go on to the base class, so the field
// still gets its cursor and focus. The press is watched as well as the focus because a field that
// already has the focus gets no new focus event when it is clicked.
bool LeaveRecordsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::MouseButtonPress && m_search->isEnabled()) {
        m_showSuggestions = true;
        refreshSuggestions();
    } else if (watched == m_search && event->type() == QEvent::FocusOut && m_showSuggestions) {
        m_ghost->setGhost({});
        m_showSuggestions = false;
        refreshSuggestions();
    }
    return QWidget::eventFilter(watched, event);
}

void LeaveRecordsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wide = leave_records::registerUsesTable(width()) ? 1 : 0;
    // The register is drawn as a table or as cards depending on the width, so crossing that limit
    // needs a full redraw. Any other change of width costs just the margins, and an employee's
    // page has no table to switch.
    if (wide != m_renderedWide && !m_employeeId) {
        render();
        return;
    }
    applySideMargins();
}

// ---- Drawing

void LeaveRecordsScreen::applySideMargins()
{
    // An unchanged margin ends the work early. render() sets m_renderedMargin to -1 to get past
    // this, since freshly built columns still carry their starting 16.
    const int margin = leave_records::pageSideMargin(width());
    if (margin == m_renderedMargin)
        return;
    m_renderedMargin = margin;
    // Columns deleted with an earlier page have become null pointers here. Dropping them keeps the
    // list from growing with each redraw and the loop from calling into nothing.
    m_marginedColumns.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget> &column : std::as_const(m_marginedColumns)) {
        if (QLayout *layout = column->layout()) {
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(margin, m.top(), margin, m.bottom());
        }
    }
}

// Rebuilds what depends on the mode and the data. Anything drawn may be retired here, so pointers
// to drawn widgets are valid until the next call; the state views, the landing's scroll area and
// the search panel are kept and put back.
void LeaveRecordsScreen::render()
{
    const bool employeeMode = m_employeeId.has_value();
    if (QLabel *subtitle = m_scaffold->subtitleLabel())
        subtitle->setText(
            employeeMode ? QStringLiteral("One employee's leave year, and the corrections made to it")
                         : QStringLiteral("The whole company's month, and any employee's year"));
    m_reload->setToolTip(employeeMode ? QStringLiteral("Reload this record")
                                      : QStringLiteral("Reload the month"));
    // With a record on show the reload button waits for that record alone; with the register on
    // show it waits for the employee list and the month. A save blocks it in both modes.
    m_reload->setEnabled(!m_saving && (employeeMode ? !state_holder::loading(m_recordState)
                                                    : !m_loading && !m_registerLoading));
    m_progress->setVisible(m_saving);

    QList<WfStat> stats;
    const QList<LeaveRegisterRow> rows = registerRows();
    // The figures in the header count the register's rows, so they are left out with a record on
    // show and while another month is awaited.
    if (!employeeMode && !registerWaits() && !rows.isEmpty()) {
        const leave_register::Stats s = leave_register::stats(rows);
        stats << WfStat{QString::number(s.entries), QStringLiteral("entries"), {}};
        stats << WfStat{QString::number(s.people),
                        s.people == 1 ? QStringLiteral("person") : QStringLiteral("people"),
                        {}};
        if (s.daysOff > 0)
            stats << WfStat{leave_calendar::formatDays(s.daysOff), QStringLiteral("days off"), {}};
    }
    m_scaffold->setStats(stats);
    refreshSuggestions();
    renderBars();

    // The register's state block outlives the landing it sits in.
    m_registerState->setParent(nullptr);
    m_registerState->hide();
    state_holder::clear(m_registerRowsBox);
    state_holder::clear(m_registerEmptyBox);
    m_registerTable = nullptr;
    // So does the record's, around the employee's year.
    m_recordState->setParent(nullptr);
    m_recordState->hide();
    state_holder::clear(m_recordBox);
    // The chips and cards went with the content of the record box. With null pointers here,
    // setRequestFilter() falls back to a full redraw and doesn't touch widgets that are gone.
    m_requestChips = nullptr;
    m_requestCards = nullptr;
    // Only a throwaway body, such as the skeleton, is deleted here. The record view and the
    // landing are used again, and deletion waits for the event loop because a click inside the
    // body may have led here.
    if (m_body && m_body != m_recordState && m_body != m_landing) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The landing leaves the layout but isn't deleted, so its scroll place is still there when the
    // register comes back.
    if (m_landing && m_body == m_landing && (employeeMode || m_loading)) {
        m_landing->hide();
        m_bodyLayout->removeWidget(m_landing);
    }
    if (employeeMode) {
        // Without a drawn record the box stays empty and the state view shows its waiting or
        // failed look instead.
        if (state_holder::drawn(m_recordState))
            m_recordBox->layout()->addWidget(employeeView());
        m_body = m_recordState;
    } else if (m_loading) {
        m_body = new WfSkeletonList(4, 96);
    } else {
        m_body = landing();
    }
    // The landing and the record view may still be in the layout from the last draw; adding them
    // again would give them a second entry.
    if (m_bodyLayout->indexOf(m_body) < 0)
        m_bodyLayout->addWidget(m_body);
    m_renderedMargin = -1;
    applySideMargins();
    // The state views were hidden when they were detached, and a widget hidden by hand doesn't
    // appear with its parent, so the body is shown by name.
    m_body->show();
}

void LeaveRecordsScreen::renderBars()
{
    // Out of the tree at once; deleted once its click handler has returned.
    clearLayout(m_barsLayout, LayoutClear::Retire);
    const QList<QWidget *> bars = m_employeeId ? QList<QWidget *>{periodBar()}
                                               : QList<QWidget *>{registerMonthBar(),
                                                                  registerFilterBar()};
    for (QWidget *bar : bars) {
        m_barsLayout->addWidget(bar);
        bar->show();
    }
}

QWidget *LeaveRecordsScreen::periodBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("periodBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Showing")));

    auto *year = new QComboBox;
    year->setObjectName(QStringLiteral("yearBox"));
    // The years offered come with the record. Before it has arrived the list is empty and the year
    // on show becomes the one entry.
    QList<int> years;
    for (const QJsonValue &v : listOf(m_record, "years"))
        if (const std::optional<qint64> y = json::optInteger(v))
            years << int(*y);
    // The year on show must be in the box, as indexOf() would give -1 otherwise and leave the box
    // with nothing selected.
    if (!years.contains(m_year))
        years.prepend(m_year);
    for (int y : std::as_const(years))
        year->addItem(QString::number(y), y);
    year->setCurrentIndex(int(years.indexOf(m_year)));
    // activated fires for the user's choice and not for setCurrentIndex(), so building the box
    // doesn't start a load. Choosing the same year again ends in setYear().
    connect(year, &QComboBox::activated, this,
            [this, year](int i) { setYear(year->itemData(i).toInt()); });
    row->addWidget(year);

    auto *month = new QComboBox;
    month->setObjectName(QStringLiteral("monthBox"));
    month->addItem(QStringLiteral("All months"), 0);
    for (int m = 1; m <= 12; ++m)
        month->addItem(QLocale::c().standaloneMonthName(m), m);
    // "All months" stands at index 0, so the index is the month's number: March is 3 and no month
    // is 0. The handler below reads it the same way, as does the day box.
    month->setCurrentIndex(m_month.value_or(0));
    connect(month, &QComboBox::activated, this, [this](int i) {
        setMonth(i == 0 ? std::nullopt : std::optional<int>(i));
    });
    row->addWidget(month);

    if (m_month) {
        auto *day = new QComboBox;
        day->setObjectName(QStringLiteral("dayBox"));
        day->addItem(QStringLiteral("All days"), 0);
        // The length of the month depends on the year, so February offers 29 days in 2024 and 28
        // in 2023. setYear() keeps m_day inside the same limit.
        for (int d = 1; d <= leave_records::daysInMonth(m_year, m_month); ++d)
            day->addItem(QString::number(d), d);
        day->setCurrentIndex(m_day.value_or(0));
        connect(day, &QComboBox::activated, this, [this](int i) {
            setDay(i == 0 ? std::nullopt : std::optional<int>(i));
        });
        row->addWidget(day);
        auto *whole = new QPushButton(QStringLiteral("Whole year"));
        whole->setObjectName(QStringLiteral("wholeYear"));
        whole->setFlat(true);
        connect(whole, &QPushButton::clicked, this, [this] { wholeYear(); });
        row->addWidget(whole);
    }
    row->addStretch();
    return bar;
}

QWidget *LeaveRecordsScreen::registerMonthBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("monthBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The C locale gives English month names whatever the system's language, in line with the rest
    // of the texts.
    row->addWidget(wrappedLabel(QLocale::c().toString(m_registerMonth, QStringLiteral("MMMM yyyy")),
                        QStringLiteral("font-weight:600;"), QStringLiteral("monthLabel")));
    const QDate today = date_utils::todayIst();
    if (m_registerMonth.year() == today.year() && m_registerMonth.month() == today.month())
        row->addWidget(wrappedLabel(QStringLiteral("This month"), colorCss(hr_look::brandBlue)));
    row->addStretch();
    for (auto [icon, tip, step] : {std::tuple{QStringLiteral("‹"), QStringLiteral("Previous month"), -1},
                                   std::tuple{QStringLiteral("›"), QStringLiteral("Next month"), 1}}) {
        auto *b = new QToolButton;
        b->setText(icon);
        b->setToolTip(tip);
        b->setObjectName(step < 0 ? QStringLiteral("previousMonth") : QStringLiteral("nextMonth"));
        // Off while a month loads, so the steps are taken one at a time; the redraw at the end of
        // the load turns them on again.
        b->setEnabled(!m_registerLoading);
        connect(b, &QToolButton::clicked, this, [this, step] { stepMonth(step); });
        row->addWidget(b);
    }
    return bar;
}

QWidget *LeaveRecordsScreen::registerFilterBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("filterBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const QString &code : {QStringLiteral("APPROVED"), QStringLiteral("PENDING"),
                                QStringLiteral("REJECTED"), QStringLiteral("CANCELLED"), kRecordsAll}) {
        // The chips are built anew on each render(), so which one is checked follows
        // m_registerStatus and not the button's own toggling.
        auto *chip = new QPushButton(code == kRecordsAll ? QStringLiteral("All")
                                                  : leave_visuals::leaveStatusLabel(code));
        chip->setObjectName(QStringLiteral("statusChip_") + code);
        chip->setCheckable(true);
        chip->setChecked(code == m_registerStatus);
        chip->setEnabled(!m_registerLoading);
        const QColor tone = code == kRecordsAll ? QColor::fromRgba(hr_look::brandBlue)
                                         : leave_visuals::leaveStatusColor(code);
        chip->setStyleSheet(
            code == m_registerStatus
                ? QStringLiteral("QPushButton,QPushButton:checked{color:%1;font-weight:700;"
                                 "border:1px solid %1;border-radius:14px;padding:4px 12px;"
                                 "background:%2;}")
                      .arg(tone.name(), QColor(tone.red(), tone.green(), tone.blue(), 30)
                                            .name(QColor::HexArgb))
                : QStringLiteral("QPushButton{color:grey;border:1px solid #E3E9F2;"
                                 "border-radius:14px;padding:4px 12px;background:white;}"));
        connect(chip, &QPushButton::clicked, this, [this, code] { setRegisterStatus(code); });
        row->addWidget(chip);
    }
    row->addStretch();
    auto *who = new SearchableDropdown;
    who->setObjectName(QStringLiteral("employeeFilter"));
    who->setLabel(QStringLiteral("Employee"));
    who->setMaximumWidth(210);
    // "Everyone" carries an invalid QVariant, which the handler below turns back into nullopt, the
    // same as no filter.
    QList<DropdownItem> items{{QVariant(), QStringLiteral("Everyone"), {}, {}}};
    for (const QJsonObject &e : std::as_const(m_employees)) {
        const std::optional<qint64> id = json::optInteger(e.value(QStringLiteral("id")));
        if (id)
            items << DropdownItem{QVariant::fromValue(*id), leave_register::personName(e), {}, {}};
    }
    who->setItems(items);
    // Lets a search in the dropdown find people by code, designation or department, though just
    // the name is shown. The list is read when the function is called, so it holds no copy of the
    // employees.
    who->setItemKeywords([this](const QVariant &value) {
        for (const QJsonObject &e : std::as_const(m_employees))
            if (json::optInteger(e.value(QStringLiteral("id"))) == value.toLongLong())
                return QStringList{json::text(e, QStringLiteral("employee_code")),
                                   json::text(e, QStringLiteral("designation_name")),
                                   json::text(e, QStringLiteral("department_name"))}
                    .join(QLatin1Char(' '));
        return QString();
    });
    who->setValue(m_registerEmployeeId ? QVariant::fromValue(*m_registerEmployeeId) : QVariant());
    // Without the employee list it would offer "Everyone" alone: off until the list comes.
    who->setEnabled(!m_registerLoading && !m_loading && !m_employeesFailed);
    // Connected after setValue() above, so putting the current filter into the new dropdown can't
    // come back as a change by the user.
    connect(who, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        setRegisterEmployee(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    row->addWidget(who);
    return bar;
}

// The column joins the list that applySideMargins() works through; the list holds guarded
// pointers, so inner may be deleted without being taken off it.
QVBoxLayout *LeaveRecordsScreen::marginedColumn(QWidget *inner)
{
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 40);
    m_marginedColumns << inner;
    return col;
}

// Builds the register page and puts it into the lasting scroll area. The state view is placed in
// the new page before the old one is dropped, and the boxes inside it were emptied by render()
// beforehand.
QWidget *LeaveRecordsScreen::landing()
{
    // One scroll area for every landing drawn, so the register's state block keeps the
    // reader's place in it while a month or filter loads, fails or comes again.
    if (!m_landing) {
        m_landing = state_page::scrolled();
        m_landing->setObjectName(QStringLiteral("landing"));
    }
    QScrollArea *scroll = m_landing;
    auto *inner = new QWidget;
    QVBoxLayout *col = marginedColumn(inner);
    const QList<LeaveRegisterRow> rows = registerRows();
    const QString name = registerEmployeeName();
    col->addWidget(sectionHeader(
        leave_register::heading(m_registerStatus, m_registerMonth),
        rows.isEmpty() ? std::nullopt : std::optional<int>(int(rows.size())),
        name.isEmpty() ? QStringLiteral("Tap a row to open that person's year. Short leaves are "
                                        "in the list too, counted in minutes rather than days.")
                       : name + QStringLiteral(" only, this month. Tap a row for their whole "
                                               "year, or set the filter back to everybody.")));
    if (registerWaits() || !m_register) {
        // The state block shows the spinner or the failure with Retry.
    } else if (rows.isEmpty()) {
        QPushButton *open = nullptr;
        // Offered when the register is narrowed to a known person: that month is empty, but the
        // person's year may not be. Without a name the box carries its text alone.
        if (!name.isEmpty()) {
            open = new QPushButton(QStringLiteral("Open ") + name + QStringLiteral("'s year"));
            open->setObjectName(QStringLiteral("openYear"));
            open->setFlat(true);
            // A row made up of the id and the name, which is all openFromRegister() reads, so the
            // button takes the same way as a click on a real row.
            LeaveRegisterRow row;
            row.employeeId = m_registerEmployeeId;
            row.name = name;
            connect(open, &QPushButton::clicked, this, [this, row] { openFromRegister(row); });
        }
        m_registerEmptyBox->layout()->addWidget(
            emptyBox(leave_register::emptyText(m_registerStatus, name, m_registerMonth), open));
    } else {
        m_registerModel->setRows(rows);
        const bool wide = leave_records::registerUsesTable(width());
        // Remembered for resizeEvent(). It is set here because an empty or waiting month has no
        // table or cards whose form could be out of date.
        m_renderedWide = wide ? 1 : 0;
        const auto open = [this](const LeaveRegisterRow &row) { openFromRegister(row); };
        if (wide) {
            auto *table = new QTableView;
            table->setObjectName(QStringLiteral("registerTable"));
            table->setModel(m_registerModel);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->verticalHeader()->hide();
            table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            table->verticalHeader()->setDefaultSectionSize(48);
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            table->setWordWrap(true);
            // Room for the header and 48 pixels a row, with a ceiling: 3 rows give 204 pixels, 11
            // give 588, and from 12 on it stays at 600 and the table scrolls.
            table->setMinimumHeight(qMin(600, 60 + 48 * int(rows.size())));
            connect(table, &QTableView::clicked, this, [this, open](const QModelIndex &index) {
                // The row is looked up in the model at the time of the click and not in a copy
                // taken while drawing, and an index past the end is ignored.
                if (index.row() < m_registerModel->rows().size())
                    open(m_registerModel->rows().at(index.row()));
            });
            m_registerTable = table;
            m_registerRowsBox->layout()->addWidget(table);
        } else {
            m_registerRowsBox->layout()->addWidget(
                new LeaveRegisterCards(m_registerModel, m_registerStatus == kRecordsAll, open));
        }
    }
    // Keeps a block with nothing in it from collapsing while a month is awaited or has failed.
    // With rows or an empty text inside, the content sets the height.
    m_registerState->setMinimumHeight(registerWaits() || !m_register ? 366 : 0);
    col->addWidget(m_registerState);
    m_registerState->show();
    col->addStretch();
    // Read before the old page is taken out, because changing the widget changes the scroll bar's
    // range and with it the value.
    const int place = scroll->verticalScrollBar()->value();
    // takeWidget() hands the old page back to the caller, so it has to be deleted here. That waits
    // for the event loop, as a click in the old page may be what led to this redraw.
    if (QWidget *before = scroll->takeWidget()) {
        before->hide();
        before->deleteLater();
    }
    scroll->setWidget(inner);
    scroll_place::restore(scroll->verticalScrollBar(), place);
    return scroll;
}

// Builds the whole page of one employee from m_record. It is made anew on each full redraw; a
// change of the request filter alone goes through fillRequestCards() and leaves this page
// standing.
QWidget *LeaveRecordsScreen::employeeView()
{
    QScrollArea *scroll = state_page::scrolled();
    scroll->setObjectName(QStringLiteral("employeeView"));
    auto *inner = new QWidget;
    QVBoxLayout *col = marginedColumn(inner);
    col->setSpacing(10);

    // Banner: the record's employee, else the chosen employee from the list.
    QJsonObject person = m_record ? m_record->value(QStringLiteral("employee")).toObject()
                                  : QJsonObject();
    // An answer without an employee object falls back to the list. With neither, the banner is
    // left out and the rest of the page is still drawn.
    if (person.isEmpty())
        for (const QJsonObject &e : std::as_const(m_employees))
            if (json::optInteger(e.value(QStringLiteral("id"))) == m_employeeId)
                person = e;
    if (!person.isEmpty()) {
        auto *banner = new QWidget;
        banner->setObjectName(QStringLiteral("banner"));
        auto *row = new QHBoxLayout(banner);
        const QString name = leave_records::displayName(person);
        row->addWidget(wrappedLabel(leave_register::initial(name), QStringLiteral("font-weight:700;")));
        auto *who = new QVBoxLayout;
        who->addWidget(wrappedLabel(name, QStringLiteral("font-weight:700;font-size:15px;"),
                            QStringLiteral("bannerName")));
        QStringList facts;
        // The record and the employee list name the same fact differently, such as "designation"
        // and "designation_name", so the second key is tried when the first is missing. Blank
        // facts are left out and leave no lone separator behind.
        const auto fact = [&](const char *key, const char *fallback) {
            QJsonValue v = person.value(QLatin1String(key));
            if (v.isUndefined())
                v = person.value(QLatin1String(fallback));
            const QString t = json::text(v).trimmed();
            if (!t.isEmpty())
                facts << t;
        };
        fact("employee_code", "employee_code");
        fact("designation", "designation_name");
        fact("department", "department_name");
        if (!json::text(person, QStringLiteral("date_of_joining")).trimmed().isEmpty())
            facts << QStringLiteral("Joined ")
                         + leave_records::shortDate(person.value(QStringLiteral("date_of_joining")));
        who->addWidget(wrappedLabel(facts.join(QStringLiteral("  ·  ")), colorCss(hr_look::slate)));
        row->addLayout(who, 1);
        row->addWidget(wrappedLabel(leave_records::periodLabel(m_year, m_month, m_day),
                            colorCss(hr_look::brandBlue), QStringLiteral("periodPill")));
        col->addWidget(banner);
    }
    col->addWidget(summaryTiles());
    col->addWidget(sectionHeader(QStringLiteral("Balances in ") + QString::number(m_year),
                                 std::nullopt,
                                 QStringLiteral("Granted by the year, whatever period the list "
                                                "below is narrowed to.")));
    col->addWidget(balancesCard());
    col->addWidget(requestList());
    col->addWidget(shortLeaveList());
    col->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

QWidget *LeaveRecordsScreen::summaryTiles()
{
    const QJsonObject summary =
        m_record ? m_record->value(QStringLiteral("summary")).toObject() : QJsonObject();
    const QString period = leave_records::periodLabel(m_year, m_month, m_day);
    const auto sent = [&](const char *key) {
        // Absent and null counts both show as "0", so a tile doesn't stand empty.
        const QJsonValue v = summary.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? QStringLiteral("0") : json::text(v);
    };
    struct Tile
    {
        QString title, value, caption;
        QRgb tone;
    };
    const QList<Tile> tiles{
        {QStringLiteral("Approved"),
         leave_calendar::formatDays(leave_record::number(summary.value(QStringLiteral("approved_days")))),
         QStringLiteral("days taken"), hr_look::success},
        {QStringLiteral("Pending"),
         leave_calendar::formatDays(leave_record::number(summary.value(QStringLiteral("pending_days")))),
         QStringLiteral("days awaiting a decision"), hr_look::warning},
        {QStringLiteral("Applications"), sent("requests"), QStringLiteral("in ") + period,
         hr_look::brandBlue},
        {QStringLiteral("Short leaves"), sent("short_leaves"), QStringLiteral("not off the balance"),
         0xFF7C3AED},
    };
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("summaryTiles"));
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // 32 stands for the two side margins of 16. A screen 400 wide leaves 368 and gets 2 columns;
    // one 1000 wide leaves 968, enough for 5, and is held to 4 because there are four tiles. The
    // inner minimum keeps a very narrow or not yet sized screen at one column.
    const int columns = std::clamp(qMax(1, width() - 32) / kTileWidth, 1, 4);
    for (int i = 0; i < tiles.size(); ++i) {
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("tile_") + tiles[i].title);
        auto *tcol = new QVBoxLayout(tile);
        tcol->addWidget(wrappedLabel(tiles[i].title.toUpper(), colorCss(hr_look::slate)));
        tcol->addWidget(wrappedLabel(tiles[i].value,
                             colorCss(tiles[i].tone) + QStringLiteral("font-size:20px;font-weight:700;"),
                             QStringLiteral("tileValue")));
        tcol->addWidget(wrappedLabel(tiles[i].caption, colorCss(hr_look::muted)));
        // Fills row by row: with 2 columns the fourth tile, index 3, lands in row 1, column 1.
        grid->addWidget(tile, i / columns, i % columns);
    }
    return w;
}

QWidget *LeaveRecordsScreen::balancesCard()
{
    const QList<QJsonObject> balances = objects(listOf(m_record, "balances"));
    // Also the case without a record. Past this point there is at least one balance, which can
    // only come from m_record, so it is read below without another test.
    if (balances.isEmpty())
        return emptyBox(QStringLiteral("No leave types set up for this year."));
    QHash<QString, double> pendingByType;
    // Balances are kept by the year, so the pending days beside them come from the year's summary
    // when the answer has one. The plain summary is the fallback.
    const QJsonObject yearSummary = m_record->value(QStringLiteral("year_summary")).isObject()
                                        ? m_record->value(QStringLiteral("year_summary")).toObject()
                                        : m_record->value(QStringLiteral("summary")).toObject();
    // Pending days are joined to the balances by the leave type's name, so the two lists must
    // spell it alike; a type without a match shows no pending days. Of two entries with one name
    // the later counts.
    for (const QJsonValue &v : yearSummary.value(QStringLiteral("by_type")).toArray())
        pendingByType.insert(json::text(v.toObject(), QStringLiteral("leave_type_name")),
                             leave_record::number(v.toObject().value(QStringLiteral("pending_days"))));

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("balancesCard"));
    auto *col = new QVBoxLayout(card);
    double allocSum = 0, usedSum = 0, leftSum = 0;
    int quotaRows = 0;
    for (const QJsonObject &b : balances) {
        const QString name = json::text(b, QStringLiteral("leave_type_name"));
        // A type counts as having a quota unless the answer says otherwise. Without one the row
        // shows what was taken and what is pending, and stays out of the totals.
        const bool quota = b.value(QStringLiteral("has_quota")).toBool(true);
        const double allocated = leave_record::number(b.value(QStringLiteral("allocated")));
        const double used = leave_record::number(b.value(QStringLiteral("used")));
        const double left = leave_record::number(b.value(QStringLiteral("balance")));
        const double pending = pendingByType.value(name, 0);
        if (quota) {
            allocSum += allocated;
            usedSum += used;
            leftSum += left;
            ++quotaRows;
        }
        auto *rowW = new QWidget;
        rowW->setObjectName(QStringLiteral("balanceRow"));
        auto *row = new QHBoxLayout(rowW);
        row->addWidget(leave_visuals::leaveIconChip(leave_visuals::leaveIconFor(name),
                                                    leave_visuals::leaveAccentFor(name)));
        auto *lines = new QVBoxLayout;
        lines->addWidget(wrappedLabel(name, QStringLiteral("font-weight:600;")));
        QStringList parts{leave_calendar::formatDays(used) + QStringLiteral(" taken")};
        if (quota)
            parts << QStringLiteral("of ") + leave_calendar::formatDays(allocated)
                         + QStringLiteral(" allocated");
        if (pending > 0)
            parts << leave_calendar::formatDays(pending) + QStringLiteral(" pending");
        lines->addWidget(wrappedLabel(parts.join(QStringLiteral("  ·  ")), colorCss(hr_look::slate),
                              QStringLiteral("balanceLine")));
        // The bar shows shares of the allocation, so an allocation of 0 has nothing to divide and
        // gets no bar.
        if (quota && allocated > 0)
            lines->addWidget(new BalanceBar(leave_records::balanceBarWeights(allocated, used, pending),
                                            leave_visuals::leaveAccentFor(name)));
        for (const QJsonValue &change : b.value(QStringLiteral("adjustments")).toArray())
            lines->addWidget(wrappedLabel(leave_records::allocationHistoryLine(change.toObject()),
                                  colorCss(hr_look::muted), QStringLiteral("allocationHistory")));
        row->addLayout(lines, 1);
        if (quota) {
            // The balance over the word "left", centred on each other: a figure and its
            // caption, never a text wrapped for want of room.
            auto *figure = new QWidget;
            figure->setObjectName(QStringLiteral("balanceLeft"));
            auto *stack = new QVBoxLayout(figure);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            const QString accent = colorCss(leave_visuals::leaveAccentFor(name).rgba());
            QLabel *days = wrappedLabel(leave_calendar::formatDays(left),
                                        accent + QStringLiteral("font-weight:700;"),
                                        QStringLiteral("balanceLeftDays"));
            QLabel *word = wrappedLabel(QStringLiteral("left"), accent, QStringLiteral("balanceLeftWord"));
            for (QLabel *l : {days, word}) {
                l->setWordWrap(false);
                l->setAlignment(Qt::AlignHCenter);
                stack->addWidget(l);
            }
            row->addWidget(figure, 0, Qt::AlignVCenter);
        }
        // Whether the button exists depends on the leave type and the edit right; whether it can
        // be pressed depends on correctionsOffered(). During a save it therefore stays in place
        // but is off, and the row doesn't shift.
        if (b.value(QStringLiteral("allocation_editable")).toBool() && m_canEdit) {
            auto *change = new QToolButton;
            change->setObjectName(QStringLiteral("changeAllocation"));
            change->setIcon(icons::icon(QStringLiteral("edit"), QColor(0xFF475569), 18));
            change->setAutoRaise(true);
            change->setToolTip(QStringLiteral("Change the ") + QString::number(m_year)
                               + QStringLiteral(" allocation"));
            change->setEnabled(correctionsOffered());
            connect(change, &QToolButton::clicked, this, [this, b] { editAllocation(b); });
            row->addWidget(change);
        }
        col->addWidget(rowW);
    }
    // With one quota row the total would repeat that row, so the line starts at two.
    if (quotaRows >= 2) {
        auto *totals = new QHBoxLayout;
        totals->addWidget(wrappedLabel(leave_calendar::formatDays(allocSum)
                                   + QStringLiteral(" allocated  ·  ")
                                   + leave_calendar::formatDays(usedSum) + QStringLiteral(" used"),
                               {}, QStringLiteral("balanceTotals")),
                          1);
        // The balance on one line: the figures beside it wrap first.
        QLabel *leftTotal = wrappedLabel(leave_calendar::formatDays(leftSum) + QStringLiteral(" left"),
                                         colorCss(hr_look::brandBlue) + QStringLiteral("font-weight:700;"),
                                         QStringLiteral("balanceLeftTotal"));
        leftTotal->setWordWrap(false);
        leftTotal->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        totals->addWidget(leftTotal, 0, Qt::AlignRight | Qt::AlignVCenter);
        col->addLayout(totals);
    }
    return card;
}

// Builds the heading, the status chips and the box for the cards. The cards themselves come from
// fillRequestCards(), which setRequestFilter() calls again on the same box.
QWidget *LeaveRecordsScreen::requestList()
{
    const QList<QJsonObject> requests = objects(listOf(m_record, "requests"));
    const QString period = leave_records::periodLabel(m_year, m_month, m_day);
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sectionHeader(
        QStringLiteral("Leave in ") + period,
        requests.isEmpty() ? std::nullopt : std::optional<int>(int(requests.size())),
        requests.isEmpty() ? QString()
                           : QStringLiteral("Every row can be reopened or re-priced, and says so "
                                            "when it has been.")));
    // Up to three requests can be taken in at a glance and get no chips. The counts come from the
    // whole list, so they don't move when a filter is chosen.
    if (requests.size() > 3) {
        QList<AssetFilter> filters;
        for (const auto &[code, count] : leave_records::requestFilterCounts(requests))
            filters.append({code,
                            (code == kRecordsAll ? QStringLiteral("All")
                                                 : leave_visuals::leaveStatusLabel(code)) +
                                QLatin1Char(' ') + QString::number(count),
                            std::nullopt,
                            statusTone(code),
                            {}});
        auto *chips = new AssetFilterBar(filters, m_requestFilter,
                                         [this](const QString &code) { setRequestFilter(code); });
        chips->setObjectName(QStringLiteral("requestStatusChips"));
        col->addWidget(chips);
        m_requestChips = chips;
    } else {
        m_requestChips = nullptr;
    }
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("requestCards"));
    auto *cardCol = new QVBoxLayout(cards);
    cardCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(cards);
    // Set before the call below, which finds its box and layout through this member.
    m_requestCards = cards;
    fillRequestCards();
    return w;
}

// Empties the box and fills it again from m_record under the current filter. It needs
// m_requestCards, so it is called after requestList() has set that or when setRequestFilter() has
// tested it.
void LeaveRecordsScreen::fillRequestCards()
{
    QLayout *col = m_requestCards->layout();
    // The old cards are retired and not deleted on the spot, the same way renderBars() treats its
    // bars.
    clearLayout(col, LayoutClear::Retire);
    const QList<QJsonObject> requests = objects(listOf(m_record, "requests"));
    const QString period = leave_records::periodLabel(m_year, m_month, m_day);
    const QList<QJsonObject> visible = leave_records::visibleRequests(requests, m_requestFilter);
    // Two kinds of empty are told apart: no request in the period at all, and none with the chosen
    // status. The second names the status, so the reader sees that the filter is the cause.
    if (requests.isEmpty()) {
        col->addWidget(emptyBox(m_month ? QStringLiteral("No leave covering ") + period
                                              + QStringLiteral(".")
                                        : QStringLiteral("No leave applied for in ")
                                              + QString::number(m_year) + QStringLiteral(".")));
    } else if (visible.isEmpty()) {
        col->addWidget(emptyBox(QStringLiteral("No ")
                                + leave_visuals::leaveStatusLabel(m_requestFilter).toLower()
                                + QStringLiteral(" requests.")));
    } else {
        // Asked once for the whole list. sendCorrection() and correct() redraw the page when
        // m_saving changes, so the cards lose their actions at the start of a save and get them
        // back afterwards.
        const bool offered = correctionsOffered();
        for (const QJsonObject &r : visible) {
            LeaveOverrideCard::Fields f = LeaveOverrideCard::requestFields(r);
            if (offered)
                f.actions = {{QStringLiteral("Revise days"), QStringLiteral("edit_calendar"),
                              QColor::fromRgba(hr_look::brandBlue), [this, r] { revise(r); }},
                             {QStringLiteral("Change status"), QStringLiteral("swap_horiz"),
                              QColor::fromRgba(hr_look::warning),
                              [this, r] { changeStatus(r, false); }}};
            col->addWidget(new LeaveOverrideCard(f));
        }
    }
    // Shown at once, not on the layout's next turn, when the box is already on screen.
    if (m_requestCards->isVisible())
        for (int i = 0; i < col->count(); ++i)
            if (QWidget *card = col->itemAt(i)->widget())
                card->show();
}

// The short leaves have no filter, so they are drawn in one go with the rest of the page.
QWidget *LeaveRecordsScreen::shortLeaveList()
{
    const QList<QJsonObject> shorts = objects(listOf(m_record, "short_leaves"));
    const QJsonObject summary =
        m_record ? m_record->value(QStringLiteral("summary")).toObject() : QJsonObject();
    // The sum may come as a fraction, so it is rounded to whole minutes: 89.6 becomes 90. At 0 the
    // heading has no note.
    const int minutes = int(std::lround(
        leave_record::number(summary.value(QStringLiteral("short_leave_minutes")))));
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sectionHeader(
        QStringLiteral("Short Leave"),
        shorts.isEmpty() ? std::nullopt : std::optional<int>(int(shorts.size())),
        minutes == 0 ? QString()
                     : leave_visuals::shortLeaveLength(minutes)
                           + QStringLiteral(" approved, none of it off a balance.")));
    if (shorts.isEmpty()) {
        col->addWidget(emptyBox(QStringLiteral("No short leaves in ")
                                + leave_records::periodLabel(m_year, m_month, m_day)
                                + QStringLiteral(".")));
        return w;
    }
    const bool offered = correctionsOffered();
    for (const QJsonObject &s : shorts) {
        LeaveOverrideCard::Fields f = LeaveOverrideCard::shortLeaveFields(s);
        // The same two actions as on a leave request, but going to reviseShortLeave() and to
        // changeStatus() with isShort set, which sends the change to the short leave service.
        if (offered)
            f.actions = {{QStringLiteral("Revise"), QStringLiteral("edit_calendar"),
                          QColor::fromRgba(hr_look::brandBlue), [this, s] { reviseShortLeave(s); }},
                         {QStringLiteral("Change status"), QStringLiteral("swap_horiz"),
                          QColor::fromRgba(hr_look::warning), [this, s] { changeStatus(s, true); }}};
        col->addWidget(new LeaveOverrideCard(f));
    }
    return w;
}
