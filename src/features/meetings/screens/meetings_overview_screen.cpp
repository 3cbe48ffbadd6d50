/*
 * Builds the meetings page around one list controller, which the overview header and the list both
 * work on. Taps and filters reach the controller, and its changed signal comes back here to renew
 * the heading. The constructor wires these signals before it starts the controller with the
 * requested view. Opening a row pushes the detail route and reloads the list once that route is
 * done.
 */
#include "features/meetings/screens/meetings_overview_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/models/meeting_views.h"
#include "features/meetings/screens/meetings_overview_header.h"
#include "features/meetings/widgets/meetings_list_view.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MeetingsOverviewScreen::MeetingsOverviewScreen(const QVariantMap &args, QWidget *parent)
    : QWidget(parent), m_controller(new CrmMeetingsListController(std::nullopt, this))
{
    setObjectName(QStringLiteral("meetingsOverviewScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Meetings");
    bar.onRefresh = [this] { return m_controller->refreshList(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    layout->addWidget(new CommonAppBar(bar, this));

    // The report sheet, while its route exists.
    QPushButton *report = nullptr;
    Navigator *nav = Navigator::instance();
    if (nav && nav->hasRoute(meetings_routes::report())) {
        report = new QPushButton(QStringLiteral("Download Excel"));
        report->setObjectName(QStringLiteral("meetingsReport"));
        // The navigator is looked up again at the click and may be null then, in which case the
        // tap does nothing.
        connect(report, &QPushButton::clicked, this, [this] {
            if (Navigator *n = Navigator::of(this))
                detach(n->push(meetings_routes::report()));
        });
    }
    // Nothing is known yet about whose meetings the user may see, so the heading starts as the
    // narrowest one, "My Meetings", and the changed handler below corrects it.
    m_overview = new CrmMeetingsOverview(m_controller, true, crmMeetingsHeading(false, false),
                                         crmMeetingsSubtitle(), report);
    m_list = new CrmMeetingsListView(m_controller, false, this);
    m_list->setHeader(m_overview);
    layout->addWidget(m_list);

    connect(m_controller, &CrmMeetingsListController::changed, this, [this] {
        m_overview->setHeading(
            crmMeetingsHeading(m_controller->seesOthers(), m_controller->wholeOrg()),
            crmMeetingsSubtitle());
    });
    connect(m_list, &CrmMeetingsListView::openRequested, this,
            [this](const CrmMeeting &meeting) { detach(openMeeting(meeting)); });

    // The view comes from outside as free text. It is passed on only when the lookup returns an
    // entry with that very key; otherwise the controller gets an empty string instead of an
    // unknown key.
    const QString view = args.value(QStringLiteral("meetingsView")).toString();
    // Runs after the connections above, so a change reported during the start already reaches the
    // heading.
    m_controller->onInit(crmMeetingView(view, false).key == view ? view : QString());
}

MeetingsOverviewScreen::~MeetingsOverviewScreen() = default;

// Takes the meeting by value: the coroutine outlives the signal handler, whose reference may be
// gone by the time it resumes.
QCoro::Task<> MeetingsOverviewScreen::openMeeting(CrmMeeting meeting)
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(meetings_routes::detail())) {
        showRouteNeedsUpdate(this, meetings_routes::detail());
        co_return;
    }
    // The screen can be destroyed while the detail page is open. The guard is tested after the
    // await, before m_controller or any other member is touched.
    QPointer<MeetingsOverviewScreen> self(this);
    m_controller->setSelectedId(meeting.id);
    const QString route = meetings_routes::detail();
    const QVariantMap args{{QString::fromLatin1(meetings_routes::argMeetingId), meeting.id}};
    co_await nav->push(route, args);
    if (!self)
        co_return;
    // The meeting may have changed there.
    co_await m_controller->refreshList();
}
