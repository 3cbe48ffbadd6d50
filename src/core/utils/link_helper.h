#pragma once

// The one way an address leaves the application for another program. Only web links (http or
// https with a host) go to the system; a phone call address is built from the digits and "+"
// of a number, never from the text as typed; a mail address only when it is one plain address.

#include <QString>
#include <QUrl>

class QWidget;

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

// "mailto:" to address when it is one plain e-mail address (nothing that could add headers
// or recipients), with subject and body percent-encoded when given; empty otherwise.
QUrl mailUrl(const QString &address, const QString &subject = {}, const QString &body = {});

// Hands a "mailto:" to one plain address to the system's mail program. When no mail program
// takes it, says so over context's window with the address and "Copy" to put it on the
// clipboard. False when it is no such address (nothing said) or it was not handed over.
bool openMail(QWidget *context, const QUrl &mailto);

} // namespace link_helper
