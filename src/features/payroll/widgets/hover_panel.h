#pragma once

// A tappable rounded panel that lights up under the pointer or when its owner marks it selected.

#include "core/widgets/effects.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

class HoverPanel : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of content, laid out with 12 across and 8 down of padding.
    HoverPanel(QWidget *content, std::function<void()> onTap, bool selected = false,
               QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    bool isSelected() const { return m_selected; }
    // Selection is the owner's: it passes the flag whenever it changes.
    void setSelected(bool selected);
    // Highlighted: hovering or selected.
    bool isHighlighted() const { return m_hovering || m_selected; }
    // The border width in use: 1.4 when selected, else 1.
    qreal borderWidth() const { return m_selected ? 1.4 : 1.0; }
    // The shadow's look now: resting, or raised under the pointer.
    effects::Shadow shadowLook() const { return m_shadowLook; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovering(bool hovering);
    void animateTo();
    void applyShadow();

    std::function<void()> m_onTap;
    bool m_selected = false;
    bool m_hovering = false;
    bool m_pressed = false;
    // 0 at rest, 1 highlighted; and 0 resting shadow, 1 raised; both eased over 120 ms.
    qreal m_highlight = 0;
    qreal m_raise = 0;
    QVariantAnimation *m_highlightAnim = nullptr;
    QVariantAnimation *m_raiseAnim = nullptr;
    QWidget *m_shadow = nullptr; // painted behind the panel by effects::addShadow
    effects::Shadow m_shadowLook;
};
