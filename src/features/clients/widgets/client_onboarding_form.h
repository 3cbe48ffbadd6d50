#pragma once

// The body of the client master page: lead chips, products, the seven data-entry sections, the
// review card and the action area. It shows the controller's state and hands every change to
// it; it keeps no form state of its own.

#include "features/clients/widgets/onboarding_form_kit.h"

#include <QWidget>
#include <functional>

class ClientOnboardingController;
class QPushButton;
class QVBoxLayout;

class ClientOnboardingForm : public QWidget
{
    Q_OBJECT
public:
    using Layout = onboarding_form_kit::FormLayout;
    ClientOnboardingForm(ClientOnboardingController *controller, const Layout &layout,
                         QWidget *parent = nullptr);

    // Runs the field validators; scrolls to the first failing one.
    bool validateFields();
    void setBusy(bool saving, bool deciding);

signals:
    void submitRequested();
    void approveRequested();
    void rejectRequested();

private:
    QWidget *leadSection();
    QWidget *productSection();
    QWidget *basicSection();
    QWidget *lmsExtraSection();
    QWidget *addressSection();
    QWidget *bankSection();
    QWidget *dematSection();
    QWidget *kycSection();
    QWidget *hierarchySection();
    QWidget *reviewStep();
    QWidget *actionArea();
    QWidget *pair(QWidget *first, QWidget *second);
    void onSync(std::function<void()> sync);
    void syncAll();
    QCoro::Task<> openAssociateDialog();

    ClientOnboardingController *m_controller;
    Layout m_layout;
    bool m_review;
    QList<std::function<void()>> m_syncs;
    QPushButton *m_submit = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
};
