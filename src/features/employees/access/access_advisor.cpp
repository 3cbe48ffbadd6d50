/*
 * Presents an assessment of the accounts' login access: a tool button that pulses and carries a
 * count, and a sheet with a score ring, a summary and one card per finding. The sheet starts
 * load() from the event loop after construction; the answer lands in m_insights, and render()
 * rebuilds the whole body from it. A card's button runs apply(), which asks, then saves the
 * finding's rules through the send guard. m_running holds the account being fixed and keeps the
 * cards' buttons disabled meanwhile. Both coroutines check a QPointer after waiting, since the
 * sheet may be gone by the time they resume.
 */
#include "features/employees/access/access_advisor.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/employees/services/login_access_service.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace employee_ui;

namespace {

// Matches the exact lowercase names. "low" and an unknown severity both get the slate grey, so a
// level this code does not know is drawn as a minor one.
QColor severityColor(const QString &s)
{
    if (s == u"high")
        return QColor(0xDC2626);
    if (s == u"medium")
        return QColor(0xD97706);
    return QColor(0x64748B);
}

// Branches on the same two names as severityColor and has the same kind of fallback. A level added
// to one must be added to the other, or a card's icon and colour disagree.
QString severityIcon(const QString &s)
{
    if (s == u"high")
        return QStringLiteral("error");
    if (s == u"medium")
        return QStringLiteral("warning");
    return QStringLiteral("lightbulb");
}

// The posture ring: fills from empty to score/100 of the circle in 900 ms while the number in
// its centre counts up with it; both in the final score's band colour from the first frame.
class ScoreRing : public QWidget
{
public:
    // The score is clamped first: 120 gives a closed circle with the number 100, and a negative
    // score gives an empty ring with 0.
    explicit ScoreRing(qint64 score, bool animate) : m_score(std::clamp<qint64>(score, 0, 100))
    {
        setFixedSize(62, 62);
        // Zeroed before the property below is first set, so the property and the first paint both
        // start at 0. Without animation m_fill stays at 1.0 and the final number shows at once.
        if (animate)
            m_fill = 0;
        setProperty("shownNumber", shownNumber());
        if (!animate)
            return;
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QStringLiteral("advisorRingFill"));
        a->setDuration(900);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setEasingCurve(QEasingCurve::OutCubic);
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_fill = v.toReal();
            setProperty("shownNumber", shownNumber());
            update();
        });
        // The animation deletes itself when it ends, so no pointer to it is kept. As a child of
        // the ring it also goes when the ring is deleted in mid-fill.
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The number shown now: the fill fraction times 100, rounded.
    int shownNumber() const { return int(std::lround(m_fill * m_score)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 6 pixel pen straddles the outline, 3 on each side. The inset of 4 therefore keeps
        // the whole stroke inside the widget: 62 pixels leave a circle 54 across.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(QPen(QColor(0xF1F5F9), 6));
        p.drawEllipse(r);
        const QColor c = access_advisor::bandColor(m_score);
        p.setPen(QPen(c, 6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, counter-clockwise.
        // Starting at 90 * 16 puts the start at the top, and the negative span runs clockwise. A
        // full score of 75 gives -4320, which is 270 degrees.
        p.drawArc(r, 90 * 16, -int(m_fill * m_score * 360 * 16 / 100));
        QFont f = font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QString::number(shownNumber()));
    }

private:
    // Within 0..100, which keeps the arc to one turn at most.
    qint64 m_score;
    qreal m_fill = 1.0;
};

// Placeholder blocks whose opacity swings between 35 % and 70 % while the assessment loads.
class AdvisorSkeleton : public QWidget
{
public:
    AdvisorSkeleton()
    {
        setObjectName(QStringLiteral("advisorSkeleton"));
        setMinimumHeight(kHeight);
        m_shimmer = new QVariantAnimation(this);
        m_shimmer->setObjectName(QStringLiteral("advisorShimmer"));
        m_shimmer->setDuration(2 * 1100); // 1100 ms each way
        m_shimmer->setStartValue(0.0);
        m_shimmer->setKeyValueAt(0.5, 1.0);
        m_shimmer->setEndValue(0.0);
        m_shimmer->setLoopCount(-1);
        connect(m_shimmer, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_phase = v.toReal();
            update();
        });
    }
    // One loop takes m_phase from 0 to 1 and back, so the result goes 0.35, 0.70, 0.35 and joins
    // up without a jump where the loop restarts.
    qreal blockOpacity() const { return 0.35 + 0.35 * m_phase; }
    QSize sizeHint() const override { return {320, kHeight}; }

protected:
    // It shimmers only while on show.
    void showEvent(QShowEvent *) override { m_shimmer->start(); }
    // The endless animation would otherwise go on ticking behind the loaded page. The next show
    // starts it again from phase 0.
    void hideEvent(QHideEvent *) override { m_shimmer->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor grey(0xE2E8F0);
        grey.setAlphaF(blockOpacity());
        p.setBrush(grey);
        const int w = width();
        int y = 0;
        // Draws a block at y, then moves y past it and its gap, so the calls below must stay in
        // top-to-bottom order.
        const auto block = [&](int width, int height, int gapAfter) {
            p.drawRoundedRect(QRectF(0, y, width, height), 10, 10);
            y += height + gapAfter;
        };
        block(w, 92, 10);
        block(w, 74, 16);
        block(140, 12, 10);
        block(w, 64, 10);
        block(w, 64, 10);
        block(w, 64, 0);
    }

private:
    // The sum of the blocks and gaps drawn in paintEvent: the last 20 is the two gaps of 10
    // between the three 64 pixel blocks, 426 in all. Change both together, or the last block is
    // cut off or space is left under it.
    static constexpr int kHeight = 92 + 10 + 74 + 16 + 12 + 10 + 64 * 3 + 20;
    QVariantAnimation *m_shimmer = nullptr;
    qreal m_phase = 0;
};

// The style is bound to the object name, so the tinted background applies to the pill and is not
// inherited by the icon and text labels inside it.
QWidget *pill(const QString &icon, const QString &t, const QColor &c)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("advisorPill"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#advisorPill{background:rgba(%1,%2,%3,0.1);border-radius:10px;}")
                         .arg(c.red()).arg(c.green()).arg(c.blue()));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(iconLabel(icon, 13, c));
    row->addWidget(label(t, 11, c, 700));
    return w;
}

// Wraps a finished layout in a styled card. The name serves as both object name and style
// selector, so it must be a valid identifier; style is the bare declarations without braces. The
// layout must not belong to another widget yet, as setLayout gives it and its widgets to the card.
QWidget *boxed(QLayout *content, const QString &name, const QString &style)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1{%2}").arg(name, style));
    w->setLayout(content);
    return w;
}

} // namespace

namespace access_advisor {

// The lower bounds are inclusive: 85 is green, 84 and 60 are amber, 59 is red. The ring passes its
// clamped score and render() the raw one, which end in the same band.
QColor bandColor(qint64 score)
{
    if (score >= 85)
        return QColor(0x00B853);
    if (score >= 60)
        return QColor(0xD97706);
    return QColor(0xDC2626);
}

// Each later card takes 60 ms longer, up to the seventh: index 0 gives 300, index 3 gives 480, and
// index 6 and beyond 660. The cap keeps a long list from taking ever longer to settle.
int findingEntranceMs(int index)
{
    return std::min(index, 6) * 60 + 300;
}

// Text for the question in apply(). A rule with a label reads "mac (label)" and one without just
// its mac, joined by commas. An empty list gets a phrase of its own, so the question never ends in
// a blank.
QString rulesText(const QList<MacRule> &rules)
{
    if (rules.isEmpty())
        return QStringLiteral("none — every machine lock is removed");
    QStringList out;
    for (const MacRule &r : rules)
        out << (r.label.isEmpty() ? r.mac : r.mac + QStringLiteral(" (") + r.label + QLatin1Char(')'));
    return out.join(QStringLiteral(", "));
}

} // namespace access_advisor

AdvisorButton::AdvisorButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("accessAdvisor"));
    setToolTip(QStringLiteral("Access Advisor"));
    setAutoRaise(true);
    setIcon(icons::icon(QStringLiteral("auto_awesome"), Qt::white, 22));
    setFixedSize(40, 40);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("accessAdvisorBadge"));
    // The badge lies on top of the button, so clicks on it have to fall through to reach the
    // button.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(QStringLiteral("background:#DC2626;color:white;font-weight:700;font-size:10px;"
                                          "border-radius:7px;padding:0 4px;"));
    m_badge->hide();
    setIconSize(QSize(kIcon, kIcon));
    // Swings the icon's size, not the button's, so the surrounding layout stays still. It is only
    // set up here; setInputs() starts and stops it.
    m_pulse = new QVariantAnimation(this);
    m_pulse->setObjectName(QStringLiteral("accessAdvisorPulse"));
    m_pulse->setDuration(2 * 1600); // 1600 ms up, 1600 ms back
    m_pulse->setStartValue(1.0);
    m_pulse->setKeyValueAt(0.5, 1.1);
    m_pulse->setEndValue(1.0);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        const int side = int(std::lround(kIcon * m_scale));
        setIconSize(QSize(side, side));
    });
}

bool AdvisorButton::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

// May be called repeatedly with fresh values. The pulse follows high alone, while the badge also
// waits for loaded, so the button can pulse before a number is shown.
void AdvisorButton::setInputs(qint64 high, bool loaded, bool enabled)
{
    if (high < 1) {
        // Stopping leaves the icon at whatever size the swing had reached, so scale and icon size
        // are put back by hand.
        m_pulse->stop();
        m_scale = 1.0;
        setIconSize(QSize(kIcon, kIcon));
    } else if (!isPulsing()) {
        // Reached only when the pulse is not running yet: starting it on every call would throw
        // the swing back to its beginning.
        m_pulse->start();
    }
    setEnabled(enabled);
    m_badge->setVisible(loaded && high > 0);
    m_badge->setText(QString::number(high));
    m_badge->adjustSize();
    // The badge's width has just changed with its text, for example from 9 to 12, and it must be
    // placed again although the button kept its size. The handler ignores its argument, so null
    // will do.
    resizeEvent(nullptr);
}

void AdvisorButton::resizeEvent(QResizeEvent *)
{
    // The sixes cancel out: the badge sits flush in the top right corner. With a button 40 wide
    // and a badge 16 wide, x is 24 and y is 0.
    m_badge->move(width() - 6 - m_badge->width() + 6, 6 - 6);
}

// Builds the fixed parts once: handle, header, and the state view that switches between skeleton,
// failure and the scrolling page. Only m_body's content is replaced later, by render().
AdvisorSheet::AdvisorSheet(bool canEdit, QList<LoginAccessUser> accounts, QWidget *parent)
    : QWidget(parent), m_canEdit(canEdit), m_accounts(std::move(accounts)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("advisorSheet"));
    m_send = new send::SendGuard(this, {QStringLiteral("the fix"), QStringLiteral("applied")});
    // The guard reports through this callback, which turns its tone into a snack bar kind. That is
    // why apply() shows no message itself after a send that failed.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::Options so;
        so.kind = send::snackKind(tone);
        SnackBar::show(this, text, so);
    });
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#advisorSheet{background:#F8FAFC;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new SheetDragHandle(0.5, 0.95, QColor(0xCBD5E1), this));
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 12, 16, 0);
    head->addWidget(iconLabel(QStringLiteral("auto_awesome"), 20, QColor(0x6D28D9)));
    head->addWidget(label(QStringLiteral("Access Advisor"), 16, QColor(0x0F172A), 700), 1);
    m_rerun = new QToolButton(this);
    m_rerun->setObjectName(QStringLiteral("advisorRerun"));
    m_rerun->setToolTip(QStringLiteral("Re-run"));
    m_rerun->setAutoRaise(true);
    m_rerun->setIcon(icons::icon(QStringLiteral("refresh"), QColor(0x475569), 20));
    // Off until the first answer or failure; from then on the phaseChanged handler below decides.
    m_rerun->setEnabled(false);
    connect(m_rerun, &QToolButton::clicked, this, [this] { detach(load()); });
    head->addWidget(m_rerun);
    outer->addLayout(head);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    m_body = new QVBoxLayout(page);
    m_body->setContentsMargins(16, 10, 16, 16);
    m_body->setSpacing(10);
    scroll->setWidget(page);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("advisorState"));
    auto *loading = new QWidget;
    auto *lv = new QVBoxLayout(loading);
    lv->setContentsMargins(16, 10, 16, 16);
    lv->setSpacing(10);
    lv->addWidget(new AdvisorSkeleton);
    auto *wait = label(QStringLiteral("Reading every account's policy…"), 12, QColor::fromRgba(kSlate));
    wait->setObjectName(QStringLiteral("advisorLoading"));
    wait->setAlignment(Qt::AlignCenter);
    lv->addWidget(wait);
    lv->addStretch();
    m_state->setLoadingWidget(loading);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Re-run asks once an assessment or a failure is on show.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        m_rerun->setEnabled(p == LoadedStateView::Phase::Rows || p == LoadedStateView::Phase::Failed);
    });
    outer->addWidget(m_state, 1);
    // Runs once control is back in the event loop, so whoever creates the sheet can still place it
    // and connect to loaded() before the first fetch begins.
    QTimer::singleShot(0, this, [this] { detach(load()); });
}

// Fetches an assessment and shows it or its failure. Runs may overlap: each takes a number from
// m_state->begin(), and one that is no longer current returns without touching the state or
// emitting loaded().
QCoro::Task<> AdvisorSheet::load()
{
    QPointer<AdvisorSheet> self(this);
    const int load = m_state->begin();
    m_insights.reset();
    m_error.reset();
    std::optional<AccessInsights> got;
    std::optional<QString> failure;
    try {
        auto call = LoginAccessService::insights(true);
        AccessInsights answer = co_await std::move(call);
        got = std::move(answer);
    } catch (...) {
        // The failure is kept as text and handled after the try block, so success and failure go
        // through the same checks below.
        failure = failureText(std::current_exception());
    }
    // Only the newest run is shown.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    m_insights = got;
    // Tells the next render() to play the entrances; a failed run leaves nothing to animate.
    m_fresh = got.has_value();
    m_error = failure;
    if (failure) {
        m_state->fail(load, *failure);
    } else {
        // The body is filled before the state view is told of success, so the page is not revealed
        // with old or missing content.
        render();
        m_state->succeed(load, 1);
    }
    // Emitted for a failure as well as for an answer.
    emit loaded();
}

// Asks, then saves the finding's rules for its account. The finding is taken by value because
// render() replaces the cards and a re-run drops m_insights while this is suspended. A second call
// returns at once while m_running is set, as does one without rules or without the right to edit.
QCoro::Task<> AdvisorSheet::apply(AccessFinding finding)
{
    if (m_running || !finding.actionRules || !m_canEdit)
        co_return;
    QPointer<AdvisorSheet> self(this);
    // The "now" side of the question comes from the accounts handed over when the sheet was
    // opened, not from the assessment.
    QList<MacRule> current;
    for (const LoginAccessUser &u : m_accounts)
        if (u.id == finding.userId)
            current = u.macRules;
    workforce_ui::ConfirmOptions o;
    o.title = finding.actionLabel.value_or(QStringLiteral("Apply")) + QStringLiteral(" for ") + finding.user + QLatin1Char('?');
    o.message = QStringLiteral("Machine lock now: ") + access_advisor::rulesText(current) +
                QStringLiteral("\nAfter this fix: ") + access_advisor::rulesText(*finding.actionRules);
    o.confirmLabel = QStringLiteral("Apply");
    o.icon = QStringLiteral("bolt");
    o.tint = QColor(0x6D28D9);
    m_running = finding.userId; // one fix at a time, the question included
    render();
    auto ask = workforce_ui::wfConfirm(this, o);
    const bool ok = co_await std::move(ask);
    if (!self)
        co_return;
    // Declining has to release m_running and redraw, or the buttons would stay disabled.
    if (!ok) {
        m_running.reset();
        render();
        co_return;
    }
    const qint64 userId = finding.userId;
    const QList<MacRule> rules = *finding.actionRules;
    // Shared by this coroutine and the two callbacks: whichever of step and check learns the saved
    // account stores it here.
    auto saved = std::make_shared<std::optional<SaveResult>>();
    // Captures values and no sheet pointer, so a save under way can finish after the sheet is
    // gone.
    send::SendStep step = [userId, rules, saved](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto call = LoginAccessService::save(userId, rules);
            SaveResult answer = co_await std::move(call);
            *saved = std::move(answer);
        } catch (...) {
            // The outcome's kind comes from the exception, but its message is replaced with
            // failureText's wording, the same as load() uses.
            send::Outcome failed = send::Outcome::fromError(std::current_exception());
            failed.message = failureText(std::current_exception());
            co_return failed;
        }
        co_return send::Outcome::done();
    };
    // After a time-out: whether the account's machine lock now reads as the fix sets it.
    send::CheckStep check = [userId, rules, saved]() -> QCoro::Task<send::CheckResult> {
        // Reduces rules to comparable addresses: trimmed, upper case and sorted, labels left out.
        // " aa:01" equals "AA:01" and order does not matter, but duplicates count, so a list with
        // an address twice differs from one with it once.
        const auto macs = [](const QList<MacRule> &list) {
            QStringList out;
            for (const MacRule &r : list)
                out << r.mac.trimmed().toUpper();
            out.sort();
            return out;
        };
        try {
            auto fetching = LoginAccessService::fetch();
            const LoginAccessData data = co_await std::move(fetching);
            for (const LoginAccessUser &u : data.users) {
                if (u.id != userId)
                    continue;
                if (macs(u.macRules) != macs(rules))
                    co_return send::CheckResult::notFound();
                *saved = SaveResult{u, {}};
                // The account as just read stands in for the answer that never came, so a
                // confirmed save carries a result just like an answered one.
                co_return send::CheckResult::found();
            }
            // The account is no longer in the list, so the fix cannot be found on it.
            co_return send::CheckResult::notFound();
        } catch (...) {
            // A failed read proves nothing either way, so it must not be reported as not found.
            co_return send::CheckResult::unknown(failureText(std::current_exception()));
        }
    };
    // The rules as JSON serve only the fingerprint; the save itself sends the list captured in
    // step. The fingerprint is built from account and rules, so two findings that set the same
    // rules on one account count as the same fix.
    QJsonArray body;
    for (const MacRule &r : rules)
        body.append(r.toJson());
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QJsonObject{{QStringLiteral("user"), userId}, {QStringLiteral("mac_rules"), body}}),
                    step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok() && *saved) {
        if (SheetHost *host = SheetHost::of(this))
            host->done(QVariant::fromValue(true));
        m_result = *saved;
        co_return;
    }
    // The fix did not go through or could not be confirmed: the buttons come back and the user may
    // try again.
    m_running.reset();
    render();
}

// Shows the sheet and suspends until its host closes. None is returned when no host could be
// opened or the sheet no longer exists afterwards.
QCoro::Task<std::optional<SaveResult>> AdvisorSheet::open(QWidget *context, bool canEdit, QList<LoginAccessUser> accounts)
{
    auto *sheet = new AdvisorSheet(canEdit, std::move(accounts));
    SheetOptions o;
    o.heightFactor = 0.85;
    o.maxHeightFactor = 0.95;
    SheetHost *host = SheetHost::open(context, sheet, o);
    if (!host)
        co_return std::nullopt;
    // The sheet may be deleted during the wait, so it is read through this guard and not through
    // the raw pointer.
    QPointer<AdvisorSheet> guard(sheet);
    auto closed = host->result();
    co_await std::move(closed);
    // The sheet is deleted only after this resumes.
    std::optional<SaveResult> result = guard ? guard->m_result : std::nullopt;
    co_return result;
}

// Rebuilds the body from m_insights, m_running and m_canEdit. apply() calls it before its first
// suspension, hence from inside the click of a button that is in this very body; keep that in mind
// when changing how the old widgets are cleared.
void AdvisorSheet::render()
{
    clearLayout(m_body, LayoutClear::Retire);
    // While a run is loading or after it failed there is no assessment, and the body stays empty.
    // apply() may redraw in that state.
    if (!m_insights)
        return;
    const AccessInsights &in = *m_insights;
    auto *score = new QHBoxLayout;
    score->setContentsMargins(14, 12, 14, 12);
    score->setSpacing(14);
    // The entrances play once per assessment, not on every redraw (a fix that runs).
    const bool animate = m_fresh;
    // Used up here, so a redraw for a running fix shows the ring full and the cards in place.
    m_fresh = false;
    auto *ring = new ScoreRing(in.score, animate);
    ring->setObjectName(QStringLiteral("advisorScore"));
    ring->setProperty("bandColor", access_advisor::bandColor(in.score));
    score->addWidget(ring);
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("Access posture"), 14, QColor(0x0F172A), 700));
    auto *pills = new QHBoxLayout;
    pills->addWidget(pill(QStringLiteral("error"), QStringLiteral("%1 urgent").arg(in.count("high")), severityColor("high")));
    pills->addWidget(pill(QStringLiteral("warning"), QStringLiteral("%1 review").arg(in.count("medium")), severityColor("medium")));
    pills->addWidget(pill(QStringLiteral("info"), QStringLiteral("%1 minor").arg(in.count("low")), severityColor("low")));
    pills->addStretch();
    right->addLayout(pills);
    // A figure missing from the stats reads as 0.
    right->addWidget(label(QStringLiteral("%1 accounts · %2 machine-locked · %3 device-restricted")
                               .arg(in.stats.value("users", 0))
                               .arg(in.stats.value("machine_locked", 0))
                               .arg(in.stats.value("device_restricted", 0)),
                           11.5, QColor::fromRgba(kSlate)));
    score->addLayout(right, 1);
    m_body->addWidget(boxed(score, QStringLiteral("advisorScoreCard"), QStringLiteral("background:white;border:1px solid #E2E8F0;border-radius:12px;")));
    auto *summary = new QVBoxLayout;
    summary->setContentsMargins(14, 10, 14, 12);
    auto *sh = new QHBoxLayout;
    sh->addWidget(iconLabel(in.byAi() ? QStringLiteral("auto_awesome") : QStringLiteral("rule_folder"), 16, QColor(0x6D28D9)));
    sh->addWidget(label(in.byAi() ? QStringLiteral("AI summary") : QStringLiteral("Rule-based summary"), 12, QColor(0x6D28D9), 700), 1);
    summary->addLayout(sh);
    summary->addWidget(label(in.summary, 12.5, QColor(0x1E293B), 400, true));
    QWidget *summaryCard =
        boxed(summary, QStringLiteral("advisorSummary"),
              QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #F5F3FF,stop:1 #EFF6FF);"
                             "border:1px solid #DDD6FE;border-radius:12px;"));
    m_body->addWidget(summaryCard);
    if (animate)
        effects::enter(summaryCard, 0, 520, QPoint(0, 10));
    if (in.findings.isEmpty()) {
        auto *none = label(QStringLiteral("Nothing to flag."), 12.5, QColor::fromRgba(kSlate));
        none->setAlignment(Qt::AlignCenter);
        m_body->addWidget(none);
    } else {
        m_body->addWidget(label(QStringLiteral("%1 finding(s)").arg(in.findings.size()), 12.5, QColor::fromRgba(kSlate), 700));
    }
    int index = 0;
    for (const AccessFinding &f : in.findings) {
        auto *col = new QVBoxLayout;
        col->setContentsMargins(14, 10, 14, 10);
        auto *top = new QHBoxLayout;
        top->addWidget(iconLabel(severityIcon(f.severity), 18, severityColor(f.severity)), 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->addWidget(label(f.title, 13, severityColor(f.severity), 700, true));
        names->addWidget(label(f.user, 11.5, QColor::fromRgba(kSlate)));
        top->addLayout(names, 1);
        col->addLayout(top);
        col->addWidget(label(f.detail, 12, QColor::fromRgba(kSlate), 400, true));
        // A finding without replacement rules is information only, and a user who may not edit
        // sees no buttons at all.
        if (f.actionRules && m_canEdit) {
            // Compares accounts, not findings: if two findings with a fix concern the same
            // account, both show the spinner.
            const bool runningHere = m_running == f.userId;
            auto *go = new QPushButton(f.actionLabel.value_or(QStringLiteral("Apply")));
            go->setObjectName(QStringLiteral("advisorApply"));
            if (runningHere) {
                // A small spinner in place of the bolt while this account's fix runs.
                auto *spin = new Spinner(14, 2, QColor(0x6D28D9), go);
                spin->setObjectName(QStringLiteral("advisorApplySpinner"));
                spin->move(10, 7);
                // The leading spaces make room for the spinner, which is placed by hand at the
                // button's left edge and is not part of its layout.
                go->setText(QStringLiteral("     ") + go->text());
            } else {
                go->setIcon(icons::icon(QStringLiteral("bolt"), QColor(0x6D28D9), 16));
            }
            // While any fix runs every button is disabled, not just the one of that account, to
            // match the check at the top of apply().
            go->setEnabled(!m_running);
            go->setStyleSheet(QStringLiteral("QPushButton{background:#EDE9FE;color:#6D28D9;border:none;border-radius:8px;padding:5px 12px;font-weight:600;}"));
            // The finding is captured by value, as f refers into m_insights, which a re-run
            // empties while the button may still exist.
            connect(go, &QPushButton::clicked, this, [this, f] { detach(apply(f)); });
            col->addWidget(go, 0, Qt::AlignRight);
        }
        QWidget *card = boxed(col, QStringLiteral("advisorFinding"), QStringLiteral("background:white;border:1px solid #E2E8F0;border-radius:12px;"));
        m_body->addWidget(card);
        // index counts cards from the top, so lower cards settle later.
        if (animate)
            effects::enter(card, 0, access_advisor::findingEntranceMs(index), QPoint(0, 12));
        ++index;
    }
    // Takes up the spare height, so a short list stays at the top and is not spread over the page.
    m_body->addStretch();
}
