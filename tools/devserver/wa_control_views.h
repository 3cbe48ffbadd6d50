#pragma once

// The WhatsApp feature control, insights, ad sources and welcome setting of the development
// backend, worked out from their records: features by module with counts and reach from the
// people and roles, person grants and blocks, the people search, insights and ad reports per
// period, tracking codes and Meta ad names, and the welcome template setting. Only the owner
// (root) gets the feature control; anyone else is refused.

#include "store_views.h"

namespace norvane::devserver::wa_control {

stub::Response admin(const ViewContext &c);
stub::Response patch(const ViewContext &c);
stub::Response people(const ViewContext &c);
stub::Response person(const ViewContext &c);
stub::Response personAction(const ViewContext &c);
stub::Response ownerOnly(const ViewContext &c);
stub::Response insights(const ViewContext &c);
stub::Response ads(const ViewContext &c);
stub::Response metaRefresh(const ViewContext &c);
stub::Response welcome(const ViewContext &c);
stub::Response welcomeSave(const ViewContext &c);
stub::Response noRight(const ViewContext &c);
stub::Response report(const ViewContext &c);
stub::Response ask(const ViewContext &c);
stub::Response explain(const ViewContext &c);

} // namespace norvane::devserver::wa_control
