/*
 * Carries an employee record from JSON to an editable form and back to an update body.
 * EmployeeForm::fill reads strictly and throws AppError on a value of the wrong type. checkForSave
 * then has to pass before updateBody runs, because updateBody converts the hours without checking
 * them again. The Saver decides both what is checked and which keys are sent, with the job fields
 * going out for Hr only. designationUnder keeps a chosen designation consistent with the
 * department, and the lists at the end hold the choices and the weekday names.
 */
#include "features/employees/models/employee_record.h"

#include "core/app_error.h"
#include "features/hrms_client/models/person_name.h"
#include "features/leave/models/leave_calendar.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A JSON integer (a whole number) or null; anything else is a wrong type.
std::optional<qint64> intOrNull(const QJsonObject &record, const QString &key)
{
    // A missing key gives an undefined value, which is treated like null.
    const QJsonValue v = record.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 7.0 passes as 7, while 7.5 does not survive the round trip and throws below. The text
        // "7" throws too, as only JSON numbers are taken.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
    }
    throw AppError(QStringLiteral("This record cannot be read: \"%1\" is not a whole number.").arg(key));
}

// A JSON string or null.
QString textOrNull(const QJsonObject &record, const QString &key)
{
    // Null, a missing key and "" all come back as an empty text, so a caller that must tell them
    // apart has to look at the value itself, as fill does for gender.
    const QJsonValue v = record.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    if (v.isString())
        return v.toString();
    throw AppError(QStringLiteral("This record cannot be read: \"%1\" is not a text.").arg(key));
}

// Only the container's type is checked here. The items are converted by person_name::text instead
// of going through textOrNull.
QStringList textList(const QJsonObject &record, const QString &key)
{
    const QJsonValue v = record.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isArray())
        throw AppError(QStringLiteral("This record cannot be read: \"%1\" is not a list.").arg(key));
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out << person_name::text(item);
    return out;
}

// Order and duplicates are kept: " 12 ", "  ", "12" becomes "12", "12".
QStringList trimmedEntries(const QStringList &entries)
{
    QStringList out;
    for (const QString &e : entries)
        if (!e.trimmed().isEmpty())
            out << e.trimmed();
    return out;
}

QJsonValue orNull(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue textOrNullValue(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

// Fields are assigned as they are read, so when a read throws, those above it already hold the new
// record's values and those below still hold the old ones. Do not go on using the form after a
// throw.
void EmployeeForm::fill(const QJsonObject &r)
{
    department = intOrNull(r, QStringLiteral("department"));
    designation = intOrNull(r, QStringLiteral("designation"));
    manager = intOrNull(r, QStringLiteral("reporting_manager"));
    otherDepartments.clear();
    const QJsonValue others = r.value(QStringLiteral("additional_departments"));
    if (!others.isNull() && !others.isUndefined()) {
        if (!others.isArray())
            throw AppError(QStringLiteral(
                "This record cannot be read: \"additional_departments\" is not a list."));
        for (const QJsonValue &id : others.toArray()) {
            // The bare id is wrapped in a one-key object so that intOrNull can apply its rules to
            // it. 3, null, 5 gives 3 and 5, and 2.5 throws a message that names "id".
            const QJsonObject one{{QStringLiteral("id"), id}};
            if (const std::optional<qint64> v = intOrNull(one, QStringLiteral("id")))
                otherDepartments << *v;
        }
    }
    const QString type = textOrNull(r, QStringLiteral("employment_type"));
    // An unset type or status gets a default, which must stay one of the values in employmentTypes
    // and statuses. Other texts are kept as they came, without a check against those lists.
    employmentType = type.isEmpty() ? QStringLiteral("FULL_TIME") : type;
    const QString st = textOrNull(r, QStringLiteral("status"));
    status = st.isEmpty() ? QStringLiteral("ACTIVE") : st;
    // Only a weekday 0 (Monday) to 6 (Sunday) is kept; anything else reads as Sunday.
    weekOff = leave_calendar::weekOffDayFrom(r.value(QStringLiteral("week_off_day"))).value_or(6);
    if (weekOff < 0 || weekOff > 6)
        weekOff = 6;
    const QJsonValue g = r.value(QStringLiteral("gender"));
    // Unset and empty stay distinct here: null resets the optional, while "" is stored as a value,
    // and updateBody sends each back as it was.
    if (g.isNull() || g.isUndefined())
        gender.reset();
    else
        gender = textOrNull(r, QStringLiteral("gender"));
    code = person_name::text(r.value(QStringLiteral("employee_code")));
    hours = person_name::text(r.value(QStringLiteral("daily_work_hours")));
    shift = person_name::text(r.value(QStringLiteral("shift_start_time")));
    // Keeps the first five characters, so "09:30:00" becomes "09:30". Shorter texts stay whole.
    if (shift.size() >= 5)
        shift = shift.left(5);
    joining = textOrNull(r, QStringLiteral("date_of_joining"));
    birth = textOrNull(r, QStringLiteral("date_of_birth"));
    phone = textOrNull(r, QStringLiteral("phone"));
    altPhone = textOrNull(r, QStringLiteral("alternate_phone"));
    personalEmail = textOrNull(r, QStringLiteral("personal_email"));
    address = textOrNull(r, QStringLiteral("address"));
    contactName = textOrNull(r, QStringLiteral("emergency_contact_name"));
    contactPhone = textOrNull(r, QStringLiteral("emergency_contact_phone"));
    bankName = textOrNull(r, QStringLiteral("bank_name"));
    account = textOrNull(r, QStringLiteral("bank_account_number"));
    ifsc = textOrNull(r, QStringLiteral("bank_ifsc"));
    pan = textOrNull(r, QStringLiteral("pan_number"));
    uan = textOrNull(r, QStringLiteral("uan_number"));
    esic = textOrNull(r, QStringLiteral("esic_number"));
    pf = textOrNull(r, QStringLiteral("pf_number"));
    companyEmails = textList(r, QStringLiteral("company_emails"));
    companyPhones = textList(r, QStringLiteral("company_phones"));
}

namespace employee_record {

// Returns the first problem as a message for the user, or nothing when the form can be saved.
// Savers other than Hr pass at once, because updateBody sends neither the hours nor the code for
// them.
std::optional<QString> checkForSave(const EmployeeForm &form, Saver saver)
{
    if (saver == Saver::Hr) {
        const QString hours = form.hours.trimmed();
        // Blank hours are allowed, since updateBody then leaves the key out.
        if (!hours.isEmpty()) {
            bool ok = false;
            const double h = hours.toDouble(&ok);
            if (!ok || !std::isfinite(h))
                return QStringLiteral("Enter valid working hours per day");
            // 0 is refused, 0.5 and 24 pass, 24.5 is refused.
            if (h <= 0 || h > 24)
                return QStringLiteral("Working hours must be more than 0 and at most 24");
        }
        // Tests the code in the form updateBody sends, so one made only of spaces counts as blank.
        if (form.code.trimmed().toUpper().isEmpty())
            return QStringLiteral("Employee code can't be blank");
    }
    return std::nullopt;
}

OrderedJson updateBody(const EmployeeForm &f, Saver saver)
{
    const bool hr = saver == Saver::Hr;
    OrderedJson body;
    if (hr) {
        body.insert(QStringLiteral("employee_code"), f.code.trimmed().toUpper());
        body.insert(QStringLiteral("department"), orNull(f.department));
        QJsonArray others;
        // The main department is not repeated among the additional ones: department 3 with others
        // 3, 5 sends only 5. With no main department, all of them go out.
        for (qint64 id : f.otherDepartments)
            if (!f.department || id != *f.department)
                others.append(id);
        body.insert(QStringLiteral("additional_departments"), others);
        body.insert(QStringLiteral("designation"), orNull(f.designation));
        body.insert(QStringLiteral("reporting_manager"), orNull(f.manager));
        body.insert(QStringLiteral("employment_type"), f.employmentType);
        body.insert(QStringLiteral("status"), f.status);
        const QString hours = f.hours.trimmed();
        if (!hours.isEmpty())
            body.insertDecimal(QStringLiteral("daily_work_hours"), hours.toDouble());
        const QString shift = f.shift.trimmed();
        if (!shift.isEmpty())
            body.insert(QStringLiteral("shift_start_time"), shift);
        body.insert(QStringLiteral("week_off_day"), f.weekOff);
    }
    body.insert(QStringLiteral("gender"),
                f.gender ? QJsonValue(*f.gender) : QJsonValue(QJsonValue::Null));
    // An empty date is sent as null rather than as an empty text.
    if (hr)
        body.insert(QStringLiteral("date_of_joining"), textOrNullValue(f.joining));
    body.insert(QStringLiteral("date_of_birth"), textOrNullValue(f.birth));
    body.insert(QStringLiteral("phone"), f.phone);
    body.insert(QStringLiteral("alternate_phone"), f.altPhone.trimmed());
    body.insert(QStringLiteral("personal_email"), f.personalEmail.trimmed());
    if (hr) {
        // Both lists are sent even when nothing is left after trimming, as an empty array.
        body.insert(QStringLiteral("company_emails"), QJsonArray::fromStringList(trimmedEntries(f.companyEmails)));
        body.insert(QStringLiteral("company_phones"), QJsonArray::fromStringList(trimmedEntries(f.companyPhones)));
    }
    body.insert(QStringLiteral("address"), f.address);
    body.insert(QStringLiteral("emergency_contact_name"), f.contactName);
    body.insert(QStringLiteral("emergency_contact_phone"), f.contactPhone);
    body.insert(QStringLiteral("bank_name"), f.bankName);
    body.insert(QStringLiteral("bank_account_number"), f.account);
    body.insert(QStringLiteral("bank_ifsc"), f.ifsc);
    body.insert(QStringLiteral("pan_number"), f.pan);
    body.insert(QStringLiteral("uan_number"), f.uan);
    body.insert(QStringLiteral("esic_number"), f.esic);
    body.insert(QStringLiteral("pf_number"), f.pf);
    return body;
}

// Returns the designation if it may stay selected under the department, otherwise nothing. Take
// designation 4, listed under department 2: it stays for department 2 or for no department, and is
// cleared for department 3. A designation not in the list is cleared as well, so the list must be
// loaded before this is called.
std::optional<qint64> designationUnder(const std::optional<qint64> &designation,
                                       const std::optional<qint64> &department,
                                       const QList<QJsonObject> &designations)
{
    if (!designation)
        return std::nullopt;
    for (const QJsonObject &d : designations) {
        // A missing or non-whole id reads as -1, so such a row is passed over for any real id. The
        // first row that matches decides the result.
        if (d.value(QStringLiteral("id")).toInteger(-1) != *designation)
            continue;
        if (!department)
            return designation;
        return d.value(QStringLiteral("department")).toInteger(-1) == *department
                   ? designation
                   : std::nullopt;
    }
    return std::nullopt;
}

// Each entry pairs the stored value with its label. The list is built on the first call and lives
// until the program ends, so the reference can be kept.
const QList<Choice> &employmentTypes()
{
    static const QList<Choice> list{{QStringLiteral("FULL_TIME"), QStringLiteral("Full-time")},
                                    {QStringLiteral("PROBATION"), QStringLiteral("Probation")},
                                    {QStringLiteral("PART_TIME"), QStringLiteral("Part-time")},
                                    {QStringLiteral("CONTRACT"), QStringLiteral("Contract")},
                                    {QStringLiteral("INTERN"), QStringLiteral("Intern")}};
    return list;
}

const QList<Choice> &statuses()
{
    static const QList<Choice> list{{QStringLiteral("ACTIVE"), QStringLiteral("Active")},
                                    {QStringLiteral("ON_LEAVE"), QStringLiteral("On Leave")},
                                    {QStringLiteral("RESIGNED"), QStringLiteral("Resigned")},
                                    {QStringLiteral("TERMINATED"), QStringLiteral("Terminated")}};
    return list;
}

const QList<Choice> &genders()
{
    static const QList<Choice> list{{QStringLiteral("MALE"), QStringLiteral("Male")},
                                    {QStringLiteral("FEMALE"), QStringLiteral("Female")},
                                    {QStringLiteral("OTHER"), QStringLiteral("Other")}};
    return list;
}

// The position is the number held in EmployeeForm::weekOff and sent as week_off_day: 0 is Monday
// and 6 is Sunday. Reordering or translating by position must keep that match.
const QStringList &weekDays()
{
    static const QStringList days{QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                                  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                  QStringLiteral("Friday"),   QStringLiteral("Saturday"),
                                  QStringLiteral("Sunday")};
    return days;
}

} // namespace employee_record
