#pragma once

// The one rule that turns a refused answer into the text a user reads: the backend's own JSON
// message when it has one, else a short text with the status. The raw body (an error page, a
// traceback) is never shown.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace net {

struct Response;

// The keys the backend puts its message under, in the order they are read: "error", "detail",
// "message", "non_field_errors".
QStringList errorKeys();

// The backend's message in a body: the first of keys whose value reads as text that is not
// blank (numbers and flags written out, a list as its entries joined with ", ",
// "non_field_errors" as its first entry, an object as compact JSON), trimmed. Empty when the
// body is no JSON object, or when the text is markup or a traceback.
QString answerMessage(const QByteArray &body, const QStringList &keys = errorKeys());

// A refused answer's body as a user may read it: answerMessage for a JSON object, else the body
// as trimmed text when it is short plain text (at most limit characters, one line); empty for
// markup, a traceback, other JSON or anything longer.
QString readableBody(const QByteArray &body, int limit = 200);

// What a failed send leaves of the user's typing: Kept where the form stays open (or comes
// back) with what was typed; Nothing for an action that carries no typing (an approve, a menu
// choice, a mark-as-read).
enum class Typed { Nothing, Kept };

// The one text of a save or send that got no answer it could use (the server out of reach, a
// broken connection, a server failure); it says that what was typed is kept only when it is.
QString unsentText(Typed typed);

// answerMessage of the answer, else fallback, else "Request failed (<status>)".
QString errorText(const Response &response, const QString &fallback = {},
                  const QStringList &keys = errorKeys());

} // namespace net
