#include "features/wa_broadcasts/templates/meta_templates_page.h"

#include "features/wa_broadcasts/templates/meta_templates_tab.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QPointer>
#include <QVBoxLayout>

MetaTemplatesPage::MetaTemplatesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metaTemplatesPage"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_tab = new MetaTemplatesTab(this);
    QPointer<MetaTemplatesTab> tab(m_tab);
    PortalPageShell::Options options;
    options.title = QStringLiteral("WhatsApp Templates");
    options.onRefresh = [tab]() -> QCoro::Task<> {
        if (tab)
            co_await tab->load();
    };
    options.builder = [tab](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (tab)
            v->addWidget(tab);
        return holder;
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    screen_openers::declare(this, QStringLiteral("first template"), [tab] {
        if (tab && tab->list() && !tab->visible().isEmpty())
            tab->openTemplate(tab->visible().first());
    });
    screen_openers::declare(this, QStringLiteral("new template"), [tab] {
        if (tab && tab->list() && tab->list()->canManage)
            detach(tab->create());
    });
}
