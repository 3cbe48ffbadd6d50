#pragma once

// The message a tracking screen shows for a failure: the tracking client's own message (and a
// refused upload's), else the connection text.

#include "core/net/error_text.h"

#include <QString>
#include <exception>

inline const QString kTrackingGenericFailure =
    QStringLiteral("Something went wrong. Please check your connection and try again.");

QString trackingFailureText(std::exception_ptr error);
// The same for a failed save: its own message, else net::unsentText(typed).
QString trackingSaveFailureText(std::exception_ptr error, net::Typed typed);
