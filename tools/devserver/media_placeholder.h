#pragma once

// Every document and image an answer names under /media/ is served: the fixture's own file
// where there is one (its route comes first), else a placeholder of the named type (a PDF
// naming the file, a grey image).

#include "stub_server.h"

namespace norvane::devserver {

stub::Response mediaPlaceholder(const stub::Request &request);

} // namespace norvane::devserver
