#pragma once

// The login access policy of the organisation's accounts: which portals each account may
// enter from which kinds of device, the machines it is locked to and has been seen on, and the
// advisor's assessment. Read once from JSON; a value of the wrong shape throws AppError.

#include "features/employees/models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct MacRule
{
    QString mac;
    QString label;
    QStringList portals; // empty: every portal
    QString kind = QStringLiteral("MAC address");

    static MacRule fromJson(const QJsonObject &o);
    QJsonObject toJson() const; // "mac", "label", "portals"; never "kind"
    bool allPortals() const { return portals.isEmpty(); }
};

struct KnownMachine
{
    QString mac, label, device;
    QDateTime lastSeen;
    qint64 loginCount = 0;
    qint64 blockedCount = 0;

    static KnownMachine fromJson(const QJsonObject &o);
};

struct LoginAccessUser
{
    qint64 id = 0;
    QString username;
    QString displayName;
    std::optional<QString> organisation;
    bool isActive = false;
    bool editable = false;
    std::optional<QString> lockedReason;
    QList<QPair<QString, QStringList>> access; // portal -> device kinds, in the server's order
    QList<MacRule> macRules;
    QList<KnownMachine> machines;
    qint64 machineCount = 0;
    QString note;
    std::optional<QString> updatedBy;

    static LoginAccessUser fromJson(const QJsonObject &o);
    QStringList devicesFor(const QString &portal) const;
    bool hasPortal(const QString &portal) const { return !devicesFor(portal).isEmpty(); }
    QStringList grantedPortals(const QStringList &portals) const;
    bool hasMachineLock() const { return !macRules.isEmpty(); }
    bool machineLocked(const QString &portal) const;
    bool isRoot() const { return lockedReason && lockedReason->contains(QStringLiteral("Root")); }
};

struct LoginAccessData
{
    QStringList portals;
    QList<QPair<QString, QString>> devices; // value, label
    QList<LoginAccessUser> users;
    bool canEdit = false;

    static LoginAccessData fromJson(const QJsonObject &o);
};

struct AccessFinding
{
    QString severity = QStringLiteral("low");
    qint64 userId = 0;
    QString user, title, detail;
    std::optional<QString> actionLabel;
    std::optional<QList<MacRule>> actionRules;

    static AccessFinding fromJson(const QJsonObject &o);
};

struct AccessInsights
{
    qint64 score = 0;
    QMap<QString, qint64> counts;
    QMap<QString, qint64> stats;
    QString summary;
    QString summarySource = QStringLiteral("rules");
    QList<AccessFinding> findings;

    static AccessInsights fromJson(const QJsonObject &o);
    qint64 count(const QString &severity) const { return counts.value(severity, 0); }
    bool byAi() const { return summarySource == u"ai"; }
};

struct SaveResult
{
    LoginAccessUser user;
    QStringList warnings;
};

namespace login_access_screen {
// A phone for "MOBILE", a laptop for any other kind.
QString deviceIcon(const QString &kind);
// The trimmed username, or "" when it equals the trimmed display name.
QString loginUnder(const LoginAccessUser &user);
// Granted on fewer device kinds than the organisation has, for some portal it lists.
bool isRestricted(const LoginAccessUser &user, const LoginAccessData &data);
} // namespace login_access_screen

namespace login_access {
// The save body, keys in order: "can_login", "access", "mac_rules", "note" (each when given).
OrderedJson saveBody(const std::optional<QList<MacRule>> &rules, std::optional<bool> canLogin,
                     const std::optional<QList<QPair<QString, QStringList>>> &access,
                     const std::optional<QString> &note);
} // namespace login_access
