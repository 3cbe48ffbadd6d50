#include "features/lead_followups/screens/template_screens.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace template_screens {

QString cleaned(QString text)
{
    text.remove(QStringLiteral("Exception: "));
    return text.trimmed();
}

void redSnack(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Kind::Error, 4000);
}

QWidget *framed(QWidget *self, const QString &title, QWidget *body)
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
    QWidget *frame = PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, self);
    root->addWidget(frame);
    if (!body->parent())
        root->addWidget(body);
    return frame;
}

ListFrame listFrame(QWidget *quick, const QString &glyph, const QString &emptyName,
                    std::function<void()> reload, std::function<void()> timedOut)
{
    ListFrame f;
    auto *scroll = new QScrollArea(quick);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    f.list = new QWidget;
    f.layout = new QVBoxLayout(f.list);
    f.layout->setSpacing(8);
    scroll->setWidget(f.list);
    auto *empty =
        new QLabel(glyph + QStringLiteral("\nNo templates yet\nCreate one to reuse across leads"));
    empty->setObjectName(emptyName);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:#64748B;"));
    f.state = new LoadedStateView(scroll, quick);
    f.state->setObjectName(QStringLiteral("templatesState"));
    f.state->setEmptyWidget(empty);
    f.state->setLoadingText(QStringLiteral("Loading templates…"));
    QObject::connect(f.state, &LoadedStateView::retryRequested, quick, std::move(reload));
    // A load that outlives the view's time limit has failed there.
    QObject::connect(f.state, &LoadedStateView::phaseChanged, quick,
                     [timedOut = std::move(timedOut)](LoadedStateView::Phase p) {
                         if (p == LoadedStateView::Phase::Failed)
                             timedOut();
                     });
    return f;
}

} // namespace template_screens
