#pragma once

#include <QLayout>
#include <QList>
#include <functional>

// Lays its items out left to right and starts a new line when the next one does not fit
// (a wrapping group). Items of a line are centred on each other vertically (or aligned on
// their bottom edge); lines start at the left or are centred.
class RecoveryFlowLayout : public QLayout
{
public:
    // The width of an item given the width available to the layout (a grid of cells).
    using WidthRule = std::function<int(int available, QWidget *widget)>;

    explicit RecoveryFlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~RecoveryFlowLayout() override;

    void setWidthRule(WidthRule rule);
    // Qt::AlignLeft or Qt::AlignHCenter for lines; Qt::AlignVCenter or Qt::AlignBottom inside
    // a line.
    void setLineAlignment(Qt::Alignment alignment);
    int horizontalSpacing() const { return m_h; }
    int verticalSpacing() const { return m_v; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int itemWidth(QLayoutItem *item, int available) const;

    QList<QLayoutItem *> m_items;
    int m_h = 0;
    int m_v = 0;
    WidthRule m_rule;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
