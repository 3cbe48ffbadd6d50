/*
 * Shows an organisation's levels, people and reporting chart on three tabs and lets the user
 * change them. load() fetches all the data, stores it in member fields once every answer is in,
 * and rebuildAll() redraws the tabs from those fields. A change goes from a dialog or sheet to
 * runChange(), which sends it through m_send and, when that succeeds, loads again instead of
 * patching cards. m_busy counts the waits that keep the veil up. The coroutines hold a QPointer to
 * the screen and test it after a wait, before they touch members.
 */
#include "features/org/hierarchy/hierarchy_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/org/hierarchy/hierarchy_logic.h"
#include "features/org/hierarchy/hierarchy_look.h"
#include "features/org/hierarchy/hierarchy_parts.h"
#include "features/org/hierarchy/person_sheet.h"
#include "features/org/org_routes.h"
#include "features/org/services/hierarchy_service.h"
#include "features/org/services/org_service.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTimer>
#include <QDateTime>

namespace hl = hierarchy_logic;
namespace hp = hierarchy_parts;

namespace {

const QColor kBlueGrey(0x54, 0x6E, 0x7A);
// The number of names a level card shows before the rest go behind a button: 6 people give six
// chips and no button, 8 people give six chips and "+2 more".
constexpr int kChips = 6;

QScrollArea *scroller(QWidget *content)
{
    auto *s = new QScrollArea;
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(content);
    return s;
}

QFrame *card(const QString &name, const QColor &edge, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E2E8F0; "
                                    "border-left: 4px solid %2; border-radius: 8px; }")
                         .arg(name, edge.name()));
    return f;
}

// Gives an id only for a JSON number above 0. A missing id, 0, the text "7" and 2.5, which
// toInteger() reads as 0, all give nullopt.
std::optional<qint64> idOf(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("id"));
    return v.isDouble() && v.toInteger() > 0 ? std::optional<qint64>(v.toInteger()) : std::nullopt;
}

// The send step of a change. Coroutines here take their inputs as parameters, never as lambda
// captures, so what they use lives in their own frame.
QCoro::Task<send::Outcome> changeStep(std::function<QCoro::Task<>()> change)
{
    // An exception from the wait leaves this coroutine before its last line, so done() is returned
    // only after the change has finished without one. Turning exceptions into an outcome is left
    // to whoever runs the step.
    auto task = change();
    co_await std::move(task);
    co_return send::Outcome::done();
}

QCoro::Task<> createLevel(QString name, qint64 parentId, QString designation, QString portal, bool admin)
{
    auto t = HierarchyService::createPosition(name, parentId, designation, portal, admin);
    co_await std::move(t);
}

// An admin without a value is passed on as such; editLevel() uses that for built-in levels, whose
// switch is locked.
QCoro::Task<> updateLevel(qint64 id, QString name, QString designation, std::optional<bool> admin)
{
    auto t = HierarchyService::updatePosition(id, name, designation, admin);
    co_await std::move(t);
}

} // namespace

// Builds the fixed part of the screen once; later rebuilds replace the contents of the three page
// layouts. The username lookup and the first load start at the very end, when the widgets they go
// on to use exist.
HierarchyScreen::HierarchyScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("hierarchyScreen"));
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // Messages from m_send arrive here. Unconfirmed results are shown as Info, a kind snack()
    // cannot give because it knows only error and success, so this branch makes its own live test.
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        if (send::toldUnconfirmed(tone)) {
            if (m_live->isLive())
                SnackBar::show(this, t, SnackBar::Kind::Info);
            return;
        }
        snack(t, send::toldAsFailure(tone));
    });
    // The guard's busy signal feeds the same counter as the waits that call setBusy() by hand, so
    // a send and a fetch can overlap under one veil.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setBusy(busy); });

    auto *titleBox = new QWidget;
    auto *titles = new QVBoxLayout(titleBox);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto *title = hp::text(QStringLiteral("Org Hierarchy"), Qt::white, 17, QFont::Bold, titleBox);
    title->setAlignment(Qt::AlignCenter);
    auto *subtitle = hp::text(QStringLiteral("Levels, teams & reporting"), QColor(255, 255, 255, 210),
                          12, QFont::Normal, titleBox);
    subtitle->setAlignment(Qt::AlignCenter);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto *team = new QToolButton;
    team->setObjectName(QStringLiteral("hierarchyTeamReport"));
    team->setToolTip(QStringLiteral("Team Report"));
    team->setIcon(icons::icon(QStringLiteral("insights"), Qt::white, 22));
    team->setAutoRaise(true);
    connect(team, &QToolButton::clicked, this, [this] { openTeamReport(std::nullopt, {}); });
    CommonAppBar::Options bar;
    bar.backgroundColor = hierarchy_look::violet;
    bar.headerContent = titleBox;
    bar.showCategoryBar = true;
    bar.trailingActions = {team};
    bar.onRefresh = [this] { return load(); };
    auto *appBar = new CommonAppBar(bar, this);

    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(16, 8, 16, 0);
    bodyLayout->setSpacing(8);
    m_tabBar = new QTabBar(m_body);
    m_tabBar->setObjectName(QStringLiteral("hierarchyTabs"));
    m_tabBar->setExpanding(true);
    // The first two tabs are added blank and named by updateTabTexts(), which also adds the
    // counts. The order here has to match LevelsTab, PeopleTab and ChartTab and the order of the
    // pages in m_tabs, since one index serves them all.
    m_tabBar->addTab(QString());
    m_tabBar->addTab(QString());
    m_tabBar->addTab(QStringLiteral("Chart"));
    bodyLayout->addWidget(m_tabBar);
    auto *explainer = new QFrame(m_body);
    explainer->setObjectName(QStringLiteral("hierarchyExplainer"));
    explainer->setStyleSheet(QStringLiteral("QFrame#hierarchyExplainer { background: #F3EEFF; "
                                            "border-radius: 8px; }"));
    auto *eh = new QHBoxLayout(explainer);
    auto *bulb = new QLabel(explainer);
    bulb->setPixmap(icons::icon(QStringLiteral("lightbulb"), hierarchy_look::violet, 18).pixmap(18, 18));
    eh->addWidget(bulb, 0, Qt::AlignTop);
    // Set by hand for the first tab, because the currentChanged handler is connected further down
    // and has not run yet.
    m_explainer = hp::text(explainerFor(LevelsTab), theme::color(theme::textPrimary), 13,
                       QFont::Normal, explainer);
    m_explainer->setWordWrap(true);
    eh->addWidget(m_explainer, 1);
    bodyLayout->addWidget(explainer);

    m_tabs = new QStackedWidget;
    // Makes one page and stores its layout in the member passed by reference, the same layout the
    // rebuild methods clear and refill later. The content widget is returned, as that is what
    // scroller() wraps.
    const auto page = [](QVBoxLayout *&layout) {
        auto *content = new QWidget;
        layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 8, 0, 16);
        layout->setSpacing(8);
        return content;
    };
    m_tabs->addWidget(scroller(page(m_levelsLayout)));
    // People: the search stays while the list under it is rebuilt.
    auto *peoplePage = new QWidget;
    auto *pv = new QVBoxLayout(peoplePage);
    pv->setContentsMargins(0, 8, 0, 0);
    m_search = new QLineEdit(peoplePage);
    m_search->setObjectName(QStringLiteral("hierarchySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search a person, level or login"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuildPeople(); });
    pv->addWidget(m_search);
    // The chip sits beside the search, outside m_peopleLayout, so a rebuild shows, hides or
    // relabels it but does not delete it, and the connection on its button stays in place.
    m_filterChip = new QWidget(peoplePage);
    auto *fh = new QHBoxLayout(m_filterChip);
    fh->setContentsMargins(0, 0, 0, 0);
    m_filterText = hp::text(QString(), hierarchy_look::violet, 13, QFont::DemiBold, m_filterChip);
    m_filterText->setObjectName(QStringLiteral("hierarchyLevelFilter"));
    auto *clearFilter = new QToolButton(m_filterChip);
    clearFilter->setObjectName(QStringLiteral("hierarchyClearFilter"));
    clearFilter->setToolTip(QStringLiteral("Show every level"));
    clearFilter->setIcon(icons::icon(QStringLiteral("close"), hierarchy_look::violet, 16));
    clearFilter->setAutoRaise(true);
    connect(clearFilter, &QToolButton::clicked, this, [this] {
        m_levelFilter.reset();
        rebuildPeople();
    });
    fh->addWidget(m_filterText);
    fh->addWidget(clearFilter);
    fh->addStretch(1);
    m_filterChip->hide();
    pv->addWidget(m_filterChip);
    pv->addWidget(scroller(page(m_peopleLayout)), 1);
    m_tabs->addWidget(peoplePage);
    m_tabs->addWidget(scroller(page(m_chartLayout)));

    m_state = new LoadedStateView(m_tabs, m_body);
    m_state->setObjectName(QStringLiteral("hierarchyState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load the hierarchy"));
    m_state->setFailureIcon(QStringLiteral("cloud_off"));
    m_state->setRetryText(QStringLiteral("Try again"));
    if (auto *again = m_state->findChild<QPushButton *>(QStringLiteral("errorRetryButton")))
        again->setIcon(icons::icon(QStringLiteral("refresh"), theme::color(theme::primary), 18));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    bodyLayout->addWidget(m_state, 1);
    // Connected after m_tabs and m_explainer exist, as the handler uses both. A tab change ends
    // here whether it came from a click or from setTab(), which keeps page and explainer in step
    // with the tab.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int tab) {
        m_tabs->setCurrentIndex(tab);
        m_explainer->setText(explainerFor(tab));
    });

    // The veil over everything below the bar while a change runs.
    // The content blurred (radius 4) under a 25 % white layer.
    auto *veil = new BackdropBlur(this);
    veil->setBlurRadius(4);
    veil->setTint(QColor(255, 255, 255, 64));
    m_veil = veil;
    m_veil->setObjectName(QStringLiteral("hierarchyVeil"));
    auto *vv = new QVBoxLayout(m_veil);
    vv->addWidget(new Spinner(m_veil), 0, Qt::AlignCenter);
    m_veil->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_body, 1);

    // Waits for the event loop, so the constructor has ended by the time the button is looked up
    // and bound. With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { route_gate::bind(findChild<QToolButton *>(QStringLiteral("hierarchyTeamReport")), org_routes::teamReport()); });
    // For the screen walk: the dialogs and the sheet as a user opens them.
    screen_openers::declare(this, QStringLiteral("add level"), [this] {
        if (!m_levels.isEmpty())
            detach(addLevel(m_levels.first().toObject()));
    });
    screen_openers::declare(this, QStringLiteral("edit level"), [this] {
        if (!m_levels.isEmpty())
            detach(editLevel(m_levels.first().toObject()));
    });
    screen_openers::declare(this, QStringLiteral("person sheet"), [this] {
        // Takes the first person who is not the user, since editPerson() turns the user's own line
        // away with a message and opens no sheet.
        for (const QJsonValue &v : std::as_const(m_people)) {
            if (!isOwnLine(v.toObject())) {
                setTab(PeopleTab);
                detach(editPerson(v.toObject()));
                return;
            }
        }
    });
    screen_openers::declare(this, QStringLiteral("chart"), [this] { setTab(ChartTab); });
    updateTabTexts();
    QPointer<HierarchyScreen> self(this);
    // The lambda must not capture: its closure is a temporary that is gone after this statement,
    // while the coroutine may still be waiting. self comes in as a parameter and is therefore kept
    // in the coroutine's frame.
    detach([](QPointer<HierarchyScreen> self) -> QCoro::Task<> {
        auto task = TokenStorage::getUsername();
        const std::optional<QString> name = co_await std::move(task);
        if (self) {
            // The name can arrive before or after load() ends. If the people are already on show,
            // the redraw here locks the user's own card; if not, the redraw in load() does it. A
            // missing name becomes an empty one, which matches nobody.
            self->m_ownUsername = name.value_or(QString()).trimmed();
            self->rebuildAll();
        }
    }(self));
    detach(load());
}

HierarchyScreen::~HierarchyScreen() = default;

QString HierarchyScreen::explainerFor(int tab)
{
    switch (tab) {
    case PeopleTab:
        return QStringLiteral("Pick a person to set their level and the ONE person they report "
                              "to. That reporting line is what rolls their sales up to their "
                              "manager.");
    case ChartTab:
        return QStringLiteral("Who reports to whom, top to bottom. Every Sale / Buy / Payment / "
                              "Stock team total is summed along exactly these lines.");
    default:
        return QStringLiteral("Levels are the rungs: Admin > Sub Admin > Manager > Executive. A "
                              "level says WHAT someone is and what they may do.");
    }
}

// The match is exact and case-sensitive. A null or non-string portal reads as an empty string and
// gets violet, like any name not listed here.
QColor HierarchyScreen::portalColor(const QJsonValue &portal)
{
    const QString p = portal.toString();
    if (p == QLatin1String("CRM"))
        return hierarchy_look::orange;
    if (p == QLatin1String("LMS"))
        return QColor(0x00, 0x89, 0x7B);
    if (p == QLatin1String("HRMS"))
        return QColor(0xD8, 0x1B, 0x60);
    return hierarchy_look::violet;
}

int HierarchyScreen::currentTab() const
{
    return m_tabBar->currentIndex();
}

// Goes through the tab bar, whose signal switches the page and the explainer. Setting the tab that
// is already current emits nothing, so nothing changes then.
void HierarchyScreen::setTab(int tab)
{
    m_tabBar->setCurrentIndex(tab);
}

QString HierarchyScreen::explainerText() const
{
    return m_explainer->text();
}

void HierarchyScreen::setSearch(const QString &value)
{
    m_search->setText(value);
}

// The body already has its new size here, because Qt hands a resize to the layout before it calls
// the widget's own handler.
void HierarchyScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(m_body->geometry());
}

// Counts waits instead of storing a flag, since they can overlap: two starts and one end go 0, 1,
// 2, 1, and the veil stays until the second end brings 0. qMax() keeps a surplus end from going
// below 0. Each true needs its own false, or the veil stays up.
void HierarchyScreen::setBusy(bool busy)
{
    m_busy = qMax(0, m_busy + (busy ? 1 : -1));
    m_veil->setGeometry(m_body->geometry());
    m_veil->setVisible(m_busy > 0);
    if (m_busy > 0)
        m_veil->raise();
}

// Silent for an empty text or when m_live says the screen is not live. A coroutine may therefore
// call it after a wait without a live test of its own, as long as self still holds.
void HierarchyScreen::snack(const QString &value, bool error)
{
    if (!m_live->isLive() || value.isEmpty())
        return;
    SnackBar::show(this, value, error ? SnackBar::Kind::Error : SnackBar::Kind::Success);
}

// Fills the four data fields from three answers or leaves them all as they were, so the tabs do
// not mix old and new data. Callers get no result back: a failure shows through m_state.
QCoro::Task<> HierarchyScreen::load()
{
    QPointer<HierarchyScreen> self(this);
    // The one hierarchy again: a failed reload keeps it on show, not current.
    const int token = m_state->beginReload();
    // The three requests run together; the first failure is the one shown.
    auto ladderTask = OrgService::fetchLadder();
    auto peopleTask = OrgService::fetchPeople();
    auto chartTask = OrgService::fetchChart();
    QJsonObject ladder, chart;
    QJsonArray people;
    QString failure;
    // Each wait has its own try, so a failure in one does not skip the others. First means first
    // in this order, not in time: if people fails early and the ladder later, the ladder's text is
    // kept.
    try {
        const QJsonObject got = co_await std::move(ladderTask);
        ladder = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    try {
        const QJsonArray got = co_await std::move(peopleTask);
        people = got;
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = app_messages::userErrorText(e);
    }
    try {
        const QJsonObject got = co_await std::move(chartTask);
        chart = got;
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = app_messages::userErrorText(e);
    }
    // A token that is no longer current ends the call here, so a late answer neither fills the
    // fields nor reports a failure.
    if (!self || !m_state->isCurrent(token))
        co_return;
    if (!failure.isEmpty()) {
        m_state->fail(token, failure);
        co_return;
    }
    m_levels = ladder.value(QLatin1String("levels")).toArray();
    m_people = people;
    m_chart = chart.value(QLatin1String("chart")).toArray();
    m_unassigned = chart.value(QLatin1String("unassigned")).toArray();
    // Has to come before rebuildAll(), which reads it through updateTabTexts() to decide whether
    // the tab names carry counts.
    m_answered = true;
    rebuildAll();
    m_state->succeed(token, 1);
}

// The shared path for changes to levels and people: send, reload, then report. m_send runs change
// through changeStep(), so a caller supplies just the request and its success text.
QCoro::Task<> HierarchyScreen::runChange(std::function<QCoro::Task<>()> change, QString successText)
{
    QPointer<HierarchyScreen> self(this);
    send::SendStep step = [change](QString) { return changeStep(change); };
    auto sending = m_send->run(QByteArray::number(QDateTime::currentMSecsSinceEpoch()), step);
    const send::Outcome outcome = co_await std::move(sending);
    // Any outcome other than ok ends here with no reload and no success text; m_send has its own
    // voice in the notifier set by the constructor.
    if (!self || !outcome.ok())
        co_return;
    // Keeps the veil up during the reload, when the cards still show the data from before the
    // change.
    setBusy(true);
    auto loading = load();
    co_await std::move(loading);
    if (!self)
        co_return;
    setBusy(false);
    // Shown even if the reload failed: the change itself went through by then, and m_state reports
    // the reload on its own.
    snack(successText, false);
}

void HierarchyScreen::updateTabTexts()
{
    // Counts of an answer only: before one (a first load, or a failed one) the names alone.
    m_tabBar->setTabText(LevelsTab, m_answered ? QStringLiteral("Levels (%1)").arg(m_levels.size())
                                               : QStringLiteral("Levels"));
    m_tabBar->setTabText(PeopleTab, m_answered ? QStringLiteral("People (%1)").arg(m_people.size())
                                               : QStringLiteral("People"));
}

// Redraws all the tabs even if one list changed: level cards read m_people too, and a newly known
// username affects person cards on both the People and the Chart tab.
void HierarchyScreen::rebuildAll()
{
    updateTabTexts();
    rebuildLevels();
    rebuildPeople();
    rebuildChart();
}

QWidget *HierarchyScreen::sectionHeader(const QString &title, const QString &line, const QColor &colour)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 8, 0, 0);
    v->setSpacing(2);
    v->addWidget(hp::text(title, colour, 14, QFont::Bold, w));
    if (!line.isEmpty()) {
        auto *l = hp::text(line, theme::color(theme::textSecondary), 12, QFont::Normal, w);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    return w;
}

QWidget *HierarchyScreen::emptyNote(const QString &icon, const QStringList &lines)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("hierarchyEmpty"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 48, 0, 0);
    auto *i = new QLabel(w);
    const QColor grey = theme::color(theme::textFaint);
    i->setPixmap(icons::icon(icon, grey, 56).pixmap(56, 56));
    v->addWidget(i, 0, Qt::AlignHCenter);
    for (const QString &l : lines) {
        auto *t = hp::text(l, theme::color(theme::textSecondary), 14, QFont::Normal, w);
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        v->addWidget(t);
    }
    return w;
}

// ---- Levels

void HierarchyScreen::rebuildLevels()
{
    clearLayout(m_levelsLayout, LayoutClear::Delete);
    if (m_levels.isEmpty()) {
        m_levelsLayout->addWidget(emptyNote(QStringLiteral("account_tree"), {QStringLiteral("No levels yet.")}));
    } else {
        for (qsizetype i = 0; i < m_levels.size(); ++i)
            m_levelsLayout->addWidget(levelCard(m_levels[i].toObject(), i + 1 == m_levels.size()));
    }
    m_levelsLayout->addStretch(1);
}

// Draws one rung: the numbered rail on the left, the card on the right. level is a reference good
// for this call only, so the lambdas copy it; a QJsonObject is implicitly shared, which keeps
// those copies cheap.
QWidget *HierarchyScreen::levelCard(const QJsonObject &level, bool last)
{
    const QColor colour = portalColor(level.value(QLatin1String("portal")));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("levelRow"));
    row->setProperty("levelId", level.value(QLatin1String("id")).toInteger());
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *rail = new QVBoxLayout;
    auto *rank = new QLabel(QString::number(level.value(QLatin1String("rank")).toInt(0)), row);
    rank->setObjectName(QStringLiteral("levelRank"));
    rank->setAlignment(Qt::AlignCenter);
    rank->setFixedSize(30, 30);
    rank->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 15px; font-weight: bold;")
                            .arg(colour.name()));
    rail->addWidget(rank, 0, Qt::AlignHCenter);
    auto *stem = new QFrame(row);
    stem->setFixedWidth(2);
    stem->setStyleSheet(QStringLiteral("background: #CBD5E1;"));
    stem->setVisible(!last);
    rail->addWidget(stem, 1, Qt::AlignHCenter);
    // The hidden stem takes no room in the layout, so this stretch fills its place and holds the
    // number at the top of the row.
    if (last)
        rail->addStretch(1);
    h->addLayout(rail);

    QFrame *c = card(QStringLiteral("levelCard"), colour, row);
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(12, 10, 8, 10);
    auto *top = new QHBoxLayout;
    top->addWidget(hp::text(hl::levelLabel(level), theme::color(theme::textPrimary), 15, QFont::Bold, c), 1);
    auto *menuButton = new QToolButton(c);
    menuButton->setObjectName(QStringLiteral("levelMenu"));
    menuButton->setIcon(icons::icon(QStringLiteral("more_vert")));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuButton);
    // Adds one menu entry. What it captures by reference is used only while levelCard() runs; run
    // is copied into the connection and lives on there.
    const auto item = [&](const char *name, const QString &label, const QString &icon, bool danger,
                          std::function<void()> run) {
        QAction *a = menu->addAction(icons::icon(icon, danger ? theme::color(theme::danger)
                                                              : theme::color(theme::textStrong), 18),
                                     label);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    };
    item("people", QStringLiteral("See / add people"), QStringLiteral("people"), false,
         [this, level] { openPeopleFiltered(level); });
    item("add", QStringLiteral("Add level below this"), QStringLiteral("add"), false,
         [this, level] { detach(addLevel(level)); });
    item("edit", QStringLiteral("Rename"), QStringLiteral("edit"), false,
         [this, level] { detach(editLevel(level)); });
    // A numeric role_id brings both the Permissions entry and the role line among the badges,
    // while is_system takes Delete away. A built-in level with a role thus offers four entries:
    // people, add, rename and permissions.
    const bool hasRole = level.value(QLatin1String("role_id")).isDouble();
    if (hasRole)
        item("perms", QStringLiteral("Permissions"), QStringLiteral("tune"), false,
             [this, level] { detach(openPermissions(level)); });
    if (!level.value(QLatin1String("is_system")).toBool())
        item("delete", QStringLiteral("Delete"), QStringLiteral("delete"), true,
             [this, level] { detach(deleteLevel(level)); });
    menuButton->setMenu(menu);
    top->addWidget(menuButton, 0, Qt::AlignTop);
    v->addLayout(top);

    auto *badges = new QWidget(c);
    auto *flow = new FlowLayout(badges, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // A level without a portal name is tagged ALL and, through portalColor(), drawn in violet.
    const QJsonValue portal = level.value(QLatin1String("portal"));
    flow->addWidget(hp::tag(portal.isString() ? portal.toString() : QStringLiteral("ALL"), colour, false, badges));
    if (level.value(QLatin1String("is_admin_tier")).toBool())
        flow->addWidget(hp::tag(QStringLiteral("Full access"), hierarchy_look::violet, true, badges));
    if (level.value(QLatin1String("is_system")).toBool())
        flow->addWidget(hp::tag(QStringLiteral("Locked"), kBlueGrey, false, badges));
    if (hasRole) {
        const QString role = level.value(QLatin1String("role_name")).toString();
        flow->addWidget(hp::meta(QStringLiteral("tune"), role.isEmpty() ? QStringLiteral("role") : role, badges));
    }
    v->addWidget(badges);

    // Who is on the level.
    const QList<QJsonObject> on = hl::peopleOnLevel(m_people, level.value(QLatin1String("id")).toInteger());
    auto *peopleLine = new QWidget(c);
    peopleLine->setObjectName(QStringLiteral("levelPeople"));
    auto *pf = new FlowLayout(peopleLine, 6, 6);
    pf->setContentsMargins(0, 4, 0, 0);
    if (on.isEmpty()) {
        auto *add = new QPushButton(icons::icon(QStringLiteral("person_add"), hierarchy_look::violet, 16),
                                    QStringLiteral("Nobody on this level yet — tap to add"), peopleLine);
        add->setObjectName(QStringLiteral("levelNobody"));
        add->setFlat(true);
        connect(add, &QPushButton::clicked, this, [this, level] { openPeopleFiltered(level); });
        pf->addWidget(add);
    } else {
        for (qsizetype i = 0; i < on.size() && i < kChips; ++i) {
            // tag() upper-cases the value it is given, so the name is set afterwards to keep its
            // own spelling.
            auto *chip = hp::tag(QString(), theme::color(theme::textStrong), false, peopleLine);
            chip->setText(hl::personName(on[i]));
            chip->setObjectName(QStringLiteral("levelPersonChip"));
            pf->addWidget(chip);
        }
        if (on.size() > kChips) {
            auto *more = new QPushButton(QStringLiteral("+%1 more").arg(on.size() - kChips), peopleLine);
            more->setObjectName(QStringLiteral("levelMoreChip"));
            more->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 11px; "
                                               "padding: 2px 10px; }").arg(hierarchy_look::violet.name()));
            connect(more, &QPushButton::clicked, this, [this, level] { openPeopleFiltered(level); });
            pf->addWidget(more);
        }
    }
    v->addWidget(peopleLine);
    h->addWidget(c, 1);
    return row;
}

// clear() rebuilds the list only if there was text, and setTab() does not rebuild it, so the call
// at the end is what shows the new filter. A level for which idOf() gives nothing leaves the
// filter empty and lists people of every level.
void HierarchyScreen::openPeopleFiltered(const QJsonObject &level)
{
    m_search->clear();
    m_levelFilter = idOf(level);
    setTab(PeopleTab);
    rebuildPeople();
}

namespace {

// The level dialog's fields.
struct LevelFields
{
    GuardedDialog<QDialog> *dialog = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *designation = nullptr;
    // levelDialog() leaves this null; addLevel() creates the box when the parent level has no
    // portal of its own.
    QComboBox *portal = nullptr;
    QCheckBox *fullAccess = nullptr;
};

// Builds the dialog shared by adding and editing, without showing it. addLevel() relies on the
// layout order, as it inserts at index 5: title 0, name label 1, name 2, designation label 3,
// designation 4, then the full-access switch.
LevelFields levelDialog(QWidget *parent, const QString &title, const QString &confirm,
                        const QString &designationLabel, const QString &designationHint)
{
    LevelFields f;
    f.dialog = new GuardedDialog<QDialog>(parent);
    f.dialog->setObjectName(QStringLiteral("levelDialog"));
    f.dialog->setWindowTitle(title);
    f.dialog->setMinimumWidth(440);
    auto *v = new QVBoxLayout(f.dialog);
    v->addWidget(hp::text(title, theme::color(theme::textPrimary), 17, QFont::Bold, f.dialog));
    v->addWidget(hp::text(QStringLiteral("Level name *"), theme::color(theme::textStrong), 13, QFont::DemiBold, f.dialog));
    f.name = new QLineEdit(f.dialog);
    f.name->setObjectName(QStringLiteral("levelName"));
    f.name->setPlaceholderText(QStringLiteral("e.g. Senior Executive"));
    v->addWidget(f.name);
    v->addWidget(hp::text(designationLabel, theme::color(theme::textStrong), 13, QFont::DemiBold, f.dialog));
    f.designation = new QLineEdit(f.dialog);
    f.designation->setObjectName(QStringLiteral("levelDesignation"));
    f.designation->setPlaceholderText(designationHint);
    v->addWidget(f.designation);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), f.dialog);
    cancel->setObjectName(QStringLiteral("levelCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    auto *ok = new QPushButton(confirm, f.dialog);
    ok->setObjectName(QStringLiteral("levelConfirm"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    QObject::connect(cancel, &QPushButton::clicked, f.dialog, &QDialog::reject);
    // Copies of the two pointers for the lambda below, since f is a local that is gone when the
    // button is clicked.
    QLineEdit *name = f.name;
    QDialog *dialog = f.dialog;
    QObject::connect(ok, &QPushButton::clicked, f.dialog, [dialog, name] {
        // A blank name keeps the dialog open, so after Accepted the callers can count on a name
        // that is not empty once trimmed.
        if (!name->text().trimmed().isEmpty())
            dialog->accept();
    });
    f.fullAccess = new AppSwitch(QStringLiteral("Full access"), f.dialog);
    f.fullAccess->setObjectName(QStringLiteral("levelFullAccess"));
    v->addWidget(f.fullAccess);
    auto *hint = hp::text(QString(), theme::color(theme::textSecondary), 12, QFont::Normal, f.dialog);
    // Left empty here and found by this object name in addLevel() and editLevel(), which write
    // their own wording into it.
    hint->setObjectName(QStringLiteral("levelFullAccessHint"));
    hint->setWordWrap(true);
    v->addWidget(hint);
    v->addSpacing(8);
    v->addLayout(buttons);
    f.name->setFocus();
    return f;
}

} // namespace

// Asks for the new level's details and sends them with the parent's id. parent is a copy kept in
// the coroutine's frame, as the card that started this may be deleted by a rebuild while the
// dialog is open.
QCoro::Task<> HierarchyScreen::addLevel(QJsonObject parent)
{
    QPointer<HierarchyScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    LevelFields f = levelDialog(this, QStringLiteral("Add level under ") + hl::levelLabel(parent),
                                QStringLiteral("Create"), QStringLiteral("Designation (optional)"),
                                QStringLiteral("shown in the org chart"));
    auto *v = qobject_cast<QVBoxLayout *>(f.dialog->layout());
    const QJsonValue parentPortal = parent.value(QLatin1String("portal"));
    // A parent with a portal fixes the child's: it is shown as text and f.portal stays null.
    // Otherwise the user picks one. Index 5 puts either form right under the designation and above
    // the switch.
    if (parentPortal.isString() && !parentPortal.toString().isEmpty()) {
        auto *fixed = hp::text(QStringLiteral("Portal: ") + parentPortal.toString(),
                           theme::color(theme::textStrong), 13, QFont::DemiBold, f.dialog);
        fixed->setObjectName(QStringLiteral("levelPortalFixed"));
        v->insertWidget(5, fixed);
    } else {
        f.portal = new QComboBox(f.dialog);
        f.portal->setObjectName(QStringLiteral("levelPortal"));
        f.portal->addItems({QStringLiteral("CRM"), QStringLiteral("LMS"), QStringLiteral("HRMS")});
        v->insertWidget(5, hp::text(QStringLiteral("Portal"), theme::color(theme::textStrong), 13, QFont::DemiBold, f.dialog));
        v->insertWidget(6, f.portal);
    }
    f.dialog->findChild<QLabel *>(QStringLiteral("levelFullAccessHint"))
        ->setText(QStringLiteral("People here see everything in this portal, not just their own team"));
    f.dialog->guardInputs();
    // The dialog may be gone after the wait, and its fields with it; a QPointer turns null then,
    // where a plain pointer would dangle. The fields belong to one dialog, so testing name answers
    // for the others.
    QPointer<QLineEdit> name = f.name, designation = f.designation;
    QPointer<QComboBox> portalBox = f.portal;
    QPointer<QCheckBox> full = f.fullAccess;
    auto showing = nav->showDialog(f.dialog, QStringLiteral("/hierarchy/add-level"));
    const int code = co_await std::move(showing);
    if (!self || code != QDialog::Accepted || !name)
        co_return;
    const QString n = name->text().trimmed();
    const QString d = designation->text().trimmed();
    // portalBox is null when the portal was fixed, and then the parent's own value is sent.
    const QString portal = portalBox ? portalBox->currentText() : parentPortal.toString();
    const bool admin = full->isChecked();
    const qint64 parentId = parent.value(QLatin1String("id")).toInteger();
    auto running = runChange([=] { return createLevel(n, parentId, d, portal, admin); },
                             QStringLiteral("Level created"));
    co_await std::move(running);
}

// Follows the same course as addLevel(), but the fields start from the level's values and no
// portal is offered, since updateLevel() does not take one.
QCoro::Task<> HierarchyScreen::editLevel(QJsonObject level)
{
    QPointer<HierarchyScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    LevelFields f = levelDialog(this, QStringLiteral("Edit level"), QStringLiteral("Save"),
                                QStringLiteral("Designation"), QStringLiteral("what the chart shows"));
    f.name->setText(level.value(QLatin1String("name")).toString());
    f.designation->setText(level.value(QLatin1String("designation")).toString());
    const bool builtIn = level.value(QLatin1String("is_system")).toBool();
    f.fullAccess->setChecked(level.value(QLatin1String("is_admin_tier")).toBool());
    f.fullAccess->setEnabled(!builtIn);
    f.dialog->findChild<QLabel *>(QStringLiteral("levelFullAccessHint"))
        ->setText(builtIn ? QStringLiteral("Locked on a built-in level")
                          : QStringLiteral("People here see everything in this portal"));
    f.dialog->guardInputs();
    QPointer<QLineEdit> name = f.name, designation = f.designation;
    QPointer<QCheckBox> full = f.fullAccess;
    auto showing = nav->showDialog(f.dialog, QStringLiteral("/hierarchy/edit-level"));
    const int code = co_await std::move(showing);
    if (!self || code != QDialog::Accepted || !name)
        co_return;
    const QString n = name->text().trimmed();
    const QString d = designation->text().trimmed();
    // For a built-in level nullopt says nothing about full access, instead of sending back what
    // the locked switch shows. For other levels the switch's value is sent even if the user left
    // it alone.
    const std::optional<bool> admin = builtIn ? std::nullopt : std::optional<bool>(full->isChecked());
    const qint64 id = level.value(QLatin1String("id")).toInteger();
    auto running = runChange([=] { return updateLevel(id, n, d, admin); },
                             QStringLiteral("Level updated"));
    co_await std::move(running);
}

QCoro::Task<> HierarchyScreen::deleteLevel(QJsonObject level)
{
    QPointer<HierarchyScreen> self(this);
    auto asking = confirm_dialog::ask(
        this, QStringLiteral("Delete level"),
        QStringLiteral("Delete \"") + hl::levelLabel(level) +
            QStringLiteral("\"? This cannot be undone. A level with sub-levels or people on it "
                           "can't be deleted — move them first."),
        QStringLiteral("Delete"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const qint64 id = level.value(QLatin1String("id")).toInteger();
    auto running = runChange([id] { return HierarchyService::deletePosition(id); },
                             QStringLiteral("Level deleted"));
    co_await std::move(running);
}

// Fetches the codes the role holds, hands them to the permissions page and reloads if that page
// reports a save. The menu offers this only for a numeric role_id, and the test below applies the
// same rule to any other caller.
QCoro::Task<> HierarchyScreen::openPermissions(QJsonObject level)
{
    QPointer<HierarchyScreen> self(this);
    const QJsonValue role = level.value(QLatin1String("role_id"));
    if (!role.isDouble())
        co_return;
    const qint64 roleId = role.toInteger();
    // Without a portal on the level, CRM is used for the fetch and for the page alike, so both
    // work on the same portal.
    const QString portal = level.value(QLatin1String("portal")).isString()
                               ? level.value(QLatin1String("portal")).toString()
                               : QStringLiteral("CRM");
    setBusy(true);
    QStringList codes;
    QString failure;
    try {
        auto task = HierarchyService::fetchRolePermissionCodes(roleId, portal);
        const QStringList got = co_await std::move(task);
        codes = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    // Lowered before the failure test, so every way out below leaves the busy counter balanced.
    setBusy(false);
    // Opening with nothing ticked would let a save wipe the role's permissions.
    if (!failure.isEmpty()) {
        snack(failure, true);
        co_return;
    }
    Navigator *nav = Navigator::of(this);
    if (!nav || !m_live->isLive())
        co_return;
    // The page gets the first name that is not empty: the role's, then the level's, then plain
    // "Level".
    QString name = level.value(QLatin1String("role_name")).toString();
    if (name.isEmpty())
        name = level.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("Level");
    namespace dr = crm_desk_routes;
    auto pushing = nav->push(dr::rolePermissions, {{dr::argRoleId, roleId},
                                                   {dr::argRoleName, name},
                                                   {dr::argPermissions, codes},
                                                   {notification_routes::argPortal, portal}});
    const QVariant saved = co_await std::move(pushing);
    // toBool() gives false for an invalid answer as well as for a false one, and in both cases the
    // cards stay as they are.
    if (self && saved.toBool()) {
        auto loading = load();
        co_await std::move(loading);
    }
}

// Without a userId the report opens with no arguments, which is how the app bar button uses it; a
// chart card passes its person's id and name. With no navigator, or no such route in it, the call
// does nothing and shows no message.
void HierarchyScreen::openTeamReport(std::optional<qint64> userId, const QString &userName)
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(org_routes::teamReport()))
        return;
    QVariantMap args;
    if (userId) {
        args.insert(QString::fromLatin1(org_routes::kTeamUserId), *userId);
        args.insert(QString::fromLatin1(org_routes::kTeamUserName), userName);
    }
    detach(nav->push(org_routes::teamReport(), args));
}
