/*
 * Turns the choices of the report sheet into an ordered list of query pairs and reads the server's
 * preview of that report. The preview functions all work on the same JSON object: two counts and a
 * too_many flag decide whether a download is offered and what the counts line says. The file name
 * given by the server is cut down to a plain base name before it is used. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "features/meetings/models/meeting_report_query.h"

#include <QJsonValue>
#include <QRegularExpression>

// The period and the date basis come first, then the fields that fit the kind, then the optional
// filters. With Month and an anchor in March 2025 the list holds period, date_basis, year=2025 and
// month=3.
std::optional<ReportQuery> MeetingReportChoice::query() const
{
    using fy_period::Kind;
    if (kind == Kind::Custom && (!from.isValid() || !to.isValid()))
        return std::nullopt;
    ReportQuery q;
    q.append({QStringLiteral("period"), fy_period::kindName(kind)});
    q.append({QStringLiteral("date_basis"), dateBasis});
    // There is no default branch: a kind not listed here would send only its name and the date
    // basis.
    switch (kind) {
    case Kind::Quarter:
        q.append({QStringLiteral("fy"), QString::number(fy_period::fy(anchor))});
        q.append({QStringLiteral("q"), QString::number(fy_period::quarterOf(anchor))});
        break;
    case Kind::Half:
        q.append({QStringLiteral("fy"), QString::number(fy_period::fy(anchor))});
        q.append({QStringLiteral("h"), QString::number(fy_period::halfOf(anchor))});
        break;
    case Kind::Fy:
        q.append({QStringLiteral("fy"), QString::number(fy_period::fy(anchor))});
        break;
    case Kind::Month:
        q.append({QStringLiteral("year"), QString::number(anchor.year())});
        q.append({QStringLiteral("month"), QString::number(anchor.month())});
        break;
    case Kind::Week:
        q.append({QStringLiteral("date"), fy_period::iso(anchor)});
        break;
    case Kind::Custom:
        q.append({QStringLiteral("from"), fy_period::iso(from)});
        q.append({QStringLiteral("to"), fy_period::iso(to)});
        break;
    }
    // Without an employee neither pair is sent. With one, include_team is always stated, and it is
    // "1" only if the box is on and the team has at least one member; includeTeam starts as true,
    // so a team size of 0 still sends "0".
    if (employeeId) {
        q.append({QStringLiteral("employee"), QString::number(*employeeId)});
        q.append({QStringLiteral("include_team"),
                  includeTeam && pickedTeamSize >= 1 ? QStringLiteral("1") : QStringLiteral("0")});
    }
    // An empty filter means all, so its pair is left out rather than sent empty.
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    if (!mode.isEmpty())
        q.append({QStringLiteral("meeting_type"), mode});
    if (!channel.isEmpty())
        q.append({QStringLiteral("channel"), channel});
    return q;
}

namespace meeting_report {

namespace {
// Takes the count as a JSON number or as text: 12 and "12" both give 12. A missing key or text
// that is no number gives 0, which canDownload treats as nothing to write.
int countOf(const QJsonObject &preview, const QString &key)
{
    const QJsonValue v = preview.value(key);
    return v.isDouble() ? int(v.toDouble()) : v.toString().toInt();
}

QString plural(int n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word +
           (n == 1 ? QString() : QStringLiteral("s"));
}
} // namespace

int meetingsOf(const QJsonObject &preview)
{
    return countOf(preview, QStringLiteral("meetings"));
}

int followupsOf(const QJsonObject &preview)
{
    return countOf(preview, QStringLiteral("followups"));
}

// Only a JSON true counts; a missing key, 1 or "true" reads as false.
bool tooMany(const QJsonObject &preview)
{
    const QJsonValue v = preview.value(QStringLiteral("too_many"));
    return v.isBool() && v.toBool();
}

bool canDownload(const std::optional<QJsonObject> &preview, bool counting, bool downloading,
                 bool hasError)
{
    // The test of preview must stay first, since the later terms dereference it. 0 meetings and 2
    // follow-ups are enough to allow the download.
    return preview && !counting && !downloading && !hasError && !tooMany(*preview) &&
           meetingsOf(*preview) + followupsOf(*preview) > 0;
}

QString countsText(const QJsonObject &preview)
{
    return plural(meetingsOf(preview), QStringLiteral("meeting")) + QStringLiteral(" · ") +
           plural(followupsOf(preview), QStringLiteral("follow-up"));
}

// Example: "..\reports\Q1: north.final.xls" becomes "Q1: north.final.xls", then "Q1: north.final",
// then "Q1 north.final", and is returned as "Q1 north.final.xlsx".
QString workbookFileName(const QString &serverName)
{
    QString name = serverName;
    // Both kinds of slash must be one before the cut, so that the last section is the base name
    // for either style of path.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    // Looked for after the path is gone, or a dot in a folder name would cut there: "a.b/report"
    // would end as "a".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 _.\\-]"));
    name.remove(unsafe);
    // No leading or trailing dots or blanks, no ".." inside.
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    // Runs after the removal above, which can bring dots together: "a.*.b" turns into "a..b" and
    // then "a.b".
    name.replace(dots, QStringLiteral("."));
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    if (name.isEmpty())
        return kDefaultFileName;
    // At most 120 characters of the name are kept, so the result has no more than 125 with the
    // extension.
    return name.left(120) + QStringLiteral(".xlsx");
}

} // namespace meeting_report
