#pragma once

// The choices of the meetings report sheet, the query they make, whether the preview allows a
// download, and the name the workbook is saved under.

#include "core/utils/date_utils.h"
#include "features/meetings/models/fy_period.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

using ReportQuery = QList<QPair<QString, QString>>;

struct MeetingReportChoice
{
    fy_period::Kind kind = fy_period::Kind::Fy;
    QDate anchor = date_utils::todayIst();
    QDate from; // custom only
    QDate to;
    QString dateBasis = QStringLiteral("scheduled");
    std::optional<int> employeeId;
    int pickedTeamSize = 0; // team size of the chosen employee
    bool includeTeam = true;
    QString status;  // "" = all
    QString mode;    // meeting_type
    QString channel; // follow-up channel

    // None for a custom period without both dates.
    std::optional<ReportQuery> query() const;
};

namespace meeting_report {

inline const QString kDefaultFileName = QStringLiteral("Meetings_FollowUps.xlsx");

int meetingsOf(const QJsonObject &preview);
int followupsOf(const QJsonObject &preview);
bool tooMany(const QJsonObject &preview);
// A preview is held, nothing runs, no error, not too many rows and something to write.
bool canDownload(const std::optional<QJsonObject> &preview, bool counting, bool downloading,
                 bool hasError);
// "1 meeting · 2 follow-ups".
QString countsText(const QJsonObject &preview);
// A plain base name ending in ".xlsx", whatever the server's name: the path, the extension and
// anything but letters, digits, "-", "_", "." and blanks are dropped; nothing left gives
// "Meetings_FollowUps.xlsx".
QString workbookFileName(const QString &serverName);

} // namespace meeting_report
