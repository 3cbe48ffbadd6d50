#pragma once

#include <QString>
#include <exception>

// The message shown for a failed attendance call: the error's text without a leading
// "Exception: ".
QString attendanceFailureText(std::exception_ptr error);
