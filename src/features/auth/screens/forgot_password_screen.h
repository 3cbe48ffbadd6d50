#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SnackBar;
class Spinner;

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
    bool isBusy() const { return m_busy; }

private:
    QWidget *buildRequestStep();
    QWidget *buildVerifyStep();
    QPushButton *primaryButton(const QString &text, const QString &objectName, QWidget *parent);

    QCoro::Task<> requestOtp();
    QCoro::Task<> resetPassword();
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

    int m_step = RequestStep;
    bool m_busy = false;
    bool m_obscured = true;
    bool m_closed = false;
    QString m_maskedEmail;
};
