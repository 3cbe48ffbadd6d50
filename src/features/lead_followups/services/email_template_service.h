#pragma once

// The shared e-mail templates ("/api/email-templates/": a name, a subject and a message with
// merge fields, stored as typed) and the e-mail sent to one lead through the backend.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct EmailTemplate
{
    qint64 id = 0;
    QString name;
    QString subject;
    QString content;
    std::optional<QString> createdBy;
    QString createdAt;

    // Throws when "id" is missing or a member has the wrong type.
    static EmailTemplate fromJson(const QJsonObject &o);
};

class EmailTemplateService
{
public:
    EmailTemplateService() = delete;
    // "Failed to load templates (<status>)" when refused; an item that cannot be read is left
    // out and counted in *skipped when given.
    static QCoro::Task<QList<EmailTemplate>> fetch(int *skipped = nullptr);
    // Any 2xx is success; refused: the server's message, else "Save failed (<status>)".
    static QCoro::Task<> create(QString name, QString subject, QString content);
    static QCoro::Task<> update(qint64 id, QString name, QString subject, QString content);
    // Refused: the server's message, else "Delete failed (<status>)".
    static QCoro::Task<> remove(qint64 id);
};

class EmailService
{
public:
    EmailService() = delete;
    // POST "/api/leads/<id>/send-email/" {to_email, subject, message}. Refused: the answer's
    // "error" (else "detail"), else "Email not sent (<status>)"; never a raw page.
    static QCoro::Task<> sendLeadEmail(qint64 leadId, QString to, QString subject, QString message);
};
