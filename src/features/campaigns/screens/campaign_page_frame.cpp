/*
 * Builds the layout around a campaign page: install() fits the portal frame into the screen and
 * asks the given body function for its content, while scrolledRows() makes a scrolling column of
 * rows with its loaded-state view and hands the parts back for the caller to fill.
 */
#include "features/campaigns/screens/campaign_page_frame.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QFrame>
#include <QScrollArea>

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
        // Adding the page to the new holder's layout also moves it there from an earlier holder.
        // With no page from body(), the holder stays empty.
        if (QWidget *page = body())
            v->addWidget(page);
        return holder;
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, screen));
}

ScrolledRows scrolledRows(QWidget *body, int top, int spacing, const QString &failureTitle,
                          std::function<void()> reload)
{
    ScrolledRows out;
    out.scroll = new QScrollArea;
    out.scroll->setWidgetResizable(true);
    out.scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    out.rows = new QVBoxLayout(host);
    out.rows->setContentsMargins(0, top, 0, 0);
    out.rows->setSpacing(spacing);
    // The host has its layout before it is handed over, as QScrollArea needs; from here the scroll
    // area owns it.
    out.scroll->setWidget(host);
    out.state = new LoadedStateView(out.scroll, body);
    out.state->setFailureTitle(failureTitle);
    QObject::connect(out.state, &LoadedStateView::retryRequested, out.state, reload);
    pull_to_refresh::attach(out.scroll, reload);
    return out;
}

} // namespace campaign_page_frame
