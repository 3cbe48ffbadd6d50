#pragma once

// "Filter leads": the campaign detail's filter edited on a copy; Apply gives the new filter,
// Clear all the empty one, Cancel nothing.

#include "features/campaigns/models/campaign_lead_filter.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<CampaignLeadFilter>>
showCampaignLeadFilters(QWidget *context, CampaignLeadFilter current, QList<Lead> leads);
