#pragma once

// The portal frame of a follow-up page: self laid out as a page titled title in frame, holding
// body.

#include "features/shell/widgets/portal_page_shell.h"

#include <QString>

class QWidget;

namespace page_frame {

// The frame is returned; body stands alone in self when no frame builder takes it.
QWidget *framed(QWidget *self, const QString &title, QWidget *body,
                PortalPageShell::Frame frame = PortalPageShell::Frame::Lms);

} // namespace page_frame
