/*
 * Builds trainer drafts, writes them back as JSON, checks their contact details and ranks people
 * against a typed text. The employee id alone decides which kind a draft is: toJson and
 * trainerBlocker both branch on it. The search runs through options, which calls matches and adds
 * the typed text itself when no listed person bears exactly that name. Drafts made by colleague
 * and outsider carry addedNow, those made by saved do not, and trainerBlocker demands an e-mail
 * only where it is set.
 */
#include "features/training/models/training_trainers.h"

#include "features/hrms_client/models/person_name.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A field holding the word "null" as text counts as empty, so it does not show up as a contact
// detail.
QString clean(const QJsonValue &v)
{
    const QString t = person_name::str(v);
    return t == u"null" ? QString() : t;
}

} // namespace

TrainingTrainerDraft TrainingTrainerDraft::colleague(const QJsonObject &record)
{
    TrainingTrainerDraft d;
    d.addedNow = true;
    // The record needs a numeric id: toInteger gives 0 for anything else, and the optional would
    // still count as set.
    d.employee = record.value(QStringLiteral("id")).toInteger();
    d.name = person_name::personName(record);
    d.person = record;
    d.email = clean(record.value(QStringLiteral("email")));
    d.phone = clean(record.value(QStringLiteral("phone")));
    return d;
}

TrainingTrainerDraft TrainingTrainerDraft::outsider(const QString &name)
{
    TrainingTrainerDraft d;
    d.addedNow = true;
    d.name = name;
    return d;
}

TrainingTrainerDraft TrainingTrainerDraft::saved(const QJsonObject &entry)
{
    TrainingTrainerDraft d;
    const QJsonValue e = entry.value(QStringLiteral("employee"));
    // Only a JSON number makes this a colleague. A missing or null id leaves employee unset, and
    // the entry is treated as an outside trainer.
    if (e.isDouble())
        d.employee = e.toInteger();
    d.name = person_name::text(entry.value(QStringLiteral("name")));
    d.email = clean(entry.value(QStringLiteral("email")));
    d.phone = clean(entry.value(QStringLiteral("phone")));
    return d;
}

QJsonObject TrainingTrainerDraft::toJson() const
{
    // For a colleague the id is written alone; name, e-mail and phone held in the draft are left
    // out.
    if (employee)
        return QJsonObject{{"employee", *employee}};
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("email"), email.trimmed());
    o.insert(QStringLiteral("phone"), phone.trimmed());
    return o;
}

bool training_trainers::trainingLooksLikeEmail(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return re.match(text.trimmed()).hasMatch();
}

bool training_trainers::trainingLooksLikePhone(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9+\\-() ]{6,20}$"));
    const QString t = text.trimmed();
    // The pattern alone would accept "+91 (0)-", which has eight allowed characters but three
    // digits; the count below turns it down.
    if (!re.match(t).hasMatch())
        return false;
    // Six signs of punctuation are not a number.
    return std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) >= 6;
}

QList<QJsonObject> training_trainers::matches(const QList<QJsonObject> &people, const QSet<qint64> &taken,
                                              const QString &typed)
{
    const QString q = typed.trimmed().toLower();
    if (q.size() < 2)
        return {};
    struct Ranked
    {
        int rank;
        QString key;
        QJsonObject person;
    };
    QList<Ranked> found;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (const QJsonObject &p : people) {
        if (taken.contains(p.value(QStringLiteral("id")).toInteger()))
            continue;
        // The username stands in when there is no full name, so such people can still reach the
        // two better ranks.
        QString name = person_name::str(p.value(QStringLiteral("full_name")));
        if (name.isEmpty())
            name = person_name::str(p.value(QStringLiteral("username")));
        name = name.toLower();
        const QStringList words = name.split(spaces, Qt::SkipEmptyParts);
        int rank = -1;
        // A lower rank is a better hit. For "an", "Anita Rao" gets 0 and "Ravi Anand" gets 1; a
        // hit elsewhere in the person's search text gets 2, and -1 drops the person.
        if (name.startsWith(q))
            rank = 0;
        else if (std::any_of(words.begin(), words.end(),
                             [&q](const QString &w) { return w.startsWith(q); }))
            rank = 1;
        else if (person_name::personHaystack(p).contains(q))
            rank = 2;
        if (rank >= 0)
            found << Ranked{rank, person_name::personSortKey(p), p};
    }
    // Rank decides first, then the sort key; full ties keep the order of the input list.
    std::stable_sort(found.begin(), found.end(), [](const Ranked &a, const Ranked &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.key < b.key;
    });
    QList<QJsonObject> out;
    // The cut comes after the sort, so the best six stay and not the first six found.
    for (int i = 0; i < found.size() && i < 6; ++i)
        out << found.at(i).person;
    return out;
}

QList<training_trainers::Option> training_trainers::options(const QList<QJsonObject> &people,
                                                           const QSet<qint64> &taken, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.size() < 2)
        return {};
    QList<Option> out;
    bool exact = false;
    for (const QJsonObject &p : matches(people, taken, typed)) {
        out << Option{p, {}};
        // The whole name must match, ignoring case; a name that merely begins with the typed text
        // still leaves the outside option on offer.
        exact = exact || person_name::personName(p).toLower() == t.toLower();
    }
    if (!exact)
        out << Option{std::nullopt, t};
    return out;
}

std::optional<QString> training_trainers::trainerBlocker(const QList<TrainingTrainerDraft> &trainers)
{
    for (const TrainingTrainerDraft &d : trainers) {
        if (d.employee)
            continue;
        const QString email = d.email.trimmed();
        const QString phone = d.phone.trimmed();
        // A saved outside trainer without an e-mail passes, so an older entry does not block the
        // form.
        if (email.isEmpty() && d.addedNow)
            return QStringLiteral("Add the email for %1 — the invitation goes there.").arg(d.name);
        if (!email.isEmpty() && !trainingLooksLikeEmail(email))
            return QStringLiteral("The email for %1 doesn't look right.").arg(d.name);
        // The phone is optional and is checked only when filled in.
        if (!phone.isEmpty() && !trainingLooksLikePhone(phone))
            return QStringLiteral("The phone number for %1 doesn't look right.").arg(d.name);
    }
    return std::nullopt;
}
