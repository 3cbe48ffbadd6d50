#include "sale_invoice_views.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace norvane::devserver::sale_invoices {

namespace {

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

QString addressFor(const QJsonObject &sale, const char *emailKey, const char *nameKey)
{
    const QString given = text(sale, emailKey).trimmed();
    if (!given.isEmpty() || sale.contains(QLatin1String(emailKey)))
        return given;
    QString local = text(sale, nameKey).trimmed().toLower();
    local.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("."));
    return local.isEmpty() ? QString() : local + QStringLiteral("@example.in");
}

QString invoiceNo(const QJsonObject &sale)
{
    const QString date = text(sale, "sale_date");
    const QString year = date.size() >= 4 ? date.left(4) : QStringLiteral("2026");
    return QStringLiteral("INV-%1-%2").arg(year).arg(sale.value(QLatin1String("id")).toInteger(), 4, 10,
                                                    QLatin1Char('0'));
}

bool hasBa(const QJsonObject &sale)
{
    return sale.value(QLatin1String("has_ba")).toBool() || !text(sale, "ba_name").isEmpty();
}

QJsonValue orNull(const QJsonObject &sale, const char *key)
{
    const QJsonValue v = sale.value(QLatin1String(key));
    return v.isString() && !v.toString().isEmpty() ? v : QJsonValue(QJsonValue::Null);
}

QJsonObject invoiceOf(const QJsonObject &sale)
{
    const QString no = invoiceNo(sale);
    const bool ba = hasBa(sale);
    return QJsonObject{{QStringLiteral("invoice_no"), no},
                       {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
                       {QStringLiteral("sale_code"), sale.value(QLatin1String("sale_code"))},
                       {QStringLiteral("client_email"), addressFor(sale, "client_email", "client_name")},
                       {QStringLiteral("ba_name"), ba ? sale.value(QLatin1String("ba_name")) : QJsonValue(QString())},
                       {QStringLiteral("ba_email"), ba ? addressFor(sale, "ba_email", "ba_name") : QString()},
                       {QStringLiteral("has_ba"), ba},
                       {QStringLiteral("pdf_url"), QStringLiteral("/media/invoices/%1.pdf").arg(no)},
                       {QStringLiteral("sent_to_client_at"), orNull(sale, "invoice_sent_to_client_at")},
                       {QStringLiteral("sent_to_client_email"), orNull(sale, "invoice_sent_to_client_email")},
                       {QStringLiteral("sent_to_ba_at"), orNull(sale, "invoice_sent_to_ba_at")},
                       {QStringLiteral("sent_to_ba_email"), orNull(sale, "invoice_sent_to_ba_email")}};
}

std::optional<QJsonObject> approvedSale(const ViewContext &c)
{
    const std::optional<QJsonObject> sale = c.store.find(c.collection, c.ids.value(0));
    if (!sale || text(*sale, "status") != QLatin1String("APPROVED"))
        return std::nullopt;
    return sale;
}

stub::Response noInvoice()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("error"),
                                                  QStringLiteral("No invoice for this sale yet.")}});
}

} // namespace

stub::Response invoice(const ViewContext &c)
{
    const std::optional<QJsonObject> sale = approvedSale(c);
    if (!sale)
        return noInvoice();
    return stub::Response::json(200, invoiceOf(*sale));
}

stub::Response send(const ViewContext &c)
{
    const std::optional<QJsonObject> sale = approvedSale(c);
    if (!sale)
        return noInvoice();
    const QString to = c.request.json().toObject().value(QLatin1String("to")).toString();
    QStringList targets;
    if (to == QLatin1String("CLIENT") || to == QLatin1String("BOTH"))
        targets << QStringLiteral("CLIENT");
    if (to == QLatin1String("BA") || to == QLatin1String("BOTH"))
        targets << QStringLiteral("BA");
    if (targets.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                                                      QStringLiteral("Send to CLIENT, BA or BOTH.")}});
    const QJsonObject invoice = invoiceOf(*sale);
    const QString now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).toString(Qt::ISODateWithMs);
    QJsonObject results;
    QJsonObject changes;
    for (const QString &target : targets) {
        const bool client = target == QLatin1String("CLIENT");
        const QString email = text(invoice, client ? "client_email" : "ba_email");
        if (!client && !hasBa(*sale)) {
            results.insert(target, QJsonObject{{QStringLiteral("sent"), false},
                                               {QStringLiteral("error"), QStringLiteral("This sale has no associate")}});
            continue;
        }
        if (email.isEmpty()) {
            results.insert(target, QJsonObject{{QStringLiteral("sent"), false},
                                               {QStringLiteral("error"), QStringLiteral("No email on file")}});
            continue;
        }
        results.insert(target, QJsonObject{{QStringLiteral("sent"), true}, {QStringLiteral("email"), email}});
        changes.insert(client ? QStringLiteral("invoice_sent_to_client_at") : QStringLiteral("invoice_sent_to_ba_at"), now);
        changes.insert(client ? QStringLiteral("invoice_sent_to_client_email") : QStringLiteral("invoice_sent_to_ba_email"), email);
    }
    QJsonObject updated = *sale;
    if (!changes.isEmpty())
        updated = c.store.update(c.collection, sale->value(QLatin1String("id")).toInteger(), changes).value_or(*sale);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("results"), results},
                                                 {QStringLiteral("invoice"), invoiceOf(updated)}});
}

} // namespace norvane::devserver::sale_invoices
