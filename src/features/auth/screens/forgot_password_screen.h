#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SnackBar;
class Spinner;

namespace send {
class SendGuard;
struct Outcome;
} // namespace send

// Resetting a forgotten password in two steps: ask for a code sent to the account's linked
// e-mail, then enter the code with the new password. Opened from the login screen, returns to
// it (route "/forgot-password").
class ForgotPasswordScreen : public QWidget
{
    Q_OBJECT
public:
    enum Step { RequestStep = 0, VerifyStep = 1 };

    explicit ForgotPasswordScreen(QWidget *parent = nullptr);
    ~ForgotPasswordScreen() override;

    int step() const { return m_step; }
    bool isBusy() const;
    LeaveGuard *leaveGuard() const { return m_leave; }

private:
    QWidget *buildRequestStep();
    QWidget *buildVerifyStep();
    QPushButton *primaryButton(const QString &text, const QString &objectName, QWidget *parent);

    QCoro::Task<> requestOtp();
    QCoro::Task<> resetPassword();
    static QCoro::Task<send::Outcome> sendRequest(QString identifier);
    static QCoro::Task<send::Outcome> sendVerify(QString identifier, QString code,
                                                 QString password);
    void changeIdentifier();
    void toggleObscured();
    void applyObscured();
    // Back to the login screen.
    void closeScreen();

    void setStep(int step);
    void setBusy(bool busy);
    void showError(const QString &message);
    // Closes the error this screen shows, once a later step has succeeded.
    void clearError();
    // Still on screen: not destroyed, not closed, and shown.
    bool isLive() const;

    QStackedWidget *m_steps = nullptr;
    QToolButton *m_back = nullptr;
    QLineEdit *m_identifier = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmPassword = nullptr;
    QAction *m_eye = nullptr;
    QLabel *m_sentTo = nullptr;
    QPushButton *m_sendCode = nullptr;
    QPushButton *m_resetPassword = nullptr;
    QPushButton *m_changeIdentifier = nullptr;
    QPointer<SnackBar> m_error;

    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    int m_step = RequestStep;
    bool m_obscured = true;
    bool m_closed = false;
    QString m_maskedEmail;
};
