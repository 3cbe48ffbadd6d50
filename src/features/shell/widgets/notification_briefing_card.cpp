/*
 * Shows a fetched briefing on a tinted card with an engine chip, a refresh button and an error
 * line. The constructor builds the widgets and starts the first load. load() changes m_loading,
 * m_briefing and m_error, and calls render() before and after its wait. render() derives
 * everything on show from those three, so a change to any of them needs a render() after it.
 */
#include "features/shell/widgets/notification_briefing_card.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/notification_look.h"
#include "features/shell/widgets/notification_texts.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The outer values are the space between the widget's edge and the painted card; kInner is the
// padding inside the card.
constexpr int kOuterH = 16, kOuterTop = 12, kOuterBottom = 4, kInner = 16;
constexpr int kTile = 36;
} // namespace

NotificationBriefingCard::NotificationBriefingCard(const QString &portal, const QColor &accent,
                                                   QWidget *parent)
    : QWidget(parent), m_portal(portal), m_accent(accent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("briefingCard"));
    // Gives 32 at the left and right, 28 at the top and 20 at the bottom. paintEvent() insets the
    // card by the outer part alone, so the two must be changed together.
    setContentsMargins(kOuterH + kInner, kOuterTop + kInner, kOuterH + kInner,
                       kOuterBottom + kInner);

    auto *tile = new QLabel(this);
    tile->setFixedSize(kTile, kTile);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(icons::icon(QStringLiteral("auto_awesome_rounded"), accent, 20).pixmap(20, 20));
    tile->setStyleSheet(notif_look::roundedFillSheet(notif_look::withAlpha(accent, 0.14), 10));

    QLabel *title =
        notification_ui::textLabel(tr("Your day at a glance"), 14, theme::weightBold, accent, this);
    m_chip = new QLabel(this);
    m_chip->setObjectName(QStringLiteral("briefingEngineChip"));
    m_chip->setTextFormat(Qt::PlainText);
    m_chip->setFont(notif_look::font(10, theme::weightBold));
    m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), accent, this);
    m_refresh->setObjectName(QStringLiteral("briefingRefresh"));
    m_refresh->setToolTip(tr("Refresh"));
    // The button passes true for a fresh computation; the first load in the constructor passes
    // false.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(load(true)); });

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(m_chip, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_refresh);

    m_body = notification_ui::textLabel({}, 13.5, theme::weightRegular,
                                        notif_look::color(notif_look::textDark), this);
    m_body->setObjectName(QStringLiteral("briefingBody"));
    m_body->setWordWrap(true);
    m_errorLabel = notification_ui::textLabel({}, 12, theme::weightMedium,
                                              notif_look::color(notif_look::priorityHigh), this);
    m_errorLabel->setObjectName(QStringLiteral("briefingError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(header);
    column->addWidget(m_body);
    column->addWidget(m_errorLabel);

    auto *row = new QHBoxLayout(this);
    // The widget's contents margins already inset the layout; margins of its own would be added to
    // them.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    render();
    detach(load(false));
}

// Returns the text on show, which is the "Reading your notifications…" line while a load runs.
QString NotificationBriefingCard::bodyText() const
{
    return m_body->text();
}

QString NotificationBriefingCard::engineText() const
{
    return m_chip->text();
}

QCoro::Task<> NotificationBriefingCard::load(bool refresh)
{
    QPointer<NotificationBriefingCard> self(this);
    // Of overlapping loads only the latest may write its result. An overtaken one returns without
    // clearing m_loading, since the newer load is still using it.
    const int generation = m_loads.begin();
    m_loading = true;
    render();
    const CrmObject answer = co_await CRMService::fetchNotificationBriefing(m_portal, refresh);
    if (!self || !m_live->isLive() || !m_loads.isCurrent(generation))
        co_return;
    m_loading = false;
    if (answer.ok) {
        m_briefing = answer.value;
        // A success removes the message of an earlier failure. A failure leaves m_briefing alone,
        // so the previous text stays on show above the error.
        m_error.clear();
    } else {
        m_error = app_messages::describeApiError(answer.error);
    }
    render();
}

void NotificationBriefingCard::render()
{
    // Nothing to show after a first fetch that failed.
    setVisible(m_loading || m_briefing.has_value());

    // Without a briefing, or with any other engine value, the chip reads "SUMMARY"; that includes
    // the first load.
    const bool ai =
        m_briefing && m_briefing->value(QStringLiteral("engine")).toString() == QLatin1String("ai");
    m_chip->setText(ai ? QStringLiteral("AI") : QStringLiteral("SUMMARY"));
    const QColor chipText = ai ? m_accent : notif_look::color(notif_look::greyChipText);
    const QColor chipFill =
        ai ? notif_look::withAlpha(m_accent, 0.16) : notif_look::color(notif_look::textMuted, 0.18);
    m_chip->setStyleSheet(notif_look::tagSheet(chipText, chipFill));

    if (m_loading) {
        m_body->setText(tr("Reading your notifications…"));
        m_refresh->setEnabled(false);
        // render() can run more than once during a load, as it does at construction, so a spinner
        // that is already there is kept.
        if (!m_refresh->iconWidget())
            m_refresh->setIconWidget(new Spinner(14, 2, m_accent));
    } else {
        m_body->setText(m_briefing ? notification_ui::textOf(*m_briefing, QStringLiteral("text"))
                                   : QString());
        m_refresh->setEnabled(true);
        m_refresh->setIconWidget(nullptr);
    }
    // The message appears only under an older briefing and disappears while a new attempt runs.
    const bool showError = !m_loading && !m_error.isEmpty() && m_briefing.has_value();
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(showError);
}

void NotificationBriefingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the 1 wide outline on pixel centres, which keeps its straight edges
    // sharp. In a 400x120 widget the card spans 16.5 to 383.5 across and 12.5 to 115.5 down.
    const QRectF r = QRectF(rect()).adjusted(kOuterH + 0.5, kOuterTop + 0.5, -kOuterH - 0.5,
                                             -kOuterBottom - 0.5);
    QPainterPath path;
    path.addRoundedRect(r, notif_look::cardRadius, notif_look::cardRadius);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, notif_look::withAlpha(m_accent, 0.10));
    gradient.setColorAt(1, notif_look::withAlpha(m_accent, 0.03));
    p.fillPath(path, gradient);
    p.setPen(QPen(notif_look::withAlpha(m_accent, 0.18), 1));
    p.drawPath(path);
}
