#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/widgets/activity_monitor_parts.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace activity_monitor {

QList<ActivityRow> mergePoll(const QList<ActivityRow> &rows, const QList<ActivityRow> &page, int cap)
{
    QList<ActivityRow> out;
    out.reserve(std::min<qsizetype>(cap, rows.size() + page.size()));
    for (auto it = page.crbegin(); it != page.crend() && out.size() < cap; ++it)
        out.append(*it);
    for (const ActivityRow &r : rows) {
        if (out.size() >= cap)
            break;
        out.append(r);
    }
    return out;
}

QString dayKey(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    return date_utils::formatIst(at, QStringLiteral("yyyy-MM-dd"));
}

QString dayLabel(const QString &key, const QDateTime &at, const QDateTime &now)
{
    if (key.isEmpty())
        return QStringLiteral("Undated");
    if (key == dayKey(now))
        return QStringLiteral("Today");
    if (key == dayKey(now.addSecs(-86400)))
        return QStringLiteral("Yesterday");
    return date_utils::formatIst(at, QStringLiteral("EEEE, d MMM y"));
}

QString nameFor(const QString &username, const std::optional<ActivitySummary> &summary,
                const QList<ActivityRow> &rows)
{
    if (summary)
        for (const ActivePerson &p : summary->online)
            if (p.username == username && !p.name.trimmed().isEmpty())
                return p.name;
    for (const ActivityRow &r : rows)
        if (r.username == username && !r.name.trimmed().isEmpty())
            return r.name;
    return username;
}

QString ago(const QDateTime &at, const QDateTime &now)
{
    if (!at.isValid())
        return {};
    const qint64 secs = at.msecsTo(now) / 1000;
    if (secs < 5)
        return QStringLiteral("now");
    if (secs < 60)
        return QString::number(secs) + QStringLiteral("s ago");
    if (secs < 3600)
        return QString::number(secs / 60) + QStringLiteral("m ago");
    if (secs >= 86400)
        return QString::number(secs / 86400) + QStringLiteral("d ago");
    return QString::number(secs / 3600) + QStringLiteral("h ago");
}

QString displayName(const QString &username, const QString &name)
{
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    if (!username.isEmpty())
        return username;
    return QStringLiteral("Not signed in");
}

QJsonObject personMap(const QString &username, const QString &name)
{
    const QString full = name.trimmed() == username.trimmed() ? QString() : name.trimmed();
    return {{QStringLiteral("username"), username}, {QStringLiteral("full_name"), full}};
}

person_name::Person personOf(const QString &username, const QString &name)
{
    return personMap(username, name);
}

QString recorderWarning(const ActivitySummary &s)
{
    if (!s.enabled)
        return QStringLiteral("Recording is switched off on the server -- nothing new is being logged.");
    if (s.dropped >= 1)
        return QString::number(s.dropped) +
               QStringLiteral(" action(s) were not recorded: the recorder's queue filled up. It drops rather than making the app wait.");
    return {};
}

QString recorderFooter(const ActivitySummary &s)
{
    QStringList parts{QString::number(s.totalRows) + QStringLiteral(" rows stored"),
                      QStringLiteral("kept ") + QString::number(s.retentionDays) + QStringLiteral(" days")};
    if (s.oldestRow.isValid())
        parts << QStringLiteral("since ") + date_utils::formatIst(s.oldestRow, QStringLiteral("d MMM yyyy"));
    if (s.scope != u"actions")
        parts << QStringLiteral("scope: ") + s.scope;
    return parts.join(QStringLiteral("  ·  "));
}

QList<QPair<ActivityCategory, qint64>> dayBars(const ActivitySummary &s)
{
    QList<QPair<ActivityCategory, qint64>> out;
    for (const ActivityCategory &c : activityCategories())
        if (s.byCategory.value(c.code) > 0)
            out.append({c, s.byCategory.value(c.code)});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

QString ago(const QDateTime &at)
{
    return ago(at, date_utils::nowUtc());
}

} // namespace activity_monitor

ActivityFeedModel::ActivityFeedModel(QObject *parent) : QAbstractListModel(parent) {}

void ActivityFeedModel::setRows(const QList<ActivityRow> *rows, QSet<qint64> fresh)
{
    beginResetModel();
    m_rows = rows;
    m_fresh = std::move(fresh);
    m_entries.clear();
    const QDateTime now = date_utils::nowUtc();
    QString previous;
    for (int i = 0; i < rows->size(); ++i) {
        const QString key = activity_monitor::dayKey(rows->at(i).at);
        if (i == 0 || key != previous) {
            int n = 0;
            for (int j = i; j < rows->size() && activity_monitor::dayKey(rows->at(j).at) == key; ++j)
                ++n;
            m_entries.append({true, activity_monitor::dayLabel(key, rows->at(i).at, now), n, -1});
        }
        m_entries.append({false, {}, 0, i});
        previous = key;
    }
    endResetModel();
}

int ActivityFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ActivityFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return e.header ? e.label : m_rows->at(e.row).action;
    return {};
}

ActivityMonitorScreen::ActivityMonitorScreen(QWidget *parent) : QWidget(parent)
{
    using namespace activity_monitor;
    setObjectName(QStringLiteral("activityMonitor"));
    m_live = new LiveState(this, this);
    m_model = new ActivityFeedModel(this);
    m_model->setRows(&m_rows, {});
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("activityPage"));
    page->setStyleSheet(QStringLiteral("QWidget#activityPage{background:#F1F5F9;}"));
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Title bar.
    auto *bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("activityBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#activityBar{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #0B2A55,stop:1 #1D4ED8);}"));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(20, 14, 16, 14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The frame's bar carries the title.
    auto *subtitle = lm_look::label(QStringLiteral("Who is doing what across the company, as it happens"),
                                    lm_look::ui(13, 600), 0xE6FFFFFF, bar);
    subtitle->setWordWrap(true);
    subtitle->setMinimumWidth(120);
    titles->addWidget(subtitle);
    bh->addLayout(titles, 1);
    m_stats = lm_look::label(QString(), lm_look::ui(12, 700), 0xFFFFFFFF, bar, QStringLiteral("activityStats"));
    m_stats->setTextFormat(Qt::RichText);
    bh->addWidget(m_stats);
    bh->addSpacing(12);
    m_liveButton = action(QStringLiteral("Pause"), QStringLiteral("Pause the feed"), QStringLiteral("activityLive"), bar);
    connect(m_liveButton, &QToolButton::clicked, this, &ActivityMonitorScreen::toggleLive);
    m_reload = action(QStringLiteral("↻ Reload"), QStringLiteral("Reload"), QStringLiteral("activityReload"), bar);
    connect(m_reload, &QToolButton::clicked, this, [this] { detach(load()); });
    m_download = action(QStringLiteral("⬇ Download the report"), QStringLiteral("Download the report"), QStringLiteral("activityDownload"), bar);
    connect(m_download, &QToolButton::clicked, this, [this] { detach(download()); });
    bh->addWidget(m_liveButton);
    bh->addWidget(m_reload);
    bh->addWidget(m_download);
    col->addWidget(bar);
    // Toolbar.
    auto *tools = new QFrame(page);
    m_toolbar = tools;
    tools->setObjectName(QStringLiteral("activityToolbar"));
    tools->setStyleSheet(QStringLiteral("QFrame#activityToolbar{background:white;border-bottom:1px solid #E3E9F2;}"));
    auto *tc = new QVBoxLayout(tools);
    tc->setContentsMargins(16, 10, 16, 10);
    auto *line = new QBoxLayout(QBoxLayout::LeftToRight);
    m_toolLine = line;
    m_search = new AssetSearchField(QStringLiteral("Search a person, an action or an endpoint"),
                                    [this](const QString &t) { onSearchChanged(t); }, tools);
    m_search->setObjectName(QStringLiteral("activitySearch"));
    m_search->setFixedWidth(380);
    line->addWidget(m_search);
    auto *chipsBox = new QWidget(tools);
    m_chips = new QVBoxLayout(chipsBox);
    m_chips->setContentsMargins(0, 0, 0, 0);
    line->addWidget(chipsBox, 1);
    tc->addLayout(line);
    auto *personBox = new QWidget(tools);
    m_person = new QVBoxLayout(personBox);
    m_person->setContentsMargins(0, 0, 0, 0);
    tc->addWidget(personBox);
    col->addWidget(tools);
    // A 2-point line under the toolbar holds a thin progress bar while a load runs.
    m_progressLine = new QWidget(page);
    m_progressLine->setObjectName(QStringLiteral("activityProgressLine"));
    m_progressLine->setFixedHeight(2);
    auto *pl = new QVBoxLayout(m_progressLine);
    pl->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(m_progressLine);
    m_progress->setObjectName(QStringLiteral("activityProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:#E3E9F2;}QProgressBar::chunk{background:#004B93;}"));
    pl->addWidget(m_progress);
    col->addWidget(m_progressLine);
    // Main area.
    auto *main = new QHBoxLayout;
    m_main = main;
    main->setContentsMargins(16, 12, 16, 12);
    main->setSpacing(16);
    m_stack = new QStackedWidget(page);
    auto *skeleton = new QWidget;
    {
        auto *l = new QVBoxLayout(skeleton);
        QList<QFrame *> bars;
        for (int i = 0; i < 7; ++i) {
            auto *b = new QFrame(skeleton);
            b->setObjectName(QStringLiteral("activitySkeletonRow"));
            b->setFixedHeight(68);
            b->setStyleSheet(QStringLiteral("background:#E2E8F0;border-radius:12px;"));
            l->addWidget(b);
            bars.append(b);
        }
        l->addStretch(1);
        // The rows pulse while the first summary is on its way.
        auto *pulse = new QVariantAnimation(skeleton);
        pulse->setObjectName(QStringLiteral("activitySkeletonPulse"));
        pulse->setDuration(900);
        pulse->setKeyValueAt(0, 1.0);
        pulse->setKeyValueAt(0.5, 0.45);
        pulse->setKeyValueAt(1, 1.0);
        pulse->setLoopCount(-1);
        connect(pulse, &QVariantAnimation::valueChanged, skeleton, [bars](const QVariant &v) {
            const QString css = QStringLiteral("background:rgba(226,232,240,%1);border-radius:12px;").arg(v.toDouble(), 0, 'f', 2);
            for (QFrame *b : bars)
                b->setStyleSheet(css);
        });
        m_pulse = pulse;
    }
    m_stack->addWidget(new QWidget); // 0: the first load's placeholder is the state block's
    m_stack->setMinimumHeight(120);
    auto *empty = new QWidget;
    {
        auto *l = new QVBoxLayout(empty);
        l->addStretch(1);
        m_emptyTitle = lm_look::label(QString(), lm_look::ui(15, 700), lm_look::ink, empty, QStringLiteral("activityEmptyTitle"));
        m_emptyText = lm_look::label(QString(), lm_look::ui(13), lm_look::muted, empty);
        l->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
        l->addWidget(m_emptyText, 0, Qt::AlignHCenter);
        m_clear = lm_look::textButton(QStringLiteral("Clear search and filters"), lm_look::brandBlue, empty,
                                      QStringLiteral("activityClearFilters"));
        connect(m_clear, &QPushButton::clicked, this, &ActivityMonitorScreen::clearFilters);
        l->addWidget(m_clear, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_stack->addWidget(empty); // 1
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("activityFeed"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(activity_monitor::feedDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust); // a tile's form follows the feed's width
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) {
        const ActivityFeedModel::Entry &e = m_model->entry(i.row());
        if (!e.header)
            showDetail(m_model->rowOf(e));
    });
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    m_stack->addWidget(m_list); // 2
    auto *feedColumn = new QVBoxLayout;
    feedColumn->setSpacing(8);
    auto *inlineBox = new QWidget(page);
    m_inlineBox = inlineBox;
    m_inline = new QVBoxLayout(inlineBox);
    m_inline->setContentsMargins(0, 0, 0, 0);
    m_inline->setSpacing(8);
    feedColumn->addWidget(inlineBox);
    m_feedHead = new QWidget(page);
    m_feedHead->setObjectName(QStringLiteral("activityFeedHead"));
    auto *feedHead = new QHBoxLayout(m_feedHead);
    feedHead->setContentsMargins(0, 0, 0, 0);
    auto *feedTitles = new QVBoxLayout;
    feedTitles->setSpacing(0);
    feedTitles->addWidget(lm_look::label(QStringLiteral("Activity feed"), lm_look::ui(14, 700), lm_look::ink, page));
    m_feedHeader = lm_look::label(QStringLiteral("Newest first"), lm_look::ui(12), lm_look::muted, page,
                                  QStringLiteral("activityFeedHeader"));
    feedTitles->addWidget(m_feedHeader);
    feedHead->addLayout(feedTitles, 1);
    m_liveBadge = activity_monitor::liveBadge(page);
    m_liveBadge->setObjectName(QStringLiteral("activityLiveBadge"));
    connect(m_liveBadge, &QToolButton::clicked, this, &ActivityMonitorScreen::toggleLive);
    feedHead->addWidget(m_liveBadge);
    feedColumn->addWidget(m_feedHead);
    m_state = new LoadedStateView(m_stack, page);
    m_state->setObjectName(QStringLiteral("activityState"));
    m_state->setCloudFailureLook();
    // Seven pulsing rows, 68 high, while the first summary is on its way.
    // The placeholder rows are clipped in a short window rather than making it taller.
    skeleton->setMinimumHeight(120);
    m_state->setLoadingWidget(skeleton);
    // A load for other filters keeps the rows on show, under the progress line, until it ends.
    m_state->setKeepsRowsWhileLoading(true);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    feedColumn->addWidget(m_state, 1);
    // Narrow: the recorder's footer note under the feed.
    m_footer = new QWidget(page);
    m_footer->setObjectName(QStringLiteral("activityFooter"));
    m_footerLayout = new QVBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    feedColumn->addWidget(m_footer);
    main->addLayout(feedColumn, 1);
    // The side column scrolls on its own, so its panels never make the window taller.
    auto *side = new QScrollArea(page);
    side->setObjectName(QStringLiteral("activitySide"));
    side->setFixedWidth(340);
    side->setFrameShape(QFrame::NoFrame);
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *sideInner = new QWidget;
    sideInner->setObjectName(QStringLiteral("activitySideInner"));
    sideInner->setStyleSheet(QStringLiteral("QWidget#activitySideInner{background:transparent;}"));
    m_sideColumn = new QVBoxLayout(sideInner);
    m_sideColumn->setContentsMargins(0, 0, 0, 0);
    m_sideColumn->setSpacing(12);
    side->setWidget(sideInner);
    m_side = side;
    main->addWidget(m_side);
    col->addLayout(main, 1);

    PortalPageShell::Options o;
    o.title = QStringLiteral("Activity Monitor");
    o.builder = lms_frame::holding(page);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));

    m_personFade = new ActivitySelectionFade(QStringLiteral("activityPersonSelection"), QString(), this);
    m_categoryFade = new ActivitySelectionFade(QStringLiteral("activityCategorySelection"), QStringLiteral("ALL"), this);
    m_feedTimer = new QTimer(this);
    m_feedTimer->setObjectName(QStringLiteral("activityFeedTimer"));
    m_feedTimer->setInterval(5000);
    connect(m_feedTimer, &QTimer::timeout, this, [this] { detach(poll()); });
    m_summaryTimer = new QTimer(this);
    m_summaryTimer->setObjectName(QStringLiteral("activitySummaryTimer"));
    m_summaryTimer->setInterval(30000);
    connect(m_summaryTimer, &QTimer::timeout, this, [this] { detach(refreshSummary()); });
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(10000);
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        if (m_live->isLive())
            m_list->viewport()->update();
    });
    m_clockTimer->start();
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(400);
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        if (!m_live->isLive())
            return;
        ActivityFilters f = m_filters;
        f.search = m_pendingSearch;
        applyFilters(f);
    });
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

ActivityMonitorScreen::~ActivityMonitorScreen() = default;

int ActivityMonitorScreen::s_selectionMs = 150;

QStringList ActivityMonitorScreen::statTexts() const
{
    if (!figuresShown())
        return {};
    QStringList out{QString::number(m_summary->total) + QStringLiteral(" ACTIONS · 24H"),
                    QString::number(m_summary->online.size()) + QStringLiteral(" ACTIVE NOW")};
    if (m_summary->errors > 0)
        out << QString::number(m_summary->errors) + QStringLiteral(" FAILED");
    return out;
}

bool ActivityMonitorScreen::figuresShown() const
{
    // A failed load of other filters shows its failure alone: the figures of the answer before
    // are not told as current beside it.
    return m_summary && m_state->phase() != LoadedStateView::Phase::Failed;
}

void ActivityMonitorScreen::restartTimers()
{
    m_feedTimer->stop();
    m_summaryTimer->stop();
    if (m_liveFeed) {
        m_feedTimer->start();
        m_summaryTimer->start();
    }
}

bool ActivityMonitorScreen::isWide() const
{
    const int w = width() > 0 ? width() : 1280;
    const int gutter = w > 1472 ? (w - 1440) / 2 : 16;
    return w - 2 * gutter >= 1080;
}

void ActivityMonitorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_summary)
        render();
}
