/*
 * Frames a page once the current portal is known, and implements the plain page with its own bar.
 * The PortalPageShell constructor starts readPortal, which picks a Frame, builds it through
 * makeFrame and emits framed; until then frameWidget() is null. Factories sit in one table shared
 * by the whole process and are looked up when a frame is built, so they must be registered before
 * that. CrmPlainPage rebuilds its body when the window crosses kWideFrom and updates its back
 * button as the navigator's pages change.
 */
#include "features/shell/widgets/portal_page_shell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/page_back.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/portal_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 48;
constexpr int kTitleSize = 15;

// Created on first use, so registering a factory doesn't depend on the order in which static
// objects are initialised.
QHash<int, PortalPageShell::FrameFactory> &frameFactories()
{
    static QHash<int, PortalPageShell::FrameFactory> factories;
    return factories;
}
} // namespace

void PortalPageShell::setFrameFactory(Frame frame, FrameFactory factory)
{
    frameFactories().insert(int(frame), std::move(factory));
}

PortalPageShell::PortalPageShell(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("portalPageShell"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    detach(readPortal());
}

PortalPageShell::Frame PortalPageShell::frameFor(const std::optional<QString> &portal)
{
    // No portal becomes an empty code and falls through to LMS; "crm" becomes "CRM" and matches.
    const QString code = portal.value_or(QString()).toUpper();
    if (code == u"HRMS")
        return Frame::Hrms;
    if (code == u"CRM")
        return Frame::Crm;
    return Frame::Lms;
}

QCoro::Task<> PortalPageShell::readPortal()
{
    QPointer<PortalPageShell> self(this);
    std::optional<QString> portal;
    try {
        portal = co_await TokenStorage::getCurrentPortal();
    } catch (const std::exception &) {
        portal.reset(); // framed as LMS
    }
    // The shell may have been deleted during the wait. self is tested first because m_live is a
    // member and can't be read once the shell has gone.
    if (!self || !m_live->isLive())
        co_return;
    buildFrame(frameFor(portal));
}

QWidget *PortalPageShell::makeFrame(Frame frame, const Options &options, QWidget *parent)
{
    const FrameFactory factory = frameFactories().value(int(frame));
    // The CRM frame is the plain page even if a factory was registered for it. That page takes
    // only title, builder and onRefresh, so the other options have no effect there.
    if (factory && frame != Frame::Crm)
        return factory(options, parent);
    return new CrmPlainPage(options.title, options.builder, options.onRefresh, parent);
}

PortalPageShell::BodyBuilder PortalPageShell::holding(QWidget *body)
{
    // Guarded: a body deleted before the frame builds leaves an empty holder.
    QPointer<QWidget> guard(body);
    return [guard](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        if (guard) {
            // Takes the body out of the holder an earlier call gave it. rebuildWideBody only
            // queues the old holder's deletion before it calls the builder, so the body has moved
            // out by the time that holder dies. setParent() also hides a widget, hence the show()
            // below.
            guard->setParent(holder);
            v->addWidget(guard);
            guard->show();
        }
        return holder;
    };
}

void PortalPageShell::buildFrame(Frame frame)
{
    m_frame = frame;
    m_frameWidget = makeFrame(frame == Frame::None ? Frame::Lms : frame, m_options, this);
    m_layout->addWidget(m_frameWidget);
    emit framed();
}

CrmPlainPage::CrmPlainPage(const QString &title, PortalPageShell::BodyBuilder builder,
                           std::function<QCoro::Task<>()> onRefresh, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)), m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("crmPlainPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(theme::pageBackground));
    setPalette(pal);

    const QColor ink = QColor::fromRgba(theme::textPrimary);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("crmPlainBar"));
    bar->setFixedHeight(kBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor::fromRgba(theme::surface));
    bar->setPalette(barPalette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);

    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"), ink, bar);
    page_back::attach(back);
    back->setObjectName(QStringLiteral("crmPlainBack"));
    back->setToolTip(tr("Back"));
    // Hidden until showEvent, when the page sits in its window and updateBack can tell whether
    // there is a page to go back to.
    back->hide();
    connect(back, &QAbstractButton::clicked, this, [this] {
        // The way back asks first while a form on the page holds typed input.
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    m_back = back;
    row->addWidget(back);

    auto *titleLabel = new QLabel(bar);
    titleLabel->setObjectName(QStringLiteral("crmPlainTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    titleLabel->setFont(nav_look::font(kTitleSize, 600));
    row->addWidget(titleLabel, 1);

    // Without a handler m_refresh stays null; runRefresh checks m_onRefresh before it uses the
    // button.
    if (m_onRefresh) {
        auto *refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), ink, bar);
        refresh->setObjectName(QStringLiteral("crmPlainRefresh"));
        refresh->setToolTip(tr("Refresh"));
        connect(refresh, &QAbstractButton::clicked, this, [this] { detach(runRefresh()); });
        m_refresh = refresh;
        row->addWidget(refresh);
    }

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(bar);
    // Comes last because it needs m_layout, and because the body has to be added after the bar to
    // sit below it.
    updateWide();
}

void CrmPlainPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page can be moved to another window between two shows, so the filter moves with it. When
    // the page is itself the window, resizeEvent already covers it and no filter is installed.
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        if (m_window != this)
            m_window->installEventFilter(this);
    }
    Navigator *nav = Navigator::of(this);
    // Connects once per navigator; without the comparison each further show would add the same
    // four connections again.
    if (nav && nav != m_watchedNavigator) {
        m_watchedNavigator = nav;
        const auto update = [this] { updateBack(); };
        connect(nav, &Navigator::didPush, this, update);
        connect(nav, &Navigator::didPop, this, update);
        connect(nav, &Navigator::didRemove, this, update);
        connect(nav, &Navigator::didReplace, this, update);
    }
    updateBack();
    updateWide();
}

void CrmPlainPage::updateBack()
{
    m_back->setVisible(CommonAppBar::pageCanGoBack(this));
}

void CrmPlainPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWide();
}

bool CrmPlainPage::eventFilter(QObject *watched, QEvent *event)
{
    // The wide flag depends on the window's width, which can change while the page keeps its own
    // size and gets no resize event.
    if (watched == m_window && event->type() == QEvent::Resize)
        updateWide();
    return QWidget::eventFilter(watched, event);
}

void CrmPlainPage::updateWide()
{
    rebuildWideBody(m_layout, m_body, m_wide, m_builder, window()->width() >= kWideFrom);
}

QCoro::Task<> CrmPlainPage::runRefresh()
{
    // A second request during a running refresh ends here. The flag is set before the first wait,
    // so two runs can't overlap.
    if (m_refreshing || !m_onRefresh)
        co_return;
    QPointer<CrmPlainPage> self(this);
    m_refreshing = true;
    m_refresh->setEnabled(false);
    try {
        co_await m_onRefresh();
    } catch (...) {
        // The page reports its own failures.
    }
    // The page may have been closed during the refresh; from here on its members are used, so it
    // must still exist.
    if (!self)
        co_return;
    m_refreshing = false;
    m_refresh->setEnabled(true);
}
