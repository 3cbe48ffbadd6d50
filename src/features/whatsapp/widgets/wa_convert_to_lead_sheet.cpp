/*
 * Runs the dialog that turns a chat into a lead: it loads the team leaders, loads the users under
 * the one picked, and sends the conversion through a send guard. Both loads take a number from
 * their LoadedStateView's begin() and use the answer only while that number is current, so a later
 * load wins. The picks live in m_tlId and m_userId, and the combo boxes are refilled from them.
 * submit() gives the guard a converting step and a check, which write the lead's id into one
 * shared slot. convertChat() shows the dialog and passes that id to its caller.
 */
#include "features/whatsapp/widgets/wa_convert_to_lead_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kSmallSpinner = 16;
constexpr int kDialogWidth = 420;

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(tokens::textMuted).name()));
    return label;
}

// Fills box with people (value: their id), nothing chosen unless current is among them.
void fillPeople(QComboBox *box, const QList<WaAssignee> &people, std::optional<qint64> current)
{
    // Clearing and filling would emit currentIndexChanged, and the handlers of the two boxes would
    // take that for a pick by the agent.
    const QSignalBlocker block(box);
    box->clear();
    for (const WaAssignee &person : people)
        box->addItem(wa_dialog_kit::personName(person), person.id);
    // findData() gives -1 for an id that is not in the list, the same index that stands for no
    // choice.
    box->setCurrentIndex(current ? box->findData(*current) : -1);
}

// Turns an exception into an Outcome, so the guard gets a result and no throw. The arguments are
// taken by value because the coroutine goes on after its caller's expression has ended. The id
// leaves through the shared slot, as the Outcome does not carry it.
QCoro::Task<send::Outcome> convertStep(QString phone, QString name, qint64 tl, qint64 user,
                                       std::shared_ptr<std::optional<qint64>> lead)
{
    try {
        *lead = co_await WhatsAppInboxService::convertToLead(phone, name, tl, user);
    } catch (const std::exception &e) {
        co_return wa_send::failure(e);
    }
    co_return send::Outcome::done();
}

// After a time-out: whether the chat is a lead now.
QCoro::Task<send::CheckResult> leadMade(QString phone, std::shared_ptr<std::optional<qint64>> lead)
{
    // A fetch that throws is not caught here, so it reaches whoever awaits the check and is not
    // mistaken for notFound.
    const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
    // A found lead must also put its id into the slot, because submit() closes the dialog only
    // when the slot is filled.
    if (!thread.lead)
        co_return send::CheckResult::notFound();
    *lead = thread.lead->id;
    co_return send::CheckResult::found();
}

} // namespace

// The widgets and guards are made before render() and loadTeamLeaders() are called at the end,
// since both use them at once: a QCoro task runs up to its first wait before control returns here.
WaConvertToLeadSheet::WaConvertToLeadSheet(QString phone, QString suggestedName, QWidget *parent)
    : QDialog(parent), m_phone(std::move(phone)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("waConvertDialog"));
    setWindowTitle(QStringLiteral("Convert to Lead"));
    setAutoFillBackground(true);
    // The selector names this dialog's object name, so the white background does not spread to the
    // widgets inside. Changing the object name means changing it here too.
    setStyleSheet(QStringLiteral("QDialog#waConvertDialog { background: white; }"));
    setMinimumWidth(kDialogWidth);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Convert to Lead"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont = theme::scaledFont(titleFont, 1.25);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_form = new QWidget(this);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(fieldLabel(QStringLiteral("Lead name"), m_form));
    m_name = new QLineEdit(suggestedName, m_form);
    m_name->setObjectName(QStringLiteral("waConvertName"));
    form->addWidget(m_name);

    form->addWidget(fieldLabel(QStringLiteral("Team Leader (TL)"), m_form));
    m_tlBox = new QComboBox(m_form);
    m_tlBox->setObjectName(QStringLiteral("waConvertTl"));
    m_tlBox->setPlaceholderText(QStringLiteral("Select Team Leader (TL)"));
    connect(m_tlBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = m_tlBox->itemData(index);
        // Index -1 has no valid data, so an emptied choice starts no load. Choosing the leader
        // already held is ignored as well, which keeps the user picked under that leader.
        if (id.isValid() && m_tlId != id.toLongLong())
            detach(chooseTeamLeader(id.toLongLong()));
    });
    form->addWidget(m_tlBox);

    m_userLabel = fieldLabel({}, m_form);
    m_userLabel->setObjectName(QStringLiteral("waConvertUserLabel"));
    form->addWidget(m_userLabel);
    auto *userRow = new QHBoxLayout;
    m_userBox = new QComboBox(m_form);
    m_userBox->setObjectName(QStringLiteral("waConvertUser"));
    m_userBox->setPlaceholderText(QStringLiteral("Select Assign to (User)"));
    // Reached only by a real change of choice, as fillPeople() blocks the signal. render() must
    // follow, because m_userId decides whether Create is enabled.
    connect(m_userBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = m_userBox->itemData(index);
        if (id.isValid())
            m_userId = id.toLongLong();
        render();
    });
    userRow->addWidget(m_userBox, 1);
    auto *users = new QWidget(m_form);
    userRow->setContentsMargins(0, 0, 0, 0);
    // setLayout() moves m_userBox from m_form into this wrapper, which lets the state view swap
    // the whole row.
    users->setLayout(userRow);
    // The chosen TL's users: loading, the failure with Retry, "No users under this TL", or the
    // pick list.
    m_usersState = new LoadedStateView(users, m_form);
    m_usersState->setObjectName(QStringLiteral("waConvertUsersState"));
    m_noUsers = new QLabel(QStringLiteral("No users under this TL"));
    m_noUsers->setObjectName(QStringLiteral("waConvertNoUsers"));
    m_noUsers->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(QColor(tokens::danger).name()));
    m_usersState->setEmptyWidget(m_noUsers);
    // Calls the load directly: going through the combo box would do nothing, since its handler
    // ignores an id equal to m_tlId.
    connect(m_usersState, &LoadedStateView::retryRequested, this, [this] {
        if (m_tlId)
            detach(chooseTeamLeader(*m_tlId));
    });
    form->addWidget(m_usersState);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    m_formArea = scroll;
    // The team leaders load before the form shows: loading, the failure with Retry, the form.
    m_tlsState = new LoadedStateView(scroll, this);
    m_tlsState->setObjectName(QStringLiteral("waConvertTlsState"));
    connect(m_tlsState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadTeamLeaders()); });
    layout->addWidget(m_tlsState);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("waConvertCancel"));
    m_cancel->setFlat(true);
    connect(m_cancel, &QPushButton::clicked, this, &WaConvertToLeadSheet::reject);
    actions->addWidget(m_cancel);
    m_create = new QPushButton(QStringLiteral("Create Lead"), this);
    m_create->setObjectName(QStringLiteral("waConvertCreate"));
    m_create->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 4px;"
                       " padding: 6px 16px; } QPushButton:disabled { background: #B0BEC5; }")
            .arg(QColor(wa_style::brand).name()));
    // The layout centres the spinner inside the button, in the place of the text that render()
    // empties while sending.
    auto *createLayout = new QHBoxLayout(m_create);
    createLayout->setContentsMargins(0, 0, 0, 0);
    m_createSpinner = new Spinner(kSmallSpinner, tokens::spinnerStroke, Qt::white, m_create);
    createLayout->addWidget(m_createSpinner, 0, Qt::AlignCenter);
    connect(m_create, &QPushButton::clicked, this, [this] { detach(submit()); });
    actions->addWidget(m_create);
    layout->addLayout(actions);

    m_send =
        wa_send::makeGuard(this, this, {QStringLiteral("the lead"), QStringLiteral("created")});
    m_leave = new LeaveGuard(this);
    render();
    detach(loadTeamLeaders());
}

// Cancel, Esc and the window's close button all arrive here, so one test keeps the dialog open
// until a running conversion has answered. Unsaved input hands the decision to the leave guard,
// and the dialog then closes only from its callback.
void WaConvertToLeadSheet::reject()
{
    if (m_submitting)
        return;
    if (!m_leave->isDirty()) {
        QDialog::reject();
        return;
    }
    // The callback may run after the dialog is gone, so it holds a guarded pointer and not this.
    QPointer<WaConvertToLeadSheet> self(this);
    m_leave->leave([self] {
        if (!self)
            return;
        // Marked clean before closing, so the guard no longer reports unsaved input while the
        // dialog goes away.
        self->m_leave->markClean();
        self->QDialog::reject();
    });
}

QCoro::Task<> WaConvertToLeadSheet::loadTeamLeaders()
{
    // The number is taken before the request. If a retry begins a second load while the first
    // still waits, the first finds its number outdated and leaves the fields to the second.
    const int load = m_tlsState->begin();
    m_loadingTls = true;
    m_tlsError.clear();
    render();
    QPointer<WaConvertToLeadSheet> self(this);
    // The answer stays in locals until the checks below have passed, and a failure becomes text,
    // so both results go through the same checks.
    QList<WaAssignee> tls;
    int skipped = 0;
    QString error;
    try {
        const WaAssignable answer = co_await WhatsAppInboxService::fetchAssignable();
        tls = answer.tls;
        skipped = answer.tlsSkipped;
    } catch (const std::exception &e) {
        error = wa_dialog_kit::failureText(e);
    }
    // self is tested first, because m_live and m_tlsState are members and cannot be read once the
    // dialog is destroyed.
    if (!self || !m_live->isLive() || !m_tlsState->isCurrent(load))
        co_return;
    m_loadingTls = false;
    m_tlsError = error;
    m_tls = error.isEmpty() ? tls : QList<WaAssignee>();
    fillPeople(m_tlBox, m_tls, m_tlId);
    if (error.isEmpty())
        m_tlsState->succeed(load, 1, skipped); // the form, with whatever TLs came
    else
        m_tlsState->fail(load, error);
    render();
}

QCoro::Task<> WaConvertToLeadSheet::chooseTeamLeader(qint64 id)
{
    // The former user is dropped together with the former leader, before the wait, so a user of
    // one team can never be sent with the leader of another. It also disables Create until a new
    // user is picked.
    m_tlId = id;
    m_userId.reset();
    m_teamUsers.clear();
    m_loadingUsers = true;
    m_usersError.clear();
    const int load = m_usersState->begin();
    {
        // The retry calls this method without touching the box, so the box is brought in line with
        // the id here, without a signal.
        const QSignalBlocker block(m_tlBox);
        m_tlBox->setCurrentIndex(m_tlBox->findData(id));
    }
    // m_teamUsers is empty at this point, so the former team's names vanish while the new ones
    // load.
    fillUsers();
    render();

    QPointer<WaConvertToLeadSheet> self(this);
    QList<WaAssignee> users;
    // The fetch reports the skipped count through this pointer. Shared ownership keeps the number
    // alive while either coroutine still holds it.
    auto skipped = std::make_shared<int>(0);
    QString error;
    try {
        users = co_await WhatsAppInboxService::fetchUsersUnderTl(id, skipped);
    } catch (const std::exception &e) {
        error = wa_dialog_kit::failureText(e);
    }
    // An answer for a choice that has since been replaced is dropped.
    if (!self || !m_live->isLive() || !m_usersState->isCurrent(load))
        co_return;
    m_loadingUsers = false;
    m_usersError = error;
    m_teamUsers = error.isEmpty() ? users : QList<WaAssignee>();
    fillUsers();
    // The real count goes in here, so 0 users bring up the m_noUsers label. The team leaders' load
    // passes 1 instead, which shows the form even for an empty list.
    if (error.isEmpty())
        m_usersState->succeed(load, m_teamUsers.size(), *skipped);
    else
        m_usersState->fail(load, error);
    render();
}

QCoro::Task<> WaConvertToLeadSheet::submit()
{
    if (!m_tlId || !m_userId || m_submitting)
        co_return;
    // Set before the first wait, so a second click returns at the test above and reject() refuses
    // to close.
    m_submitting = true;
    render();
    // A name of spaces only counts as empty, and the lead then gets the phone number as its name.
    QString name = m_name->text().trimmed();
    if (name.isEmpty())
        name = m_phone;
    // The step and the check capture copies and not this, so they do not depend on the dialog
    // being alive or on later edits.
    const QString phone = m_phone;
    const qint64 tl = *m_tlId;
    const qint64 user = *m_userId;

    QPointer<WaConvertToLeadSheet> self(this);
    auto lead = std::make_shared<std::optional<qint64>>();
    send::SendStep step = [phone, name, tl, user, lead](QString) {
        return convertStep(phone, name, tl, user, lead);
    };
    send::CheckStep check = [phone, lead]() { return leadMade(phone, lead); };
    // The fingerprint covers all four values sent, so a new try with another user or name differs
    // from the one before.
    QJsonObject printed;
    printed.insert(QStringLiteral("phone"), phone);
    printed.insert(QStringLiteral("name"), name);
    printed.insert(QStringLiteral("tl"), tl);
    printed.insert(QStringLiteral("user"), user);
    const QByteArray print = send::fingerprint(printed);
    QCoro::Task<send::Outcome> sending = m_send->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // Nothing of the dialog may be touched before this test, as it can be destroyed during the
    // wait.
    if (!self)
        co_return;
    m_submitting = false;
    // Success needs an id as well as a good outcome. Otherwise the dialog stays open and render()
    // enables Create again with the picks unchanged.
    if (outcome.ok() && *lead) {
        // The id must be stored before accept(), because that finishes the dialog and
        // convertChat() then reads leadId().
        m_leadId = *lead;
        m_leave->markClean();
        accept();
        co_return;
    }
    render();
}

void WaConvertToLeadSheet::fillUsers()
{
    fillPeople(m_userBox, m_teamUsers, m_userId);
}

// Derives texts and enabled states from the fields alone and changes no pick, so it can be called
// any number of times. Code that changes m_tlId, m_userId, m_loadingUsers or m_submitting must
// call it afterwards.
void WaConvertToLeadSheet::render()
{
    const bool usersKnown = m_tlId && !m_loadingUsers;
    m_userLabel->setText(m_tlId ? QStringLiteral("Assign to (User)")
                                : QStringLiteral("Assign to (User) -- pick a TL first"));
    m_userBox->setEnabled(usersKnown);

    m_cancel->setEnabled(!m_submitting);
    m_create->setEnabled(m_tlId && m_userId && !m_submitting);
    m_create->setText(m_submitting ? QString() : QStringLiteral("Create Lead"));
    m_createSpinner->setVisible(m_submitting);
}

namespace wa_convert {

QCoro::Task<std::optional<qint64>> convertChat(QWidget *context, QString phone,
                                               QString suggestedName)
{
    QPointer<QWidget> anchor(context);
    auto *dialog = new WaConvertToLeadSheet(phone, suggestedName, context);
    QPointer<WaConvertToLeadSheet> guard(dialog);
    std::optional<qint64> lead;
    const int result = co_await wa_dialog_kit::exec(context, dialog);
    // exec() leaves the dialog alive until this coroutine has resumed, so the id is read right
    // away. The guard covers a dialog destroyed along with its parent.
    if (guard && result == QDialog::Accepted)
        lead = guard->leadId();
    // Only the message needs the context; the id is returned even when that widget is gone.
    if (lead && anchor)
        wa_dialog_kit::showDone(anchor, QStringLiteral("Lead created (#%1)").arg(*lead));
    co_return lead;
}

} // namespace wa_convert
