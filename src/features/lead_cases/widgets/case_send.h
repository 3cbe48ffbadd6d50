#pragma once

// The end of a recovery section send that threw, in the section's words.

#include "core/send/send_guard.h"

#include <QString>
#include <exception>

namespace case_send {

// The end of a send that threw e (the exception being handled), told as what failed and e's
// text ("Upload failed: ...").
send::Outcome failed(const QString &what, const std::exception &e);

} // namespace case_send
