/*
 * Shows the stored reading of one party as a panel, or a prompt with a button when there is none.
 * The constructor starts reload(), which fetches the stored reading, while read() asks the service
 * for a new one and runs from a button press. Both are coroutines that leave their outcome in
 * m_insight or m_error and then call rebuild(), which draws the panel anew from those members and
 * the m_loading and m_reading flags. Load failures go to the LoadedStateView around the panel,
 * whereas a failed read() is drawn inside it. Pressing the suggested action only emits
 * actionRequested, so acting on it is left to whoever connects.
 */
#include "features/meetings_hub/widgets/party_insight_card.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/spinner.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label is fixed to the icon's size, so the rows it sits in give their spare width to the text
// beside it.
QLabel *glyph(const QString &icon, const QColor &c, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, c, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// The layout and m_state must exist before the two calls at the end, because rebuild() clears the
// one and reload() calls begin() on the other before it first waits. This first rebuild() adds
// nothing, since m_loading starts out true.
CrmPartyInsightCard::CrmPartyInsightCard(QString partyType, qint64 partyId, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId)
{
    setObjectName(QStringLiteral("crmPartyInsightCard"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *host = new QWidget;
    m_layout = new QVBoxLayout(host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(host, this);
    m_state->setObjectName(QStringLiteral("insightState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(reload()); });
    outer->addWidget(m_state);
    rebuild();
    detach(reload());
}

// An unknown or empty kind gives "", which rebuild() takes as the sign to leave the button out. A
// "meeting" dated 5 March reads "Schedule meeting · 5 Mar", and without a date just "Schedule
// meeting". The English locale keeps the month name the same whatever the system language is.
QString CrmPartyInsightCard::actionText(const CrmPartyInsight &i)
{
    QString label;
    if (i.actionKind == QLatin1String("meeting"))
        label = QStringLiteral("Schedule meeting");
    else if (i.actionKind == QLatin1String("followup"))
        label = QStringLiteral("Log follow-up");
    else if (i.actionKind == QLatin1String("message"))
        label = QStringLiteral("Draft message");
    else
        return {};
    if (i.actionDate)
        label += QStringLiteral(" · ") + QLocale(QLocale::English).toString(*i.actionDate, QStringLiteral("d MMM"));
    return label;
}

// A stale reading gets the warning in place of its time, so updatedAt is not looked at then.
QString CrmPartyInsightCard::freshnessText(const CrmPartyInsight &i)
{
    if (i.stale)
        return QStringLiteral("Out of date -- new activity since");
    return QStringLiteral("Read ") + date_utils::formatIst(i.updatedAt, QStringLiteral("d MMM, hh:mm a"));
}

// A failure leaves m_insight as it was and skips rebuild(), and the message goes to m_state. The
// QPointer is taken before the wait because the card may be deleted while the fetch runs.
QCoro::Task<> CrmPartyInsightCard::reload()
{
    QPointer<CrmPartyInsightCard> self(this);
    // Nothing shows while the stored reading loads.
    m_loading = true;
    // The number identifies this load, so that a reply arriving after a later reload() has begun
    // can be told apart and dropped.
    const int load = m_state->begin();
    setVisible(false);
    // The stored reading, none when there is none yet.
    auto fetching = hub_kit::tryFetch(
        [this] { return CrmMeetingsService::fetchPartyInsight(m_partyType, m_partyId); });
    hub_kit::Fetched<std::optional<CrmPartyInsight>> got = co_await std::move(fetching);
    // The self test has to come first: the other two read members, which are gone once the card is
    // deleted.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    // Must be cleared before rebuild(), which draws nothing while it is set.
    m_loading = false;
    setVisible(true);
    // A failed load says so with Retry: the prompt would pass "no reading yet" off as current.
    if (!got) {
        m_state->fail(load, QStringLiteral("Could not load the last reading: ") + got.failure);
        co_return;
    }
    m_insight = *got;
    m_error.clear();
    rebuild();
    m_state->succeed(load, 1);
}

// Unlike reload(), this keeps the card visible and does not touch m_state. The old reading stays
// on show during the wait and survives a failure, with the error added below it. A second call
// while one is running returns at once.
QCoro::Task<> CrmPartyInsightCard::read()
{
    if (m_reading)
        co_return;
    QPointer<CrmPartyInsightCard> self(this);
    m_reading = true;
    m_error.clear();
    // Redraws before the wait so that the button is disabled and an earlier error disappears.
    rebuild();
    auto fetching = hub_kit::tryFetch(
        [this] { return CrmMeetingsService::readPartyInsight(m_partyType, m_partyId); });
    hub_kit::Fetched<CrmPartyInsight> got = co_await std::move(fetching);
    if (!self)
        co_return;
    if (got)
        m_insight = got.value;
    else
        m_error = got.failure;
    // Reset on success and failure alike, and before rebuild(), or the new button would be drawn
    // disabled.
    m_reading = false;
    rebuild();
}

void CrmPartyInsightCard::rebuild()
{
    // Deletion is deferred because read() gets here from the click of a button inside the panel
    // being cleared, and deleting that button during its own signal would crash.
    clearLayout(m_layout, LayoutClear::HideAndDeleteLater);
    if (m_loading)
        return;
    auto *panel = new MtgPanel(12, this);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(6);
    // With no reading, the panel is one row of icon, text and button, and the function ends here.
    // The code below can therefore rely on m_insight holding a value.
    if (!m_insight) {
        auto *row = new QHBoxLayout;
        row->addWidget(glyph(QStringLiteral("auto_awesome"), QColor(mtg::brandBlue), 18, panel));
        // A failed reading says so in place of the prompt.
        row->addWidget(m_error.isEmpty()
                           ? crm_meetings_ui::plainLabel(QStringLiteral("See how this relationship stands and what to do next."),
                                                         QStringLiteral("font-size:12.5px;color:#1E293B;"),
                                                         QStringLiteral("insightPrompt"))
                           : crm_meetings_ui::plainLabel(m_error, QStringLiteral("font-size:12.5px;color:#FF5252;"),
                                                         QStringLiteral("insightError")),
                       1);
        auto *b = new QPushButton(m_reading ? QStringLiteral("Reading...") : QStringLiteral("Read history"), panel);
        b->setObjectName(QStringLiteral("insightRead"));
        crm_meetings_ui::mtgOutlinedButton(b);
        b->setEnabled(!m_reading);
        connect(b, &QPushButton::clicked, this, [this] { detach(read()); });
        row->addWidget(b);
        col->addLayout(row);
        m_layout->addWidget(panel);
        return;
    }
    const CrmPartyInsight &i = *m_insight;
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(glyph(QStringLiteral("auto_awesome"), QColor(mtg::brandBlue), 16, panel));
    head->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("AI READ"),
                                                QStringLiteral("font-size:10.5px;font-weight:700;color:#004B93;"), {}, false));
    // A mood without a style gets no pill, and the freshness text moves up next to the heading.
    if (const auto style = crmMoodStyle(i.mood)) {
        auto *pill = mtg_kit::pill(style->label.toUpper(), QColor::fromRgba(style->color));
        pill->setObjectName(QStringLiteral("insightMood"));
        head->addWidget(pill);
    }
    auto *fresh = crm_meetings_ui::plainLabel(freshnessText(i),
                                              i.stale ? QStringLiteral("font-size:11px;color:#F57C00;")
                                                      : QStringLiteral("font-size:11px;color:#64748B;"),
                                              QStringLiteral("insightFreshness"), false);
    // The stretch lets this label take the spare width, which pushes the refresh button to the
    // right edge.
    head->addWidget(fresh, 1);
    auto *again = new QToolButton(panel);
    again->setObjectName(QStringLiteral("insightReadAgain"));
    again->setToolTip(QStringLiteral("Read again"));
    again->setAutoRaise(true);
    again->setEnabled(!m_reading);
    again->setIcon(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 16));
    connect(again, &QToolButton::clicked, this, [this] { detach(read()); });
    head->addWidget(again);
    col->addLayout(head);
    if (!i.moodReason.isEmpty())
        col->addWidget(crm_meetings_ui::plainLabel(i.moodReason, QStringLiteral("font-size:11.5px;color:#64748B;"),
                                                   QStringLiteral("insightReason")));
    if (!i.summary.isEmpty())
        col->addWidget(crm_meetings_ui::plainLabel(i.summary, QStringLiteral("font-size:12.5px;color:#1E293B;"),
                                                   QStringLiteral("insightSummary")));
    if (!i.nextStep.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(glyph(QStringLiteral("arrow_forward"), QColor(mtg::brandBlue), 14, panel), 0, Qt::AlignTop);
        row->addWidget(crm_meetings_ui::plainLabel(i.nextStep, QStringLiteral("font-size:12.5px;font-weight:700;color:#1E293B;"),
                                                   QStringLiteral("insightNextStep")),
                       1);
        col->addLayout(row);
    }
    // Reached only when an older reading is on show and a later read() has failed.
    if (!m_error.isEmpty())
        col->addWidget(crm_meetings_ui::plainLabel(m_error, QStringLiteral("font-size:12px;color:#FF5252;"),
                                                   QStringLiteral("insightError")));
    const QString action = actionText(i);
    if (!action.isEmpty()) {
        // A non-empty action text means the kind is one of the three that actionText() knows, so
        // the last case here is "message". A kind added there needs an icon here too, or it gets
        // the chat one.
        const QString icon = i.actionKind == QLatin1String("meeting")    ? QStringLiteral("event_available")
                             : i.actionKind == QLatin1String("followup") ? QStringLiteral("add_comment")
                                                                         : QStringLiteral("chat");
        auto *b = new QPushButton(icons::icon(icon, QColor(mtg::brandBlue), 16), action, panel);
        b->setObjectName(QStringLiteral("insightAction"));
        crm_meetings_ui::mtgOutlinedButton(b);
        // Reads m_insight at the time of the click and does not capture i, a reference local to
        // this function.
        connect(b, &QPushButton::clicked, this, [this] {
            if (m_insight)
                emit actionRequested(*m_insight);
        });
        col->addWidget(b, 0, Qt::AlignLeft);
    }
    m_layout->addWidget(panel);
}
