#pragma once

// The full edit form of one lead, shown by the detail pane in place of its overview: basic
// details, onboarding type, place and rating, products, assignment and status. "Save
// changes" sends only what differs from the lead in one PATCH and keeps the recovery case
// in step; "Cancel" (asking first when something was changed) or a save with nothing to send
// asks the pane to close it.

#include "features/lead_list/services/lead_edit_save.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class LoadedStateView;
class QStackedWidget;
class QToolButton;
class OnboardingTypeChipGroups;
class ProductChipGroups;
namespace send {
class SendGuard;
}

class LeadEditForm : public QWidget
{
    Q_OBJECT
public:
    enum class Section { Onboarding, Assignment };

    LeadEditForm(const Lead &lead, std::optional<Section> focus, QWidget *parent = nullptr);

    const LeadEditValues &values() const { return m_values; }
    bool saving() const { return m_saving; }

    // Sets the assigned user, and the TL that goes with them.
    void pickAssignee(qint64 userId);
    QCoro::Task<> save();

signals:
    void cancelled();
    // After a successful save, with the lead as the server now holds it.
    void saved(const Lead &lead);
    // The PATCH went through but the recovery case did not: the list should show the lead
    // as it now is while the form stays open.
    void patched(const Lead &lead);

private:
    QWidget *buildBasic();
    QWidget *buildOnboarding();
    QWidget *buildDetails();
    QWidget *buildProducts();
    QWidget *buildAssignment();
    QWidget *buildBar();
    QLineEdit *field(const QString &name, const QString &label, const QString &text);

    // Reads the signed-in role: an officer neither sees nor sends the assignment; every
    // other role gets the team lists.
    QCoro::Task<> checkRole();
    QCoro::Task<> loadLists();
    QCoro::Task<> loadRecoveryCase();
    QCoro::Task<> openAssociateSearch();
    void pickClientType(const QString &code);
    void refreshOnboarding();
    void refreshStars();
    void fillAssignment();
    void readTexts();
    void showPhoneErrors(const lead_edit_save::PhoneErrors &errors);
    void setSaving(bool saving);
    void scrollTo(Section section);

    Lead m_lead;
    LeadEditValues m_values;
    bool m_saving = false;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_send = nullptr;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_onboardingCard = nullptr;
    QWidget *m_assignmentCard = nullptr;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_altPhone = nullptr;
    QLabel *m_phoneError = nullptr;
    QLabel *m_altPhoneError = nullptr;
    QLineEdit *m_email = nullptr;
    OnboardingTypeChipGroups *m_types = nullptr;
    QToolButton *m_associate = nullptr;
    QComboBox *m_occupation = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_state = nullptr;
    QLineEdit *m_pincode = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_source = nullptr;
    QList<QToolButton *> m_stars;
    QPlainTextEdit *m_remarks = nullptr;
    ProductChipGroups *m_products = nullptr;
    LoadedStateView *m_assignment = nullptr;
    bool m_officer = false;
    QComboBox *m_tl = nullptr;
    QComboBox *m_user = nullptr;
    QComboBox *m_status = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QStackedWidget *m_saveFace = nullptr;
};
