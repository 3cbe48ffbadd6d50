#pragma once

// The shared WhatsApp quick texts ("/api/whatsapp-templates/") and the merge fields they may
// hold ("{{name}}", "{{phone}}", "{{company}}", "{{product}}", "{{status}}").

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct WhatsAppTemplate
{
    qint64 id = 0;
    QString name;
    QString content;
    std::optional<QString> createdBy; // the creator's user name

    static WhatsAppTemplate fromJson(const QJsonObject &o);
};

class WhatsAppTemplateService
{
public:
    // The quick texts in the server's order; throws "Failed to load templates".
    // The templates; an item that cannot be read is left out and counted in skipped.
    static QCoro::Task<QList<WhatsAppTemplate>> fetch(int *skipped = nullptr);
    // POST {name, content}; any 2xx is success. Refused: the server's message, else
    // "Save failed (<status>)".
    static QCoro::Task<> create(QString name, QString content);
    // PATCH "/api/whatsapp-templates/<id>/" {name, content}; as create.
    static QCoro::Task<> update(qint64 id, QString name, QString content);
    // DELETE "/api/whatsapp-templates/<id>/"; refused: the server's reason, else
    // "Delete failed (<status>)".
    static QCoro::Task<> remove(qint64 id);
};

namespace WhatsAppMergeFields {
// The five keys in their fixed order.
QStringList keys();
// Every "{{key}}" of the five keys replaced by values[key], or by nothing when values has none;
// all other text stays.
QString render(const QString &text, const QHash<QString, QString> &values);
} // namespace WhatsAppMergeFields
