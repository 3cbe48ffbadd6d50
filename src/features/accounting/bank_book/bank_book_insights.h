#pragma once

// The "Smart read" view of a bank book: the server's summary sentences, the balance line
// through the period, the key figures and the four split cards (money in from, money out to,
// by mode, by head). Everything shown comes from the reply's insights; the view only lays it
// out, formats amounts and animates (the line over 900 ms, each bar over 620 ms).

#include <QJsonArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;
class QRectF;
class QVariantAnimation;
class QVBoxLayout;
struct BankBookReply;

namespace bank_book {

// The balance line: the opening then each day's balance, evenly spaced across rect, the zero
// line, the area under the line, the end marker and the first and last day's dates. progress
// (0 to 1) reveals the line from the left; at least two points are drawn. Nothing for an
// empty list.
void paintBalanceLine(QPainter &painter, const QRectF &rect, const QJsonArray &byDay,
                      double opening, double progress);
// How many points of n values the line draws at progress.
int pointsShown(int values, double progress);

} // namespace bank_book

// The balance chart's canvas; its progress runs 0 to 1 whenever the day count or the closing
// balance changes.
class BankBookBalanceChart : public QWidget
{
    Q_OBJECT
public:
    explicit BankBookBalanceChart(QWidget *parent = nullptr);
    void setSeries(const QJsonArray &byDay, double opening, double closing);
    double progress() const { return m_progress; }
    const QJsonArray &byDay() const { return m_byDay; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QJsonArray m_byDay;
    double m_opening = 0;
    double m_progress = 1;
    QString m_key;
    QVariantAnimation *m_animation = nullptr;
};

// A titled card of ranked items: label and amount, a bar of the amount against the card's
// largest, and a note. Bars grow over 620 ms and grow again when an item's label or amount
// changes. Hidden when it has no items.
class BankBookListCard : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QString label;
        double amount = 0;
        QString note;
    };

    BankBookListCard(const QString &title, const QString &icon, QRgb colour,
                     QWidget *parent = nullptr);
    void setItems(const QList<Item> &items);
    QList<Item> items() const { return m_items; }
    // The bar share of item i now (0 to 1, after its growth).
    double share(int i) const;
    // The amount text of an item: "-" when negative, "₹" and the absolute amount.
    static QString amountText(double amount);

private:
    class Bar;
    QString m_title;
    QRgb m_colour;
    QList<Item> m_items;
    QVBoxLayout *m_list = nullptr;
    QList<Bar *> m_bars;
};

class BankBookInsightsView : public QWidget
{
    Q_OBJECT
public:
    explicit BankBookInsightsView(QWidget *parent = nullptr);

    void setReply(const BankBookReply &reply);
    void setNarrow(bool narrow);

    BankBookBalanceChart *chart() const { return m_chart; }
    QList<BankBookListCard *> splitCards() const { return m_cards; }
    // The texts of the key-figure tiles, "label: value" each, in order.
    QStringList statTexts() const;
    QStringList headlineTexts() const;

private:
    void rebuildHeadlines(const QStringList &headlines);
    void rebuildStats();

    bool m_narrow = false;
    QWidget *m_smartRead = nullptr;
    QVBoxLayout *m_headlineList = nullptr;
    QWidget *m_shimmer = nullptr;
    QStringList m_headlines;
    QWidget *m_chartCard = nullptr;
    QLabel *m_peakLow = nullptr;
    BankBookBalanceChart *m_chart = nullptr;
    QWidget *m_stats = nullptr;
    QList<QPair<QString, QString>> m_statValues;
    QWidget *m_cardsBox = nullptr;
    QList<BankBookListCard *> m_cards;
};
