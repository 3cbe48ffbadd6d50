#pragma once

// A drop-down whose shown choice ends in an ellipsis when its cell is too narrow for it,
// instead of being cut off at the arrow.

#include <QComboBox>

class QStyleOptionComboBox;

class PurchaseComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PurchaseComboBox(QWidget *parent = nullptr);

    // The choice (or the placeholder) as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownText(const QStyleOptionComboBox &option) const;
};
