#pragma once

// The portal mailboxes of the development backend, worked out from the "mail_messages"
// records (each one mail of one person's mailbox, "owner" their username, of one portal, in one
// folder, of one conversation): the Inbox and Sent folders as conversations with their unread
// and mail counts, Spam and Drafts as single mails, the conversation of a key, the read mark and
// sending (a reply joins its conversation, a sent mail goes from the person's address). Every
// route answers the signed-in person's own mailbox (another's mail answers 404) and is for the
// people of the portal's mailbox: the LMS mail right (lms_mailbox_view or _edit, an LMS role's
// defaults included) or a CRM person; anyone else gets 403.

#include "store_views.h"

namespace norvane::devserver::lead_followups {

stub::Response mailFolder(const ViewContext &c);
stub::Response mailThread(const ViewContext &c);
stub::Response mailRead(const ViewContext &c);
stub::Response mailSend(const ViewContext &c);

// The rows of one folder ("inbox", "sent", "spam", "drafts") of a portal for the query's
// filters, newest first, before paging (for the story test).
QJsonArray mailRowsOf(const QJsonArray &messages, const QString &folder, const QUrlQuery &query);

} // namespace norvane::devserver::lead_followups
