/*
 * Draws the AI insight button and builds the card it opens, both fed by AiInsightStore. Each
 * listens to the store's changed() and rereads the whole state in its rebuild(), so neither keeps
 * a briefing of its own. A click on the pill opens the card through a coroutine that lasts until
 * the popover closes. The card's refresh button asks the server for a new summary, while its retry
 * repeats the plain fetch. Both coroutines hold a QPointer, since the widget can be destroyed
 * while they wait.
 */
#include "features/shell/widgets/ai_insight_pill.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/pill.h"
#include "core/widgets/spinner.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/ai_insight_store.h"
#include "features/shell/widgets/notification_texts.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kHeight = 28;
constexpr int kPadH = 10;
constexpr int kIcon = 14;
constexpr int kGap = 6;
constexpr int kCountPadH = 6;
constexpr qreal kTeaserSize = 11.5;
constexpr int kHeaderTile = 30;

QLinearGradient aiGradient(const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, notif_look::color(notif_look::aiFrom));
    g.setColorAt(1, notif_look::color(notif_look::aiTo));
    return g;
}

// sizeHint() and paintEvent() both measure with this style, so the reserved width matches the
// painted chip. The height is 28 - 12 = 16, which leaves 6 above and below.
pill::Style countStyle()
{
    pill::Style style;
    style.background = notif_look::color(notif_look::white);
    style.foreground = notif_look::color(notif_look::aiFrom);
    style.height = kHeight - 12;
    style.padding = kCountPadH;
    return style;
}

QFont countFont()
{
    return notif_look::font(10.5, 900);
}

QFont teaserFont()
{
    return notif_look::font(kTeaserSize, theme::weightBold);
}

// False without a briefing, so the pill and the card fall back to their plain look until one
// arrives.
bool isAiEngine(const std::optional<QJsonObject> &briefing)
{
    return briefing && briefing->value(QStringLiteral("engine")).toString() == QLatin1String("ai");
}
} // namespace

// ---- AiInsightPill

AiInsightPill::AiInsightPill(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("aiInsightPill"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner = new Spinner(12, 1.6, notif_look::color(notif_look::white), this);
    // Lets clicks on the spinner reach the button beneath it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    connect(AiInsightStore::instance(), &AiInsightStore::changed, this, &AiInsightPill::rebuild);
    connect(this, &QAbstractButton::clicked, this, [this] { detach(openPopover()); });
    // The store may already hold a briefing, and no changed() would come to announce it.
    rebuild();
}

void AiInsightPill::rebuild()
{
    AiInsightStore *store = AiInsightStore::instance();
    const std::optional<QJsonObject> briefing = store->briefing();
    m_ai = isAiEngine(briefing);
    const QJsonValue count =
        briefing ? briefing->value(QStringLiteral("unread_count")) : QJsonValue();
    // A missing count, a text "3" or a fraction such as 2.5 gives 0, and 0 draws no chip.
    m_unread = count.isDouble() ? int(count.toInteger()) : 0;
    setText(notification_ui::aiTeaser(briefing ? &*briefing : nullptr, store->loading()));
    m_spinner->setVisible(store->loading());
    // The text and the count both feed sizeHint(), so the layout has to ask again. The repaint is
    // requested separately because the icon can change while the size stays the same.
    updateGeometry();
    update();
}

QSize AiInsightPill::sizeHint() const
{
    // Must add up the same parts paintEvent() lays out: 10 + 14 + 6 = 30 before the teaser, and 10
    // after it. The slack gives the measured text a little room.
    int w =
        kPadH + kIcon + kGap + pill::textWidth(teaserFont(), text(), this) + pill::kSlack + kPadH;
    if (m_unread > 0)
        w += kGap +
             pill::sizeFor(countFont(), QString::number(m_unread), countStyle(), this).width();
    return {std::min(w, notif_look::aiPillMaxWidth), kHeight};
}

void AiInsightPill::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Centres the spinner in the icon's place: 12 wide, it starts at 10 + (14 - 12) / 2 = 11.
    m_spinner->move(kPadH + (kIcon - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void AiInsightPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the smoothed edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(r, notif_look::aiPillRadius, notif_look::aiPillRadius);
    p.fillPath(pill, aiGradient(r));
    if (underMouse())
        p.fillPath(pill, notif_look::color(notif_look::white, 0.10));

    const QColor white = notif_look::color(notif_look::white);
    // The spinner occupies the icon's place, so the glyph is left out while it shows.
    if (!m_spinner->isVisible()) {
        p.setFont(icons::font(kIcon));
        p.setPen(white);
        p.drawText(QRectF(kPadH, 0, kIcon, height()), Qt::AlignCenter,
                   icons::glyph(m_ai ? QStringLiteral("auto_awesome_rounded")
                                     : QStringLiteral("insights_rounded")));
    }
    // Laid out from the right, so the teaser gets what the chip leaves. At width 200 with a chip
    // 20 wide, the chip starts at 190 - 20 = 170 and the teaser runs from 30 to 164.
    qreal right = width() - kPadH;
    if (m_unread > 0) {
        const QString countText = QString::number(m_unread);
        const int cw = pill::sizeFor(countFont(), countText, countStyle(), this).width();
        const QRect chip(int(right) - cw, 6, cw, height() - 12);
        p.setFont(countFont());
        pill::paint(&p, chip, countText, countStyle(), Qt::AlignRight);
        right = chip.left() - kGap;
    }
    const QRectF teaser(kPadH + kIcon + kGap, 0, right - (kPadH + kIcon + kGap), height());
    p.setFont(teaserFont());
    p.setPen(white);
    // A long server text is cut at the widest pill and kept whole as the tool tip.
    pill::drawLabel(&p, this, teaser, teaserFont(), text());
}

QCoro::Task<> AiInsightPill::openPopover()
{
    // m_open allows one popover per pill; a second click while it is open does nothing.
    if (m_open || !window() || !isVisible())
        co_return;
    QPointer<AiInsightPill> self(this);
    m_open = true;
    auto *popover = new NotificationPopover(this, notif_look::categoryBarrier, tr("AI Insight"),
                                            notif_look::categoryTransitionMs);
    const QRect place = notification_ui::placeUnderLeft(
        NotificationPopover::anchorRect(this), window()->width(), notif_look::popoverMax,
        notif_look::dropdownGap, notif_look::dropdownMargin);
    popover->setCard(new AiInsightPopover);
    popover->setPlacement({place, 1.0});
    co_await NotificationPopover::run(popover);
    // Reset only after run() completes, and only if the pill outlived the popover.
    if (self)
        m_open = false;
}

// ---- AiInsightPopover

AiInsightPopover::AiInsightPopover(QWidget *parent) : PopoverCard(parent)
{
    setObjectName(QStringLiteral("aiInsightPopover"));
    setBorderColor(notif_look::color(notif_look::aiFrom, 0.18));
    const QColor indigo = notif_look::color(notif_look::aiFrom);

    auto *tile = new QLabel(this);
    tile->setFixedSize(kHeaderTile, kHeaderTile);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(icons::icon(QStringLiteral("auto_awesome_rounded"),
                                notif_look::color(notif_look::white), 16)
                        .pixmap(16, 16));
    tile->setStyleSheet(
        notif_look::gradientTileSheet(indigo, notif_look::color(notif_look::aiTo), 9));
    QLabel *title = notification_ui::textLabel(tr("Your day at a glance"), 14.5, 800,
                                               notif_look::color(notif_look::textDark), this);
    // Lets the title shrink in a narrow card instead of pushing the chip and the button out.
    title->setMinimumWidth(1);
    m_chip = new QLabel(this);
    m_chip->setObjectName(QStringLiteral("aiEngineChip"));
    m_chip->setTextFormat(Qt::PlainText);
    m_chip->setFont(notif_look::font(10, theme::weightBold));
    m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), indigo, this);
    m_refresh->setObjectName(QStringLiteral("aiRefresh"));
    m_refresh->setToolTip(tr("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(refresh()); });

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(tile);
    header->addWidget(title, 1);
    header->addWidget(m_chip, 0, Qt::AlignVCenter);
    header->addWidget(m_refresh);

    m_body = notification_ui::textLabel({}, 13.5, theme::weightRegular,
                                        notif_look::color(notif_look::textDark), this);
    m_body->setObjectName(QStringLiteral("aiBody"));
    m_body->setWordWrap(true);
    m_unread = notification_ui::textLabel({}, 11.5, theme::weightMedium,
                                          notif_look::color(notif_look::textMuted), this);
    m_unread->setObjectName(QStringLiteral("aiUnreadLine"));
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(10);
    contentLayout->addWidget(m_body);
    contentLayout->addWidget(m_unread);
    m_state = new LoadedStateView(content, this);
    m_state->setObjectName(QStringLiteral("aiState"));
    connect(m_state, &LoadedStateView::retryRequested, this,
            [] { detach(AiInsightStore::instance()->refresh()); });
    // Spinner, failure and content can differ in height, so the card's size is asked for again at
    // each phase.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { updateGeometry(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addWidget(m_state);

    connect(AiInsightStore::instance(), &AiInsightStore::changed, this, &AiInsightPopover::rebuild);
    rebuild();
}

QString AiInsightPopover::bodyText() const
{
    // m_body keeps its text while a spinner or a failure is on show, so the phase decides whether
    // that text counts as displayed.
    return m_state->phase() == LoadedStateView::Phase::Rows ? m_body->text() : QString();
}

QString AiInsightPopover::engineText() const
{
    return m_chip->text();
}

QString AiInsightPopover::unreadLine() const
{
    // isHidden() looks at the label's own flag, so the line is reported even before the card
    // itself is on screen.
    return m_state->phase() != LoadedStateView::Phase::Rows || m_unread->isHidden()
               ? QString()
               : m_unread->text();
}

void AiInsightPopover::rebuild()
{
    AiInsightStore *store = AiInsightStore::instance();
    const std::optional<QJsonObject> briefing = store->briefing();
    const bool ai = isAiEngine(briefing);
    m_chip->setText(ai ? QStringLiteral("AI") : QStringLiteral("SUMMARY"));
    m_chip->setStyleSheet(ai ? notif_look::tagSheet(notif_look::color(notif_look::aiFrom),
                                                    notif_look::color(notif_look::aiFrom, 0.12))
                             : notif_look::tagSheet(notif_look::color(notif_look::greyChipText),
                                                    notif_look::color(notif_look::chipGrey)));

    // Follows this card's own refresh only; a fetch begun elsewhere leaves the button enabled.
    m_refresh->setEnabled(!m_refreshing);
    // Swaps the widget only when its presence disagrees with m_refreshing, so repeated changed()
    // signals do not restart the spinner.
    if (m_refreshing != (m_refresh->iconWidget() != nullptr))
        m_refresh->setIconWidget(
            m_refreshing ? new Spinner(14, 2, notif_look::color(notif_look::aiFrom)) : nullptr);

    const QString text =
        briefing ? notification_ui::textOf(*briefing, QStringLiteral("text")) : QString();
    m_body->setText(text.isEmpty() ? tr("Nothing to summarise yet.") : text);
    const QString line = briefing ? notification_ui::unreadCountLine(*briefing) : QString();
    m_unread->setText(line);
    m_unread->setVisible(!line.isEmpty());

    // A failed fetch is shown as such, never as an empty summary nor as the earlier briefing;
    // a first fetch spins, a refresh keeps the briefing on show.
    // A load past the view's time limit stays failed until the store's next fetch.
    using Phase = LoadedStateView::Phase;
    const Phase phase = m_state->phase();
    if (store->loading()) {
        // Begins only for a fetch not seen before. With m_storeFetch at 3, a fetch that raises the
        // count to 4 may begin a load; the next changed() during it compares 4 with 4 and leaves
        // the view alone.
        if (store->fetchCount() != m_storeFetch && (!briefing || phase == Phase::Failed))
            m_state->begin();
    } else if (store->hasError()) {
        const QString message = app_messages::describeApiError(store->error());
        // An unchanged failure is left standing, so unrelated signals do not replay it. fail()
        // needs the token of a load, hence the begin() inside the call.
        if (phase != Phase::Failed || m_state->message() != message)
            m_state->fail(m_state->begin(), message);
    } else if (phase != Phase::Rows) {
        m_state->succeed(m_state->begin(), 1);
    }
    // Stored last, because the comparison above needs the count from the previous rebuild.
    m_storeFetch = store->fetchCount();
    updateGeometry();
}

int AiInsightPopover::heightForWidth(int width) const
{
    // The wrapped body makes the height depend on the width, so the layout is asked for each
    // width.
    return layout()->totalHeightForWidth(width);
}

QCoro::Task<> AiInsightPopover::refresh()
{
    if (m_refreshing)
        co_return;
    QPointer<AiInsightPopover> self(this);
    // Set before rebuild(), which reads it to disable the button and show its spinner.
    m_refreshing = true;
    rebuild();
    co_await AiInsightStore::instance()->refresh(true);
    // The card may have been closed during the fetch; its members must not be touched then. The
    // store keeps the answer regardless.
    if (!self)
        co_return;
    m_refreshing = false;
    rebuild();
}
