#include "features/leads/screens/lead_detail_screen.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/leads/screens/lead_timeline_look.h"
#include "features/leads/services/leads_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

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
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(lead_timeline_look::styleSheet());

    CommonAppBar::Options bar;
    bar.title = titleFor(m_leadName);
    m_bar = new CommonAppBar(bar, this);

    auto *loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new Spinner(loading);
    spinner->setObjectName(QStringLiteral("timelineSpinner"));
    spinner->setDiameter(lead_timeline_look::spinnerSize);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    QLabel *empty = timelineMessage(QStringLiteral("Nothing on this lead's timeline yet."), this);
    empty->setObjectName(QStringLiteral("timelineEmpty"));
    auto *emptyPage = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(empty, 0, Qt::AlignCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("timelineScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_list->setObjectName(QStringLiteral("timelineList"));
    m_list->setProperty("timelineRole", QStringLiteral("page"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    scroll->setWidget(m_list);

    QLabel *denied = timelineMessage(deniedText(m_owner), this);
    denied->setObjectName(QStringLiteral("timelineDenied"));

    m_error = new ErrorRetryBlock(kTimelineFailed, this);
    m_error->setObjectName(QStringLiteral("timelineError"));
    m_error->setRetryText(QStringLiteral("Try again"));
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });

    m_pages = new QStackedWidget(this);
    m_pages->insertWidget(LoadingPage, loading);
    m_pages->insertWidget(EmptyPage, emptyPage);
    m_pages->insertWidget(ListPage, scroll);
    m_pages->insertWidget(DeniedPage, buildMessagePage(QStringLiteral("lock_outline"), denied));
    m_pages->insertWidget(ErrorPage,
                          buildMessagePage(QStringLiteral("cloud_off"), nullptr, m_error));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_pages, 1);

    detach(load());
}

LeadDetailScreen::~LeadDetailScreen() = default;

QString LeadDetailScreen::title() const
{
    return titleFor(m_leadName);
}

LeadDetailScreen::Page LeadDetailScreen::page() const
{
    return static_cast<Page>(m_pages->currentIndex());
}

QString LeadDetailScreen::titleFor(const QString &leadName)
{
    if (leadName.isEmpty())
        return QStringLiteral("Lead Timeline");
    return QStringLiteral("Lead Timeline · ") + leadName;
}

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
    if (entry.byName && !entry.byName->isEmpty())
        line += QStringLiteral(" · ") + *entry.byName;
    return line;
}

QWidget *LeadDetailScreen::buildMessagePage(const QString &icon, QLabel *text, QWidget *below)
{
    // A centred column of a fixed width, so that wrapped texts get their full height.
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(lead_timeline_look::messagePadding, lead_timeline_look::messagePadding,
                            lead_timeline_look::messagePadding, lead_timeline_look::messagePadding);
    auto *columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(lead_timeline_look::messageMaxWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lead_timeline_look::entryPaddingV);
    column->addStretch(1);
    column->addWidget(lead_timeline_look::iconLabel(icon, columnWidget));
    if (text)
        column->addWidget(text);
    if (below)
        column->addWidget(below);
    column->addStretch(1);
    row->addStretch(1);
    row->addWidget(columnWidget, 4);
    row->addStretch(1);
    return page;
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

void LeadDetailScreen::showEntries()
{
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(m_list);
            divider->setProperty("timelineRole", QStringLiteral("divider"));
            divider->setFixedHeight(1);
            m_listLayout->addWidget(divider);
        }
        m_listLayout->addWidget(entryWidget(m_entries.at(i), m_list));
    }
    m_listLayout->addStretch(1);
}

QCoro::Task<> LeadDetailScreen::load()
{
    QPointer<LeadDetailScreen> self(this);
    const int generation = m_loads.begin();
    m_loading = true;
    m_error->setRetryEnabled(false);
    m_pages->setCurrentIndex(LoadingPage);

    Page outcome = ErrorPage;
    QList<LeadTimelineEntry> entries;
    try {
        entries = co_await LeadsService::fetchLeadTimeline(m_leadId);
        outcome = entries.isEmpty() ? EmptyPage : ListPage;
    } catch (const LeadAccessDenied &) {
        outcome = DeniedPage;
    } catch (const std::exception &) {
        outcome = ErrorPage;
    }
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    m_loading = false;
    m_error->setRetryEnabled(true);
    m_entries = std::move(entries);
    if (outcome == ListPage)
        showEntries();
    m_pages->setCurrentIndex(outcome);
}
