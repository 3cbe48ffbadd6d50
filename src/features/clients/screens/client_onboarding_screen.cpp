/*
 * Shows one lead's client record in a form that a controller backs, for entry or for review. The
 * constructor builds the frame, connects the controller and registers it under the lead's tag; the
 * form itself appears only after a load without an error. Controller signals lead to refreshFrame
 * and refreshBusy, which redraw title, load state and buttons from the controller's current state.
 * Saving, rejecting and review decisions are coroutines that can outlast the page, so they hold
 * the controller or the hook themselves and test a guarded pointer before they touch the page
 * again.
 */
#include "features/clients/screens/client_onboarding_screen.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/models/client_onboarding_controller.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/clients/widgets/client_onboarding_form.h"
#include "features/clients/widgets/master_form_frame.h"
#include "features/clients/widgets/onboarding_load_state.h"
#include "features/clients/widgets/onboarding_reject_button.h"
#include "features/clients/widgets/reject_reason_dialog.h"
#include "features/crm_client/services/client_service.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Ctl = ClientOnboardingController;

// Asks for the reason of a rejection; nothing when cancelled.
QCoro::Task<std::optional<QString>> askRejectReason(QWidget *context)
{
    // Guarded, as the dialog belongs to the context widget and can be destroyed with it.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("rejectReasonDialog"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Reject onboarding"), nullptr, 400);
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QStringLiteral("rejectReason"));
    reason->setPlaceholderText(QStringLiteral("Reason for rejection"));
    auto *error = new QLabel(dialog);
    error->setStyleSheet(QStringLiteral("color:#D32F2F;"));
    error->hide();
    frame.content->addWidget(reason);
    frame.content->addWidget(error);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *ok = new QPushButton(QStringLiteral("Reject"), dialog);
    ok->setObjectName(QStringLiteral("rejectConfirm"));
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A reason of blanks only, such as "  ", trims to nothing: the error appears and the dialog
    // stays open. The dialog is accepted from here only with real text.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, reason, error] {
        if (reason->toPlainText().trimmed().isEmpty()) {
            error->setText(QStringLiteral("Enter a reason"));
            error->show();
            return;
        }
        dialog->accept();
    });
    QCoro::Task<std::optional<QString>> asking = reject_reason::awaitReason(dialog, reason);
    co_return co_await std::move(asking);
}

} // namespace

ClientOnboardingScreen::ClientOnboardingScreen(qint64 leadId, QString product, bool reviewMode,
                                               std::optional<OnboardingReviewHooks> hooks,
                                               QWidget *parent)
    : QWidget(parent), m_leadId(leadId), m_reviewMode(reviewMode), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("clientOnboardingScreen"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    MasterFormFrameSetup setup;
    setup.loadingText = QStringLiteral("Loading client data...");
    setup.reviewMode = m_reviewMode;
    setup.greenSave = false;
    setup.reject = [this](QString reason) { return rejectEntry(std::move(reason)); };
    // A QCoro task runs on after its Task object is destroyed, so dropping it here doesn't stop
    // the save.
    setup.onSave = [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    };
    const MasterFormFrame frame = buildMasterFormFrame(this, main, setup);
    m_title = frame.title;
    m_reject = frame.reject;
    m_save = frame.save;
    m_state = frame.state;
    m_scroll = frame.scroll;
    m_leave = frame.leave;

    // One controller per lead: one left under the tag is released first.
    const QString tag = Ctl::tagFor(leadId);
    m_controller = std::make_shared<Ctl>(leadId, std::move(product), reviewMode);
    // Before the first form is built there is nothing to validate, and the check passes.
    m_controller->setFieldValidator([this] { return !m_form || m_form->validateFields(); });
    connect(m_controller.get(), &Ctl::loadingChanged, this, &ClientOnboardingScreen::refreshFrame);
    // During a load the changes are left undrawn; loadingChanged redraws the frame in their place.
    connect(m_controller.get(), &Ctl::stateChanged, this, [this] {
        if (!m_controller->isLoading())
            refreshFrame();
    });
    connect(m_controller.get(), &Ctl::busyChanged, this, &ClientOnboardingScreen::refreshBusy);
    connect(m_controller.get(), &Ctl::saveFailed, this,
            [](const QString &message) { app_messages::showErrorMessage(message); });
    connect(m_controller.get(), &Ctl::notice, this,
            [this](Ctl::Notice kind, const QString &title, const QString &text) {
                SnackBar::Options options;
                options.kind =
                    kind == Ctl::Notice::Error ? SnackBar::Kind::Error : SnackBar::Kind::Warning;
                options.title = title;
                SnackBar::show(this, text, options);
            });
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        QCoro::Task<> reload = m_controller->load();
        Q_UNUSED(reload);
    });
    // Registered after the connections are made, so signals sent from here on reach the page. The
    // refresh that follows draws the state reached by then.
    onboarding_form_registry::put(tag, m_controller);
    refreshFrame();
}

ClientOnboardingScreen::~ClientOnboardingScreen()
{
    // The controller's pointer goes along with the tag, because another page for the same lead
    // uses the same tag for its own controller.
    onboarding_form_registry::removeIfOwn(Ctl::tagFor(m_leadId), m_controller.get());
}

int ClientOnboardingScreen::sideMargin(int width)
{
    return master_form_width::sideMargin(width);
}

bool ClientOnboardingScreen::pairsSections(int width)
{
    return master_form_width::pairsSections(width);
}

bool ClientOnboardingScreen::twoColumns(int width)
{
    return master_form_width::twoColumns(width);
}

void ClientOnboardingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    // The form is rebuilt when the width moves into another class, not on each pixel. Until a form
    // exists nothing is done here: refreshFrame builds the first one from the width of that
    // moment.
    const int widthClass = master_form_width::widthClass(w);
    if (m_form && widthClass != m_builtWidthClass)
        rebuildForm();
}

void ClientOnboardingScreen::rebuildForm()
{
    // Builds the form for the current width, replacing one already there. The new form works on
    // the same controller, so what the controller holds carries over; its signals, the leave guard
    // and the busy state have to be attached again.
    const int w = width();
    m_builtWidthClass = master_form_width::widthClass(w);
    ClientOnboardingForm::Layout layout;
    layout.pairSections = pairsSections(w);
    layout.twoColumns = twoColumns(w);
    layout.margin = sideMargin(w);
    if (m_form)
        m_form->deleteLater();
    m_form = new ClientOnboardingForm(m_controller.get(), layout);
    connect(m_form, &ClientOnboardingForm::submitRequested, this, [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    });
    connect(m_form, &ClientOnboardingForm::approveRequested, this, [this] {
        QCoro::Task<> t = approve();
        Q_UNUSED(t);
    });
    connect(m_form, &ClientOnboardingForm::rejectRequested, this, [this] {
        QCoro::Task<> t = rejectReview();
        Q_UNUSED(t);
    });
    // The scroll area takes ownership of the new form and deletes the one it held, so pointers to
    // the old form are dead after this line.
    m_scroll->setWidget(m_form);
    // Set in entry mode only. The guard must watch the new form, since the one it watched before
    // is gone.
    if (m_leave)
        m_leave->watch(m_form);
    refreshBusy();
}

void ClientOnboardingScreen::refreshFrame()
{
    // Draws title, load state and Save button. The first call that finds the load ended without an
    // error also builds the form; later calls keep it, so a reload doesn't replace the widgets.
    // After a failed load there is still no form, and a successful retry comes through here to
    // build it.
    const Ctl *c = m_controller.get();
    m_title->setText(c->isAssociateClient() ? QStringLiteral("Associate Client Onboarding")
                                            : QStringLiteral("Client Onboarding"));
    const bool failed = !c->isLoading() && !c->loadError().isEmpty();
    if (!c->isLoading() && !failed && !m_form)
        rebuildForm();
    onboarding_load_state::show(m_state, m_load, c->isLoading(), c->loadError(), c->skipped());
    // The phase is read after the load state has been shown, so the button follows the new phase
    // and not the one before.
    if (m_save)
        m_save->setVisible(m_state->phase() == LoadedStateView::Phase::Rows);
    refreshBusy();
}

void ClientOnboardingScreen::refreshBusy()
{
    // Saving blocks the reject button, while either saving or rejecting blocks Save. The form is
    // told separately about a save and about a running review decision. It is called during
    // construction too, hence the tests for a missing widget.
    const Ctl *c = m_controller.get();
    if (m_reject)
        m_reject->setBlocked(c->isSaving());
    if (m_save) {
        m_save->setEnabled(!c->isSaving() && !c->isRejecting());
        m_save->setText(c->isSaving() ? QStringLiteral("Saving...") : QStringLiteral("Save"));
    }
    if (m_form)
        m_form->setBusy(c->isSaving(), m_deciding);
}

QCoro::Task<> ClientOnboardingScreen::submit()
{
    QPointer<ClientOnboardingScreen> self(this);
    // This copy keeps the controller alive until the save has ended, even if the page is destroyed
    // meanwhile; self tells afterwards whether the page still exists.
    const std::shared_ptr<Ctl> controller = m_controller;
    const bool saved = co_await controller->saveOnly();
    if (!saved || !self)
        co_return;
    app_messages::showSuccessMessage(QStringLiteral("Client submitted successfully!"));
    // Marked clean before the route is closed, so the saved input no longer counts as unsaved.
    if (m_leave)
        m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

// Sends the lead back to LMS follow-up (a client carries no product); the page closes with true.
QCoro::Task<bool> ClientOnboardingScreen::rejectEntry(QString reason)
{
    QPointer<ClientOnboardingScreen> self(this);
    const std::shared_ptr<Ctl> controller = m_controller;
    // Copied before the wait, since members can't be read once the page is gone.
    const qint64 leadId = m_leadId;
    QCoro::Task<bool> sending = controller->reject(reason);
    const bool done = co_await std::move(sending);
    if (!done)
        co_return false;
    // Unlike submit, a successful rejection is followed up even without the page: the queue is
    // reloaded and the controller unregistered. Only the closing needs the page.
    PendingClientsQueue::reloadIfOpen();
    onboarding_form_registry::removeIfOwn(Ctl::tagFor(leadId), controller.get());
    if (self && self->m_leave)
        self->m_leave->markClean();
    if (self) {
        if (Navigator *nav = Navigator::of(self))
            nav->closeRoute(self, true);
    }
    co_return true;
}

// Runs one review decision; the bar stays busy until it has ended.
QCoro::Task<> ClientOnboardingScreen::decide(std::function<QCoro::Task<void>()> decision)
{
    // The decision is a parameter by value and so lives in this coroutine's frame until the end.
    // rejectReview depends on that: its lambda is itself a coroutine whose captures stay in the
    // function object, not in its own frame.
    QPointer<ClientOnboardingScreen> self(this);
    m_deciding = true;
    refreshBusy();
    try {
        QCoro::Task<void> running = decision();
        co_await running;
    } catch (const std::exception &e) {
        // The error is shown only while the page exists; the busy flag is then cleared below, so
        // the decision can be tried again.
        if (self)
            app_messages::showErrorMessage(e);
    }
    if (!self)
        co_return;
    m_deciding = false;
    refreshBusy();
}

QCoro::Task<> ClientOnboardingScreen::approve()
{
    // m_deciding is shared with rejectReview, so a second click on either button does nothing
    // while one decision runs. Without an approve hook there is nothing to run.
    if (m_deciding || !m_hooks || !m_hooks->approve)
        co_return;
    // The record is approved as its maker saved it: review changes nothing first.
    const auto approveHook = m_hooks->approve;
    std::function<QCoro::Task<void>()> decision = [approveHook] {
        return approveHook(QVariantMap());
    };
    co_await decide(decision);
}

QCoro::Task<> ClientOnboardingScreen::rejectReview()
{
    if (m_deciding || !m_hooks || !m_hooks->reject)
        co_return;
    // Copied, so the hook can still be called if the page and its m_hooks go away during the wait.
    const auto rejectHook = m_hooks->reject;
    QPointer<ClientOnboardingScreen> self(this);
    std::function<QCoro::Task<void>()> decision = [self, rejectHook]() -> QCoro::Task<void> {
        // The question is part of the decision, so the buttons are already busy while the reason
        // is typed. A cancelled dialog gives no reason: the hook isn't called and decide simply
        // releases the buttons.
        const std::optional<QString> reason = co_await askRejectReason(self);
        if (self && reason) {
            const QString text = *reason;
            QCoro::Task<void> rejecting = rejectHook(text);
            co_await rejecting;
        }
    };
    co_await decide(decision);
}
