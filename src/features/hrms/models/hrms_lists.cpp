/*
 * Filters a list answer item by item, keeping the order of what it accepts, and words the number
 * dropped through the shared loaded-state text.
 */
#include "features/hrms/models/hrms_lists.h"

#include "core/net/record_path.h"
#include "core/widgets/loaded_state.h"

#include <QJsonObject>

hrms_lists::Records hrms_lists::records(const QJsonArray &array, bool needId)
{
    Records out;
    for (const QJsonValue &v : array) {
        // With needId false the id is not looked at, so an object without one stays.
        if (!v.isObject() ||
            (needId && !net::readRecordId(v.toObject().value(QStringLiteral("id"))))) {
            ++out.skipped;
            continue;
        }
        out.items.append(v);
    }
    return out;
}

QString hrms_lists::skippedNote(int skipped)
{
    return skipped > 0 ? LoadedStateView::skippedText(skipped) : QString();
}
