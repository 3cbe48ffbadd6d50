#include "features/clients/screens/associate_onboarding_screen.h"

#include "core/navigator.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/models/associate_onboarding_controller.h"
#include "features/clients/widgets/associate_onboarding_form.h"
#include "features/clients/widgets/master_form_frame.h"
#include "features/clients/widgets/onboarding_reject_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
using AOC = AssociateOnboardingController;
}

AssociateOnboardingScreen::AssociateOnboardingScreen(qint64 leadId, bool reviewMode,
                                                     std::optional<OnboardingReviewHooks> hooks,
                                                     QWidget *parent)
    : QWidget(parent), m_leadId(leadId), m_reviewMode(reviewMode), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("associateOnboardingScreen"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    MasterFormFrameSetup setup;
    setup.title = QStringLiteral("Associate Onboarding");
    setup.loadingText = QStringLiteral("Loading associate data...");
    setup.reviewMode = m_reviewMode;
    setup.reject = [this](QString reason) { return rejectEntry(std::move(reason)); };
    setup.onSave = [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    };
    setup.onBack = [this] {
        onboarding_form_registry::remove(AOC::tagFor(m_leadId));
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
    };
    const MasterFormFrame frame = buildMasterFormFrame(this, main, setup);
    m_reject = frame.reject;
    m_save = frame.save;
    m_body = frame.body;
    m_loadingView = frame.loadingView;
    m_error = frame.error;
    m_scroll = frame.scroll;

    m_controller = std::make_shared<AOC>(leadId, reviewMode);
    AOC *c = m_controller.get();
    c->setFieldValidator([this] { return !m_form || m_form->validateFields(); });
    connect(c, &AOC::loadingChanged, this, &AssociateOnboardingScreen::refreshFrame);
    connect(c, &AOC::stateChanged, this, [this] {
        if (!m_controller->isLoading())
            refreshFrame();
    });
    connect(c, &AOC::textChanged, this, [this] {
        if (m_reject)
            m_reject->setName(m_controller->name());
    });
    connect(c, &AOC::busyChanged, this, &AssociateOnboardingScreen::refreshBusy);
    connect(c, &AOC::saveFailed, this,
            [](const QString &message) { app_messages::showErrorMessage(message); });
    connect(c, &AOC::notice, this, [this](AOC::Notice kind, const QString &t, const QString &text) {
        SnackBar::Options options;
        options.kind = kind == AOC::Notice::Error ? SnackBar::Kind::Error : SnackBar::Kind::Warning;
        options.title = t;
        SnackBar::show(this, text, options);
    });
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] {
        QCoro::Task<> reload = m_controller->load();
        Q_UNUSED(reload);
    });
    // One controller per lead: one left under the tag is released first.
    onboarding_form_registry::put(AOC::tagFor(leadId), m_controller);
    refreshFrame();
}

AssociateOnboardingScreen::~AssociateOnboardingScreen()
{
    onboarding_form_registry::removeIfOwn(AOC::tagFor(m_leadId), m_controller.get());
}

int AssociateOnboardingScreen::sideMargin(int width)
{
    return pairsSections(width) ? 32 : 16;
}

bool AssociateOnboardingScreen::pairsSections(int width)
{
    return width >= 900;
}

bool AssociateOnboardingScreen::twoColumns(int width)
{
    const int card = pairsSections(width) ? (width - 84) / 2 : width - 32;
    return card >= 640;
}

void AssociateOnboardingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    if (m_reject)
        m_reject->setWindowWidth(w);
    const int widthClass = (pairsSections(w) ? 2 : 0) + (twoColumns(w) ? 1 : 0);
    if (m_form && widthClass != m_builtWidthClass)
        rebuildForm();
}

void AssociateOnboardingScreen::rebuildForm()
{
    const int w = width();
    m_builtWidthClass = (pairsSections(w) ? 2 : 0) + (twoColumns(w) ? 1 : 0);
    AssociateOnboardingForm::Layout layout;
    layout.pairSections = pairsSections(w);
    layout.twoColumns = twoColumns(w);
    layout.margin = sideMargin(w);
    if (m_form)
        m_form->deleteLater();
    m_form = new AssociateOnboardingForm(m_controller.get(), layout, m_hooks);
    connect(m_form, &AssociateOnboardingForm::submitRequested, this, [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    });
    m_scroll->setWidget(m_form);
    refreshBusy();
}

void AssociateOnboardingScreen::refreshFrame()
{
    const AOC *c = m_controller.get();
    const bool failed = !c->isLoading() && !c->loadError().isEmpty();
    if (c->isLoading()) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (failed) {
        m_error->setMessage(c->loadError());
        m_body->setCurrentWidget(m_error);
    } else {
        if (!m_form)
            rebuildForm();
        m_body->setCurrentWidget(m_scroll);
    }
    const bool ready = !c->isLoading() && !failed;
    if (m_save)
        m_save->setVisible(ready);
    if (m_reject) {
        m_reject->setVisible(!c->isLoading());
        m_reject->setName(c->name());
    }
    refreshBusy();
}

void AssociateOnboardingScreen::refreshBusy()
{
    const AOC *c = m_controller.get();
    if (m_save) {
        m_save->setEnabled(!c->isSaving() && !c->isRejecting());
        m_save->setText(c->isSaving() ? QStringLiteral("Saving...") : QStringLiteral("Save"));
    }
    if (m_reject)
        m_reject->setBlocked(c->isSaving());
    if (m_form)
        m_form->setSaving(c->isSaving());
}

QCoro::Task<> AssociateOnboardingScreen::submit()
{
    QPointer<AssociateOnboardingScreen> self(this);
    const std::shared_ptr<AOC> controller = m_controller;
    const bool saved = co_await controller->saveOnly();
    if (!saved || !self)
        co_return;
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.durationMs = 4000;
    SnackBar::show(window(), QStringLiteral("Associate onboarding complete"), options);
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

QCoro::Task<bool> AssociateOnboardingScreen::rejectEntry(QString reason)
{
    const std::shared_ptr<AOC> controller = m_controller;
    const qint64 leadId = m_leadId;
    QCoro::Task<bool> request = controller->reject(reason);
    const bool done = co_await request;
    if (done)
        onboarding_form_registry::removeIfOwn(AOC::tagFor(leadId), controller.get());
    co_return done;
}
