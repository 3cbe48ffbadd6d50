/*
 * Shows the WhatsApp report as cards: an AI insight, usage, points needing attention, settings,
 * built features, modules and recent changes. The first show starts reload(), which fetches the
 * facts, renders them and then starts loadInsight(), which asks for the report again together with
 * the insight. Both raise the same counter m_request, so an answer counts only if no newer request
 * of either kind was started. The LoadedStateView tracks the tab's load as a whole, while the
 * insight has its own busy flag and error inside its card. render() rebuilds the cards from the
 * members, in one column or two depending on the width.
 */
#include "features/wa_control/report/wa_control_report_tab.h"

#include "features/wa_control/services/whatsapp_control_service.h"
#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/theme/icons.h"
#include "core/widgets/ai_icon_box.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include <QPainter>

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

using namespace wa_control_widgets;

namespace {

// Tab width in pixels from which the cards stand in two columns; render() and resizeEvent() must
// compare with the same value.
constexpr int kTwoColumns = 900;

// Text for a JSON value that may be a number, a text or absent. 7.0 gives "7", 2.5 gives "2.5", a
// text is returned as it is, and null, a missing key or a boolean gives the fallback.
QString shown(const QJsonValue &v, const QString &fallback = QStringLiteral("0"))
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through an integer because the plain double form keeps six significant
        // digits: 1234567 would otherwise read 1.23457e+06.
        return d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isString())
        return v.toString();
    return fallback;
}

// A missing key or a value that is no array gives an empty list, and items that are not objects
// are dropped. The cards can therefore loop over the result without checks of their own.
QList<QJsonObject> objects(const QJsonObject &o, const char *key)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : o.value(QString::fromLatin1(key)).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

// A row that runs its action when clicked.
class TapRow : public QFrame
{
public:
    // An empty function makes this a plain row: no hand cursor and no reaction to clicks. That
    // lets a caller use one type for rows with and without a target.
    TapRow(std::function<void()> tap, QWidget *parent) : QFrame(parent), m_tap(std::move(tap))
    {
        if (m_tap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Acts on release and only inside the row, so a press that is dragged off before letting
        // go does nothing. Other mouse buttons are ignored.
        if (m_tap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

// Creates a titled card and hands back, through body, the empty widget the caller lays its content
// in. The body belongs to the card. The style selects by object name, so it stays on the frame,
// and the title label is named after the card with "Title" added.
QFrame *cardFrame(QWidget *parent, const QString &name, const QString &title, QWidget **body,
                  QWidget *trailing = nullptr)
{
    auto *c = new QFrame(parent);
    c->setObjectName(name);
    c->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }").arg(name));
    auto *v = new QVBoxLayout(c);
    auto *head = new QHBoxLayout;
    head->addWidget(wrappedLabel(title, QStringLiteral("font-weight: 700; color: #0F172A;"),
                                 name + QStringLiteral("Title"), c),
                    1);
    // The trailing widget may be created without a parent, as attentionCard() does; from here on
    // the card owns it and deletes it.
    if (trailing) {
        trailing->setParent(c);
        head->addWidget(trailing);
    }
    v->addLayout(head);
    *body = new QWidget(c);
    v->addWidget(*body);
    return c;
}

// A next step's number in a small filled circle.
class StepNumber : public QWidget
{
public:
    StepNumber(int number, QWidget *parent) : QWidget(parent), m_number(number)
    {
        setObjectName(QStringLiteral("waReportStepNumber_%1").arg(number));
        setFixedSize(20, 20);
    }
    int number() const { return m_number; }

protected:
    // Paints the circle first and the number over it. The font is sized in pixels, so the digits
    // keep fitting the fixed 20 pixel circle whatever the screen's point size.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x004B93));
        p.drawEllipse(rect());
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

} // namespace

// Only sets up the frame; no request is sent until the tab is first shown. The scroll area sits
// inside the LoadedStateView, which also offers the retry that leads back to reload().
WaControlReportTab::WaControlReportTab(std::function<void(QString)> openFeature, QWidget *parent)
    : QWidget(parent), m_openFeature(std::move(openFeature))
{
    setObjectName(QStringLiteral("waControlReportTab"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = scrolledColumn(this, &m_column);
    scroll->setObjectName(QStringLiteral("waReportScroll"));
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("waReportState"));
    outer->addWidget(m_state);
    // The callbacks hold a weak pointer and test it, so one that fires after the tab is gone does
    // nothing.
    QPointer<WaControlReportTab> self(this);
    connect(m_state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->reload());
    });
    pull_to_refresh::attach(scroll, [self] {
        if (self)
            detach(self->reload());
    });
}

void WaControlReportTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show loads the report; later ones, such as a return to this tab, keep what is
    // there. The flag is set before reload() so the load is started once.
    if (!m_started) {
        m_started = true;
        detach(reload());
    }
}

void WaControlReportTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the width crosses the limit: 899 to 900 does, 900 to 1000 does not.
    // m_twoColumns holds what render() last used, and before the first show there is nothing to
    // arrange.
    if ((width() >= kTwoColumns) != m_twoColumns && m_started)
        render();
}

// Gives a moment as day, month and 12-hour time in IST, or an empty text when the value is no
// text, blank or unreadable. 00:05 on 3 March reads "3 Mar, 12:05 AM" and 13:00 reads "3 Mar, 1:00
// PM".
QString WaControlReportTab::when(const QJsonValue &value)
{
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return {};
    const QDateTime at = date_utils::parseMoment(value.toString());
    if (!at.isValid())
        return {};
    const QDateTime ist = date_utils::toIst(at);
    // Month names are fixed here, so the text does not follow the system's language. QDate counts
    // months from 1, hence the minus 1 at the lookup.
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int h = ist.time().hour();
    return QString::number(ist.date().day()) + QLatin1Char(' ') +
           QLatin1String(months[ist.date().month() - 1]) + QStringLiteral(", ") +
           QString::number(h % 12 == 0 ? 12 : h % 12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(ist.time().minute(), 2, 10, QLatin1Char('0')) +
           (h >= 12 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}

// The limit itself counts: 10 is red, 9.9 is not. A rate sent as text or missing is not red.
bool WaControlReportTab::failedIsRed(const QJsonValue &failedRate)
{
    return failedRate.isDouble() && failedRate.toDouble() >= 10;
}

// Ignored while an insight is loading, and when the language is already the chosen one. Otherwise
// the new language is stored first, because loadInsight() reads it from m_lang.
void WaControlReportTab::setLanguage(const QString &lang)
{
    if (m_insightLoading || lang == m_lang)
        return;
    m_lang = lang;
    detach(loadInsight());
}

// Fetches the report without the insight, so the facts can appear before the slower step. Call it
// for a first load, a pull or a retry; a newer request makes its answer void.
QCoro::Task<> WaControlReportTab::reload()
{
    QPointer<WaControlReportTab> self(this);
    // Raising the counter also cancels an insight request still on its way, since loadInsight()
    // compares with the same member.
    const quint64 request = ++m_request;
    // One report: a pull or Try again keeps it on show, not current if it fails.
    const int load = m_stateLoad = m_state->beginReload();
    m_error.reset();
    try {
        const QJsonObject r = co_await WhatsAppControlService::report();
        // self has to be tested first, as the rest reads members. Leaving here does not end the
        // view's load: the request that overtook this one does that.
        if (!self || !m_live->isLive() || request != m_request || !m_state->isCurrent(load))
            co_return;
        m_report = r;
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || request != m_request || !m_state->isCurrent(load))
            co_return;
        m_error = waError(e);
        m_insightLoading = false; // an insight on its way was superseded by this reload
        m_state->fail(load, *m_error);
        co_return;
    }
    // The cards are built before the view is told of success, so the new content is in place when
    // it is shown.
    render();
    m_state->succeed(load, 1);
    // Started last, since it raises m_request: begun any earlier it would make this reload's own
    // answer void.
    detach(loadInsight());
}

// Asks for the report in the chosen language with the insight included. It runs after a reload, on
// a language change and on the ask-again button. The card shows its spinner from the first
// render() here until the answer or the error.
QCoro::Task<> WaControlReportTab::loadInsight()
{
    QPointer<WaControlReportTab> self(this);
    // Takes the place of an earlier insight request and also of a reload not yet answered. That is
    // why the end of this method has to settle the reload's state too.
    const quint64 request = ++m_request;
    m_insightLoading = true;
    m_insightError.reset();
    render();
    try {
        const QJsonObject r = co_await WhatsAppControlService::report(m_lang, true);
        if (!self || !m_live->isLive())
            co_return;
        if (request != m_request) {
            // A newer report or insight call answers instead; this one only ends its spinner
            // when it was the last insight asked for.
            co_return;
        }
        // The answer holds the full report, so the other cards are refreshed with the same facts
        // the insight was drawn from.
        m_report = r;
        // An answer without an insight object stores an empty one: the card then shows a blank
        // headline and the "rules" tag, not an error.
        m_insight = r.value(QStringLiteral("insight")).toObject();
    } catch (const std::exception &e) {
        // An overtaken request leaves m_insightLoading as it is, because the newer one decides
        // when the spinner ends.
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        m_insightError = waError(e);
        // It superseded a reload still on its way: the tab's load failed with it.
        if (m_state->isCurrent(m_stateLoad)) {
            m_error = m_insightError;
            m_insightLoading = false;
            m_state->fail(m_stateLoad, *m_error);
            co_return;
        }
    }
    m_insightLoading = false;
    render();
    // It superseded a reload still on its way: its report is the tab's answer.
    if (m_state->isCurrent(m_stateLoad))
        m_state->succeed(m_stateLoad, 1);
}

bool WaControlReportTab::isLoading() const
{
    // Speaks of the tab's load as the view sees it. An insight on its way alone does not count;
    // m_insightLoading covers that.
    return m_state->phase() == LoadedStateView::Phase::Loading;
}

void WaControlReportTab::render()
{
    // Stored before the cards are built, because the layout below depends on it and resizeEvent()
    // compares the next width with it.
    m_twoColumns = width() >= kTwoColumns;
    // The old cards are deleted later, not at once, because a language or ask-again button among
    // them can call this method from its own click.
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("waReportContent"));
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 8, 0, 0);
    if (m_report) {
        auto *columns = new QWidget(m_content);
        columns->setObjectName(QStringLiteral("waReportColumns"));
        auto *grid = new QHBoxLayout(columns);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        auto *left = new QVBoxLayout;
        // In the narrow form right is the same layout as left, so the code below stacks the seven
        // cards in one column in the order written. Widening the tab moves the last four to the
        // side.
        auto *right = m_twoColumns ? new QVBoxLayout : left;
        left->addWidget(insightCard(columns));
        left->addWidget(usageCard(columns));
        left->addWidget(attentionCard(columns));
        right->addWidget(configCard(columns));
        right->addWidget(liveCard(columns));
        right->addWidget(modulesCard(columns));
        right->addWidget(changesCard(columns));
        left->addStretch();
        // Stretch 3 here and 2 on the right share the width at 3 to 2. In the narrow form the left
        // column is the only one and takes the full width.
        grid->addLayout(left, 3);
        // Guarded because right is left in the narrow form: without the test the layout would get
        // a second stretch and be added to the grid twice.
        if (m_twoColumns) {
            right->addStretch();
            grid->addLayout(right, 2);
        }
        v->addWidget(columns);
    }
    m_column->insertWidget(0, m_content);
    m_content->show();
}

// The head and the controls are built whatever the state; below them comes the spinner, the error
// or the insight, in that order of rank. The engine tag depends on m_insight alone, so it can stay
// from the last insight while a new one loads or has failed.
QWidget *WaControlReportTab::insightCard(QWidget *parent)
{
    auto *c = new QFrame(parent);
    c->setObjectName(QStringLiteral("waReportInsight"));
    c->setStyleSheet(QStringLiteral("#waReportInsight { border: 1px solid #D6E4F0; border-radius: 12px; "
                                    "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #EEF4FB, stop:1 #EAF7EF); }"));
    auto *v = new QVBoxLayout(c);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new AiIconBox(34, c), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        wrappedLabel(QStringLiteral("AI Insight"), QStringLiteral("font-weight: 700;"), {}, c));
    titles->addWidget(wrappedLabel(QStringLiteral("Your WhatsApp setup, read from the facts below"),
                                   QStringLiteral("color: #64748B;"), {}, c));
    head->addLayout(titles, 1);
    if (m_insight) {
        const QJsonValue e = m_insight->value(QStringLiteral("engine"));
        head->addWidget(engineTag(e.isString() ? e.toString() : QStringLiteral("rules"), c));
    }
    v->addLayout(head);
    auto *controls = new QHBoxLayout;
    auto *group = new QButtonGroup(c);
    for (const auto &[value, text] : {std::pair{QStringLiteral("en"), QStringLiteral("English")},
                                      std::pair{QStringLiteral("hi"), QStringLiteral("Hinglish")}}) {
        auto *b = new QPushButton(text, c);
        b->setObjectName(QStringLiteral("waReportLang_") + value);
        b->setCheckable(true);
        // The checked button is set from m_lang at each build, since the buttons do not survive a
        // render.
        b->setChecked(m_lang == value);
        // Disabled for as long as setLanguage() would ignore the click, so a button cannot appear
        // chosen while the language stays the same.
        b->setEnabled(!m_insightLoading);
        group->addButton(b);
        const QString lang = value;
        connect(b, &QPushButton::clicked, this, [this, lang] { setLanguage(lang); });
        controls->addWidget(b);
    }
    controls->addStretch();
    auto *again = new QPushButton(c);
    again->setIcon(icons::icon(QStringLiteral("refresh"), QColor(0x004B93), 18));
    again->setFlat(true);
    again->setObjectName(QStringLiteral("waReportAskAgain"));
    again->setToolTip(QStringLiteral("Ask the AI again"));
    again->setEnabled(!m_insightLoading);
    // Calls loadInsight() directly, because setLanguage() returns early when the language has not
    // changed.
    connect(again, &QPushButton::clicked, this, [this] { detach(loadInsight()); });
    controls->addWidget(again);
    v->addLayout(controls);
    if (m_insightLoading) {
        auto *busy = new QHBoxLayout;
        busy->addWidget(new Spinner(16, 2, QColor(0x004B93), c));
        busy->addWidget(wrappedLabel(QStringLiteral("AI is reading the report..."),
                                     QStringLiteral("color: #64748B;"), {}, c),
                        1);
        // The error branch comes before the insight branch, so after a failed request the message
        // is shown in place of the older insight that m_insight may still hold.
        v->addLayout(busy);
    } else if (m_insightError) {
        v->addWidget(wrappedLabel(*m_insightError, QStringLiteral("color: #DC2626;"),
                                  QStringLiteral("waReportInsightError"), c));
    } else if (m_insight) {
        v->addWidget(wrappedLabel(m_insight->value(QStringLiteral("headline")).toString(),
                                  QStringLiteral("font-weight: 600;"),
                                  QStringLiteral("waReportHeadline"), c));
        const QJsonArray recs = m_insight->value(QStringLiteral("recommendations")).toArray();
        if (!recs.isEmpty()) {
            v->addWidget(wrappedLabel(
                QStringLiteral("DO NEXT"),
                QStringLiteral("color: #64748B; font-size: 11px; font-weight: 700;"), {}, c));
            // Counts from 1 for the reader; the same number goes into the circle and into the
            // object name, so waReportStep_1 is the first step.
            int i = 1;
            for (const QJsonValue &r : recs) {
                auto *row = new QHBoxLayout;
                row->setSpacing(8);
                row->addWidget(new StepNumber(i, c), 0, Qt::AlignTop);
                QLabel *t =
                    wrappedLabel(r.toString(), {}, QStringLiteral("waReportStep_%1").arg(i), c);
                row->addWidget(t, 1);
                v->addLayout(row);
                ++i;
            }
        }
    }
    return c;
}

// Five tiles of totals, then a bar chart of messages per day. Expects m_report to be set, as
// render() makes sure before building cards.
QWidget *WaControlReportTab::usageCard(QWidget *parent)
{
    const QJsonObject u = m_report->value(QStringLiteral("usage")).toObject();
    const QString days = shown(u.value(QStringLiteral("days")), QStringLiteral("30"));
    QWidget *body = nullptr;
    QFrame *c = cardFrame(parent, QStringLiteral("waReportUsage"),
                          QStringLiteral("Usage -- last ") + days + QStringLiteral(" days"), &body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto *tiles = new QGridLayout;
    struct Tile { QString name, label, value, line; bool red = false; };
    // Reads a count as text, with "0" for a missing one, so a tile keeps its number when the
    // server leaves a key out.
    const auto f = [&u](const char *k) { return shown(u.value(QString::fromLatin1(k))); };
    const QList<Tile> list{
        {QStringLiteral("sent"), QStringLiteral("Sent"), f("sent"), f("by_bot") + QStringLiteral(" by the bot")},
        {QStringLiteral("received"), QStringLiteral("Received"), f("received"), f("contacts") + QStringLiteral(" numbers")},
        {QStringLiteral("read"), QStringLiteral("Read rate"), f("read_rate") + QLatin1Char('%'), f("delivered") + QStringLiteral(" delivered")},
        {QStringLiteral("failed"), QStringLiteral("Failed"), f("failed"), f("failed_rate") + QStringLiteral("% of sent"),
         failedIsRed(u.value(QStringLiteral("failed_rate")))},
        {QStringLiteral("bot"), QStringLiteral("Bot chats"), f("bot_started"), f("bot_qualified") + QStringLiteral(" qualified")},
    };
    int i = 0;
    for (const Tile &t : list) {
        auto *box = new QVBoxLayout;
        box->addWidget(wrappedLabel(t.label, QStringLiteral("color: #64748B;"), {}, body));
        QLabel *value = wrappedLabel(t.value,
                                     QStringLiteral("font-size: 18px; font-weight: 800;") +
                                         (t.red ? QStringLiteral(" color: #DC2626;") : QString()),
                                     QStringLiteral("waReportUsage_") + t.name, body);
        // The red state is also stored as a property, so it can be read from the widget without
        // taking the style text apart. The colour itself comes from the style above.
        value->setProperty("red", t.red);
        box->addWidget(value);
        box->addWidget(
            wrappedLabel(t.line, QStringLiteral("color: #64748B; font-size: 11px;"), {}, body));
        // Three tiles to a row: index 3 lands in row 1, column 0, so the five tiles fill one row
        // and two places of the next.
        tiles->addLayout(box, i / 3, i % 3);
        ++i;
    }
    v->addLayout(tiles);
    const QList<QJsonObject> trend = objects(u, "trend");
    bool any = false;
    // Starts at 1 and grows to the highest single value of either direction, so the two bars of a
    // day and the days among themselves share one scale. The start value also keeps the division
    // below away from zero.
    double scale = 1;
    for (const QJsonObject &d : trend) {
        const double in = d.value(QStringLiteral("in")).toDouble(), out = d.value(QStringLiteral("out")).toDouble();
        any = any || in != 0 || out != 0;
        scale = std::max({scale, in, out});
    }
    // With an empty trend, or nothing but zeros, a sentence takes the chart's place and the card
    // ends here.
    if (!any) {
        v->addWidget(wrappedLabel(QStringLiteral("No WhatsApp messages in the last 14 days."),
                                  QStringLiteral("color: #64748B;"),
                                  QStringLiteral("waReportNoTrend"), body));
        return c;
    }
    v->addWidget(wrappedLabel(QStringLiteral("Messages per day   \u25A0 Sent   \u25A0 Received"),
                              QStringLiteral("color: #64748B;"), {}, body));
    auto *chart = new QWidget(body);
    chart->setObjectName(QStringLiteral("waReportTrend"));
    auto *ch = new QHBoxLayout(chart);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(2);
    for (const QJsonObject &d : trend) {
        auto *col = new QWidget(chart);
        auto *cv = new QVBoxLayout(col);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(0);
        auto *bars = new QHBoxLayout;
        bars->setSpacing(2);
        for (const auto &[key, colour] : {std::pair{"out", "#1D6FBF"}, std::pair{"in", "#00A884"}}) {
            const double n = d.value(QString::fromLatin1(key)).toDouble();
            // The highest value fills 64 pixels and the rest follow in proportion: with a scale of
            // 320, 160 gives 32. A value of 1 would give 0.2 and is raised to 2 pixels, so a day
            // with few messages still differs from a day with none, which gets height 0.
            const int h = n == 0 ? 0 : int(std::clamp(n * 64 / scale, 2.0, 64.0));
            auto *bar = new QFrame(col);
            bar->setFixedSize(5, h);
            bar->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 2px; border-top-right-radius: 2px;").arg(QLatin1String(colour)));
            bars->addWidget(bar, 0, Qt::AlignBottom);
        }
        // The holder is as tall as the highest possible bar and the bars are aligned to its
        // bottom, so the days stand on one baseline and the day numbers line up beneath.
        auto *barHolder = new QWidget(col);
        barHolder->setFixedHeight(64);
        barHolder->setLayout(bars);
        cv->addWidget(barHolder);
        // The first ten characters are the date part, so "2024-03-05T00:00:00" is read as
        // 2024-03-05. An unreadable date leaves the day label empty but keeps the bars.
        const QDate date = QDate::fromString(d.value(QStringLiteral("date")).toString().left(10), Qt::ISODate);
        static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const QString day = date.isValid() ? QString::number(date.day()) : QString();
        cv->addWidget(wrappedLabel(day, QStringLiteral("color: #94A3B8; font-size: 9px;"), {}, col),
                      0, Qt::AlignHCenter);
        // The tooltip carries the exact counts, which the bars cannot show because small values
        // are raised to a minimum height.
        col->setToolTip((date.isValid() ? day + QLatin1Char(' ') + QLatin1String(months[date.month() - 1]) : QString()) +
                        QStringLiteral("\nSent ") + shown(d.value(QStringLiteral("out"))) +
                        QStringLiteral(" \u00B7 Received ") + shown(d.value(QStringLiteral("in"))));
        ch->addWidget(col, 1);
    }
    v->addWidget(chart);
    return c;
}

// Lists the points to look at, coloured by level. A point that names a feature opens it on a click
// through m_openFeature.
QWidget *WaControlReportTab::attentionCard(QWidget *parent)
{
    const QList<QJsonObject> items = objects(*m_report, "attention");
    QWidget *body = nullptr;
    // The badge counts the full list, not the rows drawn, so it reads 23 when 20 rows and "+3
    // more" are shown.
    QFrame *c = cardFrame(parent, QStringLiteral("waReportAttention"), QStringLiteral("Needs attention"), &body,
                          neutralBadge(QString::number(items.size()), nullptr));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    if (items.isEmpty()) {
        v->addWidget(wrappedLabel(QStringLiteral("All good -- nothing to fix."),
                                  QStringLiteral("color: #00B853;"), {}, body));
        return c;
    }
    int i = 0;
    for (const QJsonObject &item : items) {
        if (i == 20)
            break;
        const QString level = item.value(QStringLiteral("level")).toString();
        // "danger" is red and "warn" amber; another or a missing level takes the blue pair. The
        // text colour here and the background below must be changed together to stay readable.
        const QString fg = level == u"danger" ? QStringLiteral("#DC2626") : level == u"warn" ? QStringLiteral("#B45309") : QStringLiteral("#0369A1");
        const QString bg = level == u"danger" ? QStringLiteral("#FBE1E1") : level == u"warn" ? QStringLiteral("#FCEED3") : QStringLiteral("#E0F0F9");
        const QString key = item.value(QStringLiteral("key")).toString();
        // A point without a key gets an empty function, so the row does not look or act clickable,
        // and the arrow is left out below for the same reason. The key is captured by value, as
        // the handler runs long after this loop.
        auto *box = new TapRow(key.isEmpty() ? std::function<void()>() : [this, key] { if (m_openFeature) m_openFeature(key); }, body);
        // The name has to be set before the style, which selects the row by that name. The counter
        // goes up here, so it is the number of rows drawn when the limit is tested.
        box->setObjectName(QStringLiteral("waReportAttention_%1").arg(i++));
        box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 8px; }").arg(box->objectName(), bg));
        auto *h = new QHBoxLayout(box);
        auto *texts = new QVBoxLayout;
        texts->addWidget(wrappedLabel(item.value(QStringLiteral("title")).toString(),
                                      QStringLiteral("font-weight: 700; color: %1;").arg(fg), {},
                                      box));
        texts->addWidget(wrappedLabel(item.value(QStringLiteral("detail")).toString(),
                                      QStringLiteral("color: %1;").arg(fg), {}, box));
        h->addLayout(texts, 1);
        if (!key.isEmpty())
            h->addWidget(iconMark(QStringLiteral("chevron_right"), QColor(fg), 20, box));
        v->addWidget(box);
    }
    if (items.size() > 20)
        v->addWidget(wrappedLabel(
            QStringLiteral("+") + QString::number(items.size() - 20) + QStringLiteral(" more"),
            QStringLiteral("color: #64748B;"), QStringLiteral("waReportAttentionMore"), body));
    return c;
}

QWidget *WaControlReportTab::configCard(QWidget *parent)
{
    QWidget *body = nullptr;
    QFrame *c = cardFrame(parent, QStringLiteral("waReportConfig"), QStringLiteral("Settings health"), &body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    for (const QJsonObject &item : objects(*m_report, "config")) {
        // Strict on purpose: "Missing" is shown for everything but the JSON value true, including
        // the number 1, the text "true" and an absent key.
        const bool ok = item.value(QStringLiteral("ok")) == QJsonValue(true);
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(iconMark(ok ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                 ok ? QColor(0x00B853) : QColor(0xDC2626), 16, body));
        line->addWidget(
            wrappedLabel(item.value(QStringLiteral("label")).toString() +
                             QStringLiteral("  \u00B7  ") +
                             (ok ? QStringLiteral("OK") : QStringLiteral("Missing")),
                         ok ? QStringLiteral("color: #0F172A;") : QStringLiteral("color: #DC2626;"),
                         {}, body),
            1);
        v->addLayout(line);
        v->addWidget(wrappedLabel(item.value(QStringLiteral("hint")).toString(),
                                  QStringLiteral("color: #64748B; font-size: 11px;"), {}, body));
    }
    return c;
}

// One row per built feature with its state and how many people it reaches; a click opens the
// feature.
QWidget *WaControlReportTab::liveCard(QWidget *parent)
{
    QWidget *body = nullptr;
    QFrame *c = cardFrame(parent, QStringLiteral("waReportLive"), QStringLiteral("Built features & who they reach"), &body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    for (const QJsonObject &item : objects(*m_report, "live_features")) {
        const QString key = item.value(QStringLiteral("key")).toString();
        const bool on = item.value(QStringLiteral("is_active")) == QJsonValue(true);
        const bool system = item.value(QStringLiteral("scope")).toString() == u"system";
        const QString reach = shown(item.value(QStringLiteral("reach")));
        // Off is tested first, so a switched-off feature reads "Off" whatever its scope. A
        // system-wide one has no head count to show and reads "Whole business".
        const QString status = !on ? QStringLiteral("Off") : system ? QStringLiteral("Whole business") : reach + QStringLiteral(" people");
        // Marks a feature that is switched on for chosen people and reaches nobody. Off and
        // system-wide features are exempt, since a reach of 0 is no cause for concern there. A
        // missing reach counts as 0.
        const bool red = on && !system && item.value(QStringLiteral("reach")).toDouble() == 0;
        auto *row = new TapRow([this, key] { if (m_openFeature) m_openFeature(key); }, body);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->addWidget(iconMark(on ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                              on ? QColor(0x00B853) : QColor(0x94A3B8), 16, row));
        h->addWidget(wrappedLabel(item.value(QStringLiteral("name")).toString(), {}, {}, row), 1);
        QLabel *s = wrappedLabel(
            status, red ? QStringLiteral("color: #DC2626;") : QStringLiteral("color: #64748B;"),
            QStringLiteral("waReportLiveStatus_") + key, row);
        s->setProperty("red", red);
        h->addWidget(s);
        v->addWidget(row);
    }
    return c;
}

QWidget *WaControlReportTab::modulesCard(QWidget *parent)
{
    QWidget *body = nullptr;
    QFrame *c = cardFrame(parent, QStringLiteral("waReportModules"), QStringLiteral("Switched on, by module"), &body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    for (const QJsonObject &m : objects(*m_report, "modules")) {
        auto *h = new QHBoxLayout;
        h->addWidget(wrappedLabel(m.value(QStringLiteral("module")).toString(),
                                  QStringLiteral("font-weight: 700;"), {}, body),
                     1);
        h->addWidget(wrappedLabel(
            shown(m.value(QStringLiteral("active"))) + QStringLiteral(" of ") +
                shown(m.value(QStringLiteral("total"))) + QStringLiteral(" on  \u00B7  ") +
                shown(m.value(QStringLiteral("live"))) + QStringLiteral(" built"),
            QStringLiteral("color: #64748B;"), {}, body));
        v->addLayout(h);
        auto *bar = new QProgressBar(body);
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        const double total = m.value(QStringLiteral("total")).toDouble();
        bar->setRange(0, 1000);
        // The bar counts in thousandths: 3 of 8 gives 375. A total of 0 gives an empty bar without
        // a division, and the clamp holds the value within the bar when active exceeds total.
        bar->setValue(total > 0 ? int(std::clamp(m.value(QStringLiteral("active")).toDouble() / total, 0.0, 1.0) * 1000) : 0);
        v->addWidget(bar);
    }
    // A report without "people" gives an empty object, and the sentence then reads with zeros in
    // its three places.
    const QJsonObject p = m_report->value(QStringLiteral("people")).toObject();
    v->addWidget(wrappedLabel(
        QStringLiteral("Person-wise: ") + shown(p.value(QStringLiteral("granted"))) +
            QStringLiteral(" grants and ") + shown(p.value(QStringLiteral("blocked"))) +
            QStringLiteral(" blocks on ") + shown(p.value(QStringLiteral("features_with_people"))) +
            QStringLiteral(" features."),
        QStringLiteral("color: #64748B;"), QStringLiteral("waReportPeople"), body));
    return c;
}

// Shows the changes in the order the server sent them, two lines each: what changed, then who and
// when. An empty list gets a sentence in place of rows.
QWidget *WaControlReportTab::changesCard(QWidget *parent)
{
    QWidget *body = nullptr;
    QFrame *c = cardFrame(parent, QStringLiteral("waReportChanges"), QStringLiteral("Recent changes"), &body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    const QList<QJsonObject> items = objects(*m_report, "recent_changes");
    if (items.isEmpty())
        v->addWidget(wrappedLabel(QStringLiteral("No changes recorded yet."),
                                  QStringLiteral("color: #64748B;"), {}, body));
    int i = 0;
    for (const QJsonObject &item : items) {
        v->addWidget(wrappedLabel(
            QStringLiteral("\u2022 ") + item.value(QStringLiteral("feature")).toString() +
                QStringLiteral(" -- ") + item.value(QStringLiteral("summary")).toString(),
            {}, {}, body));
        const QString actor = item.value(QStringLiteral("actor")).toString();
        // The dot is written only when there is an actor, so a change without one starts with its
        // time. when() gives an empty text for an unreadable moment.
        v->addWidget(wrappedLabel(actor +
                                      (actor.isEmpty() ? QString() : QStringLiteral("  \u00B7  ")) +
                                      when(item.value(QStringLiteral("at"))),
                                  QStringLiteral("color: #64748B; font-size: 11px;"),
                                  QStringLiteral("waReportChangeWhen_%1").arg(i++), body));
    }
    return c;
}
