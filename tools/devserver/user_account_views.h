#pragma once

// The user accounts of the people table: one person's account with the edit form's choices
// (users-management/{id}/), its update (update-user/) and its removal (delete-user/{id}/).
// The managers offered are the people who manage; a super user is changed only by another.

#include "store_views.h"

namespace norvane::devserver::users {

stub::Response detail(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response remove(const ViewContext &c);
// GET create-user/ ({me, people}: who a new user may report to) and POST create-user/ (a person
// added; the password is not kept).
stub::Response createForm(const ViewContext &c);
stub::Response create(const ViewContext &c);
// Handing a person's clients and associates to others ("client_owners": each party's RM and
// service manager by person id). GET owner-transfer/?from_user=N: what the person holds per
// role and who may take it; POST owner-transfer/ {from_user, assignments: {field: person}};
// POST owner-transfer/{id}/undo/: the transfer put back.
// The companies ("organisations") and who works for each (a person's account.organisation;
// 1 when none is set): list, create, rename, delete (its people moved to reassign_to, refused
// while people remain without one), a company's people, and a person moved to another.
stub::Response organisations(const ViewContext &c);
stub::Response organisationCreate(const ViewContext &c);
stub::Response organisationUpdate(const ViewContext &c);
stub::Response organisationDelete(const ViewContext &c);
stub::Response organisationPeople(const ViewContext &c);
stub::Response personOrganisation(const ViewContext &c);
// A person's company id by the person's id (as the employee master names people).
qint64 organisationOf(const RecordStore &store, qint64 personId);
QString organisationName(const RecordStore &store, qint64 organisation);
stub::Response transferPreview(const ViewContext &c);
stub::Response transfer(const ViewContext &c);
stub::Response undoTransfer(const ViewContext &c);

} // namespace norvane::devserver::users
