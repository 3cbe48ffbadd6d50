#pragma once

// Pieces the leave screens share: the page that fills a screen and its reload button.

#include "features/hrms_client/widgets/workforce_ui.h"

class QToolButton;

namespace leave_kit {
// A page of title, subtitle, body and header actions filling screen edge to edge (the
// screen's own layout).
WorkforceScaffold *fillScreen(QWidget *screen, const QString &title, const QString &subtitle,
                              QWidget *body, const QList<QWidget *> &actions);
// The header's "⟳" reload button.
QToolButton *reloadButton();
} // namespace leave_kit
