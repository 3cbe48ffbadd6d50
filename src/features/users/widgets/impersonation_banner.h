#pragma once

// The bar above every page while an administrator works as another person, with the way back
// ("Back to root"). It follows the impersonation badge of the session store.

#include <QWidget>

#include <memory>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class Spinner;

namespace send {
class SendGuard;
struct Outcome;
} // namespace send

class ImpersonationBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ImpersonationBanner(QWidget *content, QWidget *parent = nullptr);

    bool isBusy() const;
    QWidget *bar() const { return m_bar; }

    // Ends the impersonation: the administrator's own session comes back and the stack is
    // replaced with its home. A refusal, "log in again" or a session the server did not give
    // back ends in a full logout; a passing failure keeps the bar for another try.
    QCoro::Task<> back();

signals:
    void backFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void setBusy(bool busy);
    struct StopState;
    static QCoro::Task<send::Outcome> sendStop(std::shared_ptr<StopState> state);

    QWidget *m_bar = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_back = nullptr;
    Spinner *m_spinner = nullptr;
    send::SendGuard *m_send = nullptr;
};
