#pragma once

// A checkable filter chip of the sales screens, drawn by the one pill painter: as wide as its
// text needs (measured in the bold face it takes when checked, so a press never reflows the
// row), and never cut while it fits.

#include <QPushButton>

class SaleFilterChip : public QPushButton
{
    Q_OBJECT
public:
    explicit SaleFilterChip(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
