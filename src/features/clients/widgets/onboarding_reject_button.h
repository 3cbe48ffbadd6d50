#pragma once

// The entry-mode "Reject" of the master onboarding forms: asks for a required reason, hands it
// to the form's reject routine and, when that went through, closes the form's page with true.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QDialog;
class QPushButton;

class OnboardingRejectButton : public QWidget
{
    Q_OBJECT
public:
    // True when the rejection went through (a failure has been shown already).
    using Reject = std::function<QCoro::Task<bool>(QString reason)>;

    explicit OnboardingRejectButton(Reject onReject, QWidget *parent = nullptr);
    ~OnboardingRejectButton() override;

    // Disabled while the form saves.
    void setBlocked(bool blocked);
    // The record's name as the form shows it, for the confirmation.
    void setName(const QString &name) { m_name = name; }
    // Icon only on a window narrower than 420.
    void setWindowWidth(int width);

    bool isBusy() const { return m_busy; }
    QPushButton *button() const { return m_button; }
    static QString confirmText(const QString &name);

    // Asks for the reason and rejects; what a click runs.
    QCoro::Task<> confirmAndReject();

private:
    QCoro::Task<std::optional<QString>> askReason();
    void refresh();

    Reject m_onReject;
    QString m_name;
    bool m_blocked = false;
    bool m_busy = false;
    bool m_compact = false;
    QPushButton *m_button = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
