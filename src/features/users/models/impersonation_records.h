#pragma once

// What the impersonation endpoints answer: the people a super user may open, past and open
// impersonations, and the directory that holds both.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct ImpersonationUser
{
    qint64 id = 0;
    QString username;
    QString displayName; // "display_name", else "username"
    QString email;
    bool isActive = false;
    bool isSuperuser = false;
    std::optional<QString> organisation;
    QStringList portals;
    std::optional<QString> crmRole;
    std::optional<QString> hrmsRole;
    std::optional<QString> lmsRole;
    std::optional<QDateTime> lastLogin; // India time
    bool canImpersonate = false;
    std::optional<QString> blockedReason;

    // Throws AppError when "id" is no integer.
    static ImpersonationUser fromJson(const QJsonObject &o);
    // (portal, role) pairs in the order CRM, HRMS, LMS, only the non-empty ones.
    QList<QPair<QString, QString>> roles() const;
};

struct ImpersonationEntry
{
    QString by;
    QString target;
    QString targetUsername;
    QString portal;
    QString reason;
    std::optional<QDateTime> startedAt; // India time
    std::optional<QDateTime> endedAt;   // India time
    bool open = false;

    static ImpersonationEntry fromJson(const QJsonObject &o);
};

struct ImpersonationDirectory
{
    QList<ImpersonationUser> users;
    std::optional<ImpersonationEntry> openSession;
    int skipped = 0; // people of the answer that could not be read
};
