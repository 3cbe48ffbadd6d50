#pragma once

// The AI assistant and the support desk of the development backend. The assistant answers
// every question with a canned stream (a tool line, a step, the text in pieces with pauses,
// then the final answer) kept in the user's "ai_conversations"; questions about leave or
// deleting prepare "ai_actions" that run only on confirm (an edited body may carry only the
// action's own keys). The support desk lists "support_tickets" with their messages; counts,
// unread marks and the queue are worked out from those records.

#include "store_views.h"

namespace norvane::devserver::assistant {

stub::Response profile(const ViewContext &c);
stub::Response stream(const ViewContext &c);
stub::Response upload(const ViewContext &c);
stub::Response conversations(const ViewContext &c);
stub::Response conversation(const ViewContext &c);
stub::Response conversationUpdate(const ViewContext &c);
stub::Response conversationDelete(const ViewContext &c);
stub::Response feedback(const ViewContext &c);
stub::Response actions(const ViewContext &c);
stub::Response actionConfirm(const ViewContext &c);
stub::Response actionCancel(const ViewContext &c);

stub::Response supportList(const ViewContext &c);
stub::Response supportMeta(const ViewContext &c);
stub::Response supportDetail(const ViewContext &c);
stub::Response supportCreate(const ViewContext &c);
stub::Response supportReply(const ViewContext &c);
stub::Response supportResolve(const ViewContext &c);
stub::Response supportReopen(const ViewContext &c);
stub::Response supportPriority(const ViewContext &c);
stub::Response supportRate(const ViewContext &c);
stub::Response supportReact(const ViewContext &c);
stub::Response supportTriage(const ViewContext &c);
stub::Response supportAi(const ViewContext &c);

// Whether the user works the support queue.
bool supportStaff(const QString &user);

} // namespace norvane::devserver::assistant
