#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSettings;

// The key-value preferences of the application, over QSettings in an INI file. Secrets never
// go here (see SecureStore). Per-user values use a user-scoped key (see TokenStorage).
class Preferences : public QObject
{
    Q_OBJECT
public:
    // Opens the INI file at path; an empty path uses the application's configuration folder.
    explicit Preferences(const QString &filePath = {}, QObject *parent = nullptr);
    ~Preferences() override;

    // The process-wide preferences. Created on first use unless one was installed.
    static Preferences &instance();
    // Installs the process-wide preferences (tests point it at a temporary file).
    static void setInstance(std::shared_ptr<Preferences> prefs);

    QString filePath() const;

    bool contains(const QString &key) const;
    QString getString(const QString &key, const QString &fallback = {}) const;
    qint64 getInt(const QString &key, qint64 fallback = 0) const;
    bool getBool(const QString &key, bool fallback = false) const;
    double getDouble(const QString &key, double fallback = 0.0) const;
    QStringList getStringList(const QString &key) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void setBool(const QString &key, bool value);
    void setDouble(const QString &key, double value);
    void setStringList(const QString &key, const QStringList &value);
    void setValue(const QString &key, const QVariant &value);

    void remove(const QString &key);
    // Every key that starts with prefix.
    QStringList keysWithPrefix(const QString &prefix) const;
    // Writes pending changes to disk.
    void sync();

signals:
    void changed(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};
