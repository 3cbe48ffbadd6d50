#pragma once

#include <QAbstractButton>

// A tappable area that holds other widgets in its own layout (a row, a card, a field box) and
// is drawn by the style sheet: clicks anywhere on it emit clicked(). Labels inside let mouse
// events through to it; other controls inside keep their own.
class RecoveryTapArea : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RecoveryTapArea(QWidget *parent = nullptr);

    // With no action set the area stays inert: no hand pointer, no response.
    void setInert(bool inert);
    bool isInert() const { return m_inert; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_inert = false;
};
