#pragma once

// The employee directory's cards as one painted grid: lines of equal-width cards, each drawn
// from its row (avatar, name and e-mail, the status pill for editors, the chevron of a card that
// opens, and the wrapping chips of code, departments and designation). Lines are measured as
// they come into view; a tap on a card that opens asks for its record.

#include <QJsonObject>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <optional>
#include <vector>

namespace hr_look {
class PressRipple;
}

class EmployeeCardView : public QScrollArea
{
    Q_OBJECT
public:
    struct Looks
    {
        bool editor = false;                      // the status pill shows
        std::function<bool(const QJsonObject &)> opens; // whether a card opens its record
        QDate today;                              // "On notice" is read against it
    };

    explicit EmployeeCardView(QWidget *parent = nullptr);
    ~EmployeeCardView() override;

    // The whole roster and how its cards look; shown holds the indices of the rows to show.
    void setRows(const QList<QJsonObject> &rows, Looks looks);
    void setShown(QList<int> shown);
    void setColumns(int columns);
    // A widget above the cards, scrolling with them (the count line); owned by the view.
    void setHeader(QWidget *header);

    int count() const { return int(m_shown.size()); }
    int columns() const { return m_columns; }
    int rowOf(int index) const { return m_shown.value(index, -1); }
    // Of a shown card: whether it opens, its record id, its texts in reading order.
    bool opensAt(int index) const;
    QStringList cardTexts(int index) const;
    QString pillText(int index) const;
    // Where a shown card is, in viewport coordinates (measured first); empty when out of reach.
    QRect cardRect(int index);
    int indexAt(const QPoint &viewportPos) const;
    void scrollToCard(int index);
    int measuredLineCount() const { return int(m_lineTop.size()); }

signals:
    void openRequested(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Card
    {
        bool opens = false;
        QString name;
        QString email;
        QString initials;
        QColor tint;
        QString pill; // upper-cased; empty for a viewer
        QColor pillColor;
        bool pillIcon = false;
        QStringList chips;
        QStringList chipIcons;
        bool unposted = false; // "Not posted to a department yet"
    };
    struct Parts
    {
        QRect avatar;
        QRect name;
        QRect email;
        QRect pill;
        QRect chevron;
        QList<QRect> chips;
        QRect note;
    };

    const Card &card(int row) const;
    int cardHeight(int row) const;
    Parts layout(int row, const QRect &rect) const;
    int headerHeight() const;
    int contentWidth() const;
    int cellX(int column) const;
    int cellWidth(int column) const;
    void measureTo(int y);
    void resetLines();
    void updateRange();
    int lineAt(int y) const;
    QRect contentRect(int index) const; // content coordinates; needs its line measured
    void paintCard(QPainter &p, int index, const QRect &rect);
    void placeHeader();

    QList<QJsonObject> m_rows;
    Looks m_looks;
    QList<int> m_shown;
    int m_columns = 1;
    QWidget *m_header = nullptr;

    mutable std::vector<std::optional<Card>> m_cards;
    mutable std::vector<int> m_heights;
    mutable int m_heightWidth = -1;
    std::vector<int> m_lineTop;
    std::vector<int> m_lineHeight;

    int m_hover = -1;
    int m_pressed = -1;
    int m_rippleIndex = -1;
    hr_look::PressRipple *m_ripple = nullptr;
};
