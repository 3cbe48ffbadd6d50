/*
 * Lays a page's body into a portal frame that fills the page edge to edge.
 */
#include "features/lead_followups/screens/page_frame.h"

#include <QVBoxLayout>
#include <QWidget>

namespace page_frame {

QWidget *framed(QWidget *self, const QString &title, QWidget *body, PortalPageShell::Frame frame)
{
    auto *root = new QVBoxLayout(self);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = title;
    options.builder = PortalPageShell::holding(body);
    QWidget *shown = PortalPageShell::makeFrame(frame, options, self);
    root->addWidget(shown);
    // A body still without a parent was not placed by the frame, so the layout adopts it.
    if (!body->parent())
        root->addWidget(body);
    return shown;
}

} // namespace page_frame
