/*
 * Supplies a fixed list of bank names and two account types, and brings user or stored text into
 * line with them. Both lists are built once and shared by reference, so the other functions read
 * the same data that callers see. Account text is trimmed and matched against the account types,
 * with unknown text passed through rather than rejected. Merging runs the built-in names and then
 * the caller's through one filter that drops blanks and repeats, and sorts what is left.
 */
#include "core/geo/indian_banks.h"

#include "core/json.h"

#include <QJsonValue>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace indian_banks {

const QStringList &builtInBankNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const QStringList names{
        QStringLiteral("Bank of Baroda"),
        QStringLiteral("Bank of India"),
        QStringLiteral("Bank of Maharashtra"),
        QStringLiteral("Canara Bank"),
        QStringLiteral("Central Bank of India"),
        QStringLiteral("Indian Bank"),
        QStringLiteral("Indian Overseas Bank"),
        QStringLiteral("Punjab & Sind Bank"),
        QStringLiteral("Punjab National Bank"),
        QStringLiteral("State Bank of India"),
        QStringLiteral("UCO Bank"),
        QStringLiteral("Union Bank of India"),
        QStringLiteral("Axis Bank"),
        QStringLiteral("Bandhan Bank"),
        QStringLiteral("CSB Bank"),
        QStringLiteral("City Union Bank"),
        QStringLiteral("DCB Bank"),
        QStringLiteral("Dhanlaxmi Bank"),
        QStringLiteral("Federal Bank"),
        QStringLiteral("HDFC Bank"),
        QStringLiteral("ICICI Bank"),
        QStringLiteral("IDBI Bank"),
        QStringLiteral("IDFC First Bank"),
        QStringLiteral("IndusInd Bank"),
        QStringLiteral("Jammu & Kashmir Bank"),
        QStringLiteral("Karnataka Bank"),
        QStringLiteral("Karur Vysya Bank"),
        QStringLiteral("Kotak Mahindra Bank"),
        QStringLiteral("Nainital Bank"),
        QStringLiteral("RBL Bank"),
        QStringLiteral("South Indian Bank"),
        QStringLiteral("Tamilnad Mercantile Bank"),
        QStringLiteral("Yes Bank"),
        QStringLiteral("AU Small Finance Bank"),
        QStringLiteral("Capital Small Finance Bank"),
        QStringLiteral("Equitas Small Finance Bank"),
        QStringLiteral("ESAF Small Finance Bank"),
        QStringLiteral("Jana Small Finance Bank"),
        QStringLiteral("North East Small Finance Bank"),
        QStringLiteral("Shivalik Small Finance Bank"),
        QStringLiteral("Suryoday Small Finance Bank"),
        QStringLiteral("Ujjivan Small Finance Bank"),
        QStringLiteral("Unity Small Finance Bank"),
        QStringLiteral("Utkarsh Small Finance Bank"),
        QStringLiteral("Airtel Payments Bank"),
        QStringLiteral("Fino Payments Bank"),
        QStringLiteral("India Post Payments Bank"),
        QStringLiteral("Jio Payments Bank"),
        QStringLiteral("NSDL Payments Bank"),
        QStringLiteral("American Express Banking Corp"),
        QStringLiteral("Bank of America"),
        QStringLiteral("Barclays Bank"),
        QStringLiteral("BNP Paribas"),
        QStringLiteral("Citibank"),
        QStringLiteral("Credit Agricole CIB"),
        QStringLiteral("DBS Bank India"),
        QStringLiteral("Deutsche Bank"),
        QStringLiteral("HSBC Bank"),
        QStringLiteral("JPMorgan Chase Bank"),
        QStringLiteral("MUFG Bank"),
        QStringLiteral("Societe Generale"),
        QStringLiteral("Standard Chartered Bank"),
        QStringLiteral("Abhyudaya Co-operative Bank"),
        QStringLiteral("Apna Sahakari Bank"),
        QStringLiteral("Bassein Catholic Co-operative Bank"),
        QStringLiteral("Bharat Co-operative Bank (Mumbai)"),
        QStringLiteral("Bombay Mercantile Co-operative Bank"),
        QStringLiteral("Cosmos Co-operative Bank"),
        QStringLiteral("Dombivli Nagari Sahakari Bank"),
        QStringLiteral("Gujarat State Co-operative Bank"),
        QStringLiteral("Janata Sahakari Bank (Pune)"),
        QStringLiteral("Kalupur Commercial Co-operative Bank"),
        QStringLiteral("Kalyan Janata Sahakari Bank"),
        QStringLiteral("Maharashtra State Co-operative Bank"),
        QStringLiteral("Mehsana Urban Co-operative Bank"),
        QStringLiteral("NKGSB Co-operative Bank"),
        QStringLiteral("Nutan Nagarik Sahakari Bank"),
        QStringLiteral("Rajkot Nagarik Sahakari Bank"),
        QStringLiteral("Saraswat Co-operative Bank"),
        QStringLiteral("Shamrao Vithal Co-operative Bank (SVC)"),
        QStringLiteral("TJSB Sahakari Bank"),
        QStringLiteral("Thane Bharat Sahakari Bank"),
        QStringLiteral("Zoroastrian Co-operative Bank"),
        QStringLiteral("Andhra Pradesh Grameena Vikas Bank"),
        QStringLiteral("Baroda Gujarat Gramin Bank"),
        QStringLiteral("Baroda Rajasthan Kshetriya Gramin Bank"),
        QStringLiteral("Baroda UP Bank"),
        QStringLiteral("Karnataka Gramin Bank"),
        QStringLiteral("Kerala Gramin Bank"),
        QStringLiteral("Madhya Pradesh Gramin Bank"),
        QStringLiteral("Maharashtra Gramin Bank"),
        QStringLiteral("Punjab Gramin Bank"),
        QStringLiteral("Rajasthan Marudhara Gramin Bank"),
        QStringLiteral("Saurashtra Gramin Bank"),
        QStringLiteral("Tamil Nadu Grama Bank"),
    };
    return names;
}

const QStringList &accountTypes()
{
    // The order matters: canonicalAccountType() takes the first entry as the meaning of "savings",
    // so "Saving" must stay in front.
    static const QStringList types{QStringLiteral("Saving"), QStringLiteral("Current")};
    return types;
}

// Returns the stored spelling, not the caller's: " CURRENT " becomes "Current" and "SAVINGS"
// becomes "Saving".
QString canonicalAccountType(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &type : accountTypes()) {
        if (t.compare(type, Qt::CaseInsensitive) == 0)
            return type;
    }
    // The plural is not equal to the stored "Saving", so the loop above misses it and it needs a
    // test of its own.
    if (t.compare(QLatin1String("savings"), Qt::CaseInsensitive) == 0)
        return accountTypes().constFirst();
    // An unknown type keeps its own letter case and loses only the outer spaces; callers can
    // therefore get a value that is not in accountTypes().
    return t;
}

QString canonicalAccountType(const QJsonValue &value)
{
    return canonicalAccountType(json::text(value));
}

QStringList mergeBankNames(const QStringList &names)
{
    // The key is kept beside the name so that the sort need not lower-case both names again at
    // each comparison.
    std::vector<std::pair<QString, QString>> kept; // (lower-case key, name as first written)
    QSet<QString> seen;
    const auto add = [&](const QString &raw) {
        const QString name = raw.trimmed();
        // Tested after trimming, so a name made only of spaces is dropped too.
        if (name.isEmpty())
            return;
        // Only case and outer spaces are evened out: " hdfc bank" matches "HDFC Bank", but a name
        // with two spaces between the words counts as a different one.
        const QString key = name.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        kept.emplace_back(key, name);
    };
    // The built-in names must go in first, because add() keeps the first spelling it meets for a
    // key.
    for (const QString &name : builtInBankNames())
        add(name);
    for (const QString &name : names)
        add(name);
    // Keys are unique here, so the unstable sort still gives one fixed order. QString's < compares
    // character codes, not by locale: "dbs bank india" comes before "dcb bank", and an accented
    // first letter such as "é" sorts after "z".
    std::sort(kept.begin(), kept.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList merged;
    merged.reserve(static_cast<qsizetype>(kept.size()));
    // The loop variable is a non-const reference so that the names can be moved out; kept holds
    // emptied entries afterwards and must not be read again.
    for (auto &entry : kept)
        merged.append(std::move(entry.second));
    return merged;
}

} // namespace indian_banks
