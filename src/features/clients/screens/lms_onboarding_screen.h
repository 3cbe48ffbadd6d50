#pragma once

// The LMS client onboarding page of a won lead (client, associate's reference client,
// introducer). Closes with true after a successful submission; a saved associate-side type
// hands the lead to the associate form.

#include <QHash>
#include <QWidget>

class ErrorRetryBlock;
class LeaveGuard;
class LiveState;
class LmsOnboardingController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class LmsFormFrame;
class OnboardingTypeSelect;

class LMSOnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LMSOnboardingScreen(qint64 leadId, QWidget *parent = nullptr);
    ~LMSOnboardingScreen() override;

    LmsOnboardingController *controller() const { return m_ctl; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // The field checks under their fields, once a submit was pressed.
    void showFieldErrors();
    void buildForm();
    void fillForm();
    void rebuildDocuments();
    void openAssociateSearch();

    LmsOnboardingController *m_ctl = nullptr;
    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    LmsFormFrame *m_frame = nullptr;
    QWidget *m_form = nullptr;
    QLabel *m_lockBanner = nullptr;
    OnboardingTypeSelect *m_type = nullptr;
    QWidget *m_productsCard = nullptr;
    QWidget *m_categoryRow = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_subCategory = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_associate = nullptr;
    ErrorRetryBlock *m_associatesFailure = nullptr;
    QLineEdit *m_occupation = nullptr;
    QLabel *m_typeNote = nullptr;
    QLabel *m_categoryLabel = nullptr;
    QLabel *m_associateLabel = nullptr;
    QWidget *m_submitting = nullptr;
    QHash<QString, QLabel *> m_errors;
    bool m_showErrors = false;
    QComboBox *m_heardFrom = nullptr;
    QComboBox *m_rm = nullptr;
    ErrorRetryBlock *m_rmFailure = nullptr; // the choices' failure in the drop-down's place
    QLineEdit *m_contactName = nullptr;
    QLineEdit *m_contactEmail = nullptr;
    QLineEdit *m_contactNumber = nullptr;
    QComboBox *m_relation = nullptr;
    QVBoxLayout *m_documents = nullptr;
    QPushButton *m_submit = nullptr;
    bool m_filling = false;
};
