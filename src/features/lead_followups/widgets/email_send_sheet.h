/*
 * Ties the two bases together: load() fills m_templates, chips() and pickChip() offer that list to
 * LeadSendSheet by index, and selectTemplate() and send() work on the mail fields.
 */
#pragma once

// Writing one e-mail to one lead: a template merged with the lead's values or free text,
// sent through the backend.

#include "features/lead_followups/services/email_template_service.h"
#include "features/lead_followups/widgets/lead_send_sheet.h"
#include "features/lead_followups/widgets/mail_sheet_parts.h"

#include <QHash>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// LeadSendSheet has to stay the first base, because moc expects the QObject side of a multiple
// inheritance there.
class EmailSendSheet : public LeadSendSheet, public MailSheetParts
{
    Q_OBJECT
public:
    EmailSendSheet(qint64 leadId, const QString &name, const QString &email,
                   const QHash<QString, QString> &mergeValues, QWidget *parent = nullptr);

    const QList<EmailTemplate> &templates() const { return m_templates; }

    // None means free text: the chosen template is dropped.
    void selectTemplate(std::optional<EmailTemplate> tpl);
    QCoro::Task<> load() override;
    QCoro::Task<> send();

private:
    QList<Chip> chips() const override;
    void pickChip(int index) override;
    QString greeting() const;

    qint64 m_leadId = 0;
    QString m_name;
    QHash<QString, QString> m_values;
    QList<EmailTemplate> m_templates;
};
