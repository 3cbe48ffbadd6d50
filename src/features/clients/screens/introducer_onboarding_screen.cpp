#include "features/clients/screens/introducer_onboarding_screen.h"

#include "core/navigator.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/models/introducer_onboarding_controller.h"
#include "features/clients/widgets/introducer_onboarding_form.h"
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
using IOC = IntroducerOnboardingController;
}

IntroducerOnboardingScreen::IntroducerOnboardingScreen(qint64 leadId, bool reviewMode,
                                                     std::optional<OnboardingReviewHooks> hooks,
                                                     QWidget *parent)
    : QWidget(parent), m_leadId(leadId), m_reviewMode(reviewMode), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("introducerOnboardingScreen"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    MasterFormFrameSetup setup;
    setup.title = QStringLiteral("Introducer Onboarding");
    setup.loadingText = QStringLiteral("Loading introducer data...");
    setup.reviewMode = m_reviewMode;
    setup.reject = [this](QString reason) { return rejectEntry(std::move(reason)); };
    setup.onSave = [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    };
    setup.onBack = [this] {
        onboarding_form_registry::remove(IOC::tagFor(m_leadId));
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

    m_controller = std::make_shared<IOC>(leadId, reviewMode);
    IOC *c = m_controller.get();
    c->setFieldValidator([this] { return !m_form || m_form->validateFields(); });
    connect(c, &IOC::loadingChanged, this, &IntroducerOnboardingScreen::refreshFrame);
    connect(c, &IOC::stateChanged, this, [this] {
        if (!m_controller->isLoading())
            refreshFrame();
    });
    connect(c, &IOC::textChanged, this, [this] {
        if (m_reject)
            m_reject->setName(m_controller->text(IOC::Text::Name));
    });
    connect(c, &IOC::busyChanged, this, &IntroducerOnboardingScreen::refreshBusy);
    connect(c, &IOC::saveFailed, this,
            [](const QString &message) { app_messages::showErrorMessage(message); });
    connect(c, &IOC::notice, this, [this](const QString &t, const QString &text) {
        SnackBar::Options options;
        options.kind = SnackBar::Kind::Error;
        options.title = t;
        SnackBar::show(this, text, options);
    });
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] {
        QCoro::Task<> reload = m_controller->load();
        Q_UNUSED(reload);
    });
    // One controller per lead: one left under the tag is released first.
    onboarding_form_registry::put(IOC::tagFor(leadId), m_controller);
    refreshFrame();
}

IntroducerOnboardingScreen::~IntroducerOnboardingScreen()
{
    onboarding_form_registry::removeIfOwn(IOC::tagFor(m_leadId), m_controller.get());
}

int IntroducerOnboardingScreen::sideMargin(int width)
{
    return pairsSections(width) ? 32 : 16;
}

bool IntroducerOnboardingScreen::pairsSections(int width)
{
    return width >= 900;
}

bool IntroducerOnboardingScreen::twoColumns(int width)
{
    const int card = pairsSections(width) ? (width - 84) / 2 : width - 32;
    return card >= 640;
}

void IntroducerOnboardingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    if (m_reject)
        m_reject->setWindowWidth(w);
    const int widthClass = (pairsSections(w) ? 2 : 0) + (twoColumns(w) ? 1 : 0);
    if (m_form && widthClass != m_builtWidthClass)
        rebuildForm();
}

void IntroducerOnboardingScreen::rebuildForm()
{
    const int w = width();
    m_builtWidthClass = (pairsSections(w) ? 2 : 0) + (twoColumns(w) ? 1 : 0);
    IntroducerOnboardingForm::Layout layout;
    layout.pairSections = pairsSections(w);
    layout.twoColumns = twoColumns(w);
    layout.margin = sideMargin(w);
    if (m_form)
        m_form->deleteLater();
    m_form = new IntroducerOnboardingForm(m_controller.get(), layout, m_hooks);
    connect(m_form, &IntroducerOnboardingForm::submitRequested, this, [this] {
        QCoro::Task<> t = submit();
        Q_UNUSED(t);
    });
    m_scroll->setWidget(m_form);
    refreshBusy();
}

void IntroducerOnboardingScreen::refreshFrame()
{
    const IOC *c = m_controller.get();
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
        m_reject->setName(c->text(IOC::Text::Name));
    }
    refreshBusy();
}

void IntroducerOnboardingScreen::refreshBusy()
{
    const IOC *c = m_controller.get();
    if (m_save) {
        m_save->setEnabled(!c->isSaving() && !c->isRejecting());
        m_save->setText(c->isSaving() ? QStringLiteral("Saving...") : QStringLiteral("Save"));
    }
    if (m_reject)
        m_reject->setBlocked(c->isSaving());
    if (m_form)
        m_form->setSaving(c->isSaving());
}

QCoro::Task<> IntroducerOnboardingScreen::submit()
{
    QPointer<IntroducerOnboardingScreen> self(this);
    const std::shared_ptr<IOC> controller = m_controller;
    const bool saved = co_await controller->saveOnly();
    if (!saved || !self)
        co_return;
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.durationMs = 4000;
    SnackBar::show(window(), QStringLiteral("Introducer onboarding submitted for approval"), options);
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

QCoro::Task<bool> IntroducerOnboardingScreen::rejectEntry(QString reason)
{
    const std::shared_ptr<IOC> controller = m_controller;
    const qint64 leadId = m_leadId;
    QCoro::Task<bool> request = controller->reject(reason);
    const bool done = co_await request;
    if (done)
        onboarding_form_registry::removeIfOwn(IOC::tagFor(leadId), controller.get());
    co_return done;
}
