#pragma once

// Sending one lead a WhatsApp message: a quick text merged with the lead's values or free
// text; with the user's WhatsApp features, a file or an approved template instead.

#include "features/lead_followups/widgets/lead_send_sheet.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class WhatsAppSendSheet : public LeadSendSheet
{
    Q_OBJECT
public:
    WhatsAppSendSheet(const QString &name, const QString &phone,
                      const QHash<QString, QString> &mergeValues, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &text);
    const QList<WhatsAppTemplate> &templates() const { return m_templates; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *fileButton() const { return m_file; }
    QPushButton *approvedButton() const { return m_approved; }
    // The line that tells a failed check of the user's WhatsApp features, with Retry; none
    // before a check failed.
    ErrorRetryBlock *flagsFailure() const { return m_flagsFailure; }
    // The last plain send: whether the backend sent it (none before a send).
    std::optional<bool> sentByBackend() const { return m_sentByBackend; }

    void selectTemplate(std::optional<WhatsAppTemplate> tpl);
    QCoro::Task<> load() override;
    QCoro::Task<> send();

signals:
    void loaded();
    // The check of the user's WhatsApp features has ended, answered or failed.
    void flagsChecked();

private:
    QCoro::Task<> loadFlags();
    QCoro::Task<> sendFile();
    QCoro::Task<> sendApproved();
    QList<Chip> chips() const override;
    void pickChip(int index) override;

    QString m_name;
    QString m_phone;
    QHash<QString, QString> m_values;
    QList<WhatsAppTemplate> m_templates;
    bool m_sending = false;
    bool m_canSchedule = false;
    bool m_loadingFlags = false;
    std::optional<bool> m_sentByBackend;
    QPlainTextEdit *m_message = nullptr;
    QWidget *m_extraRow = nullptr;
    QPushButton *m_approved = nullptr;
    QPushButton *m_file = nullptr;
    QPushButton *m_send = nullptr;
    ErrorRetryBlock *m_flagsFailure = nullptr;
};

namespace whatsapp_send_sheet {
// The merge values of a dashboard lead: name, phone, company, product (first), status code.
QHash<QString, QString> mergeValuesOf(const QJsonObject &lead);
QCoro::Task<> open(QWidget *context, QString name, QString phone, QHash<QString, QString> values);
} // namespace whatsapp_send_sheet
