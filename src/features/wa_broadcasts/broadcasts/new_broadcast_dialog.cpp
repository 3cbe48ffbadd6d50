/*
 * Runs a modal form that turns a name and a template into a new broadcast. ask() opens it and
 * hands back the result; the constructor starts load(), which fills the template list, and a click
 * on Create runs create(), which sends the request through the send guard. All visible state
 * passes through refresh(): the coroutines and signal handlers change members and then call it.
 * Both coroutines can outlive the dialog, so after each wait they test a QPointer before touching
 * it.
 */
#include "features/wa_broadcasts/broadcasts/new_broadcast_dialog.h"

#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/sendable_templates.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/send/send_guard.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace wa_bc_look;
using wa_broadcast::Broadcast;
using wa_broadcast::BroadcastService;

NewBroadcastDialog::NewBroadcastDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newBroadcastDialog"));
    setWindowTitle(QStringLiteral("New broadcast"));
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("New broadcast"), this);
    QFont f = title->font();
    f.setBold(true);
    f = theme::scaledFont(f, 1.2);
    title->setFont(f);
    v->addWidget(title);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("newBroadcastName"));
    m_name->setPlaceholderText(QStringLiteral("Name, e.g. Diwali PMS offer"));
    m_name->setMinimumWidth(460);
    v->addWidget(m_name);
    v->addWidget(new MetaSectionLabel(QStringLiteral("Approved template"), this));
    m_spinner = new Spinner(this);
    v->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_pick = new QComboBox(this);
    m_pick->setObjectName(QStringLiteral("newBroadcastTemplate"));
    m_pick->setPlaceholderText(QStringLiteral("Pick a template"));
    v->addWidget(m_pick);
    m_none = new QLabel(
        QStringLiteral(
            "No approved templates yet. Create one under WhatsApp Templates > Meta approved."),
        this);
    m_none->setWordWrap(true);
    m_none->setStyleSheet(QStringLiteral("color: %1;").arg(hex(grey)));
    v->addWidget(m_none);
    m_listError = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_listError->setObjectName(QStringLiteral("newBroadcastTemplatesError"));
    m_listError->hide();
    v->addWidget(m_listError);
    connect(m_listError, &ErrorRetryBlock::retryRequested, this, [this] {
        // A second load does not start while one is still running.
        if (!m_loading)
            detach(load());
    });
    m_preview = new MetaTemplatePreview(this);
    v->addWidget(m_preview);
    m_error = wrappedLabel({}, QStringLiteral("color: %1;").arg(hex(failRed)), QStringLiteral("newBroadcastError"), this);
    v->addWidget(m_error);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("newBroadcastCancel"));
    m_create = new QPushButton(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("newBroadcastCreate"));
    m_create->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: "
                                           "6px 16px; border-radius: 6px; } QPushButton:disabled "
                                           "{ background: #CBD5E1; }")
                                .arg(hex(deepBlue)));
    row->addWidget(cancel);
    row->addWidget(m_create);
    v->addLayout(row);

    // The guard has to exist before the first refresh(), which asks it whether a send is busy.
    m_send = wa_send::makeGuard(this, this,
                                {QStringLiteral("the broadcast"), QStringLiteral("created")});
    m_send->setShowsErrors(false); // shown in the dialog
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    // activated fires only for a pick by the user. Clearing and refilling the box in load()
    // therefore leaves m_chosen alone.
    connect(m_pick, &QComboBox::activated, this, [this](int index) {
        const qint64 id = m_pick->itemData(index).toLongLong();
        for (const MetaTemplate &t : m_templates)
            if (t.id == id) {
                // A copy and not a pointer into m_templates, so the choice and its preview survive
                // a list that is replaced later.
                m_chosen = std::make_unique<MetaTemplate>(t);
                break;
            }
        refresh();
    });
    connect(m_create, &QPushButton::clicked, this, [this] { detach(create()); });
    refresh();
    detach(load());
}

// The header only forward-declares MetaTemplate and Broadcast, so the unique_ptrs can be destroyed
// only where the complete types are known.
NewBroadcastDialog::~NewBroadcastDialog() = default;

// Builds one body entry per value the template needs. The first takes the customer's name, with
// "Customer" as its text, and the others have the source "text". With needsBody 3 that is one
// "name" entry and two "text" entries; with 0 the body is an empty array that is still sent. The
// header key is present only if the template needs a header text.
QJsonObject NewBroadcastDialog::paramsFor(const MetaTemplate &tpl)
{
    const QJsonObject byName{{QStringLiteral("source"), QStringLiteral("name")},
                             {QStringLiteral("text"), QStringLiteral("Customer")}};
    QJsonArray body;
    for (qint64 i = 0; i < tpl.needsBody; ++i)
        body.append(i == 0 ? byName
                           : QJsonObject{{QStringLiteral("source"), QStringLiteral("text")},
                                         {QStringLiteral("text"), QString()}});
    QJsonObject params{{QStringLiteral("body"), body}};
    if (tpl.needsHeaderText >= 1)
        params.insert(QStringLiteral("header"), byName);
    return params;
}

QCoro::Task<> NewBroadcastDialog::load()
{
    QPointer<NewBroadcastDialog> self(this);
    // Set before refresh(), so a retry hides the old error and shows the spinner while it waits.
    m_loading = true;
    refresh();
    auto loading = SendableTemplates::load();
    const SendableTemplates answer = co_await std::move(loading);
    if (!self)
        co_return;
    // A failed list is told with Retry, never as "No approved templates yet".
    m_listFailed = answer.failure.has_value();
    // On a failure m_templates keeps what it held before, and only a good answer replaces it.
    if (answer.failure)
        m_listError->setMessage(QStringLiteral("Templates could not be loaded: ") + *answer.failure);
    else
        m_templates = answer.templates;
    m_loading = false;
    // Without clearing first, a second load would list the templates twice.
    m_pick->clear();
    for (const MetaTemplate &t : std::as_const(m_templates))
        m_pick->addItem(t.name + QStringLiteral("  (") + t.languageLabel + QStringLiteral(")"),
                        t.id);
    // Nothing is preselected, so the placeholder shows and the user has to pick a template before
    // Create becomes available.
    m_pick->setCurrentIndex(-1);
    refresh();
}

// Derives every visibility and the Create button from the members, so it can be called after any
// change. While loading, the spinner stands in for the picker, the "no templates" note and the
// list error.
void NewBroadcastDialog::refresh()
{
    m_spinner->setVisible(m_loading);
    m_pick->setVisible(!m_loading && !m_templates.isEmpty());
    // An empty list counts as "none" only after a load that succeeded.
    m_none->setVisible(!m_loading && !m_listFailed && m_templates.isEmpty());
    m_listError->setVisible(!m_loading && m_listFailed);
    m_preview->setVisible(m_chosen != nullptr);
    if (m_chosen) {
        MetaTemplatePreview::Content c;
        c.headerFormat = m_chosen->headerFormat;
        c.headerText = m_chosen->headerText;
        c.body = m_chosen->body;
        c.footer = m_chosen->footer;
        for (const MetaTplButton &b : m_chosen->buttons)
            c.buttons.append(b.text);
        m_preview->setContent(c);
    }
    // The label's own text is the state here: clearing it hides the line at the next refresh().
    m_error->setVisible(!m_error->text().isEmpty());
    // These are the same three conditions that create() tests; a change to one place needs the
    // other.
    m_create->setEnabled(!m_send->isBusy() && m_chosen && !m_name->text().trimmed().isEmpty());
    // Showing or hiding the preview and messages changes the height needed, so the window is
    // fitted again.
    adjustSize();
}

QCoro::Task<> NewBroadcastDialog::create()
{
    // Tested again here because this method does not rely on the button's state being up to date.
    if (!m_chosen || m_name->text().trimmed().isEmpty() || m_send->isBusy())
        co_return;
    QPointer<NewBroadcastDialog> self(this);
    m_error->clear();
    const QString name = m_name->text().trimmed();
    const qint64 templateId = m_chosen->id;
    const QJsonObject params = paramsFor(*m_chosen);
    // The step writes the new broadcast here. Shared ownership keeps the slot alive for whichever
    // finishes last, the step or this coroutine.
    auto made = std::make_shared<std::optional<Broadcast>>();
    // The step captures values only and nothing of the dialog, so it can run on after the dialog
    // has gone. The key it is given goes along with the request.
    send::SendStep step = [name, templateId, params,
                           made](QString key) -> QCoro::Task<send::Outcome> {
        try {
            QCoro::Task<Broadcast> creating = BroadcastService::create(name, templateId, params, key);
            Broadcast b = co_await std::move(creating);
            *made = b;
            co_return send::Outcome::done();
        } catch (...) {
            // Every exception becomes an Outcome, so a failed request reaches the code below as a
            // value and not as a throw.
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // The fingerprint covers the same name, template and params that the request carries, so
    // changing any of them changes what is fingerprinted.
    const QJsonObject print{{QStringLiteral("name"), name},
                            {QStringLiteral("template_id"), templateId},
                            {QStringLiteral("params"), params}};
    refresh();
    // A QCoro task runs up to its first suspension as soon as it is called. Holding it before the
    // co_await lets the refresh() below see the guard as busy and disable Create during the send.
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(print), step);
    if (self)
        refresh();
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.ok() && made->has_value()) {
        // Filled before accept(), because the accepted handler in ask() reads created() while that
        // signal is being delivered.
        m_created = std::make_unique<Broadcast>(**made);
        accept();
        co_return;
    }
    // An ignored outcome leaves the error line empty; any other outcome that gets here puts its
    // message there.
    if (outcome.kind != send::Outcome::Kind::Ignored)
        m_error->setText(outcome.message);
    refresh();
}

// Gives the new broadcast, or nothing if the dialog was closed without being accepted. The dialog
// deletes itself on close, so the result travels in a shared slot that belongs to this coroutine
// and the handler.
QCoro::Task<std::optional<Broadcast>> NewBroadcastDialog::ask(QWidget *context)
{
    auto *dialog = new NewBroadcastDialog(context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read when accepted: the dialog may be gone by the time the caller resumes.
    auto made = std::make_shared<std::optional<Broadcast>>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, made] {
        if (dialog->created())
            *made = *dialog->created();
    });
    co_await wa_dialog_kit::exec(context, dialog);
    co_return *made;
}
