#pragma once

// The AI notice's reading of a meetings AI draft.

#include "features/meetings/widgets/meetings_kit.h"

struct CrmAiDraft;

AiNoticeDraft aiNoticeOf(const CrmAiDraft &draft);
