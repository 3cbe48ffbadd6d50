#pragma once

// A stored document shown in the application: a PDF in the PDF view, anything else as a
// zoomable, pannable image, both downloaded with the media headers of their address, in a
// dialog 800 by 600 with a close button.

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace document_view {

// "pdf" when the address's extension is pdf (any case, query dropped), else "image".
QString kindOf(const QString &address);

// Opens the dialog over context's window; completes when it closes.
QCoro::Task<> open(QWidget *context, QString address);

} // namespace document_view
