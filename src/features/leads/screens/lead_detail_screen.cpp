/*
 * Shows one lead's timeline under an app bar, with a single state view switching between loading,
 * list, empty and failure. The constructor builds the widgets once and starts load(), and the
 * view's retry signal starts it again. load() fetches the entries, then either rebuilds the list
 * from m_entries or gives the view a failure text, icon and Retry setting. page() keeps no state
 * of its own: it reads the view's phase, and m_denied tells a refusal from other failures.
 */
#include "features/leads/screens/lead_detail_screen.h"

#include "core/net/record_path.h"
#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/leads/screens/lead_timeline_look.h"
#include "features/leads/services/leads_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Told for any standard exception other than a refused lead or an invalid id, which have texts of
// their own.
const QString kTimelineFailed =
    QStringLiteral("The lead's timeline could not be loaded. Check the connection and try again.");

QLabel *timelineMessage(const QString &text, QWidget *parent)
{
    QLabel *l =
        lead_timeline_look::label(text, lead_timeline_look::ink, lead_timeline_look::messageSize,
                                  theme::weightRegular, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

LeadDetailScreen::LeadDetailScreen(qint64 leadId, QString leadName, std::optional<QString> owner,
                                   QWidget *parent)
    : QWidget(parent), m_leadId(leadId), m_leadName(std::move(leadName)), m_owner(std::move(owner))
{
    setObjectName(QStringLiteral("leadDetailScreen"));
    setProperty("timelineRole", QStringLiteral("page"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(lead_timeline_look::styleSheet());

    CommonAppBar::Options bar;
    // Reads the member, because leadName was moved from in the initialiser list.
    bar.title = titleFor(m_leadName);
    m_bar = new CommonAppBar(bar, this);

    QLabel *empty = timelineMessage(QStringLiteral("Nothing on this lead's timeline yet."), this);
    empty->setObjectName(QStringLiteral("timelineEmpty"));
    auto *emptyPage = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(empty, 0, Qt::AlignCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("timelineScroll"));
    // The list follows the viewport's width, so long titles and descriptions wrap instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_list->setObjectName(QStringLiteral("timelineList"));
    m_list->setProperty("timelineRole", QStringLiteral("page"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    scroll->setWidget(m_list);

    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("timelineState"));
    m_state->setEmptyWidget(emptyPage);
    m_state->setRetryText(QStringLiteral("Try again"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_state, 1);

    // Comes last because load() uses m_state before it first waits, so the view must already
    // exist.
    detach(load());
}

LeadDetailScreen::~LeadDetailScreen() = default;

QString LeadDetailScreen::title() const
{
    return titleFor(m_leadName);
}

// Idle counts as loading, and Stale as the list because the earlier entries are still on show.
// Failed leaves the switch, since the phase alone cannot tell a refusal from another failure.
LeadDetailScreen::Page LeadDetailScreen::page() const
{
    switch (m_state->phase()) {
    case LoadedStateView::Phase::Idle:
    case LoadedStateView::Phase::Loading:
        return LoadingPage;
    case LoadedStateView::Phase::Empty:
        return EmptyPage;
    case LoadedStateView::Phase::Rows:
    case LoadedStateView::Phase::Stale:
        return ListPage;
    case LoadedStateView::Phase::Failed:
        break;
    }
    return m_denied ? DeniedPage : ErrorPage;
}

QString LeadDetailScreen::titleFor(const QString &leadName)
{
    if (leadName.isEmpty())
        return QStringLiteral("Lead Timeline");
    return QStringLiteral("Lead Timeline · ") + leadName;
}

// A missing and an empty owner are treated alike. With the owner "Sales Desk" the text begins "You
// can't open this lead -- it is with Sales Desk."; without one the full stop follows "lead"
// directly.
QString LeadDetailScreen::deniedText(const std::optional<QString> &owner)
{
    QString text = QStringLiteral("You can't open this lead");
    if (owner && !owner->isEmpty())
        text += QStringLiteral(" -- it is with ") + *owner;
    return text + QStringLiteral(". Only its owner, their team leaders and Admins can see its "
                                 "timeline.");
}

QString LeadDetailScreen::metaLine(const LeadTimelineEntry &entry)
{
    QString line = date_utils::formatIst(entry.createdAt, QStringLiteral("dd MMM yyyy, hh:mm a"));
    // The separator is added together with the name, so an entry without an author ends at its
    // time.
    if (entry.byName && !entry.byName->isEmpty())
        line += QStringLiteral(" · ") + *entry.byName;
    return line;
}

QWidget *LeadDetailScreen::entryWidget(const LeadTimelineEntry &entry, QWidget *parent) const
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("timelineEntry"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(lead_timeline_look::entryPaddingH, lead_timeline_look::entryPaddingV,
                               lead_timeline_look::entryPaddingH,
                               lead_timeline_look::entryPaddingV);
    column->setSpacing(lead_timeline_look::entryGap);

    // An entry without a title is headed by its event type, so the heading is not left blank by a
    // missing title.
    QLabel *heading = lead_timeline_look::label(
        entry.title.isEmpty() ? entry.eventType : entry.title, lead_timeline_look::ink,
        lead_timeline_look::titleSize, theme::weightSemiBold, box);
    heading->setObjectName(QStringLiteral("timelineEntryTitle"));
    heading->setWordWrap(true);
    column->addWidget(heading);

    if (!entry.description.isEmpty()) {
        QLabel *description =
            lead_timeline_look::label(entry.description, lead_timeline_look::ink,
                                      lead_timeline_look::bodySize, theme::weightRegular, box);
        description->setObjectName(QStringLiteral("timelineEntryDescription"));
        description->setWordWrap(true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
        column->addWidget(description);
    }

    QLabel *meta =
        lead_timeline_look::label(metaLine(entry), lead_timeline_look::muted,
                                  lead_timeline_look::metaSize, theme::weightRegular, box);
    meta->setObjectName(QStringLiteral("timelineEntryMeta"));
    column->addWidget(meta);
    return box;
}

// Rebuilds the whole list from m_entries, so m_entries must be set first. Dividers go before each
// entry except the first: three entries give two dividers, then the stretch.
void LeadDetailScreen::showEntries()
{
    clearLayout(m_listLayout, LayoutClear::Delete);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(m_list);
            divider->setProperty("timelineRole", QStringLiteral("divider"));
            divider->setFixedHeight(1);
            m_listLayout->addWidget(divider);
        }
        m_listLayout->addWidget(entryWidget(m_entries.at(i), m_list));
    }
    // Takes up the spare height, so a short timeline stays at the top instead of spreading out.
    m_listLayout->addStretch(1);
}

QCoro::Task<> LeadDetailScreen::load()
{
    // The screen can be destroyed while the fetch is awaited; this pointer then turns null.
    QPointer<LeadDetailScreen> self(this);
    // Every load is of the same lead: the entries on show stay while it runs.
    const int load = m_state->beginReload();
    // The outcome is kept in locals until the check after the wait, because members may be gone by
    // then or belong to a newer load.
    bool denied = false;
    bool failed = false;
    QString noLead;
    QList<LeadTimelineEntry> entries;
    // Handlers are tried in order, so the two specific ones must stay ahead of std::exception.
    try {
        auto task = LeadsService::fetchLeadTimeline(m_leadId);
        QList<LeadTimelineEntry> got = co_await std::move(task);
        entries = std::move(got);
    } catch (const LeadAccessDenied &) {
        denied = true;
    } catch (const net::InvalidIdError &e) {
        noLead = e.message();
    } catch (const std::exception &) {
        failed = true;
    }
    // self is tested first, since reading m_state goes through this. A load overtaken by a newer
    // one ends here and changes nothing.
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!noLead.isEmpty()) {
        // Opened without a lead: nothing to load again, and no fault of the connection.
        m_entries.clear();
        // The icon and Retry setting are kept by the view, not by a single load, so each failing
        // branch sets both before calling fail().
        m_state->setFailureIcon(QStringLiteral("info_outline"));
        m_state->setRetryVisible(false);
        m_state->fail(m_state->begin(), noLead);
        co_return;
    }
    // Written for successes and connection failures too, so an earlier refusal does not linger in
    // page().
    m_denied = denied;
    if (denied) {
        // A refusal is no fault of the connection: no Retry, and a padlock; the entries on
        // show are no longer the user's to see.
        m_entries.clear();
        m_state->setFailureIcon(QStringLiteral("lock_outline"));
        m_state->setRetryVisible(false);
        // Fails a load begun here, not the reload, whose failure can end in Stale with the old
        // entries still on show.
        m_state->fail(m_state->begin(), deniedText(m_owner));
        co_return;
    }
    if (failed) {
        // The entries on show stay under the not-current notice; without any, the failure.
        m_state->setFailureIcon(QStringLiteral("cloud_off"));
        m_state->setRetryVisible(true);
        m_state->fail(load, kTimelineFailed);
        // The phase is only meaningful after fail(), which settles whether earlier entries remain.
        // In Stale, m_entries must go on matching the rows on show.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_entries.clear();
        co_return;
    }
    // The rows are built before succeed() is told of the load's end, and the count comes from
    // m_entries because entries has been moved from.
    m_entries = std::move(entries);
    showEntries();
    m_state->succeed(load, m_entries.size());
}
