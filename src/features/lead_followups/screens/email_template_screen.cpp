/*
 * Runs the e-mail template list and the form that edits one entry. The list fetches the templates
 * and turns each into a card; a card's edit action or the new button pushes the form route with
 * the template's fields spread over a QVariantMap. The route builder at the end puts them together
 * again as an optional template. When the form comes back with a true result the list is loaded
 * afresh instead of being patched in place.
 */
#include "features/lead_followups/screens/email_template_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/lms_access.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_followups/screens/page_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using page_frame::framed;
using template_screens::redSnack;

EmailTemplateScreen::EmailTemplateScreen(QWidget *parent) : TemplateListScreen(parent)
{
    setObjectName(QStringLiteral("emailTemplateScreen"));
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    // The new button passes nullopt, so openForm() sends no id and the form starts as a new
    // template.
    QWidget *quick = buildList(body, QStringLiteral("newEmailTemplate"),
                               [this] { detach(openForm(std::nullopt)); },
                               QStringLiteral("✉"), QStringLiteral("emailTemplatesEmpty"));
    v->addWidget(quick, 1);
    framed(this, QStringLiteral("Email Templates"), body);
    // The first rebuild runs while m_templates is still empty. A constructor cannot co_await, so
    // the rights and the list are then started detached.
    rebuildList();
    detach(loadRight(QStringLiteral("email_templates")));
    detach(load());
}

QCoro::Task<> EmailTemplateScreen::load()
{
    auto loading = loadList(
        [](int *skipped) { return EmailTemplateService::fetch(skipped); }, &m_templates);
    co_await std::move(loading);
}

void EmailTemplateScreen::rebuildList()
{
    if (!clearCards())
        return;
    // The callbacks capture t by value, so a card keeps working on its own template even after a
    // reload has replaced m_templates.
    for (const EmailTemplate &t : std::as_const(m_templates))
        addCard({QStringLiteral("emailTemplateCard"), QStringLiteral("editEmailTemplate"),
                 QStringLiteral("deleteEmailTemplate")}, {t.name, t.subject, t.content, t.createdBy},
                [this, t] { detach(openForm(t)); }, [this, t] { detach(remove(t)); });
    m_listLayout->addStretch(1);
}

QCoro::Task<> EmailTemplateScreen::openForm(std::optional<EmailTemplate> tpl)
{
    // The form can stay open for long, and this screen may be destroyed meanwhile; self is checked
    // after the await, before load() touches any member.
    QPointer<EmailTemplateScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    // The id is put in only for an existing template: the route builder tests for that key to tell
    // an edit from a new template.
    if (tpl) {
        args.insert(email_template_routes::argId, tpl->id);
        args.insert(email_template_routes::argName, tpl->name);
        args.insert(email_template_routes::argContent, tpl->content);
        args.insert(email_template_routes::argSubject, tpl->subject);
    }
    auto pushing = nav->push(email_template_routes::form, args);
    const QVariant result = co_await std::move(pushing);
    // A form closed without a result gives an invalid QVariant, whose toBool() is false, so
    // nothing is reloaded.
    if (self && result.toBool()) {
        auto reloading = load();
        co_await std::move(reloading);
    }
}

QCoro::Task<> EmailTemplateScreen::remove(EmailTemplate tpl)
{
    auto removing = confirmAndRemove<EmailTemplateService>(tpl.name, tpl.id);
    co_await std::move(removing);
}

// The base is initialised before m_template, so tpl is still whole when its fields are read for
// the base and is moved from only afterwards.
EmailTemplateFormScreen::EmailTemplateFormScreen(std::optional<EmailTemplate> tpl, QWidget *parent)
    : TemplateFormScreen({QStringLiteral("emailTemplateForm"), tpl.has_value(), true, 8},
                         tpl ? tpl->name : QString(), tpl ? tpl->subject : QString(),
                         tpl ? tpl->content : QString(), parent),
      m_template(std::move(tpl))
{
}

QCoro::Task<> EmailTemplateFormScreen::save()
{
    const QString name = m_name->text().trimmed();
    const QString subject = m_subject->text().trimmed();
    const QString content = m_message->toPlainText().trimmed();
    // The test comes after trimming, so a field holding only spaces counts as empty and nothing is
    // sent.
    if (name.isEmpty() || subject.isEmpty() || content.isEmpty()) {
        redSnack(this, QStringLiteral("Name, subject and message are required"));
        co_return;
    }
    const std::optional<qint64> id = m_template ? std::optional<qint64>(m_template->id) : std::nullopt;
    const QJsonObject body{{"name", name}, {"subject", subject}, {"content", content}};
    // Everything is captured by value, so the callable does not depend on this function's locals;
    // the presence of id chooses update over create.
    auto sending = sendTemplate(body, [id, name, subject, content] {
        return id ? EmailTemplateService::update(*id, name, subject, content)
                  : EmailTemplateService::create(name, subject, content);
    });
    co_await std::move(sending);
}

void registerEmailTemplateRoutes(Navigator &navigator)
{
    navigator.registerRoute(email_template_routes::templates,
                            [](const QVariantMap &) -> QWidget * { return new EmailTemplateScreen; });
    navigator.registerRoute(email_template_routes::form, [](const QVariantMap &args) -> QWidget * {
        std::optional<EmailTemplate> tpl;
        // The key's presence decides, not its value. Without it tpl stays empty and the form opens
        // for a new template.
        if (args.contains(email_template_routes::argId)) {
            EmailTemplate t;
            t.id = args.value(email_template_routes::argId).toLongLong();
            t.name = args.value(email_template_routes::argName).toString();
            t.content = args.value(email_template_routes::argContent).toString();
            t.subject = args.value(email_template_routes::argSubject).toString();
            tpl = t;
        }
        return new EmailTemplateFormScreen(tpl);
    });
}
