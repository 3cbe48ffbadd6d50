/*
 * Turns the server's vault payloads into ordered code and label pairs, groups, ids, icons and
 * colours. labelsOf comes first, as the list it builds is what labelFor, hasCode and groupsFor
 * search. groupsFor lays those labels over a fixed table of known codes and gathers the remaining
 * ones in a last group. The functions share no changing state, and unknown codes and statuses get
 * a fallback rather than an error.
 */
#include "features/employees/models/document_vault.h"

#include "features/hrms_client/models/person_name.h"

#include <QJsonArray>

namespace document_vault {

namespace {

// The title becomes a QString through QLatin1String in groupsFor, so it must stay within Latin-1.
// The colour is 0xAARRGGBB, where the leading FF makes it opaque.
struct FixedGroup
{
    const char *title;
    QRgb color;
    QStringList codes;
};

const QList<FixedGroup> &fixedGroups()
{
    static const QList<FixedGroup> groups{
        {"Education", 0xFF7C3AED,
         {"MARKSHEET_10", "MARKSHEET_12", "DIPLOMA", "GRADUATION", "POST_GRADUATION"}},
        {"Identity", 0xFF004B93,
         {"PAN", "AADHAAR", "PASSPORT", "DRIVING_LICENCE", "VOTER_ID", "PHOTO"}},
        {"Employment & bank", 0xFF0891B2,
         {"RESUME", "EXPERIENCE_LETTER", "RELIEVING_LETTER", "SALARY_SLIP", "BANK_PROOF"}},
    };
    return groups;
}

} // namespace

qint64 idOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        // JSON numbers are read as doubles. The round trip through qint64 accepts 12.0 as 12 and
        // turns 12.5 into 0, so callers cannot tell a real id 0 from a failed read.
        const double d = value.toDouble();
        return d == static_cast<double>(static_cast<qint64>(d)) ? static_cast<qint64>(d) : 0;
    }
    bool ok = false;
    const qint64 n = person_name::text(value).toLongLong(&ok, 10);
    return ok ? n : 0;
}

// Codes must match exactly, case included. A code added to fixedGroups but not here gets the
// generic file icon at the end.
QString typeIcon(const QString &code)
{
    if (code == u"MARKSHEET_10" || code == u"MARKSHEET_12")
        return QStringLiteral("school");
    if (code == u"DIPLOMA" || code == u"GRADUATION" || code == u"POST_GRADUATION")
        return QStringLiteral("workspace_premium");
    if (code == u"PAN" || code == u"AADHAAR" || code == u"VOTER_ID")
        return QStringLiteral("badge");
    if (code == u"PASSPORT")
        return QStringLiteral("travel_explore");
    if (code == u"DRIVING_LICENCE")
        return QStringLiteral("directions_car");
    if (code == u"PHOTO")
        return QStringLiteral("portrait");
    if (code == u"RESUME")
        return QStringLiteral("article");
    if (code == u"EXPERIENCE_LETTER" || code == u"RELIEVING_LETTER")
        return QStringLiteral("work_history");
    if (code == u"SALARY_SLIP")
        return QStringLiteral("receipt_long");
    if (code == u"BANK_PROOF")
        return QStringLiteral("account_balance");
    return QStringLiteral("insert_drive_file");
}

Labels labelsOf(const QJsonValue &types)
{
    Labels out;
    for (const QJsonValue &t : types.toArray()) {
        const QJsonObject o = t.toObject();
        const QString code = person_name::text(o.value(QStringLiteral("value")));
        const QString label = person_name::text(o.value(QStringLiteral("label")));
        bool found = false;
        // PAN "A", PHOTO "B", PAN "C" ends as PAN "C", PHOTO "B": the repeat overwrites in place,
        // so the order on show does not shift.
        for (auto &entry : out) {
            if (entry.first == code) {
                entry.second = label;
                found = true;
            }
        }
        if (!found)
            out.append({code, label});
    }
    return out;
}

QString labelFor(const Labels &labels, const QString &code)
{
    for (const auto &entry : labels)
        if (entry.first == code)
            return entry.second;
    return code;
}

bool hasCode(const Labels &labels, const QString &code)
{
    for (const auto &entry : labels)
        if (entry.first == code)
            return true;
    return false;
}

QList<Group> groupsFor(const Labels &labels)
{
    QList<Group> out;
    QStringList fixed;
    for (const FixedGroup &g : fixedGroups()) {
        Group group{QLatin1String(g.title), QColor::fromRgba(g.color), {}};
        for (const QString &code : g.codes) {
            // Collects the table's codes so that the last group can leave them out.
            fixed << code;
            if (hasCode(labels, code))
                group.codes << code;
        }
        // Added even when no code matched, so the three fixed groups are present on every call, in
        // table order.
        out << group;
    }
    Group more{QStringLiteral("More"), QColor::fromRgba(0xFF64748B), {}};
    // With labels PAN, OTHER and VISA, Identity gets PAN and this group gets VISA. OTHER is in no
    // group at all.
    for (const auto &entry : labels)
        if (entry.first != u"OTHER" && !fixed.contains(entry.first))
            more.codes << entry.first;
    if (!more.codes.isEmpty())
        out << more;
    return out;
}

QString nameOf(const QJsonObject &employee)
{
    const QString full = person_name::str(employee.value(QStringLiteral("full_name")));
    return full.isEmpty() ? person_name::text(employee.value(QStringLiteral("username"))) : full;
}

QList<QJsonObject> objects(const QJsonObject &payload, const QString &key)
{
    QList<QJsonObject> out;
    // Entries that are not objects are dropped, so positions in the result may differ from those
    // in the array.
    for (const QJsonValue &v : payload.value(key).toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}

QColor statusColor(const QString &status)
{
    if (status == u"APPROVED")
        return QColor::fromRgba(0xFF0E9F6E);
    if (status == u"REJECTED")
        return QColor::fromRgba(0xFFDC2626);
    if (status == u"CANCELLED")
        return QColor::fromRgba(0xFF64748B);
    // Every other status, an empty one included, gets this colour.
    return QColor::fromRgba(0xFFB45309);
}

} // namespace document_vault
