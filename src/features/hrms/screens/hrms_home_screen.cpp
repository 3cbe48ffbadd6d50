/*
 * Runs the HRMS home page around one selected day, whose dashboard, leave queue and job postings
 * are loaded together. buildBody creates the widgets, and redraw fills them from the member state,
 * so loads, day steps and punches change that state and then redraw. Load serials and the day a
 * dashboard belongs to decide which answer may be shown. Punches and leave decisions go through
 * send guards, and a successful one is followed by another load, so the page shows the server's
 * record. Coroutines that use the screen after a wait hold a QPointer and test it first, since the
 * screen can be destroyed meanwhile.
 */
#include "features/hrms/screens/hrms_home_screen.h"
#include "core/send/told.h"
#include "core/widgets/loaded_state.h"

#include "core/screen_openers.h"
#include "core/widgets/pill.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/profile_avatar.h"
#include "core/widgets/snack_bar.h"
#include "features/attendance/services/punch_check.h"
#include "features/auth/auth_routes.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/layout_clear.h"
#include "features/hrms_client/models/punch_location.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms/models/hrms_home_text.h"
#include "features/hrms/models/hrms_lists.h"
#include "features/hrms/screens/hrms_home_hooks.h"
#include "features/hrms/widgets/announcement_dialog.h"
#include "features/hrms/widgets/attendance_clock_card.h"
#include "features/tasks/tasks/task_dashboard_card.h"
#include "features/lms_dashboards/widgets/broadcast_banner.h"
#include "features/hrms/widgets/celebrations_section.h"
#include "features/hrms/widgets/dashboard_card_kit.h"
#include "features/hrms/widgets/dashboard_kpi_card.h"
#include "features/hrms/widgets/dashboard_todo_card.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/hrms/widgets/kpi_breakdown_sheet.h"
#include "features/hrms/widgets/leave_approvals_card.h"
#include "features/hrms/widgets/open_positions_card.h"
#include "features/shell/models/nav_route_table.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb brand = 0xFF004B93;
inline constexpr QRgb green = 0xFF00B853;
inline constexpr QRgb red = 0xFFFF5252;
inline constexpr QRgb grey = 0xFF94A3B8;
inline constexpr QRgb orange = 0xFFEA580C;
inline constexpr QRgb noticeRed = 0xFFDC2626;
inline constexpr int maxWidth = 1440;
} // namespace look

// QColor built from a QRgb ignores its alpha byte and starts opaque, so the transparency comes
// from a alone.
QColor alpha(QRgb rgb, qreal a)
{
    QColor c(rgb);
    c.setAlphaF(a);
    return c;
}

// An AppError carries its own message for the user; any other exception falls back to what(), read
// as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

// A dashboard without "me" gives an empty object, so later lookups in it yield false, 0 or empty
// text and callers need no separate test.
QJsonObject meOf(const QJsonObject &dashboard)
{
    return dashboard.value(QStringLiteral("me")).toObject();
}

// Items in columns chosen by the width, each (width − gaps) / columns wide, 12 apart.
class ColumnGrid : public QWidget
{
public:
    using Columns = std::function<int(int width, int count)>;
    explicit ColumnGrid(Columns columns, QWidget *parent = nullptr)
        : QWidget(parent), m_columnsFor(std::move(columns))
    {
        // The height follows from the width, because fewer columns mean more rows. The size policy
        // has to say so along with the overrides below for the surrounding layout to ask for
        // heightForWidth.
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }

    // Takes ownership of the items. The previous ones are deleted at once, not later, so the new
    // list must hold none of them and the call must not come from inside an old item's own event
    // handler. show() is needed because a widget given to a parent that is already visible stays
    // hidden.
    void setItems(const QList<QWidget *> &items)
    {
        qDeleteAll(m_items);
        m_items = items;
        for (QWidget *w : items) {
            w->setParent(this);
            w->show();
        }
        place(width());
        updateGeometry();
    }
    int columns() const { return m_columnsFor(width(), int(m_items.size())); }
    const QList<QWidget *> &items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the same code that places the items, only without moving them, so the height
    // promised to the layout and the height used cannot drift apart.
    int heightForWidth(int w) const override { return arrange(w, false); }
    // Before the first layout the width may be tiny, which would stack the items and ask for far
    // too much height; at least 400 is assumed.
    QSize sizeHint() const override { return {400, heightForWidth(qMax(width(), 400))}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The new width is taken from the event and may change the column count, so place also
        // announces a new geometry to the parent.
        place(event->size().width());
    }

private:
    void place(int w)
    {
        arrange(w, true);
        updateGeometry();
    }
    // Lays the items out row by row and returns the total height. The first pass over a row finds
    // its tallest item, the second gives that height to the whole row. Two items at width 1000 in
    // 2 columns are (1000 - 12) / 2 = 494 wide, the second one at x 506.
    int arrange(int w, bool apply) const
    {
        if (m_items.isEmpty())
            return 0;
        // The count must be at least 1: itemWidth divides by it and the row loop advances by it.
        const int cols = m_columnsFor(w, int(m_items.size()));
        const int itemW = hrms_home::itemWidth(w, cols);
        int y = 0;
        for (int start = 0; start < m_items.size(); start += cols) {
            int rowH = 0;
            for (int i = start; i < std::min<int>(start + cols, m_items.size()); ++i) {
                QWidget *item = m_items[i];
                const int h = item->hasHeightForWidth() ? item->heightForWidth(itemW)
                                                        : item->sizeHint().height();
                rowH = std::max(rowH, h);
            }
            for (int i = start; i < std::min<int>(start + cols, m_items.size()); ++i)
                if (apply)
                    m_items[i]->setGeometry((i - start) * (itemW + 12), y, itemW, rowH);
            y += rowH + 12;
        }
        // Each row adds a gap below itself, so the last gap is taken off: two rows of 80 bring y
        // to 184, and the height is 172.
        return y - 12;
    }

    Columns m_columnsFor;
    QList<QWidget *> m_items;
};

PillLabel *countPill()
{
    pill::Style style;
    style.background = alpha(look::brand, 0.10);
    style.foreground = QColor(look::brand);
    style.height = 20;
    auto *label = new PillLabel(QString(), style);
    label->setObjectName(QStringLiteral("countPill"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Asks for the text of an "OTHER" break and gives it back trimmed. Cancelling, closing the dialog
// or losing it during the wait gives nothing, which startBreak takes as not starting the break.
QCoro::Task<std::optional<QString>> reasonDialog(QWidget *context)
{
    auto *guarded = new GuardedDialog<QDialog>(context);
    QPointer<QDialog> dialog = guarded;
    dialog->setWindowTitle(QStringLiteral("Reason for break"));
    dialog->setObjectName(QStringLiteral("breakReasonDialog"));
    auto *col = new QVBoxLayout(dialog);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("breakReason"));
    field->setPlaceholderText(QStringLiteral("e.g. Bank work, doctor visit…"));
    field->setMaxLength(255);
    col->addWidget(field);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *start =
        buttons->addButton(QStringLiteral("Start Break"), QDialogButtonBox::AcceptRole);
    start->setObjectName(QStringLiteral("startBreak"));
    col->addWidget(buttons);
    guarded->guardInputs();
    QDialog *raw = dialog;
    QObject::connect(buttons, &QDialogButtonBox::rejected, raw, &QDialog::reject);
    // An empty reason does not close the dialog.
    QObject::connect(start, &QPushButton::clicked, raw, [raw, field] {
        // The click is the only way to accept here. Connecting the button box's accepted signal
        // straight to the dialog would let a blank reason through.
        if (!field->text().trimmed().isEmpty())
            raw->accept();
    });
    // Runs on the next turn of the event loop instead of while the dialog is still being built.
    // With the field as context the call is dropped if the field is gone by then.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    const int result = co_await workforce_ui::wfShowDialog(raw, context);
    // The field is a child of the dialog, so its text may be read only after this test.
    if (!dialog)
        co_return std::nullopt;
    const QString reason = field->text().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted || reason.isEmpty())
        co_return std::nullopt;
    co_return reason;
}

} // namespace

HrmsHomeScreen::HrmsHomeScreen(QWidget *parent) : QWidget(parent)
{
    m_live = new LiveState(this, this);
    // The day is India's calendar day, not the machine's: at 20:00 UTC the page already opens on
    // the next date.
    m_day = date_utils::todayIst();
    crmShellActive = false;

    HrmsPageShell::Options o;
    o.title = QStringLiteral("HRMS");
    o.builder = [this](bool wide) { return buildBody(wide); };
    o.onReturn = [this] { detach(load()); };
    o.activeRoute = QStringLiteral("/home");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new HrmsPageShell(o, this);
    layout->addWidget(m_frame);

    using punch_check::Punch;
    // guardFor finds a guard by int(kind), so this order has to match the numeric values of Punch.
    // Swapping two entries would send one punch through the guard, and with the texts, of another.
    for (const Punch kind : {Punch::ClockIn, Punch::ClockOut, Punch::BreakStart, Punch::BreakEnd}) {
        auto *guard = new send::SendGuard(this, punch_check::texts(kind));
        guard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            notify(text, send::toldAsFailure(tone), send::toldUnconfirmed(tone));
        });
        // A guard that starts or stops changes isBusy(), and the clock card learns of it only
        // through a redraw.
        connect(guard, &send::SendGuard::busyChanged, this, [this] { redraw(); });
        m_punchGuards << guard;
    }
    // One guard serves all leave decisions. It is not among m_punchGuards, so a decision under way
    // does not lock the clock card.
    m_decideGuard =
        new send::SendGuard(this, {QStringLiteral("the leave decision"), QStringLiteral("saved")});
    m_decideGuard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        notify(text, send::toldAsFailure(tone), send::toldUnconfirmed(tone));
    });

    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { detach(load()); });

    detach(loadUsername());
    // Waits for the event loop, so the constructor has returned before the profile and the day are
    // fetched. With this as context the timer is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!live())
            return;
        detach(maybeGateOnboarding());
        detach(load());
    });
}

HrmsHomeScreen::~HrmsHomeScreen() = default;

bool HrmsHomeScreen::live() const
{
    return m_live->isLive();
}

// Worked out anew on each call: a page left open past midnight in India turns into a past day
// although m_day has not changed.
bool HrmsHomeScreen::isToday() const
{
    return m_day == date_utils::todayIst();
}

// A punch has stretches in which no guard runs, namely while the location is captured and while
// the page reloads after success. m_settling covers those, the guards cover the sending itself.
bool HrmsHomeScreen::isBusy() const
{
    return m_settling || punch_check::anyRunning(m_punchGuards);
}

send::SendGuard *HrmsHomeScreen::guardFor(punch_check::Punch kind) const
{
    return m_punchGuards.at(int(kind));
}

// Shows a guard's message on the live screen. info is looked at first, so an unconfirmed outcome
// gets the neutral slate bar even if error is set as well; the rest goes to msg as red or green.
void HrmsHomeScreen::notify(const QString &text, bool error, bool info)
{
    if (!live())
        return;
    if (!info) {
        msg(text, error);
        return;
    }
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Info;
    o.background = QColor(0xFF334155);
    o.foreground = Qt::white;
    SnackBar::show(this, text, o);
}

// Does not test live() itself; callers do that before they get here.
void HrmsHomeScreen::msg(const QString &text, bool error)
{
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = QColor(error ? look::red : look::green);
    o.foreground = Qt::white;
    SnackBar::show(this, text, o);
}

QCoro::Task<> HrmsHomeScreen::loadUsername()
{
    QPointer<HrmsHomeScreen> self(this);
    const QString name = co_await AuthService::resolveDisplayName();
    // The pointer test has to come first, because live() reads a member of the screen.
    if (!self || !live())
        co_return;
    m_userName = name;
    // Only the header depends on the name, so a full redraw is not needed. Until the name arrives
    // the greeting says "there".
    fillHeader();
}

// ---- loading

QCoro::Task<> HrmsHomeScreen::load()
{
    QPointer<HrmsHomeScreen> self(this);
    // Numbers the loads, since a refresh, a day step or a finished action can start one while
    // another runs. If loads 4 and 5 ask for the same day and 5 answers first, m_appliedSerial
    // becomes 5 and the late answer of 4 is dropped; if 4 answers first it is shown until 5
    // replaces it.
    const int serial = ++m_loadSerial;
    // Kept as a copy because m_day may move during the waits; the answers belong to the day that
    // was asked for.
    const QDate day = m_day;
    // A counter instead of a flag, as loads can overlap: the end of one must not hide that another
    // is still running.
    ++m_running;
    redraw();
    // The day's to-dos come again with the page (its Retry, a refresh) when their own load
    // failed; a card given another day is loading that day already.
    if (m_todo && m_todo->day() == hrms_home::dayKey(day) && m_todo->needsReload())
        m_todo->reload();

    // QCoro tasks start when they are called, so all three requests are under way before the first
    // wait and the load takes about as long as the slowest one.
    auto dashTask = HrmsService::fetchDashboard(hrms_home::dayKey(day));
    auto queueTask = HrmsService::fetchLeaveApprovalQueue();
    auto postingsTask = HrmsService::fetchJobPostings(QStringLiteral("OPEN"));

    std::optional<QJsonObject> dashboard;
    QString failure;
    // Each answer has its own try, so a failed queue or postings request leaves the dashboard
    // usable and is told in its own card. Between the waits only local variables are touched,
    // which is why one test of self after the third is enough.
    try {
        dashboard = co_await dashTask;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    QJsonArray queue, postings;
    QString queueError, postingsError;
    try {
        queue = co_await queueTask;
    } catch (const std::exception &e) {
        queueError = errorText(e);
    }
    try {
        postings = co_await postingsTask;
    } catch (const std::exception &e) {
        postingsError = errorText(e);
    }
    if (!self)
        co_return;
    // Lowered before the live() test. Returning first would leave the count raised for a load that
    // has ended.
    --m_running;
    if (!live())
        co_return;

    // Answers for another day, or older than ones already shown, are dropped.
    const bool stale = day != m_day || serial < m_appliedSerial;
    bool prompts = false;
    if (!stale && dashboard) {
        // A failed queue reload of the day on show keeps the queue it showed, not current.
        const bool keepQueue = !queueError.isEmpty() && m_dashboard && m_dashboardDay == day &&
                               (m_queueError.isEmpty() || m_queueKept);
        // keepQueue above compares with the previous dashboard, day and queue error, so these
        // members may be overwritten only after it has been worked out.
        m_appliedSerial = serial;
        m_dashboard = *dashboard;
        m_dashboardDay = day;
        // Entries that are no object or lack a readable id are left out here and only counted. The
        // counts travel with the lists so the cards can mention them.
        const hrms_lists::Records readQueue = hrms_lists::records(queue);
        const hrms_lists::Records readPostings = hrms_lists::records(postings);
        m_queueKept = keepQueue;
        // After a good load, a failed reload of the same day leaves the old requests in place, and
        // m_queueKept lets a second failure in a row keep them too. If the day's first queue
        // request fails there is nothing to keep, so the list becomes empty beside its error.
        if (!keepQueue) {
            m_leaveQueue = readQueue.items;
            m_queueSkipped = readQueue.skipped;
        }
        m_postings = readPostings.items;
        m_postingsSkipped = readPostings.skipped;
        m_queueError = queueError;
        m_postingsError = postingsError;
        m_loadError.clear();
        // Today's record now says whether an unconfirmed punch went through.
        if (day == date_utils::todayIst())
            m_punchNote.clear();
        // The prompts wait for the end of the function, so the dashboard they refer to is drawn
        // before a dialog opens over it.
        prompts = true;
    } else if (!stale) {
        // A failed reload of the day on show keeps that day, not current; a failed load of
        // another day never shows the dashboard of an earlier answer.
        if (!m_dashboard || m_dashboardDay != day) {
            m_dashboard.reset();
            m_dashboardDay = QDate();
            m_leaveQueue = {};
            m_queueSkipped = 0;
            m_queueKept = false;
            m_postings = {};
            m_postingsSkipped = 0;
            m_queueError.clear();
            m_postingsError.clear();
        }
        m_loadError = failure;
        msg(failure, true);
    }
    // Drawn even when the answer was dropped, because one load fewer is running now.
    redraw();
    emit loadFinished();
    if (prompts)
        detach(startupPrompts());
}

void HrmsHomeScreen::stepDay(int days)
{
    // Going forward stops at today, so the arrows cannot select a future day; a step there changes
    // nothing and loads nothing.
    const QDate next = m_day.addDays(days);
    if (next > date_utils::todayIst())
        return;
    m_day = next;
    // The error belongs to the day being left. Kept, it would be shown as the failure of the new
    // day.
    m_loadError.clear();
    redraw();
    detach(load());
}

void HrmsHomeScreen::goToday()
{
    // On today already this is no refresh: nothing is loaded.
    if (isToday())
        return;
    m_day = date_utils::todayIst();
    m_loadError.clear();
    redraw();
    detach(load());
}

// ---- body

QWidget *HrmsHomeScreen::buildBody(bool wide)
{
    // Builds the page anew for the wide or narrow layout. The lists below hold widgets of an
    // earlier body, and redraw walks through them, so they have to be emptied before new widgets
    // are added; otherwise it would reach widgets that no longer exist.
    m_wide = wide;
    m_entrances.clear();
    m_yourDay.clear();
    m_overview.clear();
    m_needsAction.clear();

    auto *root = new QWidget;
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_page = scroll;
    rootLayout->addWidget(scroll);

    auto *outer = new QWidget;
    auto *outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(wide ? 24 : 14, 16, wide ? 24 : 14, wide ? 28 : 104);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("hrmsHomeContent"));
    m_content->setMaximumWidth(look::maxWidth);
    outerRow->addWidget(m_content);
    scroll->setWidget(outer);
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    const QString key = hrms_home::dayKey(m_day);
    // The day's sections sit in the loaded-state block under the header.
    auto *dayBody = new QWidget;
    auto *dayCol = new QVBoxLayout(dayBody);
    dayCol->setContentsMargins(0, 0, 0, 0);
    dayCol->setSpacing(14);
    // enter adds to whatever into points at when it is called. The header goes to the outer
    // column; after the switch to dayCol the sections land inside the block that a failed load can
    // replace, so the day picker stays usable.
    QVBoxLayout *into = col;
    auto enter = [&](QWidget *child, int delay) {
        auto *box = new FadeSlideIn(child, delay, key);
        // redraw needs the delay again when it replays the entrance for another day, so it is kept
        // on the box.
        box->setProperty("entranceDelay", delay);
        m_entrances << box;
        into->addWidget(box);
        return box;
    };

    // Header: greeting and day picker.
    auto *headerBody = new QWidget;
    auto *headerRow =
        new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, headerBody);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *greet = new QWidget;
    auto *greetRow = new QHBoxLayout(greet);
    greetRow->setContentsMargins(0, 0, 0, 0);
    m_avatar = new ProfileAvatar;
    m_avatar->setRadius(23);
    m_avatar->setFontSize(19);
    m_avatar->setBackgroundColor(QColor(look::brand));
    m_avatar->setForegroundColor(Qt::white);
    m_avatar->setPreviewOnTap(true);
    greetRow->addWidget(m_avatar);
    auto *lines = new QVBoxLayout;
    m_greeting = new QLabel;
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_greeting->setStyleSheet(QStringLiteral("font-size:18px;font-weight:700;"));
    m_subline = new QLabel;
    m_subline->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(Dash::muted).name()));
    lines->addWidget(m_greeting);
    lines->addWidget(m_subline);
    greetRow->addLayout(lines, 1);
    headerRow->addWidget(greet, 1);

    auto *picker = new QFrame;
    picker->setObjectName(QStringLiteral("dayPicker"));
    picker->setFixedHeight(44);
    if (wide)
        picker->setFixedWidth(300);
    picker->setStyleSheet(QStringLiteral("#dayPicker{border:1px solid %1;border-radius:12px;}")
                              .arg(QColor(Dash::border).name()));
    auto *pickRow = new QHBoxLayout(picker);
    pickRow->setContentsMargins(4, 0, 4, 0);
    m_prev = new QToolButton;
    m_prev->setIcon(icons::icon(QStringLiteral("chevron_left")));
    m_prev->setToolTip(QStringLiteral("Previous day"));
    m_prev->setAutoRaise(true);
    connect(m_prev, &QToolButton::clicked, this, [this] { stepDay(-1); });
    pickRow->addWidget(m_prev);
    pickRow->addStretch();
    m_calendar = new QLabel;
    pickRow->addWidget(m_calendar);
    m_dayText = new QLabel;
    m_dayText->setObjectName(QStringLiteral("dayText"));
    m_dayText->setStyleSheet(QStringLiteral("font-weight:600;"));
    pickRow->addWidget(m_dayText);
    pickRow->addStretch();
    m_next = new QToolButton;
    m_next->setIcon(icons::icon(QStringLiteral("chevron_right")));
    m_next->setToolTip(QStringLiteral("Next day"));
    m_next->setObjectName(QStringLiteral("nextDay"));
    m_next->setAutoRaise(true);
    connect(m_next, &QToolButton::clicked, this, [this] { stepDay(1); });
    pickRow->addWidget(m_next);
    // "Today" comes last, after the forward arrow.
    m_todayButton = new QPushButton(QStringLiteral("Today"));
    m_todayButton->setFlat(true);
    m_todayButton->setObjectName(QStringLiteral("todayButton"));
    connect(m_todayButton, &QPushButton::clicked, this, &HrmsHomeScreen::goToday);
    pickRow->addWidget(m_todayButton);
    headerRow->addWidget(picker);
    auto *header = new DashCard(headerBody);
    enter(header, 0);

    // The selected day's load: its spinner, or its failure with Retry in place of the sections.
    m_dayState = new LoadedStateView(dayBody);
    m_dayState->setObjectName(QStringLiteral("dayState"));
    m_dayState->setKeepsRowsWhileLoading(true);
    // Forgets which load the former block had begun, so syncDayState begins one that is still
    // running again on this new block.
    m_dayStateSerial = 0;
    connect(m_dayState, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_dayState);
    into = dayCol;

    m_celebrations = new CelebrationsSection(true, true);
    m_celebrationsBox = enter(m_celebrations, 40);

    auto *noticeBody = new QWidget;
    // The layout stays empty until fillNotice fills it, and is emptied and filled again on later
    // redraws.
    m_notice = new QVBoxLayout(noticeBody);
    m_notice->setContentsMargins(0, 0, 0, 0);
    auto *noticeCard = new DashCard(noticeBody);
    noticeCard->setObjectName(QStringLiteral("noticeCard"));
    m_noticeBox = enter(noticeCard, 60);

    // What goes into m_yourDay is shown and hidden together, depending on whether the user has an
    // employee profile.
    m_yourDay << enter(new DashSectionLabel(QStringLiteral("Your day")), 80);
    m_clock = new AttendanceClockCard;
    connect(m_clock, &AttendanceClockCard::clockInRequested, this, [this] { detach(clockIn()); });
    connect(m_clock, &AttendanceClockCard::clockOutRequested, this, [this] { detach(clockOut()); });
    // Queued: the menu that asked has closed before the card is rebuilt.
    connect(
        m_clock, &AttendanceClockCard::breakRequested, this,
        [this](const QString &code) { detach(startBreak(code)); }, Qt::QueuedConnection);
    connect(m_clock, &AttendanceClockCard::resumeRequested, this, [this] { detach(resumeWork()); });
    m_yourDay << enter(m_clock, 90);
    m_yourDay << enter(new BroadcastBanner, 93);
    m_yourDay << enter(new TaskDashboardCard(QStringLiteral("hrms")), 95);
    m_yourDay << enter(new DashSectionLabel(QStringLiteral("Quick actions")), 100);
    m_quick = new ColumnGrid(&hrms_home::quickActionColumns);
    m_quick->setObjectName(QStringLiteral("quickActions"));
    // Added without enter, because fillQuickActions gives each tile an entrance of its own. The
    // overview grid below is handled the same way.
    dayCol->addWidget(m_quick);
    m_yourDay << m_quick;

    m_overview << enter(new DashSectionLabel(QStringLiteral("Overview")), 120);
    m_kpis = new ColumnGrid(&hrms_home::kpiColumns);
    m_kpis->setObjectName(QStringLiteral("kpiGrid"));
    dayCol->addWidget(m_kpis);
    m_overview << m_kpis;

    m_countPill = countPill();
    m_needsAction << enter(new DashSectionLabel(QStringLiteral("Needs your action"), m_countPill),
                           230);
    // Starts without requests; redraw hands over the queue. The callback returns the decideLeave
    // task, so the card can wait for the decision to finish.
    m_leaveCard = new LeaveApprovalsCard(
        {}, [this](qint64 id, bool approve) { return decideLeave(id, approve); });
    // The queue comes with the day's load; its state shows a failure with Retry in its place.
    m_queueState = new LoadedStateView(m_leaveCard);
    m_queueState->setObjectName(QStringLiteral("leaveQueueState"));
    connect(m_queueState, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    m_queueLoad = 0;
    m_needsAction << enter(m_queueState, 240);

    m_overview << enter(new DashSectionLabel(QStringLiteral("Notes & openings")), 310);
    m_todo = new DashboardTodoCard(key, isToday());
    m_overview << enter(m_todo, 320);
    m_openPositions = new OpenPositionsCard;
    connect(m_openPositions, &OpenPositionsCard::retryRequested, this, [this] { detach(load()); });
    connect(m_openPositions, &OpenPositionsCard::viewAllRequested, this, [this] {
        detach(NavRouteTable::navigate(this, QStringLiteral("HRMS"),
                                       QStringLiteral("/open-positions")));
    });
    // Left out of m_overview, since this card is also hidden when the day has no openings to tell
    // of.
    m_postingsBox = enter(m_openPositions, 350);
    dayCol->addStretch();
    col->addStretch();

    // Fills the new widgets from the state already held, so a change between wide and narrow keeps
    // the day on show without another request.
    redraw();
    return root;
}

void HrmsHomeScreen::syncDayState()
{
    using Phase = LoadedStateView::Phase;
    // Read once before begin is called below, as that call changes the phase.
    const Phase phase = m_dayState->phase();
    // A load of the day on show is a reload: its failure keeps the day under the not-current
    // notice. A load of another day (or a first load) that fails shows the failure alone.
    const auto kind = m_dashboard && m_dashboardDay == m_day ? LoadedStateView::LoadKind::SameView
                                                             : LoadedStateView::LoadKind::OtherView;
    if (isLoading()) {
        // One begin per load: the day on show stays while the next one loads (a first load
        // spins), and a load that ran past the block's limit stays failed until the next one.
        if (m_dayStateSerial != m_loadSerial) {
            m_dayStateSerial = m_loadSerial;
            m_dayState->begin(kind);
        }
    } else if (!m_loadError.isEmpty()) {
        // redraw runs often, for instance whenever a guard turns busy. Without this test each run
        // would fail the block again with the message it already shows.
        const bool told = (phase == Phase::Failed || phase == Phase::Stale) &&
                          m_dayState->message() == m_loadError;
        // fail needs the value of a begin, so one is opened here whatever phase the block is in.
        // kind decides whether the day on show survives the failure.
        if (!told)
            m_dayState->fail(m_dayState->begin(kind), m_loadError);
    } else if (phase != Phase::Rows && m_dashboard) {
        // Only an answer shows the day: before the first load the block stays idle, so that
        // load spins instead of keeping an empty day as its rows.
        m_dayState->succeed(m_dayState->begin(), 1);
    }
}

void HrmsHomeScreen::redraw()
{
    // Until buildBody has run there are no widgets to fill; it calls redraw itself at its end.
    if (!m_content)
        return;
    const bool today = isToday();
    const QString key = hrms_home::dayKey(m_day);
    fillHeader();
    syncDayState();

    // Another day's dashboard stays on screen only while the selected day loads.
    const bool shown = m_dashboard && (m_dashboardDay == m_day || isLoading());
    // While nothing may be shown an empty object stands in, so the lookups below yield their
    // defaults and no old value slips through.
    const QJsonObject dash = shown ? *m_dashboard : QJsonObject();
    const QJsonObject me = meOf(dash);

    const QList<Celebration> celebrations =
        celebrationsFrom(dash.value(QStringLiteral("announcements")));
    // Greetings belong to the current day only: a past day hides them even if its dashboard lists
    // some.
    const bool party = shown && today && !celebrations.isEmpty();
    if (party)
        m_celebrations->setCelebrations(celebrations);
    m_celebrationsBox->setVisible(party);

    fillNotice();
    // fillNotice draws whatever dashboard is held; whether it may be seen is decided here.
    m_noticeBox->setVisible(shown && me.value(QStringLiteral("notice")).isObject());

    const bool profile = shown && me.value(QStringLiteral("has_employee_profile")).toBool();
    for (QWidget *w : std::as_const(m_yourDay))
        w->setVisible(profile);
    // Besides the record the card gets the busy state and the note of an unconfirmed punch. Both
    // change without a load, which is why punches call redraw on their own.
    m_clock->setState(me.value(QStringLiteral("attendance")).toObject(), m_day, today, isBusy(),
                      m_punchNote);

    for (QWidget *w : std::as_const(m_overview))
        w->setVisible(shown);
    // The figures and tiles are rebuilt only when the day, the applied load, their visibility or
    // the grid itself changes. A redraw for a busy guard leaves the stamp alike, so cards are not
    // deleted and do not slide in again. The grid's address is included because a rebuilt body
    // brings an empty grid for the same day and load.
    const QString stamp = QStringLiteral("%1:%2:%3:%4")
                              .arg(key)
                              .arg(m_appliedSerial)
                              .arg(shown)
                              .arg(quintptr(m_kpis));
    if (stamp != m_kpiStamp) {
        m_kpiStamp = stamp;
        fillKpis();
        fillQuickActions();
    }

    // A queue that loaded and is empty hides the whole section; unreadable entries or an error
    // keep it visible, so neither goes unnoticed.
    const bool queued =
        shown && (!m_leaveQueue.isEmpty() || m_queueSkipped > 0 || !m_queueError.isEmpty());
    for (QWidget *w : std::as_const(m_needsAction))
        w->setVisible(queued);
    // A queue that failed to load has no size to tell.
    m_countPill->setText(QString::number(m_leaveQueue.size()));
    // A kept queue still has its size, so its count stays despite the error.
    m_countPill->setVisible(m_queueError.isEmpty() || m_queueKept);
    if (queued &&
        (m_leaveCard->requests() != m_leaveQueue || m_leaveCard->skipped() != m_queueSkipped))
        m_leaveCard->setRequests(m_leaveQueue, m_queueSkipped);
    if (shown) {
        // Told once per outcome: a redraw with the same outcome leaves the state as it is.
        const bool failed = !m_queueError.isEmpty();
        const QString message = QStringLiteral("Leave approvals could not be loaded: ") + m_queueError;
        const LoadedStateView::Phase phase = m_queueState->phase();
        const bool kept = failed && m_queueKept;
        // What the block should show by now: a failure with a kept queue is Stale, one without is
        // Failed, each with this very message, and a success is Rows.
        const bool same =
            failed ? phase == (kept ? LoadedStateView::Phase::Stale : LoadedStateView::Phase::Failed) &&
                         m_queueState->message() == message.trimmed()
                   : phase == LoadedStateView::Phase::Rows;
        if (!same) {
            // beginReload leaves the old requests on show under the failure, while begin lets the
            // failure take their place.
            m_queueLoad = kept ? m_queueState->beginReload() : m_queueState->begin();
            if (failed)
                m_queueState->fail(m_queueLoad, message);
            else // the card counts its own unreadable entries
                m_queueState->succeed(m_queueLoad, 1);
        }
    }

    if (shown)
        m_todo->setDay(key, today);

    // The error comes first. A failed request leaves m_postings empty, which would otherwise look
    // like a day without openings.
    if (!m_postingsError.isEmpty())
        m_openPositions->setFailed(m_postingsError);
    else if (m_openPositions->postings() != m_postings ||
             m_postingsSkipped != m_shownPostingsSkipped) {
        m_openPositions->setPostings(m_postings, m_postingsSkipped);
        // The card is compared by its postings alone, so the skipped count handed over last is
        // remembered here; a change in that number by itself must also reach the card.
        m_shownPostingsSkipped = m_postingsSkipped;
    }
    m_postingsBox->setVisible(
        shown && (!m_postings.isEmpty() || m_postingsSkipped > 0 || !m_postingsError.isEmpty()));

    // The key is the day, so an ordinary redraw passes the same one and only another day plays the
    // entrances again.
    for (FadeSlideIn *box : std::as_const(m_entrances))
        box->setReplayKey(key, box->property("entranceDelay").toInt());
}

void HrmsHomeScreen::fillHeader()
{
    // Also called when the user name arrives, which may be before the body exists.
    if (!m_greeting)
        return;
    // Greeting and date line tell the present day, whichever day is selected; only the picker
    // follows m_day.
    const QDate today = date_utils::todayIst();
    m_avatar->setName(m_userName);
    m_greeting->setText(hrms_home::greetingAt(QDateTime::currentDateTimeUtc()) +
                        QStringLiteral(", ") + hrms_home::greetingName(m_userName));
    m_subline->setText(m_wide ? QLocale::c().toString(today, QStringLiteral("dddd, d MMMM")) +
                                    QStringLiteral(" · your workday at a glance")
                              : QStringLiteral("Your workday at a glance."));
    const bool isNow = m_day == today;
    m_calendar->setPixmap(
        icons::icon(QStringLiteral("calendar_today"), QColor(isNow ? look::brand : look::grey), 16)
            .pixmap(16, 16));
    m_dayText->setText(hrms_home::dayText(m_day, today));
    // Matches the limit in stepDay, which refuses days after today in any case.
    m_next->setEnabled(!isNow);
    m_todayButton->setVisible(!isNow);
}

void HrmsHomeScreen::fillNotice()
{
    // Cleared before the early returns, so an earlier notice does not survive a dashboard without
    // one.
    clearLayout(m_notice, LayoutClear::DeleteLater);
    if (!m_dashboard)
        return;
    const QJsonValue noticeValue = meOf(*m_dashboard).value(QStringLiteral("notice"));
    if (!noticeValue.isObject())
        return;
    const QJsonObject notice = noticeValue.toObject();
    // The one flag picks colour, title and closing text. Missing counts as false, which reads as a
    // notice period that has ended.
    const bool serving = notice.value(QStringLiteral("serving_notice")).toBool();
    const QRgb accent = serving ? look::orange : look::noticeRed;
    // Relies on buildBody having wrapped a DashCard in m_noticeBox; with another widget there the
    // cast gives null and the next line fails.
    auto *card = qobject_cast<DashCard *>(m_noticeBox->child());
    card->setFill(alpha(accent, 0.06));
    card->setBorderColor(alpha(accent, 0.26));

    auto *row = new QHBoxLayout;
    row->addWidget(new DashIconBadge(QStringLiteral("timelapse"), QColor(accent), 34));
    auto *title = new QLabel(serving ? QStringLiteral("You are on notice period")
                                     : QStringLiteral("Your notice period has ended"));
    title->setObjectName(QStringLiteral("noticeTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(QColor(accent).name()));
    row->addWidget(title, 1);
    if (serving) {
        auto *pill = new QLabel(
            hrms_home::daysLeft(notice.value(QStringLiteral("days_remaining")).toInt(0)));
        pill->setObjectName(QStringLiteral("noticeDaysLeft"));
        pill->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;"
                                           "padding:2px 10px;font-weight:700;")
                                .arg(Dash::cssColor(alpha(accent, 0.14)), QColor(accent).name()));
        row->addWidget(pill);
    }
    m_notice->addLayout(row);
    auto *dates =
        new QLabel(hrms_home::noticeDate(notice.value(QStringLiteral("notice_start_date"))) +
                   QStringLiteral("  to  ") +
                   hrms_home::noticeDate(notice.value(QStringLiteral("last_working_day"))));
    dates->setObjectName(QStringLiteral("noticeDates"));
    dates->setStyleSheet(QStringLiteral("font-weight:700;"));
    m_notice->addWidget(dates);
    auto *text = new QLabel(
        serving ? QStringLiteral("Attendance, leave and salary carry on as usual until your last "
                                 "working day. Your salary for that month is paid for the days you "
                                 "work.")
                : QStringLiteral("Your last working day has passed."));
    text->setWordWrap(true);
    m_notice->addWidget(text);
}

void HrmsHomeScreen::fillKpis()
{
    // m_kpis is set only in buildBody, to a ColumnGrid, which is what makes this cast valid.
    auto *grid = static_cast<ColumnGrid *>(m_kpis);
    const QString key = hrms_home::dayKey(m_day);
    // The same condition as in redraw. The two have to agree, because the stamp there records its
    // result and decides when this runs.
    const bool shown = m_dashboard && (m_dashboardDay == m_day || isLoading());
    if (!shown) {
        grid->setItems({});
        return;
    }
    const QJsonObject me = meOf(*m_dashboard);
    const QJsonObject leave = me.value(QStringLiteral("leave")).toObject();
    const QJsonObject summary = m_dashboard->value(QStringLiteral("attendance_summary")).toObject();
    // Decides between the two sizes of the overview: the leave and staff cards are there for
    // everyone, and this right adds five more, which makes the 7 that kpiColumns treats specially.
    const bool overview =
        m_dashboard->value(QStringLiteral("can_view_attendance_overview")).toBool();
    const bool profile = me.value(QStringLiteral("has_employee_profile")).toBool();

    struct Kpi
    {
        const char *icon;
        const char *label;
        double value;
        QRgb accent;
        QString hint;
        QString metric; // breakdown; empty: none
        bool applyLeave = false;
    };
    auto sum = [&](const char *k) { return hrms_home::num(summary.value(QLatin1String(k))); };
    QList<Kpi> kpis;
    // The large figure is the yearly total and the hint is what remains: 18 in total with 7.5
    // remaining has the hint "7.5 left". Only a user with an employee profile can tap it to apply
    // for leave.
    kpis.append({"event_available",
                 "Annual Leaves",
                 hrms_home::num(leave.value(QStringLiteral("annual_total"))),
                 0xFF004B93,
                 hrms_home::fmtNum(hrms_home::num(leave.value(QStringLiteral("remaining")))) +
                     QStringLiteral(" left"),
                 {},
                 profile});
    if (overview) {
        kpis.append({"beach_access",
                     "On Leave Today",
                     sum("on_leave"),
                     0xFF8B5CF6,
                     {},
                     QStringLiteral("on_leave")});
        kpis.append({"work_history",
                     "On Work Now",
                     sum("on_work"),
                     0xFF00B853,
                     {},
                     QStringLiteral("on_work")});
        kpis.append({"login",
                     "Clocked In",
                     sum("clocked_in"),
                     0xFF0EA5E9,
                     {},
                     QStringLiteral("clocked_in")});
        kpis.append({"logout",
                     "Clocked Out",
                     sum("clocked_out"),
                     0xFFF59E0B,
                     {},
                     QStringLiteral("clocked_out")});
        kpis.append({"person_off", "Not Marked", sum("not_marked"), 0xFFDC2626,
                     QStringLiteral("No clock-in, no leave"), QStringLiteral("not_marked")});
    }
    // Everyone sees the number of staff, but without the overview right the metric is empty and
    // the card cannot be tapped.
    kpis.append({"groups",
                 "Total Staff",
                 sum("total_employees"),
                 0xFF64748B,
                 {},
                 overview ? QStringLiteral("total_staff") : QString()});

    QList<QWidget *> items;
    for (int i = 0; i < kpis.size(); ++i) {
        const Kpi &k = kpis[i];
        const bool tappable = k.applyLeave || !k.metric.isEmpty();
        const QString icon = QString::fromLatin1(k.icon);
        const QString label = QString::fromLatin1(k.label);
        auto *card = new DashboardKpiCard(icon, label, k.value, QColor(k.accent), k.hint, tappable);
        if (k.applyLeave) {
            connect(card, &DashCard::tapped, this, [this] { detach(openApplyLeave()); });
        } else if (!k.metric.isEmpty()) {
            // Copied for the handlers below, as k refers to a list that is gone by the time the
            // card is tapped.
            const QString metric = k.metric;
            const QColor color(k.accent);
            connect(card, &DashCard::tapped, this, [this, metric, label, icon, color] {
                detach(openBreakdown(metric, label, icon, color));
            });
            screen_openers::declare(this, QStringLiteral("breakdown ") + metric,
                                    [this, metric, label, icon, color] {
                                        detach(openBreakdown(metric, label, icon, color));
                                    });
        }
        // Each card starts 55 after the one before, so the third has 140 + 110 = 250.
        items << new FadeSlideIn(card, 140 + 55 * i, key);
    }
    grid->setItems(items);
}

// Builds the two shortcut tiles. They do not depend on the dashboard and are made again with the
// figures only so that their entrance plays for the new day.
void HrmsHomeScreen::fillQuickActions()
{
    auto *grid = static_cast<ColumnGrid *>(m_quick);
    const QString key = hrms_home::dayKey(m_day);
    struct Tile
    {
        QRgb color;
        const char *icon;
        const char *title;
        const char *subtitle;
        bool leave;
    };
    const Tile tiles[] = {
        {0xFF00B853, "calendar_month", "Apply for Leave", "Request time off", true},
        {0xFFB45309, "checklist", "Regularize Attendance", "Missed a clock in or out?", false},
    };
    QList<QWidget *> items;
    int i = 0;
    for (const Tile &t : tiles) {
        auto *body = new QWidget;
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new DashIconBadge(QString::fromLatin1(t.icon), QColor(t.color), 38));
        auto *lines = new QVBoxLayout;
        auto *title = new ElidedLabel(QString::fromLatin1(t.title));
        title->setStyleSheet(QStringLiteral("font-weight:700;"));
        auto *sub = new ElidedLabel(QString::fromLatin1(t.subtitle));
        sub->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(Dash::muted).name()));
        lines->addWidget(title);
        lines->addWidget(sub);
        row->addLayout(lines, 1);
        auto *chevron = new QLabel;
        chevron->setPixmap(icons::icon(QStringLiteral("chevron_right")).pixmap(18, 18));
        row->addWidget(chevron);
        auto *card = new DashCard(body, 14);
        card->setObjectName(QString::fromLatin1(t.title));
        card->setAccent(QColor(t.color));
        card->setTappable(true);
        if (t.leave)
            connect(card, &DashCard::tapped, this, [this] { detach(openApplyLeave()); });
        else
            connect(card, &DashCard::tapped, this, [this] { detach(openRegularize()); });
        // The tiles are replaced whenever the stamp changes, and a declared opener can outlive its
        // card, hence the QPointer. Emitting tapped takes the same path as a click.
        screen_openers::declare(this, QString::fromLatin1(t.title),
                                [card = QPointer<DashCard>(card)] {
                                    if (card)
                                        emit card->tapped();
                                });
        items << new FadeSlideIn(card, 105 + 45 * i++, key);
    }
    grid->setItems(items);
}

// ---- actions

QCoro::Task<> HrmsHomeScreen::openBreakdown(QString metric, QString title, QString icon,
                                            QColor color)
{
    // The sheet covers the selected day, and the copy keeps that date while it is open.
    const QString date = hrms_home::dayKey(m_day);
    co_await showKpiBreakdownSheet(this, color, date, icon, metric, title);
}

QCoro::Task<> HrmsHomeScreen::openApplyLeave()
{
    QPointer<HrmsHomeScreen> self(this);
    // A copy on purpose. A hook can be a lambda that is itself a coroutine and reads its captures
    // after a wait, as the default ones do, so the function object has to live until the task
    // ends; this frame keeps it alive even if setHooks replaces the stored one.
    auto open = hrms_home::hooks().applyLeave;
    const bool submitted = co_await open(this);
    // The default hook opens the leave page and reports false, so neither the message nor this
    // reload follows it.
    if (!self || !live() || !submitted)
        co_return;
    msg(QStringLiteral("Leave request submitted for approval"));
    co_await load();
}

QCoro::Task<> HrmsHomeScreen::openRegularize()
{
    QPointer<HrmsHomeScreen> self(this);
    auto open = hrms_home::hooks().regularizeAttendance;
    // The default hook answers true once its page was opened and closed again, whatever happened
    // there, so the reload is a precaution and no success is announced.
    const bool opened = co_await open(this);
    if (!self || !live() || !opened)
        co_return;
    co_await load();
}

namespace {

// Sends one decision with no pay and no paid days chosen. A failure is not caught here; the
// exception goes to whoever runs the step, which is the guard.
QCoro::Task<send::Outcome> decideStep(qint64 id, bool approve, QString remarks)
{
    const bool pay = false;
    const std::optional<double> paidDays;
    const QJsonObject reply =
        co_await HrmsService::decideLeaveRequest(id, approve, remarks, pay, paidDays);
    co_return send::Outcome::done(reply);
}

// A decided request leaves the queue.
QCoro::Task<send::CheckResult> findDecided(qint64 id)
{
    // Looks for the request in a fresh queue. If 42 is still listed the decision did not arrive
    // (not found), if it is gone the decision counts as made (found), and if the queue cannot be
    // read the question stays open (unknown).
    QJsonArray queue;
    try {
        queue = co_await HrmsService::fetchLeaveApprovalQueue();
    } catch (...) {
        co_return send::CheckResult::unknown(
            app_messages::describeApiError(std::current_exception()));
    }
    for (const QJsonValue &v : std::as_const(queue))
        if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

} // namespace

// Decides one request from the approvals card. Rejecting asks for a reason first, and leaving that
// dialog sends nothing; approving goes out at once with empty remarks.
QCoro::Task<> HrmsHomeScreen::decideLeave(qint64 id, bool approve)
{
    QPointer<HrmsHomeScreen> self(this);
    QString remarks;
    if (!approve) {
        const QString title = QStringLiteral("Reject leave");
        const QString subtitle;
        const std::optional<QString> reason =
            co_await reject_reason_dialog::showRejectReasonDialog(this, title, subtitle);
        if (!reason)
            co_return;
        remarks = *reason;
    }
    if (!self || !live())
        co_return;
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("approve"), approve},
                           {QStringLiteral("remarks"), remarks}};
    // Step and check hold copies of the values and not the screen, so they can run on after it has
    // closed.
    send::SendStep step = [id, approve, remarks](QString) {
        return decideStep(id, approve, remarks);
    };
    send::CheckStep check = [id]() { return findDecided(id); };
    // Identifies the decision by request, verdict and remarks: rejecting the same request with
    // another reason gives another print.
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_decideGuard->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    // A failure is not told here, because the guard's notifier does that. The reload is left out
    // as well, so the request stays in the card.
    if (!self || !live() || !outcome.ok())
        co_return;
    msg(approve ? QStringLiteral("Leave approved") : QStringLiteral("Leave rejected"));
    co_await load();
}

QCoro::Task<std::optional<QString>> HrmsHomeScreen::askBreakReason()
{
    return reasonDialog(this);
}

// The common path of all four punches, from sending to the reload. The caller has tested isBusy()
// and supplies the success text; the outcome decides between reload, note and leaving the page as
// it is.
QCoro::Task<> HrmsHomeScreen::sendPunch(punch_check::Punch kind, QString success,
                                        std::optional<PunchLocation> where, QString breakType,
                                        std::optional<QString> note)
{
    QPointer<HrmsHomeScreen> self(this);
    QCoro::Task<send::Outcome> running = punch_check::run(guardFor(kind), kind, where, breakType, note);
    const send::Outcome outcome = co_await running;
    if (!self || !live())
        co_return;
    if (outcome.ok()) {
        m_punchNote.clear();
        msg(success);
        // Still locked until the reload shows the new state.
        m_settling = true;
        // The sending is over, so from here m_settling is what keeps the card locked. Without it
        // the old record would offer the same punch again until the reload is in.
        co_await load();
        if (!self)
            co_return;
        // Reset even if the screen is no longer live, or the clock card would stay locked for
        // good; only the drawing depends on live().
        m_settling = false;
        if (live())
            redraw();
        co_return;
    }
    // A time-out no check settled: not offered again until a reload shows today's record.
    if (outcome.kind == send::Outcome::Kind::Unconfirmed) {
        // While this note is set punch refuses to clock in or out. The next successful load of
        // today's record clears it, as that record shows whether the punch arrived.
        m_punchNote = punch_check::unconfirmedNote(kind);
        redraw();
    }
}

// Starts a break of the chosen kind. Only "OTHER" asks for a reason, and no reason means no break;
// the other kinds go out without a note, "LUNCH" with the success text "Lunch Break started".
QCoro::Task<> HrmsHomeScreen::startBreak(QString code)
{
    QPointer<HrmsHomeScreen> self(this);
    if (isBusy())
        co_return;
    std::optional<QString> note;
    if (code == u"OTHER") {
        note = co_await askBreakReason();
        if (!self || !note)
            co_return;
    }
    const QString success = hrms_home::breakLabel(code) + QStringLiteral(" started");
    // Breaks carry no location; only clocking in and out captures one.
    const std::optional<PunchLocation> nowhere;
    QCoro::Task<> sending = sendPunch(punch_check::Punch::BreakStart, success, nowhere, code, note);
    co_await sending;
}

QCoro::Task<> HrmsHomeScreen::resumeWork()
{
    if (isBusy())
        co_return;
    const QString success = QStringLiteral("Resumed work");
    const std::optional<PunchLocation> nowhere;
    const QString noBreak;
    const std::optional<QString> noNote;
    QCoro::Task<> sending =
        sendPunch(punch_check::Punch::BreakEnd, success, nowhere, noBreak, noNote);
    co_await sending;
}

// No coroutine itself: it hands on the task of punch, whose parameters are values and so live in
// that task's own frame.
QCoro::Task<> HrmsHomeScreen::clockIn()
{
    return punch(QStringLiteral("clock in"), QStringLiteral("Clocked in"), true);
}

QCoro::Task<> HrmsHomeScreen::clockOut()
{
    return punch(QStringLiteral("clock out"), QStringLiteral("Clocked out"), false);
}

QCoro::Task<> HrmsHomeScreen::punch(QString action, QString success, bool in)
{
    QPointer<HrmsHomeScreen> self(this);
    // An unconfirmed clock-in or clock-out blocks the next one, since sending again could record
    // it twice.
    if (isBusy() || !m_punchNote.isEmpty())
        co_return;
    // No guard runs while the location is captured, so this flag and the redraw lock the card. A
    // second press would otherwise start a second capture.
    m_settling = true;
    redraw();
    auto locate = hrms_home::hooks().locatePunch;
    const std::optional<PunchLocation> location = co_await locate(this, action);
    if (!self)
        co_return;
    // From here the punch's own guard takes over the lock, and sendPunch is started without
    // another wait in between.
    m_settling = false;
    // Nothing means the user gave up, so nothing is sent. A location without coordinates is still
    // a value: the default hook returns one with the note "Location unavailable", and the punch
    // goes ahead.
    if (!location) {
        if (live())
            redraw();
        co_return;
    }
    const QString message = success + QStringLiteral(" - ") + location->label();
    const punch_check::Punch kind = in ? punch_check::Punch::ClockIn : punch_check::Punch::ClockOut;
    const QString noBreak;
    const std::optional<QString> noNote;
    QCoro::Task<> sending = sendPunch(kind, message, location, noBreak, noNote);
    co_await sending;
}

// ---- start-up

QCoro::Task<> HrmsHomeScreen::maybeGateOnboarding()
{
    // Fetches the user's own profile once at start-up, for two purposes: the account photo and the
    // onboarding form of someone who has not begun it. It runs beside the first load and does not
    // hold it up.
    QPointer<HrmsHomeScreen> self(this);
    try {
        const QJsonObject profile = co_await HrmsService::fetchMyProfile();
        if (!self || !live())
            co_return;
        const QString photo = profile.value(QStringLiteral("profile_photo")).toString();
        // An empty photo is passed on as no photo, so one set earlier does not linger.
        const std::optional<QString> url =
            photo.isEmpty() ? std::nullopt : std::optional<QString>(photo);
        co_await AccountPhoto::set(url);
        if (!self || !live())
            co_return;
        // Only this status opens the form; a missing or different one leaves the home alone.
        if (profile.value(QStringLiteral("onboarding_status")).toString() == u"NOT_STARTED") {
            auto open = hrms_home::hooks().onboarding;
            co_await open(this, profile);
        }
    } catch (const std::exception &) {
        // The home stays as it is.
    }
}

// Runs after each load whose dashboard was applied, but the two flags let each question come up
// once per screen. The announcement waits for a dashboard of today, so a user who is on another
// day gets it after a later load of today; missed check-outs are asked whichever day is selected.
QCoro::Task<> HrmsHomeScreen::startupPrompts()
{
    QPointer<HrmsHomeScreen> self(this);
    if (!m_announcementDone && isToday() && m_dashboard && m_dashboardDay == m_day) {
        // Set before the wait, so a load that ends while the announcement is open does not bring
        // it up a second time.
        m_announcementDone = true;
        const QList<Celebration> today =
            celebrationsFrom(m_dashboard->value(QStringLiteral("announcements")));
        if (!today.isEmpty()) {
            const int year = date_utils::todayIst().year();
            co_await announcement_seen::announceOnce(this, today, year);
        }
    }
    // The announcement may have been open for a long time, so the screen is tested again before
    // the next question.
    if (!self || !live())
        co_return;
    if (!m_missedAsked) {
        m_missedAsked = true;
        auto ask = hrms_home::hooks().missedCheckouts;
        const bool sent = co_await ask(this);
        if (!self || !live())
            co_return;
        if (sent)
            msg(QStringLiteral("Sent to HR for approval"));
    }
    // Sent at the end of each pass, also when there was nothing to ask, but not if the screen went
    // away during a prompt.
    emit promptsFinished();
}

// Ties the home's route to a factory that returns a new screen on each call and ignores the
// route's arguments.
void registerHrmsHome(Navigator &navigator)
{
    navigator.registerRoute(auth_routes::hrmsHome(),
                            [](const QVariantMap &) { return new HrmsHomeScreen; });
}
