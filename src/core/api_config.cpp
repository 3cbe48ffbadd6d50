/*
 * Resolves the backend's base address and builds or compares addresses with it. baseUrl looks up
 * its sources anew on each call and the other methods go through it, so a changed setting counts
 * from the next call on.
 */
#include "core/api_config.h"

#include "core/preferences.h"

namespace {
QString &overrideBase()
{
    static QString base;
    return base;
}

QString normalise(QString base)
{
    // Trailing slashes go, so that appending "/api" or a media path leaves a single slash at the
    // join.
    base = base.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Lets an address without a port match one that spells out the default: https alone and https with
// 443 both give 443. Other schemes without a port give -1.
int effectivePort(const QUrl &url)
{
    if (url.port() != -1)
        return url.port();
    if (url.scheme() == u"https")
        return 443;
    if (url.scheme() == u"http")
        return 80;
    return -1;
}
} // namespace

QString ApiConfig::baseUrl()
{
    // An empty override counts as none, so setBaseUrl with "" or "/" returns to the environment
    // variable and the preference.
    if (!overrideBase().isEmpty())
        return overrideBase();
    const QString env = qEnvironmentVariable("NORVANE_API_BASE");
    if (!env.isEmpty())
        return normalise(env);
    return normalise(Preferences::instance().getString(QStringLiteral("api_base_url"),
                                                       QStringLiteral("http://127.0.0.1:8000")));
}

void ApiConfig::setBaseUrl(const QString &base)
{
    overrideBase() = normalise(base);
}

QString ApiConfig::api(const QString &path)
{
    return baseUrl() + QStringLiteral("/api") + path;
}

QString ApiConfig::mediaUrl(const QString &pathOrUrl)
{
    const QString v = pathOrUrl.trimmed();
    // Only a real web address passes as it stands; "httpfoo/x" is a stored path like any other.
    if (v.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        v.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return v;
    if (v.isEmpty())
        return baseUrl();
    if (v.startsWith(QLatin1Char('/')))
        return baseUrl() + v;
    return baseUrl() + QLatin1Char('/') + v;
}

bool ApiConfig::isBackendOrigin(const QUrl &url)
{
    const QUrl base(baseUrl());
    return url.isValid() && base.isValid() && url.scheme().toLower() == base.scheme().toLower() &&
           url.host().toLower() == base.host().toLower() &&
           effectivePort(url) == effectivePort(base);
}
