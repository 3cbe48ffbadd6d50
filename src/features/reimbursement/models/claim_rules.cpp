/*
 * Reads the JSON fields of a claim and derives the amounts, labels, icons, colours, dates,
 * receipts and flag texts shown for it. Nothing here changes a claim or keeps state; the static
 * tables are filled on first use and then only read. Readers such as amountOf and idOf return an
 * empty optional for a value that does not read, and wrappers such as amount and typed turn that
 * into 0. Labels and positions on the approval road weigh status, stage and first_approver in a
 * fixed order, so the order of the tests is part of the rule.
 */
#include "features/reimbursement/models/claim_rules.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/hrms_client/models/person_name.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace reimb {

QString str(const QJsonValue &value)
{
    return person_name::str(value);
}

std::optional<double> amountOf(const QJsonValue &value)
{
    // The value passes through whole paise, so an amount has at most two decimals before it is
    // summed or shown: 1234.5 becomes 123450 paise and returns as 1234.5.
    const std::optional<qint64> paise = money::paiseFromJson(value);
    if (!paise)
        return std::nullopt;
    return money::fromPaise(*paise);
}

double amount(const QJsonValue &value)
{
    return amountOf(value).value_or(0.0);
}

std::optional<double> typedFigure(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Distances and rates do not pass through paise, so nothing is rounded to two decimals here. A
    // figure that money::isDealAmount refuses gives none, just like a negative one.
    const std::optional<double> v = json::parseNumber(t);
    if (!v || *v < 0 || !money::isDealAmount(*v))
        return std::nullopt;
    return v;
}

std::optional<double> typedAmount(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Wrapping the text as a JSON string lets typed money follow the same reading and rounding as
    // money in a claim.
    const std::optional<double> v = amountOf(QJsonValue(t));
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

double typed(const QString &text)
{
    // Blank, unreadable and negative text all end as 0 here; a caller that must tell a bad entry
    // from an empty box needs typedFigure.
    return typedFigure(text).value_or(0.0);
}

QString plain(double value)
{
    // Infinity and NaN have to leave before the cast below, which is undefined for a value that
    // qint64 cannot hold.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole numbers under 1e15 are printed as integers, so 12.0 gives "12" and 1000000 does not
    // turn into exponent form.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 prints as "0.3".
    return QString::number(value, 'g', 15);
}

std::optional<qint64> idOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The upper bound stays under 2^53, up to which a double holds every whole number exactly,
        // so the cast cannot change the id. 0, -3 and 1.5 give none.
        if (d >= 1 && d == std::floor(d) && d < 9e15)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // Text must be a plain integer: " 12 " reads as 12, while the text "12.0" gives none even
        // though the number 12.0 is accepted above.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok && v > 0)
            return v;
    }
    return std::nullopt;
}

// ---- Vocabulary

const QList<Category> &claimCategories()
{
    static const QList<Category> list{
        {"TRAVEL", "Travel"},
        {"MEALS", "Meals & Food"},
        {"ACCOMMODATION", "Accommodation"},
        {"MEDICAL", "Medical"},
        {"OFFICE_SUPPLIES", "Office Supplies"},
        {"COMMUNICATION", "Communication / Phone"},
        {"FUEL", "Fuel / Mileage"},
        {"ENTERTAINMENT", "Client Entertainment"},
        {"TRAINING", "Training"},
        {"OTHER", "Other"},
    };
    return list;
}

const QList<Category> &lineCategories()
{
    static const QList<Category> list = [] {
        // Starting from a copy of claimCategories keeps both lists in step when a category is
        // added there. Index 1 lands after TRAVEL only as long as TRAVEL stays first.
        QList<Category> out = claimCategories();
        out.insert(1, {QStringLiteral("CLIENT_MEETING"), QStringLiteral("Client Meeting")});
        return out;
    }();
    return list;
}

QString categoryLabel(const QJsonValue &code)
{
    if (code.isNull() || code.isUndefined())
        return {};
    const QString c = person_name::text(code).toUpper();
    for (const Category &cat : claimCategories())
        if (cat.code == c)
            return cat.label;
    // These two codes are absent from claimCategories, so the loop cannot find them. Any other
    // unknown code is returned in upper case, so it stays visible instead of blank.
    if (c == u"CLIENT_MEETING")
        return QStringLiteral("Client Meeting");
    if (c == u"MIXED")
        return QStringLiteral("Expense Report");
    return c;
}

QString categoryIcon(const QJsonValue &code)
{
    static const QHash<QString, QString> icons{
        {"TRAVEL", "flight_takeoff"},     {"MEALS", "restaurant"},
        {"ACCOMMODATION", "hotel"},       {"MEDICAL", "local_hospital"},
        {"OFFICE_SUPPLIES", "inventory_2"}, {"COMMUNICATION", "smartphone"},
        {"FUEL", "local_gas_station"},    {"ENTERTAINMENT", "groups"},
        {"TRAINING", "school"},           {"OTHER", "receipt"},
        {"CLIENT_MEETING", "handshake"},  {"MIXED", "summarize"},
    };
    // The table keys are upper case, hence the conversion; an unknown code falls back to the
    // receipt icon.
    return icons.value(person_name::text(code).toUpper(), QStringLiteral("receipt"));
}

QColor statusColor(const QString &status)
{
    const QString s = status.toUpper();
    if (s == u"DRAFT" || s == u"CANCELLED")
        return QColor(0xFF9E9E9E);
    if (s == u"RETURNED")
        return QColor(0xFFD97706);
    if (s == u"APPROVED")
        return QColor(0xFF004B93);
    if (s == u"PAID")
        return QColor(0xFF00B853);
    if (s == u"REJECTED")
        return QColor(0xFFFF5252);
    // Every status not named above, PENDING and an empty one included, gets this orange.
    return QColor(0xFFFF9800);
}

QString statusIcon(const QString &status)
{
    const QString s = status.toUpper();
    if (s == u"DRAFT")
        return QStringLiteral("edit_note");
    if (s == u"RETURNED")
        return QStringLiteral("reply");
    if (s == u"APPROVED")
        return QStringLiteral("thumb_up");
    if (s == u"PAID")
        return QStringLiteral("check_circle");
    if (s == u"REJECTED")
        return QStringLiteral("block");
    if (s == u"CANCELLED")
        return QStringLiteral("remove_circle_outline");
    // The fallback covers the same statuses as the last colour in statusColor, so a new status
    // needs a branch in both functions.
    return QStringLiteral("hourglass_empty");
}

bool isFirstApproved(const Claim &claim)
{
    // A claim that is still PENDING but already names a first approver has one approval and waits
    // for the next. The status must match in exact upper case.
    const QJsonValue first = claim.value(QStringLiteral("first_approver"));
    return claim.value(QStringLiteral("status")).toString() == u"PENDING" && !first.isNull() &&
           !first.isUndefined();
}

QString statusLabel(const Claim &claim)
{
    // This has to come before the stage test: a PENDING claim with a first approver and stage
    // MANAGER would otherwise read "With manager".
    if (isFirstApproved(claim))
        return QStringLiteral("Awaiting final approval");
    // A claim that has stopped (sent back, refused, withdrawn, paid) is named by its status, not
    // by the stage it stopped at.
    static const QStringList stopped{QStringLiteral("DRAFT"), QStringLiteral("RETURNED"),
                                     QStringLiteral("REJECTED"), QStringLiteral("CANCELLED"),
                                     QStringLiteral("PAID")};
    if (stopped.contains(claim.value(QStringLiteral("status")).toString().toUpper())) {
        const QJsonValue display = claim.value(QStringLiteral("status_display"));
        if (!display.isNull() && !display.isUndefined())
            return person_name::text(display);
        return person_name::text(claim.value(QStringLiteral("status")));
    }
    // Claims still on the road arrive here. MANAGER and FINANCE have their own wording, so an
    // APPROVED claim at FINANCE reads "Approved · awaiting payment"; any other stage shows
    // status_display, or the bare status when that is null or absent.
    const QString stage = claim.value(QStringLiteral("stage")).toString();
    if (stage == u"MANAGER")
        return QStringLiteral("With manager");
    if (stage == u"FINANCE")
        return QStringLiteral("Approved · awaiting payment");
    const QJsonValue display = claim.value(QStringLiteral("status_display"));
    if (!display.isNull() && !display.isUndefined())
        return person_name::text(display);
    return person_name::text(claim.value(QStringLiteral("status")));
}

QString ownStage(const Claim &claim)
{
    const QJsonValue v = claim.value(QStringLiteral("own_stage"));
    if (v.isString() && (v.toString() == u"MANAGER" || v.toString() == u"ADMIN"))
        return v.toString();
    return {};
}

QString paymentModeLabel(const QString &code)
{
    // Codes are matched in exact case, and one that is not listed is returned as it came.
    if (code == u"BANK_TRANSFER")
        return QStringLiteral("Bank Transfer");
    if (code == u"UPI")
        return QStringLiteral("UPI");
    if (code == u"CASH")
        return QStringLiteral("Cash");
    if (code == u"PAYROLL")
        return QStringLiteral("Add to Payroll");
    return code;
}

QString vehicleLabel(const QString &code)
{
    if (code == u"CAR")
        return QStringLiteral("Car");
    if (code == u"BIKE")
        return QStringLiteral("Two-wheeler");
    return code;
}

const QStringList &roadSteps()
{
    static const QStringList steps{"Submitted", "Manager", "Admin", "Finance", "Paid"};
    return steps;
}

RoadPosition roadPosition(const Claim &claim)
{
    RoadPosition p;
    const QString stage = claim.value(QStringLiteral("stage")).toString();
    const QString status = claim.value(QStringLiteral("status")).toString();
    const QJsonValue first = claim.value(QStringLiteral("first_approver"));
    // The position is the zero-based index in roadSteps of the step being waited for: 1 is Manager
    // and 3 is Finance. PAID gives 5, one past the last index, so all five steps lie behind it. A
    // recognised stage wins; without one, an APPROVED status gives 3, a first approver gives 2,
    // and anything else 1.
    if (stage == u"MANAGER")
        p.position = 1;
    else if (stage == u"ADMIN")
        p.position = 2;
    else if (stage == u"FINANCE")
        p.position = 3;
    else if (stage == u"PAID")
        p.position = 5;
    else if (status == u"APPROVED")
        p.position = 3;
    else
        p.position = (!first.isNull() && !first.isUndefined()) ? 2 : 1;
    // Stopping is recorded beside the position and does not reset it, so a rejected claim still
    // tells how far it came.
    p.stopped = status == u"REJECTED" || status == u"RETURNED";
    return p;
}

// ---- Money

QString money(double value)
{
    return currency_format::formatInrSymbol(value);
}

QString moneyOf(const QJsonValue &value)
{
    return money(amount(value));
}

double payable(const Claim &claim)
{
    // The order matters, and the first field that reads wins even when it is 0. With net_payable
    // null, approved_amount 800 and amount 1000 the result is 800; with net_payable 0 it is 0, and
    // the larger figures are not consulted.
    for (const char *key : {"net_payable", "approved_amount", "amount"})
        if (const auto v = amountOf(claim.value(QLatin1String(key))))
            return *v;
    return 0.0;
}

std::optional<double> approvedOf(const Claim &claim)
{
    return amountOf(claim.value(QStringLiteral("approved_amount")));
}

QString claimant(const Claim &claim, const QString &fallback)
{
    return person_name::personName(claim, QStringLiteral("full_name"), QStringLiteral("username"),
                                   fallback);
}

// ---- Dates

QString spentOn(const QJsonValue &value)
{
    const QString t = person_name::str(value);
    if (t.isEmpty())
        return t;
    // The day comes from the first ten characters as written, so no time zone conversion can move
    // it. Longer text must also read as a whole moment, otherwise it is returned unchanged.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid() || (t.size() > 10 && !date_utils::parseMoment(t).isValid()))
        return t;
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}

QString monthKey(const Claim &claim)
{
    const QString t = str(claim.value(QStringLiteral("expense_date")));
    // Only the length is checked, so the key is a slice of text that may not be a real month; code
    // that parses it has to handle that, as monthLabel does.
    return t.size() >= 7 ? t.left(7) : QString();
}

QString expenseDay(const Claim &claim)
{
    const QString t = str(claim.value(QStringLiteral("expense_date")));
    return t.size() >= 10 ? t.left(10) : QString();
}

QString monthLabel(const QString &key)
{
    // Adding a first day makes the key a full ISO date, so "2025-13" fails to parse and is shown
    // as it is.
    const QDate d = QDate::fromString(key + QStringLiteral("-01"), Qt::ISODate);
    if (!d.isValid())
        return key;
    return QLocale(QLocale::English).toString(d, QStringLiteral("MMM yyyy"));
}

QString submittedLabel(const Claim &claim)
{
    const QString at = date_utils::formatIst(claim.value(QStringLiteral("applied_on")));
    if (at.isEmpty())
        return QStringLiteral("Submitted: —");
    return QStringLiteral("Submitted: ") + at + QStringLiteral(" IST");
}

int currentFyStart(const QDate &today)
{
    // The year runs from April to March: 31 March 2025 belongs to 2024 and 1 April 2025 to 2025.
    return today.month() >= 4 ? today.year() : today.year() - 1;
}

int quarterOfMonth(int month)
{
    // Adding 8 modulo 12 makes April month 0 of the financial year. April gives 0 / 3 + 1 = 1,
    // January gives 9 / 3 + 1 = 4 and March gives 11 / 3 + 1 = 4.
    return ((month + 8) % 12) / 3 + 1;
}

int currentQuarter(const QDate &today)
{
    return quarterOfMonth(today.month());
}

QString fyLabel(int startYear)
{
    // The end year keeps two digits with a leading zero: 2024 gives "FY 2024-25" and 2099 gives
    // "FY 2099-00".
    return QStringLiteral("FY %1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10, QChar('0'));
}

QString iso(int year, int month, int day)
{
    // Zero padding to fixed widths makes text order equal date order for four-digit years. The
    // parts are not checked to form a real date.
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QChar('0'))
        .arg(month, 2, 10, QChar('0'))
        .arg(day, 2, 10, QChar('0'));
}

QString fileName(const QString &text)
{
    // "Mar 2025 (final)" first becomes "Mar-2025-final-" and then loses the dash at the end. Text
    // without any ASCII letter or digit ends up empty.
    static const QRegularExpression runs(QStringLiteral("[^A-Za-z0-9]+"));
    QString out = text;
    out.replace(runs, QStringLiteral("-"));
    while (out.startsWith(u'-'))
        out.remove(0, 1);
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

// ---- Receipts

static QString afterSlash(const QString &path)
{
    const int at = path.lastIndexOf(u'/');
    return at < 0 ? path : path.mid(at + 1);
}

QList<ReceiptEntry> claimReceipts(const Claim &claim)
{
    QList<ReceiptEntry> out;
    const QJsonValue receipts = claim.value(QStringLiteral("receipts"));
    if (receipts.isArray()) {
        for (const QJsonValue &v : receipts.toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject r = v.toObject();
            const QString file = person_name::text(r.value(QStringLiteral("file")));
            // An entry without a file has nothing to open and is left out; one without a name is
            // shown under the last part of its path.
            if (file.isEmpty())
                continue;
            QString name = person_name::text(r.value(QStringLiteral("name")));
            if (name.isEmpty())
                name = afterSlash(file);
            out.append({file, name});
        }
    }
    // The single receipt field is read only when the list yielded no entry, so a claim that
    // carries both does not show the same receipt twice.
    if (!out.isEmpty())
        return out;
    const QString single = person_name::text(claim.value(QStringLiteral("receipt")));
    if (!single.isEmpty())
        out.append({single, afterSlash(single)});
    return out;
}

// ---- Lines and flags

QList<QJsonObject> itemsOf(const Claim &claim)
{
    QList<QJsonObject> out;
    const QJsonValue items = claim.value(QStringLiteral("items"));
    if (!items.isArray())
        return out;
    // An entry that is not an object becomes an empty object instead of being dropped, so
    // positions and size match the array and itemCount.
    for (const QJsonValue &v : items.toArray())
        out.append(v.toObject());
    return out;
}

bool sameMeeting(const QJsonValue &a, const QJsonValue &b)
{
    // Two absent meetings do not count as the same one, so lines without a meeting never match
    // each other.
    if (!a.isObject() || !b.isObject())
        return false;
    const QJsonObject x = a.toObject();
    const QJsonObject y = b.toObject();
    // Source and id are compared together, because the same id may occur under two sources. Going
    // through QVariant makes the number 7 equal to the text "7".
    return person_name::text(x.value(QStringLiteral("source"))) ==
               person_name::text(y.value(QStringLiteral("source"))) &&
           person_name::text(x.value(QStringLiteral("id")).toVariant().toString()) ==
               person_name::text(y.value(QStringLiteral("id")).toVariant().toString());
}

static int itemCount(const Claim &claim)
{
    const QJsonValue items = claim.value(QStringLiteral("items"));
    return items.isArray() ? int(items.toArray().size()) : 0;
}

static QSet<QString> meetingsOf(const Claim &claim)
{
    QSet<QString> out;
    const auto key = [](const QJsonObject &m) {
        return person_name::text(m.value(QStringLiteral("source"))) + u'-' +
               m.value(QStringLiteral("id")).toVariant().toString();
    };
    for (const QJsonObject &item : itemsOf(claim))
        if (item.value(QStringLiteral("meeting")).isObject())
            out.insert(key(item.value(QStringLiteral("meeting")).toObject()));
    // The meeting of the claim itself goes into the same set as those of its items, so a meeting
    // named in both places is counted once.
    if (claim.value(QStringLiteral("meeting")).isObject())
        out.insert(key(claim.value(QStringLiteral("meeting")).toObject()));
    return out;
}

static bool nonEmptyList(const QJsonValue &v)
{
    return v.isArray() && !v.toArray().isEmpty();
}

bool breakdownShows(const Claim &claim)
{
    if (claim.value(QStringLiteral("meeting")).isObject())
        return true;
    // A single plain expense needs no breakdown. With one item or none, it takes a meeting, a flag
    // on the item or the claim, or an advance above 0 to show it.
    if (itemCount(claim) > 1)
        return true;
    for (const QJsonObject &item : itemsOf(claim))
        if (item.value(QStringLiteral("meeting")).isObject() ||
            nonEmptyList(item.value(QStringLiteral("flags"))))
            return true;
    return amount(claim.value(QStringLiteral("advance_amount"))) > 0 ||
           nonEmptyList(claim.value(QStringLiteral("flags")));
}

QString detailsSummary(const Claim &claim)
{
    QStringList parts;
    const int m = int(meetingsOf(claim).size());
    // Meetings are mentioned only when there are some, while the expense count is always there: "2
    // meetings · 1 expense", or just "0 expenses".
    if (m >= 1)
        parts << QString::number(m) + QStringLiteral(" meeting") + (m == 1 ? "" : "s");
    const int n = itemCount(claim);
    parts << QString::number(n) + QStringLiteral(" expense") + (n == 1 ? "" : "s");
    return parts.join(QStringLiteral(" · "));
}

int flaggedCount(const Claim &claim)
{
    int n = 0;
    for (const QJsonObject &item : itemsOf(claim))
        if (nonEmptyList(item.value(QStringLiteral("flags"))))
            ++n;
    // An item counts once however many flags it has, but the claim's own flags count one by one.
    // Two items with three flags each and one flag on the claim give 3.
    const QJsonValue flags = claim.value(QStringLiteral("flags"));
    if (flags.isArray())
        n += int(flags.toArray().size());
    return n;
}

QString flagText(const QJsonObject &flag)
{
    const QString kind = person_name::text(flag.value(QStringLiteral("kind")));
    // QVariant gives text for a JSON number as well as a string, so 12 and "12" read alike; a
    // missing key gives an empty text.
    const auto raw = [&](const char *key) {
        return flag.value(QLatin1String(key)).toVariant().toString();
    };
    if (kind == u"DUPLICATE") {
        QStringList names;
        for (const QJsonValue &v : flag.value(QStringLiteral("claims")).toArray())
            names << v.toVariant().toString();
        return QStringLiteral("Same bill also in ") + names.join(QStringLiteral(", "));
    }
    if (kind == u"DISTANCE")
        return QStringLiteral("More km than the GPS makes likely (~") + raw("max_km") +
               QStringLiteral(" km)");
    if (kind == u"LATE")
        return QStringLiteral("Claimed ") + raw("days") + QStringLiteral(" day(s) after the ") +
               raw("window") + QStringLiteral("-day window");
    // A kind without a sentence of its own is shown by its code.
    return kind;
}

} // namespace reimb

namespace reimb {

FileMark receiptIcon(const QString &name)
{
    const QString ext = name.section(u'.', -1).toLower();
    if (ext == u"pdf")
        return {QStringLiteral("picture_as_pdf"), QColor(0xFFDC2626)};
    if (ext == u"xlsx" || ext == u"xls" || ext == u"csv")
        return {QStringLiteral("table_chart"), QColor(0xFF388E3C)};
    return {QStringLiteral("image"), QColor(0xFF004B93)};
}

FileMark fileRowIcon(const QString &name)
{
    static const QStringList images{"jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "bmp", "tif", "tiff"};
    // QString::section returns the whole text when the separator is absent, so without the dot
    // test a file named just "png" would be taken for an image.
    const QString ext = name.contains(u'.') ? name.section(u'.', -1).toLower() : QString();
    if (ext == u"pdf")
        return {QStringLiteral("picture_as_pdf"), QColor(0xFFDC2626)};
    if (images.contains(ext))
        return {QStringLiteral("image"), QColor(0xFF004B93)};
    return {QStringLiteral("insert_drive_file"), QColor(0xFF004B93)};
}

} // namespace reimb
