#pragma once

// The WhatsApp bot flows and automation of the development backend, worked out from their
// records: the flow list with each flow's step count and its test-chat runs, the one live flow,
// a test chat that walks a flow's steps, the automation record with its rules, labels, flows
// and agents, the reply tester and the people who can own chats.

#include "store_views.h"

namespace norvane::devserver::wa_bots {

stub::Response flowList(const ViewContext &c);
stub::Response flowDetail(const ViewContext &c);
stub::Response flowSave(const ViewContext &c);
stub::Response flowLive(const ViewContext &c);
stub::Response testChat(const ViewContext &c);
stub::Response automation(const ViewContext &c);
stub::Response saveSettings(const ViewContext &c);
stub::Response testReply(const ViewContext &c);
stub::Response aiDraft(const ViewContext &c);
// The features an administrator has on: the two-way inbox.
stub::Response adminFeatures(const ViewContext &c);
stub::Response forbidden(const ViewContext &c);

// A flow record as the list and the detail answer it (step count and stats from the runs).
QJsonObject flowOf(const RecordStore &store, const QJsonObject &flow);

} // namespace norvane::devserver::wa_bots
