/*
 * Loads the lead insights dashboard and builds its widgets again from member state whenever that
 * state changes. Chips, pickers, tables and charts change the filter, sort or page members and
 * then run load(), which sends them as one query and keeps only the newest answer. load() emits
 * changed() when it starts and when it ends, and rebuild() answers by discarding the old page and
 * making a new one from m_insights, the filters and the loading flags. What must last longer than
 * one page, such as the scroll position, the figures that charts animate from and the veil flag,
 * is carried over by the screen.
 */
#include "features/lead_insights/screens/lead_insights_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/lms_section_card.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/popup_place.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/scroll_glide.h"
#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/models/insights_leads_model.h"
#include "features/lead_insights/models/lead_row_facts.h"
#include "features/lead_insights/services/lead_insights_service.h"
#include "features/lead_insights/widgets/insights_charts.h"
#include "features/lead_insights/widgets/insights_controls.h"
#include "features/lead_insights/widgets/insights_leads_view.h"
#include "features/leads/leads_routes.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVariantAnimation>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using insights_figures::statusColor;

namespace {

const QColor kBrand(0x00, 0x4B, 0x93);
const QColor kDarkSlate(0x1E, 0x29, 0x3B);
const QColor kSlate(0x64, 0x74, 0x8B);
// The least room the range chips keep beside the pickers before they scroll.
constexpr int kChipsMinWidth = 320;

// Sizes the range chips' row of the wide filter bar to what its chips need, leaving the
// pickers at least what their faces need; the chips scroll only below that.
class ChipRowSizer : public QObject
{
public:
    // The bar is the sizer's parent, so the sizer goes with the bar at the next rebuild.
    // pickersWidth must already include the gap between chips and pickers, since fit() subtracts
    // nothing else but the bar's margins.
    ChipRowSizer(QWidget *bar, QWidget *chips, int chipsWidth, int pickersWidth)
        : QObject(bar), m_bar(bar), m_chips(chips), m_chipsWidth(chipsWidth),
          m_pickersWidth(pickersWidth)
    {
        bar->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    // Gives the chips what margins and pickers leave over, between least and their full width. A
    // bar of 1200 px with margins of 28 and 600 for the pickers leaves 544, so chips needing 500
    // get 500; a bar of 900 leaves 244, so they get 320 and scroll.
    void fit()
    {
        const QMargins m = m_bar->layout() ? m_bar->layout()->contentsMargins() : QMargins();
        const int room = m_bar->width() - m.left() - m.right() - m_pickersWidth;
        // A cap, never a floor: the bar can always shrink with its window.
        const int least = std::min(m_chipsWidth, kChipsMinWidth);
        m_chips->setMinimumWidth(least);
        // std::clamp needs a lower bound that is not above the upper one; least is the smaller of
        // the two widths, which holds even for chips narrower than 320 px.
        m_chips->setMaximumWidth(std::clamp(room, least, m_chipsWidth));
    }

    QWidget *m_bar;
    QWidget *m_chips;
    int m_chipsWidth;
    int m_pickersWidth;
};

// The page's side padding: the filters, the figures and the notice over them keep it.
int sidePadding(bool wide)
{
    return wide ? 28 : 14;
}

LeadInsightsScreen::RangePicker &rangePicker()
{
    static LeadInsightsScreen::RangePicker picker;
    return picker;
}

// The default range picker: the one range dialog, in the brand blue.
QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRangeWithDialog(QWidget *context, QDate first, QDate last, QDate from, QDate to)
{
    // The dialog takes the chosen days before the limits, the other way round from this function.
    // All four are QDate, so a mix-up would still compile.
    auto picking = date_pick::pickRange(context, from, to, first, last, QColor(palette::brandBlue));
    const std::optional<std::pair<QDate, QDate>> picked = co_await std::move(picking);
    co_return picked;
}

QString dayMonth(const QDate &d, const QString &pattern)
{
    return QLocale(QLocale::English, QLocale::India).toString(d, pattern);
}

QLabel *plainNote(const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(QStringLiteral("insightsSkippedNote"));
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color:#B45309;"));
    return l;
}

QLabel *emptyPanel(const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(QStringLiteral("insightsEmptyPanel"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setContentsMargins(0, 26, 0, 26);
    l->setStyleSheet(QStringLiteral("color:#94A3B8;"));
    return l;
}

// A section card named name.
QWidget *namedCard(const QString &title, const QString &icon, QWidget *content, const QString &name)
{
    auto *card = new LmsSectionCard(title, icon, content);
    card->setObjectName(name);
    return card;
}

// A strip named name whose chips flow in rows, 8 apart both ways; the strip is its parent.
FlowLayout *chipFlow(const QString &name)
{
    // The strip has no parent yet, so the caller must put it into a layout. Only the flow is
    // returned; callers reach the strip through its parentWidget().
    auto *strip = new QWidget;
    strip->setObjectName(name);
    auto *flow = new FlowLayout(strip);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacings(8, 8);
    return flow;
}

// A count as a bold pill in color on a 12 % tint of it.
PillLabel *countPill(qint64 n, const QColor &color)
{
    pill::Style st;
    st.foreground = color;
    QColor bg = color;
    bg.setAlphaF(0.12);
    st.background = bg;
    auto *p = new PillLabel(QString::number(n), st);
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    return p;
}

// Appends a missing value, or removes it with all its copies, so a second click on the same chip
// undoes the first. It edits the list and nothing more; the caller has to start the load.
void toggleIn(QStringList &set, const QString &value)
{
    if (set.contains(value))
        set.removeAll(value);
    else
        set.append(value);
}

// Keeps the first of each repeated value and the order: A, B, A becomes A, B. A value is thus sent
// once and counted once on the picker's face.
QStringList distinct(const QStringList &values)
{
    QStringList out;
    for (const QString &v : values)
        if (!out.contains(v))
            out.append(v);
    return out;
}

// Drawn over a dashboard whose figures are not those of the current filters: it lets clicks
// through and lightens what lies below to 45 %. It comes over 150 ms; a leaving veil (over the
// dashboard of a new answer) goes over 150 ms and then deletes itself.
class StaleVeil : public QWidget
{
public:
    enum class Way { Coming, Leaving };
    // Covers all of the widget it lies over and follows its size through the event filter. The two
    // ways differ in the direction of the fade and in their end: a leaving veil deletes itself, a
    // coming one stays until its dashboard is thrown away.
    explicit StaleVeil(QWidget *over, Way way = Way::Coming) : QWidget(over)
    {
        const bool leaving = way == Way::Leaving;
        setObjectName(leaving ? QStringLiteral("insightsLeavingVeil")
                              : QStringLiteral("insightsStaleVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        over->installEventFilter(this);
        setGeometry(over->rect());
        raise();
        m_level = leaving ? 1.0 : 0.0;
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(m_level);
        fade->setEndValue(leaving ? 0.0 : 1.0);
        fade->setDuration(150);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_level = v.toDouble();
            setProperty("level", m_level);
            update();
        });
        if (leaving)
            connect(fade, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    qreal level() const { return m_level; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // At full level the alpha is int(255 * 0.55) = 140, which lets about 45 % of the cards
        // through; at level 0.5 it is 70.
        p.fillRect(rect(), QColor(0xF8, 0xFA, 0xFC, int(255 * 0.55 * m_level)));
    }

private:
    qreal m_level = 0;
};

// A filter drop-down face: icon, label (" · n" while chosen), arrow.
class PickerFace : public QToolButton
{
public:
    // The text is set only through setOpen, which adds the arrow to m_text, so the size hint that
    // buildFilterBar measures has the arrow in it. The unchosen style also covers the disabled
    // look, shown until options arrive.
    PickerFace(const QString &icon, const QString &text, bool chosen, QWidget *parent)
        : QToolButton(parent), m_text(text)
    {
        setOpen(false);
        setIcon(icons::icon(icon, chosen ? kBrand : kSlate, 16));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setArrowType(Qt::NoArrow);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(36);
        setStyleSheet(
            chosen ? QStringLiteral("QToolButton{border:1px solid #004B93;border-radius:10px;"
                                    "background:#E1EAF3;color:#004B93;font-weight:600;"
                                    "padding:0 10px;}")
                   : QStringLiteral("QToolButton{border:1px solid #E2E8F0;border-radius:10px;"
                                    "background:white;color:#334155;padding:0 10px;}"
                                    "QToolButton:disabled{background:#F8FAFC;color:#94A3B8;}"));
    }
    // The arrow points up while the picker's menu is open.
    void setOpen(bool open)
    {
        setProperty("open", open);
        setText(m_text + (open ? QStringLiteral("  ▴") : QStringLiteral("  ▾")));
    }

private:
    QString m_text;
};

} // namespace

void LeadInsightsScreen::setRangePickerForTesting(RangePicker picker)
{
    // The picker is shared by the whole process and outlives a screen, so a test that sets one has
    // to reset it. An empty picker brings the dialog back.
    rangePicker() = std::move(picker);
}

// Sets up what outlives the rebuilds and starts the first load. LiveState and the leads model are
// made before the frame, because its builder leads to rebuild(), and buildLeadsCard and load() use
// them without a null check. changed() is connected before startLoad(), since load() emits it
// before its first wait.
LeadInsightsScreen::LeadInsightsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leadInsightsScreen"));
    m_live = new LiveState(this, this);
    m_leadsModel = new InsightsLeadsModel(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("Lead Insights");
    QPointer<LeadInsightsScreen> self(this);
    // Makes the page body for a wide or a narrow layout. m_wide is stored first because rebuild()
    // reads it. If the screen is gone, the shell still gets a widget, though an empty one.
    options.builder = [self](bool wide) -> QWidget * {
        if (!self)
            return new QWidget;
        self->m_wide = wide;
        return self->buildHolder();
    };
    options.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { startLoad(); });
    connect(this, &LeadInsightsScreen::changed, this, &LeadInsightsScreen::rebuild);
    // Declares the openers "source filter" and "status filter". Each looks for
    // insightsPicker_Source or insightsPicker_Status, names that pickerButton makes from its
    // label, so a new label there breaks the opener. name can be captured as a bare pointer
    // because it points to a string literal.
    for (const char *name : {"Source", "Status"})
        screen_openers::declare(this, QString::fromLatin1(name).toLower() + QStringLiteral(" filter"),
                                [this, name] {
                                    const QString objectName =
                                        QStringLiteral("insightsPicker_") + QString::fromLatin1(name);
                                    // After a rebuild the old pickers are hidden and deleted only
                                    // later, so more than one can carry this name for a moment;
                                    // the visible one is clicked.
                                    for (auto *b : findChildren<QToolButton *>(objectName))
                                        if (b->isVisible())
                                            b->click();
                                });
    startLoad();
}

LeadInsightsScreen::~LeadInsightsScreen() = default;

bool LeadInsightsScreen::showByOwner() const
{
    // The owner breakdown needs at least two users to compare and goes away once exactly one is
    // chosen. With two or more chosen it stays.
    return m_userOptions.size() >= 2 && m_users.size() != 1;
}

bool LeadInsightsScreen::hasActiveFilters() const
{
    // Any range other than MONTH counts as a filter, as MONTH is what clearFilters() goes back to.
    // Sort and page do not count, so neither brings up the clear button.
    return !m_sources.isEmpty() || !m_statuses.isEmpty() || !m_stages.isEmpty()
           || !m_users.isEmpty() || !m_focus.isEmpty() || m_range != QLatin1String("MONTH");
}

void LeadInsightsScreen::startLoad()
{
    detach(load());
}

void LeadInsightsScreen::loadFirstPage()
{
    // Page 5 of the old result may lie past the end of the new one, so the page goes back to 1,
    // and it must do so before load() reads it.
    m_page = 1;
    startLoad();
}

void LeadInsightsScreen::toggleFilter(QStringList &filter, const QString &value)
{
    toggleIn(filter, value);
    loadFirstPage();
}

void LeadInsightsScreen::replaceFilter(QStringList &filter, const QStringList &values)
{
    filter = distinct(values);
    loadFirstPage();
}

// Loads the figures for the current filters, sort and page. Calls may overlap: each takes a new
// m_loadSeq, and after the wait only the call that still holds the latest number may touch the
// state, so a slow old answer cannot replace a newer one. An overtaken call ends without a second
// changed() and without loadFinished().
QCoro::Task<> LeadInsightsScreen::load()
{
    QPointer<LeadInsightsScreen> self(this);
    const int seq = ++m_loadSeq;
    InsightsQuery q;
    q.range = m_range;
    // m_from and m_to keep the last custom days even under another range, so they go into the
    // query only for CUSTOM.
    if (m_range == QLatin1String("CUSTOM")) {
        q.from = m_from;
        q.to = m_to;
    }
    q.page = m_page;
    q.sources = m_sources;
    q.statuses = m_statuses;
    q.stages = m_stages;
    q.users = m_users;
    q.focus = m_focus;
    q.sort = m_sort;
    // The figures on show, asked for again, stay when the load fails.
    const bool onShow = m_insights && (!m_failedLast || m_stale);
    // Two facts about the figures on show. m_loadOverFigures: they stay visible, under the veil,
    // while this load runs. m_loadKeeps: they answer this very query, so they may stay if it
    // fails. A plain refresh gives true and true, a changed filter true and false, a first load
    // false and false.
    m_loadOverFigures = onShow;
    m_loadKeeps = onShow && m_shownQuery && *m_shownQuery == q;
    // For a new query the notice about the failed refresh no longer fits and is dropped; for the
    // same query it stays until the load ends.
    if (!m_loadKeeps)
        m_stale = false;
    m_loading = true;
    emit changed();
    bool failed = false;
    QString failure;
    try {
        auto task = LeadInsightsService::fetch(q);
        LeadInsights answer = co_await std::move(task);
        // All that follows touches members, so the screen must exist, be live and have no newer
        // load. self is tested first because the other two tests read members.
        if (!self || !m_live->isLive() || seq != m_loadSeq)
            co_return;
        m_sourceOptions = answer.sources;
        m_statusOptions = answer.statuses;
        m_stageOptions = answer.stages;
        m_userOptions = answer.users;
        // The server's page wins over the one asked for. q.page is set to it as well, so that the
        // next refresh, built from m_page, equals m_shownQuery and counts as the same view.
        m_page = answer.page;
        m_leadsModel->setOwnerColumn(m_users.size() != 1);
        // The model gets its page before the answer is moved into m_insights; after that move
        // answer must not be read.
        m_leadsModel->setPage(answer);
        m_insights = std::move(answer);
        q.page = m_page;
        m_shownQuery = q;
        m_error.reset();
        m_failedLast = false;
        m_stale = false;
        m_loading = false;
    } catch (const std::exception &e) {
        failed = true;
        failure = app_messages::describeApiError(e);
    }
    if (!self || seq != m_loadSeq)
        co_return;
    if (failed) {
        if (!m_live->isLive())
            co_return;
        // There are two texts for two places: m_error fills the page when no figures are kept, and
        // m_staleMessage, the described error, goes into the notice over kept ones. m_stale
        // becomes true only if the query matched the figures on show, so figures of other filters
        // are not kept.
        m_error = kFailedText;
        m_staleMessage = failure;
        m_failedLast = true;
        m_stale = m_loadKeeps;
        m_loading = false;
        // Retry asks for the page that failed.
    }
    emit changed();
    emit loadFinished();
}

void LeadInsightsScreen::setRange(const QString &key)
{
    if (key == m_range)
        return;
    // m_range is left alone here. It becomes CUSTOM only once days are picked, so a cancelled
    // dialog leaves the earlier range in force.
    if (key == QLatin1String("CUSTOM")) {
        detach(pickCustomRange());
        return;
    }
    m_range = key;
    loadFirstPage();
}

QCoro::Task<> LeadInsightsScreen::pickCustomRange()
{
    QPointer<LeadInsightsScreen> self(this);
    const QDate first(2018, 1, 1);
    const QDate last(date_utils::todayIst().year() + 1, 12, 31);
    QDate from = m_from;
    QDate to = m_to;
    if (!from.isValid() || !to.isValid()) {
        const QDateTime now = date_utils::nowUtc();
        // 2505600 seconds are 29 days, so with today included the dialog opens on 30 days: on 30
        // Jan it proposes 1 Jan to 30 Jan.
        from = date_utils::istDate(now.addSecs(-2505600));
        to = date_utils::istDate(now);
    }
    const RangePicker picker = rangePicker() ? rangePicker() : RangePicker(pickRangeWithDialog);
    auto task = picker(this, first, last, from, to);
    const std::optional<std::pair<QDate, QDate>> picked = co_await std::move(task);
    // A cancelled dialog changes nothing. Otherwise the range and both days are set before the
    // load starts, since its query reads all three.
    if (!self || !picked)
        co_return;
    m_range = QStringLiteral("CUSTOM");
    m_from = picked->first;
    m_to = picked->second;
    loadFirstPage();
}

void LeadInsightsScreen::clearFilters()
{
    // Nothing is loaded when no filter is active. Otherwise the custom days go too, so the dialog
    // next opens on its 30-day default, while the sort stays as it is.
    if (!hasActiveFilters())
        return;
    m_sources.clear();
    m_statuses.clear();
    m_stages.clear();
    m_users.clear();
    m_focus.clear();
    m_range = QStringLiteral("MONTH");
    m_from = {};
    m_to = {};
    loadFirstPage();
}

// Runs a change made in the leads card or the owner card, loads page 1 and then brings the leads
// card back into view. change runs at once, before the first wait, so what it captures is still
// there.
QCoro::Task<> LeadInsightsScreen::filterFromTable(std::function<void()> change)
{
    QPointer<LeadInsightsScreen> self(this);
    change();
    m_page = 1;
    auto task = load();
    co_await std::move(task);
    if (!self || !m_live->isLive())
        co_return;
    // The delay lets the new widgets be laid out and puts this behind the scroll restore that
    // rebuild() has queued, which would otherwise undo it. If the load left no figures,
    // scrollToLeads finds no card and returns.
    QTimer::singleShot(0, this, [this] { scrollToLeads(false); });
}

QCoro::Task<> LeadInsightsScreen::toggleFocus(QString key)
{
    return filterFromTable([this, key] { m_focus = m_focus == key ? QString() : key; });
}

QCoro::Task<> LeadInsightsScreen::setSort(QString value)
{
    // Picking the current sort again loads nothing. This method is no coroutine itself but hands
    // on the task of filterFromTable, so here it needs a task that is already finished.
    if (value == m_sort)
        return []() -> QCoro::Task<> { co_return; }();
    return filterFromTable([this, value] { m_sort = value; });
}

QCoro::Task<> LeadInsightsScreen::applySourceColumn(QStringList values)
{
    return filterFromTable([this, values] { m_sources = distinct(values); });
}

QCoro::Task<> LeadInsightsScreen::applyOwnerColumn(QStringList values)
{
    return filterFromTable([this, values] { m_users = distinct(values); });
}

QCoro::Task<> LeadInsightsScreen::applyStatusColumn(QStringList values)
{
    // The Status column offers statuses and stages in one panel, so the chosen values come back
    // mixed. Each one found among the stage options is a stage, the rest are statuses: if S1 is a
    // stage option, NEW and S1 give m_statuses NEW and m_stages S1. Both lists are replaced, so an
    // empty choice clears both.
    return filterFromTable([this, values] {
        QStringList statuses;
        QStringList stages;
        for (const QString &v : distinct(values)) {
            bool isStage = false;
            for (const InsightsOption &o : m_stageOptions)
                isStage = isStage || o.value == v;
            (isStage ? stages : statuses).append(v);
        }
        m_statuses = statuses;
        m_stages = stages;
    });
}

// Slides to the leads card first and loads only then, because load() rebuilds the page at once and
// takes the gliding scroll bar away. m_page is set before the slide, so a second click on the same
// page during it returns early.
QCoro::Task<> LeadInsightsScreen::goToPage(qint64 page)
{
    if (page == m_page)
        co_return;
    QPointer<LeadInsightsScreen> self(this);
    m_page = page;
    // The leads card's top comes to 2 % below the viewport's top, then that page loads.
    if (m_scroll && m_leadsCard && m_scroll->widget()) {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const QPoint at = m_leadsCard->mapTo(m_scroll->widget(), QPoint(0, 0));
        // In a viewport 800 px high the 2 % are 16, so a card at 900 gives the target 884. The
        // clamp keeps it within what the bar can reach.
        const int target = std::clamp(at.y() - int(m_scroll->viewport()->height() * 0.02), 0,
                                      bar->maximum());
        scroll_glide::to(bar, target, 250);
        // The timer lives in the coroutine's frame, so it lasts through the wait, which is as long
        // as the glide. The screen may be closed meanwhile, hence the check of self.
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(250);
        auto slid = qCoro(&wait, &QTimer::timeout);
        co_await std::move(slid);
        if (!self)
            co_return;
    }
    auto task = load();
    co_await std::move(task);
}

void LeadInsightsScreen::scrollToLeads(bool)
{
    // There is no scroll area and no card while the page shows a spinner or a failure. This jumps
    // where goToPage glides, and the bar itself cuts a value past its maximum.
    if (!m_scroll || !m_leadsCard || !m_scroll->widget())
        return;
    const QPoint at = m_leadsCard->mapTo(m_scroll->widget(), QPoint(0, 0));
    const int offset = int(m_scroll->viewport()->height() * 0.02);
    m_scroll->verticalScrollBar()->setValue(std::max(0, at.y() - offset));
}

void LeadInsightsScreen::openLead(qint64 id)
{
    if (!m_insights)
        return;
    // The name stays empty when the id is not on the current page; the timeline is opened all the
    // same.
    QString name;
    for (const Lead &lead : m_insights->leads)
        if (lead.id == id)
            name = lead.name;
    // The lambda captures nothing and takes its data as parameters: a coroutine keeps its
    // parameters in its frame, while the captures of this temporary lambda would be gone after the
    // first suspension. Without a Navigator nothing happens.
    if (Navigator *nav = Navigator::of(this))
        detach([](QPointer<Navigator> nav, QVariantMap args) -> QCoro::Task<> {
            if (nav)
                co_await nav->push(leads_routes::leadTimeline, args);
        }(nav, {{leads_routes::argLeadId, id}, {leads_routes::argLeadName, name}}));
}

// ---------------------------------------------------------------------------------------------
// Page body

QWidget *LeadInsightsScreen::buildHolder()
{
    // The holder stays while its contents come and go, as rebuild() empties and refills its
    // layout. When the shell builds again, a new holder takes its place, and m_scroll is cleared
    // so that rebuild() does not read the old holder's scroll area.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("insightsBody"));
    auto *col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_holder = holder;
    m_scroll = nullptr;
    rebuild();
    return holder;
}

// Discards all that the holder contains and builds it anew from the current state. It runs on each
// changed(), so twice for a load that completes, and does nothing before a holder exists.
void LeadInsightsScreen::rebuild()
{
    if (!m_holder)
        return;
    auto *col = static_cast<QVBoxLayout *>(m_holder->layout());
    // Has to be read before the layout is cleared; the position is put back at the end. After a
    // spinner or a failure page there is no scroll area, so the new page starts at the top.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // The old widgets are hidden and deleted later, not at once, because this can run inside the
    // click handler of one of them.
    clearLayout(col, LayoutClear::HideAndDeleteLater);
    m_scroll = nullptr;
    m_leadsCard = nullptr;
    const bool wide = m_wide;
    col->addWidget(buildFilterBar(wide));
    // Under the filters: a first load (or one after a failure) spins; a failure shows with
    // Retry, never the figures of the earlier filters; a load over figures draws them under
    // the veil until its answer comes; a failed refresh keeps them under the notice that they
    // are not current.
    const bool spinning = m_loading && !m_loadOverFigures;
    // m_error stays set during a retry and while kept figures are shown, so it is not enough by
    // itself: a running load or stale figures rule the failure page out.
    const bool failed = m_error.has_value() && !m_loading && !m_stale;
    QWidget *rows = nullptr;
    QScrollArea *scroll = nullptr;
    if (spinning || failed || !m_insights) {
        rows = new QWidget;
    } else {
        scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("insightsScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(buildContent(wide));
        QPointer<LeadInsightsScreen> self(this);
        pull_to_refresh::attach(scroll, [self] {
            if (self)
                self->startLoad();
        });
        rows = scroll;
    }
    auto *state = new LoadedStateView(rows);
    state->setObjectName(QStringLiteral("insightsState"));
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *loader = new AppLoader(40);
    loader->setObjectName(QStringLiteral("insightsLoader"));
    loadingLayout->addWidget(loader, 0, Qt::AlignCenter);
    state->setLoadingWidget(loading);
    state->setFailureIcon(QStringLiteral("wifi_off"));
    state->setEmptyText(QStringLiteral("No data."));
    connect(state, &LoadedStateView::retryRequested, this, [this] { startLoad(); });
    state->setKeepsRowsWhileLoading(true);
    // The notice over figures not current stands as far in as the filters and the figures.
    state->setNoticeMargins(QMargins(sidePadding(wide), 0, sidePadding(wide), 0));
    // begin() gives a number that fail() and succeed() take back, which ties an outcome to its
    // load. The view is new at each rebuild, and the calls below replay the screen's state on it;
    // when spinning, begin() is the last of them and the loader stays.
    const int shown = state->begin();
    if (failed) {
        state->fail(shown, *m_error);
    } else if (!spinning) {
        state->succeed(shown, m_insights ? 1 : 0);
        // Figures kept after a failed refresh: the notice says what failed, as it does on
        // every screen.
        if (m_stale && m_error)
            state->fail(state->beginReload(), m_staleMessage);
        if (m_loading)
            state->begin(m_loadKeeps ? LoadedStateView::LoadKind::SameView
                                     : LoadedStateView::LoadKind::OtherView);
    }
    col->addWidget(state, 1);
    m_scroll = scroll;
    if (scroll)
        QTimer::singleShot(0, scroll, [scroll, scrolled] {
            scroll->verticalScrollBar()->setValue(scrolled);
        });
}

QWidget *LeadInsightsScreen::buildContent(bool wide)
{
    auto *outer = new QWidget;
    auto *row = new QHBoxLayout(outer);
    const int side = sidePadding(wide);
    row->setContentsMargins(side, 16, side, 24);
    auto *inner = buildDashboard(*m_insights, wide);
    inner->setMaximumWidth(1280);
    // A factor of 1000 between two of 1 gives the dashboard nearly the whole width. Once it
    // reaches 1280 px, the two stretches share the rest and keep it centred.
    row->addStretch(1);
    row->addWidget(inner, 1000);
    row->addStretch(1);
    return outer;
}

QWidget *LeadInsightsScreen::buildFilterBar(bool wide)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("insightsFilterBar"));
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(sidePadding(wide), 12, sidePadding(wide), 8);
    col->setSpacing(8);

    // Until the first answer these five ranges are offered, so the range can be changed even after
    // a failed first load. Afterwards the server's list is used; its CUSTOM key must read exactly
    // so, because the chip code and setRange compare it.
    QList<InsightsOption> ranges = m_insights ? m_insights->ranges : QList<InsightsOption>{
        {QStringLiteral("TODAY"), QStringLiteral("Today")},
        {QStringLiteral("WEEK"), QStringLiteral("This Week")},
        {QStringLiteral("MONTH"), QStringLiteral("This Month")},
        {QStringLiteral("CUSTOM"), QStringLiteral("Custom Range")},
        {QStringLiteral("ALL"), QStringLiteral("All Time")}};
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("insightsRangeChips"));
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const InsightsOption &o : ranges) {
        const bool custom = o.value == QLatin1String("CUSTOM");
        QString label = o.label;
        if (custom && m_range == QLatin1String("CUSTOM") && m_from.isValid() && m_to.isValid())
            label = dayMonth(m_from, QStringLiteral("d MMM")) + QStringLiteral(" – ")
                    + dayMonth(m_to, QStringLiteral("d MMM"));
        auto *chip = new InsightsChip(InsightsChip::Kind::Range, label, kBrand, chips);
        chip->setObjectName(QStringLiteral("rangeChip_") + o.value);
        if (custom)
            chip->setIcon(QStringLiteral("date_range"));
        chip->setSelected(o.value == m_range);
        const QString key = o.value;
        // setRange ignores the key already in force, so a click on the chosen custom chip goes
        // straight to the dialog and its days can be changed.
        connect(chip, &InsightsChip::clicked, this, [this, key, custom] {
            if (custom && m_range == QLatin1String("CUSTOM"))
                detach(pickCustomRange());
            else
                setRange(key);
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    auto *chipScroll = new QScrollArea;
    chipScroll->setWidget(chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(chips->sizeHint().height() + 4);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    chipScroll->viewport()->setAutoFillBackground(false);
    chips->setAutoFillBackground(false);
    chips->setAttribute(Qt::WA_TranslucentBackground);

    // Each picker gets a function that reads its filter, not a copy of it, so a panel opened later
    // asks for the values of that moment. The two flags at the end are searchable and colored.
    QList<QWidget *> pickers;
    pickers.append(pickerButton(QStringLiteral("alt_route"), QStringLiteral("Source"), m_sourceOptions,
                                [this] { return m_sources; },
                                [this](QStringList v) { replaceSources(v); }, false, false));
    pickers.append(pickerButton(QStringLiteral("flag"), QStringLiteral("Status"), m_statusOptions,
                                [this] { return m_statuses; },
                                [this](QStringList v) { replaceStatuses(v); }, false, true));
    pickers.append(pickerButton(QStringLiteral("stairs"), QStringLiteral("Stage"), m_stageOptions,
                                [this] { return m_stages; },
                                [this](QStringList v) { replaceStages(v); }, false, true));
    // A single user is no choice, so the picker is left out. A chosen user keeps it there, as
    // otherwise that filter could not be changed from a picker.
    if (m_userOptions.size() >= 2 || !m_users.isEmpty())
        pickers.append(pickerButton(QStringLiteral("person"), QStringLiteral("User"), m_userOptions,
                                    [this] { return m_users; },
                                    [this](QStringList v) { replaceUsers(v); }, true, false));
    QToolButton *clear = nullptr;
    if (hasActiveFilters()) {
        clear = new QToolButton;
        clear->setObjectName(QStringLiteral("insightsClearFilters"));
        clear->setIcon(icons::icon(QStringLiteral("filter_alt_off"), kSlate, 18));
        clear->setToolTip(QStringLiteral("Clear filters"));
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, [this] { clearFilters(); });
    }
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(20);
        // The chips take the room they need first; the pickers give up their share, down to
        // what their faces need, before a chip is cut. Narrower still, the chips scroll.
        row->addWidget(chipScroll);
        auto *buttons = new QWidget;
        auto *brow = new QHBoxLayout(buttons);
        brow->setContentsMargins(0, 0, 0, 0);
        brow->setSpacing(8);
        int facesWidth = 0;
        // Each face counts with one gap after it, so facesWidth is enough for the full label of
        // each. Four faces of 100 px with gaps of 8 give 432.
        for (QWidget *p : pickers) {
            brow->addWidget(p, 1);
            facesWidth += p->sizeHint().width() + brow->spacing();
        }
        if (clear)
            brow->addWidget(clear);
        const int clearWidth = clear ? 40 : 0;
        buttons->setMinimumWidth(facesWidth + clearWidth);
        // The pickers may grow to 168 px each, or to what their faces need if that is more. Four
        // of them needing 432 px, with the clear button, get at most max(432, 672) + 40 = 712.
        buttons->setMaximumWidth(std::max(facesWidth, 168 * int(pickers.size())) + clearWidth);
        row->addStretch(1);
        row->addWidget(buttons, 1000);
        col->addLayout(row);
        new ChipRowSizer(bar, chipScroll, chips->sizeHint().width(),
                         facesWidth + clearWidth + row->spacing());
    } else {
        auto *top = new QHBoxLayout;
        top->addWidget(chipScroll, 1);
        // With four pickers the clear button stands beside the chips, as the pickers fill two
        // lines of two; with three it ends their single line.
        if (clear && pickers.size() == 4)
            top->addWidget(clear);
        col->addLayout(top);
        const auto line = [&](int from, int count, bool withClear) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            for (int i = from; i < from + count && i < pickers.size(); ++i)
                row->addWidget(pickers.at(i), 1);
            if (withClear && clear)
                row->addWidget(clear);
            col->addLayout(row);
        };
        if (pickers.size() == 4) {
            line(0, 2, false);
            line(2, 2, false);
        } else {
            line(0, int(pickers.size()), true);
        }
    }
    return bar;
}

// Builds one filter drop-down. The count on its face comes from calling selected() now, so a
// change shows only after the rebuild that follows it. The same function goes to the panel, which
// is made anew at each click.
QWidget *LeadInsightsScreen::pickerButton(const QString &icon, const QString &label,
                                          QList<InsightsOption> options,
                                          std::function<QStringList()> selected,
                                          std::function<void(QStringList)> onChange,
                                          bool searchable, bool colored)
{
    const QStringList now = selected();
    const QString text =
        now.isEmpty() ? label : label + QStringLiteral(" · ") + QString::number(now.size());
    auto *face = new PickerFace(icon, text, !now.isEmpty(), nullptr);
    face->setObjectName(QStringLiteral("insightsPicker_") + label);
    QList<FilterSection> sections{{options, {}, colored ? std::function<QColor(const QString &)>(statusColor)
                                                        : std::function<QColor(const QString &)>()}};
    // Its options come with the figures: off until an answer brings them (a failed first load
    // has none to offer).
    face->setEnabled(FilterPanel::optionCount(sections) > 0);
    QPointer<LeadInsightsScreen> self(this);
    connect(face, &QToolButton::clicked, this, [this, face, label, sections, selected, onChange,
                                                searchable] {
        if (FilterPanel::optionCount(sections) == 0)
            return; // a picker without options cannot be opened
        // The panel's parent is the screen and not the face: a change starts a load whose rebuild
        // deletes the face, and a panel owned by it would go too.
        auto *panel = new FilterPanel(label, sections, selected, onChange, searchable, this);
        face->setOpen(true);
        QPointer<PickerFace> opened(face);
        connect(panel, &QObject::destroyed, face, [opened] {
            if (opened)
                opened->setOpen(false);
        });
        popup_place::showUnder(panel, face, QPoint(0, 6));
    });
    return face;
}

// Does for a table head what pickerButton does for the filter bar. The trigger is a column title
// with a count, and the panel may hold several sections. The callers' onApply functions go through
// filterFromTable, so the view comes back to the leads card.
QWidget *LeadInsightsScreen::columnFilter(const QString &head, const QString &title,
                                          QList<FilterSection> sections,
                                          std::function<QStringList()> selected,
                                          std::function<void(QStringList)> onApply,
                                          bool searchable)
{
    const int n = int(selected().size());
    auto *b = new ColumnFilterTrigger(head, n);
    b->setObjectName(QStringLiteral("insightsColumnFilter_") + head);
    QPointer<ColumnFilterTrigger> trigger(b);
    connect(b, &QAbstractButton::clicked, this, [this, trigger, title, sections, selected, onApply, searchable] {
        if (!trigger || FilterPanel::optionCount(sections) == 0)
            return;
        auto *panel = new FilterPanel(title, sections, selected, onApply, searchable, this);
        // The arrow points up while the menu is open.
        trigger->setOpen(true);
        connect(panel, &QObject::destroyed, trigger, [trigger] {
            if (trigger)
                trigger->setOpen(false);
        });
        popup_place::showUnder(panel, trigger, QPoint(-10, 6));
    });
    return b;
}

// Shows the range the figures were answered for, and a chip for each filter in force. The range
// comes from the answer but the chips from the current filters, so the two can differ while a load
// runs. A click on a chip toggles its value off.
QWidget *LeadInsightsScreen::buildAppliedStrip(const LeadInsights &li)
{
    FlowLayout *flow = chipFlow(QStringLiteral("insightsAppliedStrip"));
    QWidget *strip = flow->parentWidget();
    QString rangeText = li.range.label;
    if (li.range.from.isValid() && li.range.to.isValid())
        rangeText += QStringLiteral("  ·  ")
                     + date_utils::formatIst(li.range.from, QStringLiteral("d MMM y"))
                     + QStringLiteral(" – ")
                     + date_utils::formatIst(li.range.to, QStringLiteral("d MMM y"));
    auto *range = new QLabel(rangeText);
    range->setObjectName(QStringLiteral("insightsAnsweredRange"));
    range->setTextFormat(Qt::PlainText);
    range->setStyleSheet(QStringLiteral("color:#334155;font-weight:600;"));
    auto *rangeBox = new QWidget;
    auto *rrow = new QHBoxLayout(rangeBox);
    rrow->setContentsMargins(0, 4, 8, 4);
    auto *cal = new QLabel;
    cal->setPixmap(icons::icon(QStringLiteral("calendar_today"), kSlate, 16).pixmap(16, 16));
    rrow->addWidget(cal);
    rrow->addWidget(range);
    flow->addWidget(rangeBox);
    const auto chip = [&](const QString &label, const QColor &color, std::function<void()> remove) {
        auto *c = new InsightsChip(InsightsChip::Kind::Applied, label, color, strip);
        connect(c, &InsightsChip::clicked, this, std::move(remove));
        flow->addWidget(c);
    };
    for (const QString &v : m_sources)
        chip(li.sourceLabel(v), insights_figures::sourceColorOf(li, v), [this, v] { toggleSource(v); });
    for (const QString &v : m_statuses)
        chip(li.statusLabel(v), statusColor(v), [this, v] { toggleStatus(v); });
    for (const QString &v : m_stages)
        chip(li.statusLabel(v), statusColor(v), [this, v] { toggleStage(v); });
    for (const QString &v : m_users)
        chip(li.userLabel(v), kDarkSlate, [this, v] { toggleUser(v); });
    if (!m_focus.isEmpty()) {
        const QString key = m_focus;
        const QColor c = key == QLatin1String("DUE_TODAY") ? QColor(0xB4, 0x53, 0x09)
                         : key == QLatin1String("OVERDUE") ? QColor(0xDC, 0x26, 0x26)
                                                           : kSlate;
        chip(li.focusLabel(key), c, [this, key] { detach(toggleFocus(key)); });
    }
    if (m_loading) {
        auto *spin = new AppLoader(16);
        spin->setObjectName(QStringLiteral("insightsStripSpinner"));
        flow->addWidget(spin);
    }
    return strip;
}

// Offers statuses and focuses with their counts above the leads. The clicks go through
// filterFromTable, so the leads card is brought back into view after the load.
QWidget *LeadInsightsScreen::buildAttentionStrip(const LeadInsights &li)
{
    FlowLayout *flow = chipFlow(QStringLiteral("insightsAttentionStrip"));
    QWidget *strip = flow->parentWidget();
    int statusChips = 0;
    for (const StatusBreakdown &row : li.byStatus) {
        const bool chosen = m_statuses.contains(row.value);
        // A status without leads is left out unless it is chosen. Then its chip stays, with 0, so
        // that the choice can be undone here.
        if (row.count < 1 && !chosen)
            continue;
        auto *c = new InsightsChip(InsightsChip::Kind::Count, row.label, statusColor(row.value), strip);
        c->setObjectName(QStringLiteral("attentionStatus_") + row.value);
        c->setCount(row.count);
        c->setSelected(chosen);
        const QString value = row.value;
        connect(c, &InsightsChip::clicked, this, [this, value] {
            detach(filterFromTable([this, value] { toggleIn(m_statuses, value); }));
        });
        flow->addWidget(c);
        ++statusChips;
    }
    if (statusChips > 0 && !li.focuses.isEmpty()) {
        auto *sep = new QFrame(strip);
        sep->setObjectName(QStringLiteral("attentionSeparator"));
        sep->setFixedSize(1, 22);
        sep->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
        flow->addWidget(sep);
    }
    for (const InsightsOption &o : li.focuses) {
        auto *c = new InsightsChip(InsightsChip::Kind::Count, o.label,
                                   insights_figures::focusColor(o.value), strip);
        c->setObjectName(QStringLiteral("attentionFocus_") + o.value);
        c->setIcon(o.value == QLatin1String("DUE_TODAY")  ? QStringLiteral("today")
                   : o.value == QLatin1String("OVERDUE") ? QStringLiteral("alarm")
                                                         : QStringLiteral("hourglass_bottom"));
        // A focus for which the answer has no count shows 0 and stays clickable.
        c->setCount(li.attention.value(o.value, 0));
        c->setSelected(m_focus == o.value);
        const QString key = o.value;
        connect(c, &InsightsChip::clicked, this, [this, key] { detach(toggleFocus(key)); });
        flow->addWidget(c);
    }
    return strip;
}

// Puts together the attention strip, the column heads with their filters, the rows and the pager,
// and records the card for goToPage and scrollToLeads. The rows come from m_leadsModel, which
// load() has filled; li gives the counts, the paging and the sorts.
QWidget *LeadInsightsScreen::buildLeadsCard(const LeadInsights &li, bool wide)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(buildAttentionStrip(li));
    const bool owner = m_users.size() != 1;
    // Must come before the head is built, which walks the model's columns. load() sets it too, but
    // while a load runs m_users may have changed already and the old page is still on show.
    m_leadsModel->setOwnerColumn(owner);
    if (wide) {
        // The head is added before the test for leads, so the column filters stay within reach
        // when a filter leaves no rows.
        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("insightsLeadsHead"));
        auto *hrow = new QHBoxLayout(head);
        hrow->setContentsMargins(0, 0, 0, 0);
        hrow->setSpacing(10);
        const auto colored = std::function<QColor(const QString &)>(statusColor);
        for (int c = 0; c < m_leadsModel->columnCount(); ++c) {
            const auto column = m_leadsModel->columnAt(c);
            const QString label = InsightsLeadsModel::columnLabel(column);
            QWidget *cell = nullptr;
            if (column == InsightsLeadsModel::SourceCol) {
                cell = columnFilter(label, QStringLiteral("Source"), {{m_sourceOptions, {}, {}}},
                                    [this] { return m_sources; },
                                    [this](QStringList v) { detach(applySourceColumn(v)); }, false);
            } else if (column == InsightsLeadsModel::StatusCol) {
                // One column serves two filters: the panel shows statuses and stages as two
                // sections, and applyStatusColumn splits the joined result again.
                cell = columnFilter(label, QStringLiteral("Status"),
                                    {{m_statusOptions, {}, colored},
                                     {m_stageOptions, QStringLiteral("Stage"), colored}},
                                    [this] { return m_statuses + m_stages; },
                                    [this](QStringList v) { detach(applyStatusColumn(v)); }, false);
            } else if (column == InsightsLeadsModel::OwnerCol
                       && (m_userOptions.size() > 1 || !m_users.isEmpty())) {
                cell = columnFilter(label, QStringLiteral("Owner"), {{m_userOptions, {}, {}}},
                                    [this] { return m_users; },
                                    [this](QStringList v) { detach(applyOwnerColumn(v)); }, true);
            } else {
                auto *l = new QLabel(label);
                l->setStyleSheet(QStringLiteral("color:#64748B;font-weight:bold;letter-spacing:1px;"));
                if (column == InsightsLeadsModel::CreatedCol)
                    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cell = l;
            }
            hrow->addWidget(cell, InsightsLeadsModel::columnWeight(column),
                            column == InsightsLeadsModel::CreatedCol ? Qt::AlignRight : Qt::AlignLeft);
        }
        col->addWidget(head);
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
        col->addWidget(line);
    }
    if (li.leads.isEmpty()) {
        col->addWidget(emptyPanel(QStringLiteral("No leads matched these filters.")));
    } else {
        if (wide) {
            auto *table = new InsightsLeadsTable(m_leadsModel);
            connect(table, &InsightsLeadsTable::leadOpened, this, &LeadInsightsScreen::openLead);
            col->addWidget(table);
        } else {
            auto *rows = new InsightsLeadRows(m_leadsModel);
            connect(rows, &InsightsLeadRows::leadOpened, this, &LeadInsightsScreen::openLead);
            col->addWidget(rows);
        }
        if (li.skippedLeads > 0) {
            auto *note = plainNote(LoadedStateView::skippedText(li.skippedLeads));
            col->addWidget(note);
        }
        if (li.pageCount > 1) {
            // Rows are numbered across the pages: page 2 with 50 to a page and 20 leads on it ends
            // at 1 * 50 + 20 = 70.
            const qint64 last = (li.page - 1) * li.pageSize + li.leads.size();
            QPointer<LeadInsightsScreen> self(this);
            col->addWidget(new InsightsPager(int(li.page), int(li.pageCount), li.firstRow(), last,
                                             li.leadsTotal, m_loading, [self](int page) {
                                                 if (self)
                                                     detach(self->goToPage(page));
                                             }));
        }
    }
    QToolButton *sortButton = nullptr;
    if (!li.sorts.isEmpty()) {
        // The first sort in the answer is the default. Its label is shown when m_sort matches
        // none, and the button gets its active look when m_sort is not that first one.
        QString current = li.sorts.first().label;
        for (const InsightsOption &o : li.sorts)
            if (o.value == m_sort)
                current = o.label;
        sortButton = new QToolButton;
        sortButton->setObjectName(QStringLiteral("insightsSortButton"));
        sortButton->setText(current);
        sortButton->setIcon(icons::icon(QStringLiteral("sort"), kBrand, 16));
        sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        sortButton->setToolTip(QStringLiteral("Order the leads"));
        const bool active = m_sort != li.sorts.first().value;
        sortButton->setStyleSheet(active ? QStringLiteral("QToolButton{border:1px solid #004B93;"
                                                          "background:#E1EAF3;color:#004B93;"
                                                          "border-radius:8px;padding:4px 8px;}")
                                         : QStringLiteral("QToolButton{border:1px solid #E2E8F0;"
                                                          "border-radius:8px;padding:4px 8px;}"))
                                   ;
        auto *menu = new QMenu(sortButton);
        menu->setObjectName(QStringLiteral("insightsSortMenu"));
        // Entries 40 px high; the current one ticked, in bold accent text.
        menu->setStyleSheet(QStringLiteral(
            "QMenu{background:white;border:1px solid #E2E8F0;border-radius:8px;padding:4px 0;}"
            "QMenu::item{padding:10px 18px 10px 34px;color:#334155;}"
            "QMenu::item:selected{background:#F1F5F9;}"
            "QMenu::item:checked{color:#004B93;}"));
        for (const InsightsOption &o : li.sorts) {
            QAction *a = menu->addAction(o.label);
            a->setCheckable(true);
            a->setChecked(o.value == m_sort);
            if (a->isChecked()) {
                QFont bold = menu->font();
                bold.setBold(true);
                a->setFont(bold);
            }
            const QString value = o.value;
            connect(a, &QAction::triggered, this, [this, value] { detach(setSort(value)); });
        }
        sortButton->setMenu(menu);
        sortButton->setPopupMode(QToolButton::InstantPopup);
    }
    auto *card = new LmsSectionCard(QStringLiteral("Leads (%1)").arg(li.leadsTotal),
                                    QStringLiteral("list"), content, sortButton);
    card->setObjectName(QStringLiteral("insightsLeadsCard"));
    m_leadsCard = card;
    return card;
}

QWidget *LeadInsightsScreen::buildSourceCard(const LeadInsights &li)
{
    QWidget *content = nullptr;
    if (li.bySource.isEmpty()) {
        content = emptyPanel(QStringLiteral("No leads matched these filters."));
    } else {
        content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        // Each bar is given the largest count to measure itself against, so max has to be known
        // before the first row is made.
        qint64 max = 0;
        for (const SourceBreakdown &s : li.bySource)
            max = std::max(max, s.count);
        for (int i = 0; i < li.bySource.size(); ++i) {
            const SourceBreakdown &s = li.bySource.at(i);
            auto *bar = new SourceBarRow(s, max, insights_figures::sourceColor(i),
                                         m_sources.contains(s.value));
            bar->setObjectName(QStringLiteral("sourceBar_") + s.value);
            const QString value = s.value;
            connect(bar, &SourceBarRow::clicked, this, [this, value] { toggleSource(value); });
            col->addWidget(bar);
        }
    }
    return namedCard(QStringLiteral("By Source"), QStringLiteral("alt_route"), content,
                     QStringLiteral("insightsSourceCard"));
}

QWidget *LeadInsightsScreen::buildStatusCard(const LeadInsights &li)
{
    // Statuses without leads get neither a sector nor a legend line. sum covers just the rows kept
    // and is above 0 whenever there is one, so the shares have a base: counts of 30 and 10 make 75
    // and 25 percent.
    QList<StatusBreakdown> rows;
    qint64 sum = 0;
    for (const StatusBreakdown &s : li.byStatus)
        if (s.count > 0) {
            rows.append(s);
            sum += s.count;
        }
    QWidget *content = nullptr;
    if (rows.isEmpty()) {
        content = emptyPanel(QStringLiteral("Nothing to break down yet."));
        m_donutShown.clear();
    } else {
        content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        QList<DonutSector> sectors;
        for (const StatusBreakdown &s : rows)
            sectors.append({statusColor(s.value), s.count, m_statuses.contains(s.value), s.value});
        auto *donut = new StatusDonut(sectors);
        // Each rebuild makes a new donut, so the screen keeps the sectors last shown and the new
        // donut starts from them. m_donutShown may be replaced only after animateFrom has read it.
        donut->animateFrom(m_donutShown);
        m_donutShown = sectors;
        col->addWidget(donut);
        col->addSpacing(14);
        for (const StatusBreakdown &s : rows) {
            auto *row = new LegendRow(statusColor(s.value), s.label, s.count,
                                      insights_figures::percentOf(s.count, sum).value_or(0),
                                      m_statuses.contains(s.value));
            row->setObjectName(QStringLiteral("statusLegend_") + s.value);
            const QString value = s.value;
            connect(row, &LegendRow::clicked, this, [this, value] { toggleStatus(value); });
            col->addWidget(row);
        }
    }
    return namedCard(QStringLiteral("By Status"), QStringLiteral("donut_small"), content,
                     QStringLiteral("insightsStatusCard"));
}

QWidget *LeadInsightsScreen::buildMatrixCard(const LeadInsights &li)
{
    // Only statuses that have leads get a column. The head and each row walk this same list, which
    // keeps the counts under their titles.
    QList<StatusBreakdown> columns;
    for (const StatusBreakdown &s : li.byStatus)
        if (s.count > 0)
            columns.append(s);
    QWidget *content = nullptr;
    if (columns.isEmpty() || li.bySource.isEmpty()) {
        content = emptyPanel(QStringLiteral("Nothing to cross-tab yet."));
    } else {
        auto *table = new QWidget;
        table->setObjectName(QStringLiteral("insightsMatrix"));
        auto *col = new QVBoxLayout(table);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        constexpr int kFirst = 170;
        constexpr int kCell = 96;
        // Adds a row of fixed height and returns its layout; the row itself is reached through
        // parentWidget(). The columns line up without a grid because the lines share their
        // margins, their spacing and the fixed cell widths.
        const auto line = [&](int height, const QString &name) {
            auto *row = new QWidget;
            row->setObjectName(name);
            row->setAttribute(Qt::WA_StyledBackground);
            row->setFixedHeight(height);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(8, 0, 8, 0);
            h->setSpacing(22);
            col->addWidget(row);
            return h;
        };
        const QString headStyle = QStringLiteral("color:#64748B;font-weight:bold;");
        QHBoxLayout *head = line(42, QStringLiteral("matrixHead"));
        auto *first = new QLabel(QStringLiteral("SOURCE"));
        first->setStyleSheet(headStyle);
        first->setFixedWidth(kFirst);
        head->addWidget(first);
        for (const StatusBreakdown &s : columns) {
            auto *h = new QLabel(s.label.toUpper());
            h->setStyleSheet(headStyle);
            h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->setFixedWidth(kCell);
            h->setToolTip(s.label);
            head->addWidget(h);
        }
        head->addStretch(1);
        for (int i = 0; i < li.bySource.size(); ++i) {
            const SourceBreakdown &src = li.bySource.at(i);
            const bool chosen = m_sources.contains(src.value);
            QHBoxLayout *h = line(40, QStringLiteral("matrixRow_") + src.value);
            auto *rowWidget = h->parentWidget();
            // A chosen source is shaded blue, otherwise each second row is tinted. The sheet has
            // no selector and so reaches the row's children as well; the button and the dash
            // override it with a transparent background.
            if (chosen)
                rowWidget->setStyleSheet(QStringLiteral("background:#E1EAF3;"));
            else if (i % 2 == 1)
                rowWidget->setStyleSheet(QStringLiteral("background:rgba(241,245,249,128);"));
            auto *name = new QPushButton(src.label);
            name->setObjectName(QStringLiteral("matrixSource_") + src.value);
            name->setFlat(true);
            name->setCursor(Qt::PointingHandCursor);
            name->setFixedWidth(kFirst);
            name->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;background:"
                                               "transparent;color:#1E293B;font-weight:%1;}")
                                    .arg(chosen ? 800 : 600));
            const QString value = src.value;
            connect(name, &QPushButton::clicked, this, [this, value] { toggleSource(value); });
            h->addWidget(name);
            for (const StatusBreakdown &s : columns) {
                // A source or status missing from the matrix reads as 0, so the answer may leave
                // empty pairs out; 0 is drawn as a dash.
                const qint64 n = li.matrix.value(src.value).value(s.value, 0);
                QWidget *cell = nullptr;
                if (n != 0) {
                    cell = countPill(n, statusColor(s.value));
                } else {
                    auto *dash = new QLabel(QStringLiteral("–"));
                    dash->setStyleSheet(QStringLiteral("color:#94A3B8;background:transparent;"));
                    cell = dash;
                }
                cell->setObjectName(QStringLiteral("matrixCell_%1_%2").arg(src.value, s.value));
                auto *slot = new QWidget;
                slot->setFixedWidth(kCell);
                auto *sl = new QHBoxLayout(slot);
                sl->setContentsMargins(0, 0, 0, 0);
                sl->addStretch(1);
                sl->addWidget(cell);
                h->addWidget(slot);
            }
            h->addStretch(1);
        }
        // 16 is the row's two side margins, and each column adds 96 px and a gap of 22: six
        // columns need 16 + 170 + 6 * 118 = 894. In a narrower card the table scrolls sideways.
        table->setMinimumWidth(16 + kFirst + int(columns.size()) * (kCell + 22));
        auto *scroll = new QScrollArea;
        scroll->setWidget(table);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Vertical scrolling is off, so the height must hold all the rows: five sources give 42 +
        // 200 + 14 = 256 px.
        scroll->setFixedHeight(42 + 40 * int(li.bySource.size()) + 14);
        content = scroll;
    }
    return namedCard(QStringLiteral("Source × Status"), QStringLiteral("grid_on"), content,
                     QStringLiteral("insightsMatrixCard"));
}

namespace {

QString leadsText(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" lead") : QStringLiteral(" leads"));
}

// A count as a tinted pill, or a grey en dash for 0.
QWidget *ownerCount(qint64 n, const QColor &color)
{
    if (n == 0) {
        auto *dash = new QLabel(QStringLiteral("–"));
        dash->setStyleSheet(QStringLiteral("color:#94A3B8;"));
        return dash;
    }
    return countPill(n, color);
}

// The text is always taken as plain, which matters because owner names pass through here and must
// not be read as markup. Vertical centring is added for the caller, who gives just the horizontal
// side.
QLabel *plain(const QString &text, const QString &style, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

// Draws a table when wide and stacked rows with pills when narrow. Choosing one owner when none is
// chosen leaves exactly one in m_users, so showByOwner() drops the card at the next rebuild; a
// highlighted row is therefore seen only with two or more chosen.
QWidget *LeadInsightsScreen::buildOwnerCard(const LeadInsights &li, bool wide)
{
    QWidget *content = nullptr;
    const QColor overdueColor(0xDC, 0x26, 0x26);
    QPointer<LeadInsightsScreen> self(this);
    // The clicked row is deleted by the rebuild that the load brings on, so pick holds no pointer
    // to it, just the screen through a QPointer and the owner's value as a copy.
    const auto pick = [self](const QString &value) {
        if (self)
            detach(self->filterFromTable([self, value] {
                if (self)
                    toggleIn(self->m_users, value);
            }));
    };
    const auto lastActive = [](const QDateTime &t) -> std::pair<QString, QString> {
        if (!t.isValid())
            return {QStringLiteral("None yet"), QStringLiteral("#94A3B8")};
        return {lead_row_facts::LastActivity::ago(t), QStringLiteral("#1E293B")};
    };
    // Pairs each status code with the field that holds its count. The names differ: attempted goes
    // with NOT_CONNECTED, engaged with INTERESTED and prospect with FOLLOW_UP. CONVERTED has to
    // stay last, because the wide table loops over the first five and draws it separately.
    const QList<std::pair<QString, qint64 OwnerBreakdown::*>> statusCounts{
        {QStringLiteral("NEW"), &OwnerBreakdown::fresh},
        {QStringLiteral("NOT_CONNECTED"), &OwnerBreakdown::attempted},
        {QStringLiteral("INTERESTED"), &OwnerBreakdown::engaged},
        {QStringLiteral("FOLLOW_UP"), &OwnerBreakdown::prospect},
        {QStringLiteral("LOST"), &OwnerBreakdown::lost},
        {QStringLiteral("CONVERTED"), &OwnerBreakdown::converted}};
    if (li.byOwner.isEmpty()) {
        content = emptyPanel(QStringLiteral("No leads matched these filters."));
    } else if (wide) {
        auto *table = new QWidget;
        table->setObjectName(QStringLiteral("insightsOwnerTable"));
        auto *col = new QVBoxLayout(table);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // The numbers are stretch factors and must match those of the cells below: 7, 3, five
        // times 3, then 4, 3, 3 and 5. Otherwise titles and figures drift apart.
        const QList<std::pair<QString, int>> headings{
            {QStringLiteral("NAME"), 7}, {QStringLiteral("OPEN"), 3},
            {li.statusLabel("NEW").toUpper(), 3}, {li.statusLabel("NOT_CONNECTED").toUpper(), 3},
            {li.statusLabel("INTERESTED").toUpper(), 3}, {li.statusLabel("FOLLOW_UP").toUpper(), 3},
            {li.statusLabel("LOST").toUpper(), 3}, {li.statusLabel("CONVERTED").toUpper(), 4},
            {QStringLiteral("OVERDUE"), 3}, {QStringLiteral("IDLE %1D+").arg(li.idleDays), 3},
            {QStringLiteral("LAST ACTIVE"), 5}};
        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("ownerHead"));
        auto *hrow = new QHBoxLayout(head);
        hrow->setContentsMargins(10, 6, 10, 6);
        for (int i = 0; i < headings.size(); ++i)
            hrow->addWidget(plain(headings.at(i).first,
                                  QStringLiteral("color:#64748B;font-weight:bold;"),
                                  i == 0 ? Qt::AlignLeft : Qt::AlignRight),
                            headings.at(i).second);
        col->addWidget(head);
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
        col->addWidget(rule);
        for (int i = 0; i < li.byOwner.size(); ++i) {
            const OwnerBreakdown &o = li.byOwner.at(i);
            const bool chosen = m_users.contains(o.value);
            auto *row = new TapRow;
            row->setObjectName(QStringLiteral("ownerRow_") + o.value);
            row->setCursor(Qt::PointingHandCursor);
            row->setAttribute(Qt::WA_StyledBackground);
            if (chosen)
                row->setStyleSheet(QStringLiteral("#ownerRow_%1{background:#E1EAF3;}").arg(o.value));
            else if (i % 2 == 1)
                row->setStyleSheet(QStringLiteral("#ownerRow_%1{background:rgba(241,245,249,128);}").arg(o.value));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(10, 6, 10, 6);
            auto *name = new QWidget;
            auto *nv = new QVBoxLayout(name);
            nv->setContentsMargins(0, 0, 10, 0);
            nv->setSpacing(1);
            nv->addWidget(plain(o.label, chosen ? QStringLiteral("color:#004B93;font-weight:800;")
                                                : QStringLiteral("color:#1E293B;font-weight:bold;")));
            nv->addWidget(plain(leadsText(o.total), QStringLiteral("color:#94A3B8;")));
            h->addWidget(name, 7);
            auto *open = new QWidget;
            auto *ov = new QVBoxLayout(open);
            ov->setContentsMargins(8, 0, 0, 0);
            ov->setSpacing(1);
            ov->addWidget(plain(QString::number(o.open),
                                o.open ? QStringLiteral("color:#1E293B;font-weight:bold;")
                                       : QStringLiteral("color:#94A3B8;font-weight:bold;"),
                                Qt::AlignRight));
            if (o.onboarding > 0)
                ov->addWidget(plain(QStringLiteral("%1 onboarding").arg(o.onboarding),
                                    QStringLiteral("color:#94A3B8;"), Qt::AlignRight));
            h->addWidget(open, 3);
            // flex must equal the factor of the column's title. under adds a small second line,
            // used for the conversion rate.
            const auto countCell = [&](qint64 n, const QColor &c, int flex, const QString &under = {}) {
                auto *cell = new QWidget;
                auto *cv = new QVBoxLayout(cell);
                cv->setContentsMargins(8, 0, 0, 0);
                cv->setSpacing(1);
                cv->addWidget(ownerCount(n, c), 0, Qt::AlignRight);
                if (!under.isEmpty())
                    cv->addWidget(plain(under, QStringLiteral("color:#94A3B8;"), Qt::AlignRight));
                h->addWidget(cell, flex);
            };
            for (int s = 0; s < 5; ++s)
                countCell(o.*(statusCounts.at(s).second), statusColor(statusCounts.at(s).first), 3);
            // The rate is shown only when something was converted, with one decimal: 12.34 gives
            // "12.3%".
            countCell(o.converted, statusColor(QStringLiteral("CONVERTED")), 4,
                      o.converted > 0 ? QString::number(o.conversionRate, 'f', 1) + QLatin1Char('%')
                                      : QString());
            countCell(o.overdue, overdueColor, 3);
            countCell(o.idle, kSlate, 3);
            const auto [lastText, lastColor] = lastActive(o.lastActiveAt);
            h->addWidget(plain(lastText, QStringLiteral("color:%1;").arg(lastColor), Qt::AlignRight), 5);
            const QString value = o.value;
            connect(row, &TapRow::clicked, this, [pick, value] { pick(value); });
            col->addWidget(row);
        }
        content = table;
    } else {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("insightsOwnerRows"));
        auto *col = new QVBoxLayout(list);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (const OwnerBreakdown &o : li.byOwner) {
            const bool chosen = m_users.contains(o.value);
            auto *row = new TapRow;
            row->setObjectName(QStringLiteral("ownerRow_") + o.value);
            row->setCursor(Qt::PointingHandCursor);
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(QStringLiteral("#ownerRow_%1{border-bottom:1px solid #E2E8F0;%2}")
                                   .arg(o.value, chosen ? QStringLiteral("background:#E1EAF3;") : QString()));
            auto *v = new QVBoxLayout(row);
            v->setContentsMargins(10, 8, 10, 8);
            auto *top = new QHBoxLayout;
            auto *left = new QVBoxLayout;
            left->addWidget(plain(o.label, chosen ? QStringLiteral("color:#004B93;font-weight:bold;")
                                                  : QStringLiteral("color:#1E293B;font-weight:bold;")));
            // With 12 open, 3 onboarding, 40 in all and a rate of 25 the line reads "12 open (3
            // onboarding)  •  40 leads  •  25.0% won". The last part is left out when nothing was
            // converted.
            QStringList parts;
            parts << (o.onboarding >= 1 ? QStringLiteral("%1 open (%2 onboarding)").arg(o.open).arg(o.onboarding)
                                        : QStringLiteral("%1 open").arg(o.open));
            parts << leadsText(o.total);
            if (o.converted > 0)
                parts << QString::number(o.conversionRate, 'f', 1) + QStringLiteral("% won");
            auto *sub = plain(parts.join(QStringLiteral("  •  ")), QStringLiteral("color:#94A3B8;"));
            sub->setObjectName(QStringLiteral("ownerSummary_") + o.value);
            left->addWidget(sub);
            top->addLayout(left, 1);
            auto *right = new QVBoxLayout;
            const auto [lastText, lastColor] = lastActive(o.lastActiveAt);
            right->addWidget(plain(lastText, QStringLiteral("color:%1;").arg(lastColor), Qt::AlignRight));
            right->addWidget(plain(QStringLiteral("last active"), QStringLiteral("color:#94A3B8;"), Qt::AlignRight));
            top->addLayout(right);
            v->addLayout(top);
            auto *pills = new QWidget;
            auto *flow = new FlowLayout(pills);
            flow->setContentsMargins(0, 4, 0, 0);
            flow->setSpacings(6, 6);
            for (const auto &[code, member] : statusCounts)
                if (o.*member > 0) {
                    auto *c = new InsightsChip(InsightsChip::Kind::Count, li.statusLabel(code),
                                               statusColor(code), pills);
                    c->setCount(o.*member);
                    // The pills let the mouse through, so a tap on one reaches the row and picks
                    // the owner.
                    c->setAttribute(Qt::WA_TransparentForMouseEvents);
                    flow->addWidget(c);
                }
            auto *overdue = new InsightsChip(InsightsChip::Kind::Count, QStringLiteral("Overdue"),
                                             overdueColor, pills);
            overdue->setIcon(QStringLiteral("alarm"));
            overdue->setCount(o.overdue);
            overdue->setAttribute(Qt::WA_TransparentForMouseEvents);
            flow->addWidget(overdue);
            auto *idle = new InsightsChip(InsightsChip::Kind::Count,
                                          QStringLiteral("Idle %1d+").arg(li.idleDays), kSlate, pills);
            idle->setIcon(QStringLiteral("hourglass_bottom"));
            idle->setCount(o.idle);
            idle->setAttribute(Qt::WA_TransparentForMouseEvents);
            flow->addWidget(idle);
            v->addWidget(pills);
            const QString value = o.value;
            connect(row, &TapRow::clicked, this, [pick, value] { pick(value); });
            col->addWidget(row);
        }
        content = list;
    }
    return namedCard(QStringLiteral("By Owner"), QStringLiteral("groups"), content,
                     QStringLiteral("insightsOwnerCard"));
}

QWidget *LeadInsightsScreen::buildTrendCard(const LeadInsights &li)
{
    QWidget *content = nullptr;
    if (li.trend.points.isEmpty()) {
        content = emptyPanel(QStringLiteral("No leads created in this window."));
        // Forgets the last trend, so that the next chart does not start from figures that had
        // already left the page.
        m_trendShown.reset();
    } else {
        content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        auto *keys = new QWidget;
        auto *flow = new FlowLayout(keys);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacings(16, 6);
        // Draws a line sample of 16 by 3 px with its text beside it. The dashed one has dashes at
        // 0, 6 and 12, each 4 wide, so the last ends exactly at 16.
        const auto key = [&](const QColor &c, const QString &text, bool dashed) {
            QPixmap sample(16, 3);
            sample.fill(Qt::transparent);
            QPainter p(&sample);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            if (dashed)
                for (int x = 0; x < 3; ++x)
                    p.drawRoundedRect(QRectF(x * 6.0, 0, 4, 3), 1.5, 1.5);
            else
                p.drawRoundedRect(QRectF(0, 0, 16, 3), 1.5, 1.5);
            // The painter must let go of the pixmap before the label takes it.
            p.end();
            auto *w = new QWidget;
            auto *h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(7);
            auto *img = new QLabel;
            img->setPixmap(sample);
            h->addWidget(img);
            h->addWidget(plain(text, QStringLiteral("color:#64748B;font-weight:600;")));
            flow->addWidget(w);
        };
        key(QColor(0x00, 0x4B, 0x93), QStringLiteral("Leads created"), false);
        key(QColor(0x00, 0xB8, 0x53), QStringLiteral("Converted"), true);
        auto *grain = plain(insights_figures::grainText(li.trend.grain),
                            QStringLiteral("color:#94A3B8;font-weight:600;"));
        grain->setObjectName(QStringLiteral("insightsTrendGrain"));
        flow->addWidget(grain);
        col->addWidget(keys);
        auto *chart = new TrendChart(li.trend);
        if (m_trendShown)
            chart->animateFrom(*m_trendShown);
        // Kept for the chart of the next rebuild, which starts from it, and replaced only after
        // this chart has read the earlier trend. The first chart has none to start from.
        m_trendShown = li.trend;
        col->addWidget(chart);
    }
    return namedCard(QStringLiteral("Leads Over Time"), QStringLiteral("show_chart"), content,
                     QStringLiteral("insightsTrendCard"));
}

QWidget *LeadInsightsScreen::buildDashboard(const LeadInsights &li, bool wide)
{
    auto *dash = new QWidget;
    dash->setObjectName(QStringLiteral("insightsDashboard"));
    auto *outer = new QVBoxLayout(dash);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    // The cards sit in a widget of their own, which is what a veil is laid over and takes its size
    // from.
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("insightsCards"));
    auto *col = new QVBoxLayout(cards);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(18);
    col->addWidget(buildAppliedStrip(li));
    col->addSpacing(-2);
    col->addWidget(new SummaryTilesView(insights_figures::summaryTiles(li)));
    if (wide) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(18);
        pair->addWidget(buildTrendCard(li), 3);
        pair->addWidget(buildStatusCard(li), 2);
        col->addLayout(pair);
    } else {
        col->addWidget(buildTrendCard(li));
        col->addWidget(buildStatusCard(li));
    }
    col->addWidget(buildSourceCard(li));
    col->addWidget(buildMatrixCard(li));
    if (showByOwner())
        col->addWidget(buildOwnerCard(li, wide));
    col->addWidget(buildLeadsCard(li, wide));
    col->addStretch(1);
    outer->addWidget(cards, 1);
    // While a load runs the figures are not yet those of the filters.
    if (m_loading)
        (new StaleVeil(cards))->show();
    else if (m_veiled) // the new answer's figures come out from under the veil
        (new StaleVeil(cards, StaleVeil::Way::Leaving))->show();
    // Tells the next rebuild whether a veil was up. When a load ends, the rebuild finds m_loading
    // false and m_veiled true and makes the one leaving veil; this line then clears the flag, so
    // later rebuilds make none until another load runs.
    m_veiled = m_loading;
    return dash;
}
