#pragma once

// One pill of the category bar: a notification type with its unread count, a marker at the
// top right (an exclamation for urgent types, a dot otherwise), and a pulse for 8.8 s
// whenever the pill appears or its count changes.

#include <QAbstractButton>
#include <QColor>

class QTimer;
class QVariantAnimation;

class CategoryPill : public QAbstractButton
{
    Q_OBJECT
public:
    CategoryPill(const QString &typeKey, QWidget *parent = nullptr);

    QString typeKey() const { return m_type; }
    int unread() const { return m_unread; }
    bool isUrgent() const { return m_urgent; }
    // The pulse runs (its value is not at rest).
    bool isPulsing() const;
    qreal pulseValue() const { return m_pulse; }

    // A changed count restarts the pulse.
    void setCounts(int unread, bool urgent);

    // The room around the pill for its markers and its pulse.
    static int margin();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncPulse();
    QRectF pillRect() const;

    QString m_type;
    QColor m_tone;
    int m_unread = -1;
    bool m_urgent = false;
    qreal m_pulse = 0;
    QVariantAnimation *m_animation = nullptr; // made on first use
    QTimer *m_stop = nullptr;
};
