#pragma once

// The WhatsApp feature switches as the control screens read them: features by module, the
// roles and people that get each one, one person's access and a feature's guide. Reading is
// lenient: a missing or null key takes its default; the strict flags are true only for the
// JSON value true.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

struct WaPerson
{
    qint64 id = 0;
    QString name;
    QString username;
    QString level;
    QStringList portals;

    // An id that is no whole number above 0 (as a number or text) reads as 0.
    static WaPerson fromJson(const QJsonObject &o);
    // A list of person objects (null counts as empty); other items, and people without a
    // readable "id", are skipped and added to *skipped when given.
    static QList<WaPerson> listFrom(const QJsonValue &v, int *skipped = nullptr);
    // Level ("Admin" for ADMIN), "@" + username and the portals, joined by "  ·  ".
    QString subtitle() const;
};

struct WaRoleOption
{
    QString token;
    QString label;
    static WaRoleOption fromJson(const QJsonObject &o);
};

struct WaFeature
{
    QString key;
    QString name;
    QString module = QStringLiteral("CORE");
    QString category;
    QString description;
    qint64 phase = 1;
    bool is_active = false;
    QStringList allowed_roles;
    bool live = false;
    QString scope = QStringLiteral("people");
    QString server_setting;
    qint64 reach = 0;
    QList<WaPerson> allowed_users;
    QList<WaPerson> blocked_users;

    static WaFeature fromJson(const QJsonObject &o);
    bool isSystemWide() const { return scope == u"system"; }
    bool onButUnreachable() const { return is_active && !isSystemWide() && reach == 0; }
    // Takes the switch, roles, reach and people of the server's answer to a change.
    void absorb(const WaFeature &updated);
};

struct WaAdminData
{
    // Module key to its features, in the server's order.
    QList<QPair<QString, QList<WaFeature>>> modules;
    QList<WaRoleOption> role_options;
    QList<WaRoleOption> legacy_role_options;
    qint64 total = 0;
    qint64 active = 0;
    qint64 live = 0;
    qint64 live_active = 0;
    qint64 people_overrides = 0;

    static WaAdminData fromJson(const QJsonObject &o);
    // As fromJson, with the modules in the order the answer's bytes hold them (a QJsonObject
    // sorts its keys).
    static WaAdminData fromAnswer(const QJsonObject &o, const QByteArray &raw);
    // The keys of the top-level object "modules" in the order they are written; empty when
    // raw holds no such object.
    static QStringList moduleKeysInOrder(const QByteArray &raw);
    QList<WaFeature> all() const;
    std::optional<WaFeature> byKey(const QString &key) const;
    WaFeature *find(const QString &key);
    QList<WaFeature> moduleFeatures(const QString &module) const;
    void recount();
};

struct WaPersonFeature
{
    WaFeature feature;
    bool allowed = false;
    QString source = QStringLiteral("none");
    bool granted = false;
    bool blocked = false;
    bool by_role = false;
    static WaPersonFeature fromJson(const QJsonObject &o);
};

struct WaPersonAccess
{
    WaPerson person;
    QStringList role_labels;
    QList<WaPersonFeature> features;
    static WaPersonAccess fromJson(const QJsonObject &o);
};

struct WaGuide
{
    QString summary;
    QString what_it_does;
    QString who_should_get_it;
    QString when_to_use;
    QString example;
    QString cost_and_risk;
    QString status_note;
    bool live = false;
    QString engine = QStringLiteral("rules");
    // A text field holding another kind of value fails the read (AppError).
    static WaGuide fromJson(const QJsonObject &o);
};
