#pragma once

// Documents and images stored on the backend. The bearer token goes only to the backend's
// exact origin (scheme, host and port); anything elsewhere is handed to the browser without it.

#include "core/net/net.h"

#include <QImage>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace media_auth {

// Whether address belongs to the backend: a path starting with a single "/" (made absolute on
// the backend), or an absolute address with exactly the backend's origin.
bool isOwnBackend(const QString &address);

// {"Authorization": "Bearer <token>"} when address belongs to the backend and an access token
// is held in memory (no storage read, no refresh); otherwise empty. Image views pass these as
// the headers of the image download.
net::Headers mediaAuthHeaders(const QString &address);

// Downloads an image stored on the backend (or elsewhere) with mediaAuthHeaders of its address
// and decodes it off the UI thread, turned upright. A relative path is made absolute on the
// backend. A null image when it cannot be loaded. Sent once: no refresh on 401.
QCoro::Task<QImage> loadImage(QString address);

// Opens a stored document: on the backend it is downloaded with the token (a 403 refreshes the
// token once and tries again) and opened through the document opener; an address elsewhere
// goes to the browser when it is a web link. Failures are shown in a snack bar over context,
// only while context still exists.
QCoro::Task<> openRemoteDocument(QWidget *context, QString pathOrUrl);

} // namespace media_auth
