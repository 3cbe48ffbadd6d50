#pragma once

// The blue bar at the top of the notification screens: a back button, the title, the
// screen's actions at the right and an optional strip under the title row.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class HeaderIconButton;

class NotificationAppBar : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationAppBar(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    HeaderIconButton *backButton() const { return m_back; }
    // Adds an action at the right end, after the ones added before.
    void addAction(QWidget *action);
    // A strip under the title row (the notification category bar).
    void setBottom(QWidget *bottom);

signals:
    // The back button was pressed; by default the screen's route is popped.
    void backRequested();

private:
    QLabel *m_title = nullptr;
    HeaderIconButton *m_back = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QVBoxLayout *m_column = nullptr;
};
