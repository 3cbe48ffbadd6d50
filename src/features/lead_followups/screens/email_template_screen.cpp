#include "features/lead_followups/screens/email_template_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/lms_access.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_followups/screens/template_delete.h"
#include "features/lead_followups/screens/template_screens.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using template_screens::cleaned;
using template_screens::framed;
using template_screens::redSnack;

EmailTemplateScreen::EmailTemplateScreen(QWidget *parent) : TemplateListScreen(parent)
{
    setObjectName(QStringLiteral("emailTemplateScreen"));
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    auto *quick = new QWidget(body);
    auto *qv = new QVBoxLayout(quick);
    qv->setContentsMargins(0, 8, 0, 0);
    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    m_add = new QPushButton(QStringLiteral("+ New"), quick);
    m_add->setObjectName(QStringLiteral("newEmailTemplate"));
    m_add->setToolTip(QStringLiteral("New template"));
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
    toolbar->addWidget(m_add);
    qv->addLayout(toolbar);
    buildList(quick, qv, QStringLiteral("✉"), QStringLiteral("emailTemplatesEmpty"));
    v->addWidget(quick, 1);
    framed(this, QStringLiteral("Email Templates"), body);
    rebuildList();
    detach(loadRight());
    detach(load());
}

QCoro::Task<> EmailTemplateScreen::loadRight()
{
    QPointer<EmailTemplateScreen> self(this);
    auto asking = LmsAccess::canEditScreen(QStringLiteral("email_templates"));
    const bool may = co_await std::move(asking);
    if (!self)
        co_return;
    m_mayEdit = may;
    m_add->setVisible(may);
    rebuildList();
}

QCoro::Task<> EmailTemplateScreen::load()
{
    QPointer<EmailTemplateScreen> self(this);
    const int run = m_state->begin();
    m_loading = true;
    rebuildList();
    std::optional<QString> failure;
    try {
        auto fetching = EmailTemplateService::fetch();
        QList<EmailTemplate> list = co_await std::move(fetching);
        if (!self || !m_state->isCurrent(run))
            co_return;
        m_templates = std::move(list);
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    } catch (...) {
        failure = QString();
    }
    if (!self || !m_state->isCurrent(run))
        co_return;
    m_loading = false;
    // A failure is shown as one, never as "No templates yet" nor the list of an earlier load.
    if (failure)
        m_state->fail(run, *failure);
    else
        m_state->succeed(run, m_templates.size());
    settle();
}

void EmailTemplateScreen::rebuildList()
{
    if (!clearCards())
        return;
    for (const EmailTemplate &t : std::as_const(m_templates)) {
        if (m_loading)
            break;
        auto *card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("emailTemplateCard"));
        card->setStyleSheet(QStringLiteral("QFrame#emailTemplateCard{background:white;border:1px solid "
                                           "#E2E8F0;border-radius:10px;}"));
        auto *cv = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        auto *name = new QLabel(t.name, card);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight:700;"));
        top->addWidget(name, 1);
        if (m_mayEdit) {
            auto *edit = new QToolButton(card);
            edit->setObjectName(QStringLiteral("editEmailTemplate"));
            edit->setText(QStringLiteral("✎"));
            edit->setToolTip(QStringLiteral("Edit"));
            connect(edit, &QToolButton::clicked, this, [this, t] { detach(openForm(t)); });
            auto *del = new QToolButton(card);
            del->setObjectName(QStringLiteral("deleteEmailTemplate"));
            del->setText(QStringLiteral("🗑"));
            del->setToolTip(QStringLiteral("Delete"));
            del->setStyleSheet(QStringLiteral("color:#DC2626;"));
            connect(del, &QToolButton::clicked, this, [this, t] { detach(remove(t)); });
            top->addWidget(edit);
            top->addWidget(del);
        }
        cv->addLayout(top);
        auto *subject = new QLabel(card);
        subject->setTextFormat(Qt::PlainText);
        subject->setText(subject->fontMetrics().elidedText(t.subject, Qt::ElideRight, 640));
        subject->setStyleSheet(QStringLiteral("color:#0F172A;"));
        cv->addWidget(subject);
        auto *content = new QLabel(card);
        content->setTextFormat(Qt::PlainText);
        content->setWordWrap(true);
        QString shown = t.content;
        const QStringList lines = shown.split(QLatin1Char('\n'));
        if (lines.size() > 2)
            shown = lines.mid(0, 2).join(QLatin1Char('\n')) + QStringLiteral("…");
        content->setText(shown.size() > 240 ? shown.left(240) + QStringLiteral("…") : shown);
        content->setStyleSheet(QStringLiteral("color:#334155;"));
        cv->addWidget(content);
        if (t.createdBy) {
            auto *by = new QLabel(QStringLiteral("by ") + *t.createdBy, card);
            by->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:11px;"));
            cv->addWidget(by);
        }
        m_listLayout->addWidget(card);
    }
    m_listLayout->addStretch(1);
}

QCoro::Task<> EmailTemplateScreen::openForm(std::optional<EmailTemplate> tpl)
{
    QPointer<EmailTemplateScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    if (tpl) {
        args.insert(email_template_routes::argId, tpl->id);
        args.insert(email_template_routes::argName, tpl->name);
        args.insert(email_template_routes::argContent, tpl->content);
        args.insert(email_template_routes::argSubject, tpl->subject);
    }
    auto pushing = nav->push(email_template_routes::form, args);
    const QVariant result = co_await std::move(pushing);
    if (self && result.toBool())
        co_await load();
}

QCoro::Task<> EmailTemplateScreen::remove(EmailTemplate tpl)
{
    if (m_remove->isBusy())
        co_return;
    QPointer<EmailTemplateScreen> self(this);
    auto asking = confirm_dialog::ask(this, QStringLiteral("Delete template?"),
                                      QStringLiteral("\"%1\" will be removed for everyone.").arg(tpl.name),
                                      QStringLiteral("Delete"));
    if (!co_await std::move(asking) || !self)
        co_return;
    auto running = template_delete::run<EmailTemplateService>(m_remove, tpl.id);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        redSnack(this, template_delete::failureText(outcome));
    if (outcome.ok() || outcome.kind == send::Outcome::Kind::NotDone)
        co_await load();
}

EmailTemplateFormScreen::EmailTemplateFormScreen(std::optional<EmailTemplate> tpl,
                                                       QWidget *parent)
    : QWidget(parent), m_template(std::move(tpl))
{
    setObjectName(QStringLiteral("emailTemplateForm"));
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 16, 24, 16);
    auto *header = new QHBoxLayout;
    auto *back = new QToolButton(body);
    back->setObjectName(QStringLiteral("formBack"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    header->addWidget(back);
    auto *title = new QLabel(m_template ? QStringLiteral("Edit Template") : QStringLiteral("New Template"), body);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    header->addWidget(title, 1);
    v->addLayout(header);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("templateName"));
    m_name->setPlaceholderText(QStringLiteral("Template name"));
    m_subject = new QLineEdit(body);
    m_subject->setObjectName(QStringLiteral("templateSubject"));
    m_subject->setPlaceholderText(QStringLiteral("Subject"));
    m_message = new QPlainTextEdit(body);
    m_message->setObjectName(QStringLiteral("templateMessage"));
    m_message->setPlaceholderText(QStringLiteral("Message"));
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 8 + 18);
    if (m_template) {
        m_name->setText(m_template->name);
        m_subject->setText(m_template->subject);
        m_message->setPlainText(m_template->content);
    }
    v->addWidget(m_name);
    v->addWidget(m_subject);
    v->addWidget(m_message);
    auto *label = new QLabel(QStringLiteral("INSERT MERGE FIELD"), body);
    label->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;"));
    v->addWidget(label);
    auto *chips = new QWidget(body);
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &key : WhatsAppMergeFields::keys()) {
        auto *chip = new QPushButton(QStringLiteral("{{%1}}").arg(key), chips);
        chip->setObjectName(QStringLiteral("mergeChip_") + key);
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &QPushButton::clicked, this, [this, key] { insertField(key); });
        flow->addWidget(chip);
    }
    v->addWidget(chips);
    v->addStretch(1);
    m_save = new QPushButton(m_template ? QStringLiteral("Save changes") : QStringLiteral("Create template"), body);
    m_save->setObjectName(QStringLiteral("templateSave"));
    m_save->setMinimumHeight(40);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    v->addWidget(m_save);
    m_send = new send::SendGuard(this, {QStringLiteral("the template"), QStringLiteral("saved")});
    m_send->setShowsErrors(false);
    m_send->addControl(m_save);
    framed(this, m_template ? QStringLiteral("Edit Template") : QStringLiteral("New Template"), body);
}

void EmailTemplateFormScreen::insertField(const QString &key)
{
    const QString token = QStringLiteral("{{%1}}").arg(key);
    QTextCursor cursor = m_message->textCursor();
    if (!m_message->hasFocus() && !cursor.hasSelection() && cursor.position() == 0 &&
        !m_message->toPlainText().isEmpty() && !m_message->property("touched").toBool())
        cursor.movePosition(QTextCursor::End);
    cursor.insertText(token);
    m_message->setTextCursor(cursor);
    m_message->setProperty("touched", true);
}

QCoro::Task<> EmailTemplateFormScreen::save()
{
    QPointer<EmailTemplateFormScreen> self(this);
    const QString name = m_name->text().trimmed();
    const QString subject = m_subject->text().trimmed();
    const QString content = m_message->toPlainText().trimmed();
    if (name.isEmpty() || subject.isEmpty() || content.isEmpty()) {
        redSnack(this, QStringLiteral("Name, subject and message are required"));
        co_return;
    }
    const std::optional<qint64> id = m_template ? std::optional<qint64>(m_template->id) : std::nullopt;
    send::SendStep step = [id, name, subject, content](QString) {
        return send::outcomeOf(id ? EmailTemplateService::update(*id, name, subject, content) : EmailTemplateService::create(name, subject, content));
    };
    auto sending = m_send->run(send::fingerprint(QJsonObject{{"name", name}, {"subject", subject}, {"content", content}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        emit saved();
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
        co_return;
    }
    redSnack(this, QStringLiteral("Save failed: ") + cleaned(outcome.message));
}

void registerEmailTemplateRoutes(Navigator &navigator)
{
    navigator.registerRoute(email_template_routes::templates,
                            [](const QVariantMap &) -> QWidget * { return new EmailTemplateScreen; });
    navigator.registerRoute(email_template_routes::form, [](const QVariantMap &args) -> QWidget * {
        std::optional<EmailTemplate> tpl;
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
