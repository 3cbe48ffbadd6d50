#include "core/services/whatsapp_helper.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString &base()
{
    static QString b = QStringLiteral("https://wa.me/");
    return b;
}

QCoro::Task<net::Response> postJson(QString path, QJsonObject body)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    auto sending = net::post(ApiConfig::api(path), headers,
                             QJsonDocument(body).toJson(QJsonDocument::Compact));
    co_return co_await std::move(sending);
}

} // namespace

QCoro::Task<bool> WhatsAppService::sendViaApi(QString message, QString digits)
{
    try {
        auto sending = postJson(QStringLiteral("/whatsapp/send/"),
                                {{QStringLiteral("phone"), digits}, {QStringLiteral("message"), message}});
        const net::Response r = co_await std::move(sending);
        if (r.status != 200)
            co_return false;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        const QJsonValue success = doc.object().value(QStringLiteral("success"));
        co_return doc.isObject() && success.isBool() && success.toBool();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> WhatsAppService::logMessage(QString digits, QString message)
{
    auto sending = postJson(QStringLiteral("/whatsapp/message/"),
                            {{QStringLiteral("phone"), digits},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("direction"), QStringLiteral("OUT")}});
    co_await std::move(sending);
}

QString WhatsAppHelper::digitsOf(const QString &phone)
{
    QString digits;
    for (const QChar ch : phone)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    // A national number written with its trunk 0.
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Ten digits are an Indian mobile number, whatever they begin with; twelve beginning with
    // 91 already carry the country code. Anything else is sent as written.
    if (digits.size() == 10)
        digits.prepend(QStringLiteral("91"));
    return digits;
}

QString WhatsAppHelper::clickToChatBase()
{
    return base();
}

void WhatsAppHelper::setClickToChatBase(const QString &b)
{
    // Only a secure web address: the message travels in its query.
    if (!b.startsWith(QStringLiteral("https://")))
        return;
    base() = b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/');
}

QCoro::Task<bool> WhatsAppHelper::sendMessage(QString message, QString phone)
{
    const QString digits = digitsOf(phone);
    auto sending = WhatsAppService::sendViaApi(message, digits);
    if (co_await std::move(sending))
        co_return true;
    try {
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(message));
        // The https click-to-chat link: the system hands it to WhatsApp where it is installed.
        const QUrl web(base() + digits + QStringLiteral("?text=") + encoded);
        platform::urlLauncher().openUrl(web);
        auto logging = WhatsAppService::logMessage(digits, message);
        co_await std::move(logging);
    } catch (...) {
    }
    co_return false;
}
