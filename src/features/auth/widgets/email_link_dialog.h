#pragma once

#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class Spinner;

namespace send {
class SendGuard;
} // namespace send

// "Link your email": asks for an address to tie to the account (Root approves it). Only its
// buttons close it: "Not now", or a submit the server accepted. Messages go to the login
// screen given as screen.
class EmailLinkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EmailLinkDialog(QWidget *screen);

    bool isSubmitting() const;
    // Escape and the window's close button do nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> submit();
    void setSubmitting(bool submitting);

    QPointer<QWidget> m_screen;
    QLineEdit *m_email = nullptr;
    QPushButton *m_notNow = nullptr;
    QPushButton *m_submit = nullptr;
    Spinner *m_spinner = nullptr;
    send::SendGuard *m_send = nullptr;
};
