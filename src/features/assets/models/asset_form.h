#pragma once

// The asset detail form without its widgets: the values read from a record, the rules that
// tie fields to the status, what blocks a save, the body sent, and the checks of picked photos.

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace asset_form {

struct Form
{
    QString tag, name, brand, serial, value, notes, vendor, contact, cost, repairNotes;
    QString category = QStringLiteral("OTHER");
    QString status = QStringLiteral("IN_STOCK");
    QString condition = QStringLiteral("GOOD");
    std::optional<qint64> assignee;
    std::optional<qint64> department;
    // yyyy-MM-dd or empty for none
    QString issueDate, returnDate, warranty, sentDate, expectedReturn, returnedDate;

    static Form fromRecord(const QJsonObject &record);

    // The status rules, in one step, for a status chosen on the form.
    void changeStatus(const QString &status, const QDate &today);

    // The first rule that stops a save; empty when it may be saved.
    QString blocker(int photoCount) const;
    // "Enter the amount in rupees, like 45000 or 45,000.50." for a value or cost that is not an
    // amount; empty when it is one or blank.
    static QString amountError(const QString &text);

    // The record sent by a save (amounts as "12345.00", blank as "0").
    QJsonObject body() const;

    // Every value by name: what a reload compares to keep the user's edits.
    QVariantMap values() const;
    void setValues(const QVariantMap &values);
};

// The form after a reload: the server's values, except those the user changed since the last
// load (current differs from loaded), which are kept.
Form merged(const Form &loaded, const Form &current, const Form &fresh);

// The statuses offered: REPAIRED only when the form or the stored status is a repair status.
QStringList offeredStatuses(const QString &formStatus, const QString &storedStatus);

// Who holds what: employee id to "name (tag)" texts, " · at repair" for a repair; the asset
// being edited does not count.
QHash<qint64, QStringList> holdingsFrom(const QJsonArray &assets, std::optional<qint64> editing);

struct Picked
{
    QString name;
    qint64 size = 0;
    QByteArray data;
    bool readable = true; // the picker had its content
};
struct PhotoCheck
{
    QList<int> accepted; // indexes into the picked files
    QString problem;     // every problem met, in order; empty when none
};
inline constexpr int kMaxPhotos = 10;
inline constexpr qint64 kMaxPhotoBytes = 1048576;
// Checks a pick against the limits, given how many photos the asset already has.
PhotoCheck checkPhotos(const QList<Picked> &picked, int photoCount);

// A typed amount as sent: "0" when empty, two decimals when it reads as money, else as typed.
QString amountText(const QString &typed);

// The repair-done step applied to the form: returned date, cost, status and assignment.
void completeRepair(Form &form, const QString &destination, const QString &cameBack,
                    const QString &cost, std::optional<qint64> employee,
                    std::optional<qint64> employeeDepartment);

} // namespace asset_form
