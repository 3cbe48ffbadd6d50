/*
 * Keeps typed values in one QSettings file and announces each write through changed(). The typed
 * getters and setters go through value() and setValue(), which escape the key on its way to
 * QSettings; keysWithPrefix() undoes the escape on the way back. Code that reaches m_settings with
 * a key must use storedKey() too, or it will address a different entry.
 */
#include "core/preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
std::shared_ptr<Preferences> &globalPrefs()
{
    // Returned by reference, so instance() and setInstance() fill this one slot.
    static std::shared_ptr<Preferences> prefs;
    return prefs;
}

// QSettings treats '/' as a group separator and '\' specially; keys are stored as given but
// those two are escaped so that any text key round-trips.
QString storedKey(const QString &key)
{
    QString k = key;
    // "%" goes first; later it would escape the "%" of "%2F" and "%5C" again. "a/b%" is stored as
    // "a%2Fb%25".
    k.replace(QLatin1Char('%'), QStringLiteral("%25"));
    k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    k.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return k;
}

QString plainKey(const QString &stored)
{
    QString k = stored;
    k.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    k.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    // Undone last, the reverse of storedKey(). The key "%2F" is stored as "%252F" and comes back
    // as "%2F"; with this step first it would end as "/".
    k.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return k;
}
} // namespace

Preferences::Preferences(const QString &filePath, QObject *parent) : QObject(parent)
{
    QString path = filePath;
    if (path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(dir);
        path = dir + QStringLiteral("/preferences.ini");
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Preferences::~Preferences()
{
    m_settings->sync();
}

Preferences &Preferences::instance()
{
    auto &p = globalPrefs();
    if (!p)
        p = std::make_shared<Preferences>();
    return *p;
}

void Preferences::setInstance(std::shared_ptr<Preferences> prefs)
{
    // Installing null makes the next instance() call create the default one. A reference taken
    // earlier stays valid only while something else still owns the replaced object.
    globalPrefs() = std::move(prefs);
}

QString Preferences::filePath() const
{
    return m_settings->fileName();
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(storedKey(key));
}

QVariant Preferences::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(storedKey(key), fallback);
}

QString Preferences::getString(const QString &key, const QString &fallback) const
{
    return value(key, fallback).toString();
}

qint64 Preferences::getInt(const QString &key, qint64 fallback) const
{
    bool ok = false;
    // No fallback is passed to value(): a missing key and text that is not a number both leave ok
    // false, and both end in fallback.
    const qint64 v = value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

bool Preferences::getBool(const QString &key, bool fallback) const
{
    const QVariant v = value(key);
    // Only a missing key gives fallback here. Stored text is converted by QVariant, where "0",
    // "false" and empty text are false and other text is true.
    return v.isValid() ? v.toBool() : fallback;
}

double Preferences::getDouble(const QString &key, double fallback) const
{
    bool ok = false;
    const double v = value(key).toDouble(&ok);
    return ok ? v : fallback;
}

QStringList Preferences::getStringList(const QString &key) const
{
    return value(key).toStringList();
}

void Preferences::setValue(const QString &key, const QVariant &v)
{
    m_settings->setValue(storedKey(key), v);
    // Sent with the plain key, and also when the new value equals the old one.
    emit changed(key);
}

void Preferences::setString(const QString &key, const QString &v)
{
    setValue(key, v);
}
void Preferences::setInt(const QString &key, qint64 v)
{
    setValue(key, v);
}
void Preferences::setBool(const QString &key, bool v)
{
    setValue(key, v);
}
void Preferences::setDouble(const QString &key, double v)
{
    setValue(key, v);
}
void Preferences::setStringList(const QString &key, const QStringList &v)
{
    setValue(key, v);
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(storedKey(key));
    emit changed(key);
}

QStringList Preferences::keysWithPrefix(const QString &prefix) const
{
    QStringList out;
    const QStringList all = m_settings->allKeys();
    for (const QString &k : all) {
        // allKeys() returns the escaped form, so the prefix "a/" would miss the stored "a%2Fb" if
        // it were compared before unescaping.
        const QString plain = plainKey(k);
        if (plain.startsWith(prefix))
            out.append(plain);
    }
    return out;
}

void Preferences::sync()
{
    m_settings->sync();
}
