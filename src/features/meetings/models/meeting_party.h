/*
 * These structs are plain values that own their data: a static fromJson() fills each one that has
 * it, and nothing here keeps them in step afterwards. The member initialisers are what a
 * default-built record holds. Optionals mark values that an answer may leave out, so test them
 * before dereferencing.
 */
#pragma once

// Records about parties (clients and associates) and people: a party's profile, the party
// directory's page, the contact-view audit, and the employees the meetings filters offer.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct CrmPartyProfile
{
    QString type;
    qint64 id = 0;
    QString name;
    QString code;
    QString ridavCode;
    QString category;
    QString pan;
    QString baName;
    QString baCode;
    QString state;
    QString rm;
    QString sm;
    QString am;
    QString re;
    // Starts true, as does canWork, whereas the three has_ flags start false: a default-built
    // profile is active and workable but shows no contact details.
    bool isActive = true;
    bool hasMobile = false;
    bool hasEmail = false;
    bool hasAddress = false;
    bool canWork = true;
    QStringList products;
    std::optional<qint64> clientCount;

    static CrmPartyProfile fromJson(const QJsonObject &o);
    // The comparison is exact and case-sensitive, so "Client" is not a client; any other type,
    // even an empty one, gives false.
    bool isClient() const { return type == QLatin1String("client"); }
};

// One reveal of a party's contact field.
struct CrmContactViewTap
{
    QString field;
    QString viewedAt;
};

struct CrmMeetingEmployee
{
    qint64 id = 0;
    QString name;
    // Unset when the answer holds null or no level.
    std::optional<QString> level;
    int depth = 0;
    bool isMe = false;
    int teamSize = 0;

    static CrmMeetingEmployee fromJson(const QJsonObject &o);
};

struct CrmMeetingEmployeeOptions
{
    bool canFilter = false;
    bool wholeOrg = false;
    QList<CrmMeetingEmployee> employees;

    static CrmMeetingEmployeeOptions fromJson(const QJsonObject &o);
};

struct CrmPartyDirectoryPage
{
    // Raw objects, checked only to be JSON objects; reading their fields is left to whoever uses
    // the page.
    QList<QJsonObject> rows;
    bool hasMore = false;
    QMap<QString, int> counts;

    static CrmPartyDirectoryPage fromJson(const QJsonObject &o);
};

struct CrmContactViewer
{
    qint64 id = 0;
    QString name;
    int count = 0;

    static CrmContactViewer fromJson(const QJsonObject &o);
};

struct CrmContactViewRow
{
    qint64 viewerId = 0;
    QString viewer;
    QString partyType;
    qint64 partyId = 0;
    QString partyName;
    QString partyCode;
    int mobile = 0;
    int email = 0;
    int address = 0;
    int total = 0;
    std::optional<QString> lastViewedAt;

    static CrmContactViewRow fromJson(const QJsonObject &o);
    bool isClient() const { return partyType == QLatin1String("client"); }
};

struct CrmContactViewReport
{
    QMap<QString, int> totals;
    QList<CrmContactViewer> viewers;
    QList<CrmContactViewRow> rows;
    // Unset when the answer gives no count; do not read that as zero rows.
    std::optional<int> count;
    bool hasMore = false;

    static CrmContactViewReport fromJson(const QJsonObject &o);
};
