#pragma once

// The roster's employee cards as one painted grid: lines of equal-width cards, each drawn from
// its row (avatar or check box, name and e-mail, wrapping chips, the pending pill, the download
// button and the chevron). Lines are measured as they come into view; the cards are hit-tested
// for their tap targets.

#include <QJsonObject>
#include <QList>
#include <QScrollArea>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;
namespace hr_look {
class PressRipple;
}

class RosterCardView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Target { None, Card, Check, Download };
    struct Hit
    {
        int index = -1; // among the shown cards
        Target target = Target::None;
    };

    explicit RosterCardView(QWidget *parent = nullptr);
    ~RosterCardView() override;

    // The whole roster; shown holds the indices of the rows to show, in order.
    void setRows(const QList<QJsonObject> &rows);
    void setShown(QList<int> shown);
    void setColumns(int columns, const QMargins &padding);
    void setSelecting(bool selecting);
    void setDownloading(bool downloading);
    void setSelected(const QList<qint64> &ids);

    int count() const { return int(m_shown.size()); }
    const QList<int> &shown() const { return m_shown; }
    int columns() const { return m_columns; }
    int lineCount() const { return (count() + m_columns - 1) / m_columns; }
    int measuredLineCount() const { return int(m_lineTop.size()); }
    // The row of the roster a shown card stands for.
    int rowOf(int index) const { return m_shown.value(index, -1); }

    Hit hitAt(const QPoint &viewportPos) const;
    // Where a card's target is, in viewport coordinates (the card is measured first); empty
    // when the card has no such target.
    QRect targetRect(int index, Target target);
    void scrollToCard(int index);
    // The texts of the cards in view, in reading order.
    QStringList shownTexts() const;
    QStringList cardTexts(int index) const;

signals:
    void openRequested(int row);
    void toggleRequested(qint64 id);
    void downloadRequested(qint64 id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Card
    {
        qint64 id = 0;
        qint64 docs = 0;
        qint64 pending = 0;
        QString name;
        QString email;
        QString initials;
        QColor tint;
        QStringList chips; // code, department, documents, "Left"
        QList<int> chipKinds;
        QString pill;
    };
    struct Parts
    {
        QRect card;
        QRect lead;
        QRect name;
        QRect email;
        QList<QRect> chips;
        QRect pill;
        QRect download;
        QRect chevron;
    };

    const Card &card(int row) const;
    int cardHeight(int row) const;
    Parts layout(int row, const QRect &cardRect) const;
    int contentWidth() const;
    int cellX(int column) const;
    int cellWidth(int column) const;
    // Measures lines until their bottom reaches y (content coordinates).
    void measureTo(int y);
    void measureLine();
    void resetLines();
    void updateRange();
    int lineAt(int y) const;
    QRect cardRect(int index) const; // content coordinates; needs its line measured
    void paintCard(QPainter &p, int index, const QRect &rect);
    void setHovered(int index);
    qreal liftOf(int index) const;

    QList<QJsonObject> m_rows;
    QList<int> m_shown;
    int m_columns = 1;
    QMargins m_padding;
    bool m_selecting = false;
    bool m_downloading = false;
    QSet<qint64> m_selected;

    mutable std::vector<std::unique_ptr<Card>> m_cards;
    mutable std::vector<int> m_heights; // per row, for m_heightWidth and m_selecting
    mutable int m_heightWidth = -1;
    mutable bool m_heightSelecting = false;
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
    Hit m_pressed;
};
