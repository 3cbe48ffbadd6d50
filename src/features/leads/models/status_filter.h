#pragma once

// The lead list's status filter: which statuses it shows and, inside a status,
// which sub-choices (the product and stage detail of an Engaged, Prospect or
// Lost lead, the contact outcome of an Attempted lead, the number faults of a
// Lost lead). A plain value; the status menu builds a new one on every click.
//
// Sub-keys: a product code (UNLISTED_SHARE), product "/" detail
// (IEPF/QUOTE_SHARED), an outcome code (BUSY), "CALL:" and an outcome
// (CALL:INVALID_NUMBER), or "_NONE" (no listed sub-choice).

#include "features/leads/models/lead_field_options.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct Lead;

// One block of sub-choices of a status: a product's details, or a flat list.
struct StatusSubGroup
{
    std::optional<LeadFieldOption> product;
    QList<LeadFieldOption> items; // keys: product "/" detail in a product block
};

struct StatusFilter
{
    static const QString kNone;      // "_NONE"
    static const QString kNoneLabel; // "No sub-status"

    QStringList statuses;            // picked codes, in picking order; empty: every status
    QMap<QString, QStringList> subs; // narrowed status -> picked sub-keys (never empty)

    bool shows(const Lead &lead) const;
    // The same for a lead of status holding subKeys (subKeysOf the lead).
    bool shows(const QString &status, const QStringList &subKeys) const;
    // "All", a status label (with " · " and a sub-label, or " (n)"), or "Status
    // (n)".
    QString label() const;
    // One line per picked status when any status is narrowed; nothing otherwise.
    std::optional<QString> description() const;
    bool sameAs(const StatusFilter &other) const;

    // The sub-choice groups of a status (empty for a status without any). The table is built
    // once, whole, and only read afterwards: safe to call from several threads.
    static const QList<StatusSubGroup> &subGroupsOf(const QString &status);
    // The sub-keys a lead holds under its own status.
    static QStringList subKeysOf(const Lead &lead);
    // key when the status's groups know it (a product block knows every detail of
    // its product), else "_NONE".
    static QString listedOr(const QString &status, const QString &key);
    static QString subLabel(const QString &status, const QString &key);
    // The text before the first "/", or the whole key.
    static QString productOf(const QString &key);
};

// The status rows of the filter, in order: "" "All", NEW, NOT_CONNECTED,
// INTERESTED, FOLLOW_UP, LOST.
const QList<LeadFieldOption> &statusFilterRows();
// The row label of a status code; "All" for a code in no row.
QString statusFilterLabel(const QString &status);
