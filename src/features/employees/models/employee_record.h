#pragma once

// One employee's master record as the record page edits it: the form values read from the
// record (with the read rules of each key), the checks before a save, and the update body.

#include "features/employees/models/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct EmployeeForm
{
    std::optional<qint64> department;
    std::optional<qint64> designation;
    std::optional<qint64> manager;
    QList<qint64> otherDepartments;
    QString employmentType = QStringLiteral("FULL_TIME");
    QString status = QStringLiteral("ACTIVE");
    int weekOff = 6;
    std::optional<QString> gender;
    QString code, hours, shift, joining, birth, phone, altPhone, personalEmail, address,
        contactName, contactPhone, bankName, account, ifsc, pan, uan, esic, pf;
    QStringList companyEmails, companyPhones;

    // Fills the form key by key; a value of a type the key does not accept throws AppError
    // naming the key, leaving the keys read before it filled.
    void fill(const QJsonObject &record);
};

namespace employee_record {

// Who is saving: HR sends every key; the owner of the record only the personal ones.
enum class Saver { Hr, Owner };

// "Enter valid working hours per day", "Working hours must be more than 0 and at most 24",
// "Employee code can't be blank"; none when the form may be sent.
std::optional<QString> checkForSave(const EmployeeForm &form, Saver saver);
// The update body, keys in the record's order; HR's 28 keys, or the owner's 15.
OrderedJson updateBody(const EmployeeForm &form, Saver saver);
// The designation when it is under the department (or no department is chosen); else none.
std::optional<qint64> designationUnder(const std::optional<qint64> &designation,
                                       const std::optional<qint64> &department,
                                       const QList<QJsonObject> &designations);

struct Choice
{
    QString code;
    QString label;
};
const QList<Choice> &employmentTypes();
const QList<Choice> &statuses();
const QList<Choice> &genders();
const QStringList &weekDays(); // Monday .. Sunday

} // namespace employee_record
