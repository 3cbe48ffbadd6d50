/*
 * Holds the forms' fixed choice lists and converts loosely typed server values into entries, ids,
 * phone numbers and body codes. Each list is built on first use and returned by reference, while
 * subCategories() returns a new list for a category. pick() returns the list's own spelling, so
 * later code can compare choices exactly. textOf() is the shared first step that makes null,
 * missing and blank values look alike.
 */
#include "features/clients/models/lms_onboarding_choices.h"

#include <QMetaType>
#include <QRegularExpression>

namespace lms_onboarding_choices {

// Through numbered() an entry's position becomes its id, so inserting or reordering entries shifts
// the ids after it.
const QStringList &occupations()
{
    static const QStringList list{
        "Mutual Fund Distributor", "Insurance Advisor", "Financial Advisor",
        "Chartered Accountant", "Tax Consultant", "Sub-Broker / Equity Dealer",
        "Stock Market Trainer", "Loan DSA", "Investment Banker", "Business Owner",
        "Retail Shop Owner", "Real Estate Agent", "Travel Agent", "Franchise Owner",
        "Property Consultant", "Network Marketer", "Self Employed", "Builder / Developer",
        "Banker / NBFC Employee", "IT Professional", "Teacher / Professor",
        "Government Employee", "HR Professional", "Sales Executive", "Marketing Professional",
        "Salaried", "Operations Manager", "Advocate / Lawyer", "Company Secretary",
        "Compliance Consultant", "Doctor", "Pharmacist", "Medical Representative",
        "Clinic Owner", "Retired Professional", "Homemaker", "Student", "Freelancer",
        "NGO / Social Worker", "Unemployed", "Other"};
    return list;
}

// {"A", "B"} becomes {id 1, "A"} and {id 2, "B"}.
QVariantList numbered(const QStringList &labels)
{
    QVariantList out;
    for (int i = 0; i < labels.size(); ++i)
        out.append(
            QVariantMap{{QStringLiteral("id"), i + 1}, {QStringLiteral("value"), labels.at(i)}});
    return out;
}

const QStringList &relations()
{
    static const QStringList list{"SELF",     "Father",   "Mother",   "Spouse",
                                  "Son",      "Daughter", "Brother",  "Sister",
                                  "Guardian", "Authorized Signatory", "Proprietor",
                                  "Partner",  "Director", "Karta",    "Trustee", "Other"};
    return list;
}

const QStringList &howHeard()
{
    static const QStringList list{"Google",        "Social Media", "Reference",
                                  "Advertisement", "Website",      "Other"};
    return list;
}

const QStringList &categories()
{
    static const QStringList list{"Individual", "Non Individual"};
    return list;
}

// The match is exact, so "individual" gives an empty list. Categories that went through pick()
// already have the right spelling.
QStringList subCategories(const QString &category)
{
    if (category == QLatin1String("Individual"))
        return {"Individual", "Sole Proprietor"};
    if (category == QLatin1String("Non Individual"))
        return {"HUF", "Partnership", "Corporation"};
    return {};
}

const QStringList &clientManagements()
{
    static const QStringList list{"Self", "Brevanta Capital"};
    return list;
}

const QStringList &grades()
{
    static const QStringList list{"A", "B", "C", "D"};
    return list;
}

QString textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return value.toString().trimmed();
}

// " non individual " gives "Non Individual". Blank text is refused before the search.
std::optional<QString> pick(const QStringList &list, const QVariant &value)
{
    const QString text = textOf(value).toLower();
    if (text.isEmpty())
        return std::nullopt;
    for (const QString &option : list)
        if (option.toLower() == text)
            return option;
    return std::nullopt;
}

// Null is refused first, since it would otherwise convert to 0 and look like a real id.
std::optional<qint64> asId(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong)
        return value.toLongLong();
    // A double counts only if it is whole: 7.0 gives 7, while 7.5 gives none instead of being cut
    // to 7.
    if (type == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    bool ok = false;
    // " 42 " gives 42; empty text, "4a" or a boolean's "true" fails to parse and gives none.
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Separators go first so that the prefixes stand directly at the front: "+91 098765-43210" becomes
// "+9109876543210", then "09876543210", then "9876543210". A 91 without the plus sign stays.
QString cleanPhone(const QString &text)
{
    static const QRegularExpression drop(QStringLiteral("[\\s-]"));
    QString out = text.trimmed();
    out.remove(drop);
    if (out.startsWith(QLatin1String("+91")))
        out.remove(0, 3);
    if (out.startsWith(QLatin1Char('0')))
        out.remove(0, 1);
    return out;
}

// An unset choice stays unset, so the caller can tell it from an empty code.
std::optional<QString> bodyCode(const std::optional<QString> &choice)
{
    if (!choice)
        return std::nullopt;
    QString code = choice->trimmed().toLower();
    code.replace(QLatin1Char(' '), QLatin1Char('_'));
    return code;
}

} // namespace lms_onboarding_choices
