#pragma once

// Marks for leads that are new to the user. NewLeadFlash wraps a row and, while active, pulses
// an amber tint and a 3 px amber bar at its left edge in front of the row; NewLeadTag is the
// small "NEW" label put before a new lead's name.

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class NewLeadFlash : public QWidget
{
    Q_OBJECT
public:
    explicit NewLeadFlash(QWidget *child, bool active = false, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The pulse, created the first time the flash turns active; null before.
    QVariantAnimation *pulse() const { return m_pulse; }
    // Opacity of the amber tint at the pulse's current value (0.05 to 0.25).
    qreal tintOpacity() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();

    QPointer<QWidget> m_child;
    QWidget *m_veil = nullptr; // paints the tint and bar over the child
    QVariantAnimation *m_pulse = nullptr;
    bool m_active = false;
};

class NewLeadTag : public QLabel
{
    Q_OBJECT
public:
    static const QString kText;    // "NEW"
    static const QString kTooltip; // how to stop the blinking

    explicit NewLeadTag(QWidget *parent = nullptr);
};
