/*
 * Draws the WhatsApp insights page from one JSON reply: a set of tiles, a daily bar chart with an
 * optional table, and cards for the bot, the auto-replies and delivery. checkAndLoad() asks the
 * inbox whether the user holds the right and hands over to load(), which fetches the chosen period
 * into m_reply and calls render(). render() replaces the old content and lets the card builders
 * read m_reply afresh, so a resize or the table toggle redraws without a fetch. Both coroutines
 * can outlive the widget, so after waiting for a service they test that it still exists before
 * they touch a member.
 */
#include "features/wa_control/insights/wa_insights_screen.h"

#include "core/widgets/bar_shape.h"

#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/loaded_state.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

using namespace wa_bots_look;

namespace {

constexpr QRgb kGreen = 0xFF008069;
constexpr QRgb kOrange = 0xFFE67E22;

// A missing key or a value that is not an array gives an empty list, and entries that are not
// objects are dropped, so callers can read fields without testing types first.
QList<QJsonObject> objects(const QJsonObject &reply, const QString &key)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : reply.value(key).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

// Cuts towards zero, so 3.9 gives 3. Whatever is not a JSON number, such as the text "12", null or
// a missing key, counts as 0.
qint64 whole(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? qint64(std::trunc(v.toDouble())) : 0;
}

// The bars of the daily card, one per day, oldest at the left.
class DayChart : public QWidget
{
public:
    // The loop reads m_days because days has already been moved from. The peak is found once,
    // since the days don't change after construction.
    DayChart(QList<QJsonObject> days, QWidget *parent) : QWidget(parent), m_days(std::move(days))
    {
        setObjectName(QStringLiteral("waInsightsChart"));
        setFixedHeight(150);
        for (const QJsonObject &d : m_days)
            m_peak = std::max(m_peak, whole(d, QStringLiteral("in")));
    }
    qint64 peak() const { return m_peak; }
    // Up to 40 days leave 2 px between bars; longer periods get 1 px, which leaves more of a
    // narrow card for the bars themselves.
    int gap() const { return count() <= 40 ? 2 : 1; }
    // At least 1, so that barWidth() can divide by it when the reply holds no days.
    int count() const { return std::max<int>(1, m_days.size()); }
    double barWidth() const
    {
        // The gaps are taken off the width first and the rest is shared out. For 7 days in 700 px
        // that is (700 - 12) / 7 = 98.3, cut to 36; for 90 days in 300 px it is (300 - 89) / 90 =
        // 2.3.
        return std::clamp((width() - double(gap()) * (count() - 1)) / count(), 2.0, 36.0);
    }
    QString tip(int i) const
    {
        const QJsonObject &d = m_days[i];
        return WaInsightsScreen::dayLabel(d.value(QStringLiteral("date")).toString()) +
               QLatin1Char('\n') + QString::number(whole(d, QStringLiteral("in"))) +
               QStringLiteral(" customer messages \u00B7 ") +
               QString::number(whole(d, QStringLiteral("new"))) +
               QStringLiteral(" new numbers \u00B7 ") +
               QString::number(whole(d, QStringLiteral("team"))) + QStringLiteral(" team replies");
    }

protected:
    // Geometry shared by painting and tooltips, so that the hover areas follow the drawn bars. i
    // must be a valid index of m_days.
    QRectF bar(int i) const
    {
        const double w = barWidth();
        // Spreads the left edges so that the first bar touches the left side and the last one the
        // right: 7 bars of 36 px in 700 px start 110.7 px apart and the last begins at 664. A
        // single day has no step, which also avoids dividing by zero.
        const double step = m_days.size() > 1 ? (width() - w) / (m_days.size() - 1) : 0;
        // The peak day is 130 px high, inside the fixed 150. With a peak of 40, a day of 10 gets
        // 32.5 px; a day without messages keeps a 2 px stub, so it still shows as a day.
        const double h =
            std::clamp(double(whole(m_days[i], QStringLiteral("in"))) / m_peak * 130, 2.0, 130.0);
        return QRectF(i * step, height() - h, w, h);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kGreen));
        for (int i = 0; i < m_days.size(); ++i) {
            const QRectF r = bar(i);
            p.drawPath(bar_shape::topRounded(r, 3.0));
        }
    }
    // The bars are painted, not child widgets, so the tooltip has to be matched to a bar by hand.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(e);
            // The hit area reaches 200 px above the bar, more than the chart's height, so pointing
            // anywhere in a short bar's column finds its day. The extra pixel on each side narrows
            // the dead gap between bars; where two areas overlap, the earlier day wins.
            for (int i = 0; i < m_days.size(); ++i)
                if (bar(i).adjusted(-1, -200, 1, 0).contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), tip(i), this);
                    return true;
                }
            // The pointer is between bars: a tip left from a neighbouring day must not stay up.
            QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

private:
    QList<QJsonObject> m_days;
    // Starts at 1 and can only grow, so bar() never divides by zero, even when each day is 0.
    qint64 m_peak = 1;
};

struct BarRow
{
    QString label;
    qint64 count;
};

// One labelled line and one thin bar per row. With a total, a bar shows the row's share of it;
// without one, the longest bar belongs to the largest row. The row's position is part of the
// object names (prefix + "0", prefix + "0_count"), so inserting a row renames those after it.
QWidget *barList(const QList<BarRow> &rows, std::optional<qint64> total, QWidget *parent,
                 const QString &prefix)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    // Without a total the scale is the largest count but at least 1: counts of 8 and 2 fill 100%
    // and 25% of their bars, and rows that are all 0 stay empty.
    qint64 t = total.value_or(1);
    if (!total)
        for (const BarRow &r : rows)
            t = std::max(t, r.count);
    int i = 0;
    for (const BarRow &r : rows) {
        auto *line = new QHBoxLayout;
        line->addWidget(text(r.label, w), 1);
        line->addWidget(boldText(QString::number(r.count), w, 0, prefix + QString::number(i) + QStringLiteral("_count")));
        v->addLayout(line);
        auto *bar = new QProgressBar(w);
        bar->setObjectName(prefix + QString::number(i));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setRange(0, 1000);
        // The bar runs in thousandths: 10 of 40 gives 250. The clamp keeps a count above the total
        // at a full bar, and a total of 0 gives an empty one instead of a division by zero.
        bar->setValue(t > 0 ? int(std::clamp(double(r.count) / t, 0.0, 1.0) * 1000) : 0);
        bar->setStyleSheet(QStringLiteral("QProgressBar { background: #E9EDEF; border: none; "
                                          "border-radius: 3px; } QProgressBar::chunk { "
                                          "background: #008069; border-radius: 3px; }"));
        v->addWidget(bar);
        ++i;
    }
    return w;
}

} // namespace

WaInsightsScreen::WaInsightsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waInsightsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#waInsightsScreen { background: #F0F2F5; }"));
    // Made before the first request starts, because both coroutines ask it after their waits.
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new BotPageBar(QStringLiteral("WhatsApp Insights"), this);
    QToolButton *refresh =
        iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), bar,
                   QStringLiteral("waInsightsRefresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { again(); });
    bar->addAction(refresh);
    root->addWidget(bar);
    // Sets m_column, which the header and the state block below are added to, so this call has to
    // come before them.
    root->addWidget(centredColumn(this, 1000, &m_column, QStringLiteral("waInsightsScroll")), 1);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(heading(QStringLiteral("How WhatsApp is doing"), header), 1);
    m_periods = new QButtonGroup(this);
    m_periods->setExclusive(true);
    wa_control_widgets::addPeriodButtons(h, m_periods, m_period,
                                         QStringLiteral("waInsightsPeriod_"), header);
    // The id of a button is its number of days, so it can be passed on as the period directly.
    connect(m_periods, &QButtonGroup::idClicked, this, [this](int days) { setPeriod(days); });
    m_column->addWidget(header);
    // The figures of one period's answer: a refresh of it that fails keeps them under the
    // not-current notice; another period that fails shows its failure alone.
    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("waInsightsHolder"));
    auto *held = new QVBoxLayout(m_holder);
    held->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(m_holder, this);
    m_state->setObjectName(QStringLiteral("waInsightsState"));
    m_state->setKeepsRowsWhileLoading(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { again(); });
    m_column->addWidget(m_state);
    m_column->addStretch();
    // Comes last: a QCoro task runs at once up to its first wait, and that part already uses
    // m_state.
    detach(checkAndLoad());
}

void WaInsightsScreen::again()
{
    if (m_allowed)
        detach(load());
    else
        detach(checkAndLoad());
}

// Also callable from code, hence the setChecked(), which does not emit idClicked and so cannot
// call back into this method. Until the right is granted the period is only stored; load() reads
// it when checkAndLoad() gets that far.
void WaInsightsScreen::setPeriod(int days)
{
    m_period = days;
    if (QAbstractButton *b = m_periods->button(days))
        b->setChecked(true);
    if (m_allowed)
        detach(load());
}

QCoro::Task<> WaInsightsScreen::checkAndLoad()
{
    // A coroutine keeps running after the widget is deleted, and "this" would then dangle. The
    // guarded pointer turns null instead.
    QPointer<WaInsightsScreen> self(this);
    m_loading = true;
    m_error.reset();
    const int ticket = m_state->begin();
    try {
        const WaInbox inbox = co_await WhatsAppInboxService::fetchInboxFull();
        // self is tested first, because m_live is itself a member of the widget that may be gone.
        if (!self || !m_live->isLive())
            co_return;
        m_allowed = inbox.canInsights;
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        m_error = wa_control_widgets::waError(e);
        m_loading = false;
        m_state->fail(ticket, *m_error);
        co_return;
    }
    // A refused right is reported through the same failure state as a failed request. m_allowed
    // stays false, so the next Retry or Refresh asks the inbox again and not the report.
    if (!m_allowed) {
        m_error = QStringLiteral("WhatsApp insights are not enabled for you.");
        m_loading = false;
        m_state->fail(ticket, *m_error);
        co_return;
    }
    // load() opens its own ticket, so the one taken above is not closed here. Nothing follows this
    // wait, so no further test of self is needed.
    co_await load();
}

// Fetches the report for m_period. The right is not tested here; setPeriod(), again() and
// checkAndLoad() do that before they call. A failure leaves m_reply and m_answered as they were,
// so the last good answer can still be redrawn.
QCoro::Task<> WaInsightsScreen::load()
{
    QPointer<WaInsightsScreen> self(this);
    // Numbers the requests so that late answers can be told apart. If 7 days is request 1 and 30
    // days is request 2, the answer to 1 finds m_request at 2 and is dropped, whichever arrives
    // first.
    const quint64 request = ++m_request;
    m_loading = true;
    m_error.reset();
    // Unlike begin(), this names the view by its period, which lets the state block tell a refresh
    // of the same period from a change to another.
    const int ticket = m_state->beginView(QString::number(m_period));
    try {
        const QJsonObject reply = co_await WaAutomationService::insights(m_period);
        if (!self || !m_live->isLive() || request != m_request)
            co_return; // closed, or a newer period was asked for
        m_reply = reply;
        m_answered = true;
    } catch (const std::exception &e) {
        // An outdated failure is dropped as well. m_loading stays true then, because the newer
        // request is still running and will clear it.
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        m_error = wa_control_widgets::waError(e);
    }
    m_loading = false;
    if (m_error) {
        m_state->fail(ticket, *m_error);
        co_return;
    }
    // The figures are built before success is reported, so the holder already has the new content
    // when the state block is told.
    render();
    m_state->succeed(ticket, 1);
}

// ---- formatting ----

qint64 WaInsightsScreen::figure(const QJsonObject &reply, const QString &group,
                                const QString &field)
{
    const QJsonValue g = reply.value(group);
    return g.isObject() ? whole(g.toObject(), field) : 0;
}

// The unit is chosen from the unrounded value: 12.4 gives "12 min", 90 gives "1.5 h", and 2160 is
// 36 hours and so "1.5 days". Because rounding comes after, 59.7 reads "60 min".
QString WaInsightsScreen::minutes(double value)
{
    if (value < 1)
        return QStringLiteral("< 1 min");
    if (value < 60)
        return QString::number(qint64(std::round(value))) + QStringLiteral(" min");
    const double hours = value / 60;
    if (hours < 24)
        return QString::number(hours, 'f', 1) + QStringLiteral(" h");
    return QString::number(hours / 24, 'f', 1) + QStringLiteral(" days");
}

// 1 of 3 gives "33%", and a half rounds up, so 1 of 200 gives "1%". The empty result lets each
// caller choose its own text: the answered tile shows "-", the delivery card "0%".
std::optional<QString> WaInsightsScreen::percent(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return std::nullopt;
    return QString::number(qint64(std::round(double(part) * 100 / whole))) + QLatin1Char('%');
}

QString WaInsightsScreen::dayLabel(const QString &t)
{
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the first ten characters are parsed, so an ISO date followed by a time works too.
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    // This test also protects the table lookup below: an invalid date has month 0, which would
    // index before the first name.
    if (!d.isValid())
        return t;
    return QString::number(d.day()) + QLatin1Char(' ') + QLatin1String(months[d.month() - 1]);
}

int WaInsightsScreen::tileColumns(int width)
{
    return width >= 860 ? 3 : width >= 520 ? 2 : 1;
}

// ---- drawing ----

void WaInsightsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = m_column && m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
    // Gives one number per layout: 10 below 520 px, 20 from 520, 21 from 720 and 31 from 860.
    // Going from 700 to 730 changes 20 to 21 and rebuilds; going from 730 to 800 does not, so
    // dragging the window edge stays cheap. The 720 must match the one in render(), and a new
    // width limit there needs its own bucket here.
    const auto bucket = [](int x) { return tileColumns(x) * 10 + (x >= 720 ? 1 : 0); };
    if (bucket(w) != bucket(m_lastWidth)) {
        m_lastWidth = w;
        render();
    }
}

// Rebuilds all the cards from m_reply. Whatever has to survive a redraw, such as the open table,
// must therefore live in the screen and not in a card.
void WaInsightsScreen::render()
{
    if (!m_answered)
        return; // the state block shows the load or its failure
    if (m_content) {
        m_holder->layout()->removeWidget(m_content);
        // Deleted later because render() can be running inside the click of the table toggle, a
        // button within this very content.
        m_content->deleteLater();
    }
    m_content = new QWidget(m_holder);
    m_content->setObjectName(QStringLiteral("waInsightsContent"));
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    {
        v->addWidget(tiles(m_content));
        v->addWidget(dailyCard(m_content));
        const int w = m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
        auto *pair = new QWidget(m_content);
        pair->setObjectName(QStringLiteral("waInsightsPair"));
        // Both branches are cast because the conditional needs one common type, and the two
        // layouts share only the base class.
        QBoxLayout *pl = w >= 720 ? static_cast<QBoxLayout *>(new QHBoxLayout(pair))
                                  : static_cast<QBoxLayout *>(new QVBoxLayout(pair));
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(12);
        // Aligned to the top so that the shorter card keeps its own height beside the taller one.
        pl->addWidget(botCard(pair), 1, Qt::AlignTop);
        pl->addWidget(autoCard(pair), 1, Qt::AlignTop);
        v->addWidget(pair);
        v->addWidget(deliveryCard(m_content));
    }
    m_holder->layout()->addWidget(m_content);
    // A child created under a parent that is already visible starts hidden, so a rebuild has to
    // show it.
    m_content->show();
}

QWidget *WaInsightsScreen::tiles(QWidget *parent)
{
    const QJsonObject &r = m_reply;
    const auto n = [&r](const char *g, const char *f) {
        return figure(r, QString::fromLatin1(g), QString::fromLatin1(f));
    };
    const qint64 total = n("chats", "total");
    const qint64 answered = n("chats", "answered");
    const QJsonValue chats = r.value(QStringLiteral("chats"));
    // Read by hand and not through figure(), which would turn a missing median into 0 and show "<
    // 1 min". Absent or null shows "-" instead, and fractions are kept for minutes().
    std::optional<double> median;
    if (chats.isObject()) {
        const QJsonValue m = chats.toObject().value(QStringLiteral("median_first_reply_min"));
        if (m.isDouble())
            median = m.toDouble();
    }
    struct Tile
    {
        QString name, caption, value, line;
        bool alert = false;
    };
    // The names end up in the object names of the card, its value and its line. An empty last text
    // leaves the line out, and the flag on the waiting tile turns it orange with a thicker border
    // once somebody waits.
    const QList<Tile> tiles{
        {QStringLiteral("messages"), QStringLiteral("Customer messages"),
         QString::number(n("messages", "in")), {}},
        {QStringLiteral("chats"), QStringLiteral("Chats"), QString::number(total),
         QString::number(n("chats", "new_numbers")) + QStringLiteral(" new numbers")},
        {QStringLiteral("answered"), QStringLiteral("Answered by the team"),
         percent(answered, total).value_or(QStringLiteral("-")),
         QString::number(answered) + QStringLiteral(" of ") + QString::number(total) +
             QStringLiteral(" chats")},
        {QStringLiteral("reply"), QStringLiteral("Typical first reply"),
         median ? minutes(*median) : QStringLiteral("-"), QStringLiteral("median, by a person")},
        {QStringLiteral("waiting"), QStringLiteral("Waiting for a reply now"),
         QString::number(n("chats", "waiting_now")), QStringLiteral("customer has the last word"),
         n("chats", "waiting_now") > 0},
        {QStringLiteral("leads"), QStringLiteral("Leads from WhatsApp"),
         QString::number(n("leads", "total")),
         QString::number(n("leads", "by_bot")) + QStringLiteral(" made by the bot")},
    };
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("waInsightsTiles"));
    const int width = m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
    const int cols = tileColumns(std::min(width, 1000));
    QList<QWidget *> cards;
    for (const Tile &t : tiles) {
        QFrame *c = card(w, QStringLiteral("waInsightsTile_") + t.name, 0xFFFFFFFF,
                         t.alert ? kOrange : border, t.alert ? 2 : 1);
        c->setProperty("alert", t.alert);
        QVBoxLayout *cl = cardLayout(c);
        auto *top = new QHBoxLayout;
        top->addWidget(iconLabel(QStringLiteral("insights"), t.alert ? kOrange : kGreen, 18, c));
        top->addWidget(greyText(t.caption, c), 1);
        cl->addLayout(top);
        cl->addWidget(boldText(t.value, c, 24, QStringLiteral("waInsightsValue_") + t.name));
        if (!t.line.isEmpty())
            cl->addWidget(greyText(t.line, c, QStringLiteral("waInsightsLine_") + t.name));
        cards << c;
    }
    wa_control_widgets::layTiles(w, cards, cols);
    return w;
}

QWidget *WaInsightsScreen::dailyCard(QWidget *parent)
{
    // Taken in the order of the reply. The chart, the first and last day labels and the reversed
    // table all count on the oldest day coming first.
    const QList<QJsonObject> days = objects(m_reply, QStringLiteral("series"));
    QFrame *c = card(parent, QStringLiteral("waInsightsDaily"));
    QVBoxLayout *v = cardLayout(c);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Customer messages per day"), c), 1);
    auto *toggle = new QPushButton(m_table ? QStringLiteral("Hide table") : QStringLiteral("Show table"), c);
    toggle->setObjectName(QStringLiteral("waInsightsTableToggle"));
    toggle->setFlat(true);
    // The flag is flipped before render(), which builds a new card from it, with the other button
    // text and with or without the table.
    connect(toggle, &QPushButton::clicked, this, [this] {
        m_table = !m_table;
        render();
    });
    head->addWidget(toggle);
    v->addLayout(head);
    auto *chart = new DayChart(days, c);
    v->addWidget(chart);
    auto *line = new QFrame(c);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E9EDEF;"));
    v->addWidget(line);
    auto *foot = new QHBoxLayout;
    const auto label = [](const QJsonObject &d) {
        return dayLabel(d.value(QStringLiteral("date")).toString());
    };
    foot->addWidget(greyText(days.isEmpty() ? QString() : label(days.first()), c,
                             QStringLiteral("waInsightsFirstDay")), 1);
    QLabel *peak = greyText(QStringLiteral("peak ") + QString::number(chart->peak()) +
                                QStringLiteral(" a day"),
                            c, QStringLiteral("waInsightsPeak"));
    peak->setAlignment(Qt::AlignCenter);
    foot->addWidget(peak, 1);
    QLabel *last = greyText(days.isEmpty() ? QString() : label(days.last()), c,
                            QStringLiteral("waInsightsLastDay"));
    last->setAlignment(Qt::AlignRight);
    foot->addWidget(last, 1);
    v->addLayout(foot);
    if (m_table) {
        auto *table = new QWidget(c);
        table->setObjectName(QStringLiteral("waInsightsTable"));
        auto *g = new QGridLayout(table);
        g->setContentsMargins(0, 0, 0, 0);
        const QStringList heads{QStringLiteral("Day"), QStringLiteral("Customer msgs"),
                                QStringLiteral("New numbers"), QStringLiteral("Team replies")};
        for (int i = 0; i < heads.size(); ++i)
            g->addWidget(greyText(heads[i], table), 0, i);
        int row = 1;
        // Newest day first, the reverse of the chart. Rows start at 1 because the headings take
        // row 0.
        for (auto it = days.crbegin(); it != days.crend(); ++it, ++row) {
            g->addWidget(text(label(*it), table, QStringLiteral("waInsightsRow_%1").arg(row)), row, 0);
            g->addWidget(text(QString::number(whole(*it, QStringLiteral("in"))), table), row, 1);
            g->addWidget(text(QString::number(whole(*it, QStringLiteral("new"))), table), row, 2);
            g->addWidget(text(QString::number(whole(*it, QStringLiteral("team"))), table), row, 3);
        }
        g->setColumnStretch(0, 2);
        for (int i = 1; i < 4; ++i)
            g->setColumnStretch(i, 1);
        v->addWidget(table);
    }
    return c;
}

QWidget *WaInsightsScreen::botCard(QWidget *parent)
{
    QFrame *c = card(parent, QStringLiteral("waInsightsBot"));
    QVBoxLayout *v = cardLayout(c);
    v->addWidget(heading(QStringLiteral("Lead bot"), c));
    const auto n = [this](const char *f) {
        return figure(m_reply, QStringLiteral("bot"), QString::fromLatin1(f));
    };
    const qint64 started = n("started");
    // Without a started chat there is nothing to take shares of, so one sentence replaces six
    // empty bars.
    if (started == 0) {
        v->addWidget(greyText(QStringLiteral("The bot hasn't talked to anyone in this period."), c,
                              QStringLiteral("waInsightsBotNone")));
        return c;
    }
    // Bars are shares of the started chats, so the first one is full: with 40 started, 10
    // qualified fills a quarter.
    v->addWidget(barList({{QStringLiteral("Chats started"), started},
                          {QStringLiteral("Qualified"), n("qualified")},
                          {QStringLiteral("Not qualified"), n("not_qualified")},
                          {QStringLiteral("Asked for a person"), n("asked_person")},
                          {QStringLiteral("Bot couldn't understand"), n("unclear")},
                          {QStringLiteral("Stopped answering half-way"), n("quiet")}},
                         started, c, QStringLiteral("waInsightsBotBar_")));
    return c;
}

QWidget *WaInsightsScreen::autoCard(QWidget *parent)
{
    QFrame *c = card(parent, QStringLiteral("waInsightsAuto"));
    QVBoxLayout *v = cardLayout(c);
    v->addWidget(heading(QStringLiteral("Auto-replies sent"), c));
    const auto n = [this](const char *f) {
        return figure(m_reply, QStringLiteral("auto_replies"), QString::fromLatin1(f));
    };
    // No total is passed, so the four kinds are compared with the largest of them and not with
    // their sum.
    v->addWidget(barList({{QStringLiteral("Keyword replies"), n("RULE")},
                          {QStringLiteral("Away messages"), n("AWAY")},
                          {QStringLiteral("Greetings"), n("GREETING")},
                          {QStringLiteral("AI answers"), n("AI")}},
                         std::nullopt, c, QStringLiteral("waInsightsAutoBar_")));
    const QList<QJsonObject> rules = objects(m_reply, QStringLiteral("top_rules"));
    if (!rules.isEmpty()) {
        v->addWidget(greyText(QStringLiteral("Most used keyword rules"), c,
                              QStringLiteral("waInsightsTopRules")));
        for (const QJsonObject &r : rules) {
            auto *line = new QHBoxLayout;
            line->addWidget(iconLabel(QStringLiteral("bolt"), kGreen, 14, c));
            line->addWidget(text(r.value(QStringLiteral("name")).toString(), c), 1);
            line->addWidget(boldText(QString::number(whole(r, QStringLiteral("count"))), c));
            v->addLayout(line);
        }
    }
    return c;
}

QWidget *WaInsightsScreen::deliveryCard(QWidget *parent)
{
    const auto n = [this](const char *f) {
        return figure(m_reply, QStringLiteral("delivery"), QString::fromLatin1(f));
    };
    // The shares are taken of these four counts added together. With 20 sent, 100 delivered, 70
    // read and 10 failed the sum is 200 and the shares are 10%, 50%, 35% and 5%. Each is rounded
    // on its own, so they need not add up to exactly 100.
    const qint64 sum = n("SENT") + n("DELIVERED") + n("READ") + n("FAILED");
    QFrame *c = card(parent, QStringLiteral("waInsightsDelivery"));
    QVBoxLayout *v = cardLayout(c);
    v->addWidget(heading(QStringLiteral("Our messages (") + QString::number(sum) +
                             QLatin1Char(')'),
                         c, QStringLiteral("waInsightsDeliveryTitle")));
    auto *row = new QHBoxLayout;
    struct Col
    {
        QString label;
        const char *field;
        QString icon;
        QRgb colour;
    };
    const QList<Col> cols{{QStringLiteral("Sent"), "SENT", QStringLiteral("check"), grey},
                          {QStringLiteral("Delivered"), "DELIVERED", QStringLiteral("done_all"), grey},
                          {QStringLiteral("Read"), "READ", QStringLiteral("done_all"), 0xFF53BDEB},
                          {QStringLiteral("Failed"), "FAILED", QStringLiteral("error"), 0xFFC0392B}};
    for (const Col &col : cols) {
        auto *box = new QVBoxLayout;
        box->addWidget(iconLabel(col.icon, col.colour, 20, c), 0, Qt::AlignHCenter);
        QLabel *count = boldText(QString::number(n(col.field)), c, 20);
        count->setAlignment(Qt::AlignCenter);
        box->addWidget(count);
        QLabel *share = greyText(col.label + QStringLiteral(" \u00B7 ") +
                                     percent(n(col.field), sum).value_or(QStringLiteral("0%")),
                                 c, QStringLiteral("waInsightsShare_") + QString::fromLatin1(col.field));
        share->setAlignment(Qt::AlignCenter);
        box->addWidget(share);
        row->addLayout(box, 1);
    }
    v->addLayout(row);
    return c;
}
