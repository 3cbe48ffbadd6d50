/*
 * Runs a master form page around a controller and a form type given as template arguments. The
 * constructor builds the frame, then the controller, and connects its signals; the form itself is
 * created by refreshFrame() only once loading has ended without an error. A resize replaces the
 * form when the width class changes, while the controller stays. Saving and rejecting are
 * coroutines that hold their own reference to the controller, since the page may be gone when they
 * resume.
 */
#pragma once

// Member definitions of MasterEntryScreen; included by the .cpp that instantiates it.

#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/screens/master_entry_screen.h"
#include "features/clients/widgets/master_form_frame.h"
#include "features/clients/widgets/onboarding_load_state.h"
#include "features/clients/widgets/onboarding_reject_button.h"

#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

template <class C, class F>
MasterEntryScreen<C, F>::MasterEntryScreen(qint64 leadId, bool reviewMode,
                                           std::optional<OnboardingReviewHooks> hooks,
                                           const MasterEntryTexts &texts, QWidget *parent)
    : QWidget(parent), m_leadId(leadId), m_reviewMode(reviewMode), m_doneText(texts.doneText),
      m_hooks(std::move(hooks))
{
    setObjectName(texts.objectName);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    MasterFormFrameSetup setup;
    setup.title = texts.title;
    setup.loadingText = texts.loadingText;
    setup.reviewMode = m_reviewMode;
    setup.reject = [this](QString reason) { return rejectEntry(std::move(reason)); };
    // A QCoro task starts at once and runs on after its Task object is gone, so the result can be
    // dropped here and in the other handlers.
    setup.onSave = [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    };
    // Captures the lead's id by value and not the page, so it does not depend on the page's
    // members.
    setup.onClose = [leadId] { onboarding_form_registry::remove(C::tagFor(leadId)); };
    const MasterFormFrame frame = buildMasterFormFrame(this, main, setup);
    m_reject = frame.reject;
    m_save = frame.save;
    m_state = frame.state;
    m_scroll = frame.scroll;
    m_leave = frame.leave;

    m_controller = std::make_shared<C>(leadId, reviewMode);
    C *c = m_controller.get();
    // With no form built yet there are no fields to check, and the answer is true.
    c->setFieldValidator([this] { return !m_form || m_form->validateFields(); });
    connect(c, &C::loadingChanged, this, [this] { refreshFrame(); });
    // State changes during a load are skipped; loadingChanged brings the frame up to date when the
    // load ends.
    connect(c, &C::stateChanged, this, [this] {
        if (!m_controller->isLoading())
            refreshFrame();
    });
    connect(c, &C::textChanged, this, [this] {
        if (m_reject)
            m_reject->setName(m_controller->name());
    });
    connect(c, &C::busyChanged, this, [this] { refreshBusy(); });
    connect(c, &C::saveFailed, this,
            [](const QString &message) { app_messages::showErrorMessage(message); });
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        QCoro::Task<> reload = m_controller->load();
        Q_UNUSED(reload);
    });
    // One controller per lead: one left under the tag is released first.
    onboarding_form_registry::put(C::tagFor(leadId), m_controller);
    // The connections report only later changes, so the starting state is shown by hand.
    refreshFrame();
}

template <class C, class F> MasterEntryScreen<C, F>::~MasterEntryScreen()
{
    onboarding_form_registry::removeIfOwn(C::tagFor(m_leadId), m_controller.get());
}

template <class C, class F> int MasterEntryScreen<C, F>::sideMargin(int width)
{
    return master_form_width::sideMargin(width);
}

template <class C, class F> bool MasterEntryScreen<C, F>::pairsSections(int width)
{
    return master_form_width::pairsSections(width);
}

template <class C, class F> bool MasterEntryScreen<C, F>::twoColumns(int width)
{
    return master_form_width::twoColumns(width);
}

// Rebuilds only when the new width falls in another class than the one the form was built for.
// Resizing within a class keeps the form and whatever the user is doing in it.
template <class C, class F> void MasterEntryScreen<C, F>::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    if (m_reject)
        m_reject->setWindowWidth(w);
    if (m_form && master_form_width::widthClass(w) != m_builtWidthClass)
        rebuildForm();
}

// Makes a form for the current width, also the first one. It works on the same controller, so
// whatever must survive a change of width has to be kept there and not in the form.
template <class C, class F> void MasterEntryScreen<C, F>::rebuildForm()
{
    const int w = width();
    m_builtWidthClass = master_form_width::widthClass(w);
    typename F::Layout layout;
    layout.pairSections = pairsSections(w);
    layout.twoColumns = twoColumns(w);
    layout.margin = sideMargin(w);
    if (m_form)
        m_form->deleteLater();
    m_form = new F(m_controller.get(), layout, m_hooks);
    connect(m_form, &F::submitRequested, this, [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    });
    // The scroll area takes ownership of the new form and deletes the one it held, so no pointer
    // to the old form may be used after this.
    m_scroll->setWidget(m_form);
    if (m_leave)
        m_leave->watch(m_form);
    // A new form knows nothing of a save in progress; this passes the state on, for example when
    // the width changes while saving.
    refreshBusy();
}

template <class C, class F> void MasterEntryScreen<C, F>::refreshFrame()
{
    const C *c = m_controller.get();
    const bool failed = !c->isLoading() && !c->loadError().isEmpty();
    // Builds the form after the first successful load only; a later reload keeps the existing one.
    if (!c->isLoading() && !failed && !m_form)
        rebuildForm();
    onboarding_load_state::show(m_state, m_load, c->isLoading(), c->loadError(), c->skipped());
    const bool ready = m_state->phase() == LoadedStateView::Phase::Rows;
    if (m_save)
        m_save->setVisible(ready);
    if (m_reject) {
        // Reject is hidden only during loading, so it stays available after a failed load, whereas
        // Save needs the loaded form.
        m_reject->setVisible(!c->isLoading());
        m_reject->setName(c->name());
    }
    refreshBusy();
}

// Save is disabled during both a save and a rejection, while Reject is blocked by a save alone.
// Buttons or a form that do not exist are skipped.
template <class C, class F> void MasterEntryScreen<C, F>::refreshBusy()
{
    const C *c = m_controller.get();
    if (m_save) {
        m_save->setEnabled(!c->isSaving() && !c->isRejecting());
        m_save->setText(c->isSaving() ? QStringLiteral("Saving...") : QStringLiteral("Save"));
    }
    if (m_reject)
        m_reject->setBlocked(c->isSaving());
    if (m_form)
        m_form->setSaving(c->isSaving());
}

// Saves, then reports success and closes the page. After the wait the page may be destroyed, so
// self is tested before any member is used. A failed save ends quietly here, as its message comes
// through saveFailed.
template <class C, class F> QCoro::Task<> MasterEntryScreen<C, F>::submit()
{
    QPointer<QWidget> self(this);
    const std::shared_ptr<C> controller = m_controller;
    const bool saved = co_await controller->saveOnly();
    if (!saved || !self)
        co_return;
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.durationMs = 4000;
    SnackBar::show(window(), m_doneText, options);
    if (m_leave)
        m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

// Everything needed after the wait is copied into locals first, because the page may be gone by
// then; no member is touched after co_await. The result tells the caller whether the rejection
// went through, and on failure registry and guard stay as they were.
template <class C, class F> QCoro::Task<bool> MasterEntryScreen<C, F>::rejectEntry(QString reason)
{
    const std::shared_ptr<C> controller = m_controller;
    const qint64 leadId = m_leadId;
    QCoro::Task<bool> request = controller->reject(reason);
    QPointer<LeaveGuard> leave(m_leave);
    const bool done = co_await request;
    if (done)
        onboarding_form_registry::removeIfOwn(C::tagFor(leadId), controller.get());
    if (done && leave)
        leave->markClean(); // the rejection closes the page
    co_return done;
}
