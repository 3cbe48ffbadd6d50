#pragma once

// The chips of the lead list's filter controls.
//
// LeadFilterChip: a pill with an optional leading icon, the text (one line, cut with an
// ellipsis at the chip's text width) and a down arrow; grey while idle, brand blue on light
// blue while its filter holds something. A press reports where it happened (the menus open
// at the press point); an empty text draws only the icon and the arrow.
//
// LeadChoiceChip: one option of a multi-choice list, picked or not. The owner keeps the
// selection and sets it back after each click.

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

class LeadFilterChip : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look
    {
        QString icon; // Material icon name; empty: none
        int height = 28;
        qreal textSize = 11;
        int iconSize = 12;
        int arrowSize = 14;
        QRgb idleFill = 0;
        int maxTextWidth = 0; // 0: no limit
        bool shadow = false;
        int changeMs = 0; // the change of look animates over this time (ease-out)
    };

    // The look of the status, quick-filter and user chips.
    static Look pillLook(const QString &icon = {}, int maxTextWidth = 0);
    // The date chip: the top bar's form, or the narrow layout's dense form.
    static Look dateLook(bool dense);

    explicit LeadFilterChip(const Look &look, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    const Look &look() const { return m_look; }
    // The text as drawn, cut to the text width.
    QString shownText() const;

    // Drawn at scale times its size, as a whole (a row that does not fit shrinks its chips).
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    // The size at scale 1.
    QSize naturalSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A press (or the keyboard's activation) at this global position.
    void pressedAt(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int textWidth() const;

    // The last text measured and its widths: layouts ask for the size many times a pass, and
    // shaping the text each time held every layout of the screen.
    struct Measured
    {
        QString text;
        int dpi = 0;
        int width = 0;       // the text width (limited)
        QString shown;       // the text as drawn at that width
    };
    const Measured &measured() const;

    Look m_look;
    mutable Measured m_measured;
    bool m_active = false;
    qreal m_scale = 1;
    qreal m_mix = 0; // 0 idle look, 1 active look
    QVariantAnimation *m_change = nullptr;
};

class LeadChoiceChip : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style {
        Filled, // picked: brand blue with white text
        Check   // picked: light blue with a brand-blue check mark
    };

    LeadChoiceChip(const QString &text, Style style, QWidget *parent = nullptr);

    bool isPicked() const { return m_picked; }
    void setPicked(bool picked);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    bool m_picked = false;
    qreal m_mix = 0;
    QVariantAnimation *m_change = nullptr;
};
