#pragma once

// The associates' sign-ins: the associates of the CRM party list (the "associates" of
// "crm_entities") each with the login id of its "associate_logins" record, if any. Setting a
// login id and a password keeps the login id only: no record holds the password, so no answer
// shows one.

#include "store_views.h"

namespace norvane::devserver::associate_credentials {

// GET crm/associate-credentials/: [{id, ba_code, name, email, mobile, login_id}]
stub::Response list(const ViewContext &c);
// POST crm/associate-credentials/update/{id}/ {login_id, password}: both needed; a login id
// another associate holds is refused.
stub::Response update(const ViewContext &c);

} // namespace norvane::devserver::associate_credentials
