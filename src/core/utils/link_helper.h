#pragma once

// The one way an address leaves the application for another program. Only web links (http or
// https with a host) go to the system; a phone call address is built from the digits and "+"
// of a number, never from the text as typed.

#include <QString>
#include <QUrl>

namespace link_helper {

// http or https with a host.
bool isWebLink(const QUrl &url);

// Hands a web link to the system (the browser); false when it is not a web link or the
// system could not open it.
bool openWebLink(const QString &address);
bool openWebLink(const QUrl &url);

// "tel:" followed by the digits and "+" of number; empty when it holds no digit.
QUrl phoneUrl(const QString &number);

// Starts a call to number through the system; false when it holds no digit or the system
// could not open it.
bool callPhone(const QString &number);

} // namespace link_helper
