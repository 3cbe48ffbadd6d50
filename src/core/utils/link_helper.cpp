#include "core/utils/link_helper.h"

#include "platform/platform.h"
#include "platform/url_launcher.h"

namespace link_helper {

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openWebLink(const QString &address)
{
    return openWebLink(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool openWebLink(const QUrl &url)
{
    if (!isWebLink(url))
        return false;
    return platform::urlLauncher().openUrl(url);
}

QUrl phoneUrl(const QString &number)
{
    QString digits;
    bool hasDigit = false;
    for (const QChar c : number) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            hasDigit = true;
        } else if (c == u'+') {
            digits.append(c);
        }
    }
    if (!hasDigit)
        return {};
    return QUrl(QStringLiteral("tel:") + digits);
}

bool callPhone(const QString &number)
{
    const QUrl url = phoneUrl(number);
    if (url.isEmpty())
        return false;
    return platform::urlLauncher().openUrl(url);
}

} // namespace link_helper
