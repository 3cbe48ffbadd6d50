#include "features/recovery_tracking/models/status_update_form.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/recovery_tracking/models/status_update_options.h"
#include "features/recovery_tracking/models/status_update_values.h"

#include <QJsonValue>

using namespace status_update_values;

namespace {

const QDate kEarliestStatusDate(2000, 1, 1);

QJsonValue optionalDay(const QDate &date)
{
    if (!date.isValid())
        return QJsonValue::Null;
    return date_utils::apiDate(date);
}

QJsonValue choiceValue(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QDate clampDay(const QDate &day, const QDate &first, const QDate &last)
{
    if (day < first)
        return first;
    if (day > last)
        return last;
    return day;
}

} // namespace

bool StatusUpdateForm::rtaIsSettled(const QString &settled) const
{
    return rtaLevelStatus && *rtaLevelStatus == settled;
}

void StatusUpdateForm::carryFrom(const std::optional<QJsonObject> &row,
                                 const QString &defaultCaseStatus, const QDate &today)
{
    std::optional<QJsonObject> last;
    if (row)
        last = json::optObject(row->value(QStringLiteral("last_update")));
    const auto read = [&last](const char *key) {
        return last ? last->value(QLatin1String(key)) : QJsonValue();
    };
    const auto own = [&row](const char *key) {
        return row ? row->value(QLatin1String(key)) : QJsonValue();
    };
    entryDate = today;
    rtaLevelStatus = choice(read("rta_level_status"));
    locEl = choice(read("loc_el"));
    finalLevelStatus = choice(read("final_level_status"));
    iepfType = choice(read("iepf_type"));
    if (!iepfType)
        iepfType = choice(own("iepf_type"));
    caseType = choice(read("case_type"));
    if (!caseType)
        caseType = choice(own("case_type"));
    caseStatus = choice(read("case_status"));
    if (!caseStatus)
        caseStatus = defaultCaseStatus;
    expectedLocDate = date(read("expected_loc_date"));
    exactElLocDate = date(read("exact_el_loc_date"));
    followUpDate = {};
    srnNo = text(read("srn_no"));
    sebiRef = text(read("sebi_complaint_ref_no"));
    rtaUpdate.clear();
    clientUpdate.clear();
    attachmentBrief.clear();
    file.reset();
    savedAttachment.reset();
}

void StatusUpdateForm::fill(const QJsonObject &update, const QDate &today)
{
    const QJsonValue id = update.value(QStringLiteral("id"));
    editingId = id.isDouble() && id.toDouble() == double(qint64(id.toDouble()))
                    ? std::optional<qint64>(qint64(id.toDouble()))
                    : std::nullopt;
    editingCode = text(update.value(QStringLiteral("code")));
    deal = json::optObject(update.value(QStringLiteral("deal")));
    entryDate = date(update.value(QStringLiteral("entry_date")));
    if (!entryDate.isValid())
        entryDate = today;
    rtaLevelStatus = choice(update.value(QStringLiteral("rta_level_status")));
    locEl = choice(update.value(QStringLiteral("loc_el")));
    finalLevelStatus = choice(update.value(QStringLiteral("final_level_status")));
    iepfType = choice(update.value(QStringLiteral("iepf_type")));
    caseType = choice(update.value(QStringLiteral("case_type")));
    caseStatus = choice(update.value(QStringLiteral("case_status")));
    expectedLocDate = date(update.value(QStringLiteral("expected_loc_date")));
    exactElLocDate = date(update.value(QStringLiteral("exact_el_loc_date")));
    followUpDate = date(update.value(QStringLiteral("follow_up_date")));
    srnNo = text(update.value(QStringLiteral("srn_no")));
    sebiRef = text(update.value(QStringLiteral("sebi_complaint_ref_no")));
    rtaUpdate = text(update.value(QStringLiteral("update_from_rta")));
    clientUpdate = text(update.value(QStringLiteral("client_update")));
    attachmentBrief = text(update.value(QStringLiteral("brief_of_attachment")));
    file.reset();
    savedAttachment = json::optObject(update.value(QStringLiteral("attachment")));
}

void StatusUpdateForm::clear(const QString &defaultCaseStatus, const QDate &today)
{
    editingId.reset();
    editingCode.clear();
    deal.reset();
    carryFrom(std::nullopt, defaultCaseStatus, today);
    dealFieldsFrom(std::nullopt);
}

void StatusUpdateForm::dealFieldsFrom(const std::optional<QJsonObject> &record)
{
    if (!record) {
        folioNo.clear();
        acquiredBy.reset();
        return;
    }
    folioNo = text(record->value(QStringLiteral("folio_no")));
    acquiredBy = json::optObject(record->value(QStringLiteral("acquired_by")));
}

void StatusUpdateForm::setRtaStatus(const std::optional<QString> &status, const QString &settled)
{
    rtaLevelStatus = status;
    if (!rtaIsSettled(settled)) {
        locEl.reset();
        finalLevelStatus.reset();
        srnNo.clear();
    }
}

void StatusUpdateForm::setLocEl(const std::optional<QString> &value,
                                const StatusUpdateOptions &options)
{
    locEl = value;
    if (finalLevelStatus && !options.finalStatusesFor(locEl).contains(*finalLevelStatus))
        finalLevelStatus.reset();
}

void StatusUpdateForm::setEntryDate(const QDate &day)
{
    entryDate = day;
    if (followUpDate.isValid() && followUpDate < entryDate)
        followUpDate = {};
}

QStringList StatusUpdateForm::missingRequired() const
{
    QStringList missing;
    if (!deal)
        missing.append(QStringLiteral("sale"));
    if (!rtaLevelStatus)
        missing.append(QStringLiteral("rta_level_status"));
    if (!iepfType)
        missing.append(QStringLiteral("iepf_type"));
    if (!caseType)
        missing.append(QStringLiteral("case_type"));
    if (!caseStatus)
        missing.append(QStringLiteral("case_status"));
    if (!followUpDate.isValid())
        missing.append(QStringLiteral("follow_up_date"));
    return missing;
}

QJsonObject StatusUpdateForm::payload(const QString &settled, bool dealFieldsShown) const
{
    const bool isSettled = rtaIsSettled(settled);
    QJsonObject p;
    if (!updating() && deal) {
        p.insert(QStringLiteral("sale"), deal->value(QStringLiteral("id")));
        p.insert(QStringLiteral("deal_code"), deal->value(QStringLiteral("deal_code")));
    }
    p.insert(QStringLiteral("entry_date"), date_utils::apiDate(entryDate));
    p.insert(QStringLiteral("rta_level_status"), choiceValue(rtaLevelStatus));
    p.insert(QStringLiteral("loc_el"), isSettled ? locEl.value_or(QString()) : QString());
    p.insert(QStringLiteral("final_level_status"),
             isSettled ? finalLevelStatus.value_or(QString()) : QString());
    p.insert(QStringLiteral("srn_no"), isSettled ? srnNo.trimmed() : QString());
    p.insert(QStringLiteral("sebi_complaint_ref_no"), sebiRef.trimmed());
    p.insert(QStringLiteral("iepf_type"), choiceValue(iepfType));
    p.insert(QStringLiteral("case_type"), choiceValue(caseType));
    p.insert(QStringLiteral("case_status"), choiceValue(caseStatus));
    p.insert(QStringLiteral("expected_loc_date"), optionalDay(expectedLocDate));
    p.insert(QStringLiteral("exact_el_loc_date"), optionalDay(exactElLocDate));
    p.insert(QStringLiteral("follow_up_date"), optionalDay(followUpDate));
    p.insert(QStringLiteral("update_from_rta"), rtaUpdate.trimmed());
    p.insert(QStringLiteral("client_update"), clientUpdate.trimmed());
    p.insert(QStringLiteral("brief_of_attachment"), attachmentBrief.trimmed());
    if (dealFieldsShown) {
        p.insert(QStringLiteral("folio_no"), folioNo.trimmed());
        p.insert(QStringLiteral("acquired_by"), acquiredBy ? acquiredBy->value(QStringLiteral("id"))
                                                           : QJsonValue(QJsonValue::Null));
    }
    return p;
}

bool StatusUpdateForm::sameValues(const StatusUpdateForm &o) const
{
    const auto staffId = [](const std::optional<QJsonObject> &s) {
        return s ? text(s->value(QStringLiteral("id"))) : QString();
    };
    const auto filePath = [](const std::optional<platform::PickedFile> &f) {
        return f ? f->path + QLatin1Char('|') + f->name : QString();
    };
    return entryDate == o.entryDate && rtaLevelStatus == o.rtaLevelStatus && locEl == o.locEl &&
           finalLevelStatus == o.finalLevelStatus && iepfType == o.iepfType &&
           caseType == o.caseType && caseStatus == o.caseStatus &&
           expectedLocDate == o.expectedLocDate && exactElLocDate == o.exactElLocDate &&
           followUpDate == o.followUpDate && filePath(file) == filePath(o.file) &&
           staffId(acquiredBy) == staffId(o.acquiredBy) && srnNo == o.srnNo &&
           sebiRef == o.sebiRef && rtaUpdate == o.rtaUpdate && clientUpdate == o.clientUpdate &&
           attachmentBrief == o.attachmentBrief && folioNo == o.folioNo;
}

QDate StatusUpdateForm::latestPlanned(const QDate &today)
{
    return QDate(today.year() + 10, 1, 1);
}

StatusUpdateDateRange StatusUpdateForm::entryDateRange(const QDate &today) const
{
    const QDate start = entryDate.isValid() ? entryDate : today;
    return {kEarliestStatusDate, today, clampDay(start, kEarliestStatusDate, today)};
}

StatusUpdateDateRange StatusUpdateForm::followUpRange(const QDate &today) const
{
    const QDate first = entryDate.isValid() ? entryDate : today;
    const QDate last = latestPlanned(today);
    const QDate start = followUpDate.isValid() ? followUpDate : today;
    return {first, last, clampDay(start, first, last)};
}

StatusUpdateDateRange StatusUpdateForm::optionalRange(const QDate &current, const QDate &latest,
                                                      const QDate &today)
{
    const QDate start = current.isValid() ? current : today;
    return {kEarliestStatusDate, latest, clampDay(start, kEarliestStatusDate, latest)};
}
