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

    // Laid out as a one-line text field's box: the style sheet's border and padding keep the
    // contents in (as a QFrame's do), and the area is as high as a text field in the same look;
    // a taller part (an icon) stays centred and reaches into the padding.
    void setFieldBox(bool fieldBox);
    bool isFieldBox() const { return m_fieldBox; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // Contents margins from the style sheet's border and padding (field boxes only).
    void followBoxMargins();
    // The height of a one-line text field with this area's font and style sheet box.
    int textFieldHeight() const;
    // The layout's size with the contents margins (a field box: the text field's height).
    QSize boxSize(const QSize &layoutSize) const;

    bool m_inert = false;
    bool m_fieldBox = false;
};
