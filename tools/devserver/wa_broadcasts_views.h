#pragma once

// The WhatsApp templates and broadcasts of the development backend. The templates and the
// broadcasts are records; every count a broadcast shows (its summary and report) is worked out
// from its recipient rows. wa_broadcast_users says who may manage templates ("manage"), only
// send them ("send") or has the features off ("off", answered 403), and who may broadcast.

#include "store_views.h"

namespace norvane::devserver::wa_broadcasts {

// GET /api/whatsapp/meta-templates/ (?sendable=1: the approved, sendable ones).
stub::Response templateList(const ViewContext &c);
// POST sync/, POST (create), DELETE {id}/: managers only.
stub::Response templateSync(const ViewContext &c);
stub::Response templateCreate(const ViewContext &c);
stub::Response templateDelete(const ViewContext &c);
// POST /api/whatsapp/ai/draft-template/.
stub::Response aiDraft(const ViewContext &c);

// /api/whatsapp/broadcasts/...
stub::Response list(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response detail(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response action(const ViewContext &c);
stub::Response recipients(const ViewContext &c);
stub::Response testSend(const ViewContext &c);
stub::Response audience(const ViewContext &c);
stub::Response options(const ViewContext &c);
stub::Response remove(const ViewContext &c);
stub::Response exportReport(const ViewContext &c);

// The report counts of a broadcast from its recipient rows (exposed for the story test).
QJsonObject countsOf(const RecordStore &store, qint64 broadcastId, qint64 rate);

} // namespace norvane::devserver::wa_broadcasts
