#pragma once

// The backend's activity recorder as the monitor reads it: one recorded action, one person
// active lately, the 24-hour summary, a feed page, the monitor's filters and the categories.
// The event posted after every Excel export is ActivityService::reportEvent (core).

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct ActivityRow
{
    qint64 id = 0;
    QString username;
    QString name;
    QString category;
    QString action;
    QString objectType;
    QString objectId;
    QString portal;
    QString method;
    QString path;
    std::optional<qint64> status;
    std::optional<qint64> durationMs;
    QString ip;
    QString device;
    QDateTime at; // invalid when absent
    std::optional<QJsonObject> extra;
    std::optional<qint64> actingFor;

    // Throws AppError when a whole-number field holds another kind of value.
    static ActivityRow fromJson(const QJsonObject &o);
    // Missing, null or unparsable: invalid; a zone designator is converted to local time.
    static QDateTime date(const QJsonValue &value);
    // "lead #42", "lead", "".
    QString record() const;
    bool attributedViaLink() const;
    bool failed() const { return status && *status >= 400; }
};

struct ActivePerson
{
    QString username;
    QString name;
    QString portal;
    QString device;
    QString lastAction;
    QDateTime at;
    static ActivePerson fromJson(const QJsonObject &o);
};

struct ActivitySummary
{
    qint64 onlineMinutes = 15;
    QList<ActivePerson> online;
    qint64 total = 0;
    qint64 errors = 0;
    QMap<QString, qint64> byCategory;
    qint64 retentionDays = 90;
    qint64 totalRows = 0;
    QDateTime oldestRow;
    qint64 dropped = 0;
    QString scope = QStringLiteral("actions");
    bool enabled = true;
    static ActivitySummary fromJson(const QJsonObject &o);
};

struct ActivityPage
{
    QList<ActivityRow> rows;
    qint64 latestId = 0;
    int skipped = 0; // rows left out: no object, or no readable id
};

struct ActivityFilters
{
    QString category = QStringLiteral("ALL");
    QString search;
    QString username;
    bool errorsOnly = false;

    QList<QPair<QString, QString>> toQuery() const;
    bool isEmpty() const;
    bool operator==(const ActivityFilters &) const = default;
};

struct ActivityCategory
{
    QString code;
    QString label;
    QString glyph;
    QRgb color;
};
// The nine categories in order; categoryOf gives OTHER for anything outside them.
const QList<ActivityCategory> &activityCategories();
const ActivityCategory &activityCategoryOf(const QString &code);

class ActivityRecorderService
{
public:
    ActivityRecorderService() = delete;
    // GET /api/auth/activity/summary/.
    static QCoro::Task<ActivitySummary> summary();
    // GET /api/auth/activity/feed/ with the filters, limit=100 and since when above 0. A row
    // without a readable id is left out and counted in the page's skipped.
    static QCoro::Task<ActivityPage> feed(ActivityFilters filters, qint64 since = 0);
    // GET /api/auth/activity/export/ saved as activity-yyyyMMdd-HHmm.xlsx while context lives.
    static QCoro::Task<> downloadReport(QWidget *context, ActivityFilters filters);
    // The answer's "detail", else "Root access required." for 403, else "Request failed (n)".
    static QString errorFrom(int status, const QByteArray &body);
};
