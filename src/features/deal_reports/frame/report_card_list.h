#pragma once

// The cards of the deal reports' narrow layout: one painted list of every row in view, inside
// the page's scrolling (it has no scrolling of its own). Only the cards in sight are drawn, so
// a list of 100,000 rows scrolls as smoothly as one of ten. Each report describes its card as a
// ReportCard; the list lays it out, paints it and answers its copy icons, its "Select Action"
// button and its expand arrow.

#include "features/deal_reports/frame/report_look.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

struct ReportCard
{
    struct Line
    {
        QString text;
        QRgb colour = report_look::ink;
        bool strong = false; // semi-bold
        // A copy icon after the line copying this text (empty: none).
        QString copy;
        QString copyLabel;
    };
    struct Figure
    {
        QString caption;
        QString value;
        QRgb colour = report_look::ink;
        // A copy icon after the value copying this text (empty: none).
        QString copy;
        QString copyLabel;
    };
    // How a row of figures stands: spread over the width (first at the left, last at the
    // right), 24 apart from the left, or in equal columns (the last one right-aligned).
    enum class Arrange { Apart, Packed, Columns };
    QString title;
    QString code; // at the title's right, with its copy icon
    QString codeLabel;
    // Or, in the code's place, a pill (badgeColour) or, with no colour, a plain grey text.
    QString badge;
    QRgb badgeColour = 0;
    QList<Line> lines;
    QList<Figure> figures; // under a divider
    Arrange arrange = Arrange::Apart;
    QList<Figure> figuresBelow; // a second row under the first
    Arrange arrangeBelow = Arrange::Columns;
    bool action = false;       // "Select Action" at the end of the figures
    // Lines under the figures (a row's list of sale codes), with one copy icon and an arrow.
    QList<Line> tail;
    QString tailCopy;
    QString tailCopyLabel;
    int tailExpand = 0; // 1: an expand arrow, 2: a collapse arrow

    // A sale's card: titled by the row's titleKey, its sale code (with the copy icon) at the
    // title's right.
    static ReportCard forSale(const QJsonObject &row, const char *titleKey);
};

class ReportCardList : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<ReportCard(const QJsonObject &row)>;

    ReportCardList(Builder builder, QWidget *parent = nullptr);

    // The rows to show, in order; heights are worked out for all of them, cards only in sight.
    void setRows(QList<QJsonObject> rows);
    qsizetype count() const { return m_rows.size(); }
    // The card of row i as it is drawn (tests).
    ReportCard card(qsizetype i) const;
    // Where card i lies in the list, and the rows whose cards were drawn by the last paint.
    QRect cardRect(qsizetype i) const;
    QPair<qsizetype, qsizetype> paintedRange() const { return m_painted; }
    // The parts of card i that take a click, in list coordinates.
    QRect actionRect(qsizetype i) const;
    QRect codeCopyRect(qsizetype i) const;
    QRect tailToggleRect(qsizetype i) const;
    QList<QRect> figureCopyRects(qsizetype i) const; // one per figure of both rows, empty: none

    // The page's scrolling, which the list follows.
    void setScroller(QScrollArea *scroll);

    static int heightOf(const ReportCard &card);

    QSize sizeHint() const override;

signals:
    // The "Select Action" button of row i was clicked; at is under the button, on the screen.
    void actionClicked(qsizetype i, const QPoint &at);
    void expandClicked(qsizetype i);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout;
    Layout layOut(const ReportCard &card, const QRect &rect) const;
    static void layFigures(Layout &l, const QList<ReportCard::Figure> &figures,
                           ReportCard::Arrange arrange, bool lastRight, int left, int right, int y);
    void paintCard(QPainter *painter, const ReportCard &card, const QRect &rect) const;
    qsizetype rowAt(int y) const;
    bool isHot(const QPoint &at) const; // over a part that takes a click
    // Between the list's own coordinates and the places of the cards: the same, unless the
    // cards are taller together than a widget can be; then the part in sight is mapped.
    qint64 toContent(int y) const;
    int fromContent(qint64 y) const;

    Builder m_builder;
    QList<QJsonObject> m_rows;
    std::vector<qint64> m_tops; // where each card starts; one more for the end
    QPointer<QScrollArea> m_scroll;
    QPair<qsizetype, qsizetype> m_painted{0, 0};
};
