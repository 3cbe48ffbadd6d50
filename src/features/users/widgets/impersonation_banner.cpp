#include "features/users/widgets/impersonation_banner.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "core/session/session_state.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/shell/nav_look.h"
#include "features/users/services/impersonation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBannerHeight = 34;
constexpr int kBannerFullTextFrom = 520;

QLabel *bannerIcon(const QString &name, QWidget *parent)
{
    auto *icon = new QLabel(icons::glyph(name), parent);
    icon->setFont(icons::font(18));
    return icon;
}

} // namespace

ImpersonationBanner::ImpersonationBanner(QWidget *content, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("impersonationBanner"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("impersonationBar"));
    m_bar->setFixedHeight(kBannerHeight);
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(nav_look::impersonationBarSheet());
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(12, 0, 8, 0);
    bar->setSpacing(8);
    bar->addWidget(bannerIcon(QStringLiteral("visibility"), m_bar));
    m_text = new QLabel(m_bar);
    m_text->setObjectName(QStringLiteral("impersonationText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_spinner = new Spinner(14, 2, QColor(palette::white), m_bar);
    m_spinner->setObjectName(QStringLiteral("impersonationSpinner"));
    m_spinner->hide();
    m_back = new QToolButton(m_bar);
    m_back->setObjectName(QStringLiteral("impersonationBack"));
    m_back->setText(QStringLiteral("Back to root"));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setIcon(icons::icon(QStringLiteral("logout"), QColor(palette::white)));
    m_back->setCursor(Qt::PointingHandCursor);
    bar->addWidget(m_text, 1);
    bar->addWidget(m_spinner);
    bar->addWidget(m_back);
    layout->addWidget(m_bar);
    layout->addWidget(content, 1);
    connect(&Impersonation::instance(), &Impersonation::activeChanged, this,
            &ImpersonationBanner::refresh);
    connect(m_back, &QToolButton::clicked, this, [this] { detach(back()); });
    m_send = new send::SendGuard(this, {QStringLiteral("the way back"), QStringLiteral("taken")});
    m_send->addControl(m_back);
    // Refusals are told below with their own title.
    m_send->setShowsErrors(false);
    connect(m_send, &send::SendGuard::busyChanged, this, &ImpersonationBanner::setBusy);
    refresh();
}

void ImpersonationBanner::refresh()
{
    const auto badge = Impersonation::active();
    m_bar->setVisible(badge.has_value());
    if (!badge)
        return;
    QString text = QStringLiteral("Signed in as ") + badge->impersonatingAs;
    if (width() >= kBannerFullTextFrom)
        text += QStringLiteral(" — you are ") + badge->impersonatedBy;
    m_text->setText(text);
    m_text->setToolTip(text);
}

struct ImpersonationBanner::StopState
{
    QString portal;
    bool endSession = false;
};

bool ImpersonationBanner::isBusy() const
{
    return m_send->isBusy();
}

void ImpersonationBanner::setBusy(bool busy)
{
    m_spinner->setVisible(busy);
    m_back->setIcon(busy ? QIcon() : icons::icon(QStringLiteral("logout"), QColor(palette::white)));
}

QCoro::Task<send::Outcome> ImpersonationBanner::sendStop(std::shared_ptr<StopState> state)
{
    QString message;
    int status = 0;
    try {
        state->portal = co_await ImpersonationService::stop();
        co_return send::Outcome::done();
    } catch (const ImpersonationStopError &e) {
        if (e.isTimeout())
            throw;
        message = AppError::userText(e.message());
        status = e.status();
        state->endSession = e.endsSession();
    } catch (const std::exception &e) {
        // A session written only in part: never keep a mixed one.
        message = AppError::userText(QString::fromUtf8(e.what()));
        state->endSession = true;
    }
    if (message.toLower().contains(QLatin1String("log in again")))
        state->endSession = true;
    // An answer that is no way back (another account, a broken session) fails even with a 2xx.
    send::Outcome failed = send::Outcome::fromStatus(status, message);
    if (failed.ok())
        failed.kind = send::Outcome::Kind::Refused;
    co_return failed;
}

QCoro::Task<> ImpersonationBanner::back()
{
    if (m_send->isBusy())
        co_return;
    QPointer<ImpersonationBanner> self(this);
    const auto state = std::make_shared<StopState>();
    const send::SendStep step = [state](QString) { return sendStop(state); };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint("stop"), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    Navigator *nav = Navigator::instance();
    if (outcome.ok()) {
        if (nav)
            detach(nav->pushAndRemoveAll(ImpersonationService::homeFor(state->portal)));
    } else if (state->endSession) {
        try {
            co_await LogoutService::logout();
        } catch (...) {
        }
        nav = Navigator::instance();
        if (nav && nav->currentRoute() != QLatin1String("/login"))
            NavigationService::goToLogin();
    }
    if (!self)
        co_return;
    if (!outcome.ok() && !state->endSession && !outcome.timedOut) {
        SnackBar::Options o;
        o.kind = SnackBar::Kind::Error;
        o.title = QStringLiteral("Couldn't return to root");
        o.margin = 12;
        o.background = theme::color(theme::danger);
        o.foreground = theme::color(palette::white);
        SnackBar::show(this, outcome.message, o);
    }
    emit backFinished();
}

void ImpersonationBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}
