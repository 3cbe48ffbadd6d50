#pragma once

// Meetings list controllers registered under a tag of their own ("campaign-" and the campaign
// id for a campaign page), beside the one the locator holds by type for the hub.

#include <QString>
#include <memory>

class CrmMeetingsListController;

namespace tagged_meetings {

QString campaignTag(qint64 campaignId);
// Registers controller under tag, in place of any earlier one.
void put(const QString &tag, std::shared_ptr<CrmMeetingsListController> controller);
// The controller under tag, or null.
std::shared_ptr<CrmMeetingsListController> find(const QString &tag);
// Removes the controller under tag when it is owner (a later page of the same tag keeps its own).
void remove(const QString &tag, const CrmMeetingsListController *owner);

} // namespace tagged_meetings
