#pragma once

// The support screens' motion: an entrance (FadeSlideIn), a breathing glow (Pulse), shimmering
// placeholder cards (TicketSkeleton) and a centred panel with a floating icon (SupportEmptyState).
// Each owns its one animation and ends it with itself.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace support_motion {
// A factor on every duration here; tests set 0 to show the end state at once.
void setDurationScale(qreal scale);
int scaled(int ms);
} // namespace support_motion

// Fades child in while it slides into place over distance pixels (a positive distance rises,
// a negative one drops), after delayMs; until then it is drawn invisible and displaced. Runs
// once; a child deleted during its delay never starts.
struct FadeSlideIn
{
    static void apply(QWidget *child, int delayMs, int durationMs, int distance);
};

// A glow around child in color that breathes (1.6 s out, 1.6 s back) while active; inactive it
// adds nothing and runs nothing.
class Pulse : public QObject
{
    Q_OBJECT
public:
    Pulse(QWidget *child, const QColor &color, bool active);
    ~Pulse() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isRunning() const;
    QColor color() const { return m_color; }
    // The glow shown now (null while inactive).
    QWidget *glow() const { return m_glow; }
    qreal value() const;

private:
    void apply(qreal v);

    QPointer<QWidget> m_child;
    QColor m_color;
    bool m_active = false;
    QVariantAnimation *m_animation = nullptr;
    QPointer<QWidget> m_glow;
};

// Placeholder cards shaped like the ticket cards, with a light band sweeping across every bar.
class TicketSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit TicketSkeleton(int cards = 5, QWidget *parent = nullptr);
    int cardCount() const { return m_cards; }
    qreal value() const;
    bool isRunning() const;

private:
    int m_cards;
    QVariantAnimation *m_animation = nullptr;
    QWidget *m_canvas = nullptr;
};

// A centred, scrollable panel: a floating icon in a tinted circle, the title, the message and,
// when given, one button.
class SupportEmptyState : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kDefaultColor{0x00, 0x4B, 0x93};

    SupportEmptyState(const QString &icon, const QString &title, const QString &message,
                      const QColor &color = kDefaultColor, QWidget *parent = nullptr);

    void setContent(const QString &icon, const QString &title, const QString &message,
                    const QColor &color = kDefaultColor);
    // The one button: filled or outlined, with an icon; an empty text takes it away.
    QPushButton *setAction(const QString &text, const QString &icon, bool filled,
                           std::function<void()> onClick);

    QString title() const;
    QString message() const;
    QString iconName() const { return m_icon; }
    QColor color() const { return m_color; }
    QPushButton *action() const { return m_action; }
    // The icon's vertical shift now (−5 to 5).
    qreal floatOffset() const;

private:
    QString m_icon;
    QColor m_color;
    QWidget *m_circle = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_action = nullptr;
    QWidget *m_column = nullptr;
    QVariantAnimation *m_animation = nullptr;
};
