/*
 * Copies from an AI draft what the notice needs, turning the optional date, hour and minute into
 * flags for whether each was given.
 */
#include "features/meetings/widgets/meetings_kit_ai.h"

#include "features/meetings/models/meeting_ai.h"

AiNoticeDraft aiNoticeOf(const CrmAiDraft &draft)
{
    AiNoticeDraft notice;
    notice.kind = draft.kind;
    notice.hasDate = draft.date.has_value();
    notice.hasHour = draft.hour.has_value();
    notice.hasMinute = draft.minute.has_value();
    notice.warnings = draft.warnings;
    for (const CrmAiClash &clash : draft.clashes)
        notice.clashes.append({clash.title, clash.scheduledDatetime});
    return notice;
}
