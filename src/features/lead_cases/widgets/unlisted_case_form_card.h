#pragma once

// The unlisted-share requirement of a lead, on its overview: the answers saved, how many, and a
// button that opens the case form. A failed load shows its error with Retry (never "Not filled
// yet") and keeps the form closed. Only the answer for the lead shown now is applied.

#include "core/widgets/guarded_dialog.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/models/lead.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class CaseFormCard;
class LoadedStateView;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StateCityFields;

class UnlistedCaseFormCard : public QWidget
{
    Q_OBJECT
public:
    UnlistedCaseFormCard(const Lead &lead, std::function<void(const LeadPlace &)> placeSaved,
                         QWidget *parent = nullptr);

    // Shows another lead: its form is loaded and an answer for the lead before is dropped.
    void setLead(const Lead &lead);
    const UnlistedCaseForm &form() const { return m_form; }
    CaseFormCard *card() const { return m_card; }
    LoadedStateView *state() const { return m_state; }

private:
    QCoro::Task<> load();
    QCoro::Task<> open();
    void render();

    Lead m_lead;
    std::function<void(const LeadPlace &)> m_placeSaved;
    bool m_loaded = false;
    bool m_current = false; // the answers on show are the newest load's
    UnlistedCaseForm m_form;
    CaseFormCard *m_card = nullptr;
    LoadedStateView *m_state = nullptr;
};

// The "Unlisted Share Case Form" dialog.
namespace send {
class SendGuard;
}

class UnlistedCaseFormDialog : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    UnlistedCaseFormDialog(const Lead &lead, const QJsonObject &answers, QWidget *parent = nullptr);

    QJsonObject collect() const;
    const UnlistedCaseForm &saved() const { return m_saved; }

private:
    QCoro::Task<> save();
    void updateAmount();
    void refresh();

    Lead m_lead;
    bool m_saving = false;
    bool m_showErrors = false;
    std::optional<QString> m_choice;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_texts;
    QHash<QString, QWidget *> m_errors;
    QPushButton *m_buying = nullptr;
    QPushButton *m_selling = nullptr;
    QWidget *m_choiceError = nullptr;
    StateCityFields *m_place = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    UnlistedCaseForm m_saved;
    send::SendGuard *m_send = nullptr;
};

namespace lead_cases {
// The saved form, or none when the dialog was closed without saving.
QCoro::Task<std::optional<UnlistedCaseForm>> showUnlistedCaseForm(QWidget *context, Lead lead,
                                                                  QJsonObject answers);
} // namespace lead_cases
