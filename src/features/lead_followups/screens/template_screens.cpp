#include "features/lead_followups/screens/template_screens.h"

#include "core/async.h"
#include "core/send/send_guard.h"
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

} // namespace template_screens

void TemplateListScreen::buildList(QWidget *quick, QVBoxLayout *quickLayout, const QString &glyph,
                                   const QString &emptyName)
{
    auto *scroll = new QScrollArea(quick);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setSpacing(8);
    scroll->setWidget(m_list);
    auto *empty =
        new QLabel(glyph + QStringLiteral("\nNo templates yet\nCreate one to reuse across leads"));
    empty->setObjectName(emptyName);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:#64748B;"));
    m_state = new LoadedStateView(scroll, quick);
    m_state->setObjectName(QStringLiteral("templatesState"));
    m_state->setEmptyWidget(empty);
    m_state->setLoadingText(QStringLiteral("Loading templates…"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit has failed there; a load's own end has
    // settled already.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p == LoadedStateView::Phase::Failed && m_loading)
            settle();
    });
    m_remove = new send::SendGuard(this, {QStringLiteral("the template"), QStringLiteral("deleted")});
    m_remove->setShowsErrors(false);
    m_remove->addControl(m_list); // every card's buttons
    quickLayout->addWidget(m_state, 1);
}

void TemplateListScreen::settle()
{
    m_loading = false;
    rebuildList();
    emit loaded();
}

bool TemplateListScreen::clearCards()
{
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Loading, failure and no templates are the view's.
    if (m_loading || m_state->phase() != LoadedStateView::Phase::Rows) {
        m_listLayout->addStretch(1);
        return false;
    }
    return true;
}
