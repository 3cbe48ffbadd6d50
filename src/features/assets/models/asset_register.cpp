/*
 * Builds the figures, search texts and display wording for asset records. Small helpers read JSON
 * fields as text, and the public functions combine them without keeping any state. For a search,
 * haystack prepares the record, query prepares the typed text in the same way, and passes compares
 * the two. Where wording depends on the date, the caller passes in today or now.
 */
#include "features/assets/models/asset_register.h"

#include "features/assets/models/asset_common.h"
#include "core/utils/date_utils.h"
#include "features/hrms_client/models/payroll_common.h"

#include <QStringList>
#include <QTimeZone>

using namespace asset_common;

namespace asset_register {

namespace {

QString field(const QJsonObject &a, const char *key)
{
    return text(a.value(QLatin1String(key)));
}

QString trimmed(const QJsonObject &a, const char *key)
{
    return field(a, key).trimmed();
}

// Missing, null and empty values count as absent. Nothing is trimmed, so a text of spaces counts
// as present.
bool present(const QJsonObject &a, const char *key)
{
    const QJsonValue v = a.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull() && !text(v).isEmpty();
}

// Empty parts are dropped first so that no separator is left hanging: "E7", "" and "Sales" give
// "E7 · Sales".
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QStringLiteral(" · "));
}

// A timestamp is cut at its "T", so the day is taken as written, with no time zone conversion.
// Text that is not an ISO date gives none.
std::optional<QDate> dateOf(const QJsonObject &a, const char *key)
{
    const QString s = field(a, key).section(QLatin1Char('T'), 0, 0).trimmed();
    const QDate d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

// REPAIRED, RETIRED, LOST and unknown statuses have no counter of their own, so the four counters
// can add up to less than total.
Figures figures(const QList<QJsonObject> &assets)
{
    Figures f;
    f.total = int(assets.size());
    for (const QJsonObject &a : assets) {
        const QString s = field(a, "status");
        if (s == u"ASSIGNED")
            ++f.assigned;
        else if (s == u"IN_STOCK")
            ++f.inStock;
        else if (s == u"RETURNED")
            ++f.returned;
        else if (s == u"UNDER_REPAIR")
            ++f.atRepair;
        // Everything except retired and lost assets counts as in service, even a status not known
        // here. A value that cannot be read adds 0.
        if (s != u"RETIRED" && s != u"LOST")
            f.valueInService += decimal(a.value(QStringLiteral("asset_value")));
    }
    return f;
}

// Walks the list on each call; AssetListModel::count answers the same question from a table made
// at load.
int count(const QList<QJsonObject> &assets, const QString &status)
{
    if (status == u"ALL")
        return int(assets.size());
    int n = 0;
    for (const QJsonObject &a : assets)
        if (field(a, "status") == status)
            ++n;
    return n;
}

// Lower case here and in query lets passes use a plain contains. The parts are joined by spaces in
// a fixed order, so a search can run across neighbours: tag "A-12" and name "Chair" are found by
// "a-12 chair". The category goes in as its label, the form users see.
QString haystack(const QJsonObject &a)
{
    const QStringList parts{field(a, "asset_tag"),        field(a, "name"),
                            field(a, "brand_model"),      field(a, "serial_number"),
                            field(a, "assigned_to_name"), field(a, "assigned_to_code"),
                            field(a, "repair_vendor"),    field(a, "returned_by_name"),
                            field(a, "department_name"),  assetLabel(field(a, "category"))};
    return parts.join(QLatin1Char(' ')).toLower();
}

QString query(const QString &search)
{
    return search.trimmed().toLower();
}

// hay and q must already be in lower case, as haystack and query return them. The status has to
// match exactly, and an empty q lets every record of that status through.
bool passes(const QString &hay, const QString &status, const QString &filter, const QString &q)
{
    if (filter != u"ALL" && filter != status)
        return false;
    return q.isEmpty() || hay.contains(q);
}

// Each known status has its own branch, and a missing name or vendor gets a general wording, so
// the title never ends in a bare "with" or "by".
Where whereItIs(const QJsonObject &a, const QDate &today)
{
    const QString s = field(a, "status");
    Where w;
    if (s == u"ASSIGNED") {
        w.title = trimmed(a, "assigned_to_name");
        if (w.title.isEmpty())
            w.title = QStringLiteral("Assigned");
        // The date is tested before its prefix is added; otherwise a missing date would leave a
        // lone "since", which joined would not drop.
        w.detail = joined({trimmed(a, "assigned_to_code"),
                           present(a, "issue_date")
                               ? QStringLiteral("since ") + assetDate(a.value(QStringLiteral("issue_date")))
                               : QString(),
                           trimmed(a, "department_name")});
    } else if (s == u"RETURNED") {
        const QString by = trimmed(a, "returned_by_name");
        w.title = QStringLiteral("Returned by ") + (by.isEmpty() ? QStringLiteral("an employee") : by);
        const QString notes = trimmed(a, "returned_notes");
        w.detail = joined({present(a, "return_date")
                               ? QStringLiteral("on ") + assetDate(a.value(QStringLiteral("return_date")))
                               : QString(),
                           notes.isEmpty() ? QString() : QStringLiteral("“") + notes + QStringLiteral("”")});
    } else if (s == u"UNDER_REPAIR") {
        const QString vendor = trimmed(a, "repair_vendor");
        w.title = vendor.isEmpty() ? QStringLiteral("Out for repair") : QStringLiteral("At repair with ") + vendor;
        // The parsed date serves the comparison and shown serves the display. An unreadable date
        // is treated like a missing one, and an asset due today still reads "Expected back".
        const auto due = dateOf(a, "repair_expected_return");
        const QString shown = assetDate(a.value(QStringLiteral("repair_expected_return")));
        if (!due)
            w.detail = QStringLiteral("No return date set");
        else if (*due < today)
            w.detail = QStringLiteral("Was due back ") + shown;
        else
            w.detail = QStringLiteral("Expected back ") + shown;
    } else if (s == u"IN_STOCK") {
        w.title = QStringLiteral("In stock");
        w.detail = QStringLiteral("Free to hand out");
    } else if (s == u"REPAIRED") {
        const QString vendor = trimmed(a, "repair_vendor");
        w.title = vendor.isEmpty() ? QStringLiteral("Repaired") : QStringLiteral("Repaired by ") + vendor;
        w.detail = present(a, "repair_returned_date")
                       ? QStringLiteral("Back on ") + assetDate(a.value(QStringLiteral("repair_returned_date")))
                             + QStringLiteral(" · free to hand out")
                       : QStringLiteral("Free to hand out");
    } else if (s == u"RETIRED") {
        w.title = QStringLiteral("Retired");
        w.detail = QStringLiteral("Kept on record, no longer in use");
    } else if (s == u"LOST") {
        w.title = QStringLiteral("Written off as lost");
        w.detail = QStringLiteral("Kept on record");
    } else {
        // An unknown status still gets a title made from its code, with an empty detail.
        w.title = assetLabel(s);
    }
    return w;
}

// Chips appear in the order of the steps below, and a fact that is missing adds none. An empty
// colour means the chip has no tint of its own.
QList<Chip> factChips(const QJsonObject &a, const QDateTime &now)
{
    QList<Chip> chips;
    const QString brand = trimmed(a, "brand_model");
    // A brand that only repeats the name would show the same text twice.
    if (!brand.isEmpty() && brand != field(a, "name"))
        chips.append({brand, QStringLiteral("memory"), {}});
    const QString serial = trimmed(a, "serial_number");
    if (!serial.isEmpty())
        chips.append({serial, QStringLiteral("qr_code_2"), {}});
    const double value = decimal(a.value(QStringLiteral("asset_value")));
    // decimal gives 0 for a missing or unreadable value, so those show no chip, just like a true
    // zero.
    if (value > 0)
        chips.append({payroll_common::payrollInr(value), QStringLiteral("currency_rupee"), {}});
    const QString condition = trimmed(a, "condition");
    if (!condition.isEmpty())
        chips.append({assetLabel(condition), QStringLiteral("health_and_safety"),
                      condition == u"DAMAGED" ? QColor(0xFFDC2626) : QColor()});
    // A missing or unreadable expiry adds neither warranty chip.
    if (const auto expiry = dateOf(a, "warranty_expiry")) {
        // A date-only expiry is over from the start of that day in India.
        if (*expiry <= date_utils::istDate(now))
            chips.append({QStringLiteral("Warranty over"), QStringLiteral("gpp_bad"), QColor(0xFFB45309)});
        else
            chips.append({QStringLiteral("Warranty to ") + assetDate(a.value(QStringLiteral("warranty_expiry"))),
                          QStringLiteral("verified_user"), {}});
    }
    const QString s = field(a, "status");
    // Retired and lost assets are not asked for a photo. A record that has no photos list at all
    // gets no chip either, since assetHasNoPhoto needs a list that is empty.
    if (assetHasNoPhoto(a) && s != u"RETIRED" && s != u"LOST")
        chips.append({QStringLiteral("No photo"), QStringLiteral("no_photography"), QColor(0xFFB45309)});
    return chips;
}

QString subtitle(const QJsonObject &a)
{
    return joined({field(a, "asset_tag"), assetLabel(field(a, "category"))});
}

// Only 1 takes the singular; 0 would read "0 returned assets are waiting to be routed", so the
// caller decides whether to show it.
QString bannerText(int returned)
{
    if (returned == 1)
        return QStringLiteral("1 returned asset is waiting to be routed");
    return QString::number(returned) + QStringLiteral(" returned assets are waiting to be routed");
}

QString noMatchText(const QString &search, const QString &filter)
{
    const QString label = filter == u"ALL" ? QStringLiteral("All") : assetLabel(filter);
    // Testing through query makes a search of spaces count as blank, just as it does in filtering.
    // "chair" under UNDER_REPAIR gives "No asset matches “chair” under Under Repair.", while a
    // blank search gives "No asset is under repair right now."
    if (!query(search).isEmpty()) {
        QString t = QStringLiteral("No asset matches “") + search.trimmed() + QStringLiteral("”");
        if (filter != u"ALL")
            t += QStringLiteral(" under ") + label;
        return t + QStringLiteral(".");
    }
    return QStringLiteral("No asset is ") + label.toLower() + QStringLiteral(" right now.");
}

} // namespace asset_register
