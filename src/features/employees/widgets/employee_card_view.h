#pragma once

// The employee directory's cards as one painted grid: lines of equal-width cards, each drawn
// from its row (avatar, name and e-mail, the status pill for editors, the chevron of a card that
// opens, and the wrapping chips of code, departments and designation). Lines are measured as
// they come into view; a tap on a card that opens asks for its record.

#include "features/employees/widgets/card_grid_view.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

class EmployeeCardView : public CardGridView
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
    // A widget above the cards, scrolling with them (the count line); owned by the view.
    void setHeader(QWidget *header);

    // Of a shown card: whether it opens, its record id, its texts in reading order.
    bool opensAt(int index) const;
    QStringList cardTexts(int index) const;
    QString pillText(int index) const;
    void scrollToCard(int index);

signals:
    void openRequested(int row);

protected:
    int measureCard(int row, int width) const override;
    void paintCard(QPainter &p, int index, const QRect &rect) override;
    QMargins gridMargins() const override;
    bool tappable(int index) const override { return opensAt(index); }
    void tapped(int index, int pressedTarget, int releasedTarget) override;
    void placeHeader() override;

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
    Parts layout(int row, const QRect &rect) const;

    QList<QJsonObject> m_rows;
    Looks m_looks;
    QWidget *m_header = nullptr;
    int m_headerHeight = 0; // as the header was last placed

    mutable std::vector<std::optional<Card>> m_cards;
};
