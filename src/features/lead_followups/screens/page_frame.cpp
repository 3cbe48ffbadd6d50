#include "features/lead_followups/screens/page_frame.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace page_frame {

QWidget *framed(QWidget *self, const QString &title, QWidget *body, PortalPageShell::Frame frame)
{
    auto *root = new QVBoxLayout(self);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = title;
    QPointer<QWidget> content(body);
    options.builder = [content](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (content)
            v->addWidget(content);
        return holder;
    };
    QWidget *shown = PortalPageShell::makeFrame(frame, options, self);
    root->addWidget(shown);
    if (!body->parent())
        root->addWidget(body);
    return shown;
}

} // namespace page_frame
