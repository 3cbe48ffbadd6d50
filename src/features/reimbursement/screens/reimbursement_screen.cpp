#include "features/reimbursement/screens/reimbursement_screen.h"

#include "features/shell/widgets/retire_widget.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/register/parallel.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/sheet_host.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/export/reimbursement_export.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/screens/claim_form_screen.h"
#include "features/reimbursement/widgets/claim_detail.h"
#include "features/reimbursement/widgets/claim_list.h"
#include "features/reimbursement/widgets/reimb_dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

using reimb::str;

namespace {

const QString kMine = QStringLiteral("mine");
const QString kApprove = QStringLiteral("approve");
const QString kApproved = QStringLiteral("approved");
const QString kRecords = QStringLiteral("records");
// The "all" entries of the drop-downs.
constexpr int kAllYears = -1;
const QString kAllMonths = QStringLiteral("all");

std::optional<int> chosenYear(const QVariant &v)
{
    if (!v.isValid() || v.toInt() == kAllYears)
        return std::nullopt;
    return v.toInt();
}

std::optional<QString> chosenMonth(const QVariant &v)
{
    if (!v.isValid() || v.toString() == kAllMonths || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return AppError::userText(e.message());
    } catch (const std::exception &e) {
        return AppError::userText(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return QStringLiteral("Something went wrong");
}

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

int countStatus(const QList<QJsonObject> &claims, const QString &status)
{
    const QLatin1StringView statusKey("status");
    return int(std::count_if(claims.begin(), claims.end(), [&](const QJsonObject &c) {
        return c.value(statusKey).toString() == status;
    }));
}

// The sum of key over the claims whose status is one of statuses.
double sumOf(const QList<QJsonObject> &claims, const QStringList &statuses, const char *key)
{
    const QLatin1StringView statusKey("status"), amountKey(key);
    double total = 0;
    for (const QJsonObject &c : claims) {
        if (!statuses.contains(str(c.value(statusKey))))
            continue;
        const QJsonValue v = c.value(amountKey);
        if (!v.isNull() && !v.isUndefined())
            total += reimb::amount(v);
    }
    return total;
}

QLabel *text(const QString &t, const QString &style = {}, QWidget *parent = nullptr)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

// A money tile: label in the colour, the value large, the caption muted.
QWidget *tile(const QString &name, const QString &label, const QString &value,
              const QString &caption, const QColor &color, const QString &icon)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto *head = new QHBoxLayout;
    auto *ic = new QLabel(icons::glyph(icon));
    ic->setFont(icons::font(16));
    ic->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    head->addWidget(ic);
    head->addWidget(text(label.toUpper(), QStringLiteral("color:%1;font-weight:600;font-size:11px;")
                                             .arg(color.name())),
                    1);
    col->addLayout(head);
    auto *v = text(value, QStringLiteral("color:#0F172A;font-weight:700;font-size:20px;"));
    v->setObjectName(name + QStringLiteral("Value"));
    v->setWordWrap(false);
    col->addWidget(v);
    auto *c = text(caption, QStringLiteral("color:#64748B;font-size:12px;"));
    c->setObjectName(name + QStringLiteral("Caption"));
    col->addWidget(c);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #E3E9F2;border-radius:12px;}")
                           .arg(name));
    return box;
}

// Tiles in rows: all of them from 720 wide, 2 from 400, else 1.
class TileRows : public QWidget
{
public:
    explicit TileRows(QList<QWidget *> tiles) : m_tiles(std::move(tiles))
    {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(12);
        for (QWidget *t : m_tiles)
            t->setParent(this);
        place(int(m_tiles.size()));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int n = width() >= 720 ? int(m_tiles.size()) : width() >= 400 ? 2 : 1;
        if (n != m_columns)
            place(n);
    }

private:
    void place(int columns)
    {
        m_columns = columns;
        for (QWidget *t : m_tiles)
            m_grid->removeWidget(t);
        for (int i = 0; i < m_tiles.size(); ++i)
            m_grid->addWidget(m_tiles[i], i / columns, i % columns);
        for (int c = 0; c < 8; ++c)
            m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    }
    QList<QWidget *> m_tiles;
    QGridLayout *m_grid = nullptr;
    int m_columns = 0;
};

// Lays its parts out one way from a width on and another below it.
class WidthSwitch : public QWidget
{
public:
    using Build = std::function<void(bool wide, QWidget *host)>;
    WidthSwitch(int threshold, Build build, const QList<QWidget *> &parts)
        : m_threshold(threshold), m_build(std::move(build))
    {
        for (QWidget *w : parts)
            w->setParent(this);
        apply(true);
    }
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool wide = width() >= m_threshold;
        if (wide != m_wide)
            apply(wide);
    }

private:
    void apply(bool wide)
    {
        m_wide = wide;
        delete layout();
        m_build(wide, this);
    }
    int m_threshold;
    Build m_build;
    bool m_wide = true;
};

QPushButton *actionButton(const QString &name, const QString &label, const QColor &color,
                          bool filled = false)
{
    auto *b = new QPushButton(label);
    b->setObjectName(name);
    if (filled)
        workforce_ui::wfPrimaryButton(b, color);
    else
        workforce_ui::wfSecondaryButton(b, color);
    return b;
}

QString shortMonth(int month)
{
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names.value(std::clamp(month, 1, 12) - 1);
}

QString recordMonthLabel(const QString &key)
{
    const QStringList parts = key.split(u'-');
    bool ok = false;
    const int m = parts.value(1).toInt(&ok);
    return shortMonth(ok ? m : 1) + u' ' + parts.value(0);
}

std::optional<int> yearOfKey(const QString &key)
{
    bool ok = false;
    const int y = key.section(u'-', 0, 0).toInt(&ok);
    if (!ok || key.isEmpty())
        return std::nullopt;
    return y;
}

} // namespace


// Years of the claims' month keys, without repeats.
static QList<int> claimYears(const QList<QJsonObject> &claims)
{
    QSet<int> seen;
    for (const QJsonObject &c : claims)
        if (const auto y = yearOfKey(reimb::monthKey(c)))
            seen.insert(*y);
    return QList<int>(seen.begin(), seen.end());
}

// Financial-year starts of the claims' expense dates, without repeats.
static QList<int> claimFyStarts(const QList<QJsonObject> &claims)
{
    QSet<int> seen;
    for (const QJsonObject &c : claims) {
        const QString key = reimb::monthKey(c);
        bool y = false, m = false;
        const int year = key.section(u'-', 0, 0).toInt(&y);
        const int month = key.section(u'-', 1, 1).toInt(&m);
        if (y && m)
            seen.insert(month >= 4 ? year : year - 1);
    }
    return QList<int>(seen.begin(), seen.end());
}

ReimbursementScreen::ReimbursementScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reimbursementScreen"));
    // The card lists' fonts and glyphs are loaded while the lists are still loading, once the
    // screen has been shown (about 20 ms, once per process).
    QTimer::singleShot(0, this, [this] { ClaimRowDelegate::warmUp(font()); });
    const QDate today = date_utils::todayIst();
    m_fyStart = reimb::currentFyStart(today);
    m_fyQuarter = reimb::currentQuarter(today);
    m_send = new send::SendGuard(this, {QStringLiteral("the claim"), QStringLiteral("updated")});
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        msg(t, tone == send::SendGuard::Tone::Error);
    });

    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(16, 12, 16, 12);
    m_body->setSpacing(10);
    // The approval queue (To Approve, Approved) and the whole record each load through one view
    // that outlives the rebuilds.
    const auto makeState = [this](const QString &name, QWidget *&rows, QWidget *&empty) {
        rows = state_holder::make(name + QStringLiteral("Rows"));
        auto *state = new LoadedStateView(rows, this);
        state->setObjectName(name + QStringLiteral("State"));
        state->hide();
        empty = state_holder::make(name + QStringLiteral("EmptyHolder"));
        state->setEmptyWidget(empty);
        state->setLoadingWidget(new WfSkeletonList(4, 88));
        // A reload over shown claims keeps them until its answer; a failure still hides them.
        state->setKeepsRowsWhileLoading(true);
        connect(state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
        return state;
    };
    m_queueState = makeState(QStringLiteral("queue"), m_queueRows, m_queueEmpty);
    m_allState = makeState(QStringLiteral("records"), m_allRows, m_allEmpty);
    // A load that outlives the views' time limit fails there: its list is not shown either.
    connect(m_queueState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_queue.clear();
        m_queuePeople.clear();
        m_queueError = m_queueState->message();
        QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
    });
    connect(m_allState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_all.clear();
        m_allPeople.clear();
        m_allYears.clear();
        m_allFyStarts.clear();
        m_allError = m_allState->message();
        QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
    });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Reimbursements");
    o.subtitle = subtitle();
    o.body = new WfContent(body, false);
    m_scaffold = new WorkforceScaffold(o, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    rebuild();
    detach(resolvePermission());
    detach(load());

    // What the screen walk opens, as a user would.
    const auto clickNamed = [this](const QString &name) {
        if (auto *b = findChild<QAbstractButton *>(name); b && b->isVisible() && b->isEnabled())
            b->click();
    };
    for (const QString &key : {kApprove, kApproved, kRecords})
        screen_openers::declare(this, key + QStringLiteral(" view"), [this, key] {
            if (viewKeys().contains(key))
                selectView(key);
        });
    // A rebuilt view shows on the next turn of the loop; its buttons are pressed after that.
    screen_openers::declare(this, QStringLiteral("approve prompt"), [this, clickNamed] {
        if (viewKeys().contains(kApprove)) {
            selectView(kApprove);
            QTimer::singleShot(30, this, [clickNamed] { clickNamed(QStringLiteral("approveButton")); });
        }
    });
    screen_openers::declare(this, QStringLiteral("pay dialog"), [this, clickNamed] {
        if (viewKeys().contains(kApproved)) {
            selectView(kApproved);
            QTimer::singleShot(30, this, [clickNamed] { clickNamed(QStringLiteral("markPaidButton")); });
        }
    });
    screen_openers::declare(this, QStringLiteral("rate policy"),
                            [clickNamed] { clickNamed(QStringLiteral("policyButton")); });
}

ReimbursementScreen::~ReimbursementScreen() = default;

void ReimbursementScreen::msg(const QString &t, bool err)
{
    SnackBar::Options o;
    o.kind = err ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = err ? QColor(0xFFFF5252) : QColor(0xFF00B853);
    o.foreground = Qt::white;
    SnackBar::show(this, t, o);
}

QCoro::Task<> ReimbursementScreen::resolvePermission()
{
    QPointer<ReimbursementScreen> self(this);
    auto scopeTask = Hrms::approveScope();
    const std::optional<QString> scope = co_await std::move(scopeTask);
    auto holdsTask = Hrms::holds();
    const bool holds = co_await std::move(holdsTask);
    auto editTask = Hrms::canEdit(QStringLiteral("reimbursements"));
    const bool edit = co_await std::move(editTask);
    if (!self)
        co_return;
    m_approveAll = scope && *scope == u"all";
    m_approveTeam = scope && *scope == u"team";
    m_viewAll = holds;
    m_edit = edit;
    rebuild();
}

QCoro::Task<> ReimbursementScreen::load()
{
    QPointer<ReimbursementScreen> self(this);
    const int generation = ++m_loadGeneration;
    const int queueLoad = m_queueState->begin();
    const int allLoad = m_allState->begin();
    m_loading = true;
    rebuild();
    QList<QJsonObject> mine, queue, all;
    QString queueError, allError, mineError;
    bool mineOk = false;
    // The user's own claims are fetched while the queue and then the record are.
    auto mineTask = HrmsService::fetchMyReimbursements();
    try {
        auto t = HrmsService::fetchReimbursementApprovalQueue();
        const QJsonArray a = co_await std::move(t);
        queue = objects(a);
    } catch (...) {
        queueError = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    try {
        auto t = HrmsService::fetchAllReimbursements();
        const QJsonArray a = co_await std::move(t);
        all = objects(a);
    } catch (...) {
        allError = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const QJsonArray a = co_await std::move(mineTask);
        mine = objects(a);
        mineOk = true;
    } catch (...) {
        mineError = errorText(std::current_exception());
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    if (!mineOk) {
        // The load failed as a whole: the queues show it too, never their earlier claims.
        m_loading = false;
        m_queueState->fail(queueLoad, queueError.isEmpty() ? mineError : queueError);
        m_allState->fail(allLoad, allError.isEmpty() ? mineError : allError);
        rebuild();
        msg(mineError, true);
        co_return;
    }
    // Sorting and what the pickers offer are worked out on the background pool: a large
    // record would hold the UI thread.
    struct Prepared
    {
        QList<QJsonObject> mine, queue, all;
        QList<EmployeePicker::Entry> queuePeople, allPeople;
        QList<int> allYears, allFyStarts, mineYears;
    };
    std::function<Prepared()> prepare = [mine, queue, all] {
        register_core::enterBackgroundThread();
        Prepared p{mine, queue, all, {}, {}, {}, {}, {}};
        date_utils::sortOldestFirst(p.queue, {QStringLiteral("applied_on")});
        date_utils::sortNewestFirst(p.mine, {QStringLiteral("applied_on")});
        date_utils::sortNewestFirst(p.all, {QStringLiteral("applied_on")});
        p.queuePeople = EmployeePicker::entriesFrom(p.queue);
        p.allPeople = EmployeePicker::entriesFrom(p.all);
        p.allYears = claimYears(p.all);
        p.allFyStarts = claimFyStarts(p.all);
        p.mineYears = claimYears(p.mine);
        return p;
    };
    QFuture<Prepared> preparing = QtConcurrent::run(register_core::backgroundPool(), std::move(prepare));
    const Prepared prepared = co_await preparing;
    if (!self || generation != m_loadGeneration)
        co_return;
    m_mine = prepared.mine;
    m_queueError = queueError;
    m_allError = allError;
    if (queueError.isEmpty()) {
        m_queue = prepared.queue;
        m_queuePeople = prepared.queuePeople;
        m_queueState->succeed(queueLoad, m_queue.size());
    } else {
        m_queueState->fail(queueLoad, queueError);
    }
    if (allError.isEmpty()) {
        m_all = prepared.all;
        m_allPeople = prepared.allPeople;
        m_allYears = prepared.allYears;
        m_allFyStarts = prepared.allFyStarts;
        m_allState->succeed(allLoad, m_all.size());
    } else {
        m_allState->fail(allLoad, allError);
    }
    m_mineYears = prepared.mineYears;
    m_loading = false;
    const auto hasEmployee = [](const QList<QJsonObject> &list, qint64 id) {
        return std::any_of(list.begin(), list.end(), [id](const QJsonObject &c) {
            return reimb::idOf(c.value(QStringLiteral("employee"))) == id;
        });
    };
    if (m_recordEmployee && !hasEmployee(m_all, *m_recordEmployee))
        m_recordEmployee.reset();
    if (m_queueEmployee && !hasEmployee(m_queue, *m_queueEmployee))
        m_queueEmployee.reset();
    if (m_recordYear && !m_allYears.contains(*m_recordYear))
        m_recordYear.reset();
    if (m_recordMonth && std::none_of(m_all.begin(), m_all.end(), [this](const QJsonObject &c) {
            return reimb::monthKey(c) == *m_recordMonth;
        }))
        m_recordMonth.reset();
    rebuild();
}

bool ReimbursementScreen::canApprove() const
{
    return m_approveAll || m_approveTeam || !m_queue.isEmpty();
}

bool ReimbursementScreen::canSeeEveryone() const
{
    return m_approveAll || m_approveTeam || m_viewAll || m_edit || !m_all.isEmpty();
}

bool ReimbursementScreen::everyoneScope() const
{
    return m_approveAll || m_viewAll || m_edit;
}

QString ReimbursementScreen::subtitle() const
{
    if (m_edit && !m_approveAll)
        return QStringLiteral("Your claims, the approved claims to pay, and the whole record");
    if (m_approveAll || m_viewAll)
        return QStringLiteral("Your claims, the approval queues and the whole record");
    if (!m_approveTeam && m_queue.isEmpty())
        return QStringLiteral("What you have claimed, and what has been reimbursed to you");
    return QStringLiteral("Your claims and your team's, from raised to reimbursed");
}

QStringList ReimbursementScreen::viewKeys() const
{
    QStringList keys{kMine};
    // A view whose list failed to load stays, showing the failure.
    const bool queueKept = !m_queueError.isEmpty();
    const bool allKept = !m_allError.isEmpty();
    if (canApprove() || (queueKept && m_shownViews.contains(kApprove)))
        keys << kApprove;
    if (canApprove() || m_edit || (queueKept && m_shownViews.contains(kApproved)))
        keys << kApproved;
    if (canSeeEveryone() || (allKept && m_shownViews.contains(kRecords)))
        keys << kRecords;
    return keys;
}

void ReimbursementScreen::selectView(const QString &key)
{
    m_view = key;
    rebuild();
}

void ReimbursementScreen::rebuildScaffold()
{
    QList<QWidget *> actions;
    if (!m_loading && m_approveAll) {
        auto *policy = new HeaderIconButton(QStringLiteral("tune"), Qt::white);
        policy->setObjectName(QStringLiteral("policyButton"));
        policy->setToolTip(QStringLiteral("Reimbursement policy -- default per-km rates"));
        connect(policy, &HeaderIconButton::clicked, this, [this] { detach(editPolicy()); });
        actions << policy;
    }
    if (!m_loading) {
        auto *reload = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
        reload->setObjectName(QStringLiteral("reloadButton"));
        reload->setToolTip(QStringLiteral("Reload"));
        connect(reload, &HeaderIconButton::clicked, this, [this] { detach(load()); });
        actions << reload;
    }
    auto *claim = new QPushButton(width() < 560 ? QStringLiteral("Claim") : QStringLiteral("New claim"));
    claim->setObjectName(QStringLiteral("newClaimButton"));
    claim->setIcon(icons::icon(QStringLiteral("add"), Qt::white));
    workforce_ui::wfPrimaryButton(claim, QColor(0xFF00B853));
    connect(claim, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
    actions << claim;

    // The scaffold is rebuilt with the new actions; the body widget is kept.
    QWidget *content = m_scaffold->body();
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Reimbursements");
    o.subtitle = subtitle();
    o.body = content;
    o.actions = actions;
    content->setParent(nullptr);
    auto *scaffold = new WorkforceScaffold(o, this);
    layout()->replaceWidget(m_scaffold, scaffold);
    m_scaffold->deleteLater();
    m_scaffold = scaffold;
}

void ReimbursementScreen::rebuild()
{
    // The scaffold (its bar's subtitle and actions) is built again only when what it shows
    // changed: moving the body to a new one restyles every widget in it.
    const QString scaffoldKey = QStringLiteral("%1|%2|%3|%4")
                                    .arg(m_loading)
                                    .arg(m_approveAll)
                                    .arg(width() < 560)
                                    .arg(subtitle());
    if (scaffoldKey != std::exchange(m_scaffoldKey, scaffoldKey))
        rebuildScaffold();

    // The state views stay where they are, hidden until shown again (moving them would restyle
    // them); what they show is built again.
    for (LoadedStateView *state : {m_queueState, m_allState})
        state->hide();
    for (QWidget *holder : {m_queueRows, m_queueEmpty, m_allRows, m_allEmpty})
        state_holder::clear(holder);
    // The old views stay on this screen until deleted: their cards call back into it.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        QWidget *w = item->widget();
        if (w && w != m_queueState && w != m_allState)
            retirePage(w);
        delete item;
    }
    m_current = nullptr;
    if (m_loading && m_mine.isEmpty() && m_queue.isEmpty() && m_all.isEmpty()) {
        auto *loading = new WfSkeletonList(4, 88);
        loading->setObjectName(QStringLiteral("loadingClaims"));
        m_body->addWidget(loading, 1);
        return;
    }
    const QStringList keys = viewKeys();
    m_shownViews = keys;
    const QString shown = keys.contains(m_view) ? m_view : kMine;
    if (keys.size() > 1) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("viewSwitcher"));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (const QString &key : keys) {
            QString label;
            int count = 0;
            QColor color(0xFF004B93);
            if (key == kMine) {
                label = QStringLiteral("My Claims");
                count = int(m_mine.size());
            } else if (key == kApprove) {
                label = QStringLiteral("To Approve");
                count = countStatus(m_queue, QStringLiteral("PENDING"));
                color = QColor(0xFFFF9800);
            } else if (key == kApproved) {
                label = QStringLiteral("Approved");
                count = countStatus(m_queue, QStringLiteral("APPROVED"));
                color = QColor(0xFF00B853);
            } else {
                label = everyoneScope() ? QStringLiteral("Everyone") : QStringLiteral("My Team");
                count = int(m_all.size());
            }
            auto *tab = new QPushButton(label + QStringLiteral("  ") + QString::number(count));
            tab->setObjectName(QStringLiteral("viewTab_") + key);
            tab->setCheckable(true);
            tab->setChecked(key == shown);
            tab->setStyleSheet(
                key == shown
                    ? QStringLiteral("QPushButton{background:white;color:%1;font-weight:600;border:1px solid #E3E9F2;border-radius:10px;padding:6px 14px;}")
                          .arg(color.name())
                    : QStringLiteral("QPushButton{background:transparent;color:#64748B;border:none;padding:6px 14px;}"));
            connect(tab, &QPushButton::clicked, this, [this, key] { selectView(key); });
            row->addWidget(tab);
        }
        row->addStretch(1);
        m_body->addWidget(strip);
    }
    m_current = buildView(shown);
    m_body->addWidget(m_current, 1);
}

QWidget *ReimbursementScreen::buildView(const QString &key)
{
    if (key == kMine)
        return myClaimsView();
    const bool queue = key == kApprove || key == kApproved;
    LoadedStateView *state = queue ? m_queueState : m_allState;
    if (state->phase() != LoadedStateView::Phase::Failed) {
        QWidget *target = state->phase() == LoadedStateView::Phase::Empty
                              ? (queue ? m_queueEmpty : m_allEmpty)
                              : (queue ? m_queueRows : m_allRows);
        target->layout()->addWidget(key == kApprove    ? approveView()
                                    : key == kApproved ? approvedView()
                                                       : recordsView());
    }
    state->show();
    return state;
}

// ---- The cards

QWidget *ReimbursementScreen::receiptsAction(const QJsonObject &claim, bool claimantWords)
{
    const int receipts = int(reimb::claimReceipts(claim).size());
    if (receipts == 0)
        return nullptr;
    const QString label = claimantWords
                              ? (receipts == 1 ? QStringLiteral("Receipt")
                                               : QStringLiteral("Receipts (%1)").arg(receipts))
                              : (receipts == 1 ? QStringLiteral("View receipt")
                                               : QStringLiteral("View %1 receipts").arg(receipts));
    auto *b = claim_detail::cardAction(QStringLiteral("receipt_long"), label, QColor(0xFF004B93));
    b->setObjectName(QStringLiteral("receiptsButton"));
    connect(b, &QPushButton::clicked, this, [this, claim] { detach(openReceipts(claim)); });
    return b;
}

QWidget *ReimbursementScreen::claimsPane(const QString &key, QWidget *head,
                                         const QList<CardSection> &sections, QWidget *empty,
                                         bool approverLook, bool showStatus,
                                         std::function<QWidget *(const QJsonObject &)> actionsFor)
{
    QList<ClaimListModel::Row> rows;
    rows.append(ClaimListModel::Row{{}, false, head});
    qsizetype cards = 0;
    for (const CardSection &section : sections) {
        if (section.claims.isEmpty()) {
            delete section.caption;
            continue;
        }
        if (section.caption)
            rows.append(ClaimListModel::Row{{}, false, section.caption});
        for (const QJsonObject &c : section.claims)
            rows.append(ClaimListModel::Row{c, section.actionable, nullptr});
        cards += section.claims.size();
    }
    if (cards == 0) {
        // The empty panel's text reads on a few lines, not a narrow column.
        if (auto *words = empty->findChild<QLabel *>(QStringLiteral("wfEmptyText")))
            words->setMinimumWidth(320);
        rows.append(ClaimListModel::Row{{}, false, empty});
    }
    else
        delete empty;
    auto *model = new ClaimListModel;
    ClaimListModel::Look look;
    look.showName = approverLook;
    look.showStatus = showStatus;
    look.showFlagged = approverLook;
    look.approvedFromStatus = !approverLook;
    model->setLook(look);
    model->setRows(rows);
    auto *list = new ClaimListView(model);
    model->setParent(list);
    list->setObjectName(QStringLiteral("claimList_") + key);
    const bool withActions = bool(actionsFor);
    // Asked of every row as the list lays out: the status is read only where it counts.
    ClaimListView::StartsOpen startsOpen = [approverLook, withActions](const QJsonObject &c, bool actionable) {
        if (approverLook && !(withActions && actionable))
            return false;
        const QString status = str(c.value(QLatin1StringView("status")));
        if (approverLook)
            return status == u"PENDING";
        return status == u"DRAFT" || status == u"RETURNED";
    };
    ClaimListView::BodyFactory body = [this, approverLook, actionsFor](const QJsonObject &c, bool open,
                                                                        bool actionable) -> QWidget * {
        // The approver's buttons stand at the card's foot, open or closed.
        QWidget *foot = approverLook && actionable && actionsFor ? actionsFor(c) : nullptr;
        if (!open)
            return foot;
        claim_detail::Options o;
        o.approverCard = approverLook;
        o.rowActions = approverLook ? receiptsAction(c, false)
                                    : (actionsFor ? actionsFor(c) : nullptr);
        o.actions = foot;
        return new ClaimDetailPane(c, o);
    };
    list->setClosedFootGuess(approverLook && withActions ? 48 : 0);
    std::shared_ptr<QHash<qint64, bool>> &open = m_openCards[key];
    if (!open)
        open = std::make_shared<QHash<qint64, bool>>();
    list->setCards(open, std::move(startsOpen), std::move(body));
    return list;
}

// ---- My Claims

bool ReimbursementScreen::inMyPeriod(const QJsonObject &claim) const
{
    const QString key = reimb::monthKey(claim);
    if (m_myMonth)
        return key == *m_myMonth;
    if (m_myYear)
        return !key.isEmpty() && key.startsWith(QString::number(*m_myYear) + u'-');
    return true;
}

QWidget *ReimbursementScreen::myClaimsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("myClaimsView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    QList<QJsonObject> period;
    for (const QJsonObject &c : m_mine)
        if (inMyPeriod(c))
            period.append(c);
    const QString periodLabel = m_myMonth ? reimb::monthLabel(*m_myMonth)
                                : m_myYear ? QString::number(*m_myYear)
                                           : QString();
    QList<QWidget *> tiles{
        tile(QStringLiteral("tilePending"), QStringLiteral("Pending"),
             reimb::money(sumOf(period, {QStringLiteral("PENDING")}, "amount")),
             QString::number(countStatus(period, QStringLiteral("PENDING"))) +
                 QStringLiteral(" claim(s) awaiting a decision"),
             QColor(0xFFFF9800), QStringLiteral("hourglass_empty")),
        tile(QStringLiteral("tileAwaiting"), QStringLiteral("Awaiting payout"),
             reimb::money(sumOf(period, {QStringLiteral("APPROVED")}, "approved_amount")),
             QString::number(countStatus(period, QStringLiteral("APPROVED"))) +
                 QStringLiteral(" approved, not paid yet"),
             QColor(0xFF004B93), QStringLiteral("update")),
        tile(QStringLiteral("tileReimbursed"), QStringLiteral("Reimbursed"),
             reimb::money(sumOf(period, {QStringLiteral("PAID")}, "approved_amount")),
             QStringLiteral("paid to you") +
                 (periodLabel.isEmpty() ? QString() : QStringLiteral(" in ") + periodLabel),
             QColor(0xFF00B853), QStringLiteral("check_circle")),
    };
    col->addWidget(new TileRows(tiles));

    const int returned = countStatus(m_mine, QStringLiteral("RETURNED"));
    const int drafts = countStatus(m_mine, QStringLiteral("DRAFT"));
    if (returned + drafts > 0) {
        QStringList parts;
        if (returned > 0)
            parts << QString::number(returned) + QStringLiteral(" sent back to correct");
        if (drafts > 0)
            parts << QString::number(drafts) + QStringLiteral(" draft") + (drafts == 1 ? "" : "s") +
                         QStringLiteral(" not submitted");
        auto *banner = text(QStringLiteral("Waiting on you: ") + parts.join(QStringLiteral(", ")) + u'.',
                            QStringLiteral("background:#FFF7E8;border:1px solid #F5D9A8;color:#92400E;border-radius:10px;padding:8px 12px;"));
        banner->setObjectName(QStringLiteral("needsYouBanner"));
        col->addWidget(banner);
    }

    // The period bar.
    auto *year = new SearchableDropdown;
    year->setObjectName(QStringLiteral("myYear"));
    year->setLabel(QStringLiteral("Year"));
    const int thisYear = date_utils::todayIst().year();
    QList<int> years{thisYear + 1, thisYear, thisYear - 1, thisYear - 2};
    for (int y : m_mineYears)
        if (!years.contains(y))
            years.append(y);
    std::sort(years.begin(), years.end(), std::greater<int>());
    QList<DropdownItem> yearItems{{kAllYears, QStringLiteral("All years"), {}, {}}};
    for (int y : years)
        yearItems.append({y, QString::number(y), {}, {}});
    year->setItems(yearItems);
    year->setValue(m_myYear ? QVariant(*m_myYear) : QVariant(kAllYears));
    connect(year, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_myYear = chosenYear(v);
        if (m_myMonth && (!m_myYear || !m_myMonth->startsWith(QString::number(*m_myYear) + u'-')))
            m_myMonth.reset();
        QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
    });
    auto *month = new SearchableDropdown;
    month->setObjectName(QStringLiteral("myMonth"));
    month->setLabel(QStringLiteral("Month"));
    const int monthYear = m_myMonth ? m_myMonth->left(4).toInt() : m_myYear.value_or(thisYear);
    QList<DropdownItem> monthItems{{kAllMonths, QStringLiteral("All months"), {}, {}}};
    for (int m = 1; m <= 12; ++m) {
        const QString key = reimb::iso(monthYear, m, 1).left(7);
        const int n = int(std::count_if(m_mine.begin(), m_mine.end(), [&](const QJsonObject &c) {
            return reimb::monthKey(c) == key;
        }));
        QString label = reimb::monthLabel(key);
        if (n >= 1)
            label += QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" claim") + (n == 1 ? "" : "s");
        monthItems.append({key, label, {}, {}});
    }
    month->setItems(monthItems);
    month->setValue(m_myMonth ? QVariant(*m_myMonth) : QVariant(kAllMonths));
    connect(month, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        if (chosenMonth(v)) {
            m_myMonth = v.toString();
            m_myYear = m_myMonth->left(4).toInt();
        } else {
            m_myMonth.reset();
        }
        QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
    });
    QPushButton *allTime = nullptr;
    if (m_myYear || m_myMonth) {
        allTime = actionButton(QStringLiteral("myAllTime"), QStringLiteral("All time"), QColor(0xFF004B93));
        allTime->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF004B93)));
        connect(allTime, &QPushButton::clicked, this, [this] {
            m_myYear.reset();
            m_myMonth.reset();
            QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
        });
    }
    QList<QWidget *> parts{year, month};
    if (allTime)
        parts << allTime;
    // Side by side from 520 wide (the month twice the year), else one under the other.
    auto *bar = new WidthSwitch(520, [year, month, allTime](bool wide, QWidget *host) {
        if (wide) {
            auto *row = new QHBoxLayout(host);
            row->setContentsMargins(12, 10, 12, 10);
            row->addWidget(year, 1);
            row->addWidget(month, 2);
            if (allTime)
                row->addWidget(allTime);
        } else {
            auto *col = new QVBoxLayout(host);
            col->setContentsMargins(12, 10, 12, 10);
            col->addWidget(year);
            col->addWidget(month);
            if (allTime)
                col->addWidget(allTime, 0, Qt::AlignRight);
        }
    }, parts);
    bar->setObjectName(QStringLiteral("myPeriodBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#myPeriodBar{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    col->addWidget(bar);
    col->addWidget(new WfSectionLabel(
        periodLabel.isEmpty() ? QStringLiteral("My claims") : QStringLiteral("My claims in ") + periodLabel,
        QString::number(period.size()), {},
        period.size() != m_mine.size()
            ? QString::number(m_mine.size()) + QStringLiteral(" claim(s) on record in total")
            : QString()));

    QWidget *empty = nullptr;
    if (m_mine.isEmpty()) {
        auto *button = actionButton(QStringLiteral("emptyNewClaim"), QStringLiteral("New claim"),
                                    QColor(0xFF00B853), true);
        connect(button, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
        empty = new WfEmpty(QStringLiteral("receipt_long"), QStringLiteral("No claims yet"),
                            QStringLiteral("Raise one and it goes to your approver for a decision."), button);
    } else {
        auto *button = actionButton(QStringLiteral("showAllClaims"), QStringLiteral("Show all claims"),
                                    QColor(0xFF004B93));
        connect(button, &QPushButton::clicked, this, [this] {
            m_myYear.reset();
            m_myMonth.reset();
            QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
        });
        empty = new WfEmpty(QStringLiteral("event_busy"),
                            periodLabel.isEmpty() ? QStringLiteral("Nothing to show")
                                                  : QStringLiteral("Nothing claimed in ") + periodLabel,
                            QStringLiteral("You have %1 claim(s) on record. Pick another month, or clear the period to see all of them.")
                                .arg(m_mine.size()),
                            button);
    }
    return claimsPane(kMine, view, {CardSection{period, true, nullptr}}, empty, false, true,
                      [this](const QJsonObject &c) -> QWidget * {
        const QString status = str(c.value(QStringLiteral("status")));
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        if (QWidget *receipts = receiptsAction(c, true))
            row->addWidget(receipts);
        if (status == u"DRAFT" || status == u"RETURNED" || status == u"PENDING") {
            auto *b = claim_detail::cardAction(QStringLiteral("remove_circle_outline"), QStringLiteral("Withdraw"), QColor(0xFFDC2626));
            b->setObjectName(QStringLiteral("withdrawButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(withdraw(c)); });
            row->addWidget(b);
        }
        if (status == u"DRAFT" || status == u"RETURNED") {
            auto *b = claim_detail::cardAction(QStringLiteral("edit"),
                                               status == u"RETURNED" ? QStringLiteral("Correct") : QStringLiteral("Edit"));
            b->setObjectName(QStringLiteral("editButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(openForm(c)); });
            row->addWidget(b);
        }
        if (status == u"DRAFT") {
            auto *b = claim_detail::cardAction(QStringLiteral("send"), QStringLiteral("Submit"), QColor(0xFF00B853));
            b->setObjectName(QStringLiteral("submitButton"));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(submitDraft(c)); });
            row->addWidget(b);
        }
        if (row->count() == 0) {
            delete actions;
            return nullptr;
        }
        return actions;
    });
}

// ---- Approvals

QList<QJsonObject> ReimbursementScreen::forQueueEmployee(const QList<QJsonObject> &claims) const
{
    if (!m_queueEmployee)
        return claims;
    QList<QJsonObject> out;
    for (const QJsonObject &c : claims)
        if (reimb::idOf(c.value(QStringLiteral("employee"))) == m_queueEmployee)
            out.append(c);
    return out;
}

QWidget *ReimbursementScreen::queuePicker()
{
    if (m_queuePeople.isEmpty() && !m_queueEmployee)
        return nullptr;
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("queuePickerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#queuePickerCard{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 12);
    auto *picker = new EmployeePicker(m_queuePeople, m_queueEmployee);
    picker->setObjectName(QStringLiteral("queueEmployee"));
    connect(picker, &EmployeePicker::chosen, this, [this](std::optional<qint64> id) { setQueueEmployee(id); });
    col->addWidget(picker);
    return card;
}

void ReimbursementScreen::setQueueEmployee(std::optional<qint64> employee)
{
    m_queueEmployee = employee;
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

static QString nameInList(const QList<QJsonObject> &claims, qint64 id)
{
    for (const QJsonObject &c : claims)
        if (reimb::idOf(c.value(QStringLiteral("employee"))) == id)
            return reimb::claimant(c);
    return {};
}

QWidget *ReimbursementScreen::approveView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("approveView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    if (QWidget *picker = queuePicker())
        col->addWidget(picker);
    QList<QJsonObject> decide, waiting;
    for (const QJsonObject &c : m_queue) {
        if (c.value(QStringLiteral("status")).toString() != u"PENDING")
            continue;
        if (!m_approveAll && reimb::isFirstApproved(c))
            waiting.append(c);
        else
            decide.append(c);
    }
    decide = forQueueEmployee(decide);
    waiting = forQueueEmployee(waiting);
    const QString only = m_queueEmployee ? nameInList(m_queue, *m_queueEmployee) : QString();
    const QString sub = only.isEmpty() ? QString() : QStringLiteral("Showing ") + only + QStringLiteral(" only");
    auto *decideCaption = new WfSectionLabel(QStringLiteral("Waiting on your decision"),
                                             QString::number(decide.size()), {}, sub);
    decideCaption->setObjectName(QStringLiteral("decideSection"));
    auto *waitingCaption = new WfSectionLabel(QStringLiteral("Approved by you, awaiting final approval"),
                                              QString::number(waiting.size()), {}, sub);
    waitingCaption->setObjectName(QStringLiteral("waitingSection"));
    QWidget *empty = nullptr;
    if (m_queueEmployee) {
        auto *all = actionButton(QStringLiteral("showAllEmployees"), QStringLiteral("Show all employees"), QColor(0xFF004B93));
        connect(all, &QPushButton::clicked, this, [this] { setQueueEmployee(std::nullopt); });
        empty = new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing here for them"),
                            (only.isEmpty() ? QStringLiteral("That employee") : only) +
                                QStringLiteral(" has no claim waiting on your decision."),
                            all);
    } else {
        empty = new WfEmpty(QStringLiteral("task_alt"), QStringLiteral("Nothing to approve"),
                            QStringLiteral("Every claim that came to you has been decided."));
    }
    return claimsPane(kApprove, view,
                      {CardSection{decide, true, decideCaption}, CardSection{waiting, false, waitingCaption}},
                      empty, true, false, [this](const QJsonObject &c) -> QWidget * {
        const QString own = reimb::ownStage(c);
        const bool first = reimb::isFirstApproved(c);
        const QString approveLabel = own == u"MANAGER" ? QStringLiteral("Approve as manager")
                                     : !own.isEmpty()   ? QStringLiteral("Final approval")
                                     : m_approveAll     ? (first ? QStringLiteral("Final approval")
                                                                 : QStringLiteral("Approve as manager"))
                                                        : QStringLiteral("Approve");
        auto *ok = actionButton(QStringLiteral("approveButton"), approveLabel, QColor(0xFF00B853), true);
        ok->setIcon(icons::icon(QStringLiteral("check"), Qt::white));
        connect(ok, &QPushButton::clicked, this, [this, c] { detach(approve(c)); });
        if (!own.isEmpty()) {
            auto *info = new QLabel(icons::glyph(QStringLiteral("info_outline")));
            info->setFont(icons::font(16));
            info->setStyleSheet(QStringLiteral("color:#64748B;"));
            auto *note = text(own == u"MANAGER"
                                  ? QStringLiteral("Your own claim. You have no manager, so you give it the manager-stage approval, then the final one.")
                                  : QStringLiteral("Your own claim, approved at the manager stage. Give it the final approval."),
                              QStringLiteral("color:#64748B;"));
            note->setObjectName(QStringLiteral("ownClaimNote"));
            return new WidthSwitch(460, [info, note, ok](bool wide, QWidget *host) {
                info->setVisible(wide);
                if (wide) {
                    auto *row = new QHBoxLayout(host);
                    row->setContentsMargins(0, 0, 0, 0);
                    row->addWidget(info, 0, Qt::AlignTop);
                    row->addWidget(note, 1);
                    row->addWidget(ok);
                } else {
                    auto *col = new QVBoxLayout(host);
                    col->setContentsMargins(0, 0, 0, 0);
                    col->addWidget(note);
                    col->addWidget(ok);
                }
            }, {info, note, ok});
        }
        QList<QPushButton *> outlined;
        auto *reject = actionButton(QStringLiteral("rejectButton"), QStringLiteral("Reject"), QColor(0xFFDC2626));
        reject->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFFDC2626)));
        connect(reject, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("REJECTED"))); });
        outlined << reject;
        auto *back = actionButton(QStringLiteral("sendBackButton"), QStringLiteral("Send back"), QColor(0xFFD97706));
        back->setIcon(icons::icon(QStringLiteral("reply"), QColor(0xFFD97706)));
        connect(back, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("RETURNED"))); });
        outlined << back;
        if (m_approveAll && first) {
            auto *manager = actionButton(QStringLiteral("toManagerButton"), QStringLiteral("To manager"), QColor(0xFFD97706));
            manager->setIcon(icons::icon(QStringLiteral("undo"), QColor(0xFFD97706)));
            connect(manager, &QPushButton::clicked, this, [this, c] { detach(turnBack(c, QStringLiteral("RETURN_TO_MANAGER"))); });
            outlined << manager;
        }
        QList<QWidget *> all(outlined.begin(), outlined.end());
        all << ok;
        return new WidthSwitch(460, [outlined, ok](bool wide, QWidget *host) {
            if (wide) {
                auto *row = new QHBoxLayout(host);
                row->setContentsMargins(0, 0, 0, 0);
                for (QPushButton *b : outlined)
                    row->addWidget(b, 1);
                row->addWidget(ok, 2);
            } else {
                auto *col = new QVBoxLayout(host);
                col->setContentsMargins(0, 0, 0, 0);
                auto *wrap = new FlowLayout(nullptr, 6, 6);
                for (QPushButton *b : outlined)
                    wrap->addWidget(b);
                col->addLayout(wrap);
                col->addWidget(ok);
            }
        }, all);
    });
}

QCoro::Task<bool> ReimbursementScreen::sendThenReload(QByteArray key, send::SendStep step, QString done,
                                                     std::function<void()> onSent)
{
    QPointer<ReimbursementScreen> self(this);
    auto sending = m_send->run(std::move(key), std::move(step));
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return false;
    m_acting = false;
    if (!outcome.ok())
        co_return false;
    if (onSent)
        onSent();
    msg(done);
    co_await load();
    co_return true;
}

QCoro::Task<> ReimbursementScreen::approve(QJsonObject claim)
{
    if (m_acting)
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    const bool first = reimb::isFirstApproved(claim);
    const QString own = reimb::ownStage(claim);
    reimb_dialogs::AmountPrompt p;
    p.opening = reimb::amountOf(claim.value(QStringLiteral("first_approved_amount")))
                    .value_or(reimb::amount(claim.value(QStringLiteral("amount"))));
    p.title = first ? QStringLiteral("Final approval")
              : m_approveAll ? QStringLiteral("Manager-stage approval")
                             : QStringLiteral("Approve claim");
    p.tint = QColor(0xFF00B853);
    p.actionLabel = QStringLiteral("Approve");
    p.remarksLabel = QStringLiteral("Remarks (needed if approving less)");
    p.mayExceedClaim = m_approveAll && own.isEmpty();
    auto prompting = reimb_dialogs::promptAmount(this, claim, p);
    const auto answer = co_await std::move(prompting);
    if (!self)
        co_return;
    if (!answer) {
        m_acting = false;
        co_return;
    }
    // The opening amount is shown with two decimals: an amount left as it was sends none.
    std::optional<double> changed;
    if (std::abs(answer->first - p.opening) >= 0.005)
        changed = answer->first;
    const bool awaitedFinal = m_approveAll && first;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const QString remarks = answer->second;
    send::SendStep step = [id, remarks, changed](QString) {
        return send::outcomeOf(HrmsService::decideReimbursement(id, QStringLiteral("APPROVED"), remarks, changed));
    };
    co_await sendThenReload(QByteArray::number(id) + "approve", step,
                            awaitedFinal ? QStringLiteral("Claim approved -- it's with Finance for payment")
                            : m_approveAll
                                ? QStringLiteral("Approved at the manager stage -- give it the final approval next")
                                : QStringLiteral("Claim approved -- sent to the admin for final approval"));
}

QCoro::Task<> ReimbursementScreen::turnBack(QJsonObject claim, QString decision)
{
    if (m_acting)
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    QString title, field, action, done;
    QColor tint(0xFFD97706);
    if (decision == u"REJECTED") {
        title = QStringLiteral("Reject claim");
        field = QStringLiteral("Why is it rejected? *");
        action = QStringLiteral("Reject");
        tint = QColor(0xFFFF5252);
        done = QStringLiteral("Claim rejected");
    } else if (decision == u"RETURNED") {
        title = QStringLiteral("Send back to the employee");
        field = QStringLiteral("What needs correcting? *");
        action = QStringLiteral("Send back");
        done = QStringLiteral("Sent back to the employee to correct");
    } else {
        title = QStringLiteral("Send back to the manager");
        field = QStringLiteral("What should the manager look at? *");
        action = QStringLiteral("Send back");
        done = QStringLiteral("Sent back to the manager");
    }
    auto prompting = reimb_dialogs::promptReason(this, title, field, action, tint);
    const std::optional<QString> reason = co_await std::move(prompting);
    if (!self)
        co_return;
    if (!reason) {
        m_acting = false;
        co_return;
    }
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const QString remarks = *reason;
    send::SendStep step = [id, decision, remarks](QString) {
        return send::outcomeOf(HrmsService::decideReimbursement(id, decision, remarks));
    };
    co_await sendThenReload(QByteArray::number(id) + decision.toUtf8(), step, done);
}

QCoro::Task<> ReimbursementScreen::editAmount(QJsonObject claim)
{
    if (m_acting)
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    reimb_dialogs::AmountPrompt p;
    p.opening = reimb::approvedOf(claim).value_or(reimb::amount(claim.value(QStringLiteral("amount"))));
    p.title = QStringLiteral("Edit approved amount");
    p.tint = QColor(0xFF004B93);
    p.actionLabel = QStringLiteral("Save");
    p.remarksLabel = QStringLiteral("Reason for the change *");
    p.mayExceedClaim = m_approveAll && reimb::ownStage(claim).isEmpty();
    p.reasonAlways = true;
    auto prompting = reimb_dialogs::promptAmount(this, claim, p);
    const auto answer = co_await std::move(prompting);
    if (!self)
        co_return;
    if (!answer) {
        m_acting = false;
        co_return;
    }
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const double value = answer->first;
    const QString reason = answer->second;
    send::SendStep step = [id, value, reason](QString) {
        return send::outcomeOf(HrmsService::updateReimbursementAmount(id, value, reason));
    };
    co_await sendThenReload(QByteArray::number(id) + "amount", step,
                            QStringLiteral("Approved amount updated"));
}

// ---- Payouts

QWidget *ReimbursementScreen::batchBar(const QList<QJsonObject> &claims)
{
    QSet<qint64> inView;
    for (const QJsonObject &c : claims)
        if (const auto id = reimb::idOf(c.value(QStringLiteral("id"))))
            inView.insert(*id);
    m_payout.intersect(inView);
    QList<QJsonObject> selected;
    for (const QJsonObject &c : claims)
        if (m_payout.contains(reimb::idOf(c.value(QStringLiteral("id"))).value_or(0)))
            selected.append(c);
    const QList<QJsonObject> scope = selected.isEmpty() ? claims : selected;
    double total = 0;
    for (const QJsonObject &c : scope)
        total += reimb::payable(c);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("batchBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#batchBar{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    auto *all = new QCheckBox;
    all->setObjectName(QStringLiteral("selectAll"));
    all->setTristate(true);
    all->setCheckState(selected.isEmpty() ? Qt::Unchecked
                       : selected.size() == claims.size() ? Qt::Checked
                                                          : Qt::PartiallyChecked);
    connect(all, &QCheckBox::clicked, this, [this, inView, everyone = selected.size() == claims.size()] {
        if (everyone)
            m_payout.clear();
        else
            m_payout = inView;
        // Like a card's tick: the bar is drawn again and the built cards' ticks follow, while
        // the list (and where it is scrolled to) stays. Cards built later read the selection.
        if (auto *list = findChild<ClaimListView *>(QStringLiteral("claimList_") + kApproved)) {
            for (qint64 id : inView) {
                QWidget *foot = list->bodyOf(id);
                auto *tick = foot ? foot->findChild<QCheckBox *>(QStringLiteral("batchTick")) : nullptr;
                if (!tick)
                    continue;
                const QSignalBlocker quiet(tick);
                tick->setChecked(m_payout.contains(id));
            }
        }
        QMetaObject::invokeMethod(this, &ReimbursementScreen::refreshBatchBar, Qt::QueuedConnection);
    });
    row->addWidget(all);
    auto *words = new QVBoxLayout;
    words->addWidget(text(QStringLiteral("Payment batch"), QStringLiteral("font-weight:700;color:#0F172A;")));
    auto *line = text(selected.isEmpty()
                          ? QStringLiteral("%1 claim(s) · %2 -- tick the ones to pay")
                                .arg(claims.size())
                                .arg(reimb::money(total))
                          : QStringLiteral("%1 selected · %2 payable").arg(selected.size()).arg(reimb::money(total)),
                      QStringLiteral("color:#64748B;"));
    line->setObjectName(QStringLiteral("batchLine"));
    words->addWidget(line);
    row->addLayout(words, 1);
    auto *bank = actionButton(QStringLiteral("bankFileButton"), QStringLiteral("Bank file"), QColor(0xFF004B93));
    connect(bank, &QPushButton::clicked, this, [this, scope] { detach(exportBank(scope)); });
    row->addWidget(bank);
    auto *vouchers = actionButton(QStringLiteral("vouchersButton"), QStringLiteral("Journal vouchers"), QColor(0xFF004B93));
    connect(vouchers, &QPushButton::clicked, this, [this, scope] { detach(exportVouchers(scope)); });
    row->addWidget(vouchers);
    auto *pay = actionButton(QStringLiteral("payBatchButton"),
                             selected.isEmpty() ? QStringLiteral("Mark batch paid")
                                                : QStringLiteral("Mark %1 paid").arg(selected.size()),
                             QColor(0xFF00B853), true);
    pay->setEnabled(!selected.isEmpty());
    connect(pay, &QPushButton::clicked, this, [this, selected] { detach(payBatch(selected)); });
    row->addWidget(pay);
    return bar;
}

void ReimbursementScreen::refreshBatchBar()
{
    if (!m_batchSlot)
        return;
    QLayout *box = m_batchSlot->layout();
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    box->addWidget(batchBar(m_batchClaims));
}

QWidget *ReimbursementScreen::approvedView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("approvedView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    if (QWidget *picker = queuePicker())
        col->addWidget(picker);
    QList<QJsonObject> approved;
    for (const QJsonObject &c : m_queue)
        if (c.value(QStringLiteral("status")).toString() == u"APPROVED")
            approved.append(c);
    approved = forQueueEmployee(approved);
    m_batchSlot = nullptr;
    if (m_edit && !approved.isEmpty()) {
        // The bar alone is drawn again when a card's tick changes; the list stays as it is.
        auto *slot = new QWidget;
        slot->setObjectName(QStringLiteral("batchSlot"));
        auto *slotBox = new QVBoxLayout(slot);
        slotBox->setContentsMargins(0, 0, 0, 0);
        slotBox->addWidget(batchBar(approved));
        m_batchSlot = slot;
        m_batchClaims = approved;
        col->addWidget(slot);
    }
    const QString only = m_queueEmployee ? nameInList(m_queue, *m_queueEmployee) : QString();
    auto *caption = new WfSectionLabel(QStringLiteral("Approved, awaiting payout"),
                                       QString::number(approved.size()), {},
                                       only.isEmpty() ? QString() : QStringLiteral("Showing ") + only + QStringLiteral(" only"));
    QWidget *empty = nullptr;
    if (m_queueEmployee) {
        auto *all = actionButton(QStringLiteral("showAllEmployees"), QStringLiteral("Show all employees"), QColor(0xFF004B93));
        connect(all, &QPushButton::clicked, this, [this] { setQueueEmployee(std::nullopt); });
        empty = new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing here for them"),
                            (only.isEmpty() ? QStringLiteral("That employee") : only) +
                                QStringLiteral(" has no approved claim awaiting payout."),
                            all);
    } else {
        empty = new WfEmpty(QStringLiteral("task_alt"), QStringLiteral("Nothing awaiting payout"),
                            QStringLiteral("Every approved claim has been paid out."));
    }
    const bool payer = m_edit;
    const bool amounts = m_approveAll;
    std::function<QWidget *(const QJsonObject &)> payAction;
    if (payer || amounts)
        payAction = [this, payer, amounts](const QJsonObject &c) -> QWidget * {
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        if (payer) {
            const std::optional<qint64> id = reimb::idOf(c.value(QStringLiteral("id")));
            auto *tick = new QCheckBox(QStringLiteral("In batch"));
            tick->setObjectName(QStringLiteral("batchTick"));
            tick->setStyleSheet(QStringLiteral("QCheckBox{color:#64748B;}"));
            tick->setChecked(id && m_payout.contains(*id));
            tick->setEnabled(id.has_value());
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on)
                    m_payout.insert(*id);
                else
                    m_payout.remove(*id);
                QMetaObject::invokeMethod(this, &ReimbursementScreen::refreshBatchBar, Qt::QueuedConnection);
            });
            row->addWidget(tick);
        }
        if (amounts) {
            auto *b = actionButton(QStringLiteral("editAmountButton"), QStringLiteral("Edit amount"), QColor(0xFF004B93));
            connect(b, &QPushButton::clicked, this, [this, c] { detach(editAmount(c)); });
            row->addWidget(b, 1);
        }
        if (payer) {
            auto *b = actionButton(QStringLiteral("markPaidButton"), QStringLiteral("Mark as paid"), QColor(0xFF00B853), true);
            connect(b, &QPushButton::clicked, this, [this, c] { detach(markPaid(c)); });
            row->addWidget(b, 1);
        }
        return actions;
    };
    return claimsPane(kApproved, view, {CardSection{approved, true, caption}}, empty, true, false,
                      payAction);
}

QCoro::Task<> ReimbursementScreen::markPaid(QJsonObject claim)
{
    if (m_acting)
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    auto asking = reimb_dialogs::payDialog(this, claim);
    const std::optional<reimb_dialogs::Payment> payment = co_await std::move(asking);
    if (!self)
        co_return;
    if (!payment) {
        m_acting = false;
        co_return;
    }
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const reimb_dialogs::Payment p = *payment;
    send::SendStep step = [id, p](QString) {
        return send::outcomeOf(HrmsService::markReimbursementPaid(id, p.reference, p.paidOn.toString(Qt::ISODate), p.mode));
    };
    co_await sendThenReload(QByteArray::number(id) + "paid", step, QStringLiteral("Marked as paid"));
}

QCoro::Task<> ReimbursementScreen::payBatch(QList<QJsonObject> claims)
{
    if (m_acting || claims.isEmpty())
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    auto asking = reimb_dialogs::batchPayDialog(this, claims);
    const std::optional<reimb_dialogs::BatchPayment> batch = co_await std::move(asking);
    if (!self)
        co_return;
    if (!batch) {
        m_acting = false;
        co_return;
    }
    QJsonArray list;
    for (const auto &[id, ref] : batch->references)
        list.append(QJsonObject{{"id", id}, {"payment_reference", ref}});
    const QString date = batch->paidOn.toString(Qt::ISODate);
    send::SendStep step = [list, date](QString) {
        return send::outcomeOf(HrmsService::markReimbursementsPaid(list, date));
    };
    auto sending = sendThenReload(send::fingerprint(QJsonObject{{"claims", list}}), step,
                                  QStringLiteral("%1 claim(s) marked as paid").arg(list.size()),
                                  [this] { m_payout.clear(); });
    const bool sent = co_await std::move(sending);
    // The ticks stay as they were; the bar is drawn again.
    if (self && !sent)
        rebuild();
}

QCoro::Task<> ReimbursementScreen::exportVouchers(QList<QJsonObject> claims)
{
    QPointer<ReimbursementScreen> self(this);
    try {
        auto t = ReimbursementExport::journalVouchers(claims, this);
        co_await std::move(t);
    } catch (...) {
        const QString e = errorText(std::current_exception());
        if (self)
            msg(e, true);
    }
}

QCoro::Task<> ReimbursementScreen::exportBank(QList<QJsonObject> claims)
{
    QPointer<ReimbursementScreen> self(this);
    QStringList skipped;
    QString failure;
    try {
        auto t = ReimbursementExport::bankFile(claims, this);
        skipped = co_await std::move(t);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        msg(failure, true);
        co_return;
    }
    if (!skipped.isEmpty()) {
        SnackBar::Options o;
        o.kind = SnackBar::Kind::Warning;
        o.durationMs = 8000;
        SnackBar::show(this,
                       QStringLiteral("Not in the bank file (not a bank transfer, or no account number and IFSC): ") +
                           skipped.join(QStringLiteral(", ")),
                       o);
    }
}

// ---- Records

std::optional<std::pair<QString, QString>> ReimbursementScreen::periodRange() const
{
    const auto lastDay = [](int y, int m) { return QDate(y, m, 1).addMonths(1).addDays(-1).day(); };
    switch (m_periodMode) {
    case PeriodMode::FinancialYear:
        return std::pair{reimb::iso(m_fyStart, 4, 1), reimb::iso(m_fyStart + 1, 3, 31)};
    case PeriodMode::Quarter:
        if (m_fyQuarter == 4)
            return std::pair{reimb::iso(m_fyStart + 1, 1, 1), reimb::iso(m_fyStart + 1, 3, 31)};
        {
            const int first = 3 * m_fyQuarter + 1;
            return std::pair{reimb::iso(m_fyStart, first, 1),
                             reimb::iso(m_fyStart, first + 2, lastDay(m_fyStart, first + 2))};
        }
    case PeriodMode::Month:
        break;
    }
    if (m_recordMonth) {
        bool y = false, m = false;
        const int year = m_recordMonth->section(u'-', 0, 0).toInt(&y);
        const int month = m_recordMonth->section(u'-', 1, 1).toInt(&m);
        if (!y || !m || month < 1 || month > 12)
            return std::nullopt;
        return std::pair{reimb::iso(year, month, 1), reimb::iso(year, month, lastDay(year, month))};
    }
    if (m_recordYear)
        return std::pair{reimb::iso(*m_recordYear, 1, 1), reimb::iso(*m_recordYear, 12, 31)};
    return std::nullopt;
}

QString ReimbursementScreen::periodLabel() const
{
    switch (m_periodMode) {
    case PeriodMode::FinancialYear:
        return reimb::fyLabel(m_fyStart);
    case PeriodMode::Quarter:
        return QStringLiteral("Q%1 ").arg(m_fyQuarter) + reimb::fyLabel(m_fyStart);
    case PeriodMode::Month:
        break;
    }
    if (m_recordMonth)
        return recordMonthLabel(*m_recordMonth);
    if (m_recordYear)
        return QString::number(*m_recordYear);
    return {};
}

bool ReimbursementScreen::inRecordPeriod(const QJsonObject &claim) const
{
    const auto range = periodRange();
    if (!range)
        return true;
    // The date part of the expense date is compared.
    const QString day = reimb::expenseDay(claim);
    return !day.isEmpty() && day >= range->first && day <= range->second;
}

QList<QJsonObject> ReimbursementScreen::periodRecords() const
{
    const auto range = periodRange();
    const QString employeeKey = QStringLiteral("employee");
    const QString dateKey = QStringLiteral("expense_date");
    QList<QJsonObject> out;
    for (const QJsonObject &c : m_all) {
        if (m_recordEmployee && reimb::idOf(c.value(employeeKey)) != m_recordEmployee)
            continue;
        if (range) {
            // The date part of the expense date is compared.
            const QString day = c.value(dateKey).toString().trimmed().left(10);
            if (day.size() < 10 || day < range->first || day > range->second)
                continue;
        }
        out.append(c);
    }
    return out;
}

QList<QJsonObject> ReimbursementScreen::shownRecords() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &c : periodRecords())
        if (!m_recordStatus || c.value(QStringLiteral("status")).toString() == *m_recordStatus)
            out.append(c);
    return out;
}

QStringList ReimbursementScreen::periodMonths(const QList<QJsonObject> &claims) const
{
    QString first, last;
    if (const auto range = periodRange()) {
        first = range->first.left(7);
        last = range->second.left(7);
    } else {
        for (const QJsonObject &c : claims) {
            const QString k = reimb::monthKey(c);
            if (k.isEmpty())
                continue;
            if (first.isEmpty() || k < first)
                first = k;
            if (last.isEmpty() || k > last)
                last = k;
        }
        if (first.isEmpty())
            return {};
    }
    QStringList out;
    int year = first.left(4).toInt();
    int month = first.mid(5, 2).toInt();
    if (month < 1 || month > 12)
        return {};
    while (true) {
        const QString key = reimb::iso(year, month, 1).left(7);
        out << key;
        if (key == last || out.size() > 240)
            break;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}

QString ReimbursementScreen::recordsFileBase() const
{
    QString scope;
    if (m_recordEmployee) {
        scope = nameInList(m_all, *m_recordEmployee);
        if (scope.isEmpty())
            scope = QStringLiteral("Employee");
    } else {
        scope = everyoneScope() ? QStringLiteral("Everyone") : QStringLiteral("My-Team");
    }
    const QString period = periodLabel().isEmpty() ? QStringLiteral("All time") : periodLabel();
    return reimb::fileName(QStringLiteral("Reimbursements_") + scope + u'_' + period);
}

void ReimbursementScreen::setPeriodMode(PeriodMode mode)
{
    if (mode != PeriodMode::Month) {
        if (m_recordMonth) {
            bool y = false, m = false;
            const int year = m_recordMonth->section(u'-', 0, 0).toInt(&y);
            const int month = m_recordMonth->section(u'-', 1, 1).toInt(&m);
            if (y && m) {
                m_fyStart = month >= 4 ? year : year - 1;
                m_fyQuarter = reimb::quarterOfMonth(month);
            }
        } else if (m_recordYear) {
            m_fyStart = *m_recordYear;
        }
    }
    m_periodMode = mode;
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

void ReimbursementScreen::setRecordMonth(std::optional<QString> month)
{
    m_recordMonth = month;
    if (month)
        m_recordYear = yearOfKey(*month);
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

void ReimbursementScreen::setRecordYear(std::optional<int> year)
{
    m_recordYear = year;
    if (year && m_recordMonth && !m_recordMonth->startsWith(QString::number(*year) + u'-'))
        m_recordMonth.reset();
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

void ReimbursementScreen::setFy(int startYear, int quarter)
{
    m_fyStart = startYear;
    m_fyQuarter = std::clamp(quarter, 1, 4);
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

void ReimbursementScreen::setRecordStatus(std::optional<QString> status)
{
    m_recordStatus = status;
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

void ReimbursementScreen::setRecordEmployee(std::optional<qint64> employee)
{
    m_recordEmployee = employee;
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

QWidget *ReimbursementScreen::recordsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("recordsView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const QList<QJsonObject> period = periodRecords();
    // One pass over the period: the claims shown, the count of each status, what is paid and
    // "still owed" (pending claims at their amount, approved ones at what is payable).
    QList<QJsonObject> shown;
    QHash<QString, int> counts;
    double paid = 0;
    double owed = 0;
    int open = 0;
    {
        const QLatin1StringView statusKey("status"), amountKey("amount"),
            approvedKey("approved_amount");
        for (const QJsonObject &c : period) {
            const QJsonValue status = c.value(statusKey);
            const QString raw = status.toString();
            ++counts[raw];
            if (!m_recordStatus || raw == *m_recordStatus)
                shown.append(c);
            const QString s = status.isString() ? raw.trimmed() : str(status);
            if (s == u"PENDING") {
                owed += reimb::amount(c.value(amountKey));
                ++open;
            } else if (s == u"APPROVED") {
                owed += reimb::payable(c);
                ++open;
            } else if (s == u"PAID") {
                const QJsonValue v = c.value(approvedKey);
                if (!v.isNull() && !v.isUndefined())
                    paid += reimb::amount(v);
            }
        }
    }
    const QString label = periodLabel();
    const QString suffix = label.isEmpty() ? QString() : QStringLiteral(" in ") + label;
    const QString scopeWords = m_recordEmployee ? QStringLiteral("to this employee")
                               : everyoneScope() ? QStringLiteral("across everyone")
                                                 : QStringLiteral("across your team");
    col->addWidget(new TileRows({
        tile(QStringLiteral("tileRecordsPaid"), QStringLiteral("Reimbursed"), reimb::money(paid),
             QStringLiteral("paid out ") + scopeWords + suffix, QColor(0xFF00B853), QStringLiteral("check_circle")),
        tile(QStringLiteral("tileRecordsOwed"), QStringLiteral("Still owed"), reimb::money(owed),
             QString::number(open) + QStringLiteral(" claim(s) open") + suffix, QColor(0xFFFF9800),
             QStringLiteral("hourglass_empty")),
    }));

    auto *filters = new QWidget;
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *employee = new EmployeePicker(m_allPeople, m_recordEmployee);
    employee->setObjectName(QStringLiteral("recordEmployee"));
    connect(employee, &EmployeePicker::chosen, this, [this](std::optional<qint64> id) { setRecordEmployee(id); });
    grid->addWidget(employee, 0, 0);
    auto *modes = new QWidget;
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    const QList<std::pair<PeriodMode, QString>> modeList{
        {PeriodMode::Month, QStringLiteral("Month")},
        {PeriodMode::Quarter, QStringLiteral("Quarter")},
        {PeriodMode::FinancialYear, QStringLiteral("FY")}};
    for (const auto &[mode, name] : modeList) {
        auto *b = new QPushButton(name);
        b->setObjectName(QStringLiteral("periodMode_") + name);
        b->setCheckable(true);
        b->setChecked(mode == m_periodMode);
        b->setStyleSheet(mode == m_periodMode
                             ? QStringLiteral("QPushButton{background:#004B93;color:white;border:1px solid #004B93;padding:6px 14px;}")
                             : QStringLiteral("QPushButton{background:white;color:#1E293B;border:1px solid #E0E0E0;padding:6px 14px;}"));
        connect(b, &QPushButton::clicked, this, [this, mode] { setPeriodMode(mode); });
        modeRow->addWidget(b, 1);
    }
    grid->addWidget(modes, 0, 1);
    const int thisYear = date_utils::todayIst().year();
    const auto dropdown = [](const QString &name, const QString &label, QList<DropdownItem> items,
                             const QVariant &value) {
        auto *d = new SearchableDropdown;
        d->setObjectName(name);
        d->setLabel(label);
        d->setItems(items);
        d->setValue(value);
        return d;
    };
    if (m_periodMode == PeriodMode::Month) {
        QList<int> years;
        for (int y = thisYear + 2; y >= thisYear - 2; --y)
            years << y;
        for (int y : m_allYears)
            if (!years.contains(y))
                years << y;
        std::sort(years.begin(), years.end(), std::greater<int>());
        QList<DropdownItem> yearItems{{kAllYears, QStringLiteral("All years"), {}, {}}};
        for (int y : years)
            yearItems.append({y, QString::number(y), {}, {}});
        auto *year = dropdown(QStringLiteral("recordYear"), QStringLiteral("Year"), yearItems,
                              m_recordYear ? QVariant(*m_recordYear) : QVariant(kAllYears));
        connect(year, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            setRecordYear(chosenYear(v));
        });
        grid->addWidget(year, 1, 0);
        const int listYear = m_recordYear.value_or(thisYear);
        QList<DropdownItem> monthItems{{kAllMonths, QStringLiteral("All months"), {}, {}}};
        for (int m = 1; m <= 12; ++m) {
            const QString key = reimb::iso(listYear, m, 1).left(7);
            monthItems.append({key, m_recordYear ? shortMonth(m) : recordMonthLabel(key), {}, {}});
        }
        auto *month = dropdown(QStringLiteral("recordMonth"), QStringLiteral("Month"), monthItems,
                               m_recordMonth ? QVariant(*m_recordMonth) : QVariant(kAllMonths));
        connect(month, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            setRecordMonth(chosenMonth(v));
        });
        grid->addWidget(month, 1, 1);
    } else {
        const int fyNow = reimb::currentFyStart(date_utils::todayIst());
        QList<int> starts;
        for (int y = fyNow + 2; y >= fyNow - 2; --y)
            starts << y;
        for (int y : m_allFyStarts)
            if (!starts.contains(y))
                starts << y;
        std::sort(starts.begin(), starts.end(), std::greater<int>());
        QList<DropdownItem> fyItems;
        for (int y : starts)
            fyItems.append({y, reimb::fyLabel(y), {}, {}});
        auto *fy = dropdown(QStringLiteral("recordFy"), QStringLiteral("Financial year"), fyItems, m_fyStart);
        connect(fy, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            if (v.isValid())
                setFy(v.toInt(), m_fyQuarter);
        });
        grid->addWidget(fy, 1, 0);
        if (m_periodMode == PeriodMode::Quarter) {
            static const QStringList spans{"Apr-Jun", "Jul-Sep", "Oct-Dec", "Jan-Mar"};
            QList<DropdownItem> qs;
            for (int q = 1; q <= 4; ++q)
                qs.append({q, QStringLiteral("Q%1 (%2)").arg(q).arg(spans[q - 1]), {}, {}});
            auto *quarter = dropdown(QStringLiteral("recordQuarter"), QStringLiteral("Quarter"), qs, m_fyQuarter);
            connect(quarter, &SearchableDropdown::changed, this, [this](const QVariant &v) {
                if (v.isValid())
                    setFy(m_fyStart, v.toInt());
            });
            grid->addWidget(quarter, 1, 1);
        }
    }
    // Status chips with counts over the period's claims.
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> statuses{
        {QString(), QStringLiteral("All")},          {QStringLiteral("PENDING"), QStringLiteral("Pending")},
        {QStringLiteral("RETURNED"), QStringLiteral("Sent Back")}, {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
        {QStringLiteral("PAID"), QStringLiteral("Paid")},          {QStringLiteral("REJECTED"), QStringLiteral("Rejected")},
        {QStringLiteral("CANCELLED"), QStringLiteral("Cancelled")}};
    for (const auto &[code, name] : statuses) {
        const int n = code.isEmpty() ? int(period.size()) : counts.value(code);
        auto *chip = new QPushButton(QStringLiteral("%1 (%2)").arg(name).arg(n));
        chip->setObjectName(QStringLiteral("statusChip_") + (code.isEmpty() ? QStringLiteral("ALL") : code));
        const bool on = code.isEmpty() ? !m_recordStatus : m_recordStatus == code;
        const QColor color = code.isEmpty() ? QColor(0xFF004B93) : reimb::statusColor(code);
        QColor fill = color;
        fill.setAlphaF(0.12);
        chip->setStyleSheet(on ? QStringLiteral("QPushButton{color:%1;font-weight:600;border:1px solid %1;background:%2;border-radius:14px;padding:4px 10px;}")
                                     .arg(color.name(), fill.name(QColor::HexArgb))
                               : QStringLiteral("QPushButton{color:#1E293B;border:1px solid #E0E0E0;background:white;border-radius:14px;padding:4px 10px;}"));
        connect(chip, &QPushButton::clicked, this, [this, code, on] {
            setRecordStatus(on || code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    grid->addWidget(chips, 2, 0, 1, 2);
    col->addWidget(filters);

    // The export bar.
    QWidget *excel = nullptr;
    if (m_exporting) {
        excel = text(QStringLiteral("Exporting…"), QStringLiteral("color:#64748B;"));
        excel->setObjectName(QStringLiteral("exportingNote"));
    } else {
        auto *b = actionButton(QStringLiteral("excelButton"), QStringLiteral("Excel"), QColor(0xFF004B93));
        b->setEnabled(!shown.isEmpty());
        connect(b, &QPushButton::clicked, this, [this] { detach(exportRecords()); });
        excel = b;
    }
    col->addWidget(new WfSectionLabel(label.isEmpty() ? QStringLiteral("Claims on record")
                                                      : QStringLiteral("Claims in ") + label,
                                      QString::number(shown.size()), {}, {}, excel));

    // The empty state.
    const QString who = m_recordEmployee ? nameInList(m_all, *m_recordEmployee) : QString();
    QString kind = QStringLiteral("reimbursement request");
    if (m_recordStatus)
        for (const auto &[code, name] : statuses)
            if (code == *m_recordStatus)
                kind = name.toLower() + QStringLiteral(" request");
    QString emptyText;
    const bool filtered = m_recordEmployee || !label.isEmpty() || m_recordStatus;
    if (!who.isEmpty() && !label.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral(" found for ") + who + QStringLiteral(" in ") + label + u'.';
    else if (!who.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral(" found for ") + who + u'.';
    else if (!label.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral("s found for ") + label + u'.';
    else if (m_recordStatus)
        emptyText = QStringLiteral("No ") + kind + (everyoneScope() ? QStringLiteral("s on record yet.") : QStringLiteral("s on record for your team yet."));
    else
        emptyText = everyoneScope() ? QStringLiteral("No claims on record yet.") : QStringLiteral("No claims on record for your team yet.");
    QWidget *empty = nullptr;
    if (filtered) {
        auto *clear = actionButton(QStringLiteral("clearFilters"), QStringLiteral("Clear filters"), QColor(0xFF004B93));
        connect(clear, &QPushButton::clicked, this, [this] {
            m_recordEmployee.reset();
            m_recordStatus.reset();
            m_recordMonth.reset();
            m_recordYear.reset();
            m_periodMode = PeriodMode::Month;
            QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
        });
        empty = new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing matches these filters"), emptyText, clear);
    } else {
        empty = new WfEmpty(QStringLiteral("receipt_long"), QStringLiteral("Nothing on record"), emptyText);
    }
    return claimsPane(kRecords, view, {CardSection{shown, false, nullptr}}, empty, true, true, {});
}

QCoro::Task<> ReimbursementScreen::exportRecords()
{
    if (m_exporting)
        co_return;
    QPointer<ReimbursementScreen> self(this);
    m_exporting = true;
    rebuild();
    const QList<QJsonObject> shown = shownRecords();
    const QString base = recordsFileBase();
    const QStringList months = periodMonths(shown);
    const bool single = m_periodMode == PeriodMode::Month && m_recordMonth.has_value();
    const QString period = periodLabel().isEmpty() ? QStringLiteral("All time") : periodLabel();
    QString failure;
    try {
        auto t = ReimbursementExport::workbook(shown, this, base, months, single);
        co_await std::move(t);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_exporting = false;
    rebuild();
    if (failure.isEmpty())
        msg(QStringLiteral("Exported %1 claim(s) for %2.").arg(shown.size()).arg(period));
    else
        msg(failure, true);
}

// ---- Claimant's actions

QCoro::Task<> ReimbursementScreen::openForm(std::optional<QJsonObject> claim)
{
    QPointer<ReimbursementScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    if (claim)
        args.insert(QLatin1String(reimbursement_routes::argClaim), *claim);
    auto pushing = nav->push(reimbursement_routes::claimForm(), args);
    const QVariant result = co_await std::move(pushing);
    if (!self)
        co_return;
    const QString r = result.toString();
    if (r == u"draft")
        msg(QStringLiteral("Saved as a draft -- submit it when it's ready"));
    else if (r == u"submitted")
        msg(QStringLiteral("Claim submitted for approval"));
    else
        co_return;
    detach(load());
}

QCoro::Task<> ReimbursementScreen::submitDraft(QJsonObject claim)
{
    if (m_acting)
        co_return;
    m_acting = true;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::submitReimbursement(id));
    };
    co_await sendThenReload(QByteArray::number(id) + "submit", step,
                            QStringLiteral("Claim submitted for approval"));
}

QCoro::Task<> ReimbursementScreen::withdraw(QJsonObject claim)
{
    if (m_acting)
        co_return;
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Withdraw claim?");
    o.message = QStringLiteral("The claim is cancelled and goes to nobody.");
    o.confirmLabel = QStringLiteral("Withdraw");
    o.cancelLabel = QStringLiteral("No");
    o.icon = QStringLiteral("remove_circle_outline");
    o.tint = QColor(0xFFDC2626);
    auto asking = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    if (!yes) {
        m_acting = false;
        co_return;
    }
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::cancelReimbursement(id));
    };
    co_await sendThenReload(QByteArray::number(id) + "cancel", step, QStringLiteral("Claim withdrawn"));
}

QCoro::Task<> ReimbursementScreen::openReceipts(QJsonObject claim)
{
    const QList<reimb::ReceiptEntry> entries = reimb::claimReceipts(claim);
    if (entries.isEmpty()) {
        SnackBar::show(this, QStringLiteral("No receipt attached"), 4000);
        co_return;
    }
    QString path = entries.first().path;
    if (entries.size() > 1) {
        // Several receipts: a sheet lists them; the one tapped opens.
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("receiptsSheet"));
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(16, 14, 16, 14);
        col->setSpacing(4);
        auto *head = new QHBoxLayout;
        auto *headIcon = new QLabel(icons::glyph(QStringLiteral("receipt_long")));
        headIcon->setFont(icons::font(20));
        headIcon->setStyleSheet(QStringLiteral("color:#004B93;"));
        head->addWidget(headIcon);
        head->addWidget(text(QStringLiteral("%1 receipts").arg(entries.size()),
                             QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;")),
                        1);
        col->addLayout(head);
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E3E9F2;"));
        col->addWidget(rule);
        QList<QPushButton *> rows;
        for (const reimb::ReceiptEntry &e : entries) {
            auto *row = new QPushButton;
            row->setObjectName(QStringLiteral("receiptRow"));
            row->setFlat(true);
            row->setCursor(Qt::PointingHandCursor);
            row->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:8px;text-align:left;}"
                                              "QPushButton:hover{background:#F1F5F9;}"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(8, 8, 8, 8);
            const reimb::FileMark mark = reimb::receiptIcon(e.name);
            auto *icon = new QLabel(icons::glyph(mark.icon));
            icon->setObjectName(QStringLiteral("receiptMark"));
            icon->setProperty("iconName", mark.icon);
            icon->setFont(icons::font(20));
            icon->setStyleSheet(QStringLiteral("color:%1;").arg(mark.color.name()));
            line->addWidget(icon);
            auto *name = new ElidedLabel(e.name);
            name->setStyleSheet(QStringLiteral("color:#0F172A;"));
            line->addWidget(name, 1);
            auto *open = new QLabel(icons::glyph(QStringLiteral("open_in_new")));
            open->setFont(icons::font(18));
            open->setStyleSheet(QStringLiteral("color:#64748B;"));
            line->addWidget(open);
            for (QWidget *w : row->findChildren<QWidget *>())
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->setMinimumHeight(line->sizeHint().height());
            row->setProperty("receiptPath", e.path);
            col->addWidget(row);
            rows << row;
        }
        SheetHost *sheet = SheetHost::open(this, content);
        for (QPushButton *row : rows)
            connect(row, &QPushButton::clicked, sheet, [sheet, row] { sheet->done(row->property("receiptPath")); });
        QPointer<ReimbursementScreen> self(this);
        auto waiting = sheet->result();
        const QVariant chosen = co_await std::move(waiting);
        if (!self || !chosen.isValid())
            co_return;
        path = chosen.toString();
    }
    co_await media_auth::openRemoteDocument(this, ApiConfig::mediaUrl(path));
}

QCoro::Task<> ReimbursementScreen::editPolicy()
{
    QPointer<ReimbursementScreen> self(this);
    QJsonArray rows;
    QString failure;
    try {
        auto t = HrmsService::fetchReimbursementPolicy();
        rows = co_await std::move(t);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        msg(failure, true);
        co_return;
    }
    auto showing = reimb_dialogs::policyDialog(this, rows);
    const bool saved = co_await std::move(showing);
    if (self && saved)
        msg(QStringLiteral("Reimbursement policy saved"));
}

void registerReimbursementRoutes(Navigator &navigator)
{
    navigator.registerRoute(reimbursement_routes::screen(),
                            [](const QVariantMap &) -> QWidget * { return new ReimbursementScreen; });
    navigator.registerRoute(reimbursement_routes::claimForm(), [](const QVariantMap &args) -> QWidget * {
        const QVariant claim = args.value(QLatin1String(reimbursement_routes::argClaim));
        std::optional<QJsonObject> c;
        if (claim.isValid())
            c = claim.toJsonObject();
        return new ClaimFormScreen(c);
    });
}
