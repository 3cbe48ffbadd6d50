#include "features/lead_followups/screens/whatsapp_template_screen.h"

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
#include "features/wa_broadcasts/templates/meta_templates_tab.h"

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

WhatsAppTemplateScreen::WhatsAppTemplateScreen(QWidget *parent) : TemplateListScreen(parent)
{
    setObjectName(QStringLiteral("whatsAppTemplateScreen"));
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 12);
    auto *tabs = new QHBoxLayout;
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
    auto *quick = new QWidget(m_pages);
    auto *qv = new QVBoxLayout(quick);
    qv->setContentsMargins(0, 8, 0, 0);
    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    m_add = new QPushButton(QStringLiteral("+ New"), quick);
    m_add->setObjectName(QStringLiteral("newQuickText"));
    m_add->setToolTip(QStringLiteral("New template"));
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
    toolbar->addWidget(m_add);
    qv->addLayout(toolbar);
    buildList(quick, qv, QStringLiteral("💬"), QStringLiteral("quickTextsEmpty"));
    m_pages->addWidget(quick);
    m_metaHolder = new QWidget(m_pages);
    new QVBoxLayout(m_metaHolder);
    m_metaHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_metaHolder);
    v->addWidget(m_pages, 1);
    framed(this, QStringLiteral("WhatsApp Templates"), body);
    setTab(0);
    rebuildList();
    detach(loadRight());
    detach(load());
}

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
        while (QLayoutItem *item = m_metaHolder->layout()->takeAt(0)) {
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        m_metaHolder->layout()->addWidget(new MetaTemplatesTab(m_metaHolder));
    }
    m_pages->setCurrentIndex(tab);
}

QCoro::Task<> WhatsAppTemplateScreen::loadRight()
{
    QPointer<WhatsAppTemplateScreen> self(this);
    auto asking = LmsAccess::canEditScreen(QStringLiteral("whatsapp_templates"));
    const bool may = co_await std::move(asking);
    if (!self)
        co_return;
    m_mayEdit = may;
    m_add->setVisible(may);
    rebuildList();
}

QCoro::Task<> WhatsAppTemplateScreen::load()
{
    QPointer<WhatsAppTemplateScreen> self(this);
    const int run = m_state->begin();
    m_loading = true;
    rebuildList();
    std::optional<QString> failure;
    try {
        auto fetching = WhatsAppTemplateService::fetch();
        QList<WhatsAppTemplate> list = co_await std::move(fetching);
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

void WhatsAppTemplateScreen::rebuildList()
{
    if (!clearCards())
        return;
    for (const WhatsAppTemplate &t : std::as_const(m_templates)) {
        if (m_loading)
            break;
        auto *card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("quickTextCard"));
        card->setStyleSheet(QStringLiteral("QFrame#quickTextCard{background:white;border:1px solid "
                                           "#E2E8F0;border-radius:10px;}"));
        auto *cv = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        auto *name = new QLabel(t.name, card);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight:700;"));
        top->addWidget(name, 1);
        if (m_mayEdit) {
            auto *edit = new QToolButton(card);
            edit->setObjectName(QStringLiteral("editQuickText"));
            edit->setText(QStringLiteral("✎"));
            edit->setToolTip(QStringLiteral("Edit"));
            connect(edit, &QToolButton::clicked, this, [this, t] { detach(openForm(t)); });
            auto *del = new QToolButton(card);
            del->setObjectName(QStringLiteral("deleteQuickText"));
            del->setText(QStringLiteral("🗑"));
            del->setToolTip(QStringLiteral("Delete"));
            del->setStyleSheet(QStringLiteral("color:#DC2626;"));
            connect(del, &QToolButton::clicked, this, [this, t] { detach(remove(t)); });
            top->addWidget(edit);
            top->addWidget(del);
        }
        cv->addLayout(top);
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

QCoro::Task<> WhatsAppTemplateScreen::openForm(std::optional<WhatsAppTemplate> tpl)
{
    QPointer<WhatsAppTemplateScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    if (tpl) {
        args.insert(whatsapp_template_routes::argId, tpl->id);
        args.insert(whatsapp_template_routes::argName, tpl->name);
        args.insert(whatsapp_template_routes::argContent, tpl->content);
    }
    auto pushing = nav->push(whatsapp_template_routes::form, args);
    const QVariant result = co_await std::move(pushing);
    if (self && result.toBool())
        co_await load();
}

QCoro::Task<> WhatsAppTemplateScreen::remove(WhatsAppTemplate tpl)
{
    if (m_remove->isBusy())
        co_return;
    QPointer<WhatsAppTemplateScreen> self(this);
    auto asking = confirm_dialog::ask(this, QStringLiteral("Delete template?"),
                                      QStringLiteral("\"%1\" will be removed for everyone.").arg(tpl.name),
                                      QStringLiteral("Delete"));
    if (!co_await std::move(asking) || !self)
        co_return;
    auto running = template_delete::run<WhatsAppTemplateService>(m_remove, tpl.id);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        redSnack(this, template_delete::failureText(outcome));
    if (outcome.ok() || outcome.kind == send::Outcome::Kind::NotDone)
        co_await load();
}

WhatsAppTemplateFormScreen::WhatsAppTemplateFormScreen(std::optional<WhatsAppTemplate> tpl,
                                                       QWidget *parent)
    : QWidget(parent), m_template(std::move(tpl))
{
    setObjectName(QStringLiteral("whatsAppTemplateForm"));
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
    m_message = new QPlainTextEdit(body);
    m_message->setObjectName(QStringLiteral("templateMessage"));
    m_message->setPlaceholderText(QStringLiteral("Message"));
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 6 + 18);
    if (m_template) {
        m_name->setText(m_template->name);
        m_message->setPlainText(m_template->content);
    }
    v->addWidget(m_name);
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

void WhatsAppTemplateFormScreen::insertField(const QString &key)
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

QCoro::Task<> WhatsAppTemplateFormScreen::save()
{
    QPointer<WhatsAppTemplateFormScreen> self(this);
    const QString name = m_name->text().trimmed();
    const QString content = m_message->toPlainText().trimmed();
    if (name.isEmpty() || content.isEmpty()) {
        redSnack(this, QStringLiteral("Name and message are required"));
        co_return;
    }
    const std::optional<qint64> id = m_template ? std::optional<qint64>(m_template->id) : std::nullopt;
    send::SendStep step = [id, name, content](QString) {
        return send::outcomeOf(id ? WhatsAppTemplateService::update(*id, name, content) : WhatsAppTemplateService::create(name, content));
    };
    auto sending = m_send->run(send::fingerprint(QJsonObject{{"name", name}, {"content", content}}), step);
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

void registerWhatsAppTemplateRoutes(Navigator &navigator)
{
    // Takes over the templates route: the approved templates are its second tab.
    navigator.registerRoute(whatsapp_template_routes::templates,
                            [](const QVariantMap &) -> QWidget * { return new WhatsAppTemplateScreen; });
    navigator.registerRoute(whatsapp_template_routes::form, [](const QVariantMap &args) -> QWidget * {
        std::optional<WhatsAppTemplate> tpl;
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
