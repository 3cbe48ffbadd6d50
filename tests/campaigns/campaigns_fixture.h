#pragma once

// The campaigns tests' backend (signed in) and the JSON it answers with.

#include "support/signed_in_backend.h"

#include <QJsonArray>
#include <QLabel>
#include <QWidget>
#include "core/widgets/snack_bar.h"
#include <QJsonObject>
#include <QStringList>

namespace campaigns_test {

inline const QString kCampaignsApi = QStringLiteral("/api/leads/campaigns/");
inline const QString kTargetsApi = QStringLiteral("/api/targets/mine/");

inline QString detailPath(qint64 id)
{
    return QStringLiteral("/api/leads/campaigns/%1/").arg(id);
}

using norvane::test::signedInBackend;

inline QJsonObject campaignJson(qint64 id, const QString &name, qint64 leadCount)
{
    return {{"id", id}, {"name", name}, {"lead_count", leadCount}};
}

// A lead held by holder (none: nobody holds it).
inline QJsonObject heldLead(qint64 id, const QString &holder = {})
{
    QJsonObject lead{{"id", id}, {"name", QStringLiteral("Lead %1").arg(id)}, {"status", "NEW"}};
    if (!holder.isEmpty())
        lead.insert("assigned_to", QJsonObject{{"id", id + 100}, {"username", holder}});
    return lead;
}

// A campaign detail whose leads are held by holders, in order ("" for nobody).
inline QJsonObject detailJson(qint64 id, const QStringList &holders)
{
    QJsonArray leads;
    for (int i = 0; i < holders.size(); ++i)
        leads.append(heldLead(id * 100 + i, holders.at(i)));
    QJsonObject o = campaignJson(id, QStringLiteral("Campaign %1").arg(id), holders.size());
    o.insert("leads", leads);
    return o;
}

inline QJsonObject targetJson(const QString &metric, double target, double achieved,
                              const QString &role = QStringLiteral("USER"))
{
    static qint64 nextId = 500; // every target has a record id of its own
    return {{"id", ++nextId},
            {"assignee_role", role},
            {"metric", metric},
            {"target_value", target},
            {"achieved_value", achieved}};
}

inline const QString kPeopleApi = QStringLiteral("/api/leads/campaigns/people/");

// The detail page's row of one lead.
inline QWidget *rowOf(QWidget *screen, qint64 id)
{
    for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("leadRow")))
        if (w->property("leadId").toLongLong() == id)
            return w;
    return nullptr;
}

// The texts of the snack bar over w's window; empty when none shows.
inline QString snackOver(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    if (!bar)
        return {};
    QStringList texts;
    for (QLabel *l : bar->findChildren<QLabel *>())
        texts.append(l->text());
    return texts.join(' ');
}

} // namespace campaigns_test
