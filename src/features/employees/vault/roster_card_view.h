#pragma once

// The roster's employee cards as one painted grid: lines of equal-width cards, each drawn from
// its row (avatar or check box, name and e-mail, wrapping chips, the pending pill, the download
// button and the chevron). Lines are measured as they come into view; the cards are hit-tested
// for their tap targets.

#include "features/employees/widgets/card_grid_view.h"

#include <QJsonObject>
#include <QList>
#include <QSet>

#include <memory>
#include <vector>

class RosterCardView : public CardGridView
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
    void setColumns(int columns, const QMargins &padding);
    void setSelecting(bool selecting);
    void setDownloading(bool downloading);
    void setSelected(const QList<qint64> &ids);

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
    int measureCard(int row, int width) const override;
    void paintCard(QPainter &p, int index, const QRect &rect) override;
    QMargins gridMargins() const override { return m_padding; }
    int targetAt(int index, const QPoint &contentPos) const override;
    bool ripplesOn(int target) const override;
    void tapped(int index, int pressedTarget, int releasedTarget) override;
    bool viewportEvent(QEvent *event) override;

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
    Parts layout(int row, const QRect &cardRect) const;

    QList<QJsonObject> m_rows;
    QMargins m_padding;
    bool m_selecting = false;
    bool m_downloading = false;
    QSet<qint64> m_selected;

    mutable std::vector<std::unique_ptr<Card>> m_cards;
};
