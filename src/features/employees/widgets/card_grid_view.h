#pragma once

// A painted grid of equal-width cards in lines, the base of the employees' card lists: it shares
// the width out between the columns, measures lines as they come into view, hit-tests the cards,
// scrolls, tracks the hovered card (optionally lifting it) and runs the press ripple. A view
// keeps its rows, says how tall a row's card is and paints it.

#include <QList>
#include <QMargins>
#include <QScrollArea>

#include <vector>

class QVariantAnimation;
namespace hr_look {
class PressRipple;
}

class CardGridView : public QScrollArea
{
    Q_OBJECT
public:
    struct Options
    {
        int hoverLift = 0;          // px a hovered card rises, animated; 0: no lift
        bool cardsFillLine = false; // a card is as tall as its line, not as its own content
    };

    ~CardGridView() override;

    // shown holds the indices of the rows to show, in order; new ones start at the top.
    void setShown(QList<int> shown);
    void setColumns(int columns);

    int count() const { return int(m_shown.size()); }
    const QList<int> &shown() const { return m_shown; }
    int columns() const { return m_columns; }
    int lineCount() const { return (count() + m_columns - 1) / m_columns; }
    int measuredLineCount() const { return int(m_lineTop.size()); }
    // The row a shown card stands for.
    int rowOf(int index) const { return m_shown.value(index, -1); }
    // The shown card under a viewport point; -1 in the gaps, the margins and past the last card.
    int indexAt(const QPoint &viewportPos) const;
    // Where a shown card is, in viewport coordinates (its line measured first); empty when
    // there is no such card.
    QRect cardRect(int index);
    int hovered() const { return m_hover; }

    // The width of a column and where it starts, as a box layout shares equal stretches.
    int cellWidth(int column) const;
    int cellX(int column) const;

protected:
    CardGridView(Options options, QWidget *parent);

    // The height of a row's card at a width; asked once a row and width.
    virtual int measureCard(int row, int width) const = 0;
    virtual void paintCard(QPainter &p, int index, const QRect &rect) = 0;
    // Room around the lines, in content coordinates.
    virtual QMargins gridMargins() const = 0;
    // Whether a card takes taps (and shows the pointing hand).
    virtual bool tappable(int index) const { return index >= 0; }
    // Which of a card's parts is at a point (content coordinates), in the view's own numbers;
    // 0 where the view has no parts (and off the cards).
    virtual int targetAt(int index, const QPoint &contentPos) const;
    // Whether a press on that part spreads the ripple.
    virtual bool ripplesOn(int target) const;
    // A press and release on the same card.
    virtual void tapped(int index, int pressedTarget, int releasedTarget) = 0;
    // Called before lines are laid out again and on every scroll.
    virtual void placeHeader() {}

    // New rows: every height is forgotten and nothing is shown.
    void resetRows(int rowCount);
    void forgetHeights();
    void resetLines();
    void setColumnCount(int columns);
    int cardHeight(int row) const;
    // Content coordinates; empty until its line is measured.
    QRect contentRect(int index) const;
    void measureThrough(int index);
    int lineAt(int y) const;
    // The shown cards whose lines reach into [top, bottom], in reading order.
    QList<int> indicesIn(int top, int bottom) const;
    int hoverTarget() const { return m_hoverTarget; }
    qreal liftOf(int index) const;
    void paintRipple(QPainter &p, int index, const QRect &rect) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void measureTo(int y);
    void measureLine();
    void updateRange();
    void setHovered(int index);
    void forgetPointer();

    Options m_options;
    QList<int> m_shown;
    int m_columns = 1;
    mutable std::vector<int> m_heights; // per row, for m_heightWidth
    mutable int m_heightWidth = -1;
    std::vector<int> m_lineTop;
    std::vector<int> m_lineHeight;

    int m_hover = -1;
    int m_hoverTarget = 0;
    int m_leaving = -1;
    qreal m_hoverT = 0;
    qreal m_leaveT = 0;
    QVariantAnimation *m_hoverAnim = nullptr;
    QVariantAnimation *m_leaveAnim = nullptr;
    hr_look::PressRipple *m_ripple = nullptr;
    int m_rippleIndex = -1;
    int m_pressed = -1;
    int m_pressedTarget = 0;
};
