#pragma once

// Writing one e-mail to one lead: a template merged with the lead's values or free text,
// sent through the backend.

#include "features/lead_followups/services/email_template_service.h"

#include <QDialog>
#include <QHash>
#include <optional>
#include <qcoro/qcorotask.h>

class FlowLayout;
class MailFields;
class MailSendButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace send {
class SendGuard;
}

class EmailSendSheet : public QDialog
{
    Q_OBJECT
public:
    EmailSendSheet(qint64 leadId, const QString &name, const QString &email,
                   const QHash<QString, QString> &mergeValues, QWidget *parent = nullptr);

    QLineEdit *toField() const;
    QLineEdit *subjectField() const;
    QPlainTextEdit *messageField() const;
    QPushButton *sendButton() const;
    QString errorText() const;
    bool isLoading() const { return m_loading; }
    const QList<EmailTemplate> &templates() const { return m_templates; }
    std::optional<qint64> selectedId() const { return m_selected; }

    void selectTemplate(std::optional<EmailTemplate> tpl);
    QCoro::Task<> load();
    QCoro::Task<> send();

private:
    QCoro::Task<> manageTemplates();
    void rebuildChips();
    QString greeting() const;

    qint64 m_leadId = 0;
    QString m_name;
    QHash<QString, QString> m_values;
    QList<EmailTemplate> m_templates;
    std::optional<qint64> m_selected;
    bool m_loading = true;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    MailFields *m_fields = nullptr;
    MailSendButton *m_send = nullptr;
    send::SendGuard *m_guard = nullptr;
};
