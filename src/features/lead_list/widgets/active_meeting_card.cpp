/*
 * Draws one meeting as a tinted card and turns clicks into signals; it sends no request itself.
 * The constructor copies the meeting and fixes icon, accent, texts and button from whether it is
 * in progress, so a changed meeting needs a new card. Afterwards only setBusy alters what is
 * shown, swapping the button for the spinner. The signals hand out the card's own copy of the
 * meeting.
 */
#include "features/lead_list/widgets/active_meeting_card.h"

#include "core/theme/color_math.h"
#include "core/utils/date_utils.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_meetings/widgets/meeting_status_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace look = lead_activity_look;

// The accent is chosen once, green for a running meeting and blue for one to start, and is reused
// by the icon, button, spinner, fill and border.
ActiveMeetingCard::ActiveMeetingCard(const DashboardMeeting &meeting, bool busy, QWidget *parent)
    : QWidget(parent), m_meeting(meeting),
      m_accent(look::color(inProgress(meeting) ? look::green : look::blue))
{
    setObjectName(QStringLiteral("activeMeetingCard"));
    setCursor(Qt::PointingHandCursor);
    const bool running = inProgress(meeting);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(look::cardPadding, look::cardPadding, look::cardPadding,
                               look::cardPadding);
    layout->setSpacing(look::cardPadding);
    layout->addWidget(
        look::iconLabel(running ? QStringLiteral("play_circle_filled") : QStringLiteral("event"),
                        m_accent, look::cardIconSize, this),
        0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(look::gap);
    auto *title = look::label(meeting.title.isEmpty() ? QStringLiteral("Meeting") : meeting.title,
                              look::ink, look::cardTitleSize, theme::weightBold, this);
    title->setObjectName(QStringLiteral("meetingTitle"));
    titleRow->addWidget(title);
    titleRow->addWidget(new MeetingStatusChip(meeting.bucket, this));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *summary = look::label(summaryLine(meeting), look::muted, look::cardSummarySize,
                                theme::weightRegular, this);
    summary->setObjectName(QStringLiteral("meetingSummary"));
    summary->setWordWrap(true);
    // A wrapped summary may take two lines at most; the cap follows the label's own font, and
    // longer text is cut off.
    summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 2);
    texts->addWidget(summary);
    layout->addLayout(texts, 1);

    m_button = new LeadActionButton(
        {m_accent, running ? QStringLiteral("stop") : QStringLiteral("play_arrow"),
         running ? QStringLiteral("Complete") : QStringLiteral("Start"), look::cardButtonWide},
        this);
    m_button->setObjectName(QStringLiteral("meetingActionButton"));
    m_spinner = new Spinner(look::cardSpinnerSize, 2.4, m_accent, this);
    m_spinner->setObjectName(QStringLiteral("meetingActionSpinner"));
    m_spinner->setFixedSize(look::cardSpinnerSize, look::cardSpinnerSize);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    // The button has one click handler for both roles and decides by the same inProgress test that
    // chose its caption, so caption and signal agree.
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (inProgress(m_meeting))
            emit completeRequested(m_meeting);
        else
            emit startRequested(m_meeting);
    });
    // Comes last because setBusy touches both the button and the spinner, which must exist by
    // then.
    setBusy(busy);
}

// Parts without data are skipped, so no stray separators appear. A running offline meeting at 3 PM
// with no location, started at "Park Road", gives "03:00 PM · Offline · started at Park Road";
// without a readable time it begins at "Offline".
QString ActiveMeetingCard::summaryLine(const DashboardMeeting &meeting)
{
    QStringList parts;
    if (const std::optional<QDateTime> at = meeting.scheduledIst())
        parts << date_utils::formatIst(*at, QStringLiteral("hh:mm a"));
    if (meeting.isOnline())
        parts << QStringLiteral("Online");
    else
        parts << (meeting.location.isEmpty() ? QStringLiteral("Offline") : meeting.location);
    if (inProgress(meeting) && !meeting.startAddress.isEmpty())
        parts << QStringLiteral("started at ") + meeting.startAddress;
    return parts.join(QStringLiteral(" · "));
}

// Both widgets sit in the same row of the layout and exactly one is left unhidden, so the card
// keeps a single action place.
void ActiveMeetingCard::setBusy(bool busy)
{
    m_button->setVisible(!busy);
    m_spinner->setVisible(busy);
}

// The button height depends on the window's width, which is read on showing because the card may
// not be in its final window when constructed. A later resize alone does not run this.
void ActiveMeetingCard::showEvent(QShowEvent *event)
{
    const bool narrow = window()->width() < look::narrowWidth;
    m_button->setFixedHeight(narrow ? look::cardButtonNarrow : look::cardButtonWide);
    QWidget::showEvent(event);
}

void ActiveMeetingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel border on the pixels, so it stays sharp and is
    // not clipped at the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look::cardRadius,
                        look::cardRadius);
    p.fillPath(path, theme::tintOver(m_accent, look::cardTint));
    p.setPen(QPen(theme::withAlpha(m_accent, look::cardBorder), 1));
    p.drawPath(path);
}

void ActiveMeetingCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still be over the card: pressing and then dragging off opens nothing.
    // Clicks on the button are taken by the button and do not arrive here.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit openRequested(m_meeting);
    QWidget::mouseReleaseEvent(event);
}
