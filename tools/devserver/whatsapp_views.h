#pragma once

// The WhatsApp inbox of the development backend (data/whatsapp.json): chats ("wa_threads")
// with their messages ("wa_threads_messages"); a chat names its lead by id, and the lead's
// name, status and owner are read from the lead records. The inbox lists the chats by their
// last message; scheduling, opting out, stopping the bot, notes, labels and assignment,
// converting to a lead and sending a file change the chat.

#include "store_views.h"

namespace norvane::devserver::whatsapp {

stub::Response inbox(const ViewContext &c);       // GET whatsapp/inbox/
stub::Response thread(const ViewContext &c);      // GET whatsapp/thread/?phone=
stub::Response schedule(const ViewContext &c);    // POST whatsapp/scheduled/
stub::Response cancelScheduled(const ViewContext &c); // POST whatsapp/scheduled/{id}/cancel/
stub::Response optOut(const ViewContext &c);      // POST whatsapp/opt-out/ {phone, action}
stub::Response stopBot(const ViewContext &c);     // POST whatsapp/bot/stop/ {phone}
stub::Response convert(const ViewContext &c);     // POST whatsapp/convert-to-lead/
stub::Response addNote(const ViewContext &c);     // POST whatsapp/notes/ {phone, text}
stub::Response deleteNote(const ViewContext &c);  // DELETE whatsapp/notes/{id}/
stub::Response setChat(const ViewContext &c);     // PATCH whatsapp/chat/ {phone, labels, assigned_to, status}
stub::Response sendMedia(const ViewContext &c);   // POST whatsapp/send-media/ (multipart)
// POST whatsapp/send-template/ {phone, template_id, body_params, header_param, button_params}
// (JSON, or multipart with a header_file): the template, its placeholders filled, stored in the
// number's conversation as sent now by the signed-in person; an unknown or unsendable template
// answers success false.
stub::Response sendTemplate(const ViewContext &c);
stub::Response assignable(const ViewContext &c);  // GET whatsapp/assignable-users/[?team_of=]

} // namespace norvane::devserver::whatsapp
