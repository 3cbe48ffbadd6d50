/*
 * Shares meetings list controllers under text tags such as "campaign-12"; put() replaces an
 * earlier entry, and find() gives null for an unknown tag.
 */
#include "features/meetings_hub/models/tagged_meetings.h"

#include "features/meetings/models/meeting_list_controller.h"

#include <QHash>

namespace tagged_meetings {

namespace {

QHash<QString, std::shared_ptr<CrmMeetingsListController>> &registry()
{
    static QHash<QString, std::shared_ptr<CrmMeetingsListController>> map;
    return map;
}

} // namespace

QString campaignTag(qint64 campaignId)
{
    return QStringLiteral("campaign-") + QString::number(campaignId);
}

void put(const QString &tag, std::shared_ptr<CrmMeetingsListController> controller)
{
    registry().insert(tag, std::move(controller));
}

std::shared_ptr<CrmMeetingsListController> find(const QString &tag)
{
    return registry().value(tag);
}

void remove(const QString &tag, const CrmMeetingsListController *owner)
{
    // The owner must match, so a view closing late does not unregister the controller that has
    // since replaced its own under the same tag.
    auto it = registry().find(tag);
    if (it != registry().end() && it.value().get() == owner)
        registry().erase(it);
}

} // namespace tagged_meetings
