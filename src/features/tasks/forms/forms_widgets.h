#pragma once

// The small shared controls of the forms screens: the card and the empty or error state.

#include <QColor>
#include <QFrame>
#include <QList>
#include <functional>

class QPushButton;
class QVBoxLayout;

// A white card with a 1 px light border and rounded corners; tappable when given a tap action.
class FormsCard : public QFrame
{
    Q_OBJECT
public:
    explicit FormsCard(int padding = 14, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVBoxLayout *m_body = nullptr;
    std::function<void()> m_onTap;
};

// A centred empty or error state: the icon in a tinted circle, the title, the message and,
// when given, an action button 18 below.
class FormsEmptyState : public QWidget
{
    Q_OBJECT
public:
    FormsEmptyState(const QString &icon, const QString &title, const QString &message,
                    QRgb accent = 0xFF004B93, QPushButton *action = nullptr, QWidget *parent = nullptr);
    // Small actions side by side under the action button.
    void addSmallActions(const QList<QPushButton *> &actions);

private:
    QVBoxLayout *m_column = nullptr;
};
