#include "features/leads/models/status_filter.h"

#include "features/leads/models/lead.h"

#include <QHash>
#include <QSet>

const QString StatusFilter::kNone = QStringLiteral("_NONE");
const QString StatusFilter::kNoneLabel = QStringLiteral("No sub-status");

namespace {

const QString kCallPrefix = QStringLiteral("CALL:");

QList<StatusSubGroup>
statusProductGroups(const std::function<QList<LeadFieldOption>(const QString &)> &details,
                    bool skipWithoutEntry)
{
    QList<StatusSubGroup> groups;
    for (const LeadFieldOption &product : LeadFieldOptions::engagedProducts()) {
        const QList<LeadFieldOption> found = details(product.code);
        // The lost table has no entry for ASSOCIATE; WEALTH has an entry without
        // details.
        if (skipWithoutEntry && found.isEmpty() && product.code == QLatin1String("ASSOCIATE"))
            continue;
        StatusSubGroup g;
        g.product = product;
        for (const LeadFieldOption &d : found)
            g.items.append({product.code + QLatin1Char('/') + d.code, d.label});
        groups.append(g);
    }
    return groups;
}

QList<StatusSubGroup> buildStatusGroups(const QString &status)
{
    QList<StatusSubGroup> groups;
    if (status == QLatin1String("NOT_CONNECTED")) {
        groups.append({std::nullopt, LeadFieldOptions::contactOutcomes()});
    } else if (status == QLatin1String("INTERESTED")) {
        groups = statusProductGroups(&LeadFieldOptions::engagedDetails, false);
    } else if (status == QLatin1String("FOLLOW_UP")) {
        groups = statusProductGroups(&LeadFieldOptions::prospectDetails, false);
    } else if (status == QLatin1String("LOST")) {
        groups = statusProductGroups(&LeadFieldOptions::lostDetails, true);
        StatusSubGroup calls;
        for (const char *outcome : {"INVALID_NUMBER", "NOT_IN_SERVICE"}) {
            const QString code = QString::fromLatin1(outcome);
            QString label = code;
            for (const LeadFieldOption &o : LeadFieldOptions::contactOutcomes()) {
                if (o.code == code)
                    label = o.label;
            }
            calls.items.append({kCallPrefix + code, label});
        }
        groups.append(calls);
    }
    if (!groups.isEmpty())
        groups.append({std::nullopt, {{StatusFilter::kNone, StatusFilter::kNoneLabel}}});
    return groups;
}

// product, product "/" detail, or "" for no product.
QString statusKeyOf(const QString &product, const QString &detail)
{
    if (product.isEmpty())
        return {};
    if (detail.isEmpty())
        return product;
    return product + QLatin1Char('/') + detail;
}

bool statusSameSet(const QStringList &a, const QStringList &b)
{
    return QSet<QString>(a.begin(), a.end()) == QSet<QString>(b.begin(), b.end());
}

} // namespace

const QList<LeadFieldOption> &statusFilterRows()
{
    static const QList<LeadFieldOption> rows{
        {QString(), QStringLiteral("All")},
        {QStringLiteral("NEW"), QStringLiteral("New")},
        {QStringLiteral("NOT_CONNECTED"), QStringLiteral("Attempted")},
        {QStringLiteral("INTERESTED"), QStringLiteral("Engaged")},
        {QStringLiteral("FOLLOW_UP"), QStringLiteral("Prospect")},
        {QStringLiteral("LOST"), QStringLiteral("Lost")},
    };
    return rows;
}

QString statusFilterLabel(const QString &status)
{
    for (const LeadFieldOption &row : statusFilterRows()) {
        if (row.code == status)
            return row.label;
    }
    return QStringLiteral("All");
}

const QList<StatusSubGroup> &StatusFilter::subGroupsOf(const QString &status)
{
    // Built whole on first use (thread-safe static initialisation) and only read afterwards,
    // so the list's filter can call this from several threads at once.
    static const QHash<QString, QList<StatusSubGroup>> table = [] {
        QHash<QString, QList<StatusSubGroup>> groups;
        for (const LeadFieldOption &row : statusFilterRows()) {
            QList<StatusSubGroup> built = buildStatusGroups(row.code);
            if (!built.isEmpty())
                groups.insert(row.code, std::move(built));
        }
        return groups;
    }();
    static const QList<StatusSubGroup> none;
    const auto it = table.constFind(status);
    return it == table.constEnd() ? none : *it;
}

QString StatusFilter::productOf(const QString &key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? key : key.left(slash);
}

QString StatusFilter::listedOr(const QString &status, const QString &key)
{
    const QString product = productOf(key);
    for (const StatusSubGroup &g : subGroupsOf(status)) {
        if (g.product && g.product->code == product)
            return key;
        for (const LeadFieldOption &item : g.items) {
            if (item.code == key)
                return key;
        }
    }
    return kNone;
}

QString StatusFilter::subLabel(const QString &status, const QString &key)
{
    for (const StatusSubGroup &g : subGroupsOf(status)) {
        if (g.product && g.product->code == key)
            return g.product->label;
        for (const LeadFieldOption &item : g.items) {
            if (item.code == key)
                return item.label;
        }
    }
    return key;
}

QStringList StatusFilter::subKeysOf(const Lead &lead)
{
    const QString &status = lead.status;
    LeadItems held;
    if (status == QLatin1String("INTERESTED"))
        held = lead.engagedHeld();
    else if (status == QLatin1String("FOLLOW_UP"))
        held = lead.prospectHeld();
    else if (status == QLatin1String("LOST"))
        held = lead.lostHeld();

    if (held.size() < 2) {
        QString key;
        if (status == QLatin1String("NOT_CONNECTED"))
            key = lead.contactOutcome;
        else if (status == QLatin1String("INTERESTED"))
            key = statusKeyOf(lead.engagedProduct, lead.engagedDetail);
        else if (status == QLatin1String("FOLLOW_UP"))
            key = statusKeyOf(lead.prospectProduct, lead.prospectDetail);
        else if (status == QLatin1String("LOST")) {
            if (!lead.lostProduct.isEmpty())
                key = statusKeyOf(lead.lostProduct, lead.lostDetail);
            else if (!lead.contactOutcome.isEmpty())
                key = kCallPrefix + lead.contactOutcome;
        }
        return {listedOr(status, key)};
    }
    QStringList keys;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        keys.append(listedOr(status, statusKeyOf(it.key(), it.value())));
    return keys;
}

bool StatusFilter::shows(const Lead &lead) const
{
    if (statuses.isEmpty())
        return true;
    if (!statuses.contains(lead.status))
        return false;
    if (!subs.contains(lead.status))
        return true;
    return shows(lead.status, subKeysOf(lead));
}

bool StatusFilter::shows(const QString &status, const QStringList &subKeys) const
{
    if (statuses.isEmpty())
        return true;
    if (!statuses.contains(status))
        return false;
    const auto picked = subs.constFind(status);
    if (picked == subs.constEnd())
        return true;
    for (const QString &k : subKeys) {
        if (picked->contains(k) || picked->contains(productOf(k)))
            return true;
    }
    return false;
}

QString StatusFilter::label() const
{
    if (statuses.isEmpty())
        return QStringLiteral("All");
    if (statuses.size() > 1)
        return QStringLiteral("Status (%1)").arg(statuses.size());
    const QString status = statuses.first();
    const QString label = statusFilterLabel(status);
    const QStringList picked = subs.value(status);
    if (picked.size() == 1)
        return label + QStringLiteral(" · ") + subLabel(status, picked.first());
    if (picked.size() > 1)
        return label + QStringLiteral(" (%1)").arg(picked.size());
    return label;
}

std::optional<QString> StatusFilter::description() const
{
    if (subs.isEmpty())
        return std::nullopt;
    QStringList lines;
    for (const LeadFieldOption &row : statusFilterRows()) {
        if (row.code.isEmpty() || !statuses.contains(row.code))
            continue;
        const auto picked = subs.constFind(row.code);
        if (picked == subs.constEnd()) {
            lines.append(row.label);
            continue;
        }
        QStringList labels;
        for (const StatusSubGroup &g : subGroupsOf(row.code)) {
            if (g.product && picked->contains(g.product->code))
                labels.append(g.product->label);
            for (const LeadFieldOption &item : g.items) {
                if (picked->contains(item.code))
                    labels.append(item.label);
            }
        }
        lines.append(row.label + QStringLiteral(": ") + labels.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

bool StatusFilter::sameAs(const StatusFilter &other) const
{
    if (!statusSameSet(statuses, other.statuses) || subs.size() != other.subs.size())
        return false;
    for (auto it = subs.cbegin(); it != subs.cend(); ++it) {
        const auto theirs = other.subs.constFind(it.key());
        if (theirs == other.subs.constEnd() || !statusSameSet(*it, *theirs))
            return false;
    }
    return true;
}
