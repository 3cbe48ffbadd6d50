#pragma once

// The choices the filter controls offer, gathered from the loaded leads (the listable open
// leads and every lost lead; no filter applies). Products, categories, stars and sources begin
// with the marker "ALL", which the controls leave out; team leaders and users have none.
// Picked values are never pruned: one that no longer occurs stays picked and matches nothing.

#include "features/lead_list/models/lead_list_model.h"

#include <QStringList>
#include <vector>

struct LeadFilterOptions
{
    static const QString kAll; // "ALL"

    QStringList products{kAll};   // canonical codes by lower-cased full label
    QStringList categories{kAll}; // code-unit order
    QStringList stars{kAll};      // code-unit order
    QStringList sources{kAll};    // by lower-cased source label
    QStringList tls;              // code-unit order
    QStringList users;            // code-unit order; only under tl when one is chosen

    static LeadFilterOptions from(const LeadListModel &model, const QString &tl);
    // The same of rows not yet in a model (safe on any thread).
    static LeadFilterOptions from(const std::vector<LeadListModel::Row> &rows, const QString &tl);
};
