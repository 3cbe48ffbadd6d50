#pragma once

// The day book's Insights view: the smart read of the period, the day-wise bar chart of debit
// against credit, and the split by voucher type and by party. Rebuilt from each answer.

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace day_book {

// The bars of the day chart on a canvas of size, grown to progress (0 to 1).
void paintDayBars(QPainter *painter, const QSize &size, const QList<QJsonObject> &days,
                  qreal progress);
// Every K-th day is labelled, K = n / 12 rounded up.
int labelStep(int days);

} // namespace day_book

// The chart's drawing area: bars that grow when the days change.
class DayBookDayChart : public QWidget
{
    Q_OBJECT
public:
    explicit DayBookDayChart(QWidget *parent = nullptr);

    void setDays(const QList<QJsonObject> &days);
    const QList<QJsonObject> &days() const { return m_days; }
    qreal progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QJsonObject> m_days;
    QString m_key;
    qreal m_progress = 1;
    QVariantAnimation *m_grow = nullptr;
};

class DayBookInsights : public QWidget
{
    Q_OBJECT
public:
    explicit DayBookInsights(QWidget *parent = nullptr);

    void setAnswer(const QJsonObject &totals, const QJsonObject &insights);
    void setNarrow(bool narrow);

    QStringList sentences() const { return m_sentences; }
    DayBookDayChart *chart() const { return m_chart; }

private:
    void rebuildSplit();

    QJsonObject m_totals;
    QJsonObject m_insights;
    QStringList m_sentences;
    bool m_narrow = false;
    QWidget *m_smartCard = nullptr;
    QVBoxLayout *m_smartLines = nullptr;
    QWidget *m_chartCard = nullptr;
    QWidget *m_chartScroll = nullptr;
    DayBookDayChart *m_chart = nullptr;
    QWidget *m_split = nullptr;
    QWidget *m_typeCard = nullptr;
    QWidget *m_partyCard = nullptr;
};
