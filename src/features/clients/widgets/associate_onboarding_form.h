#pragma once

// The body of the associate master page: lead chips, products, the data-entry sections, the
// review card, other settings and the action area. It shows the controller's state and hands
// every change to it; it keeps no form state of its own.

#include "features/clients/widgets/master_onboarding_form.h"
#include "features/shell/models/crm_desk_routes.h"

#include <functional>
#include <optional>

class AssociateOnboardingController;
class QBoxLayout;
class QVBoxLayout;

class AssociateOnboardingForm : public MasterOnboardingForm
{
    Q_OBJECT
public:
    // hooks: review mode's decisions; none in entry mode.
    AssociateOnboardingForm(AssociateOnboardingController *controller, const Layout &layout,
                            std::optional<OnboardingReviewHooks> hooks, QWidget *parent = nullptr);

private:
    using Sync = std::function<void()>;
    QWidget *leadSection();
    QWidget *productSection();
    QWidget *basicSection();
    QWidget *addressSection();
    QWidget *bankSection();
    QWidget *kycSection();
    void rebuildDocuments();
    QWidget *contactSection();
    QWidget *emergencySection();
    QWidget *loginSection();
    QWidget *managersSection();
    QWidget *agreementSection();
    QWidget *reviewStep();
    QWidget *statusSection();
    QWidget *group(const QList<QWidget *> &cards);
    QWidget *row(const QList<QWidget *> &fields, QWidget *parent);
    QWidget *fileField(const QString &label, const QString &key, QWidget *parent);
    void syncAll();
    void syncTexts();

    AssociateOnboardingController *m_c;
    QList<Sync> m_syncs;
    QList<Sync> m_textSyncs;
    QVBoxLayout *m_documents = nullptr;
    QString m_documentsFor;
    QList<Sync> m_documentSyncs;
};
