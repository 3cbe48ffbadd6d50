/*
 * Draws the insights of one answer: sentences, a day chart and two cards that split the period by
 * voucher type and by party. setAnswer() is the way in: it stores the JSON, rebuilds the sentence
 * lines, hands the by_day objects to the chart and calls rebuildSplit(), which setNarrow() also
 * calls to lay the stored data out again. The chart holds its days and a growth progress; an
 * animation moves the progress and each tick repaints through paintDayBars(), which needs only a
 * painter. Movement marks what changed: sentences, day range and share bars are compared with the
 * previous build.
 */
#include "features/accounting/day_book/day_book_insights.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "features/accounting/common/book_format.h"
#include "features/accounting/day_book/day_book_data.h"
#include "features/accounting/day_book/day_book_look.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

using namespace day_book;
namespace look = day_book_look;

namespace day_book {

// Rounding up keeps the labels to twelve at most: 12 days give 1, 13 give 2, 31 give 3 (eleven
// labels). Zero or less gives 1, so the result can always be used as a modulus.
int labelStep(int days)
{
    return days <= 0 ? 1 : (days + 11) / 12;
}

// Debit and credit share one scale: the largest single amount of any day fills the plot. With a
// peak of 800 and a plot of 130 px, an amount of 200 stands 32.5 px high at progress 1.
void paintDayBars(QPainter *p, const QSize &size, const QList<QJsonObject> &days, qreal progress)
{
    const int n = int(days.size());
    if (n == 0)
        return;
    double top = 0;
    for (const QJsonObject &d : days)
        top = std::max({top, book_format::num(d.value(QLatin1String("debit"))),
                        book_format::num(d.value(QLatin1String("credit")))});
    // Without a positive amount no bar is drawn; this only keeps the divisor from being zero.
    if (top <= 0)
        top = 1;
    const qreal w = size.width();
    // The lowest 20 px are kept for the date labels; y = plot is the base line the bars stand on.
    const qreal plot = size.height() - 20;
    const qreal slot = w / n;
    // A slot of 26 px gives bars of 8.32 px, a pair with its 2 px gap taking 18.64. The floor of 3
    // holds below a slot of 9.375 px, the cap of 16 above 50.
    const qreal bar = std::clamp(0.32 * slot, 3.0, 16.0);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(look::color(look::grid), 1));
    // The half pixel puts a 1 px antialiased line on one pixel row instead of spreading it over
    // two.
    for (const qreal y : {plot, plot / 2, 0.0})
        p->drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));
    p->setPen(Qt::NoPen);
    // Only the top corners are rounded, as the foot stands on the base line. The radius shrinks
    // with the bar: one 2 px high gets a radius of at most 2, so the curve stays above the foot.
    const auto drawBar = [&](qreal x0, qreal x1, qreal height, QRgb colour) {
        if (height <= 0)
            return;
        QPainterPath path;
        const qreal r = std::min<qreal>(3, std::min(height, (x1 - x0) / 2));
        const QRectF rect(x0, plot - height, x1 - x0, height);
        path.moveTo(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + r);
        path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
        path.lineTo(rect.right() - r, rect.top());
        path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
        path.lineTo(rect.bottomRight());
        path.closeSubpath();
        p->fillPath(path, look::color(colour));
    };
    const int step = labelStep(n);
    QFont labelFont = look::font(9);
    // A point size replaces the pixel size the font came with.
    labelFont.setPointSizeF(8.5);
    p->setFont(labelFont);
    for (int j = 0; j < n; ++j) {
        const QJsonObject &d = days.at(j);
        const qreal c = j * slot + slot / 2;
        const double debit = book_format::num(d.value(QLatin1String("debit")));
        const double credit = book_format::num(d.value(QLatin1String("credit")));
        // Debit stands left of the slot's centre and credit right, each 1 px away from it. A zero
        // or negative amount leaves its side empty.
        if (debit > 0)
            drawBar(c - bar - 1, c - 1, debit / top * plot * progress, look::chartDebit);
        if (credit > 0)
            drawBar(c + 1, c + 1 + bar, credit / top * plot * progress, look::chartCredit);
        if (j % step == 0) {
            // The first ten characters hold an ISO date, so a value with a time behind it, such as
            // 2025-04-16T09:30, still reads as 16 Apr. An unreadable date loses its label but
            // keeps its bars.
            const QDate date =
                QDate::fromString(valueText(d.value(QLatin1String("date"))).left(10), Qt::ISODate);
            if (date.isValid()) {
                // Text is drawn with the pen, which has been off since the grid lines.
                p->setPen(look::color(palette::slate400));
                p->drawText(QRectF(c - 30, plot + 5, 60, 14), Qt::AlignHCenter | Qt::AlignTop,
                            QLocale::c().toString(date, QStringLiteral("dd MMM")));
                p->setPen(Qt::NoPen);
            }
        }
    }
    // Gives the caller's painter back its pen, font and hints. The return for no days comes before
    // save(), so the two stay paired.
    p->restore();
}

} // namespace day_book

// ---- Chart

DayBookDayChart::DayBookDayChart(QWidget *parent)
    : QWidget(parent), m_grow(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("dayBookDayChart"));
    setFixedHeight(look::chartHeight);
    m_grow->setDuration(700);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

// The bars regrow only when the number of days or the first date changes; new amounts for the same
// days are repainted at the current progress. Thirty days from 2025-04-01 make the key
// "302025-04-01".
void DayBookDayChart::setDays(const QList<QJsonObject> &days)
{
    m_days = days;
    const QString key =
        QString::number(days.size()) +
        (days.isEmpty() ? QString() : valueText(days.first().value(QLatin1String("date"))));
    if (key != m_key) {
        m_key = key;
        m_progress = 0;
        // start() does nothing on a running animation, so it is stopped first to begin again from
        // 0.
        m_grow->stop();
        m_grow->start();
    }
    // Makes the surrounding scroll area scroll instead of squeezing the slots: 31 days need 806
    // px.
    setMinimumWidth(look::daySlot * int(days.size()));
    update();
}

void DayBookDayChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintDayBars(&p, size(), m_days, m_progress);
}

// ---- Insights

namespace {

QLabel *iconLabel(const QString &icon, QRgb colour, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, look::color(colour), size).pixmap(size, size));
    l->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    return l;
}

// A share bar that grows from empty.
class ShareBar : public QWidget
{
public:
    // The share is a fraction of the full width. Without animate the progress stays at 1 and the
    // first paint shows the whole share.
    ShareBar(QRgb colour, qreal share, bool animate, QWidget *parent)
        : QWidget(parent), m_colour(colour), m_share(share)
    {
        setFixedHeight(7);
        if (!animate)
            return;
        auto *grow = new QVariantAnimation(this);
        grow->setDuration(600);
        grow->setEasingCurve(QEasingCurve::OutCubic);
        grow->setStartValue(0.0);
        grow->setEndValue(1.0);
        m_progress = 0;
        connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            update();
        });
        // The animation runs once and frees itself; as a child of the bar it also goes if the bar
        // is deleted midway.
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r = rect();
        p.setBrush(look::color(m_colour, 0.10));
        p.drawRoundedRect(r, 3.5, 3.5);
        // The clamp keeps a share outside 0 to 1 inside the track. A share of 0.5 at progress 0.5
        // fills a quarter.
        const qreal w = r.width() * std::clamp(m_share * m_progress, 0.0, 1.0);
        if (w > 0) {
            p.setBrush(look::color(m_colour));
            p.drawRoundedRect(QRectF(0, 0, w, r.height()), 3.5, 3.5);
        }
    }

private:
    QRgb m_colour;
    qreal m_share;
    qreal m_progress = 1;
};

// The "type-amount" keys of the latest split. Being static, the list outlives the bars, which each
// rebuild deletes, and is shared by every DayBookInsights.
QStringList &seenBarKeys()
{
    static QStringList keys;
    return keys;
}

} // namespace

DayBookInsights::DayBookInsights(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dayBookInsights"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_smartCard = new QFrame(this);
    m_smartCard->setObjectName(QStringLiteral("dayBookSmartRead"));
    // The rule names the object because QLabel is a QFrame too: a bare QFrame rule would put the
    // border and gradient on the labels inside.
    m_smartCard->setStyleSheet(QStringLiteral(
        "QFrame#dayBookSmartRead{border:1px solid #DDD6FE;border-radius:14px;background:"
        "qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #F5F3FF,stop:1 #EFF6FF);}"));
    auto *smart = new QVBoxLayout(m_smartCard);
    smart->setContentsMargins(16, 14, 16, 14);
    smart->setSpacing(8);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(iconLabel(QStringLiteral("auto_awesome"), look::smartDot, 18, m_smartCard));
    title->addWidget(look::label(QStringLiteral("Smart read of this period"), 15, theme::weightBold,
                                 look::ink, m_smartCard));
    title->addStretch(1);
    smart->addLayout(title);
    m_smartLines = new QVBoxLayout;
    m_smartLines->setSpacing(6);
    smart->addLayout(m_smartLines);
    layout->addWidget(m_smartCard);

    m_chartCard = look::card(this, QMargins(18, 16, 18, 12));
    // The cast relies on look::card() installing a QVBoxLayout.
    auto *chartLayout = static_cast<QVBoxLayout *>(m_chartCard->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(look::label(QStringLiteral("Day-wise movement"), 15, theme::weightBold,
                                look::ink, m_chartCard));
    head->addStretch(1);
    for (const auto &[colour, label] : {std::pair{look::chartDebit, QStringLiteral("Debit")},
                                        std::pair{look::chartCredit, QStringLiteral("Credit")}}) {
        auto *dot = new QLabel(m_chartCard);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;border:none;")
                               .arg(look::color(colour).name()));
        head->addWidget(dot);
        head->addWidget(look::label(label, 12, theme::weightRegular, look::muted, m_chartCard));
        head->addSpacing(8);
    }
    chartLayout->addLayout(head);
    auto *scroll = new QScrollArea(m_chartCard);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra 16 px leave room for the horizontal scroll bar under the fixed-height chart.
    scroll->setFixedHeight(look::chartHeight + 16);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
    m_chart = new DayBookDayChart;
    scroll->setWidget(m_chart);
    scroll->viewport()->setAutoFillBackground(false);
    m_chartScroll = scroll;
    chartLayout->addWidget(scroll);
    layout->addWidget(m_chartCard);

    m_split = new QWidget(this);
    layout->addWidget(m_split);
    layout->addStretch(1);
}

// An unchanged value returns early, sparing the teardown of both cards. Before the first answer
// the rebuild shows the cards with their empty texts.
void DayBookInsights::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    rebuildSplit();
}

void DayBookInsights::setAnswer(const QJsonObject &totals, const QJsonObject &insights)
{
    m_totals = totals;
    m_insights = insights;
    const QStringList previous = m_sentences;
    m_sentences = smartRead(totals, insights);
    clearLayout(m_smartLines, LayoutClear::Delete);
    for (int i = 0; i < m_sentences.size(); ++i) {
        auto *line = new QWidget(m_smartCard);
        line->setObjectName(QStringLiteral("dayBookSmartLine"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto *dot = new QLabel(line);
        dot->setFixedSize(7, 7);
        dot->setStyleSheet(QStringLiteral("background:#7C3AED;border-radius:3px;border:none;"));
        row->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
        row->setAlignment(dot, Qt::AlignTop);
        auto *label = look::label(m_sentences.at(i), 13, theme::weightRegular, look::ink, line);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        m_smartLines->addWidget(line);
        // Sentences are compared by position, so one inserted at the top makes those it shifts
        // count as new. The third argument grows down the list: 320, 450, 580.
        if (i >= previous.size() || previous.at(i) != m_sentences.at(i))
            effects::enter(line, 0, 320 + 130 * i, QPoint(0, 10));
    }

    const QList<QJsonObject> days = json::objects(insights.value(QLatin1String("by_day")));
    m_chartCard->setVisible(!days.isEmpty());
    m_chart->setDays(days);
    rebuildSplit();
}

void DayBookInsights::rebuildSplit()
{
    // A widget takes a new layout only once the old one is gone. Deleting a layout leaves its
    // widgets alive, hence the loop after it.
    delete m_split->layout();
    // Direct children only: each card deletes what is inside it, so a recursive list would hold
    // pointers already freed.
    for (QWidget *w : m_split->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete w;
    QBoxLayout *layout = m_narrow ? static_cast<QBoxLayout *>(new QVBoxLayout(m_split))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(m_split));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    QStringList seen;
    // By voucher type.
    m_typeCard = look::card(m_split);
    m_typeCard->setObjectName(QStringLiteral("dayBookCard"));
    // Both cards share the object name their style rule matches; this property tells them apart.
    m_typeCard->setProperty("dayBookSplit", QStringLiteral("types"));
    auto *types = static_cast<QVBoxLayout *>(m_typeCard->layout());
    types->addWidget(look::label(QStringLiteral("By voucher type"), 15, theme::weightBold,
                                 look::ink, m_typeCard));
    const QList<QJsonObject> byType = json::objects(m_insights.value(QLatin1String("by_type")));
    if (byType.isEmpty())
        types->addWidget(look::label(QStringLiteral("Nothing in this period."), 13,
                                     theme::weightRegular, look::muted, m_typeCard));
    double top = 0;
    for (const QJsonObject &e : byType)
        top = std::max(top, book_format::num(e.value(QLatin1String("amount"))));
    for (const QJsonObject &e : byType) {
        const QString type = valueText(e.value(QLatin1String("vch_type")));
        // The match supplies only icon and colour; the text shown is the type as sent.
        const Kind &kind = kindAt(kindIndex(type));
        const double amount = book_format::num(e.value(QLatin1String("amount")));
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(kind.icon, kind.colour, 16, m_typeCard));
        row->addWidget(look::label(type, 13, theme::weightSemiBold, look::ink, m_typeCard));
        row->addWidget(look::label(
            QStringLiteral("(") + valueText(e.value(QLatin1String("count"))) + QLatin1Char(')'), 12,
            theme::weightRegular, look::muted, m_typeCard));
        row->addStretch(1);
        row->addWidget(look::label(book_format::compact(amount), 13, theme::weightBold, kind.colour,
                                   m_typeCard));
        types->addLayout(row);
        // Two decimals decide what counts as the same: 1250 and 1250.001 both end in "-1250.00",
        // and that bar does not grow again.
        const QString key = type + QLatin1Char('-') + QString::number(amount, 'f', 2);
        seen << key;
        // Shares are measured against the largest type, not the total: 400 and 100 give 1 and
        // 0.25.
        types->addWidget(new ShareBar(kind.colour, top > 0 ? amount / top : 0,
                                      !seenBarKeys().contains(key), m_typeCard));
    }
    types->addStretch(1);
    // Replaced only after the loop, so every bar is checked against the previous build and not
    // against its own.
    seenBarKeys() = seen;

    // Top parties.
    m_partyCard = look::card(m_split);
    m_partyCard->setProperty("dayBookSplit", QStringLiteral("parties"));
    auto *parties = static_cast<QVBoxLayout *>(m_partyCard->layout());
    parties->addWidget(look::label(QStringLiteral("Top parties by turnover"), 15, theme::weightBold,
                                   look::ink, m_partyCard));
    // Parties appear in the order and number sent; nothing is sorted or cut here.
    const QList<QJsonObject> top5 = json::objects(m_insights.value(QLatin1String("top_parties")));
    if (top5.isEmpty())
        parties->addWidget(look::label(QStringLiteral("Nothing in this period."), 13,
                                       theme::weightRegular, look::muted, m_partyCard));
    for (const QJsonObject &e : top5) {
        auto *row = new QHBoxLayout;
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(look::label(valueText(e.value(QLatin1String("party_name"))), 13,
                                     theme::weightBold, look::ink, m_partyCard));
        const QString code = valueText(e.value(QLatin1String("party_code")));
        const QJsonValue count = e.value(QLatin1String("count"));
        // Code "C12" with a count of 1 gives "C12 • 1 voucher"; no code and 3 give "3 vouchers".
        // Trimming drops the leading space when both are empty.
        const QString note = ((code.isEmpty() ? QString() : code + QStringLiteral(" • ")) +
                              valueText(count) + QStringLiteral(" voucher") +
                              (book_format::num(count) == 1 ? QString() : QStringLiteral("s")))
                                 .trimmed();
        names->addWidget(look::label(note, 11, theme::weightRegular, look::muted, m_partyCard));
        row->addLayout(names, 1);
        row->addWidget(
            look::label(book_format::compact(book_format::num(e.value(QLatin1String("amount")))),
                        13, theme::weightBold, look::ink, m_partyCard));
        parties->addLayout(row);
    }
    parties->addStretch(1);

    // Equal stretch shares the width when side by side; the top alignment keeps the shorter card
    // at its own height.
    layout->addWidget(m_typeCard, 1, Qt::AlignTop);
    layout->addWidget(m_partyCard, 1, Qt::AlignTop);
}
