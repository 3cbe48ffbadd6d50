#pragma once

// The LMS associate onboarding page of a won lead (direct associate, associate as a client).
// Closes with true after a successful submission; a saved client or introducer type hands the
// lead to the client form.

#include <QHash>
#include <QWidget>

class ErrorRetryBlock;
class IntroducerPickerField;
class LeaveGuard;
class LiveState;
class LmsAssociateOnboardingController;
class LmsFormFrame;
class OnboardingTypeSelect;
class ProductMultiSelect;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class AssociateLMSOnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssociateLMSOnboardingScreen(qint64 leadId, QWidget *parent = nullptr);
    ~AssociateLMSOnboardingScreen() override;

    LmsAssociateOnboardingController *controller() const { return m_ctl; }

private:
    void buildForm();
    void refresh();
    void fillForm();
    void rebuildDocuments();
    // From the first press of submit on: the failed checks under their fields.
    void showFieldErrors();

    LmsAssociateOnboardingController *m_ctl = nullptr;
    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    LmsFormFrame *m_frame = nullptr;
    OnboardingTypeSelect *m_type = nullptr;
    ProductMultiSelect *m_products = nullptr;
    QComboBox *m_category = nullptr;
    QLabel *m_subCategoryLabel = nullptr;
    QComboBox *m_subCategory = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_occupation = nullptr;
    QLabel *m_occupationError = nullptr;
    QComboBox *m_heardFrom = nullptr;
    QComboBox *m_clientManagement = nullptr;
    IntroducerPickerField *m_introducer = nullptr;
    QComboBox *m_grade = nullptr;
    QComboBox *m_rm = nullptr;
    ErrorRetryBlock *m_rmFailure = nullptr; // the choices' failure in the drop-down's place
    QLineEdit *m_contactName = nullptr;
    QLabel *m_contactNumberLabel = nullptr;
    QLineEdit *m_contactNumber = nullptr;
    QLabel *m_contactEmailLabel = nullptr;
    QLineEdit *m_contactEmail = nullptr;
    QComboBox *m_relation = nullptr;
    QVBoxLayout *m_documents = nullptr;
    QPushButton *m_submit = nullptr;
    bool m_filling = false;
    bool m_showErrors = false;
    QHash<QString, QLabel *> m_errors;
};
