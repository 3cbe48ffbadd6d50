#pragma once

// The items of an HRMS list answer as the screens take them: objects only, and (where the
// screen acts on them) with a readable record id. Anything else is skipped and counted, so one
// malformed item never reaches a screen and never fails the list.

#include <QJsonArray>
#include <QString>

namespace hrms_lists {

struct Records
{
    QJsonArray items; // objects only
    int skipped = 0;
};

// needId: an item must carry a whole-number "id" above 0.
Records records(const QJsonArray &array, bool needId = true);

// "1 item could not be read and is not shown." and so on; empty for none.
QString skippedNote(int skipped);

} // namespace hrms_lists
