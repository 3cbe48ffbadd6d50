/*
 * Works out how a batch of leads is divided among picked people: equally, by percentage or by
 * number. The typed texts in shares and countText are the state; amounts(), percents() and
 * counts() are derived from them on each call, in the order of picked. problem() checks the input,
 * and the request methods turn the same values into what is sent. The request methods do not run
 * problem() themselves.
 */
#include "features/campaigns/models/auto_assign_split.h"

#include "core/json.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

// Rounds each part down, then hands the missing units to the largest fractions. For 7 leads at 50,
// 30 and 20 percent the raw parts are 3.5, 2.1 and 1.4; rounding down gives 3, 2, 1, and the one
// left goes to the first: 4, 2, 1.
QList<qint64> splitByPercent(qint64 total, const QList<double> &percents)
{
    const int n = int(percents.size());
    QList<qint64> base(n);
    QList<double> fraction(n);
    qint64 given = 0;
    for (int i = 0; i < n; ++i) {
        const double raw = percents.at(i) * double(total) / 100.0;
        base[i] = qint64(std::floor(raw));
        fraction[i] = raw - double(base.at(i));
        given += base.at(i);
    }
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps equal fractions in list order, so the earlier person gets the extra lead
    // and the result is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return fraction.at(a) > fraction.at(b); });
    // Each entry gets at most one extra unit, so the parts add up to total when the percentages
    // add up to 100.
    qint64 rest = total - given;
    for (int i : order) {
        if (rest <= 0)
            break;
        ++base[i];
        --rest;
    }
    return base;
}

QList<Lead> AutoAssignSplit::leadsFor(const QString &from) const
{
    if (from == QLatin1String("waiting"))
        return waitingLeads;
    if (from == QLatin1String("assigned"))
        return assignedLeads;
    // Any other value means both groups, waiting leads first.
    return waitingLeads + assignedLeads;
}

qint64 AutoAssignSplit::available() const
{
    return sourceLeads().size();
}

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    return json::parseWholeNumber(text);
}

} // namespace

std::optional<qint64> AutoAssignSplit::typedCount() const
{
    return wholeNumber(countText);
}

// Holds one entry per picked person. Text that is no number counts as 0, which problem() then
// reports in the percent and number modes.
QList<double> AutoAssignSplit::amounts() const
{
    QList<double> out;
    for (const CampaignPerson &p : picked) {
        const QString text = shares.value(p.id).trimmed();
        if (const std::optional<qint64> n = wholeNumber(text)) {
            out.append(double(*n));
            continue;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        out.append(ok && std::isfinite(d) ? d : 0.0);
    }
    return out;
}

double AutoAssignSplit::amountTotal() const
{
    const QList<double> a = amounts();
    return std::accumulate(a.begin(), a.end(), 0.0);
}

// By number, the total is the sum of the shares and may exceed what is available. Otherwise it is
// the typed count, capped at the available leads, with unreadable text as 0.
qint64 AutoAssignSplit::count() const
{
    if (mode == Mode::Number)
        return qint64(amountTotal());
    return std::min(typedCount().value_or(0), available());
}

QList<double> AutoAssignSplit::percents() const
{
    QList<double> out;
    const qsizetype n = picked.size();
    switch (mode) {
    case Mode::Equal:
        for (qsizetype i = 0; i < n; ++i)
            out.append(100.0 / double(n));
        break;
    case Mode::Percent:
        out = amounts();
        break;
    case Mode::Number: {
        const qint64 c = count();
        // 3 leads of 12 become 25 percent; a total of 0 must not be divided by.
        for (double a : amounts())
            out.append(c == 0 ? 0.0 : a * 100.0 / double(c));
        break;
    }
    }
    return out;
}

QList<qint64> AutoAssignSplit::counts() const
{
    if (mode != Mode::Number)
        return splitByPercent(count(), percents());
    QList<qint64> out;
    for (double a : amounts())
        out.append(qint64(a));
    return out;
}

// Empty when nothing is left or too much is given, and in the equal mode.
QString AutoAssignSplit::leftOver() const
{
    double v = 0;
    if (mode == Mode::Number)
        v = double(available()) - amountTotal();
    else if (mode == Mode::Percent)
        v = 100.0 - amountTotal();
    return v > 0 ? fmt(v) : QString();
}

// Overwrites the typed shares with whole numbers that add up to the total: 100 percent among three
// people becomes 34, 33, 33. The equal mode ignores shares, so there is nothing to fill.
void AutoAssignSplit::evenOut()
{
    if (picked.isEmpty() || mode == Mode::Equal)
        return;
    qint64 total = 100;
    if (mode == Mode::Number) {
        const std::optional<qint64> typed = typedCount();
        total = typed ? std::min(available(), *typed) : available();
    }
    const qsizetype n = picked.size();
    const QList<qint64> split = splitByPercent(total, QList<double>(n, 100.0 / double(n)));
    for (qsizetype i = 0; i < n; ++i)
        shares[picked.at(i).id] = QString::number(split.at(i));
}

// Returns the first problem found, or an empty text when no check fails. The order matters: later
// checks assume that there are leads and people.
QString AutoAssignSplit::problem() const
{
    const qint64 avail = available();
    if (avail == 0)
        return QStringLiteral("No leads to share here");
    if (picked.isEmpty())
        return QStringLiteral("Pick who gets the leads");
    const QList<double> a = amounts();
    const bool anyNotAbove0 = std::any_of(a.begin(), a.end(), [](double x) { return x <= 0; });
    if (mode == Mode::Number) {
        if (anyNotAbove0)
            return QStringLiteral("Give everyone at least 1 lead");
        // A count of leads is whole: "6.5" is none.
        if (std::any_of(a.begin(), a.end(), [](double x) { return x != std::floor(x); }))
            return QStringLiteral("Give everyone a whole number of leads");
        // The shares are known to be whole here, so the conversion in count() drops nothing.
        if (count() > avail)
            return QStringLiteral("That makes %1 leads, but only %2 are here")
                .arg(count())
                .arg(avail);
        return {};
    }
    const std::optional<qint64> typed = typedCount();
    if (!typed || *typed < 1)
        return QStringLiteral("Enter how many leads to share now");
    // Compares the typed value, because count() is already capped and would never exceed avail.
    if (*typed > avail)
        return QStringLiteral("There are only %1 leads to share").arg(avail);
    if (mode == Mode::Percent) {
        if (anyNotAbove0)
            return QStringLiteral("Give everyone a percentage above 0");
        const double total = amountTotal();
        // The tolerance accepts small gaps, such as 33.333 three times, which makes 99.999.
        if (std::fabs(total - 100.0) > 0.01)
            return total < 100.0 ? fmt(100.0 - total) + QStringLiteral("% still to give out")
                                 : fmt(total - 100.0) + QStringLiteral("% too much");
    }
    return {};
}

void AutoAssignSplit::pick(const CampaignPerson &person)
{
    for (const CampaignPerson &p : picked)
        if (p.id == person.id)
            return;
    // The newcomer starts with what the others leave: after 60 and 30 percent that is 10. Picking
    // someone twice keeps the share already typed.
    const QString first = leftOver();
    picked.append(person);
    shares[person.id] = first;
}

void AutoAssignSplit::unpick(qint64 personId)
{
    picked.erase(std::remove_if(picked.begin(), picked.end(),
                                [personId](const CampaignPerson &p) { return p.id == personId; }),
                 picked.end());
    // The other shares stay as typed, so the freed part shows up in leftOver().
    shares.remove(personId);
}

QList<QPair<qint64, double>> AutoAssignSplit::requestShares() const
{
    QList<QPair<qint64, double>> out;
    const QList<double> a = amounts();
    const QList<double> pc = percents();
    // Both lists run parallel to picked, so one index means the same person in all three.
    for (qsizetype i = 0; i < picked.size(); ++i)
        out.append({picked.at(i).id, byNumber() ? double(qint64(a.at(i))) : pc.at(i)});
    return out;
}

QList<qint64> AutoAssignSplit::requestLeadIds() const
{
    QList<qint64> ids;
    for (const Lead &l : sourceLeads())
        ids.append(l.id);
    return ids;
}

std::optional<qint64> AutoAssignSplit::requestCount() const
{
    // No separate count is given here, since the shares themselves are numbers of leads.
    if (byNumber())
        return std::nullopt;
    return count();
}

// Whole values lose the decimals and others keep one: 40 gives "40", 33.34 gives "33.3".
QString AutoAssignSplit::fmt(double x)
{
    if (x == std::floor(x))
        return QString::number(qint64(x));
    return QString::number(std::round(x * 10.0) / 10.0, 'f', 1);
}

QString AutoAssignSplit::leads(qint64 n)
{
    return n == 1 ? QStringLiteral("1 lead") : QStringLiteral("%1 leads").arg(n);
}
