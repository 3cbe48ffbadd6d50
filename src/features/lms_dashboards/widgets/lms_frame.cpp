/*
 * Makes page frames through a replaceable factory, with the shared portal frame as the fallback.
 * The builder from scrolling() can run once per new body and moves the same content widget along
 * each time.
 */
#include "features/lms_dashboards/widgets/lms_frame.h"

#include "core/widgets/pull_to_refresh.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lms_frame_impl {
lms_frame::Factory &factory()
{
    // Built on first use, whichever of setFactory() and make() comes first.
    static lms_frame::Factory f;
    return f;
}
} // namespace lms_frame_impl

void lms_frame::setFactory(Factory factory)
{
    lms_frame_impl::factory() = std::move(factory);
}

QWidget *lms_frame::make(const Options &options, QWidget *parent)
{
    if (lms_frame_impl::factory())
        return lms_frame_impl::factory()(options, parent);
    PortalPageShell::Options o;
    o.title = options.title;
    o.builder = options.builder;
    o.onRefresh = options.onRefresh;
    o.showCategoryBar = options.showCategoryBar;
    return PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, o, parent);
}

std::function<QWidget *(bool)> lms_frame::holding(QWidget *content)
{
    return PortalPageShell::holding(content);
}

std::function<QWidget *(bool)> lms_frame::scrolling(QWidget *content, std::function<void()> onPull)
{
    // The builder does not keep content alive; once it is deleted, new scroll areas stay empty.
    QPointer<QWidget> guard(content);
    return [guard, onPull](bool) -> QWidget * {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        if (onPull)
            pull_to_refresh::attach(scroll, onPull);
        if (guard) {
            // A scroll area holds its widget inside a viewport, so the old area is two parents up.
            // It has to let go of the content before the new one takes it.
            if (auto *old = qobject_cast<QScrollArea *>(guard->parentWidget() ? guard->parentWidget()->parentWidget() : nullptr))
                old->takeWidget();
            scroll->setWidget(guard);
        }
        return scroll;
    };
}
