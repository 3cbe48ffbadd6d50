/*
 * Hosts the template manager behind a rights check. The constructor builds an LMS frame around an
 * empty body and starts open(), which reads the user's rights and then puts either a
 * MetaTemplatesTab or a refusal label into that body. Until then m_tab is null, so the refresh
 * handler and the two screen openers test it and do nothing.
 */
#include "features/wa_broadcasts/templates/meta_templates_page.h"

#include "features/wa_broadcasts/templates/meta_templates_tab.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/session/access_right.h"
#include "core/session/lms_access.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/whatsapp/services/meta_template_service.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

MetaTemplatesPage::MetaTemplatesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metaTemplatesPage"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    auto *bv = new QVBoxLayout(m_body);
    bv->setContentsMargins(0, 0, 0, 0);
    QPointer<MetaTemplatesPage> self(this);
    PortalPageShell::Options options;
    options.title = QStringLiteral("WhatsApp Templates");
    options.onRefresh = [self]() -> QCoro::Task<> {
        if (self && self->m_tab)
            co_await self->m_tab->load();
    };
    options.builder = PortalPageShell::holding(m_body);
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    // Goes through visible(), so "first" means the first template that passes the tab's current
    // filter and search.
    screen_openers::declare(this, QStringLiteral("first template"), [self] {
        MetaTemplatesTab *tab = self ? self->m_tab.data() : nullptr;
        if (tab && tab->list() && !tab->visible().isEmpty())
            tab->openTemplate(tab->visible().first());
    });
    // Bound to canManage, the same flag that decides whether the tab shows its New button.
    screen_openers::declare(this, QStringLiteral("new template"), [self] {
        MetaTemplatesTab *tab = self ? self->m_tab.data() : nullptr;
        if (tab && tab->list() && tab->list()->canManage)
            detach(tab->create());
    });
    // Stays last: a QCoro task starts running at once, and open() fills the m_body set up above.
    detach(open());
}

MetaTemplatesTab *MetaTemplatesPage::tab() const
{
    return m_tab.data();
}

QCoro::Task<> MetaTemplatesPage::open()
{
    QPointer<MetaTemplatesPage> self(this);
    QCoro::Task<> reading = LmsAccess::load();
    co_await std::move(reading);
    if (!self || !m_body)
        co_return;
    // Without the right no tab is built, and so no template request goes out, because the tab
    // loads its list from its own constructor.
    if (!LmsAccess::can(wa_broadcasts_routes::templatesModule, QStringLiteral("view"))) {
        auto *refused = new QLabel(AccessRight::refusalMessage(), m_body);
        refused->setObjectName(QStringLiteral("metaTplRefused"));
        refused->setAlignment(Qt::AlignCenter);
        refused->setStyleSheet(
            QStringLiteral("color: %1;").arg(wa_bc_look::hex(wa_bc_look::grey)));
        m_body->layout()->addWidget(refused);
        co_return;
    }
    m_tab = new MetaTemplatesTab(m_body);
    m_body->layout()->addWidget(m_tab);
}
