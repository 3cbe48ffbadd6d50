/*
 * Fetches the pipeline figures and builds a page of cards from them: the stage counts, the
 * conversion gauge and a piece of advice. The constructor builds the fixed parts once and starts
 * the first fetch; the refresh button, a pull and a retry start later ones. A fetch that succeeds
 * stores its answer in m_data and calls render, which rebuilds the whole card column. A resize
 * across the width limit rebuilds it too, from the stored figures and without a new fetch. The
 * card builders read m_data and m_wide directly, so they may run only once there are figures.
 */
#include "features/lms_dashboards/screens/pipeline_dashboard.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/services/dashboard_service.h"
#include "features/lms_dashboards/widgets/lms_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pipe_page {
struct Stage
{
    QString title;
    // Used twice: it looks up the count in the answer's "pipeline" object and it ends the card's
    // object name, as in "stage_follow_up". Changing it affects both.
    QString key;
    // Alpha comes first, so an opaque colour needs the leading FF.
    QRgb color;
    QString icon;
};
// The list order is the order of the cards from left to right. The list is built on the first call
// and then shared by reference.
const QList<Stage> &stages()
{
    static const QList<Stage> s{
        {QStringLiteral("New Leads"), QStringLiteral("new"), 0xFF2196F3, QStringLiteral("✱")},
        {QStringLiteral("Prospects"), QStringLiteral("follow_up"), 0xFFFF9800, QStringLiteral("🤝")},
        {QStringLiteral("Won"), QStringLiteral("won"), 0xFF4CAF50, QStringLiteral("🏆")},
        {QStringLiteral("Lost"), QStringLiteral("lost"), 0xFFF44336, QStringLiteral("☹")},
    };
    return s;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // The caller passes normal case and the capitals are made here. The colour's alpha 0x99 is 153
    // of 255, so the text is drawn at 60 %.
    auto *l = lm_look::label(text.toUpper(), lm_look::ui(12, 800), 0x991E293B, parent);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    l->setFont(f);
    return l;
}
} // namespace pipe_page

PipelineDashboard::PipelineDashboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pipelineDashboard"));
    m_live = new LiveState(this, this);
    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // Header band.
    auto *header = new QFrame(m_content);
    header->setObjectName(QStringLiteral("pipelineHeader"));
    header->setStyleSheet(QStringLiteral(
        "QFrame#pipelineHeader{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #004B93,"
        "stop:1 #1E40AF);border-bottom-left-radius:40px;border-bottom-right-radius:40px;}"));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(24, 20, 24, 30);
    // Takes as much room on the left as the 40 px refresh button takes on the right, so that the
    // equal stretches keep the titles centred.
    h->addSpacing(40);
    h->addStretch(1);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *over = lm_look::label(QStringLiteral("ANALYTICS"), lm_look::ui(10, 800), 0xB3FFFFFF, header);
    QFont of = over->font();
    of.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    over->setFont(of);
    titles->addWidget(over, 0, Qt::AlignHCenter);
    titles->addWidget(lm_look::label(QStringLiteral("Sales Pipeline"), lm_look::ui(22, 700),
                                     0xFFFFFFFF, header),
                      0, Qt::AlignHCenter);
    h->addLayout(titles);
    h->addStretch(1);
    auto *refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("pipelineRefresh"));
    refresh->setText(QStringLiteral("↻"));
    refresh->setToolTip(QStringLiteral("Refresh Data"));
    refresh->setFixedSize(40, 40);
    refresh->setStyleSheet(QStringLiteral("QToolButton{color:white;font-size:20px;border:none;"
                                          "border-radius:14px;background:rgba(255,255,255,0.15);}"));
    // The click doesn't wait for the answer. Clicking again while a fetch is running is allowed,
    // because fetchData drops the result of a load that is no longer current.
    connect(refresh, &QToolButton::clicked, this, [this] { detach(fetchData()); });
    h->addWidget(refresh);
    contentLayout->addWidget(header);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pipelineScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("pipelineColumn"));
    inner->setStyleSheet(QStringLiteral("QWidget#pipelineColumn{background:#F8F9FA;}"));
    // The layout goes on before setWidget hands the column to the scroll area; a layout added
    // afterwards can leave the contents unseen. render later gets this same widget back through
    // the layout.
    m_column = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    pull_to_refresh::attach(scroll, [this] { detach(fetchData()); });
    m_state = new LoadedStateView(scroll, m_content);
    m_state->setObjectName(QStringLiteral("pipelineState"));
    auto *loading = new QWidget;
    {
        auto *l = new QVBoxLayout(loading);
        l->addWidget(new AppLoader(40, QColor(0xFF004B93)), 0, Qt::AlignCenter);
    }
    m_state->setLoadingWidget(loading);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetchData()); });
    contentLayout->addWidget(m_state, 1);

    lms_frame::Options o;
    o.title = QStringLiteral("Sales Pipeline");
    o.builder = lms_frame::holding(m_content);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    // Returns without building anything as long as there are no figures; the cards appear when the
    // fetch succeeds.
    render();
    // Comes last because fetchData uses m_state and m_live straight away and render needs
    // m_column, so all three must exist by now.
    detach(fetchData());
}

void PipelineDashboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width measured is that of the whole window, not of this widget, which may share it with
    // other parts of the frame. The limit is inclusive: 900 is wide, 899 is narrow.
    const bool wide = (window() ? window()->width() : event->size().width()) >= 900;
    // Rebuilds only when the limit is crossed. Without this test each step of a window drag would
    // recreate the cards and restart their entrance.
    if (wide != m_wide) {
        // Set before the call, since render and stageFlow choose their layout by it.
        m_wide = wide;
        render();
    }
}

QCoro::Task<> PipelineDashboard::fetchData()
{
    // The page can be destroyed while the request is pending. This pointer then turns null, and it
    // lives in the coroutine's own frame, so it can still be read after the wait.
    QPointer<PipelineDashboard> self(this);
    m_loading = true;
    // A refresh over figures keeps them; its failure shows them as not current.
    const int load = m_state->beginReload();
    // The outcome is gathered in locals, and no member is touched between the wait and the check
    // below. Success and failure therefore both pass through the same check.
    std::optional<QJsonObject> got;
    QString failure;
    try {
        QCoro::Task<QJsonObject> asking = PipelineService::fetchPipeline();
        QJsonObject answer = co_await std::move(asking);
        got = answer;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The order matters: self is tested first because the other two tests read members of the
    // page. A superseded load leaves here without clearing m_loading or emitting loaded, leaving
    // both to the newer load.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    m_loading = false;
    if (got) {
        // Replaced only on success, so after a failed refresh the earlier figures are still there
        // for a resize to draw.
        m_data = got;
        // The column is filled before the state view is told of the success, so it has the new
        // cards to show.
        render();
        m_state->succeed(load, 1);
    } else {
        const QString text = QStringLiteral("Failed to load pipeline data: ") + AppError::userText(failure);
        m_state->fail(load, text);
        SnackBar::show(this, text, SnackBar::Kind::Error);
    }
    // Emitted after a success and after a failure alike, so a listener learns that the load has
    // ended, not that there are figures.
    emit loaded();
}

void PipelineDashboard::render()
{
    if (!m_data)
        return;
    // Each call builds the column from nothing. Without this the new cards would be added below
    // the old ones.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    QWidget *inner = m_column->parentWidget();
    const int side = m_wide ? 40 : 20;
    m_column->setContentsMargins(side, 30, side, 30);
    m_column->setSpacing(0);
    m_column->addWidget(pipe_page::sectionTitle(QStringLiteral("Pipeline Velocity"), inner));
    m_column->addSpacing(24);
    m_column->addWidget(stageFlow(inner));
    m_column->addSpacing(48);
    if (m_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(32);
        auto *left = new QVBoxLayout;
        left->setSpacing(20);
        left->addWidget(pipe_page::sectionTitle(QStringLiteral("Conversion Health"), inner));
        left->addWidget(conversionCard(inner));
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->setSpacing(20);
        right->addWidget(pipe_page::sectionTitle(QStringLiteral("Strategic Insight"), inner));
        right->addWidget(adviceCard(inner));
        right->addStretch(1);
        // The stretches 2 and 1 share the width left after the 32 px gap: with 932 px, conversion
        // aims for 600 and advice for 300.
        row->addLayout(left, 2);
        row->addLayout(right, 1);
        m_column->addLayout(row);
    } else {
        m_column->addWidget(pipe_page::sectionTitle(QStringLiteral("Conversion Health"), inner));
        m_column->addSpacing(20);
        m_column->addWidget(conversionCard(inner));
        m_column->addSpacing(40);
        m_column->addWidget(pipe_page::sectionTitle(QStringLiteral("Strategic Insight"), inner));
        m_column->addSpacing(20);
        m_column->addWidget(adviceCard(inner));
    }
    m_column->addSpacing(40);
    m_column->addStretch(1);
}

// Returns the bare row when wide, where the cards share the width equally. When narrow, it wraps
// the row in a scroll area that moves sideways, since four cards of 150 and three gaps of 16 need
// 648 px.
QWidget *PipelineDashboard::stageFlow(QWidget *parent)
{
    const QJsonObject p = json::object(*m_data, QStringLiteral("pipeline"));
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pipelineFlow"));
    auto *row = new QHBoxLayout(box);
    // Room under the cards for their shadows.
    row->setContentsMargins(0, 0, 0, m_wide ? 0 : 24);
    row->setSpacing(m_wide ? 0 : 16);
    const QList<pipe_page::Stage> &stages = pipe_page::stages();
    for (int i = 0; i < stages.size(); ++i) {
        const pipe_page::Stage &s = stages.at(i);
        auto *card = new QFrame(box);
        card->setObjectName(QStringLiteral("stage_") + s.key);
        card->setFixedHeight(160);
        if (!m_wide)
            card->setFixedWidth(150);
        // Selecting by object name keeps the white background and the rounding on the card itself,
        // away from the labels inside it.
        card->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border-radius:24px;}")
                                .arg(card->objectName()));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(16, 20, 16, 20);
        col->setSpacing(0);
        col->addStretch(1);
        auto *icon = lm_look::label(s.icon, lm_look::ui(18, 600), s.color, card);
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background:%1;border-radius:18px;").arg(lm_look::css(s.color, 0.1)));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        col->addSpacing(12);
        // A key that the answer lacks arrives here as an undefined JSON value, so figureText
        // decides what the card shows for it.
        col->addWidget(lm_look::label(dashboard_rules::figureText(p.value(s.key)), lm_look::ui(26, 700),
                                      lm_look::ink, card, QStringLiteral("stageValue")),
                       0, Qt::AlignHCenter);
        col->addWidget(lm_look::label(s.title, lm_look::ui(13, 600), lm_look::muted, card), 0,
                       Qt::AlignHCenter);
        col->addStretch(1);
        row->addWidget(card, m_wide ? 1 : 0);
        // The stage's colour at 8 %, 10 down, blur 20.
        QColor glow = QColor::fromRgba(s.color);
        glow.setAlphaF(0.08);
        effects::addShadow(card, effects::Shadow{20, QPoint(0, 10), glow, 24})->setObjectName(QStringLiteral("stageShadow"));
        // The value grows by 80 with each card: 400, 480, 560 and 640. The cards are new on every
        // render, so the entrance runs again after each refresh.
        effects::enter(card, 0, 400 + 80 * i, QPoint(0, 20));
        // Puts an arrow after each card but the last, so four stages get three. The row's own
        // spacing is 0 when wide, hence the explicit 12 on both sides.
        if (m_wide && i + 1 < stages.size()) {
            row->addSpacing(12);
            row->addWidget(lm_look::label(QStringLiteral("›"), lm_look::ui(30, 400), 0x4D64748B, box));
            row->addSpacing(12);
        }
    }
    if (!m_wide)
        row->addStretch(1);
    if (m_wide)
        return box;
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Holds the 160 px card and the 24 px margin below it, 184 in all, with some room left over.
    scroll->setFixedHeight(200);
    // Lets the row grow to the full width where there is more than it needs; the stretch at its
    // end then keeps the cards to the left.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(box);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    return scroll;
}

QWidget *PipelineDashboard::conversionCard(QWidget *parent)
{
    // The raw value is kept for the text, while the number read next drives the colour and the
    // bar.
    const QJsonValue rateValue = m_data->value(QStringLiteral("conversion_rate"));
    const double rate = json::decimal(*m_data, QStringLiteral("conversion_rate"));
    const double fraction = rate / 100.0;
    // The rate is a percentage, so 50 gives 0.5 and is already green, while 49.9 gives 0.499 and
    // is orange.
    const QRgb color = fraction >= 0.5 ? 0xFF00B853 : 0xFFFF9800;
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("conversionCard"));
    card->setProperty("gaugeColor", QColor::fromRgba(color));
    card->setStyleSheet(QStringLiteral("QFrame#conversionCard{background:white;border-radius:30px;}"));
    effects::addShadow(card, effects::Shadow{30, QPoint(0, 15), QColor(0, 0, 0, 8), 30});
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(30, 30, 30, 30);
    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(lm_look::label(dashboard_rules::figureText(rateValue) + QStringLiteral("%"),
                                    lm_look::ui(40, 900), color, card, QStringLiteral("conversionRate")));
    texts->addWidget(lm_look::label(QStringLiteral("Successful Closures"), lm_look::ui(16, 700),
                                    lm_look::ink, card));
    top->addLayout(texts, 1);
    top->addSpacing(12);
    auto *icon = lm_look::label(QStringLiteral("📈"), lm_look::ui(24, 400), color, card);
    icon->setFixedSize(62, 62);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:31px;").arg(lm_look::css(color, 0.1)));
    top->addWidget(icon);
    col->addLayout(top);
    col->addSpacing(30);
    auto *bar = new QProgressBar(card);
    bar->setObjectName(QStringLiteral("conversionGauge"));
    // A thousand steps let the bar show tenths of a percent: a rate of 62.5 becomes 0.625 and then
    // 625.
    bar->setRange(0, 1000);
    // QProgressBar ignores a value outside its range, so a rate of 120 would leave the bar empty;
    // clamped, it fills it. The text above isn't clamped and still shows the rate as received.
    bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(12);
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:6px;}"
                                      "QProgressBar::chunk{background:%2;border-radius:6px;}")
                           .arg(lm_look::css(color, 0.1), lm_look::css(color)));
    col->addWidget(bar);
    col->addSpacing(16);
    auto *note = lm_look::label(
        QStringLiteral("Overall health is based on your win/loss ratio from all historical data."),
        lm_look::ui(13, 500), lm_look::muted, card);
    note->setWordWrap(true);
    col->addWidget(note);
    return card;
}

QWidget *PipelineDashboard::adviceCard(QWidget *parent)
{
    // The choice is made once, from the stage counts and the rate together. The colour, glyph and
    // text all follow from it, so they can't disagree.
    const dashboard_rules::Advice advice = dashboard_rules::pipelineAdvice(
        json::object(*m_data, QStringLiteral("pipeline")),
        json::decimal(*m_data, QStringLiteral("conversion_rate")));
    const QColor c = dashboard_rules::adviceColor(advice);
    const QRgb rgb = c.rgba();
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("adviceCard"));
    // Stored as a plain int so that the choice can be read from the widget without comparing its
    // text.
    card->setProperty("advice", int(advice));
    card->setStyleSheet(
        QStringLiteral("QFrame#adviceCard{border:1px solid %1;border-radius:30px;background:"
                       "qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %2,stop:1 %3);}")
            .arg(lm_look::css(rgb, 0.1), lm_look::css(rgb, 0.05), lm_look::css(rgb, 0.1)));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(30, 30, 30, 30);
    // Two kinds of advice have a glyph of their own; any other falls through to the star,
    // including one added to the enum later.
    const QString glyph = advice == dashboard_rules::Advice::FollowUpQueue ? QStringLiteral("!")
                          : advice == dashboard_rules::Advice::Audit      ? QStringLiteral("↘")
                                                                          : QStringLiteral("✦");
    auto *icon = lm_look::label(glyph, lm_look::ui(20, 800), rgb, card);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background:white;border-radius:14px;border:none;"));
    col->addWidget(icon, 0, Qt::AlignLeft);
    col->addSpacing(20);
    col->addWidget(lm_look::label(QStringLiteral("AI Recommendation"), lm_look::ui(14, 900), rgb, card));
    col->addSpacing(8);
    auto *text = lm_look::label(dashboard_rules::adviceText(advice), lm_look::ui(15, 500),
                                lm_look::ink, card, QStringLiteral("adviceText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    col->addWidget(text);
    return card;
}
