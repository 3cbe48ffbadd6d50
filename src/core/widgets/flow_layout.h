#pragma once

#include <QLayout>
#include <QList>
#include <functional>

// Lays its items out left to right and wraps them onto as many lines as needed: hSpacing
// between neighbours, vSpacing between lines. By default each line starts at the left and its
// items are centred vertically on each other; an item wider than the layout is cut to its
// width, and an item whose height depends on its width gets the height for the width it is
// given.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    // The width of an item given the width available to the layout (a grid of cells).
    using WidthRule = std::function<int(int available, QWidget *widget)>;

    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    int horizontalSpacing() const { return m_hSpacing; }
    int verticalSpacing() const { return m_vSpacing; }
    void setSpacings(int hSpacing, int vSpacing);
    // Widths of widget items from rule instead of their size hints; the layout then asks for
    // no minimum size of its own.
    void setWidthRule(WidthRule rule);
    // Lines: Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight. Inside a line:
    // Qt::AlignVCenter (default), Qt::AlignBottom, or Qt::AlignTop.
    void setLineAlignment(Qt::Alignment alignment);
    Qt::Alignment lineAlignment() const { return m_alignment; }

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
    int doLayout(const QRect &rect, bool apply) const;
    int itemWidth(QLayoutItem *item, int available) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    WidthRule m_rule;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
