#pragma once

// Tasks and request forms of the development backend. "task_people" holds who may assign and
// approve; "tasks" one record per assignee; "form_templates" and "form_submissions" the forms.
// What the signed-in user may do (assignee, assigner, manager, approver) is worked out from the
// records, as the backend does; nobody decides their own request (403).

#include "store_views.h"

namespace norvane::devserver::tasks {

stub::Response summary(const ViewContext &c);
stub::Response list(const ViewContext &c);
stub::Response detail(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response status(const ViewContext &c);
stub::Response review(const ViewContext &c);
stub::Response remove(const ViewContext &c);
stub::Response people(const ViewContext &c);
stub::Response aiSummary(const ViewContext &c);

stub::Response formsMeta(const ViewContext &c);
stub::Response formTemplates(const ViewContext &c);
// GET, PUT and DELETE "/api/forms/templates/<slug>/".
stub::Response formTemplate(const ViewContext &c);
stub::Response formTemplateCreate(const ViewContext &c);
stub::Response mySubmissions(const ViewContext &c);
stub::Response queue(const ViewContext &c);
stub::Response allSubmissions(const ViewContext &c);
stub::Response submission(const ViewContext &c);
stub::Response submit(const ViewContext &c);
stub::Response decide(const ViewContext &c);
stub::Response cancel(const ViewContext &c);

} // namespace norvane::devserver::tasks
