#pragma once

// The recovery case form of a lead: the intake questionnaire in seven numbered sections,
// loaded from the lead's recovery case and saved in one request. A load that fails shows its
// error with Retry and keeps Save locked, so a blank form never replaces stored answers.

#include "core/widgets/guarded_dialog.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/models/lead.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class Spinner;
class StateCityFields;

namespace send {
class SendGuard;
}

class RecoveryIntakeForm : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    explicit RecoveryIntakeForm(const Lead &lead, QWidget *parent = nullptr);
    ~RecoveryIntakeForm() override;

    // The answers as they would be saved now.
    QJsonObject collect() const;
    // After a successful save: what was saved and the place the server answered.
    const recovery_intake_form::Saved &saved() const { return m_saved; }
    bool isLoaded() const { return m_loaded; }
    LoadedStateView *state() const { return m_state; }

private:
    QCoro::Task<> load();
    QCoro::Task<> save();
    void prefill(const QJsonObject &saved);
    void refresh();
    void showSaving(bool saving);

    QWidget *buildBody();
    QWidget *section(int number, const QString &title, const QColor &band, QVBoxLayout **into);
    QWidget *textQuestion(const QString &key, const QString &label, bool required, int lines,
                          int maxLength = 0);
    QWidget *pillQuestion(const QString &key, const QString &label,
                          const QList<QPair<QString, QString>> &options, bool multi,
                          bool indented = false);
    QWidget *whatsappRow();
    QWidget *dobRow();
    QCoro::Task<> pickDob();
    void choose(const QString &key, const QString &value, bool multi);

    Lead m_lead;
    bool m_loaded = false;
    bool m_showMissing = false;
    recovery_intake_form::Saved m_saved;
    LoadedStateView *m_state = nullptr;
    QPushButton *m_save = nullptr;
    Spinner *m_saveSpinner = nullptr; // in place of the save icon while saving
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    send::SendGuard *m_send = nullptr;

    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_texts;
    QHash<QString, QLabel *> m_errors;
    QHash<QString, std::optional<QString>> m_choices;
    QStringList m_shares;
    QHash<QString, QList<QPushButton *>> m_pills;
    QHash<QString, QLabel *> m_missing;
    QHash<QString, QWidget *> m_rows; // questions and blocks that show on a trigger
    std::optional<QString> m_dob;
    QPushButton *m_dobButton = nullptr;
    QPushButton *m_sameAsMobile = nullptr;
    QLabel *m_iepfTag = nullptr;
    StateCityFields *m_place = nullptr;
};

namespace lead_cases {

// Opens the form over context; the saved answers and place, or none when it was closed
// without saving. Shows "Case form saved" once it has closed with a save.
QCoro::Task<std::optional<recovery_intake_form::Saved>> showRecoveryIntakeForm(QWidget *context,
                                                                               Lead lead);

} // namespace lead_cases
