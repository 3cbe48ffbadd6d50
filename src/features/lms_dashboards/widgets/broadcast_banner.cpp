/*
 * Fetches one announcement and shows it as a coloured card, taking the card away once a dismissal
 * succeeds. Both coroutines change the members first and then call rebuild(), which throws the old
 * card away and builds a new one from m_active and m_error. A card on screen is not edited in
 * place, apart from its close button being disabled while a dismissal runs.
 */
#include "features/lms_dashboards/widgets/broadcast_banner.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/layout_clear.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

BroadcastBanner::BroadcastBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("broadcastBanner"));
    // LiveState and the layout must exist before the calls below: rebuild() clears the layout and
    // load() reads m_live when it resumes. The first rebuild() finds m_active empty, so the banner
    // takes no height until an announcement arrives.
    m_live = new LiveState(this, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
    detach(load());
}

// The match is exact and case-sensitive. Any other value, an empty one included, gets the blue
// skin, so "high" in lower case is shown in blue.
BroadcastBanner::Skin BroadcastBanner::skinFor(const QString &priority)
{
    if (priority == u"HIGH")
        return {0xFFB91C1C, 0xFFFEF2F2, 0xFFFECACA, QStringLiteral("!")};
    if (priority == u"LOW")
        return {0xFF475569, 0xFFF8FAFC, 0xFFE2E8F0, QStringLiteral("📢")};
    return {0xFF1D4ED8, 0xFFEFF6FF, 0xFFBFDBFE, QStringLiteral("📣")};
}

QCoro::Task<> BroadcastBanner::load()
{
    QPointer<BroadcastBanner> self(this);
    QCoro::Task<std::optional<Broadcast>> asking = BroadcastService::active();
    std::optional<Broadcast> got = co_await std::move(asking);
    // The widget may be destroyed while the request is pending, so self is tested before m_live,
    // which is a member.
    if (!self || !m_live->isLive())
        co_return;
    m_active = std::move(got);
    rebuild();
    emit loaded();
}

QCoro::Task<> BroadcastBanner::dismiss()
{
    if (!m_active || m_dismissing)
        co_return;
    QPointer<BroadcastBanner> self(this);
    m_dismissing = true;
    m_error.clear();
    if (m_close)
        m_close->setEnabled(false);
    // The outcome is kept in a local because the widget may be gone when a handler below runs;
    // members are touched again only after the self check.
    QString failure;
    try {
        QCoro::Task<> marking = BroadcastService::dismiss(m_active->id);
        co_await std::move(marking);
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (...) {
        failure = QStringLiteral("Could not dismiss the announcement.");
    }
    if (!self || !m_live->isLive())
        co_return;
    m_dismissing = false;
    if (!failure.isEmpty()) {
        // Only a marked announcement goes; a refused mark keeps it with the reason and the
        // close button live again.
        m_error = failure;
        rebuild();
        co_return;
    }
    // m_active is emptied before the signal, so a slot connected to dismissed() already finds
    // active() empty and the banner hidden.
    m_active.reset();
    rebuild();
    emit dismissed();
}

void BroadcastBanner::rebuild()
{
    // The button belongs to the card being cleared, so the pointer is dropped with it and stays
    // null while there is no announcement.
    m_close = nullptr;
    clearLayout(layout(), LayoutClear::HideAndDeleteLater);
    if (!m_active) {
        setFixedHeight(0);
        hide();
        return;
    }
    // Undoes setFixedHeight(0), which pins both limits; without this a banner that was once empty
    // would stay at zero height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show();
    const Skin skin = skinFor(m_active->priority);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("broadcastCard"));
    // The id selector keeps the border on the card: QLabel is a QFrame, so a bare QFrame rule
    // would box each text too.
    card->setStyleSheet(QStringLiteral("QFrame#broadcastCard{background:%1;border:1px solid %2;"
                                       "border-radius:16px;}")
                            .arg(lm_look::css(skin.background), lm_look::css(skin.border)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(12);
    auto *icon = lm_look::label(skin.icon, lm_look::ui(16, 800), skin.accent, card);
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;border:none;")
                            .arg(lm_look::css(skin.accent, 0.1)));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = lm_look::label(m_active->title, lm_look::ui(14, 700), skin.accent, card,
                                 QStringLiteral("broadcastTitle"));
    title->setWordWrap(true);
    auto *message = lm_look::label(m_active->message, lm_look::ui(13, 500), 0xFF334155, card,
                                   QStringLiteral("broadcastMessage"));
    message->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    message->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    texts->addWidget(title);
    texts->addWidget(message);
    if (!m_error.isEmpty()) {
        auto *error = lm_look::label(m_error, lm_look::ui(12, 600), 0xFFB91C1C, card,
                                     QStringLiteral("broadcastDismissError"));
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
        texts->addWidget(error);
    }
    row->addLayout(texts, 1);
    m_close = new QToolButton(card);
    m_close->setObjectName(QStringLiteral("broadcastDismiss"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Dismiss"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;color:%1;"
                                          "font-size:14px;padding:4px;}")
                               .arg(lm_look::css(skin.accent)));
    connect(m_close, &QToolButton::clicked, this, [this] { detach(dismiss()); });
    row->addWidget(m_close, 0, Qt::AlignTop);
    layout()->addWidget(card);
}
