#pragma once

// A stored document shown in the application: a PDF in the PDF view, anything else as a
// zoomable, pannable image, both downloaded with the media headers of their address, in a
// dialog 800 by 600.

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace document_view {

// "pdf" when the address's extension is pdf (any case, query dropped), else "image".
QString kindOf(const QString &address);

enum class Frame {
    Closable,       // a close button at its top right, 20 from the window's edges
    DismissOutside, // no close button: a tap beside it dismisses it
};

// Opens the dialog over context's window; completes when it closes.
QCoro::Task<> open(QWidget *context, QString address, Frame frame = Frame::Closable);

} // namespace document_view
