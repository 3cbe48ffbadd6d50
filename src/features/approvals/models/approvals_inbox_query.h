#pragma once

// The approvals inbox's filters and what they make: the query sent to the approvals queue, the
// one-line summary that becomes the report's scope, and the removable chips of the filters in
// force. Plain values, no widgets: the screen holds one and redraws from it.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace approvals_inbox {

using QueryTexts = QList<QPair<QString, QString>>;

// How the chosen person filters the queue.
enum class PersonRole { Requester, Approver, Party };

// "Requester", "Approver" or "Party".
QString personRoleName(PersonRole role);

// The kind codes of the kind table, in its order, and their labels ("Sale", "Buy", ...); a
// code outside the table is its own label.
const QStringList &kindCodes();
QString kindLabel(const QString &kind);

// One age chip: the waiting days it covers (none: open).
struct AgeBucket
{
    QString label;
    std::optional<int> minDays;
    std::optional<int> maxDays;
};
const QList<AgeBucket> &ageBuckets();

// The short onboarding-type labels ("Direct Client", "Assoc. Reference", ...); empty for a
// code the table lacks.
QString onbTypeShortLabel(const QString &code);
// The label of an onboarding-type chip: the short label, else the onboarding type's own label.
QString onbTypeChipLabel(const QString &code);
// The three sides of the onboarding-type bar: heading and codes.
struct OnbGroup
{
    QString heading;
    QStringList codes;
};
const QList<OnbGroup> &onbGroups();

// A query as a route argument (keys and values alternating) and back.
QStringList queryToArg(const QueryTexts &query);
QueryTexts queryFromArg(const QStringList &arg);

// A failed load or download as these screens show it.
QString failureText(const QString &error);

// One removable chip of a filter in force.
struct ActiveChip
{
    QString id; // "person", "status", "kind:<code>", "onb", "dates", "age", "search"
    QString text;
};

struct InboxFilters
{
    std::optional<QJsonObject> person; // a person record of the people list
    PersonRole personRole = PersonRole::Requester;
    QString status = QStringLiteral("PENDING"); // PENDING, APPROVED, REJECTED or ALL
    QStringList kinds;                          // in the order they were chosen
    QString onbType;                            // empty: any
    std::optional<QPair<QDate, QDate>> range;   // first and last day
    QString dateBasis = QStringLiteral("requested"); // or "decided"
    QString age;                                // an age chip label; empty: any
    QString query;                              // the applied search, as typed

    // The queue's query, in the order it is sent.
    QueryTexts params() const;
    // The filters in one line ("Pending" with defaults only).
    QString summary() const;
    // Any filter off its default (role and date basis alone never count).
    bool hasFilters() const;
    QList<ActiveChip> activeChips() const;

    // Status: leaving PENDING drops the age filter.
    void setStatus(const QString &value);
    // Adds or removes a kind; the onboarding type goes when ONBOARDING is no longer chosen.
    void setKind(const QString &kind, bool on);
    // Removes the filter of a chip of activeChips().
    void removeChip(const QString &id);
    // Every filter back to its default.
    void clear();
};

} // namespace approvals_inbox
