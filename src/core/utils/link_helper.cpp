/*
 * Checks web, phone and mail links before handing them to the platform's URL launcher. Builders
 * such as phoneUrl and mailUrl return an empty URL for unusable input, and the openers return
 * false for it without starting anything. Only openMail speaks to the user, and only when the
 * launcher itself could not open an acceptable address.
 */
#include "core/utils/link_helper.h"

#include "core/widgets/snack_bar.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

namespace link_helper {

namespace {

bool plainMailAddress(const QString &address)
{
    static const QRegularExpression kPlain(
        QStringLiteral("^[A-Za-z0-9._+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return kPlain.match(address).hasMatch();
}

void tellNoMailProgram(QWidget *context, const QString &address)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.durationMs = 10000;
    options.actionLabel = QStringLiteral("Copy");
    // The button can be pressed seconds later, when the widget may be gone. The address is copied
    // all the same; only the confirmation needs the widget.
    QPointer<QWidget> guard(context);
    options.onAction = [guard, address] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(address);
        if (guard)
            SnackBar::show(guard, QStringLiteral("Address copied"), SnackBar::Kind::Success);
    };
    SnackBar::show(context, QStringLiteral("No mail program could open this. Write to ") + address,
                   options);
}

} // namespace

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openWebLink(const QString &address)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. An address without
    // a scheme, such as "example.com", is refused as well.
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
        // Only ASCII digits and "+" are kept: "+91 22-5550" becomes "tel:+91225550". Text with no
        // digit at all, even a lone "+", gives an empty URL.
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

QUrl mailUrl(const QString &address, const QString &subject, const QString &body)
{
    const QString plain = address.trimmed();
    if (!plainMailAddress(plain))
        return {};
    QString text = QStringLiteral("mailto:") + plain;
    QStringList fields;
    // Encoding keeps the text inside its field: the "&" of "P&L" becomes "%26" and can't start a
    // new one.
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + QString::fromUtf8(QUrl::toPercentEncoding(body));
    if (!fields.isEmpty())
        text += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return QUrl(text, QUrl::StrictMode);
}

bool openMail(QWidget *context, const QUrl &mailto)
{
    if (!mailto.isValid() || mailto.scheme().compare(u"mailto", Qt::CaseInsensitive) != 0)
        return false;
    // The path is the address without subject and body. It is checked again because the URL need
    // not come from mailUrl.
    const QString address = mailto.path(QUrl::FullyDecoded);
    if (!plainMailAddress(address))
        return false;
    if (platform::urlLauncher().openUrl(mailto))
        return true;
    if (context)
        tellNoMailProgram(context, address);
    return false;
}

} // namespace link_helper
