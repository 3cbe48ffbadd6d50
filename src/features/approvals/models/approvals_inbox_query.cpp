/*
 * Keeps the tables of kinds, age buckets and onboarding types, and turns one set of InboxFilters
 * into query pairs, a summary line and chips. params, summary, hasFilters and activeChips each
 * read the filter fields on their own, so a new filter has to be added to all four. The chip ids
 * that activeChips makes are what removeChip takes back. setStatus and setKind also clear the
 * filters that depend on them, which writing the public fields directly does not do.
 */
#include "features/approvals/models/approvals_inbox_query.h"

#include "core/json.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QLocale>

namespace approvals_inbox {

namespace {

const QString kOnboardingKind = QStringLiteral("ONBOARDING");
const QString kPendingStatus = QStringLiteral("PENDING");

QString inboxDay(const QDate &date, const QString &pattern)
{
    // The locale is fixed so that month names stay English whatever the system language, as in "1
    // Mar 2025".
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, pattern);
}

const AgeBucket *bucketOf(const QString &label)
{
    // The loop must bind by reference: the returned pointer leads into the static list of
    // ageBuckets() and stays valid, while one to a loop copy would dangle.
    for (const AgeBucket &b : ageBuckets()) {
        if (b.label == label)
            return &b;
    }
    return nullptr;
}

QString personName(const QJsonObject &person)
{
    return json::text(person, QStringLiteral("name"));
}

} // namespace

QString personRoleName(PersonRole role)
{
    switch (role) {
    case PersonRole::Approver:
        return QStringLiteral("Approver");
    case PersonRole::Party:
        return QStringLiteral("Party");
    case PersonRole::Requester:
        // Leaves the switch for the return below, which also serves a value outside the enum. With
        // no default label, a compiler that checks enum switches can point out a new role.
        break;
    }
    return QStringLiteral("Requester");
}

const QStringList &kindCodes()
{
    static const QStringList codes{QStringLiteral("SALE"),         QStringLiteral("PURCHASE"),
                                   QStringLiteral("PAYMENT"),      QStringLiteral("ONBOARDING"),
                                   QStringLiteral("PROFILE_EDIT"), QStringLiteral("STAMP_DUTY"),
                                   QStringLiteral("TDS")};
    return codes;
}

QString kindLabel(const QString &kind)
{
    // Matched to kindCodes() by position: PURCHASE is at index 1 and so reads "Buy". A code added
    // there needs its label at the same index here, or labels.at(i) picks the wrong text or runs
    // past the end.
    static const QStringList labels{QStringLiteral("Sale"),       QStringLiteral("Buy"),
                                    QStringLiteral("Payment"),    QStringLiteral("Onboarding"),
                                    QStringLiteral("Client/BA Edit"), QStringLiteral("Stamp Duty"),
                                    QStringLiteral("TDS")};
    const qsizetype i = kindCodes().indexOf(kind);
    return i < 0 ? kind : labels.at(i);
}

const QList<AgeBucket> &ageBuckets()
{
    // Both bounds are inclusive, so "7+ d" starts at 8 because day 7 belongs to "4-7 d". The label
    // is also the key held in InboxFilters::age and looked up by bucketOf.
    static const QList<AgeBucket> buckets{
        {QStringLiteral("0-1 d"), std::nullopt, 1},
        {QStringLiteral("2-3 d"), 2, 3},
        {QStringLiteral("4-7 d"), 4, 7},
        {QStringLiteral("7+ d"), 8, std::nullopt},
    };
    return buckets;
}

// INTRODUCER has no short label and gives an empty text. Callers choose the substitute:
// onbTypeChipLabel takes the type's own label, summary and activeChips show the code.
QString onbTypeShortLabel(const QString &code)
{
    if (code == QLatin1String("CLIENT"))
        return QStringLiteral("Direct Client");
    if (code == QLatin1String("ASSOCIATE_CLIENT"))
        return QStringLiteral("Assoc. Reference");
    if (code == QLatin1String("ASSOCIATE"))
        return QStringLiteral("Direct Associate");
    if (code == QLatin1String("ASSOCIATE_AS_CLIENT"))
        return QStringLiteral("Assoc. as Client");
    return {};
}

QString onbTypeChipLabel(const QString &code)
{
    const QString shortLabel = onbTypeShortLabel(code);
    return shortLabel.isEmpty() ? OnboardingTypeOptions::label(code) : shortLabel;
}

const QList<OnbGroup> &onbGroups()
{
    static const QList<OnbGroup> groups{
        {QStringLiteral("Client Type"), {QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT")}},
        {QStringLiteral("Associate Type"),
         {QStringLiteral("ASSOCIATE"), QStringLiteral("ASSOCIATE_AS_CLIENT")}},
        {QStringLiteral("Introducer Type"), {QStringLiteral("INTRODUCER")}},
    };
    return groups;
}

QStringList queryToArg(const QueryTexts &query)
{
    QStringList arg;
    // The pairs (status, PENDING) and (q, abc) become the four strings status, PENDING, q, abc;
    // order and repeated keys survive the way there and back.
    for (const auto &[key, value] : query)
        arg << key << value;
    return arg;
}

QueryTexts queryFromArg(const QStringList &arg)
{
    QueryTexts query;
    // Testing i + 1 drops a last key that has no value: five strings give two pairs, and an empty
    // list gives none.
    for (qsizetype i = 0; i + 1 < arg.size(); i += 2)
        query.append({arg.at(i), arg.at(i + 1)});
    return query;
}

QString failureText(const QString &error)
{
    return QStringLiteral("Exception: ") + error;
}

QueryTexts InboxFilters::params() const
{
    QueryTexts p;
    // Status and date basis are sent even at their defaults; every other filter adds a pair only
    // when it is set.
    p.append({QStringLiteral("status"), status});
    p.append({QStringLiteral("date_basis"), dateBasis});
    if (!kinds.isEmpty())
        p.append({QStringLiteral("kind"), kinds.join(QLatin1Char(','))});
    // onbType is a public field and can be set without the kind, so the kind is checked again
    // before the type is sent.
    if (!onbType.isEmpty() && kinds.contains(kOnboardingKind))
        p.append({QStringLiteral("onb_type"), onbType});
    if (person) {
        // A requester or approver is sent by record id, a party by its name as search text.
        switch (personRole) {
        case PersonRole::Requester:
            p.append({QStringLiteral("requester_id"), json::text(*person, QStringLiteral("id"))});
            break;
        case PersonRole::Approver:
            p.append({QStringLiteral("actor_id"), json::text(*person, QStringLiteral("id"))});
            break;
        case PersonRole::Party:
            p.append({QStringLiteral("party_q"), personName(*person)});
            break;
        }
    }
    const QString q = query.trimmed();
    // A search of spaces only sends nothing, and outer spaces are cut from the value sent, while
    // the summary and the chip show the text as typed.
    if (!q.isEmpty()) {
        p.append({QStringLiteral("q"), q});
        p.append({QStringLiteral("match"), QStringLiteral("both")});
    }
    if (range) {
        p.append({QStringLiteral("date_from"), range->first.toString(QStringLiteral("yyyy-MM-dd"))});
        p.append({QStringLiteral("date_to"), range->second.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    // "2-3 d" sends both bounds, 2 and 3; "0-1 d" sends only a maximum of 1 and "7+ d" only a
    // minimum of 8. A label outside the table finds no bucket and sends nothing.
    if (const AgeBucket *b = age.isEmpty() ? nullptr : bucketOf(age)) {
        if (b->minDays)
            p.append({QStringLiteral("age_min_days"), QString::number(*b->minDays)});
        if (b->maxDays)
            p.append({QStringLiteral("age_max_days"), QString::number(*b->maxDays)});
    }
    return p;
}

// The status part is always there, so the line is never empty. With the kinds SALE and TDS chosen
// and the rest at default it reads "Pending · Sale + TDS".
QString InboxFilters::summary() const
{
    QStringList parts;
    if (person)
        parts << personRoleName(personRole) + QStringLiteral(": ") + personName(*person);
    // Makes "Rejected" out of REJECTED; ALL would come out as a bare "All" and so has its own
    // text.
    parts << (status == QLatin1String("ALL") ? QStringLiteral("All statuses")
                                              : status.left(1).toUpper() + status.mid(1).toLower());
    if (!kinds.isEmpty()) {
        QStringList labels;
        for (const QString &k : kinds)
            labels << kindLabel(k);
        parts << labels.join(QStringLiteral(" + "));
    }
    if (!onbType.isEmpty()) {
        const QString shortLabel = onbTypeShortLabel(onbType);
        parts << (shortLabel.isEmpty() ? onbType : shortLabel);
    }
    if (range) {
        // Any basis other than "decided" reads as "Requested".
        const QString basis = dateBasis == QLatin1String("decided") ? QStringLiteral("Decided")
                                                                      : QStringLiteral("Requested");
        parts << basis + QLatin1Char(' ') + inboxDay(range->first, QStringLiteral("d MMM yyyy")) +
                     QStringLiteral(" – ") + inboxDay(range->second, QStringLiteral("d MMM yyyy"));
    }
    if (!age.isEmpty())
        parts << QStringLiteral("Waiting ") + age;
    if (!query.trimmed().isEmpty())
        parts << QStringLiteral("Search \"") + query + QLatin1Char('"');
    return parts.join(QStringLiteral(" · "));
}

bool InboxFilters::hasFilters() const
{
    // The search is trimmed as in params, summary and activeChips, so typed spaces alone do not
    // count as a filter.
    return person || status != kPendingStatus || !kinds.isEmpty() || !onbType.isEmpty() ||
           range || !age.isEmpty() || !query.trimmed().isEmpty();
}

QList<ActiveChip> InboxFilters::activeChips() const
{
    QList<ActiveChip> chips;
    if (!hasFilters())
        return chips;
    if (person)
        chips.append({QStringLiteral("person"),
                      personRoleName(personRole) + QStringLiteral(": ") + personName(*person)});
    if (status != kPendingStatus)
        chips.append({QStringLiteral("status"), QStringLiteral("Status: ") + status});
    // One chip for each kind, with the code in its id ("kind:SALE"), so that removeChip can take
    // out a single kind and leave the others.
    for (const QString &k : kinds)
        chips.append({QStringLiteral("kind:") + k, kindLabel(k)});
    if (!onbType.isEmpty()) {
        const QString shortLabel = onbTypeShortLabel(onbType);
        chips.append({QStringLiteral("onb"), shortLabel.isEmpty() ? onbType : shortLabel});
    }
    if (range) {
        const QString basis = dateBasis == QLatin1String("decided") ? QStringLiteral("Decided")
                                                                      : QStringLiteral("Requested");
        // The chip leaves out the year, which the summary shows.
        chips.append({QStringLiteral("dates"),
                      basis + QLatin1Char(' ') + inboxDay(range->first, QStringLiteral("d MMM")) +
                          QStringLiteral("–") + inboxDay(range->second, QStringLiteral("d MMM"))});
    }
    if (!age.isEmpty())
        chips.append({QStringLiteral("age"), QStringLiteral("Age: ") + age});
    if (!query.trimmed().isEmpty())
        chips.append({QStringLiteral("search"), QLatin1Char('"') + query + QLatin1Char('"')});
    return chips;
}

void InboxFilters::setStatus(const QString &value)
{
    status = value;
    // The age buckets count days of waiting, so they go with every status but PENDING, ALL
    // included.
    if (status != kPendingStatus)
        age.clear();
}

void InboxFilters::setKind(const QString &kind, bool on)
{
    // Removing first keeps a kind from being listed twice. Switching on one already chosen moves
    // it to the end: SALE, TDS becomes TDS, SALE.
    kinds.removeAll(kind);
    if (on)
        kinds.append(kind);
    if (!kinds.contains(kOnboardingKind))
        onbType.clear();
}

// An unknown id changes nothing. Removing the person keeps the chosen role, and removing the dates
// keeps the date basis.
void InboxFilters::removeChip(const QString &id)
{
    if (id == QLatin1String("person"))
        person.reset();
    else if (id == QLatin1String("status"))
        status = kPendingStatus;
    else if (id.startsWith(QLatin1String("kind:")))
        setKind(id.mid(5), false);
    else if (id == QLatin1String("onb"))
        onbType.clear();
    else if (id == QLatin1String("dates"))
        range.reset();
    else if (id == QLatin1String("age"))
        age.clear();
    else if (id == QLatin1String("search"))
        query.clear();
}

// Assigning a fresh object also resets the role and the date basis, and covers any field added
// later through its initializer.
void InboxFilters::clear()
{
    *this = InboxFilters();
}

} // namespace approvals_inbox
