/*
 * Turns an asset record from the server into editable form values and back into the JSON a save
 * sends. Form::fromRecord reads the record, changeStatus and completeRepair keep the status and
 * the fields that hang on it in step, blocker and amountError report what is wrong with the input,
 * and body writes the result. values and setValues carry the same fields as a map by name, which
 * lets merged compare three forms field by field. The free functions keep no state between calls.
 */
#include "features/assets/models/asset_form.h"

#include "core/utils/money.h"
#include "features/assets/models/asset_common.h"


using asset_common::text;

namespace asset_form {

namespace {

// The text is passed on without being parsed; null, a missing key or another JSON type becomes the
// empty text that stands for no date.
QString dateText(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

// Only a JSON number counts as an id: null, a missing key and numeric text such as "12" all give
// none. The value passes through a double, which holds whole numbers exactly up to 2^53.
std::optional<qint64> idOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    return static_cast<qint64>(v.toDouble());
}

// The form keeps "no date" as empty text, while the request carries it as JSON null.
QJsonValue orNull(const QString &date)
{
    return date.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(date);
}

// Only an unset id becomes null; an id of 0 is still sent as 0.
QJsonValue orNull(std::optional<qint64> id)
{
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

// Whether the bytes start as a JPEG, PNG or WEBP file does.
bool readsAsImage(const QByteArray &data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return true;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return true;
    // RIFF is a container that other formats such as WAV use too, so the tag at bytes 8 to 11 has
    // to say WEBP as well; bytes 4 to 7 hold a length and are not compared.
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP";
}

} // namespace

// "12345" is read as paise and written back as "12345.00". Text that does not read as money comes
// back trimmed instead of turning into "0", so a typing mistake is not mistaken for a blank.
QString amountText(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    const auto paise = money::parsePaise(t);
    return paise ? money::toFixed(money::fromPaise(*paise), 2) : t;
}

// An empty record gives the same form as a default Form, because missing texts read as empty and
// the three codes fall back to the struct's own defaults. Keep both sets of defaults equal.
Form Form::fromRecord(const QJsonObject &r)
{
    Form f;
    f.tag = text(r.value(QStringLiteral("asset_tag")));
    f.name = text(r.value(QStringLiteral("name")));
    f.brand = text(r.value(QStringLiteral("brand_model")));
    f.serial = text(r.value(QStringLiteral("serial_number")));
    f.value = text(r.value(QStringLiteral("asset_value")));
    f.notes = text(r.value(QStringLiteral("notes")));
    f.vendor = text(r.value(QStringLiteral("repair_vendor")));
    f.contact = text(r.value(QStringLiteral("repair_contact")));
    f.cost = text(r.value(QStringLiteral("repair_cost")));
    f.repairNotes = text(r.value(QStringLiteral("repair_notes")));
    // The fallback also replaces a code that is present but empty, not just a missing one.
    const auto code = [&](const char *key, const QString &fallback) {
        const QString s = text(r.value(QLatin1String(key)));
        return s.isEmpty() ? fallback : s;
    };
    f.category = code("category", QStringLiteral("OTHER"));
    f.status = code("status", QStringLiteral("IN_STOCK"));
    f.condition = code("condition", QStringLiteral("GOOD"));
    f.assignee = idOf(r.value(QStringLiteral("assigned_to")));
    f.department = idOf(r.value(QStringLiteral("department")));
    f.issueDate = dateText(r.value(QStringLiteral("issue_date")));
    f.returnDate = dateText(r.value(QStringLiteral("return_date")));
    f.warranty = dateText(r.value(QStringLiteral("warranty_expiry")));
    f.sentDate = dateText(r.value(QStringLiteral("repair_sent_date")));
    f.expectedReturn = dateText(r.value(QStringLiteral("repair_expected_return")));
    f.returnedDate = dateText(r.value(QStringLiteral("repair_returned_date")));
    return f;
}

// Works from both the old and the new status: leaving ASSIGNED clears the assignment, while the
// return date and the repair fields are prepared only on entering their status. Going from
// ASSIGNED to RETURNED with no return date clears the assignee, department and issue date and sets
// the return date to today.
void Form::changeStatus(const QString &next, const QDate &today)
{
    // Must be read before status is overwritten, since the steps below compare old with new.
    const QString previous = status;
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    status = next;
    // RETURNED keeps a return date already entered; other statuses outside ASSIGNED drop it.
    // Choosing ASSIGNED clears nothing here.
    if (next != u"ASSIGNED") {
        assignee.reset();
        department.reset();
        issueDate.clear();
        if (next != u"RETURNED")
            returnDate.clear();
    }
    if (next == u"RETURNED" && previous != u"RETURNED" && returnDate.isEmpty())
        returnDate = day;
    // A new repair starts with blank details. Choosing UNDER_REPAIR again keeps what was typed,
    // and moving on to another status leaves the details of the repair in place.
    if (next == u"UNDER_REPAIR" && previous != u"UNDER_REPAIR") {
        vendor.clear();
        contact.clear();
        cost.clear();
        repairNotes.clear();
        sentDate = day;
        expectedReturn.clear();
        returnedDate.clear();
    }
}

// The order of the tests decides which message the user sees when several rules fail. Amounts are
// not among these rules; amountError checks them separately.
QString Form::blocker(int photoCount) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Give the asset a name to save it.");
    if (status == u"ASSIGNED" && !assignee)
        return QStringLiteral("Pick who the asset is assigned to.");
    // The form holds no photos itself, so the caller has to pass the current number.
    if (status == u"ASSIGNED" && photoCount == 0)
        return QStringLiteral("Add at least one photo — an asset can't be assigned without one.");
    if (status == u"UNDER_REPAIR" && vendor.trimmed().isEmpty())
        return QStringLiteral("Say who the asset was handed to for repair.");
    return {};
}

QString Form::amountError(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // A blank was let through above because amountText sends it as "0". The sign is tested here
    // and not in amountText, so this check belongs before body.
    const auto paise = money::parsePaise(t);
    if (!paise || *paise < 0)
        return QStringLiteral("Enter the amount in rupees, like 45000 or 45,000.50.");
    return {};
}

// Empty fields are written as "", "0" or null rather than left out, so the set of keys is the same
// for every status.
QJsonObject Form::body() const
{
    // Assignment fields go out only while the status is ASSIGNED, whatever the form holds. After
    // merged, a form can have IN_STOCK from the server beside an assignee the user picked; this
    // test sends null for that assignee.
    const bool assigned = status == u"ASSIGNED";
    QJsonObject b;
    b.insert(QStringLiteral("asset_tag"), tag.trimmed());
    b.insert(QStringLiteral("name"), name.trimmed());
    b.insert(QStringLiteral("category"), category);
    b.insert(QStringLiteral("brand_model"), brand.trimmed());
    b.insert(QStringLiteral("serial_number"), serial.trimmed());
    b.insert(QStringLiteral("asset_value"), amountText(value));
    b.insert(QStringLiteral("assigned_to"), assigned ? orNull(assignee) : QJsonValue(QJsonValue::Null));
    b.insert(QStringLiteral("department"), assigned ? orNull(department) : QJsonValue(QJsonValue::Null));
    b.insert(QStringLiteral("issue_date"), assigned ? orNull(issueDate) : QJsonValue(QJsonValue::Null));
    b.insert(QStringLiteral("return_date"),
             assigned || status == u"RETURNED" ? orNull(returnDate) : QJsonValue(QJsonValue::Null));
    b.insert(QStringLiteral("status"), status);
    b.insert(QStringLiteral("condition"), condition);
    b.insert(QStringLiteral("warranty_expiry"), orNull(warranty));
    b.insert(QStringLiteral("notes"), notes.trimmed());
    // The repair fields are sent under every status, so details of a finished repair stay in the
    // record that is saved.
    b.insert(QStringLiteral("repair_vendor"), vendor.trimmed());
    b.insert(QStringLiteral("repair_contact"), contact.trimmed());
    b.insert(QStringLiteral("repair_sent_date"), orNull(sentDate));
    b.insert(QStringLiteral("repair_expected_return"), orNull(expectedReturn));
    b.insert(QStringLiteral("repair_returned_date"), orNull(returnedDate));
    b.insert(QStringLiteral("repair_cost"), amountText(cost));
    b.insert(QStringLiteral("repair_notes"), repairNotes.trimmed());
    return b;
}

// The key names are shared with setValues. A field added to Form has to be added to both, or
// merged loses its value.
QVariantMap Form::values() const
{
    // An invalid QVariant stands for no id, which keeps it apart from an id of 0.
    const auto id = [](std::optional<qint64> v) { return v ? QVariant(*v) : QVariant(); };
    return {{"tag", tag},           {"name", name},
            {"brand", brand},       {"serial", serial},
            {"value", value},       {"notes", notes},
            {"vendor", vendor},     {"contact", contact},
            {"cost", cost},         {"repairNotes", repairNotes},
            {"category", category}, {"status", status},
            {"condition", condition}, {"assignee", id(assignee)},
            {"department", id(department)}, {"issueDate", issueDate},
            {"returnDate", returnDate}, {"warranty", warranty},
            {"sentDate", sentDate}, {"expectedReturn", expectedReturn},
            {"returnedDate", returnedDate}};
}

// Replaces every field. A key absent from the map leaves its field empty or unset, not at the
// struct's default, so pass a full map such as the one values makes.
void Form::setValues(const QVariantMap &v)
{
    const auto id = [](const QVariant &x) {
        return x.isValid() && !x.isNull() ? std::optional<qint64>(x.toLongLong()) : std::nullopt;
    };
    tag = v.value("tag").toString();
    name = v.value("name").toString();
    brand = v.value("brand").toString();
    serial = v.value("serial").toString();
    value = v.value("value").toString();
    notes = v.value("notes").toString();
    vendor = v.value("vendor").toString();
    contact = v.value("contact").toString();
    cost = v.value("cost").toString();
    repairNotes = v.value("repairNotes").toString();
    category = v.value("category").toString();
    status = v.value("status").toString();
    condition = v.value("condition").toString();
    assignee = id(v.value("assignee"));
    department = id(v.value("department"));
    issueDate = v.value("issueDate").toString();
    returnDate = v.value("returnDate").toString();
    warranty = v.value("warranty").toString();
    sentDate = v.value("sentDate").toString();
    expectedReturn = v.value("expectedReturn").toString();
    returnedDate = v.value("returnedDate").toString();
}

// Starts from the fresh values and lays the user's edits over them. With the name "Chair" loaded,
// "Chair 2" on the form and "Stool" fresh, the result is "Chair 2"; had the form still said
// "Chair", it would be "Stool". An edit typed back to its loaded value counts as no edit.
Form merged(const Form &loaded, const Form &current, const Form &fresh)
{
    const QVariantMap before = loaded.values();
    const QVariantMap now = current.values();
    QVariantMap out = fresh.values();
    for (auto it = now.begin(); it != now.end(); ++it)
        if (it.value() != before.value(it.key()))
            out.insert(it.key(), it.value());
    Form f;
    f.setValues(out);
    return f;
}

QStringList offeredStatuses(const QString &formStatus, const QString &storedStatus)
{
    QStringList out;
    // The stored status keeps REPAIRED on offer after the form has moved elsewhere, so the user
    // can return to it. UNDER_REPAIR counts only when stored: choosing it on the form for an asset
    // stored as IN_STOCK does not add REPAIRED.
    const bool repaired = formStatus == u"REPAIRED" || storedStatus == u"UNDER_REPAIR"
                          || storedStatus == u"REPAIRED";
    for (const QString &s : asset_common::statusCodes())
        if (s != u"REPAIRED" || repaired)
            out << s;
    return out;
}

QHash<qint64, QStringList> holdingsFrom(const QJsonArray &assets, std::optional<qint64> editing)
{
    QHash<qint64, QStringList> out;
    for (const QJsonValue &v : assets) {
        const QJsonObject a = v.toObject();
        const auto holder = idOf(a.value(QStringLiteral("assigned_to")));
        const QString status = text(a.value(QStringLiteral("status")));
        // An asset at repair still counts for its holder; in any other status a leftover
        // assigned_to is ignored.
        if (!holder || (status != u"ASSIGNED" && status != u"UNDER_REPAIR"))
            continue;
        // Without this the asset being edited would be listed among the things its own holder
        // already has.
        if (editing && idOf(a.value(QStringLiteral("id"))) == editing)
            continue;
        QString t = text(a.value(QStringLiteral("name"))) + QStringLiteral(" (")
                    + text(a.value(QStringLiteral("asset_tag"))) + QStringLiteral(")");
        if (status == u"UNDER_REPAIR")
            t += QStringLiteral(" · at repair");
        out[*holder].append(t);
    }
    return out;
}

// Each file meets the tests in turn and the first one it fails gives its message, so a file adds
// at most one problem.
PhotoCheck checkPhotos(const QList<Picked> &picked, int photoCount)
{
    PhotoCheck out;
    static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("webp")};
    // Every file refused is named, in the picker's order.
    QStringList problems;
    for (int i = 0; i < picked.size(); ++i) {
        const Picked &p = picked.at(i);
        // The last dot decides: "a.b.PNG" gives "png", while a name without a dot gives an empty
        // extension, which is refused below.
        const int dot = p.name.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot < 0 ? QString() : p.name.mid(dot + 1).toLower();
        if (!p.readable) {
            problems.append(QStringLiteral("Could not read “") + p.name + QStringLiteral("”."));
            continue;
        }
        // The content decides too: a renamed file that is no image is refused like one.
        if (!kinds.contains(ext) || !readsAsImage(p.data)) {
            problems.append(QStringLiteral("“") + p.name +
                            QStringLiteral("” is not a JPG, PNG or WEBP image."));
            continue;
        }
        // A file of exactly 1048576 bytes passes. The size compared is the one recorded with the
        // pick, not the length of data.
        if (p.size > kMaxPhotoBytes) {
            problems.append(QStringLiteral("“") + p.name +
                            QStringLiteral("” is larger than 1 MB."));
            continue;
        }
        // Files accepted earlier in this pick count too: with 8 photos and four good files, the
        // first two are accepted and the third ends the loop, so the message appears once. Files
        // refused above take up no place.
        if (photoCount + out.accepted.size() >= kMaxPhotos) {
            problems.append(QStringLiteral("An asset can carry 10 photos at most."));
            break;
        }
        // These are positions in picked, so they hold only while the caller keeps that list
        // unchanged.
        out.accepted.append(i);
    }
    out.problem = problems.join(QLatin1Char(' '));
    return out;
}

// Sets the status directly instead of through changeStatus. The vendor, sent date and repair notes
// stay untouched, so the save that follows still carries them. employee and employeeDepartment are
// used only when the destination is ASSIGNED.
void completeRepair(Form &form, const QString &destination, const QString &cameBack,
                    const QString &cost, std::optional<qint64> employee,
                    std::optional<qint64> employeeDepartment)
{
    form.returnedDate = cameBack;
    form.cost = cost.trimmed();
    form.status = destination;
    if (destination == u"ASSIGNED") {
        form.assignee = employee;
        form.department = employeeDepartment;
        // The day the asset came back is also the first day of the new assignment.
        form.issueDate = cameBack;
        form.returnDate.clear();
    } else {
        form.assignee.reset();
        form.department.reset();
        form.issueDate.clear();
        form.returnDate.clear();
    }
}

} // namespace asset_form
