#pragma once

#include "core/net/error_text.h"

#include <QString>
#include <exception>

// The message a recovery screen shows for a failed request: the server's own text for a refused
// one, else the connection message.
QString recoveryFailureText(std::exception_ptr error);
// The same for a failed save: the server's own text for a refused one, else
// net::unsentText(typed).
QString recoverySaveFailureText(std::exception_ptr error, net::Typed typed);
