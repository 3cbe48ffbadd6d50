#pragma once

// The recruitment vocabulary: candidate stages, interview statuses, rounds, panels, scores and
// the small readings of postings and reports that the recruitment screens share. Every
// operation reads raw JSON maps as the server sends them and never throws on a missing key.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

class Recruit
{
public:
    Recruit() = delete;

    static const QStringList &stages(); // APPLIED ... REJECTED, in list order
    static QColor stageColor(const QString &stage);
    static QString stageIcon(const QString &stage);

    static bool started(const QJsonObject &interview);
    static bool started(const QJsonObject &interview, const QDateTime &now);
    static QList<QJsonObject> panelOf(const QJsonObject &interview);
    static bool canMarkNoShow(const QJsonObject &interview);
    static bool canFileScorecard(const QJsonObject &interview);

    static QString roundName(const QString &roundType);
    static QString roundOf(const QJsonObject &interview);
    static QString titleCase(const QString &text);
    static QString memberLabel(const QJsonObject &member);
    static QColor scoreColor(double score);

    static QString plural(qint64 n, const QString &word, const QString &pluralForm = {});
    static QString postingIcon(const QString &status);
    static QColor postingColor(const QString &status);

    static QColor interviewStatusColor(const QString &status);
    static QString interviewStatusLabel(const QString &status);
};

namespace recruitment_ui {


// " · emailed to a, b" when the change answer lists mailed_to addresses, else empty.
QString interviewMailNote(const QJsonValue &answer);

// A JSON whole number unchanged; other values read as the text of a whole number; else
// fallback.
qint64 intOf(const QJsonValue &value, qint64 fallback = 0);
// The text of a value (numbers in their shortest form); null and absent give "".
QString textOf(const QJsonValue &value);
QString str(const QJsonObject &object, const char *key);

// "Openings" as typed: a whole number of at least 1, else none.
std::optional<int> openingsFrom(const QString &typed);

// Postings dated fewer than 7 whole days before now (a future date counts as new).
bool isNewPosting(const QJsonObject &posting, const QDateTime &nowUtc);
QString departmentOf(const QJsonObject &posting); // trimmed, "No department" when blank
// The posting's title, department, description or requirements hold query (trimmed, lower
// case); an empty query matches every posting.
bool postingMatches(const QJsonObject &posting, const QString &query);
// "department • N opening(s) • Posted d MMM y".
QString jobPostingSubtitle(const QJsonObject &posting);
// The delete confirmation's message.
QString deletePostingMessage(const QJsonObject &posting);

// The India calendar date of scheduled_at; invalid when it does not parse.
QDate istDateOf(const QJsonObject &interview);
// "Today", "Tomorrow", "Yesterday" or "EEEE, d MMM y"; "No date on record" for an invalid day.
QString dayLabel(const QDate &day, const QDate &today);

// Report figures: a number truncated, "50%" / "4.5%", "4.5 d", "4.0/5"; "—" for no number.
qint64 reportInt(const QJsonValue &value);
QString reportPct(const QJsonValue &value);
QString reportDays(const QJsonValue &value);
QString reportScore(const QJsonValue &value);

} // namespace recruitment_ui
