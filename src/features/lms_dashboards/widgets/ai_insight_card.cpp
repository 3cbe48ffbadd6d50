/*
 * Shows an AI-written brief on a card and keeps it up to date. Three members decide what the body
 * shows, tested in the order m_loading, m_error, m_data, and rebuild() recreates the body from
 * them whenever load() changes them. load() runs from the constructor, the refresh button, the
 * retry block and openLead(), and a request number makes sure that the newest call alone may
 * change the card. Two animations work beside this: m_sheen sweeps the placeholder and header
 * during a load, and m_type types out the headline afterwards. Both write to widgets that
 * rebuild() replaces, so the order of stopping, clearing and starting matters.
 */
#include "features/lms_dashboards/widgets/ai_insight_card.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/effects.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/leads/services/lead_ai_service.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/widgets/dashboard_nav.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ai_card {

// A round gauge with its score in the middle: a faint full circle, with an arc over it that grows
// clockwise from the top.
class ScoreRing : public QWidget
{
public:
    ScoreRing(int score, QWidget *parent) : QWidget(parent), m_score(score)
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = dashboard_rules::scoreColor(m_score);
        QColor faint = color;
        faint.setAlphaF(0.15);
        // Half of the 4-point pen falls outside the outline, so an inset of 3 keeps the stroke
        // inside the 36-point square with 1 point to spare.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(faint, 4));
        p.drawEllipse(r);
        p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock and positive
        // values anticlockwise. So 90 * 16 is the top and the minus sign runs clockwise; a score
        // of 75 gives -4320, which is 270 degrees. The arc is clamped to 0..100, but the number
        // drawn below is the raw score.
        p.drawArc(r, 90 * 16, -int(360 * 16 * std::clamp(m_score, 0, 100) / 100.0));
        p.setPen(color);
        p.setFont(lm_look::ui(10, 700));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_score));
    }

private:
    int m_score;
};

QLabel *text(const QString &t, const QFont &font, QRgb color, QWidget *parent,
             const QString &name = {})
{
    auto *l = lm_look::label(t, font, color, parent, name);
    l->setWordWrap(true);
    return l;
}

// Makes one placeholder bar whose width follows the card, through layout stretch: 70 gives the bar
// 70 parts and the empty space 30. At 100 no stretch is added and the bar fills the row.
QWidget *bar(int percentOfWidth, int height, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto *b = new QFrame(holder);
    // The sheen animation finds the bars by this object name, so renaming it here alone would
    // leave them plain grey.
    b->setObjectName(QStringLiteral("aiSkeletonBar"));
    b->setFixedHeight(height);
    b->setStyleSheet(QStringLiteral("background:#E2E8F0;border-radius:6px;"));
    row->addWidget(b, percentOfWidth);
    if (percentOfWidth < 100)
        row->addStretch(100 - percentOfWidth);
    return holder;
}

// The header band's navy-to-green gradient; while loading a light sweep runs across it at x
// (0 to 1), negative for none.
QString headerCss(double x)
{
    const QColor from(0x0B, 0x2A, 0x55), to(0x04, 0x78, 0x57);
    // Gives the gradient's own colour at position t, moved towards white by lift, so the sweep
    // brightens the band instead of covering it. At t 0.5 and lift 0.22 red goes from 7.5 to 61
    // and green from 81 to 119.
    const auto at = [&](double t, double lift) {
        t = std::clamp(t, 0.0, 1.0);
        const auto mix = [&](int a, int b) { return int(a + (b - a) * t + (255 - (a + (b - a) * t)) * lift); };
        return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())).name();
    };
    QString stops = QStringLiteral("stop:0 %1,").arg(from.name());
    if (x >= 0) {
        // The three stops are kept in order and strictly between the fixed stops at 0 and 1. At x
        // 0 they are 0.001, 0.002 and 0.180; at x 1 they are 0.820, 0.998 and 0.999. So the light
        // enters and leaves at the edges without two stops falling on one position.
        const double a = std::max(0.001, x - 0.18), m = std::clamp(x, 0.002, 0.998), b = std::min(0.999, x + 0.18);
        // Three decimals are the fewest that still tell 0.001 from 0.002. The outer two stops have
        // no lift, so the light fades back into the band on both sides.
        stops += QStringLiteral("stop:%1 %2,stop:%3 %4,stop:%5 %6,")
                     .arg(a, 0, 'f', 3).arg(at(a, 0))
                     .arg(m, 0, 'f', 3).arg(at(m, 0.22))
                     .arg(b, 0, 'f', 3).arg(at(b, 0));
    }
    stops += QStringLiteral("stop:1 %1").arg(to.name());
    return QStringLiteral("QFrame#aiInsightHeader{border-top-left-radius:20px;border-top-right-radius:20px;"
                          "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,%1);}")
        .arg(stops);
}

} // namespace ai_card

AiInsightCard::AiInsightCard(std::function<void()> onLeadClosed, QWidget *parent)
    : QWidget(parent), m_onLeadClosed(std::move(onLeadClosed))
{
    setObjectName(QStringLiteral("aiInsightCard"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("aiInsightFrame"));
    card->setStyleSheet(QStringLiteral(
        "QFrame#aiInsightFrame{background:white;border:1px solid #E2E8F0;border-radius:20px;}"));
    effects::addShadow(card, effects::Shadow{24, QPoint(0, 8), QColor(0x1E, 0x29, 0x3B, 13), 20});
    outer->addWidget(card);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QFrame(card);
    header->setObjectName(QStringLiteral("aiInsightHeader"));
    // A negative position gives the plain gradient; load() sets the same when it ends.
    header->setStyleSheet(ai_card::headerCss(-1));
    m_header = header;
    auto *hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(20, 14, 14, 14);
    hrow->setSpacing(10);
    hrow->addWidget(lm_look::label(QStringLiteral("✦"), lm_look::ui(16, 700), 0xFFFFFFFF, header));
    m_title = lm_look::label(QString(), lm_look::display(16, 700), 0xFFFFFFFF, header,
                             QStringLiteral("aiInsightTitle"));
    hrow->addWidget(m_title, 1);
    m_refresh = new QToolButton(header);
    m_refresh->setObjectName(QStringLiteral("aiInsightRefresh"));
    m_refresh->setText(QStringLiteral("↻"));
    m_refresh->setToolTip(QStringLiteral("Rebuild the brief"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setStyleSheet(QStringLiteral(
        "QToolButton{color:white;background:rgba(255,255,255,0.15);border:none;border-radius:10px;"
        "font-size:16px;padding:4px 9px;}QToolButton:disabled{color:rgba(255,255,255,0.4);}"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(load(true)); });
    hrow->addWidget(m_refresh);
    col->addWidget(header);
    auto *body = new QWidget(card);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(20, 16, 20, 18);
    m_body->setSpacing(10);
    col->addWidget(body);
    // The shimmer sweeping across the placeholder bars while a load runs.
    m_sheen = new QVariantAnimation(this);
    m_sheen->setDuration(1600);
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setLoopCount(-1);
    // On each step the bright stop moves across all placeholder bars and the header together. At x
    // 0.5 the bar stops lie at 0.300, 0.500 and 0.700; near the ends they are clamped as in
    // headerCss(). The bars are looked up each time because rebuild() makes new ones.
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double x = v.toDouble();
        const QString css = QStringLiteral("QFrame#aiSkeletonBar{border-radius:6px;background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
                                           "stop:0 #E2E8F0,stop:%1 #E2E8F0,stop:%2 #F8FAFC,stop:%3 #E2E8F0,stop:1 #E2E8F0);}")
                                .arg(std::max(0.001, x - 0.2), 0, 'f', 3)
                                .arg(std::clamp(x, 0.002, 0.998), 0, 'f', 3)
                                .arg(std::min(0.999, x + 0.2), 0, 'f', 3);
        for (QFrame *bar : findChildren<QFrame *>(QStringLiteral("aiSkeletonBar")))
            bar->setStyleSheet(css);
        m_header->setStyleSheet(ai_card::headerCss(x));
    });
    m_type = new QVariantAnimation(this);
    m_type->setDuration(1100);
    m_type->setStartValue(0.0);
    m_type->setEndValue(1.0);
    // Shows a growing part of the headline. Both checks are needed: rebuild() clears m_headline
    // when the label goes, and load() clears m_data when a new request starts.
    connect(m_type, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_headline && m_data)
            m_headline->setText(dashboard_rules::typedPrefix(m_data->headline, v.toDouble()));
    });
    rebuild();
    // A QCoro task runs at once up to its first suspension, so load() already uses the layout and
    // both animations here. It must stay after everything built above. False asks for no refresh,
    // unlike the other callers.
    detach(load(false));
}

// Without data, that is during a load or after a failure, this falls back to the personal title,
// as it does for scopes other than TL and ADMIN. A team brief therefore changes its title while it
// reloads.
QString AiInsightCard::title() const
{
    const QString scope = m_data ? m_data->scope : QString();
    if (scope == u"TL")
        return QStringLiteral("Team brief");
    if (scope == u"ADMIN")
        return QStringLiteral("Company brief");
    return QStringLiteral("Your morning brief");
}

// Adds the owner, as in "reason · owner", when the brief covers more than the user's own leads. An
// empty scope also counts as not USER, so the owner is shown then too.
QString AiInsightCard::reasonLine(const LeadAiFocus &focus, const QString &scope)
{
    if (scope != u"USER" && !focus.owner.isEmpty())
        return focus.reason + QStringLiteral(" · ") + focus.owner;
    return focus.reason;
}

// Fetches the brief and moves the card from loading to either data or error. Calls may overlap:
// each takes a new number from m_request, and an older call that finishes late leaves without
// touching the card.
QCoro::Task<> AiInsightCard::load(bool refresh)
{
    // The card can be destroyed while the request is awaited; this pointer then becomes null,
    // which the bare this would not.
    QPointer<AiInsightCard> self(this);
    const quint64 request = ++m_request;
    m_loading = true;
    m_error.reset();
    // Old results go before rebuild(), so the title and body switch to the loading state together.
    m_data.reset();
    rebuild();
    m_sheen->start();
    // The outcome is held in locals until the check after the await, because on resuming the
    // members may no longer exist or may belong to a newer request.
    std::optional<LeadAiInsights> got;
    QString failure;
    try {
        QCoro::Task<LeadAiInsights> asking = LeadAiService::insights(refresh);
        LeadAiInsights answer = co_await std::move(asking);
        got = std::move(answer);
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    // self has to be tested first, since m_request is a member. If request 1 returns after request
    // 2 began, 1 != 2 and it stops here, leaving the sheen and m_loading to request 2; loaded() is
    // not emitted for it.
    if (!self || request != m_request)
        co_return;
    m_sheen->stop();
    // The stopped sweep would otherwise stay frozen in the header at its last position.
    m_header->setStyleSheet(ai_card::headerCss(-1));
    m_loading = false;
    if (got) {
        m_data = std::move(got);
    } else {
        failure.replace(QStringLiteral("Exception: "), QString());
        // m_error is set even if the text is empty: having a value is what marks the failure, and
        // rebuild() supplies a general sentence for an empty one.
        m_error = failure;
    }
    rebuild();
    // This has to follow rebuild(), which stops m_type and creates the new headline label. The
    // label is emptied first so that the full text does not flash before the typing starts.
    if (m_data && m_headline) {
        m_headline->setText(QString());
        m_type->stop();
        m_type->start();
    }
    // Sent after success and failure alike, once the body is in its final state.
    emit loaded();
}

// Waits for the lead's follow-ups to be done with, then tells the owner of the card and asks for a
// fresh brief, since the work on the lead may have changed its figures.
QCoro::Task<> AiInsightCard::openLead(qint64 leadId)
{
    QPointer<AiInsightCard> self(this);
    QCoro::Task<> opening = dashboard_nav::openFollowUps(this, leadId, false, true);
    co_await std::move(opening);
    // The card may have gone during the wait, so self is checked before m_live is used.
    if (!self || !m_live->isLive())
        co_return;
    if (m_onLeadClosed)
        m_onLeadClosed();
    co_await load(true);
}

void AiInsightCard::rebuild()
{
    // The typing animation writes through m_headline, so it is stopped and the pointer cleared
    // before the label is removed; otherwise a later step would write to a deleted widget.
    m_type->stop();
    m_headline = nullptr;
    // This can run inside a signal of a widget it removes: the retry block's signal calls load(),
    // which calls rebuild() at once. Deletion therefore has to wait until that signal has
    // returned.
    clearLayout(m_body, LayoutClear::HideAndDeleteLater);
    m_title->setText(title());
    // Refresh cannot be clicked again during a load; openLead() can still start a second one,
    // which the request number covers.
    m_refresh->setEnabled(!m_loading);
    QWidget *host = m_body->parentWidget();
    if (m_loading) {
        auto *skeleton = new QWidget(host);
        skeleton->setObjectName(QStringLiteral("aiInsightSkeleton"));
        auto *col = new QVBoxLayout(skeleton);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        // Three thin bars of uneven width stand for lines of text, and the taller one after them
        // for a row.
        for (int pct : {100, 92, 55})
            col->addWidget(ai_card::bar(pct, 12, skeleton));
        col->addSpacing(6);
        col->addWidget(ai_card::bar(70, 40, skeleton));
        m_body->addWidget(skeleton);
        return;
    }
    if (m_error) {
        auto *failure = new ErrorRetryBlock(
            m_error->isEmpty() ? QStringLiteral("Couldn't build the brief.") : *m_error, host);
        failure->setObjectName(QStringLiteral("aiInsightError"));
        failure->setIcon(QStringLiteral("cloud_off"));
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this] { detach(load(true)); });
        m_body->addWidget(failure);
        return;
    }
    m_body->addWidget(content());
}

// Builds the loaded body from top to bottom: headline, signals, leads to work, team and footer.
// Sections without entries leave out their heading as well, and without data the box stays empty.
// m_headline is set here for the typing animation to use.
QWidget *AiInsightCard::content()
{
    auto *box = new QWidget(m_body->parentWidget());
    box->setObjectName(QStringLiteral("aiInsightContent"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    if (!m_data)
        return box;
    const LeadAiInsights &d = *m_data;
    m_headline = ai_card::text(d.headline, lm_look::display(15, 600), lm_look::ink, box,
                               QStringLiteral("aiInsightHeadline"));
    col->addWidget(m_headline);
    // At most four signals are shown, in the order received.
    for (int i = 0; i < d.signalItems.size() && i < 4; ++i) {
        const LeadAiSignal &s = d.signalItems.at(i);
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("aiSignal"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        const bool bad = s.tone == u"bad";
        const bool good = s.tone == u"good";
        // A tone other than "bad" or "good", including an empty one, is shown as amber with the
        // clock-like glyph.
        const QRgb tone = bad ? lm_look::red : good ? lm_look::green : lm_look::amber;
        auto *badge = lm_look::label(bad ? QStringLiteral("!") : good ? QStringLiteral("✓")
                                                                      : QStringLiteral("◷"),
                                     lm_look::ui(12, 800), tone, row);
        // A fixed 24 by 24 with the 12-point radius below makes the badge a circle; another size
        // needs another radius.
        badge->setFixedSize(24, 24);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;color:%2;")
                                 .arg(lm_look::css(tone, 0.12), lm_look::css(tone)));
        h->addWidget(badge, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ai_card::text(s.title, lm_look::ui(13, 700), lm_look::ink, row));
        if (!s.detail.isEmpty())
            texts->addWidget(ai_card::text(s.detail, lm_look::ui(12.5, 500), lm_look::muted, row));
        h->addLayout(texts, 1);
        col->addWidget(row);
    }
    if (!d.focus.isEmpty()) {
        col->addWidget(lm_look::label(QStringLiteral("WORK THESE FIRST"), lm_look::ui(11, 800),
                                      lm_look::muted, box));
        // Unlike signals and team rows, the focus list has no limit here, so its length is what
        // the service returns.
        for (const LeadAiFocus &f : d.focus) {
            auto *row = new QPushButton(box);
            row->setObjectName(QStringLiteral("aiFocusRow"));
            row->setProperty("leadId", f.leadId);
            row->setCursor(Qt::PointingHandCursor);
            row->setFlat(true);
            row->setStyleSheet(QStringLiteral("QPushButton#aiFocusRow{text-align:left;border:1px "
                                              "solid #E2E8F0;border-radius:12px;background:#F8FAFC;}"
                                              "QPushButton#aiFocusRow:hover{background:#EEF2F7;}"));
            // A push button ignores the layout inside it when it reports its size, so without this
            // the row would collapse. The 36-point ring plus margins of 8 above and below needs
            // 52.
            row->setMinimumHeight(56);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(10, 8, 12, 8);
            h->setSpacing(10);
            h->addWidget(new ai_card::ScoreRing(int(f.score), row));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto *name = lm_look::label(f.name, lm_look::ui(13, 700), lm_look::ink, row);
            auto *reason = lm_look::label(reasonLine(f, d.scope), lm_look::ui(12, 500),
                                          lm_look::muted, row, QStringLiteral("aiFocusReason"));
            // Mouse events over the texts go to the row button, so the whole row reacts as one.
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            reason->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(name);
            texts->addWidget(reason);
            h->addLayout(texts, 1);
            h->addWidget(lm_look::label(QStringLiteral("›"), lm_look::ui(18, 600), lm_look::muted, row));
            // f refers into m_data, which load() resets, so the click handler keeps its own copy
            // of the id.
            const qint64 id = f.leadId;
            connect(row, &QPushButton::clicked, this, [this, id] { detach(openLead(id)); });
            col->addWidget(row);
        }
    }
    if (!d.team.isEmpty()) {
        col->addWidget(lm_look::label(QStringLiteral("TEAM"), lm_look::ui(11, 800), lm_look::muted, box));
        // Shows the first six members at most, without sorting them here.
        for (int i = 0; i < d.team.size() && i < 6; ++i) {
            const LeadAiTeamRow &t = d.team.at(i);
            auto *row = new QWidget(box);
            row->setObjectName(QStringLiteral("aiTeamRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(14);
            h->addWidget(lm_look::label(t.name, lm_look::ui(13, 600), lm_look::ink, row), 1);
            h->addWidget(lm_look::label(QString::number(t.open) + QStringLiteral(" open"),
                                        lm_look::ui(12, 700), lm_look::sky, row));
            // Red marks one or more overdue leads; zero is drawn faint so that it does not draw
            // the eye.
            h->addWidget(lm_look::label(QString::number(t.overdue) + QStringLiteral(" overdue"),
                                        lm_look::ui(12, 700),
                                        t.overdue >= 1 ? lm_look::red : lm_look::faint, row,
                                        QStringLiteral("aiTeamOverdue")));
            h->addWidget(lm_look::label(QString::number(t.wonThisMonth) + QStringLiteral(" won"),
                                        lm_look::ui(12, 700), lm_look::green, row));
            col->addWidget(row);
        }
    }
    // An engine value other than exactly "ai" gets the footer saying that the text was summarised
    // without AI.
    const bool ai = d.engine == u"ai";
    col->addWidget(lm_look::label(
        ai ? QStringLiteral("✦ Written by AI over figures from your pipeline.")
           : QStringLiteral("≡ AI unavailable -- summarised from your pipeline figures."),
        lm_look::ui(11.5, 500), lm_look::muted, box, QStringLiteral("aiInsightFooter")));
    return box;
}
