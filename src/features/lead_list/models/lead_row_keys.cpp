#include "features/lead_list/models/lead_row_keys.h"

#include "core/utils/date_utils.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

QDateTime parseMoment(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return moment;
}

// A moment without a zone is India wall-clock time.
QDateTime asIndiaTime(const QDateTime &moment)
{
    if (!moment.isValid() || moment.timeSpec() != Qt::LocalTime)
        return moment;
    return QDateTime(moment.date(), moment.time(), QTimeZone(date_utils::kIstOffsetSeconds));
}

} // namespace

QDate LeadRowKeys::istDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDateTime moment = parseMoment(trimmed);
    if (!moment.isValid())
        return QDate::fromString(trimmed, Qt::ISODate);
    if (moment.timeSpec() == Qt::LocalTime)
        return moment.date();
    return date_utils::istDate(moment);
}

QString LeadRowKeys::phoneSearchText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (!ch.isSpace() && ch != u'-' && ch != u'+')
            out.append(ch);
    }
    return out;
}

LeadRowKeys LeadRowKeys::of(const Lead &lead)
{
    LeadRowKeys k;
    k.name = lead.name.toLower();
    k.phone = phoneSearchText(lead.phone);
    k.email = lead.email.value_or(QString()).toLower();
    for (const QString &p : lead.products) {
        const QString code = ProductOptions::canonical(p);
        if (!code.isEmpty())
            k.products.append(code);
    }
    k.category = lead.leadCategory.value_or(QString());
    k.source = lead.source.value_or(QString());
    k.star = lead.leadStar ? QString::number(*lead.leadStar) : QString();
    k.label = lead.labelColor.value_or(QString());
    k.clientType = lead.clientType;
    k.assignee = LeadFieldOptions::leadAssigneeName(lead.assignedUserName.value_or(QString()));
    k.tl = lead.assignedTlName.value_or(QString());
    k.user = lead.assignedUserName.value_or(QString());
    const QDateTime created = asIndiaTime(parseMoment(lead.createdAt.trimmed()));
    if (created.isValid()) {
        k.createdDay = date_utils::istDate(created);
        k.createdMs = created.toMSecsSinceEpoch();
    }
    k.followUpDay = istDay(lead.nextFollowUp.value_or(QString()));
    k.meetingDay = istDay(lead.nextMeetingAt.value_or(QString()));
    return k;
}
