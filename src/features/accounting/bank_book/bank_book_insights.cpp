/*
 * Shows what a loaded bank book reply says about the account: headline sentences, a balance chart,
 * key figures and four ranked lists with share bars. BankBookInsightsView::setReply is the entry
 * point; it reads the reply's insights object and hands each part to the headline rows, the chart,
 * the stat tiles or a list card. Chart, bars and headlines compare new data with what they last
 * showed, so that setting the same reply again does not replay their animations. Durations go
 * through look::duration, and a result of zero or less means the final state appears at once.
 * Painting reads only stored values, which the animations advance before asking for a repaint.
 */
#include "features/accounting/bank_book/bank_book_insights.h"

#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/bank_book/bank_book_format.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/common/book_format.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace look = bank_book_look;

namespace bank_book {

// Tells how many points of the line are drawn at this stage of the animation. Rounding up makes a
// started step count: 10 values at progress 0.25 give ceil(2.5) = 3. The lower bound of 2 keeps a
// line segment visible at progress 0, so a caller that indexes by the result needs at least two
// values.
int pointsShown(int values, double progress)
{
    const int m = int(std::ceil(values * std::clamp(progress, 0.0, 1.0)));
    return std::clamp(m, 2, std::max(2, values));
}

// Draws the line through the opening balance followed by one balance per day, so point 0 is the
// opening and day k sits at point k. Since an empty byDay returns early, there are always at least
// two values, which pointsShown relies on. The painter's state is restored at the end.
void paintBalanceLine(QPainter &p, const QRectF &rect, const QJsonArray &byDay, double opening,
                      double progress)
{
    if (byDay.isEmpty())
        return;
    QList<double> values{opening};
    for (const QJsonValue &day : byDay)
        values << book_format::num(day.toObject().value(QLatin1String("balance")));
    const int n = int(values.size());
    double hi = *std::max_element(values.begin(), values.end());
    double lo = *std::min_element(values.begin(), values.end());
    // Zero is forced into the scale so that the zero line lies inside the plot. Values 100, 300
    // and -50 give a range of -50 to 300, with zero 50/350 of the height above the bottom.
    hi = std::max(hi, 0.0);
    lo = std::min(lo, 0.0);
    // After zero is included, the ends meet only when every value is 0; widening the range then
    // avoids dividing by zero in y().
    if (hi == lo)
        hi = lo + 1;
    const double w = rect.width();
    // The lowest 16 pixels are kept out of the plot for the date labels.
    const double h = rect.height() - 16;
    const auto x = [&](int i) { return rect.left() + (n > 1 ? w * i / (n - 1) : 0.0); };
    const auto y = [&](double v) { return rect.top() + h - (v - lo) / (hi - lo) * h; };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgba(look::zeroLine), 1));
    p.drawLine(QPointF(rect.left(), y(0)), QPointF(rect.right(), y(0)));

    const int m = pointsShown(n, progress);
    QPainterPath path(QPointF(x(0), y(values.at(0))));
    for (int i = 1; i < m; ++i)
        path.lineTo(x(i), y(values.at(i)));
    // The fill is the drawn part of the line closed down to the zero line, not to the bottom edge,
    // so balances below zero are filled upwards to it. It uses the same m points as the line, so
    // the two grow together.
    QPainterPath area = path;
    area.lineTo(x(m - 1), y(0));
    area.lineTo(x(0), y(0));
    area.closeSubpath();
    QLinearGradient fill(rect.topLeft(), QPointF(rect.left(), rect.top() + h));
    QColor top = QColor::fromRgba(look::line);
    top.setAlpha(0x33);
    QColor bottom = QColor::fromRgba(look::line);
    bottom.setAlpha(0x0A);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(area, fill);
    QPen stroke(QColor::fromRgba(look::line), 2);
    stroke.setJoinStyle(Qt::RoundJoin);
    p.setPen(stroke);
    p.drawPath(path);
    // The dot marks the last point drawn so far and therefore travels along with the animation.
    // The larger translucent circle around it reuses the gradient's top colour.
    const QPointF end(x(m - 1), y(values.at(m - 1)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(look::line));
    p.drawEllipse(end, 3.5, 3.5);
    p.setBrush(top);
    p.drawEllipse(end, 6.5, 6.5);

    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor::fromRgba(look::muted));
    const QFontMetricsF fm(f);
    // Writes one day's date centred on anchor, then shifted as needed to stay within the
    // rectangle. The inner max keeps the clamp's bounds in order when the text is wider than the
    // chart. Only the first ten characters are parsed, so a time after the date does no harm, and
    // a date that does not parse gets no label.
    const auto label = [&](const QJsonValue &day, double anchor) {
        const QDate d = QDate::fromString(
            day.toObject().value(QLatin1String("date")).toString().left(10), Qt::ISODate);
        if (!d.isValid())
            return;
        const QString text = book_format::shortDate(d);
        const double tw = fm.horizontalAdvance(text);
        const double left =
            std::clamp(anchor - tw / 2, rect.left(), std::max(rect.left(), rect.right() - tw));
        p.drawText(QPointF(left, rect.top() + h + 3 + fm.ascent()), text);
    };
    // The first day is at point 1 because point 0 is the opening balance, which has no date. With
    // a single day the second label is left out, as it would repeat the first.
    label(byDay.first(), x(1));
    if (byDay.size() > 1)
        label(byDay.last(), rect.right());
    p.restore();
}

} // namespace bank_book

// ---- Chart

BankBookBalanceChart::BankBookBalanceChart(QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("bankBookBalanceChart"));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step only stores the progress and asks for a repaint; paintEvent does the
    // drawing.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
}

// Stores the new series and replays the drawing animation if the number of days or the closing
// balance changed. For 30 days closing at 12500 the key is "30|12500.00". With an unchanged key
// the new values are still stored and repainted, at whatever progress the chart has reached.
void BankBookBalanceChart::setSeries(const QJsonArray &byDay, double opening, double closing)
{
    const QString key =
        QString::number(byDay.size()) + QLatin1Char('|') + QString::number(closing, 'f', 2);
    m_byDay = byDay;
    m_opening = opening;
    if (key != m_key) {
        m_key = key;
        m_animation->stop();
        const int ms = look::duration(look::chartMs);
        if (ms > 0) {
            m_progress = 0;
            m_animation->setDuration(ms);
            m_animation->start();
        } else {
            m_progress = 1;
        }
    }
    update();
}

void BankBookBalanceChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    bank_book::paintBalanceLine(p, QRectF(rect()), m_byDay, m_opening, m_progress);
}

// ---- List card

class BankBookListCard::Bar : public QWidget
{
public:
    // A thin track with a coloured part whose width is a share of 0 to 1. m_target is the share
    // asked for and m_shown the one painted, which the animation moves towards the target.
    Bar(QRgb colour, QWidget *parent)
        : QWidget(parent), m_colour(colour), m_animation(new QVariantAnimation(this))
    {
        setFixedHeight(5);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_shown = v.toDouble();
            update();
        });
    }
    void setTarget(double share, const QString &key)
    {
        // Stored before the key check, so target() gives the latest share at once, even while the
        // bar is still growing.
        m_target = share;
        if (key == m_key)
            return;
        m_key = key;
        m_animation->stop();
        // Without a running animation nothing would set m_shown, so the final share is written
        // directly.
        const int ms = look::duration(look::barMs);
        if (ms <= 0) {
            m_shown = share;
            update();
            return;
        }
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(share);
        m_animation->setDuration(ms);
        m_animation->start();
    }
    double target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(look::track));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        if (m_shown > 0) {
            QColor c = QColor::fromRgba(m_colour);
            c.setAlphaF(0.75);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(0, 0, width() * m_shown, height()), 4, 4);
        }
    }

private:
    QRgb m_colour;
    QVariantAnimation *m_animation;
    double m_target = 0, m_shown = 0;
    QString m_key;
};

// Builds the frame, the heading and an empty list. The card starts hidden and appears when
// setItems first receives items.
BankBookListCard::BankBookListCard(const QString &title, const QString &icon, QRgb colour,
                                   QWidget *parent)
    : QWidget(parent), m_title(title), m_colour(colour)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *frame = look::card(this, 14);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *iconLabel = new QLabel(frame);
    iconLabel->setPixmap(icons::icon(icon, QColor::fromRgba(colour), 15).pixmap(15, 15));
    head->addWidget(iconLabel);
    head->addWidget(look::label(title, look::ink, 13, QFont::ExtraBold, frame), 1);
    layout->addLayout(head);
    m_list = new QVBoxLayout;
    m_list->setSpacing(10);
    layout->addLayout(m_list);
    hide();
}

// The sign goes before the symbol, so -250 starts with "-₹" and the digits come from the absolute
// value.
QString BankBookListCard::amountText(double amount)
{
    return (amount < 0 ? QStringLiteral("-₹") : QStringLiteral("₹")) +
           book_format::money(std::fabs(amount));
}

// Shows the items as rows of name, amount, bar and note. When the number of items is unchanged,
// the existing rows are refilled in place; otherwise all rows are deleted and built anew. An empty
// list hides the whole card.
void BankBookListCard::setItems(const QList<Item> &items)
{
    QStringList oldKeys;
    for (const Item &i : m_items)
        oldKeys << i.label + QLatin1Char('\n') + QString::number(i.amount, 'f', 2);
    const bool sameShape = items.size() == m_items.size();
    m_items = items;
    setVisible(!items.isEmpty());
    // Bars are scaled to the largest amount, not to the total: 500 and 200 give shares of 1.0 and
    // 0.4. Starting from 0 means that a list without a positive amount gets empty bars instead of
    // a division by zero.
    double max = 0;
    for (const Item &i : items)
        max = std::max(max, i.amount);
    if (!sameShape) {
        clearLayout(m_list, LayoutClear::Delete);
        // The bars are children of the row widgets just cleared, so their pointers must be dropped
        // along with them.
        m_bars.clear();
    }
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        const double share = max > 0 ? std::clamp(item.amount / max, 0.0, 1.0) : 0.0;
        const QString key = item.label + QLatin1Char('\n') + QString::number(item.amount, 'f', 2);
        if (sameShape && i < m_bars.size()) {
            auto *block = m_list->itemAt(i)->widget();
            // Labels are found by position: name, amount, note, in the order they are created as
            // children of the block below. Reordering that code, or adding another QLabel to the
            // block, would put texts in the wrong label and could break the cast to ElidedLabel.
            auto labels = block->findChildren<QLabel *>();
            static_cast<ElidedLabel *>(labels.at(0))->setFullText(item.label);
            labels.at(1)->setText(amountText(item.amount));
            labels.at(2)->setText(item.note);
            m_bars.at(i)->setTarget(share, key);
            continue;
        }
        auto *block = new QWidget(this);
        auto *b = new QVBoxLayout(block);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(4);
        auto *row = new QHBoxLayout;
        auto *name = look::elided(item.label, look::ink, 12, QFont::Bold, block);
        name->setObjectName(QStringLiteral("listCardLabel"));
        name->setMinimumWidth(40);
        // Ignoring the width hint lets a long name be shortened to the room available instead of
        // widening the card; the minimum of 40 keeps a part of it visible.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *amount = look::label(amountText(item.amount), m_colour, 12, QFont::ExtraBold, block);
        amount->setObjectName(QStringLiteral("listCardAmount"));
        row->addWidget(name, 1);
        row->addWidget(amount);
        b->addLayout(row);
        auto *bar = new Bar(m_colour, block);
        b->addWidget(bar);
        auto *note = look::label(item.note, look::muted, 10, QFont::Normal, block);
        note->setObjectName(QStringLiteral("listCardNote"));
        b->addWidget(note);
        m_list->addWidget(block);
        m_bars << bar;
        bar->setTarget(share, key);
    }
    Q_UNUSED(oldKeys);
}

// Gives the target share of row i, not the width currently painted; an index outside the list
// gives 0.
double BankBookListCard::share(int i) const
{
    return i >= 0 && i < m_bars.size() ? m_bars.at(i)->target() : 0.0;
}

// ---- Insights view

namespace {

QString countText(const QJsonValue &v)
{
    return QString::number(qint64(std::round(book_format::num(v)))) + QStringLiteral(" entries");
}

// Maps one JSON list of the insights to card items. The lists name their label and amount
// differently, hence the two keys, while the note comes from "count" in each of them.
QList<BankBookListCard::Item> itemsOf(const QJsonArray &list, const char *labelKey,
                                      const char *amountKey)
{
    QList<BankBookListCard::Item> items;
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        items.append({BankBookEntry::textOf(o.value(QLatin1String(labelKey))),
                      book_format::num(o.value(QLatin1String(amountKey))),
                      countText(o.value(QLatin1String("count")))});
    }
    return items;
}

// The sparkle tile: one light band sweeps over it when the headlines change.
class ShimmerTile : public QWidget
{
public:
    // m_at runs from 0 to 1 during a sweep and is -1 at rest, which paintEvent takes as no band to
    // draw.
    explicit ShimmerTile(QWidget *parent) : QWidget(parent), m_sweep(new QVariantAnimation(this))
    {
        setFixedSize(28, 28);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_at = v.toDouble();
            update();
        });
        // Back to the resting value, so the tile is painted without a band once the sweep is over.
        connect(m_sweep, &QVariantAnimation::finished, this, [this] {
            m_at = -1;
            update();
        });
    }
    void sweep()
    {
        const int ms = look::duration(1400);
        if (ms <= 0)
            return;
        m_sweep->stop();
        m_sweep->setDuration(ms);
        m_sweep->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(look::blueTintTile));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        const QPixmap px =
            icons::icon(QStringLiteral("auto_awesome"), QColor::fromRgba(look::line), 16)
                .pixmap(16, 16);
        p.drawPixmap(6, 6, px);
        if (m_at >= 0) {
            // The band is as wide as the tile and moves from just left of it to just right of it:
            // with a width of 28, x goes from -28 through 0 at half time to 28. Filling the tile's
            // own rounded shape keeps the light inside its corners.
            const double x = -width() + m_at * 2 * width();
            QLinearGradient band(QPointF(x, 0), QPointF(x + width(), 0));
            band.setColorAt(0, QColor(255, 255, 255, 0));
            band.setColorAt(0.5, QColor(255, 255, 255, 140));
            band.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(band);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
    }

private:
    QVariantAnimation *m_sweep;
    double m_at = -1;
};

} // namespace

// Builds the fixed frame of the view once: headline card, chart card, stat tiles and split cards
// from top to bottom. The contents come later through setReply.
BankBookInsightsView::BankBookInsightsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bankBookInsights"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Smart read.
    auto *smart = look::card(this, 16);
    smart->setObjectName(QStringLiteral("bankBookSmartRead"));
    m_smartRead = smart;
    auto *smartLayout = new QVBoxLayout(smart);
    smartLayout->setContentsMargins(0, 0, 0, 0);
    smartLayout->setSpacing(10);
    auto *head = new QHBoxLayout;
    m_shimmer = new ShimmerTile(smart);
    head->addWidget(m_shimmer);
    head->addWidget(look::label(QStringLiteral("Smart read of this account"), look::ink, 14,
                                QFont::Bold, smart),
                    1);
    smartLayout->addLayout(head);
    m_headlineList = new QVBoxLayout;
    m_headlineList->setSpacing(6);
    smartLayout->addLayout(m_headlineList);
    layout->addWidget(smart);

    // Balance chart.
    auto *chartCard = look::card(this, 16);
    chartCard->setObjectName(QStringLiteral("bankBookChartCard"));
    m_chartCard = chartCard;
    auto *chartLayout = new QVBoxLayout(chartCard);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(10);
    auto *chartHead = new QHBoxLayout;
    chartHead->addWidget(look::label(QStringLiteral("Balance through the period"), look::ink, 14,
                                     QFont::Bold, chartCard),
                         1);
    m_peakLow = look::label(QString(), look::muted, 12, QFont::Medium, chartCard);
    m_peakLow->setObjectName(QStringLiteral("bankBookPeakLow"));
    chartHead->addWidget(m_peakLow);
    chartLayout->addLayout(chartHead);
    m_chart = new BankBookBalanceChart(chartCard);
    m_chart->setFixedHeight(190);
    chartLayout->addWidget(m_chart);
    layout->addWidget(chartCard);

    // Key figures.
    m_stats = new QWidget(this);
    m_stats->setObjectName(QStringLiteral("bankBookStats"));
    auto *statFlow = new FlowLayout(m_stats, 12, 12);
    statFlow->setContentsMargins(0, 0, 0, 0);
    // The rule reads m_narrow when it is called, not when it is set here, so setNarrow only has to
    // invalidate the layouts for new widths to apply.
    statFlow->setWidthRule([this](int, QWidget *) { return m_narrow ? 160 : 200; });
    layout->addWidget(m_stats);

    // Split cards.
    m_cardsBox = new QWidget(this);
    auto *cardFlow = new FlowLayout(m_cardsBox, 14, 14);
    cardFlow->setContentsMargins(0, 0, 0, 0);
    cardFlow->setLineAlignment(Qt::AlignTop);
    cardFlow->setWidthRule([this](int available, QWidget *) {
        return m_narrow ? available : std::min(330, available);
    });
    // The order matters: setReply fills m_cards by index, so moving a line here would put a list
    // under the wrong title.
    const struct
    {
        const char *title, *icon;
        QRgb colour;
    } cards[] = {{"Money in from", "call_received", look::moneyIn},
                 {"Money out to", "call_made", look::moneyOut},
                 {"By mode", "payments", look::byMode},
                 {"By head", "category", look::byHead}};
    for (const auto &c : cards) {
        auto *card = new BankBookListCard(QString::fromUtf8(c.title), QString::fromLatin1(c.icon),
                                          c.colour, m_cardsBox);
        card->setObjectName(QStringLiteral("bankBookSplit_") +
                            QString::fromUtf8(c.title).replace(QLatin1Char(' '), QLatin1Char('_')));
        cardFlow->addWidget(card);
        m_cards << card;
    }
    layout->addWidget(m_cardsBox);
    layout->addStretch(1);
}

// Switches between the narrow and the wide arrangement; a call that changes nothing returns before
// any layout work. Both flow layouts are invalidated because their width rules depend on the flag.
void BankBookInsightsView::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_chart->setFixedHeight(narrow ? 150 : 190);
    m_stats->layout()->invalidate();
    m_cardsBox->layout()->invalidate();
    updateGeometry();
}

// Replaces everything shown with the figures of reply. The stat values are collected first and
// turned into tiles by rebuildStats, and the chart gets its opening and closing balance from the
// reply itself, not from the insights.
void BankBookInsightsView::setReply(const BankBookReply &reply)
{
    const QJsonObject &in = reply.insights;
    QStringList headlines;
    for (const QJsonValue &v : in.value(QLatin1String("headlines")).toArray())
        headlines << BankBookEntry::textOf(v);
    rebuildHeadlines(headlines);

    const QJsonArray byDay = in.value(QLatin1String("by_day")).toArray();
    m_chartCard->setVisible(!byDay.isEmpty());
    m_peakLow->setText(
        QStringLiteral("Peak ") +
        book_format::compact(book_format::num(in.value(QLatin1String("peak_balance")))) +
        QStringLiteral("  ·  Low ") +
        book_format::compact(book_format::num(in.value(QLatin1String("lowest_balance")))));
    m_chart->setSeries(byDay, reply.openingBalance(), reply.closingBalance());

    const auto money = [&in](const char *key) {
        return book_format::compact(book_format::num(in.value(QLatin1String(key))));
    };
    m_statValues.clear();
    m_statValues.append({QStringLiteral("Active days"),
                         QString::number(qint64(std::round(
                             book_format::num(in.value(QLatin1String("active_days"))))))});
    m_statValues.append({QStringLiteral("Avg receipt"), money("avg_receipt")});
    m_statValues.append({QStringLiteral("Avg payment"), money("avg_payment")});
    m_statValues.append(
        {QStringLiteral("Out per active day"), money("avg_outflow_per_active_day")});
    // The tile appears only for a positive runway. Below 10 days one decimal is kept, so 6.5 shows
    // "6.5 days" while 42.4 shows "42 days". It comes last, so leaving it out does not shift the
    // icons and colours of the other tiles.
    const double runway = book_format::num(in.value(QLatin1String("runway_days")));
    if (runway > 0)
        m_statValues.append(
            {QStringLiteral("Closing covers"),
             QString::number(runway, 'f', runway < 10 ? 1 : 0) + QStringLiteral(" days")});
    rebuildStats();

    // Here "debit" is the money coming in and "credit" the money going out, matching the titles of
    // the first two cards.
    m_cards.at(0)->setItems(
        itemsOf(in.value(QLatin1String("top_receivers")).toArray(), "party_name", "debit"));
    m_cards.at(1)->setItems(
        itemsOf(in.value(QLatin1String("top_payees")).toArray(), "party_name", "credit"));
    m_cards.at(2)->setItems(
        itemsOf(in.value(QLatin1String("by_mode")).toArray(), "mode", "amount"));
    m_cards.at(3)->setItems(
        itemsOf(in.value(QLatin1String("by_category")).toArray(), "label", "amount"));
    m_cardsBox->layout()->invalidate();
}

// Rebuilds the rows only when the sentences differ from the last ones, so an unchanged reply
// neither flickers nor replays the entrance. The comparison uses the texts as received;
// headlineText is applied only for display.
void BankBookInsightsView::rebuildHeadlines(const QStringList &headlines)
{
    m_smartRead->setVisible(!headlines.isEmpty());
    if (headlines == m_headlines)
        return;
    m_headlines = headlines;
    clearLayout(m_headlineList, LayoutClear::Delete);
    for (int i = 0; i < headlines.size(); ++i) {
        auto *row = new QWidget(m_smartRead);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        auto *dot = look::label(QStringLiteral("•"), look::line, 14, QFont::Bold, row);
        l->addWidget(dot, 0, Qt::AlignTop);
        auto *text = look::label(bank_book::headlineText(headlines.at(i)), look::ink, 13,
                                 QFont::Normal, row);
        text->setObjectName(QStringLiteral("bankBookHeadline"));
        text->setWordWrap(true);
        l->addWidget(text, 1);
        m_headlineList->addWidget(row);
        // Later rows get a longer entrance, so the list settles from top to bottom: 320, 450 and
        // 580 ms are requested for the first three.
        const int ms = look::duration(320 + 130 * i);
        if (ms > 0)
            effects::enter(row, 0, ms, QPoint(0, 10));
    }
    // The cast holds because the constructor makes m_shimmer a ShimmerTile.
    static_cast<ShimmerTile *>(m_shimmer)->sweep();
}

// Deletes all tiles and makes one per entry of m_statValues, which must be filled beforehand.
void BankBookInsightsView::rebuildStats()
{
    auto *flow = m_stats->layout();
    clearLayout(flow, LayoutClear::Delete);
    // Colours and icons are matched to m_statValues by position, and each array has five entries.
    // A sixth figure needs an entry in both, or the loop reads past their ends.
    const QRgb colours[] = {look::line, look::moneyIn, look::moneyOut, look::byMode, look::byHead};
    const char *iconNames[] = {"event_available", "south_west", "north_east", "trending_down",
                               "hourglass_bottom"};
    for (int i = 0; i < m_statValues.size(); ++i) {
        auto *tile = look::card(m_stats, 12);
        tile->setObjectName(QStringLiteral("bankBookStatTile"));
        auto *l = new QHBoxLayout(tile);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        auto *icon = new QLabel(tile);
        icon->setFixedSize(30, 30);
        icon->setAlignment(Qt::AlignCenter);
        QColor tint = QColor::fromRgba(colours[i]);
        // The tile behind the icon uses the icon's own colour at low opacity; HexArgb is needed to
        // carry that opacity into the style sheet.
        tint.setAlpha(30);
        icon->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px;").arg(tint.name(QColor::HexArgb)));
        icon->setPixmap(
            icons::icon(QString::fromLatin1(iconNames[i]), QColor::fromRgba(colours[i]), 18)
                .pixmap(18, 18));
        l->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *caption = look::label(m_statValues.at(i).first, look::muted, 11, QFont::Medium, tile);
        caption->setWordWrap(true);
        texts->addWidget(caption);
        texts->addWidget(look::label(m_statValues.at(i).second, look::ink, 14, QFont::Bold, tile));
        l->addLayout(texts, 1);
        flow->addWidget(tile);
    }
}

// Gives the key figures as text, such as "Active days: 12", read from m_statValues and not from
// the widgets.
QStringList BankBookInsightsView::statTexts() const
{
    QStringList out;
    for (const auto &[label, value] : m_statValues)
        out << label + QStringLiteral(": ") + value;
    return out;
}

// Gives the headlines as displayed, with "₹", since m_headlines holds them as received.
QStringList BankBookInsightsView::headlineTexts() const
{
    QStringList out;
    for (const QString &h : m_headlines)
        out << bank_book::headlineText(h);
    return out;
}
