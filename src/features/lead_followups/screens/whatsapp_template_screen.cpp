/*
 * Shows the WhatsApp templates in two tabs, quick texts and Meta approved ones, and edits one
 * quick text in a separate form. The quick texts use the base class's list: load() fills
 * m_templates and rebuildList() turns it into cards. Page and form talk through the navigator:
 * openForm() pushes the form route with the template's fields as arguments, the route builds the
 * form from them, and a result of true makes the page load again. Both routes must be registered
 * before they are used.
 */
#include "features/lead_followups/screens/whatsapp_template_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/lms_access.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_followups/screens/page_frame.h"
#include "features/wa_broadcasts/templates/meta_templates_tab.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using page_frame::framed;
using template_screens::redSnack;

// load() and rebuildList() are virtual, but called from this constructor they reach the versions
// of this class. The base constructor could not call them, as they are pure virtual there.
WhatsAppTemplateScreen::WhatsAppTemplateScreen(QWidget *parent) : TemplateListScreen(parent)
{
    setObjectName(QStringLiteral("whatsAppTemplateScreen"));
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    auto *tabs = new QHBoxLayout;
    // The position in this list is the tab number, and m_pages must receive its pages in the same
    // order: 0 quick texts, 1 approved templates.
    const QList<QPair<QString, QString>> tabTexts{
        {QStringLiteral("Quick texts"), QStringLiteral("Saved replies, sent as normal text")},
        {QStringLiteral("Meta approved"), QStringLiteral("For new leads & after 24 hours")}};
    for (int i = 0; i < tabTexts.size(); ++i) {
        QString label = tabTexts[i].first + QLatin1Char('\n') + tabTexts[i].second;
        label.replace(QLatin1Char('&'), QStringLiteral("&&")); // a plain "&", not a shortcut mark
        auto *b = new QPushButton(label, body);
        b->setObjectName(i == 0 ? QStringLiteral("quickTextsTab") : QStringLiteral("metaApprovedTab"));
        b->setMinimumHeight(52);
        connect(b, &QPushButton::clicked, this, [this, i] { setTab(i); });
        tabs->addWidget(b, 1);
        m_tabButtons << b;
    }
    v->addLayout(tabs);
    m_pages = new QStackedWidget(body);
    QWidget *quick = buildList(m_pages, QStringLiteral("newQuickText"),
                               [this] { detach(openForm(std::nullopt)); },
                               QStringLiteral("💬"), QStringLiteral("quickTextsEmpty"));
    m_pages->addWidget(quick);
    m_metaHolder = new QWidget(m_pages);
    // A layout built with a widget as its parent installs itself there, so the pointer need not be
    // kept; setTab() fills it later.
    new QVBoxLayout(m_metaHolder);
    m_metaHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_metaHolder);
    v->addWidget(m_pages, 1);
    framed(this, QStringLiteral("WhatsApp Templates"), body);
    setTab(0);
    rebuildList();
    // Neither task waits for the other. Each ends by rebuilding the cards, so the order in which
    // they finish does not matter.
    detach(loadRight(QStringLiteral("whatsapp_templates")));
    detach(load());
}

// Takes 0 or 1. Choosing tab 1 while it is already open also replaces its content.
void WhatsAppTemplateScreen::setTab(int tab)
{
    m_tab = tab;
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setStyleSheet(
            i == tab ? QStringLiteral("QPushButton{color:#004B93;font-weight:700;background:white;"
                                      "border:none;border-bottom:2px solid #004B93;}")
                     : QStringLiteral("QPushButton{color:#64748B;background:white;border:none;"
                                      "border-bottom:1px solid #E2E8F0;}"));
    if (tab == 1) {
        // Created afresh each time, so it loads its list again.
        clearLayout(m_metaHolder->layout(), LayoutClear::DeleteLater);
        m_metaHolder->layout()->addWidget(new MetaTemplatesTab(m_metaHolder));
    }
    m_pages->setCurrentIndex(tab);
}

QCoro::Task<> WhatsAppTemplateScreen::load()
{
    // m_templates keeps its old content until a new answer has fully arrived, so a failed load
    // does not empty it.
    auto loading = loadList(&WhatsAppTemplateService::fetch, &m_templates);
    co_await std::move(loading);
}

void WhatsAppTemplateScreen::rebuildList()
{
    if (!clearCards())
        return;
    // The button handlers capture t by copy, because a reload replaces m_templates and a reference
    // into the old list would dangle. as_const keeps the loop from detaching the shared QList.
    for (const WhatsAppTemplate &t : std::as_const(m_templates))
        addCard({QStringLiteral("quickTextCard"), QStringLiteral("editQuickText"),
                 QStringLiteral("deleteQuickText")}, {t.name, std::nullopt, t.content, t.createdBy},
                [this, t] { detach(openForm(t)); }, [this, t] { detach(remove(t)); });
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_listLayout->addStretch(1);
}

// Without a template the form opens empty for a new one. Outside a navigator the call does
// nothing.
QCoro::Task<> WhatsAppTemplateScreen::openForm(std::optional<WhatsAppTemplate> tpl)
{
    QPointer<WhatsAppTemplateScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    if (tpl) {
        // The presence of the id is what tells the form route that this is an edit; a new template
        // is pushed with no arguments.
        args.insert(whatsapp_template_routes::argId, tpl->id);
        args.insert(whatsapp_template_routes::argName, tpl->name);
        args.insert(whatsapp_template_routes::argContent, tpl->content);
    }
    auto pushing = nav->push(whatsapp_template_routes::form, args);
    const QVariant result = co_await std::move(pushing);
    // The form pops with true after a successful save. An invalid QVariant converts to false, so
    // leaving without a result causes no reload.
    if (self && result.toBool()) {
        auto reloading = load();
        co_await std::move(reloading);
    }
}

// tpl is a copy held by the coroutine, so it outlasts the card and its click handler if the list
// is rebuilt during the wait.
QCoro::Task<> WhatsAppTemplateScreen::remove(WhatsAppTemplate tpl)
{
    auto removing = confirmAndRemove<WhatsAppTemplateService>(tpl.name, tpl.id);
    co_await std::move(removing);
}

// The base class is initialised before m_template, so its arguments still read a whole tpl; the
// move comes after.
WhatsAppTemplateFormScreen::WhatsAppTemplateFormScreen(std::optional<WhatsAppTemplate> tpl, QWidget *parent)
    : TemplateFormScreen({QStringLiteral("whatsAppTemplateForm"), tpl.has_value(), false, 6},
                         tpl ? tpl->name : QString(), QString(), tpl ? tpl->content : QString(),
                         parent),
      m_template(std::move(tpl))
{
}

QCoro::Task<> WhatsAppTemplateFormScreen::save()
{
    const QString name = m_name->text().trimmed();
    const QString content = m_message->toPlainText().trimmed();
    // Both texts are trimmed first, so a message of nothing but spaces counts as empty and is not
    // sent.
    if (name.isEmpty() || content.isEmpty()) {
        redSnack(this, QStringLiteral("Name and message are required"));
        co_return;
    }
    // The id is copied out so that the lambda below holds plain values and never reaches into the
    // form, which may be closed while the send runs. With id 7 it calls update(7, …), without one
    // create(…).
    const std::optional<qint64> id = m_template ? std::optional<qint64>(m_template->id) : std::nullopt;
    const QJsonObject body{{"name", name}, {"content", content}};
    auto sending = sendTemplate(body, [id, name, content] {
        return id ? WhatsAppTemplateService::update(*id, name, content)
                  : WhatsAppTemplateService::create(name, content);
    });
    co_await std::move(sending);
}

void registerWhatsAppTemplateRoutes(Navigator &navigator)
{
    // Takes over the templates route: the approved templates are its second tab.
    navigator.registerRoute(whatsapp_template_routes::templates,
                            [](const QVariantMap &) -> QWidget * { return new WhatsAppTemplateScreen; });
    navigator.registerRoute(whatsapp_template_routes::form, [](const QVariantMap &args) -> QWidget * {
        std::optional<WhatsAppTemplate> tpl;
        // Tests for the key and not its value, so an id of 0 would still open as an edit. The
        // author is not among the arguments and stays unset in the form.
        if (args.contains(whatsapp_template_routes::argId)) {
            WhatsAppTemplate t;
            t.id = args.value(whatsapp_template_routes::argId).toLongLong();
            t.name = args.value(whatsapp_template_routes::argName).toString();
            t.content = args.value(whatsapp_template_routes::argContent).toString();
            tpl = t;
        }
        return new WhatsAppTemplateFormScreen(tpl);
    });
}
