#include "features/wa_broadcasts/templates/meta_templates_page.h"

#include "features/wa_broadcasts/templates/meta_templates_tab.h"

#include "core/async.h"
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
}
