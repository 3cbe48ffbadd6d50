#pragma once

#include <QObject>

class QWidget;

// Whether a screen may still update itself. A screen owns one (a member, or a child made with
// new) and checks it together with a QPointer to itself after every co_await, in timer
// callbacks and before navigating:
//
//     QPointer<LeadListScreen> self(this);
//     const auto rows = co_await LeadService::fetch(query);
//     if (!self || !m_live.isLive())
//         co_return;
//
// Live from creation. It goes off when the screen is taken out of the tree while it still
// exists: its page (or any page around it) is removed from its QStackedWidget, as the
// navigator does on pop and replace, or the window it sits in is closed. A page merely covered
// by another page stays live. It comes back on when the screen is shown again.
class LiveState : public QObject
{
    Q_OBJECT
public:
    explicit LiveState(QWidget *screen, QObject *parent = nullptr);

    bool isLive() const { return m_live; }

    // For screens that move themselves in and out of view by other means.
    void activate();
    void deactivate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takenOut() const;

    QWidget *m_screen = nullptr;
    bool m_live = true;
};
