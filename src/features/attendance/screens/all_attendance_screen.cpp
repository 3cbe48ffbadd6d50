/*
 * Shows the attendance of a chosen period, status and employee as a list of day records, a list of
 * people or one person's breakdown, and exports a month of it. The controls change the period or
 * filter members and then start a load, which fetches the rows, has them prepared in the
 * background, fills a model and calls refresh; refresh redraws the controls and the body from the
 * members. Loads and further pages take their numbers from one counter, so an overtaken answer is
 * dropped. The coroutines hold a QPointer to the screen, since it can be destroyed while they
 * wait.
 */
#include "features/attendance/screens/all_attendance_screen.h"

#include "core/screen_openers.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/register/parallel.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/attendance/services/leave_export.h"
#include "features/attendance/widgets/attendance_card_delegate.h"
#include "features/attendance/widgets/attendance_day_actions.h"
#include "features/attendance/widgets/edit_status_dialog.h"
#include "features/attendance/widgets/employee_breakdown.h"
#include "features/attendance/widgets/manual_attendance_dialog.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/export_month_dialog.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/notification_look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using attendance_period::Kind;

namespace {

// Distance from the bottom of the day list, in pixels, at which the next page is asked for: with a
// scroll maximum of 2000, reaching 1600 starts it.
constexpr int kRegisterMoreSlack = 400;
// Viewport width from which the employee cards stand in two columns; 879 still gives one.
constexpr int kRegisterTwoColumnWidth = 880;

// One period chip: the kind it sets, the ending of its object name, its text and its tooltip. The
// strings are read as Latin-1, so they have to stay within that set.
struct KindChip
{
    Kind kind;
    const char *name;
    const char *label;
    const char *tooltip;
};

// refresh matches chip i with entry i of this array, so the chips have to be built from it in
// order and without gaps.
constexpr KindChip kRegisterKinds[] = {
    {Kind::Day, "day", "Day", "A single date"},
    {Kind::Month, "month", "Month", "Month"},
    {Kind::Year, "year", "Year", "Year"},
    {Kind::Week, "week", "Week", "Week"},
    {Kind::FinancialYear, "financialYear", "FY", "Financial year (Apr-Mar)"},
};

// The late count's figure on the header strip: a light red that reads on the gradient.
constexpr QRgb kRegisterLateStat = 0xFFFCA5A5;

// Shared by the kind chips and the date chip, so that they look alike.
QString periodChipSheet()
{
    return notif_look::filterChipSheet(
        QColor::fromRgba(0x1A004B93), hr_look::color(hr_look::brandBlue),
        hr_look::color(hr_look::white), hr_look::color(hr_look::slateDark),
        hr_look::color(hr_look::line));
}

// Header buttons open their menu under themselves.
void popUpOnClick(QAbstractButton *button, QMenu *menu)
{
    // The menu is the context of the connection, which therefore ends when the menu is destroyed.
    // The point is the button's lower left corner, mapped to the screen.
    QObject::connect(button, &QAbstractButton::clicked, menu, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

// The records of an answer; in the day view only those of that day (an answer that strays
// outside it never lists another day's records as the chosen day's).
QList<QJsonObject> registerRecords(const QJsonObject &answer, const QString &onlyDay)
{
    QList<QJsonObject> rows = attendance_downloads::objectsOf(answer, QStringLiteral("results"));
    if (!onlyDay.isEmpty())
        rows.removeIf([&onlyDay](const QJsonObject &row) {
            // Only the first ten characters are compared, so a date with a time, such as
            // 2024-05-03T09:30, still belongs to 2024-05-03. A row without a date gives an empty
            // text and is removed.
            return row.value(QStringLiteral("date")).toString().left(10) != onlyDay;
        });
    return rows;
}

// A missing "next" ends the list just as a null one does; a value of another sort, even an empty
// text, means that more pages follow.
bool registerHasNext(const QJsonObject &page)
{
    const QJsonValue next = page.value(QStringLiteral("next"));
    return !(next.isNull() || next.isUndefined());
}

std::optional<qint64> registerWholeId(const QJsonValue &id)
{
    if (id.isDouble() && std::isfinite(id.toDouble()) && id.toDouble() == std::floor(id.toDouble()))
        return qint64(id.toDouble());
    return std::nullopt;
}

// The suggestions of the employee search: name, then e-mail, code and designation.
class SuggestionProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The id that data marks with a tick. selectEmployee and clearEmployee change it when the list
    // has just been hidden, so the tick is drawn when the list next opens.
    std::optional<qint64> picked;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text is made here; other roles, such as the whole record that a click
        // reads, pass through unchanged.
        if (role != Qt::DisplayRole)
            return QSortFilterProxyModel::data(index, role);
        const QJsonObject e = QSortFilterProxyModel::data(index, AttendanceRowsModel::RecordRole)
                                  .value<QJsonObject>();
        // Empty parts are left out, so an employee with a code but no e-mail shows the name, a
        // line break and the code, with no stray separator.
        QStringList detail;
        for (const QString &part : {person_name::personEmail(e),
                                    person_name::str(e.value(QStringLiteral("employee_code"))),
                                    person_name::str(e.value(QStringLiteral("designation_name")))})
            if (!part.isEmpty())
                detail << part;
        QString text = person_name::personName(e);
        // picked is tested first because an employee without a usable id also gives an empty
        // optional, which would equal "nobody picked" and be ticked.
        if (picked && registerWholeId(e.value(QStringLiteral("id"))) == picked)
            text = QStringLiteral("✓ ") + text;
        return detail.isEmpty() ? text : text + QStringLiteral("\n") + detail.join(" • ");
    }
};

} // namespace

// Builds the widgets, then calls refresh, then start. refresh touches the bar, the chips, the
// search field, the delegates and the stack, so it can run only when all of them exist. start runs
// up to its first wait and goes on after the constructor has returned.
AllAttendanceScreen::AllAttendanceScreen(QWidget *parent)
    : QWidget(parent),
      m_period(attendance_period::RegisterPeriod::startingAt(date_utils::todayIst()))
{
    setObjectName(QStringLiteral("allAttendanceScreen"));
    // Three models of one type: the records of the day view, one row per employee for the longer
    // periods, and the employees that the search suggests.
    m_dayModel = new AttendanceRowsModel(this);
    m_rowModel = new AttendanceRowsModel(this);
    m_employeeModel = new AttendanceRowsModel(this);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);

    column->addWidget(buildSearch());
    column->addWidget(buildPeriodBar());

    // The stack shows one page at a time and refreshBody chooses it; the page order here has no
    // meaning, since pages are chosen by widget and not by number.
    m_body = new QStackedWidget;
    m_skeleton = new WfSkeletonList(6, 88);
    m_body->addWidget(m_skeleton);
    m_panelPage = new QWidget;
    // The layout stays empty until refreshBody puts a denied or empty panel in it.
    new QVBoxLayout(m_panelPage);
    m_body->addWidget(m_panelPage);

    m_dayPage = new QWidget;
    auto *dayColumn = new QVBoxLayout(m_dayPage);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    m_dayDelegate = new AttendanceCardDelegate(AttendanceCardDelegate::Kind::RegisterDay, this);
    m_dayList = new QListView;
    m_dayList->setObjectName(QStringLiteral("registerDays"));
    m_dayList->setModel(m_dayModel);
    m_dayList->setItemDelegate(m_dayDelegate);
    // The view measures one card and takes its size for the others, which spares a long register
    // the measuring of each row.
    m_dayList->setUniformItemSizes(true);
    m_dayList->setFrameShape(QFrame::NoFrame);
    m_dayList->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling by pixel makes the scroll bar's values pixels, which the distance for loading more
    // relies on.
    m_dayList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    dayColumn->addWidget(m_dayList, 1);
    auto *footer = new QHBoxLayout;
    m_dayFooter = hr_look::label({}, 12, hr_look::slate);
    m_dayFooter->setObjectName(QStringLiteral("registerFooter"));
    m_reload = new QPushButton(QStringLiteral("Reload"));
    m_reload->setObjectName(QStringLiteral("registerReload"));
    footer->addStretch();
    footer->addWidget(m_dayFooter);
    footer->addWidget(m_reload);
    footer->addStretch();
    dayColumn->addLayout(footer);
    m_body->addWidget(m_dayPage);

    m_rowDelegate = new AttendanceCardDelegate(AttendanceCardDelegate::Kind::Employee, this);
    m_rowList = new QListView;
    m_rowList->setObjectName(QStringLiteral("registerEmployees"));
    m_rowList->setModel(m_rowModel);
    m_rowList->setItemDelegate(m_rowDelegate);
    // Icon mode with wrapping and Adjust lays the cards out as a grid that flows again on a
    // resize, and Static keeps them from being dragged. The cell size comes from refreshBody.
    m_rowList->setViewMode(QListView::IconMode);
    m_rowList->setFlow(QListView::LeftToRight);
    m_rowList->setWrapping(true);
    m_rowList->setResizeMode(QListView::Adjust);
    m_rowList->setMovement(QListView::Static);
    m_rowList->setUniformItemSizes(true);
    m_rowList->setFrameShape(QFrame::NoFrame);
    m_rowList->setSelectionMode(QAbstractItemView::NoSelection);
    m_rowList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rowList->installEventFilter(this);
    // The viewport narrows when the scroll bar comes: the cards are sized again to fit.
    m_rowViewport = m_rowList->viewport();
    m_rowViewport->installEventFilter(this);
    m_body->addWidget(m_rowList);

    m_breakdownPage = new QWidget;
    auto *bdColumn = new QVBoxLayout(m_breakdownPage);
    bdColumn->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_breakdownPage);
    // Loading and failure are the loaded state's: a failed load or period never shows the
    // rows of an earlier one. The register draws its own denied and empty panels (with their
    // actions) inside the content.
    m_state = new LoadedStateView(m_body);
    m_state->setObjectName(QStringLiteral("registerState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { startLoad(); });
    column->addWidget(m_state, 1);

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("All Attendance");
    options.subtitle = QStringLiteral("Everyone's days, however you want to count them");
    options.body = new WfContent(body, false);
    options.actions = {buildBar()};
    m_scaffold = new WorkforceScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);

    connect(m_dayDelegate, &AttendanceCardDelegate::tapped, this,
            [this](const QModelIndex &index) { onDayTap(index); });
    connect(m_dayDelegate, &AttendanceCardDelegate::menuRequested, this,
            [this](const QModelIndex &index, const QPoint &pos) { onDayMenu(index, pos); });
    // Dropping a QCoro task does not cancel it: the coroutine runs on by itself, here and in the
    // other places where a task is marked unused.
    connect(m_rowDelegate, &AttendanceCardDelegate::tapped, this, [this](const QModelIndex &index) {
        QCoro::Task<> task = showEmployeeBreakdown(m_rowModel->row(index.row()));
        Q_UNUSED(task);
    });
    connect(m_dayList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolling within the slack comes here again and again; loadMore returns at once while a
        // page is on its way or when none is left.
        if (value >= m_dayList->verticalScrollBar()->maximum() - kRegisterMoreSlack) {
            QCoro::Task<> task = loadMore();
            Q_UNUSED(task);
        }
    });
    connect(m_reload, &QPushButton::clicked, this, [this] {
        // One button with two uses, matching the text that refreshBody gives it: with more pages
        // it fetches the next one, otherwise it reads the register again from page 1.
        if (m_hasMore) {
            QCoro::Task<> task = loadMore();
            Q_UNUSED(task);
        } else {
            startLoad();
        }
    });

    // Named ways into parts of the screen. They click the real buttons and so take the user's
    // path; click does nothing on a disabled button, so the downloads stay shut while no answer is
    // on show.
    screen_openers::declare(this, QStringLiteral("status filter"),
                            [this] { m_filterButton->click(); });
    screen_openers::declare(this, QStringLiteral("downloads"),
                            [this] { m_downloadButton->click(); });
    screen_openers::declare(this, QStringLiteral("single day"), [this] { m_dateChip->click(); });
    screen_openers::declare(this, QStringLiteral("manual entry"), [this] {
        // click works on a hidden button too, so visibility is checked here: without the right to
        // enter days the button is hidden and the dialog must not open.
        if (m_manualButton->isVisible())
            m_manualButton->click();
    });

    refresh();
    QCoro::Task<> task = start();
    Q_UNUSED(task);
}

AllAttendanceScreen::~AllAttendanceScreen() = default;

// Watches the search field, to open and close the suggestions, and the employee list with its
// viewport, to size the cards. No event is swallowed here; each one goes on to QWidget.
bool AllAttendanceScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::FocusIn && m_search->isEnabled())
        openSuggestions();
    if (watched == m_search && event->type() == QEvent::FocusOut) {
        // Focus leaving the search area closes the panel and puts back the picked name.
        QTimer::singleShot(0, this, [this] {
            // The check is put off to the event loop because the widget that gets the focus may
            // not be set yet when the event arrives. A click on a suggestion moves the focus into
            // the list, which has to stay open for the click to count.
            QWidget *focus = QApplication::focusWidget();
            if (focus == m_search || (focus && m_suggestions->isAncestorOf(focus)) ||
                focus == m_suggestions)
                return;
            m_ghost->setGhost({});
            // With nobody picked the name stays empty and the field is cleared, so half-typed text
            // is not left looking like a choice.
            QString name;
            for (const QJsonObject &e : std::as_const(m_employees))
                if (m_employeeId && registerWholeId(e.value(QStringLiteral("id"))) == m_employeeId)
                    name = person_name::personName(e);
            m_search->setText(name);
            closeSuggestions();
        });
    }
    // refreshBody reads the width only for the employee list. The check of the current page also
    // keeps a resize from building the denied or empty panel anew.
    if ((watched == m_rowList || watched == m_rowViewport) && event->type() == QEvent::Resize &&
        m_body->currentWidget() == m_rowList)
        refreshBody();
    return QWidget::eventFilter(watched, event);
}

void AllAttendanceScreen::message(const QString &text, bool err)
{
    workforce_ui::wfSnack(this, text, err);
}

// Starts a load from plain functions, which cannot await one. load catches the failures of its two
// requests and shows them itself, so its callers have none of these to handle.
void AllAttendanceScreen::startLoad()
{
    QCoro::Task<> task = load();
    Q_UNUSED(task);
}

QWidget *AllAttendanceScreen::buildBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_filterButton = report_list_pane::headerAction(QStringLiteral("statusFilterButton"),
                                                    QStringLiteral("filter_list"),
                                                    QStringLiteral("Filter by status"));
    auto *filterMenu = new QMenu(m_filterButton);
    filterMenu->setObjectName(QStringLiteral("statusFilterMenu"));
    // The data of each action is the filter itself: an empty text for all records, a status code,
    // or the value of lateFilter. One handler can therefore pass it straight to setStatusFilter.
    filterMenu->addAction(QStringLiteral("All records"))->setData(QString());
    for (const QString &code : attendance_status::codes())
        filterMenu->addAction(attendanceStatusOf(code).label)->setData(code);
    filterMenu->addAction(QStringLiteral("Late arrivals"))->setData(lateFilter());
    connect(filterMenu, &QMenu::triggered, this,
            [this](QAction *action) { setStatusFilter(action->data().toString()); });
    popUpOnClick(m_filterButton, filterMenu);
    row->addWidget(m_filterButton);

    m_manualButton = report_list_pane::headerAction(QStringLiteral("manualEntryButton"),
                                                    QStringLiteral("edit_calendar"),
                                                    QStringLiteral("Enter attendance by hand"));
    // Hidden until load has learnt that this user may enter days; refresh then shows it from
    // m_canManual.
    m_manualButton->hide();
    connect(m_manualButton, &QAbstractButton::clicked, this, [this] {
        QCoro::Task<> task = enterManually();
        Q_UNUSED(task);
    });
    row->addWidget(m_manualButton);

    m_downloadButton =
        report_list_pane::headerAction(QStringLiteral("downloadButton"), QStringLiteral("download"),
                                       QStringLiteral("Download a month as Excel"));
    auto *downloads = new QMenu(m_downloadButton);
    downloads->setObjectName(QStringLiteral("downloadMenu"));
    // The first of each pair is the kind that exportMonth branches on. "days" is not named there
    // but is what remains when the other three do not match, so a new key needs a branch of its
    // own or it would export day-wise.
    const QList<QPair<QString, QString>> entries{
        {QStringLiteral("summary"), QStringLiteral("Summary - one row per employee")},
        {QStringLiteral("days"), QStringLiteral("Day-wise - one row per day")},
        {QStringLiteral("leave"), QStringLiteral("Leave register - leaves & short leaves")},
        {QStringLiteral("balances"), QStringLiteral("Leave balances - a sheet per employee")}};
    for (const auto &entry : entries)
        downloads->addAction(entry.second)->setData(entry.first);
    connect(downloads, &QMenu::triggered, this, [this](QAction *action) {
        QCoro::Task<> task = exportAction(action->data().toString());
        Q_UNUSED(task);
    });
    popUpOnClick(m_downloadButton, downloads);
    // Stands in for the download button while an export runs; refresh shows one of the two.
    m_downloadSpinner = hr_look::label(QStringLiteral("…"), 14, hr_look::white, 700);
    m_downloadSpinner->setObjectName(QStringLiteral("downloadSpinner"));
    m_downloadSpinner->hide();
    row->addWidget(m_downloadButton);
    row->addWidget(m_downloadSpinner);
    return bar;
}

// Typing filters the proxy over the loaded employees and offers a ghost completion; a click on a
// suggestion hands its whole record to selectEmployee. The field only finds a person, and the
// register changes when one is picked or cleared.
QWidget *AllAttendanceScreen::buildSearch()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("employeeSearch"));
    m_search->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    m_ghost = new GhostTextController(m_search);
    attachGhostCompletion(m_search, m_ghost, [this] { refreshSuggestions(); });
    m_searchClear = new QToolButton;
    m_searchClear->setObjectName(QStringLiteral("employeeSearchClear"));
    m_searchClear->setText(QStringLiteral("×"));
    row->addWidget(m_search, 1);
    row->addWidget(m_searchClear);
    column->addLayout(row);

    m_suggestionProxy = new SuggestionProxy(this);
    m_suggestionProxy->setSourceModel(m_employeeModel);
    // The filter goes by the model's search text and not by the text drawn, so the tick and the
    // two-line layout of a suggestion do not affect what matches.
    m_suggestionProxy->setFilterRole(AttendanceRowsModel::SearchRole);
    m_suggestionProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_suggestions = new QListView;
    m_suggestions->setObjectName(QStringLiteral("employeeSuggestions"));
    m_suggestions->setModel(m_suggestionProxy);
    m_suggestions->setUniformItemSizes(true);
    m_suggestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_suggestions->hide();
    m_noMatch =
        hr_look::label(QStringLiteral("No employee matches that search"), 12.5, hr_look::slate);
    m_noMatch->setObjectName(QStringLiteral("employeeNoMatch"));
    m_noMatch->hide();
    column->addWidget(m_suggestions);
    column->addWidget(m_noMatch);

    // textEdited is sent for the user's edits and not for setText, so the names written by
    // selectEmployee and by the focus check do not open the list again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_ghost->setGhost(GhostTextController::completionFor(text, m_employeeNames));
        openSuggestions();
    });
    m_search->installEventFilter(this);
    connect(m_suggestions, &QListView::clicked, this, [this](const QModelIndex &index) {
        selectEmployee(index.data(AttendanceRowsModel::RecordRole).value<QJsonObject>());
    });
    // If the field had the focus, clearFocus queues the focus check, which runs after this
    // handler. By then clearEmployee has dropped the pick, so the old name is not written back.
    connect(m_searchClear, &QToolButton::clicked, this, [this] {
        m_search->clear();
        m_ghost->setGhost({});
        m_search->clearFocus();
        closeSuggestions();
        clearEmployee();
    });
    return box;
}

QWidget *AllAttendanceScreen::buildPeriodBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const KindChip &chip : kRegisterKinds) {
        auto *button = new QPushButton(QString::fromLatin1(chip.label));
        button->setObjectName(QStringLiteral("periodChip_") + QString::fromLatin1(chip.name));
        button->setToolTip(QString::fromLatin1(chip.tooltip));
        // The chips form no exclusive group; refresh decides from m_period which one is checked.
        button->setCheckable(true);
        button->setStyleSheet(periodChipSheet());
        const Kind kind = chip.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { setPeriodKind(kind); });
        m_kindChips << button;
        row->addWidget(button);
    }
    // Carries the name of the active filter and, when it is known, its count. refresh hides the
    // chip when there is no filter.
    m_filterChip = new QPushButton;
    m_filterChip->setObjectName(QStringLiteral("filterChip"));
    m_filterChip->setToolTip(QStringLiteral("Clear the filter"));
    connect(m_filterChip, &QPushButton::clicked, this, [this] { setStatusFilter({}); });
    row->addWidget(m_filterChip);
    row->addStretch();

    auto *prev = new HeaderIconButton(QStringLiteral("chevron_left"), hr_look::color(hr_look::ink));
    prev->setObjectName(QStringLiteral("periodPrev"));
    prev->setToolTip(QStringLiteral("Previous"));
    connect(prev, &QAbstractButton::clicked, this, [this] { changePeriod(-1); });
    m_periodTitle = hr_look::label({}, 14, hr_look::ink, 700);
    m_periodTitle->setObjectName(QStringLiteral("periodTitle"));
    auto *next =
        new HeaderIconButton(QStringLiteral("chevron_right"), hr_look::color(hr_look::ink));
    next->setObjectName(QStringLiteral("periodNext"));
    next->setToolTip(QStringLiteral("Next"));
    connect(next, &QAbstractButton::clicked, this, [this] { changePeriod(1); });
    m_current = new QPushButton(QStringLiteral("Jump to current"));
    m_current->setObjectName(QStringLiteral("periodCurrent"));
    m_current->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                       "font-weight: 600; padding: 4px 8px; } QPushButton:disabled { color: %2; }")
            .arg(theme::css(hr_look::color(hr_look::brandBlue)),
                 theme::css(hr_look::color(hr_look::muted))));
    connect(m_current, &QPushButton::clicked, this, [this] { goToCurrent(); });
    m_dateChip = new QPushButton;
    m_dateChip->setObjectName(QStringLiteral("dateChip"));
    m_dateChip->setIcon(
        icons::icon(QStringLiteral("calendar_month"), hr_look::color(hr_look::brandBlue)));
    m_dateChip->setStyleSheet(periodChipSheet());
    connect(m_dateChip, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = pickDay();
        Q_UNUSED(task);
    });
    m_dateClear = new QToolButton;
    m_dateClear->setObjectName(QStringLiteral("dateChipClear"));
    m_dateClear->setText(QStringLiteral("×"));
    m_dateClear->setToolTip(QStringLiteral("Back to the month"));
    m_dateClear->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; "
                       "color: %1; font-size: 16px; }")
            .arg(theme::css(hr_look::color(hr_look::slate))));
    connect(m_dateClear, &QToolButton::clicked, this, [this] { clearDay(); });
    row->addWidget(prev);
    row->addWidget(m_periodTitle);
    row->addWidget(next);
    row->addWidget(m_current);
    row->addWidget(m_dateChip);
    row->addWidget(m_dateClear);
    return bar;
}

// The service takes lateness as a flag beside the status, so the late filter gives an empty status
// here and callers set the flag by comparing with lateFilter. Both have to be sent: the empty
// status alone would ask for all records.
QString AllAttendanceScreen::periodFilterStatus() const
{
    return m_statusFilter == lateFilter() ? QString() : m_statusFilter;
}

// A filter that is neither late nor a known status still gets a name, so that its chip can be read
// and clicked away.
QString AllAttendanceScreen::filterLabel() const
{
    if (m_statusFilter == lateFilter())
        return QStringLiteral("Late arrivals");
    if (attendance_status::isKnown(m_statusFilter))
        return attendanceStatusOf(m_statusFilter).label;
    return QStringLiteral("Filtered");
}

// The day view keeps its list of records even with an employee picked; only the longer periods
// replace the list of people with that person's breakdown.
bool AllAttendanceScreen::oneEmployee() const
{
    return m_period.kind != Kind::Day && m_employeeId.has_value();
}

// Whole hours below 1000, and thousands with one decimal from there on: 842.6 gives 843 and 12340
// gives 12.3k. The test comes before the rounding, so 999.6 gives 1000 and not 1.0k.
QString AllAttendanceScreen::hoursText(double hours)
{
    if (hours < 1000)
        return QString::number(hours, 'f', 0);
    return QString::number(hours / 1000.0, 'f', 1) + u'k';
}

// Each text is a figure, a space and a word. refreshStats cuts it at the first space, so the
// figure itself must not contain one.
QStringList AllAttendanceScreen::statTexts() const
{
    QStringList out;
    // Figures of an answer on show only: a failed load has none to tell, never 0.
    if (m_loading || m_failed || !m_viewAllowed)
        return out;
    if (m_period.kind == Kind::Day) {
        out << QString::number(m_total) + (m_total == 1 ? " record" : " records");
        return out;
    }
    out << QString::number(m_rowModel->rowCount()) + QStringLiteral(" people");
    out << QString::number(m_total) + (m_total == 1 ? " day" : " days");
    // Late days and hours are summed over the rows of people. Values that are not numbers are
    // skipped, and a sum of 0 is left off the strip.
    qint64 late = 0;
    double hours = 0;
    for (const QJsonObject &row : m_rowModel->rows()) {
        const QJsonValue l = row.value(QStringLiteral("late"));
        if (l.isDouble())
            late += qint64(l.toDouble());
        const QJsonValue h = row.value(QStringLiteral("work_hours"));
        if (h.isDouble())
            hours += h.toDouble();
    }
    if (late > 0)
        out << QString::number(late) + QStringLiteral(" late");
    if (hours > 0)
        out << hoursText(hours) + QStringLiteral(" hours");
    return out;
}

void AllAttendanceScreen::refreshStats()
{
    if (!m_scaffold)
        return;
    QList<WfStat> stats;
    for (const QString &text : statTexts()) {
        // "12 late" becomes 12 and late, "3.4k hours" becomes 3.4k and hours. Only the late figure
        // gets a colour of its own.
        const qsizetype gap = text.indexOf(u' ');
        const bool late = text.endsWith(QStringLiteral(" late"));
        stats.append(
            {text.left(gap), text.mid(gap + 1),
             late ? std::optional<QColor>(QColor::fromRgb(kRegisterLateStat)) : std::nullopt});
    }
    m_scaffold->setStats(stats);
}

// Brings the controls in line with the members and ends with the figures and the body. It sends no
// request itself, so it can follow any change of state; load calls it once before its requests and
// once after them.
void AllAttendanceScreen::refresh()
{
    const QDate today = date_utils::todayIst();
    for (int i = 0; i < m_kindChips.size(); ++i)
        m_kindChips[i]->setChecked(kRegisterKinds[i].kind == m_period.kind);
    m_periodTitle->setText(m_period.label());
    m_current->setEnabled(!m_period.isCurrent(today));
    const bool dayView = m_period.kind == Kind::Day;
    m_dateChip->setText(dayView ? attendance_period::english(m_period.day, "d MMM yyyy")
                                : QStringLiteral("Pick a date"));
    m_dateClear->setVisible(dayView);
    m_filterChip->setVisible(!m_statusFilter.isEmpty());
    if (!m_statusFilter.isEmpty()) {
        // The count of the filter's answer on show; while another view loads, or after its
        // load failed, the filter's name alone.
        const bool counted = !m_failed && (!m_loading || m_state->showsRows());
        // With 12 late records on show the chip reads "Late arrivals • 12  ×"; without a count the
        // dot is left out too.
        m_filterChip->setText(
            filterLabel() +
            (counted ? QStringLiteral(" • ") + QString::number(m_total) : QString()) +
            QStringLiteral("  ×"));
        // The late filter is no status code and so has no entry to take a colour from. The chip's
        // background is the same tone at 12 per cent opacity.
        const QColor tone = m_statusFilter == lateFilter()
                                ? hr_look::color(hr_look::danger)
                                : attendanceStatusOf(m_statusFilter).color;
        QColor tint = tone;
        tint.setAlphaF(0.12);
        m_filterChip->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                           "border-radius: 15px; padding: 5px 12px; font-weight: 600; }")
                .arg(theme::css(tint), theme::css(tone)));
    }
    m_filterButton->setIconName(m_statusFilter.isEmpty() ? QStringLiteral("filter_list")
                                                         : QStringLiteral("filter_alt"));
    m_manualButton->setVisible(m_canManual);
    m_downloadButton->setVisible(!m_exporting);
    // Off until the register has an answer on show: never over a failed load.
    m_downloadButton->setEnabled(!m_loading && !m_failed && m_viewAllowed);
    m_downloadSpinner->setVisible(m_exporting);
    m_search->setEnabled(!m_employees.isEmpty());
    // A failed read of the employees is told, not left as if they were still loading.
    m_search->setPlaceholderText(
        !m_employees.isEmpty() ? QStringLiteral("Search an employee by name, code or designation")
        : m_employeesFailed && !m_loading ? QStringLiteral("Employees could not be loaded")
                                          : QStringLiteral("Loading employees..."));
    m_searchClear->setVisible(m_employeeId.has_value() || !m_search->text().isEmpty());
    m_searchClear->setToolTip(m_employeeId ? QStringLiteral("Show all employees")
                                           : QStringLiteral("Clear search"));
    // With one employee picked, the person would be the same on each day card, so the cards are
    // told to leave the person out.
    m_dayDelegate->setShowPerson(!m_employeeId.has_value());
    m_dayDelegate->setCanEdit(m_canManual);
    refreshStats();
    refreshBody();
}

// Takes the first case that fits: no right to view, loading, failed, empty, one employee, day
// list, list of people. The order matters: the models can be judged empty only when loading and
// failure are ruled out, and the breakdown reads row 0, which needs a filled model.
void AllAttendanceScreen::refreshBody()
{
    // Clears the panel page before it shows the new panel. Panels are built afresh at each call,
    // so nothing may keep a pointer to one.
    const auto showPanel = [this](QWidget *panel) {
        QLayout *layout = m_panelPage->layout();
        clearLayout(layout, LayoutClear::Delete);
        layout->addWidget(panel);
        m_body->setCurrentWidget(m_panelPage);
    };
    if (!m_viewAllowed) {
        auto *denied = new WfEmpty(QStringLiteral("lock"),
                                   QStringLiteral("You can't view the attendance register"),
                                   QStringLiteral("Ask HR for access to attendance."));
        denied->setObjectName(QStringLiteral("registerDenied"));
        showPanel(denied);
        return;
    }
    // A reload of the rows on show keeps them drawn until its answer.
    if (m_loading && !m_state->showsRows()) {
        m_body->setCurrentWidget(m_skeleton);
        return;
    }
    const bool dayView = m_period.kind == Kind::Day;
    // Each view is judged by its own model, because load empties the other one.
    const bool empty = dayView ? m_dayModel->rowCount() == 0 : m_rowModel->rowCount() == 0;
    if (m_failed) {
        // The loaded state shows the failure with Retry; nothing of an earlier answer.
        m_body->setCurrentWidget(m_skeleton);
        return;
    }
    if (empty) {
        const attendance_period::Range range = m_period.range(date_utils::todayIst());
        WfEmpty *panel = nullptr;
        // The most certain reason comes first: a period still to come is empty whatever the filter
        // is, and an active filter is named before the general advice is given.
        if (range.notStarted) {
            panel = new WfEmpty(QStringLiteral("schedule"),
                                QStringLiteral("This period hasn't started yet"),
                                QStringLiteral("There is nothing to record until it does."));
        } else if (!m_statusFilter.isEmpty()) {
            const QString label = m_statusFilter == lateFilter()
                                      ? QStringLiteral("late")
                                      : attendanceStatusOf(m_statusFilter).label.toLower();
            auto *showAll = new QPushButton(QStringLiteral("Show all records"));
            showAll->setObjectName(QStringLiteral("registerShowAll"));
            connect(showAll, &QPushButton::clicked, this, [this] { setStatusFilter({}); });
            panel = new WfEmpty(QStringLiteral("filter_alt_off"),
                                QStringLiteral("No ") + label + QStringLiteral(" days here"),
                                QStringLiteral("Nobody in this period was marked ") + label + u'.',
                                showAll);
        } else {
            panel = new WfEmpty(
                QStringLiteral("event_busy"), QStringLiteral("Nothing recorded in this period"),
                QStringLiteral("Try another month, or clear the employee you have picked."));
        }
        panel->setObjectName(QStringLiteral("registerEmpty"));
        showPanel(panel);
        return;
    }
    if (oneEmployee()) {
        const attendance_period::Range range = m_period.range(date_utils::todayIst());
        const QString key =
            QStringList{QString::number(*m_employeeId), range.from, range.to, m_statusFilter}.join(
                u'_');
        // The breakdown is kept as long as the employee, the dates and the filter stay the same,
        // so that a plain refresh or a resize does not start it over. A change in one of them
        // gives another key, and the old widget is deleted first.
        if (!m_breakdown || key != m_breakdownKey) {
            delete m_breakdown;
            EmployeeBreakdown::Params params;
            // The request was made for this employee alone, and the empty case has returned above,
            // so row 0 exists and is theirs.
            params.row = m_rowModel->row(0);
            params.periodLabel = m_period.label();
            params.periodFrom = range.from;
            params.periodTo = range.to;
            params.embedded = true;
            params.statusFilter = periodFilterStatus();
            params.lateOnly = m_statusFilter == lateFilter();
            params.onChanged = [] {};
            m_breakdown = new EmployeeBreakdown(params);
            m_breakdownPage->layout()->addWidget(m_breakdown);
            m_breakdownKey = key;
        }
        m_body->setCurrentWidget(m_breakdownPage);
        return;
    }
    if (dayView) {
        // "Loading more…" only while a page is on its way; otherwise more pages are offered.
        m_dayFooter->setText(m_loadingMore ? QStringLiteral("Loading more…") : QString());
        m_dayFooter->setVisible(m_loadingMore);
        m_reload->setText(m_hasMore ? QStringLiteral("Load more") : QStringLiteral("Reload"));
        // The button also shows when fewer rows are listed than the total though no next page is
        // offered: 48 of 50 gives "Reload". It is hidden while a page is on its way.
        m_reload->setVisible(!m_loadingMore && (m_hasMore || m_dayModel->rowCount() < m_total));
        m_body->setCurrentWidget(m_dayPage);
        return;
    }
    // A viewport 901 wide gives two cells of 450, and one 800 wide a single cell of 799. The pixel
    // taken off keeps the cells inside the width, so that the second column is not wrapped to the
    // next line; 200 is the floor while the view has hardly any width.
    const int width = m_rowList->viewport()->width();
    const int columns = width >= kRegisterTwoColumnWidth ? 2 : 1;
    m_rowList->setGridSize(QSize(qMax(200, (width - 1) / columns), 102));
    m_body->setCurrentWidget(m_rowList);
}

// Runs once, from the constructor: it asks for the view right and then makes the first load.
// Without the right m_viewAllowed stays false and load returns at once, so no rows are requested.
QCoro::Task<> AllAttendanceScreen::start()
{
    QPointer<AllAttendanceScreen> self(this);
    // The register checks the view right on entry; the server checks it again.
    const bool allowed = co_await Hrms::canView(QStringLiteral("attendance"));
    if (!self)
        co_return;
    m_viewAllowed = allowed;
    if (!allowed) {
        m_loading = false;
        // The load is begun and ended in one step and reported with a count of 1, so that the
        // state view shows its content and not an empty state of its own.
        m_state->succeed(m_state->begin(), 1); // the denied panel
        refresh();
        co_return;
    }
    co_await load();
}

// Reads the register from page 1 for the present period, status and employee. It takes a number,
// marks the screen as loading, sends the requests, has the rows prepared, fills one model and
// clears the flag. Before rows or employees reach the members it checks that the screen still
// exists and that its number is current; a load that has been overtaken leaves the flags to the
// newer one.
QCoro::Task<> AllAttendanceScreen::load()
{
    if (!m_viewAllowed)
        co_return;
    QPointer<AllAttendanceScreen> self(this);
    // Taking a number first puts a load or page still on its way out of date.
    const int gen = m_loads.begin();
    // The register of this period, status and person: the same again keeps its rows on show
    // should the load fail; another never shows the earlier rows as its own.
    const attendance_period::Range viewRange = m_period.range(date_utils::todayIst());
    // Late is a part of its own because periodFilterStatus gives the same empty text for late and
    // for no filter; without it the two views would share one key.
    const QString view =
        QStringList{QString::number(int(m_period.kind)),
                    viewRange.from,
                    viewRange.to,
                    periodFilterStatus(),
                    m_statusFilter == lateFilter() ? QStringLiteral("late") : QString(),
                    m_employeeId ? QString::number(*m_employeeId) : QString()}
            .join(QLatin1Char('\n'));
    const int stateLoad = m_state->beginView(view);
    m_loading = true;
    // A page still on its way has just been put out of date and will return without clearing this
    // flag, so it is cleared here. Otherwise loadMore would refuse to run from then on.
    m_loadingMore = false;
    m_page = 1;
    m_hasMore = false;
    refresh();

    // The right to enter days is asked for at each load until it is granted, and then kept. It
    // belongs to the user and not to the view, so it is stored even if a newer load has begun
    // meanwhile.
    if (!m_canManual) {
        const bool allowed = co_await canEnterAttendanceManually();
        if (!self)
            co_return;
        m_canManual = allowed;
    }
    if (!m_loads.isCurrent(gen))
        co_return;

    // These members are read after the wait. Changes of period, filter or employee start a load in
    // the same step, so a number that is still current means that they are the ones this load
    // began with.
    const attendance_period::Range range = m_period.range(date_utils::todayIst());
    const bool late = m_statusFilter == lateFilter();
    const QString status = periodFilterStatus();
    const bool dayView = m_period.kind == Kind::Day;
    std::optional<QCoro::Task<QJsonArray>> employeesTask;
    // The employees are fetched only while none are held, so a failed or empty read is tried again
    // at the next load. QCoro tasks start when they are made, so this request and the one for the
    // rows run side by side.
    if (m_employees.isEmpty())
        employeesTask.emplace(HrmsService::fetchEmployees());
    QCoro::Task<QJsonObject> rowsTask =
        dayView
            ? HrmsService::fetchAllAttendance(m_employeeId, range.from, range.to, status, late, 1)
            : HrmsService::fetchAttendanceByEmployee(m_employeeId, range.from, range.to, status,
                                                     late);
    QString failure;
    int failureStatus = 0;
    QJsonArray employees;
    QJsonObject answer;
    // A failure is only noted here, because the employees still have to be awaited and the number
    // checked before the screen may change. AppError is caught first, as it carries a message of
    // its own.
    try {
        answer = co_await rowsTask;
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
        failureStatus = e.status();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    // Without a "results" list the answer would look like a period with no records, so it is
    // turned into a failure.
    if (failure.isEmpty() && !answer.value(QStringLiteral("results")).isArray())
        failure = QStringLiteral("The register's answer could not be read.");
    bool employeesFailed = false;
    if (employeesTask) {
        try {
            employees = co_await *employeesTask;
        } catch (const std::exception &e) {
            employeesFailed = true;
            // Unreadable employees fail the whole load; if the rows have failed already, their
            // message is the one kept.
            if (failure.isEmpty())
                failure = AppError::userText(QString::fromUtf8(e.what()));
        }
    }
    if (!self || !m_loads.isCurrent(gen))
        co_return;
    m_employeesFailed = employeesFailed;
    Q_UNUSED(failureStatus);
    // The employees are taken over even when the rows have failed, so the search works and the
    // next load need not ask for them again. Items that are not objects are left out.
    if (!employees.isEmpty() && m_employees.isEmpty()) {
        for (const QJsonValue &v : std::as_const(employees))
            if (v.isObject())
                m_employees << v.toObject();
        m_employeeModel->setRows(m_employees);
        // The names the search completes to, made once rather than on every keystroke.
        for (const QJsonObject &e : std::as_const(m_employees))
            m_employeeNames << person_name::personName(e);
    }
    m_failed = false;
    m_failure = failure;
    if (failure.isEmpty()) {
        // The rows are ordered and their search texts made on the thread pool; a newer load
        // meanwhile drops them.
        const auto order = !dayView       ? AttendanceRowsModel::Order::AsSent
                           : m_employeeId ? AttendanceRowsModel::Order::ByDate
                                          : AttendanceRowsModel::Order::ByDateAndPerson;
        // The background function holds copies of the answer and the day and not the screen, which
        // may be gone or show another period by the time it runs.
        const QString onlyDay = dayView ? range.from : QString();
        std::function<QList<QJsonObject>()> read = [answer, onlyDay] {
            return registerRecords(answer, onlyDay);
        };
        QCoro::Task<AttendanceRowsModel::Prepared> preparing =
            AttendanceRowsModel::prepareInBackground(std::move(read), order);
        AttendanceRowsModel::Prepared rows = co_await preparing;
        if (!self || !m_loads.isCurrent(gen)) {
            // Rows that came too late are handed off for release in the background, so that
            // freeing a long list does not hold up the interface.
            register_core::releaseInBackground(std::move(rows));
            co_return;
        }
        // Items that are not records are skipped and counted.
        const int skipped = int(answer.value(QStringLiteral("results")).toArray().size()) -
                            int(attendance_downloads::objectsOf(answer, QStringLiteral("results"))
                                    .size());
        // The empty panels are the register's own content.
        m_state->succeed(stateLoad, qMax<qsizetype>(1, rows.rows.size()), skipped);
        // Only the model of this view is filled. The other is emptied, so that no rows of an
        // earlier view are left to be counted or shown.
        if (dayView) {
            // Counted before the move below, after which rows no longer holds them.
            const int shown = int(rows.rows.size());
            m_dayModel->setPrepared(std::move(rows));
            m_rowModel->setRows({});
            const QJsonValue count = answer.value(QStringLiteral("count"));
            // The server's count is taken as the total, and it can be above the number of rows on
            // the first page. Without a count the rows shown are the total.
            m_total = count.isDouble() ? int(count.toDouble()) : shown;
            m_hasMore = registerHasNext(answer);
        } else {
            m_rowModel->setPrepared(std::move(rows));
            m_dayModel->setRows({});
            const QJsonValue days = answer.value(QStringLiteral("days"));
            // In the longer periods the total counts days and not people, so 20 people may stand
            // beside 430 days. Without the figure it is 0.
            m_total = days.isDouble() ? int(days.toDouble()) : 0;
        }
    } else {
        // fail has to come first: the phase it leaves tells whether rows of this same view are
        // still on show, and m_failed is set from that.
        m_state->fail(stateLoad, failure);
        // The earlier period's rows are not this period's: they go with the failure, unless
        // they are this view's, kept not current.
        m_failed = m_state->phase() != LoadedStateView::Phase::Stale;
        if (m_failed) {
            m_dayModel->setRows({});
            m_rowModel->setRows({});
            m_total = 0;
        }
    }
    // The models, the total and m_failed are settled by now; refresh reads them together with this
    // flag, so it comes last.
    m_loading = false;
    refresh();
}

// Adds the next page to the day list. It takes its number from the same counter as load, so the
// first check also keeps it from starting during a load, which it would put out of date and leave
// unfinished.
QCoro::Task<> AllAttendanceScreen::loadMore()
{
    if (m_loading || m_loadingMore || !m_hasMore || m_period.kind != Kind::Day)
        co_return;
    QPointer<AllAttendanceScreen> self(this);
    const int gen = m_loads.begin();
    m_loadingMore = true;
    // Puts the "Loading more…" line in the place of the button until the page has arrived.
    refresh();
    const attendance_period::Range range = m_period.range(date_utils::todayIst());
    try {
        const QJsonObject page = co_await HrmsService::fetchAllAttendance(
            m_employeeId, range.from, range.to, periodFilterStatus(),
            m_statusFilter == lateFilter(), m_page + 1);
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // The page joins the rows shown and all are ordered again, on the thread pool; the
        // earlier rows keep their search texts.
        const QString onlyDay = range.from;
        std::function<QList<QJsonObject>()> read = [page, onlyDay] {
            return registerRecords(page, onlyDay);
        };
        const auto order = m_employeeId ? AttendanceRowsModel::Order::ByDate
                                        : AttendanceRowsModel::Order::ByDateAndPerson;
        QCoro::Task<AttendanceRowsModel::Prepared> preparing =
            AttendanceRowsModel::prepareInBackground(std::move(read), order,
                                                     m_dayModel->prepared());
        AttendanceRowsModel::Prepared rows = co_await preparing;
        if (!self || !m_loads.isCurrent(gen)) {
            register_core::releaseInBackground(std::move(rows));
            co_return;
        }
        // m_page is the last page that has joined the list, and it goes up only when the rows are
        // ready. A failed page 3 is therefore asked for again as page 3.
        m_page += 1;
        m_dayModel->setPrepared(std::move(rows));
        const QJsonValue count = page.value(QStringLiteral("count"));
        // A page without a count leaves the earlier total in place.
        if (count.isDouble())
            m_total = int(count.toDouble());
        m_hasMore = registerHasNext(page);
    } catch (const std::exception &e) {
        // The failure of an overtaken page is not told, since the view it was meant for is no
        // longer the one on show.
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // The page and the more-pages flag stay: the next scroll tries again.
        message(AppError::userText(QString::fromUtf8(e.what())), true);
    }
    // Reached after a page has joined and after a failure that was told. The early returns above
    // leave the flag alone, as the newer load has already reset it.
    m_loadingMore = false;
    refresh();
}

void AllAttendanceScreen::setPeriodKind(Kind kind)
{
    // The click has just unchecked the chip of the kind in use, so refresh has to check it again;
    // no request is needed.
    if (m_period.kind == kind) {
        refresh();
        return;
    }
    m_period.kind = kind;
    startLoad();
}

// Quick clicks start a load each. They overtake one another, and only the answer to the last one
// is shown.
void AllAttendanceScreen::changePeriod(int delta)
{
    m_period.step(delta);
    startLoad();
}

void AllAttendanceScreen::goToCurrent()
{
    m_period.goToCurrent(date_utils::todayIst());
    startLoad();
}

void AllAttendanceScreen::showDay(const QDate &day)
{
    m_period.day = day;
    m_period.kind = Kind::Day;
    startLoad();
}

// Goes to the month of the day on show and not to the month seen before it: from 17 March the
// anchor becomes 1 March.
void AllAttendanceScreen::clearDay()
{
    m_period.monthAnchor = QDate(m_period.day.year(), m_period.day.month(), 1);
    m_period.kind = Kind::Month;
    startLoad();
}

QCoro::Task<> AllAttendanceScreen::pickDay()
{
    QPointer<AllAttendanceScreen> self(this);
    const QDate today = date_utils::todayIst();
    // The dialog's last day is today, so a later day on show cannot be its starting point and
    // today takes its place.
    const QDate initial = m_period.day > today ? today : m_period.day;
    // The earliest day is 1 January five years back: on any day of 2025 that is 1 January 2020.
    auto picking = date_pick::pickDate(this, initial, QDate(today.year() - 5, 1, 1), today,
                                       {QStringLiteral("Attendance for a single day"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // Without a picked day the view stays as it is and nothing is loaded.
    if (self && picked)
        showDay(*picked);
}

void AllAttendanceScreen::setStatusFilter(const QString &filter)
{
    // Choosing the filter already in use sends no request. Unlike a period chip, a menu entry has
    // no checked state to put back, so no refresh is needed either.
    if (filter == m_statusFilter)
        return;
    m_statusFilter = filter;
    startLoad();
}

void AllAttendanceScreen::selectEmployee(const QJsonObject &employee)
{
    // Requests go by id, so a record without a whole one cannot be picked: the click has no effect
    // and the list stays open.
    const auto id = registerWholeId(employee.value(QStringLiteral("id")));
    if (!id)
        return;
    m_ghost->setGhost({});
    m_search->setText(person_name::personName(employee));
    // The focus check that this sets off runs later from the event loop. By then the new id is
    // stored below, so the check writes the same name again and not the one picked before.
    m_search->clearFocus();
    closeSuggestions();
    // Compared before the member is overwritten. Picking the same person again needs no request,
    // only a refresh of the controls.
    const bool changed = m_employeeId != id;
    m_employeeId = id;
    // buildSearch makes this proxy as a SuggestionProxy, which is what allows the cast; another
    // proxy class there would break it.
    static_cast<SuggestionProxy *>(m_suggestionProxy)->picked = id;
    if (changed)
        startLoad();
    else
        refresh();
}

// Dropping the employee in the day view also goes back to that day's month, while a longer period
// stays as it is. A load starts in either case, even if nobody was picked and only typed text was
// cleared.
void AllAttendanceScreen::clearEmployee()
{
    if (m_employeeId) {
        m_employeeId.reset();
        static_cast<SuggestionProxy *>(m_suggestionProxy)->picked.reset();
        if (m_period.kind == Kind::Day) {
            m_period.monthAnchor = QDate(m_period.day.year(), m_period.day.month(), 1);
            m_period.kind = Kind::Month;
        }
    }
    startLoad();
}

void AllAttendanceScreen::openSuggestions()
{
    refreshSuggestions();
}

// Shows either the matching employees or the line that nobody matches. An empty text matches
// everybody, so entering an empty field lists all employees.
void AllAttendanceScreen::refreshSuggestions()
{
    const QString query = m_search->text().trimmed().toLower();
    m_suggestionProxy->setFilterFixedString(query);
    const bool any = m_suggestionProxy->rowCount() > 0;
    m_suggestions->setVisible(any);
    m_noMatch->setVisible(!any);
    // The list gets the window's height less 276, held between 120 and 260: a window 500 high
    // gives 224, one of 700 gives 260 and one of 300 gives 120.
    const int top = window() ? window()->height() - 56 - 220 : 260;
    m_suggestions->setFixedHeight(qBound(120, top, 260));
    // refresh sets this too, but it does not run on each keystroke, so the button would otherwise
    // not follow the typing.
    m_searchClear->setVisible(m_employeeId.has_value() || !m_search->text().isEmpty());
}

void AllAttendanceScreen::closeSuggestions()
{
    m_suggestions->hide();
    m_noMatch->hide();
}

// A day with a record opens its details. A day without one has no details to show, so the tap goes
// to the status dialog for users who may enter days and does nothing for others.
void AllAttendanceScreen::onDayTap(const QModelIndex &index)
{
    const QJsonObject record = m_dayModel->row(index.row());
    if (attendance_look::hasRecord(record)) {
        attendance_day_actions::openDetails(this, record);
    } else if (m_canManual) {
        QCoro::Task<> task = editStatus(record);
        Q_UNUSED(task);
    }
}

void AllAttendanceScreen::onDayMenu(const QModelIndex &index, const QPoint &pos)
{
    // The record is taken before the menu opens and the index is not used afterwards, because a
    // load that ends while the menu is open can replace the rows.
    const QJsonObject record = m_dayModel->row(index.row());
    const QString action = attendance_day_actions::chooseAction(
        this, pos, attendance_look::hasRecord(record), m_canManual);
    if (action == QLatin1String("details")) {
        attendance_day_actions::openDetails(this, record);
    } else if (action == QLatin1String("edit")) {
        QCoro::Task<> task = editStatus(record);
        Q_UNUSED(task);
    }
}

// The record is passed by value because the coroutine outlives the call that started it. The load
// after a saved change reads the register again and so takes the day list back to page 1.
QCoro::Task<> AllAttendanceScreen::editStatus(QJsonObject record)
{
    QPointer<AllAttendanceScreen> self(this);
    const bool saved = co_await EditStatusDialog::edit(this, record);
    if (!self || !saved)
        co_return;
    message(QStringLiteral("Status updated"));
    co_await load();
}

// The dialog starts with the employee picked in the search, if there is one. An entered day can
// change the rows, their order and the totals, so the register is read again and not patched.
QCoro::Task<> AllAttendanceScreen::enterManually()
{
    QPointer<AllAttendanceScreen> self(this);
    const bool entered = co_await showManualAttendanceDialog(this, m_employees, m_employeeId);
    if (!self || !entered)
        co_return;
    message(QStringLiteral("Day entered"));
    co_await load();
}

// Gives the dialog the period, the status and the late flag of the list, so that it is asked about
// the same days as the tapped card. They are read before the wait, and the register is loaded
// again only if the dialog reports a change.
QCoro::Task<> AllAttendanceScreen::showEmployeeBreakdown(QJsonObject row)
{
    QPointer<AllAttendanceScreen> self(this);
    const attendance_period::Range range = m_period.range(date_utils::todayIst());
    EmployeeBreakdown::Params params;
    params.row = row;
    params.periodLabel = m_period.label();
    params.periodFrom = range.from;
    params.periodTo = range.to;
    params.statusFilter = periodFilterStatus();
    params.lateOnly = m_statusFilter == lateFilter();
    const bool changed = co_await EmployeeBreakdown::showDialog(this, params);
    if (self && changed)
        co_await load();
}

// Asks for the month and hands over to exportMonth. The check here keeps the dialog from opening
// during an export; exportMonth checks again, because another export can have started while the
// dialog was open.
QCoro::Task<> AllAttendanceScreen::exportAction(QString kind)
{
    if (m_exporting)
        co_return;
    QPointer<AllAttendanceScreen> self(this);
    // The period on show only suggests the month. The export covers the month chosen in the
    // dialog, even when the screen shows a single day or a year.
    const QDate initial = m_period.exportMonthDefault(date_utils::todayIst());
    const std::optional<QDate> month =
        co_await ExportMonthDialog::ask(this, initial, QStringLiteral("Download attendance"));
    if (!self || !month)
        co_return;
    co_await exportMonth(kind, *month);
}

// Fetches one month and has it written as the chosen kind of workbook. The picked employee narrows
// all four kinds; the status and late filters apply only to the summary and the day-wise list,
// since the leave request takes neither.
QCoro::Task<> AllAttendanceScreen::exportMonth(QString kind, QDate month)
{
    if (m_exporting)
        co_return;
    QPointer<AllAttendanceScreen> self(this);
    const attendance_period::Range range =
        attendance_period::monthRange(month, date_utils::todayIst());
    const QString label = attendance_period::english(month, QStringLiteral("MMMM yyyy"));
    if (range.notStarted) {
        message(label + QStringLiteral(" hasn't started yet."));
        co_return;
    }
    // Set before the first wait, so that a second export is turned away while this one runs;
    // refresh then swaps the button for the spinner.
    m_exporting = true;
    refresh();
    // Copied once, so that a filter changed on the screen while the export runs does not alter
    // what these requests ask for.
    const attendance_downloads::Filters filters{m_employeeId, periodFilterStatus(),
                                                m_statusFilter == lateFilter()};
    try {
        if (kind == QLatin1String("leave") || kind == QLatin1String("balances")) {
            const QJsonObject answer =
                co_await HrmsService::fetchLeaveRegister(m_employeeId, range.from, range.to);
            if (!self)
                co_return;
            // Stays unset when the export covers all employees. For one person it is their
            // username, found by id among the employees loaded for the search.
            std::optional<QString> scope;
            if (m_employeeId) {
                for (const QJsonObject &e : std::as_const(m_employees))
                    if (registerWholeId(e.value(QStringLiteral("id"))) == m_employeeId)
                        scope = person_name::text(e.value(QStringLiteral("username")));
            }
            if (kind == QLatin1String("balances")) {
                const QList<QJsonObject> balances =
                    attendance_downloads::objectsOf(answer, QStringLiteral("balances"));
                // Without balances no workbook is made; the user gets a message instead.
                if (balances.isEmpty()) {
                    message(QStringLiteral("Nobody was on the books in ") + label + u'.');
                } else {
                    const QJsonValue year = answer.value(QStringLiteral("year"));
                    // An answer without a year falls back on the month's label.
                    const QString yearText =
                        year.isNull() || year.isUndefined() ? label : person_name::text(year);
                    co_await LeaveExport::balances(this, answer, scope, yearText);
                    if (!self)
                        co_return;
                    message(QStringLiteral("Exported leave balances for %1 employee(s).")
                                .arg(attendance_downloads::balanceEmployeeCount(balances)));
                }
            } else {
                // Leave requests and short leaves count together: 3 and 2 are reported as 5
                // records, and a month with short leaves alone is still exported.
                const qsizetype n =
                    attendance_downloads::objectsOf(answer, QStringLiteral("requests")).size() +
                    attendance_downloads::objectsOf(answer, QStringLiteral("short_leaves")).size();
                if (n == 0) {
                    message(QStringLiteral("No leave was taken in ") + label + u'.');
                } else {
                    co_await LeaveExport::registerWorkbook(this, answer, scope, label);
                    if (!self)
                        co_return;
                    message(
                        QStringLiteral("Exported %1 leave record(s) for %2.").arg(n).arg(label));
                }
            }
        } else {
            QList<QJsonObject> rows;
            // Set from the day-wise fetch alone. It goes into the closing message, which is then
            // shown in the manner of an error though the file was written.
            bool capped = false;
            if (kind == QLatin1String("summary")) {
                const QJsonObject answer = co_await HrmsService::fetchAttendanceByEmployee(
                    filters.employee, range.from, range.to, filters.status, filters.late);
                rows = attendance_downloads::objectsOf(answer, QStringLiteral("results"));
            } else {
                const attendance_downloads::Days days =
                    co_await attendance_downloads::fetchAllDays(range.from, range.to, filters);
                rows = days.rows;
                capped = days.capped;
            }
            if (!self)
                co_return;
            // Answered before the scope is read, because rows.first() needs at least one row.
            if (rows.isEmpty()) {
                message(QStringLiteral("Nothing to export for ") + label + u'.');
            } else {
                const QString scope =
                    m_employeeId ? person_name::text(rows.first().value(QStringLiteral("username")))
                                 : QString();
                if (kind == QLatin1String("summary"))
                    co_await AttendanceExport::summary(this, scope, label, rows);
                else
                    co_await AttendanceExport::dayWise(this, scope, label, rows);
                if (!self)
                    co_return;
                message(attendance_downloads::exportedText(rows.size(), label, capped), capped);
            }
        }
    } catch (const AppError &e) {
        if (!self)
            co_return;
        message(QStringLiteral("Export failed: ") + AppError::userText(e.message()), true);
    }
    if (!self)
        co_return;
    // Also reached after a caught AppError and after the messages that there is nothing to export,
    // so the download button comes back in those cases as well.
    m_exporting = false;
    refresh();
}
