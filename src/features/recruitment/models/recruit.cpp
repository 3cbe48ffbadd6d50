#include "features/recruitment/models/recruit.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

QString str(const QJsonObject &o, const char *key)
{
    return recruitment_ui::textOf(o.value(QLatin1String(key)));
}

QString shortNumber(double d)
{
    if (d == std::floor(d) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'f', 1);
}

} // namespace

const QStringList &Recruit::stages()
{
    static const QStringList list{"APPLIED", "SCREENING", "INTERVIEW", "OFFERED", "HIRED", "REJECTED"};
    return list;
}

QColor Recruit::stageColor(const QString &stage)
{
    if (stage == u"SCREENING")
        return QColor(0xFFD97706);
    if (stage == u"INTERVIEW")
        return QColor(0xFF004B93);
    if (stage == u"OFFERED")
        return QColor(0xFF7C3AED);
    if (stage == u"HIRED")
        return QColor(0xFF0E9F6E);
    if (stage == u"REJECTED")
        return QColor(0xFFDC2626);
    return QColor(0xFF64748B);
}

QString Recruit::stageIcon(const QString &stage)
{
    if (stage == u"SCREENING")
        return QStringLiteral("fact_check");
    if (stage == u"INTERVIEW")
        return QStringLiteral("record_voice_over");
    if (stage == u"OFFERED")
        return QStringLiteral("local_offer");
    if (stage == u"HIRED")
        return QStringLiteral("how_to_reg");
    if (stage == u"REJECTED")
        return QStringLiteral("do_not_disturb_on");
    return QStringLiteral("inbox");
}

bool Recruit::started(const QJsonObject &interview, const QDateTime &now)
{
    const QDateTime at = date_utils::parseMoment(str(interview, "scheduled_at"));
    return at.isValid() && at.toUTC() <= now.toUTC();
}

bool Recruit::started(const QJsonObject &interview)
{
    return started(interview, date_utils::nowUtc());
}

QList<QJsonObject> Recruit::panelOf(const QJsonObject &interview)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : interview.value(QStringLiteral("panel_members")).toArray())
        out.append(v.toObject());
    return out;
}

bool Recruit::canMarkNoShow(const QJsonObject &interview)
{
    if (interview.value(QStringLiteral("status")).toString() != u"SCHEDULED" || !started(interview))
        return false;
    for (const QJsonObject &m : panelOf(interview))
        if (m.value(QStringLiteral("has_scorecard")) == QJsonValue(true))
            return false;
    return true;
}

bool Recruit::canFileScorecard(const QJsonObject &interview)
{
    const QString status = interview.value(QStringLiteral("status")).toString();
    return interview.value(QStringLiteral("on_panel")) == QJsonValue(true) &&
           status != u"CANCELLED" && status != u"NO_SHOW" && started(interview);
}

QString Recruit::roundName(const QString &roundType)
{
    return roundType == u"HR" ? roundType : titleCase(roundType);
}

QString Recruit::roundOf(const QJsonObject &interview)
{
    QStringList parts;
    const QJsonValue no = interview.value(QStringLiteral("round_no"));
    if (!no.isNull() && !no.isUndefined())
        parts << QStringLiteral("Round ") + recruitment_ui::textOf(no);
    const QString type = str(interview, "round_type");
    if (!type.isEmpty())
        parts << roundName(type);
    return parts.join(QStringLiteral(" · "));
}

QString Recruit::titleCase(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

QString Recruit::memberLabel(const QJsonObject &member)
{
    const QString name = str(member, "name").trimmed();
    const QString code = str(member, "code").trimmed();
    return code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')');
}

QColor Recruit::scoreColor(double score)
{
    if (score >= 4)
        return QColor(0xFF0E9F6E);
    if (score >= 3)
        return QColor(0xFFB45309);
    return QColor(0xFFDC2626);
}

QString Recruit::plural(qint64 n, const QString &word, const QString &pluralForm)
{
    if (n == 1)
        return QStringLiteral("1 ") + word;
    return QString::number(n) + QLatin1Char(' ') +
           (pluralForm.isEmpty() ? word + QLatin1Char('s') : pluralForm);
}

QString Recruit::postingIcon(const QString &status)
{
    return status == u"OPEN" ? QStringLiteral("campaign") : QStringLiteral("lock");
}

QColor Recruit::postingColor(const QString &status)
{
    return status == u"OPEN" ? QColor(0xFF0E9F6E) : QColor(0xFF64748B);
}

QColor Recruit::interviewStatusColor(const QString &status)
{
    if (status == u"COMPLETED")
        return QColor(0xFF0E9F6E);
    if (status == u"CANCELLED")
        return QColor(0xFFDC2626);
    if (status == u"NO_SHOW")
        return QColor(0xFFBE185D);
    return QColor(0xFF004B93);
}

QString Recruit::interviewStatusLabel(const QString &status)
{
    return status == u"NO_SHOW" ? QStringLiteral("No-show") : titleCase(status);
}

namespace recruitment_ui {


QString interviewMailNote(const QJsonValue &answer)
{
    if (!answer.isObject())
        return {};
    const QJsonValue to = answer.toObject().value(QStringLiteral("mailed_to"));
    if (!to.isArray() || to.toArray().isEmpty())
        return {};
    QStringList items;
    for (const QJsonValue &v : to.toArray())
        items << textOf(v);
    return QStringLiteral(" · emailed to ") + items.join(QStringLiteral(", "));
}

bool postingMatches(const QJsonObject &posting, const QString &query)
{
    if (query.isEmpty())
        return true;
    const QString hay = QStringList{str(posting, "title"), str(posting, "department_name"),
                                    str(posting, "description"), str(posting, "requirements")}
                            .join(QLatin1Char(' '))
                            .toLower();
    return hay.contains(query);
}

QString str(const QJsonObject &object, const char *key)
{
    return textOf(object.value(QLatin1String(key)));
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return shortNumber(value.toDouble()).contains(QLatin1Char('.'))
                   ? QString::number(value.toDouble(), 'g', 15)
                   : shortNumber(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

qint64 intOf(const QJsonValue &value, qint64 fallback)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == std::floor(d))
            return qint64(d);
    }
    bool ok = false;
    const qint64 n = textOf(value).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

std::optional<int> openingsFrom(const QString &typed)
{
    const QString t = typed.trimmed();
    for (const QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

bool isNewPosting(const QJsonObject &posting, const QDateTime &nowUtc)
{
    const QString text = str(posting, "posted_on").trimmed();
    const QDateTime at = date_utils::parseMoment(text);
    if (!at.isValid())
        return false;
    const qint64 secs = at.toUTC().secsTo(nowUtc.toUTC());
    return secs / 86400 < 7;
}

QString departmentOf(const QJsonObject &posting)
{
    const QString d = str(posting, "department_name").trimmed();
    return d.isEmpty() ? QStringLiteral("No department") : d;
}

QString jobPostingSubtitle(const QJsonObject &posting)
{
    QStringList parts;
    const QJsonValue dept = posting.value(QStringLiteral("department_name"));
    parts << (dept.isNull() || dept.isUndefined() ? QStringLiteral("No department") : textOf(dept));
    parts << Recruit::plural(intOf(posting.value(QStringLiteral("openings")), 1),
                             QStringLiteral("opening"));
    const QString posted =
        date_utils::formatIst(posting.value(QStringLiteral("posted_on")), QStringLiteral("d MMM y"));
    if (!posted.isEmpty())
        parts << QStringLiteral("Posted ") + posted;
    return parts.join(QStringLiteral(" • "));
}

QString deletePostingMessage(const QJsonObject &posting)
{
    QString m = QLatin1Char('"') + str(posting, "title") + QLatin1Char('"');
    const qint64 n = intOf(posting.value(QStringLiteral("candidate_count")));
    if (n != 0)
        m += QStringLiteral(" and the ") + Recruit::plural(n, QStringLiteral("candidate")) +
             QStringLiteral(" on it, with every interview those candidates hold,");
    m += QStringLiteral(" will be permanently deleted. To stop hiring without losing any of "
                        "that, close the posting instead.");
    return m;
}

QDate istDateOf(const QJsonObject &interview)
{
    const QDateTime at = date_utils::parseMoment(str(interview, "scheduled_at"));
    if (!at.isValid())
        return {};
    return at.toUTC().addSecs(date_utils::kIstOffsetSeconds).date();
}

QString dayLabel(const QDate &day, const QDate &today)
{
    if (!day.isValid())
        return QStringLiteral("No date on record");
    const qint64 offset = today.daysTo(day);
    if (offset == 0)
        return QStringLiteral("Today");
    if (offset == 1)
        return QStringLiteral("Tomorrow");
    if (offset == -1)
        return QStringLiteral("Yesterday");
    return QLocale(QLocale::English, QLocale::India).toString(day, QStringLiteral("dddd, d MMM yyyy"));
}

qint64 reportInt(const QJsonValue &value)
{
    return value.isDouble() ? qint64(std::trunc(value.toDouble())) : 0;
}

QString reportPct(const QJsonValue &value)
{
    return value.isDouble() ? shortNumber(value.toDouble()) + QLatin1Char('%') : QStringLiteral("—");
}

QString reportDays(const QJsonValue &value)
{
    return value.isDouble() ? shortNumber(value.toDouble()) + QStringLiteral(" d")
                            : QStringLiteral("—");
}

QString reportScore(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'f', 1) + QStringLiteral("/5")
                            : QStringLiteral("—");
}

} // namespace recruitment_ui
