#include "features/campaigns/screens/campaign_page_frame.h"

#include "features/shell/widgets/portal_page_shell.h"

#include <QVBoxLayout>

namespace campaign_page_frame {

void install(QWidget *screen, const QString &title, std::function<QCoro::Task<>()> refresh,
             std::function<QWidget *()> body)
{
    auto *root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = title;
    options.onRefresh = std::move(refresh);
    options.builder = [body = std::move(body)](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (QWidget *page = body())
            v->addWidget(page);
        return holder;
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, screen));
}

} // namespace campaign_page_frame
