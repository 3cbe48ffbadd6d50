/*
 * Shows the organisation in one of three forms, a chart, a nested team list or a level list, and
 * lets a permitted user change a person's manager or HRMS role. load() fetches the payload,
 * indexes its people and builds the insights; the setters then alter m_filters and call render(),
 * which rebuilds the header figures, switches and body from that shared state. A tap on a person
 * opens a sheet whose callbacks lead to setManager() and setRole(); both ask for confirmation,
 * then go through sendChange(), which covers the body and reads the chart again. Work that waits
 * holds a QPointer to the screen and tests it after each wait, because the widget can be destroyed
 * in between. Controls that trigger a rebuild mostly post their action with a zero timer, so that
 * the click handler has returned before its own widget is replaced.
 */
#include "features/employees/screens/org_chart_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/employees/org/org_hierarchy_chart.h"
#include "features/employees/org/person_sheet.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/employees/widgets/org_guide_sheet.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace employee_ui;
using org_chart::View;

namespace {

constexpr int kViewFadeMs = 260;
constexpr int kRowEnterMs = 420;
// Rows start 28 ms apart, and the delay stops growing at row 14: 14 * 28 = 392 ms. With the 420 ms
// entrance, row 14 and those after it are in place after 812 ms, however long the list is.
constexpr int kRowStepMs = 28;
constexpr int kRowSteps = 14;

} // namespace

// Covers the body with white at 40 % and a spinner while a person change runs; takes the
// clicks so nothing under it can be pressed.
class OrgBusyCover : public QWidget
{
public:
    // The cover is a child of the body but is not put into its layout, so clearing that layout
    // during a redraw leaves it alone. The price is that it must follow the body's size itself,
    // which the event filter does. It starts hidden; render() shows it while m_busy is set.
    explicit OrgBusyCover(QWidget *body) : QWidget(body)
    {
        setObjectName(QStringLiteral("orgBusyCover"));
        auto *v = new QVBoxLayout(this);
        v->addWidget(new Spinner(30, 3, QColor(0xFF004B93), this), 0, Qt::AlignCenter);
        body->installEventFilter(this);
        setGeometry(body->rect());
        hide();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the body handle its own resize as well; true would swallow the
        // event.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // fromRgba() keeps the alpha byte, 0x66 = 102 of 255. The plain QColor(QRgb) constructor
        // ignores alpha and would paint an opaque white.
        p.fillRect(rect(), QColor::fromRgba(0x66FFFFFF));
    }
    // QWidget ignores mouse and wheel events by default, which passes them on to the parent.
    // Accepting them here ends their journey at the cover, so the body underneath does not receive
    // them.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

// A picture of the view that is going, painted at a given opacity.
class OrgViewSnapshot : public QWidget
{
public:
    OrgViewSnapshot(const QPixmap &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("orgViewOutgoing"));
        // The snapshot lies on top of the new view while it fades; without this attribute it would
        // take the clicks meant for that view.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1.0;
};

namespace {

constexpr QRgb kPurple = 0xFF4A00E0;
constexpr QRgb kCrm = 0xFFEF6C00;
constexpr QRgb kLms = 0xFF00897B;
constexpr QRgb kHrms = 0xFFEC407A;
constexpr QRgb kNoTeam = 0xFFD64545;
constexpr QRgb kIndigo = 0xFF3F51B5;
constexpr QRgb kBlueGrey = 0xFF607D8B;
constexpr QRgb kGuide = 0xFFB0BEC5;
constexpr int kSheenMs = 1600;

// A name other than the three portals gives purple. That includes the empty string which
// toString() returns for a null or missing portal, so a level without a portal is drawn in purple
// too.
QColor portalColor(const QString &portal)
{
    if (portal == u"CRM")
        return QColor::fromRgba(kCrm);
    if (portal == u"LMS")
        return QColor::fromRgba(kLms);
    if (portal == u"HRMS")
        return QColor::fromRgba(kHrms);
    return QColor::fromRgba(kPurple);
}

// The portal's colour is used when the person has exactly one portal. With none, with several or
// with no "portals" array the result is purple: ["LMS"] gives the LMS colour, ["LMS", "CRM"] gives
// purple.
QColor personColor(const QJsonObject &person)
{
    const QJsonArray portals = person.value(QStringLiteral("portals")).toArray();
    return portals.size() == 1 ? portalColor(portals.at(0).toString()) : QColor::fromRgba(kPurple);
}

QColor levelTitleColor(const QString &title)
{
    if (title == u"Director")
        return QColor::fromRgba(kPurple);
    if (title == u"Manager")
        return QColor(0x1565C0);
    if (title == u"Product Manager")
        return QColor(0x0277BD);
    if (title == u"Officer")
        return QColor(0x00897B);
    return QColor::fromRgba(kSlate);
}

// A filled chip has white text on the solid colour; otherwise the text carries the colour and the
// background is the same colour at 10 % opacity.
QWidget *chip(const QString &text, const QColor &color, bool filled = false)
{
    auto *l = label(text, 10, filled ? QColor(Qt::white) : color, 600);
    l->setObjectName(QStringLiteral("orgChip"));
    QColor fill = color;
    if (!filled)
        fill.setAlphaF(0.10);
    l->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,%4);border-radius:9px;padding:2px 7px;")
                         .arg(fill.red())
                         .arg(fill.green())
                         .arg(fill.blue())
                         .arg(fill.alphaF()));
    return l;
}

QWidget *avatar(const QJsonObject &person, const QColor &color)
{
    auto *l = label(org_chart::initials(person), 12, color, 700);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(30, 30);
    QColor fill = color;
    fill.setAlphaF(0.14);
    l->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,%4);border-radius:9px;")
                         .arg(fill.red())
                         .arg(fill.green())
                         .arg(fill.blue())
                         .arg(fill.alphaF()));
    return l;
}

// The guide lines left of a nested row.
class GuideLines : public QWidget
{
public:
    // Each guide entry takes a column of 18, and 12 more lead up to the card: three entries make a
    // width of 66. The list's length is therefore the depth that paintEvent() draws.
    GuideLines(QList<bool> guides, bool last) : m_guides(std::move(guides)), m_last(last)
    {
        setFixedWidth(int(m_guides.size()) * 18 + 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const int d = int(m_guides.size());
        if (d == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(kGuide), 1.2));
        const qreal h = height();
        // Ancestor columns get a full-height line when their branch goes on below this row. Column
        // c is governed by entry c + 1, so with three entries columns 0 and 1 are drawn at x = 9
        // and 27 by entries 1 and 2, and the row's own elbow stands at x = 45.
        for (int c = 0; c <= d - 2; ++c)
            if (m_guides.at(c + 1))
                p.drawLine(QPointF(18 * c + 9, 0), QPointF(18 * c + 9, h));
        const qreal x = 18 * (d - 1) + 9;
        // The elbow meets the card at half its height, but never lower than 24, so on a tall card
        // it stays near the title: a height of 40 gives 20, a height of 100 gives 24.
        const qreal m = std::min(h / 2, 24.0);
        p.drawLine(QPointF(x, 0), QPointF(x, m));
        p.drawLine(QPointF(x, m), QPointF(width(), m));
        // The line runs on below the elbow when a sibling follows; for the last sibling it ends
        // there.
        if (!m_last)
            p.drawLine(QPointF(x, m), QPointF(x, h));
    }

private:
    QList<bool> m_guides;
    bool m_last;
};

} // namespace

// Builds the parts that stay for the screen's lifetime: the header with its search field, the
// state view around the body, the busy cover and the sheen animation. The figures, the switches
// and the body's contents are left to render(), which touches nearly all of these members and so
// must not run before they exist.
OrgChartScreen::OrgChartScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("orgChartScreen"));
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // Notices from the send guard come out through snack(), with their tone mapped to its success
    // or error look.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        snack(text, send::toldAsFailure(tone));
    });
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4F7FC));
    setPalette(pal);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = new AuroraBand;
    m_header->setObjectName(QStringLiteral("orgHeader"));
    auto *head = new QVBoxLayout(m_header);
    head->setContentsMargins(12, 6, 12, 12);
    head->setSpacing(10);
    auto *bar = new QHBoxLayout;
    // The frame's back control, shown while the page stands above another.
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"), Qt::white, m_header);
    back->setObjectName(QStringLiteral("orgBack"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(back, true);
    bar->addWidget(back);
    auto *title = label(QStringLiteral("Organisation Hierarchy"), 15, Qt::white, 600);
    title->setObjectName(QStringLiteral("orgTitle"));
    bar->addWidget(title, 1);
    auto *help = new HeaderIconButton(QStringLiteral("help_outline"), Qt::white);
    help->setObjectName(QStringLiteral("orgHelp"));
    help->setToolTip(QStringLiteral("How teams work"));
    connect(help, &QAbstractButton::clicked, this, [this] { detach(OrgGuideSheet::show(this)); });
    bar->addWidget(help);
    m_refresh = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    m_refresh->setObjectName(QStringLiteral("orgRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
        if (!m_loading)
            detach(load());
    });
    bar->addWidget(m_refresh);
    head->addLayout(bar);
    m_figures = new QWidget;
    m_figuresBox = new QVBoxLayout(m_figures);
    m_figuresBox->setContentsMargins(0, 0, 0, 0);
    head->addWidget(m_figures);
    m_switches = new QWidget;
    m_switchesBox = new QVBoxLayout(m_switches);
    m_switchesBox->setContentsMargins(0, 0, 0, 0);
    head->addWidget(m_switches);
    // The search field is created once and stands outside the two header boxes that renderHeader()
    // clears. Since each keystroke leads to render(), a field rebuilt there would lose its focus
    // and cursor while the user types.
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("orgSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search a name, code or designation"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedHeight(38);
    m_search->setStyleSheet(QStringLiteral("QLineEdit{background:rgba(255,255,255,0.16);border:none;"
                                           "border-radius:10px;color:white;font-size:13px;padding:0 10px;}"));
    m_search->addAction(icons::icon(QStringLiteral("search"), Qt::white, 18), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { setSearch(t); });
    head->addWidget(m_search);
    root->addWidget(m_header);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("orgBody"));
    m_bodyWidget = body;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(body);
    m_state->setObjectName(QStringLiteral("orgState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit has failed there.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // The m_loading test separates a time-out from a failure that load() reports itself.
        // load() clears m_loading before it calls fail(), so the phase change caused by that call
        // returns here; one that arrives while the load is still waiting goes on and ends the
        // loading state in its place.
        if ((p != LoadedStateView::Phase::Failed && p != LoadedStateView::Phase::Stale) ||
            !m_loading)
            return;
        m_sheen->stop();
        m_header->setShift(0);
        // Just the Failed phase sets m_error. In the Stale phase the earlier chart remains on
        // show, and an error would make drawsAnswer() empty the body.
        if (p == LoadedStateView::Phase::Failed)
            m_error = m_state->message();
        m_loading = false;
        render();
        emit loadFinished();
    });
    root->addWidget(m_state, 1);
    m_busyCover = new OrgBusyCover(body);

    m_sheen = new QVariantAnimation(this);
    m_sheen->setDuration(kSheenMs);
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    // A loop count of -1 repeats until stop() is called, so each path that ends a load has to stop
    // the sheen.
    m_sheen->setLoopCount(-1);
    // Maps the animation's 0 to 1 onto a shift of -1 to 1: 0.25 becomes -0.5. The end of a load
    // sets the shift to 0, its resting place.
    connect(m_sheen, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_header->setShift(v.toReal() * 2 - 1); });
    render();
    screen_openers::declare(this, QStringLiteral("how teams work"), [help] { help->click(); });
    screen_openers::declare(this, QStringLiteral("person sheet"), [this] {
        // Someone with a manager, so that the sheet shows a reporting line.
        std::optional<QJsonObject> pick;
        // Among the people with a numeric manager id the one with the lowest employee id wins, so
        // the choice does not depend on the index's iteration order: of 12 and 7 it takes 7. If
        // nobody has a manager the first entry serves, and with an empty index nothing opens.
        for (auto it = m_indexes.byEmployee.cbegin(); it != m_indexes.byEmployee.cend(); ++it)
            if (it.value().value(QStringLiteral("reporting_manager_id")).isDouble() &&
                (!pick || it.key() < pick->value(QStringLiteral("employee_id")).toInteger()))
                pick = it.value();
        if (!pick && !m_indexes.byEmployee.isEmpty())
            pick = m_indexes.byEmployee.cbegin().value();
        if (pick)
            openPerson(*pick);
    });
    // The first load waits for the event loop, so the creator has a chance to connect to
    // loadFinished() and to place the screen before it starts.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

// Tells load() after a wait whether its answer may still be used. A run that is no longer current
// leaves the sheen alone, since it may belong to a newer load. If the run is current but the
// screen is not live, load() ends without reaching its own stop(), so the endless animation is
// stopped here. As a member call it must come after the caller's test of the QPointer.
bool OrgChartScreen::answerWanted(int run)
{
    if (!m_state->isCurrent(run))
        return false;
    if (!m_live->isLive()) {
        m_sheen->stop();
        return false;
    }
    return true;
}

// Fetches the chart, and the roles too if the user can manage, then replaces the payload, indexes
// and insights. The run number from beginReload() marks this load; after each wait it is checked,
// so that an overtaken load changes nothing. loadFinished() is emitted after success and after
// failure, but not when the coroutine leaves early.
QCoro::Task<> OrgChartScreen::load()
{
    QPointer<OrgChartScreen> self(this);
    // The one chart again: a failed reload keeps it on show, not current.
    const int run = m_state->beginReload();
    // Both flags must be set before render(): drawsAnswer() then relies on m_state alone to decide
    // whether the earlier chart stays drawn during the reload or the body is empty.
    m_loading = true;
    m_error.reset();
    if (!effects::reduceMotion())
        m_sheen->start();
    render();
    std::optional<QString> failure;
    try {
        auto fetching = HrmsService::fetchOrgChart();
        const QJsonObject answer = co_await std::move(fetching);
        if (!self || !answerWanted(run))
            co_return;
        // Editing needs the JSON value true. A missing key, the number 1 or the text "true" does
        // not compare equal, and the roles are then not fetched.
        const bool manage = answer.value(QStringLiteral("can_manage")) == QJsonValue(true);
        QJsonArray roles;
        QString rolesFailure;
        if (manage) {
            try {
                auto call = HrmsService::fetchHrmsRoles();
                QJsonArray list = co_await std::move(call);
                roles = std::move(list);
            } catch (...) {
                // The chart loads without the roles; the person sheet tells their failure.
                rolesFailure = failureText(std::current_exception());
            }
            if (!self || !answerWanted(run))
                co_return;
        }
        // The members are replaced after the last wait. Until then they still belong to the
        // earlier answer, so a redraw during the wait, after a search for instance, shows one
        // consistent chart.
        m_roles = roles;
        m_rolesFailure = rolesFailure;
        m_payload = org_chart::readPayload(answer);
        m_indexes = org_chart::indexPeople(m_payload);
        {
            QList<QJsonObject> people;
            // Collects the people in userOrder, so the insights receive them in the order the
            // indexing recorded and not in that of a lookup table.
            for (qint64 uid : m_indexes.userOrder)
                people << m_indexes.byUser.value(uid);
            m_insights = org_insights::buildOrgInsights(people, int(m_payload.unplaced.size()));
            m_hasInsights = true;
        }
        // The first answer opens the top entries of the chart. Later loads skip this, so what the
        // user has opened or closed survives a refresh and the reload after a change.
        if (!m_seeded) {
            m_seeded = true;
            for (const QJsonValue &v : m_payload.hierarchy)
                if (v.isObject())
                    m_filters.chartExpanded.insert(org_chart::personKey(v.toObject()));
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Needed again although the waits above were checked: an exception jumps straight here from a
    // co_await, and the screen may be gone or the run overtaken by then.
    if (!self || !m_state->isCurrent(run))
        co_return;
    m_sheen->stop();
    m_header->setShift(0);
    // Has to come before fail(), because the phaseChanged handler takes a failure during loading
    // for a time-out and would finish the load a second time.
    m_loading = false;
    if (failure) {
        // Never the chart of an earlier answer as this one's: hidden behind the failure, or
        // kept, not current.
        m_state->fail(run, *failure);
        // A stale view still shows the earlier chart, so m_error stays empty and render() keeps
        // drawing it. In other phases the error is kept and the body is left to m_state.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_error = failure;
    } else {
        m_state->succeed(run, 1);
    }
    if (m_live->isLive())
        render();
    emit loadFinished();
}

// Gives the lines of the list views. The off-team filter takes its people from the insights and
// not from the payload's tree, and passes them through the same portal and search filters before
// flattening.
QList<org_chart::Row> OrgChartScreen::rows() const
{
    if (m_filters.view == View::Teams && m_filters.offTeam) {
        // Exactly the people the "on no team" finding counts.
        QJsonArray list;
        for (const QJsonValue &v : m_insights.offTeam)
            if (org_chart::shown(v.toObject(), m_filters))
                list.append(v);
        return org_chart::flatten(list, m_filters);
    }
    return org_chart::flatten(org_chart::source(m_payload, m_filters), m_filters);
}

void OrgChartScreen::toggleInsights()
{
    m_insightsOpen = !m_insightsOpen;
    render();
}

// The same number the filter bar shows: the chart counts its visible people with its own function,
// the lists count their flattened rows.
int OrgChartScreen::viewCount() const
{
    if (m_filters.view == View::Chart)
        return org_chart::chartVisibleCount(org_chart::source(m_payload, m_filters), m_filters);
    return int(rows().size());
}

// The off-team filter belongs to the Teams view and is dropped on leaving it; portal and search
// carry over to the new view.
void OrgChartScreen::setView(View view)
{
    m_filters.view = view;
    if (view != View::Teams)
        m_filters.offTeam = false;
    render();
}

// An empty optional stands for all portals.
void OrgChartScreen::setPortal(std::optional<QString> portal)
{
    m_filters.portal = portal;
    render();
}

void OrgChartScreen::setSearch(const QString &text)
{
    // This test ends the loop between the filter and the field. If a chip clears the search "ann",
    // the filter is emptied first, setText() emits textChanged, and the nested call finds equal
    // texts and returns; the outer call then renders once. With the assignment after setText() the
    // nested call would not stop here.
    if (m_filters.search == text)
        return;
    m_filters.search = text;
    if (m_search->text() != text)
        m_search->setText(text);
    render();
}

void OrgChartScreen::setOffTeam(bool on)
{
    // The filter takes effect in the Teams view alone; asked for elsewhere it stays off, although
    // the search is still cleared.
    m_filters.offTeam = on && m_filters.view == View::Teams;
    if (on) {
        // Switching the filter on drops the search, so that the list can show the people the
        // finding counts. The stored text is cleared before the field, so the textChanged this
        // causes finds nothing to do. A portal filter stays.
        m_filters.search.clear();
        m_search->clear();
    }
    render();
}

// For the lists the set holds the folded rows, so a row it does not know, such as one new after a
// reload, is open. The chart's chartExpanded works the other way round and holds the open ones.
void OrgChartScreen::toggleFold(const QString &rowKey)
{
    if (m_filters.collapsed.contains(rowKey))
        m_filters.collapsed.remove(rowKey);
    else
        m_filters.collapsed.insert(rowKey);
    render();
}

// In the chart, opening everything means adding each key of the current forest to chartExpanded.
// In the lists it means emptying the folded set, which also drops folds made in the other list
// view, as both share that set.
void OrgChartScreen::expandAll()
{
    if (m_filters.view == View::Chart) {
        OrgHierarchyChart::collectKeys(org_chart::source(m_payload, m_filters), m_filters.chartExpanded);
        // The epoch is part of the chart's frameKey. Expanding changes neither portal nor search,
        // so without this step the key would stay the same and the chart could not tell this
        // redraw from the toggling of a single person.
        ++m_chartEpoch;
        render();
        return;
    }
    m_filters.collapsed.clear();
    render();
}

void OrgChartScreen::collapseAll()
{
    if (m_filters.view == View::Chart) {
        m_filters.chartExpanded.clear();
        ++m_chartEpoch;
        render();
        return;
    }
    // Adds the keys of the current source to those already folded, so folds made under another
    // portal or view are kept.
    m_filters.collapsed.unite(org_chart::collectKeys(org_chart::source(m_payload, m_filters), m_filters.view));
    render();
}

// ---- People and changes

void OrgChartScreen::openPerson(const QJsonObject &given)
{
    QJsonObject person = given;
    // The object handed in can come from a card drawn earlier. If its user_id is in the current
    // index, the entry found there is used, so a sheet opened after a reload shows the newer data.
    // Without a user_id or a match the given object is shown as it is.
    if (const auto uid = org_person::intOf(given, QStringLiteral("user_id")); uid && m_indexes.byUser.contains(*uid))
        person = m_indexes.byUser.value(*uid);
    OrgPersonInput in;
    in.person = person;
    in.byEmployee = m_indexes.byEmployee;
    in.canManage = m_payload.canManage;
    in.hrmsRoles = m_roles;
    in.rolesFailure = m_rolesFailure;
    in.onRetryRoles = [self = QPointer<OrgChartScreen>(this), person] {
        if (self)
            detach(self->retryRoles(person));
    };
    // The sheet's callbacks may be called after the screen is destroyed, so each of them tests
    // this pointer first. The two that change a person make no isLive() test here, because the
    // confirm() and snack() they lead to do it.
    QPointer<OrgChartScreen> self(this);
    in.onSetManager = [self, person](std::optional<qint64> id) {
        if (self)
            detach(self->setManager(person, id));
    };
    in.onSetRole = [self, person](std::optional<qint64> id, QString name) {
        if (self)
            detach(self->setRole(person, id, name));
    };
    in.onOpenPerson = [self](QJsonObject p) {
        if (self && self->m_live->isLive())
            self->openPerson(p);
    };
    in.onShowGuide = [self] {
        if (self && self->m_live->isLive())
            detach(OrgGuideSheet::show(self));
    };
    SheetOptions o;
    o.heightFactor = 0.66; // opens at 66 %; its handle drags it between 35 % and 94 %
    o.maxHeightFactor = 0.94;
    o.radius = 20;
    SheetHost::open(this, new OrgPersonSheet(std::move(in)), o);
}

// Fetches the roles again after they failed beside a good chart, then opens the person's sheet
// anew, with the roles or with the new failure text. The person is passed by value, as the
// coroutine outlives the callback that starts it.
QCoro::Task<> OrgChartScreen::retryRoles(QJsonObject person)
{
    QPointer<OrgChartScreen> self(this);
    QString failure;
    QJsonArray roles;
    try {
        auto call = HrmsService::fetchHrmsRoles();
        QJsonArray list = co_await std::move(call);
        roles = std::move(list);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !m_live->isLive())
        co_return;
    // After a failed retry the roles held so far are kept. The failure text is stored either way,
    // so a success clears the old message.
    if (failure.isEmpty())
        m_roles = roles;
    m_rolesFailure = failure;
    openPerson(person);
}

// Answers false without asking when the screen is not live; callers treat that like a refusal and
// send nothing.
QCoro::Task<bool> OrgChartScreen::confirm(QString title, QString body, QString confirmLabel)
{
    if (!m_live->isLive())
        co_return false;
    workforce_ui::ConfirmOptions o;
    o.title = title;
    o.message = body;
    o.confirmLabel = confirmLabel;
    co_return co_await workforce_ui::wfConfirm(this, o);
}

void OrgChartScreen::snack(const QString &message, bool error)
{
    if (!m_live->isLive())
        return;
    // Removes the message on show first, so the new one does not have to wait behind it or compete
    // with it.
    SnackBar::hideCurrent(this);
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    if (!error)
        o.background = QColor::fromRgba(0xFF00B853);
    o.foreground = Qt::white;
    SnackBar::show(this, message, o);
}

// Moves a person under a manager, or off their team when managerId is empty. The steps are ordered
// so that the cheap refusals come first, then the question to the user, then the send. The
// arguments are taken by value because they are used after several waits, when the caller's
// objects may be gone.
QCoro::Task<> OrgChartScreen::setManager(QJsonObject person, std::optional<qint64> managerId)
{
    if (m_busy)
        co_return; // one change at a time
    QPointer<OrgChartScreen> self(this);
    const std::optional<qint64> employee = org_person::intOf(person, QStringLiteral("employee_id"));
    if (!employee) {
        snack(QStringLiteral("This person has no employee record to place on a team."), true);
        co_return;
    }
    QString name = person_name::text(person.value(QStringLiteral("name")));
    // A missing or null name would leave a gap in the question and the messages, so neutral words
    // take its place.
    if (!person.contains(QStringLiteral("name")) || person.value(QStringLiteral("name")).isNull())
        name = QStringLiteral("this person");
    const QString manager = managerId ? person_name::text(m_indexes.byEmployee.value(*managerId).value(QStringLiteral("name")))
                                      : QString();
    // Refuses a move that would close the reporting line into a ring. If 12 stands somewhere below
    // 7, putting 7 under 12 would make each report to the other; choosing 7 as their own manager
    // is the shortest such ring and gets its own message.
    if (managerId && (*managerId == *employee || org_person::inBranchOf(*managerId, person, m_indexes.byEmployee))) {
        snack(*managerId == *employee
                  ? QStringLiteral("Nobody reports to themselves.")
                  : manager + QStringLiteral(" already reports to ") + name +
                        QStringLiteral(", so this move would make a loop."),
              true);
        co_return;
    }
    bool ok = false;
    if (managerId)
        ok = co_await confirm(QStringLiteral("Move ") + name + QLatin1Char('?'),
                              manager + QStringLiteral(" -- and everyone above ") + manager +
                                  QStringLiteral(" -- will approve ") + name +
                                  QStringLiteral("'s leave, expenses, asset requests and missed check-outs. "
                                                 "Their previous manager stops seeing them."),
                              QStringLiteral("Move"));
    else
        ok = co_await confirm(QStringLiteral("Take ") + name + QStringLiteral(" off their team?"),
                              QStringLiteral("Their leave, expenses, asset requests and missed check-outs will "
                                             "reach nobody until they have a reporting manager again."),
                              QStringLiteral("Take off"));
    // The screen can be closed while the question is open, so the pointer is tested before any
    // member is touched again.
    if (!self || !ok)
        co_return;
    const qint64 employeeId = *employee;
    // The step captures the two ids and not the screen, so carrying it out does not depend on the
    // widget's lifetime.
    send::SendStep step = [employeeId, managerId](QString) {
        return send::outcomeOf(HrmsService::setReportingManager(employeeId, managerId));
    };
    // The text identifies the change: employee 12 under manager 7 gives "manager:12:7", and taking
    // 12 off the team gives "manager:12:none". Equal requests thus have equal prints, and a
    // different target gives a different one.
    const QByteArray print = "manager:" + QByteArray::number(employeeId) + ':' +
                             (managerId ? QByteArray::number(*managerId) : QByteArray("none"));
    QCoro::Task<bool> settled = sendChange(print, step);
    const bool done = co_await std::move(settled);
    // Both names were read before the reload inside sendChange(), so the message names the people
    // as they stood in the question. When the change was not confirmed nothing is added here; the
    // guard's notices reach snack() through the notifier.
    if (self && done)
        snack(managerId ? name + QStringLiteral(" now reports to ") + manager + QLatin1Char('.')
                        : name + QStringLiteral(" is no longer on a team."));
}

// Gives a person an HRMS role, or takes it away when roleId is empty. It follows the same path as
// setManager() but is keyed by user_id, since the role hangs on the login and not on the employee
// record. The id is what is sent; roleName is used for the texts alone.
QCoro::Task<> OrgChartScreen::setRole(QJsonObject person, std::optional<qint64> roleId, QString roleName)
{
    if (m_busy)
        co_return; // one change at a time
    QPointer<OrgChartScreen> self(this);
    const std::optional<qint64> user = org_person::intOf(person, QStringLiteral("user_id"));
    // Without a user_id there is no login to give a role to, and the call ends without a message.
    if (!user)
        co_return;
    QString name = person_name::text(person.value(QStringLiteral("name")));
    if (!person.contains(QStringLiteral("name")) || person.value(QStringLiteral("name")).isNull())
        name = QStringLiteral("this person");
    bool ok = false;
    if (roleId)
        ok = co_await confirm(QStringLiteral("Give ") + name + QStringLiteral(" the ") + roleName + QStringLiteral(" role?"),
                              QStringLiteral("They get everything that role's permissions carry, and the HRMS portal "
                                             "is opened for them if it was not already. Leading a team is separate "
                                             "-- it is the \"Own Team\" permissions on the role that decide what "
                                             "they can approve."),
                              QStringLiteral("Give role"));
    else
        ok = co_await confirm(QStringLiteral("Remove ") + name + QStringLiteral(" from HRMS?"),
                              QStringLiteral("They keep their other portals, but every HRMS screen closes to them."),
                              QStringLiteral("Remove"));
    if (!self || !ok)
        co_return;
    const qint64 userId = *user;
    send::SendStep step = [userId, roleId](QString) { return send::outcomeOf(HrmsService::setHrmsRoleId(userId, roleId)); };
    // For example "role:4:2" gives user 4 role 2, and "role:4:none" removes the role. The prefix
    // keeps these prints apart from those of manager changes with the same numbers.
    const QByteArray print = "role:" + QByteArray::number(userId) + ':' +
                             (roleId ? QByteArray::number(*roleId) : QByteArray("none"));
    QCoro::Task<bool> settled = sendChange(print, step);
    const bool done = co_await std::move(settled);
    if (self && done)
        snack(roleId ? name + QStringLiteral(" is now ") + roleName + QStringLiteral(" in HRMS.")
                     : name + QStringLiteral(" has no HRMS role now."));
}

// Sends one change with the chart covered; after it (or after a time-out, to see whether it
// went) the chart is read again. True when the server took it.
QCoro::Task<bool> OrgChartScreen::sendChange(QByteArray print, send::SendStep step)
{
    QPointer<OrgChartScreen> self(this);
    // Set before render(), which shows the cover and disables the refresh button because of it.
    // While it is set, setManager() and setRole() return at their first line.
    m_busy = true;
    render();
    auto sending = m_send->run(print, step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return false;
    // A refusal changes nothing, so the chart is not read again. After a time-out the outcome is
    // unknown, and the reload shows which state the server holds.
    if (sent.ok() || sent.timedOut) {
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return false;
    }
    // Cleared after the reload, not after the send: until then the chart on show may still be the
    // one from before the change, and a next change would be judged by old reporting lines.
    m_busy = false;
    if (m_live->isLive())
        render();
    // A time-out gives false even if the reload shows that the change went through, so the caller
    // does not announce a success the server has not confirmed.
    co_return sent.ok();
}

// ---- Drawing

void OrgChartScreen::renderHeader()
{
    m_refresh->setEnabled(!m_loading && !m_busy);
    // Figures and switches are built anew on each render instead of being updated, so they carry
    // no state of their own; what they show comes from the payload, the insights and m_filters.
    clearLayout(m_figuresBox, LayoutClear::Retire);
    auto *line = new QHBoxLayout;
    line->setSpacing(7);
    // The insights count every team, nested ones included; before the first load the top
    // entries that have reports stand in.
    int teams = 0;
    if (m_hasInsights)
        teams = m_insights.teamCount;
    else
        for (const QJsonValue &v : m_payload.teams)
            teams += v.isObject() && !v.toObject().value(QStringLiteral("reports")).toArray().isEmpty() ? 1 : 0;
    const QList<std::tuple<QString, qint64, QString>> figures{
        {QStringLiteral("groups"), m_payload.headcount, QStringLiteral("people")},
        {QStringLiteral("hub"), teams, QStringLiteral("teams")},
        {QStringLiteral("layers"), org_chart::countLevels(m_payload.levels), QStringLiteral("levels")}};
    for (const auto &[icon, value, caption] : figures) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("orgFigure_") + caption);
        // The selector with the object name limits the background to the box itself; a bare rule
        // would also be inherited by the labels inside it.
        box->setStyleSheet(QStringLiteral("#orgFigure_%1{background:rgba(255,255,255,0.13);border-radius:9px;}").arg(caption));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(9, 4, 9, 4);
        row->setSpacing(5);
        row->addWidget(iconLabel(icon, 13, QColor(255, 255, 255, 178)));
        // Figures of the chart on show; before one has answered (a first load, or a failed one)
        // "—", never 0.
        row->addWidget(label(drawsAnswer() ? QString::number(value) : QStringLiteral("—"), 14,
                             Qt::white, 700));
        row->addWidget(label(caption, 10.5, QColor(255, 255, 255, 178)));
        line->addWidget(box);
    }
    if (m_payload.canManage) {
        auto *pill = label(QStringLiteral("You can edit"), 10.5, Qt::white, 600);
        pill->setObjectName(QStringLiteral("orgCanEdit"));
        pill->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.18);border-radius:10px;padding:4px 9px;"));
        line->addWidget(pill);
    }
    line->addStretch();
    m_figuresBox->addLayout(line);

    clearLayout(m_switchesBox, LayoutClear::Retire);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const QString view = m_filters.view == View::Levels  ? QStringLiteral("levels")
                         : m_filters.view == View::Teams ? QStringLiteral("teams")
                                                         : QStringLiteral("chart");
    row->addWidget(segmented({{QStringLiteral("chart"), QStringLiteral("Hierarchy")},
                              {QStringLiteral("teams"), QStringLiteral("Teams")},
                              {QStringLiteral("levels"), QStringLiteral("Levels")}},
                             view,
                             [this](const QString &v) {
                                 setView(v == u"levels"  ? View::Levels
                                         : v == u"teams" ? View::Teams
                                                         : View::Chart);
                             },
                             false, QStringLiteral("orgView")),
                   1);
    // The "All" segment has an empty value, which the callback turns into an empty optional;
    // value_or() makes the same translation the other way, so that "All" is marked when no portal
    // is chosen.
    row->addWidget(segmented({{QString(), QStringLiteral("All")},
                              {QStringLiteral("CRM"), QStringLiteral("CRM")},
                              {QStringLiteral("HRMS"), QStringLiteral("HRMS")},
                              {QStringLiteral("LMS"), QStringLiteral("LMS")}},
                             m_filters.portal.value_or(QString()),
                             [this](const QString &v) {
                                 setPortal(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
                             },
                             true, QStringLiteral("orgPortal")),
                   1);
    m_switchesBox->addLayout(row);
}

// Builds a row of equally wide buttons with the current value marked. With colourful set, a marked
// portal is filled with its own colour and white text; the entry without a value, like each marked
// button of a plain bar, is white with brand-coloured text.
QWidget *OrgChartScreen::segmented(const QList<QPair<QString, QString>> &options,
                                   const QString &current,
                                   std::function<void(const QString &)> onChange, bool colourful,
                                   const QString &name)
{
    auto *bar = new QWidget;
    bar->setObjectName(name);
    bar->setFixedHeight(32);
    bar->setStyleSheet(QStringLiteral("#%1{background:rgba(255,255,255,0.14);border-radius:9px;}").arg(name));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    for (const auto &[value, text] : options) {
        auto *b = new QPushButton(text);
        b->setObjectName(name + QLatin1Char('_') + (value.isEmpty() ? QStringLiteral("all") : value));
        const bool selected = value == current;
        const bool tinted = colourful && !value.isEmpty();
        const QColor fill = selected ? (tinted ? portalColor(value) : QColor(Qt::white)) : QColor(0, 0, 0, 0);
        const QColor ink = selected ? (tinted ? QColor(Qt::white) : QColor::fromRgba(kBrand))
                                    : QColor(255, 255, 255, 178);
        b->setFixedHeight(26);
        b->setStyleSheet(QStringLiteral("QPushButton{background:rgba(%1,%2,%3,%4);color:rgba(%5,%6,%7,%8);"
                                        "border:none;border-radius:7px;font-size:11px;font-weight:600;"
                                        "padding:0px 6px;min-height:0px;}")
                             .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF())
                             .arg(ink.red()).arg(ink.green()).arg(ink.blue()).arg(ink.alphaF()));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, onChange, value] {
            // The callback ends in render(), which clears the layout holding this very button.
            // Posting it lets the click finish first, and the copies of onChange and value do not
            // depend on the button. With the screen as context, Qt drops the call if the screen is
            // destroyed before it runs.
            QTimer::singleShot(0, this, [onChange, value] { onChange(value); });
        });
        row->addWidget(b, 1);
    }
    return bar;
}

// True when the body should show people. An error always says no. During a load the answer depends
// on whether m_state still shows the earlier rows; once a load has ended without an error it is
// yes.
bool OrgChartScreen::drawsAnswer() const
{
    // A reload of the chart on show keeps it drawn until its answer.
    return !m_error && (!m_loading || m_state->showsRows());
}

// Redraws the whole screen from the current state. The order is fixed: first the picture of the
// old view, then the rebuild, then the fade, and last the cover, which has to lie above whatever
// was added.
void OrgChartScreen::render()
{
    // Between the chart and a list the views cross-fade; any other redraw is immediate.
    const int kind = !drawsAnswer() ? (m_error ? 1 : 0) : m_filters.view == View::Chart ? 2 : 3;
    // The kinds are 0 for loading, 1 for failed, 2 for the chart and 3 for either list. Hierarchy
    // to Teams is 2 to 3 and fades; Teams to Levels stays at 3 and changes at once, as do the
    // steps into and out of loading. A hidden or empty body has no picture to fade.
    const bool crossFade = m_lastKind >= 2 && kind >= 2 && kind != m_lastKind &&
                           m_bodyWidget->isVisible() && !m_bodyWidget->size().isEmpty();
    m_lastKind = kind;
    QPixmap outgoing;
    if (crossFade) {
        // The cover is a child of the body and would be caught in the picture; it returns below if
        // a change is still running.
        m_busyCover->hide();
        outgoing = m_bodyWidget->grab();
    }
    renderView();
    if (crossFade)
        crossFadeFrom(outgoing);
    m_busyCover->setVisible(m_busy);
    // Widgets created by renderView() and the snapshot are stacked above older children, so the
    // cover is brought to the top again on each redraw.
    m_busyCover->raise();
}

void OrgChartScreen::crossFadeFrom(const QPixmap &outgoing)
{
    // The old view, painted over the new one, fades out while the new one fades in, rising
    // from 3 % of its height.
    auto *old = new OrgViewSnapshot(outgoing, m_bodyWidget);
    // The snapshot is placed by hand and not through m_body, so a further render() during the fade
    // does not clear it away with the layout's contents.
    old->setGeometry(m_bodyWidget->rect());
    old->show();
    old->raise();
    // The animation is a child of the snapshot, and its end deletes the snapshot, so both go
    // together and nothing has to keep track of them.
    auto *fade = new QVariantAnimation(old);
    fade->setObjectName(QStringLiteral("orgViewCrossFade"));
    fade->setDuration(kViewFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QVariantAnimation::valueChanged, old,
            [old](const QVariant &v) { old->setOpacity(v.toReal()); });
    connect(fade, &QVariantAnimation::finished, old, &QObject::deleteLater);
    fade->start();
    QWidget *incoming = nullptr;
    // The view itself is the last widget added, so the search runs from the end. Items that are
    // layouts, like the bar above the chart, have no widget and are passed over. If none is found,
    // the old picture fades out without a counterpart.
    for (int i = m_body->count() - 1; i >= 0 && !incoming; --i)
        if (QWidget *w = m_body->itemAt(i)->widget(); w && !w->isHidden())
            incoming = w;
    if (incoming)
        effects::enter(incoming, 0, kViewFadeMs,
                       QPoint(0, int(std::lround(m_bodyWidget->height() * 0.03))));
}

void OrgChartScreen::renderView()
{
    renderHeader();
    // The chart widget is used again from one redraw to the next, so it is taken out of the layout
    // and hidden before the layout is cleared. Left in, it would be retired with the rest and
    // m_chart would point to a discarded widget.
    if (m_chart) {
        m_body->removeWidget(m_chart);
        m_chart->hide();
    }
    clearLayout(m_body, LayoutClear::Retire);
    // Loading and failure are the view's.
    if (!drawsAnswer())
        return;
    if (m_filters.view == View::Chart) {
        renderChart();
        return;
    }
    const QList<org_chart::Row> list = rows();
    QJsonArray unplaced;
    // People without a level are gathered for the Levels view alone and pass the same filters as
    // the rows, so the footer disappears when a search matches none of them.
    if (m_filters.view == View::Levels)
        for (const QJsonValue &v : m_payload.unplaced)
            if (v.isObject() && org_chart::shown(v.toObject(), m_filters))
                unplaced.append(v);
    auto *header = new QWidget;
    auto *headCol = new QVBoxLayout(header);
    headCol->setContentsMargins(0, 0, 0, 0);
    auto *barRow = new QHBoxLayout;
    barRow->addStretch(1);
    // The factors 1, 100 and 1 give the bar almost the full width until it reaches its maximum of
    // 960; beyond that the two stretches share the rest and keep it centred. At a width of 800 it
    // gets about 784.
    barRow->addWidget(filterBar(int(list.size())), 100);
    barRow->addStretch(1);
    headCol->addLayout(barRow);
    if (m_filters.view == View::Teams && !m_filters.offTeam && !m_insights.isEmpty()) {
        QPointer<OrgChartScreen> self(this);
        // The card appears in the Teams view while the off-team filter is off. Its signal callback
        // ignores which signal was pressed and turns that filter on, after which the card is gone
        // from the next redraw.
        auto *card = new OrgInsightCard(
            m_insights, m_insightsOpen,
            [self] {
                if (self)
                    QTimer::singleShot(0, self, [self] { self->toggleInsights(); });
            },
            [self](OrgSignal) {
                if (self)
                    QTimer::singleShot(0, self, [self] { self->setOffTeam(true); });
            },
            m_cardBefore);
        // Stored after the card is built, so that each card is given the headline and open state
        // of the one before it; storing first would hand it its own values.
        m_cardBefore = {m_insights.headline, m_insightsOpen};
        card->setMaximumWidth(960);
        auto *cardRow = new QHBoxLayout;
        cardRow->setContentsMargins(0, 0, 0, 10);
        cardRow->addStretch(1);
        cardRow->addWidget(card, 100);
        cardRow->addStretch(1);
        headCol->addLayout(cardRow);
    }
    // The empty notice goes into the grid's header instead of replacing the grid, so an empty list
    // still has its filter chips and can be pulled to refresh.
    if (list.isEmpty())
        headCol->addWidget(emptyState());
    QWidget *footer = unplaced.isEmpty() ? nullptr : unplacedCard(unplaced);
    // A new view, portal, search or off-team filter replays the rows' entrance: each fades in
    // and rises 16 after 28 ms per row before it (at most 392 ms).
    const QString key = QStringLiteral("%1-%2-%3-%4")
                            .arg(m_filters.view == View::Levels ? QStringLiteral("levels") : QStringLiteral("teams"),
                                 m_filters.portal.value_or(QStringLiteral("all")), m_filters.search,
                                 m_filters.offTeam ? QStringLiteral("true") : QStringLiteral("false"));
    // Under the same key only rows the list did not hold before enter (a reload that brings
    // more); the ones already shown stay still.
    const int shownBefore = key == m_enteredKey ? m_enteredRows : 0;
    m_enteredKey = key;
    m_enteredRows = int(list.size());
    auto *grid = new WfCardGrid(
        int(list.size()),
        [this, list, shownBefore](int i) {
            QWidget *row = rowWidget(list.at(i));
            if (i >= shownBefore)
                effects::enter(row, kRowStepMs * std::min(i, kRowSteps), kRowEnterMs, QPoint(0, 16));
            return row;
        },
        1,
        QMargins(10, 12, 10, 40), new WfContent(header, true), footer ? new WfContent(footer, true) : nullptr);
    grid->setObjectName(QStringLiteral("orgList"));
    pull_to_refresh::attach(grid->scrollArea(), [this] {
        if (!m_loading)
            detach(load());
    });
    m_body->addWidget(grid, 1);
}

void OrgChartScreen::renderChart()
{
    const QJsonArray forest = org_chart::source(m_payload, m_filters);
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(10, 12, 10, 0);
    barRow->addStretch(1);
    barRow->addWidget(filterBar(org_chart::chartVisibleCount(forest, m_filters)), 100);
    barRow->addStretch(1);
    m_body->addLayout(barRow);
    if (forest.isEmpty()) {
        m_body->addWidget(emptyState(), 1);
        return;
    }
    // Created when first needed and kept afterwards, so state inside the chart widget can last
    // across redraws; later calls just give it new inputs.
    if (!m_chart) {
        m_chart = new OrgHierarchyChart(this);
        m_chart->hide();
    }
    QPointer<OrgChartScreen> self(this);
    OrgHierarchyInputs in;
    in.roots = forest;
    in.organisationName = QStringLiteral("Brevanta Capital");
    // The chart gets the address of the screen's own set, so what it opens or closes is the same
    // state that expandAll(), collapseAll() and the first load write to. That is why onToggle
    // carries no key and merely asks for a redraw.
    in.expandedKeys = &m_filters.chartExpanded;
    in.onToggle = [self] {
        if (self)
            QTimer::singleShot(0, self, [self] { self->render(); });
    };
    in.onOpen = [self](QJsonObject p) {
        if (self)
            self->openPerson(p);
    };
    in.colorOf = [](QJsonObject p) { return personColor(p); };
    in.searching = m_filters.searching();
    // The test works on a copy of the filters from this redraw, so the chart judges people by the
    // same filters its forest was built with until it gets new inputs.
    const org_chart::Filters filters = m_filters;
    in.isShown = [filters](QJsonObject p) { return org_chart::shown(p, filters); };
    // Identifies what the chart shows: portal CRM, search "ann" and epoch 2 give
    // "chart-CRM-ann-false-2". A reload or the toggling of one person leaves it unchanged, while a
    // new filter or Expand all gives a new key.
    in.frameKey = QStringLiteral("chart-%1-%2-%3-%4")
                      .arg(m_filters.portal.value_or(QStringLiteral("all")), m_filters.search,
                           m_filters.offTeam ? QStringLiteral("true") : QStringLiteral("false"))
                      .arg(m_chartEpoch);
    m_body->addWidget(m_chart, 1);
    m_chart->show();
    m_chart->setInputs(std::move(in));
}

// Shows the count, the fold links and a chip for each active filter. The count is handed in by the
// caller, which has already worked it out for the view being drawn.
QWidget *OrgChartScreen::filterBar(int count)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("orgFilterBar"));
    bar->setMaximumWidth(960);
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(7);
    auto *first = new QHBoxLayout;
    auto *countLabel = label(org_chart::countLabel(count, m_filters.view), 11.5, QColor::fromRgba(kSlate), 600);
    countLabel->setObjectName(QStringLiteral("orgCount"));
    first->addWidget(countLabel, 1);
    // With at most one entry on show there is nothing worth folding as a group, so the links are
    // left out.
    if (count > 1) {
        auto *expand = linkButton(QStringLiteral("Expand all"), QStringLiteral("unfold_more"),
                                  QColor::fromRgba(kBrand), QStringLiteral("orgExpandAll"));
        connect(expand, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { expandAll(); }); });
        auto *collapse = linkButton(QStringLiteral("Collapse all"), QStringLiteral("unfold_less"),
                                    QColor::fromRgba(kBrand), QStringLiteral("orgCollapseAll"));
        connect(collapse, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { collapseAll(); }); });
        first->addWidget(expand);
        first->addWidget(collapse);
    }
    col->addLayout(first);
    // Each chip pairs its text with the action that removes its filter, so one loop can wire them
    // alike. The actions go through the normal setters, which also keep the search field in step
    // and redraw.
    QList<std::pair<QString, std::function<void()>>> chips;
    if (m_filters.offTeam)
        chips.push_back({QStringLiteral("On no team"), [this] { setOffTeam(false); }});
    if (m_filters.portal)
        chips.push_back({*m_filters.portal, [this] { setPortal(std::nullopt); }});
    if (m_filters.searching())
        chips.push_back({QLatin1Char('"') + m_filters.search.trimmed() + QLatin1Char('"'),
                         [this] { setSearch(QString()); }});
    if (!chips.isEmpty()) {
        auto *wrap = new QWidget;
        auto *flow = new FlowLayout(wrap, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto &[text, clear] : chips) {
            auto *b = linkButton(text + QStringLiteral("  ×"), {}, QColor::fromRgba(kBrand),
                                 QStringLiteral("orgFilterChip"));
            // The chip is part of the body that its action rebuilds, hence the posted call.
            connect(b, &QPushButton::clicked, this, [this, clear] { QTimer::singleShot(0, this, clear); });
            flow->addWidget(b);
        }
        col->addWidget(wrap);
    }
    return bar;
}

// Picks the text by the most specific reason for the empty view: a search comes before the
// off-team filter, and that before the kind of view. An empty list under the off-team filter is
// good news and is worded so.
QWidget *OrgChartScreen::emptyState()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("orgEmpty"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(24, 60, 24, 24);
    col->setSpacing(12);
    col->addWidget(iconLabel(QStringLiteral("account_tree"), 52, QColor(0xBDBDBD)), 0, Qt::AlignHCenter);
    QString text;
    if (m_filters.searching())
        text = QStringLiteral("Nobody here matches that.");
    else if (m_filters.offTeam)
        text = QStringLiteral("Everybody is on a team.");
    else if (m_filters.view == View::Levels)
        text = QStringLiteral("No levels to show.");
    else
        text = QStringLiteral("No teams yet -- nobody has a reporting manager.");
    auto *l = label(text, 13, QColor::fromRgba(kSlate), 400, true);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    // The guide is offered where the list is empty because no teams exist, not where a search or
    // the off-team filter emptied it.
    if (m_filters.view == View::Teams && !m_filters.searching() && !m_filters.offTeam) {
        auto *how = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), QColor::fromRgba(kBrand), 16),
                                    QStringLiteral("How teams work"));
        how->setObjectName(QStringLiteral("orgHowTeamsWork"));
        workforce_ui::wfSecondaryButton(how, QColor::fromRgba(kBrand));
        connect(how, &QPushButton::clicked, this, [this] { detach(OrgGuideSheet::show(this)); });
        col->addWidget(how, 0, Qt::AlignHCenter);
    }
    return box;
}

// Builds one line of a list from a node, whose fields differ by view: in Levels a node is a level
// with its people, in Teams it is a person with reports. The first part chooses colour, leading
// widget, title and chips for either kind; the rest lays them out in the same card.
QWidget *OrgChartScreen::rowWidget(const org_chart::Row &row)
{
    const QJsonObject &node = row.node;
    const bool levels = m_filters.view == View::Levels;
    QColor color;
    QWidget *leading = nullptr;
    QString title;
    QList<QWidget *> chips;
    QWidget *body = nullptr;
    if (levels) {
        const QJsonValue portal = node.value(QStringLiteral("portal"));
        color = portalColor(portal.toString());
        // A level without a parent is a top one. Its icon takes precedence over the admin shield,
        // but the ADMIN chip is still added for an admin tier.
        const bool top = node.value(QStringLiteral("parent_id")).isNull() ||
                         node.value(QStringLiteral("parent_id")).isUndefined();
        const bool admin = node.value(QStringLiteral("is_admin_tier")) == QJsonValue(true);
        leading = iconLabel(top ? QStringLiteral("workspace_premium")
                                : (admin ? QStringLiteral("shield") : QStringLiteral("badge")),
                            18, color);
        title = person_name::text(node.value(QStringLiteral("title")));
        // The name steps in when the node has no title key at all; a title that is present but
        // null does not trigger it.
        if (node.value(QStringLiteral("title")).isUndefined())
            title = person_name::text(node.value(QStringLiteral("name")));
        chips << chip(portal.isNull() || portal.isUndefined() ? QStringLiteral("ALL") : portal.toString(), color);
        if (admin)
            chips << chip(QStringLiteral("ADMIN"), QColor::fromRgba(kPurple), true);
        chips << chip(QStringLiteral("Rank ") + (node.value(QStringLiteral("rank")).isUndefined()
                                                     ? QStringLiteral("0")
                                                     : person_name::text(node.value(QStringLiteral("rank")))),
                      QColor::fromRgba(kBlueGrey));
        const QJsonArray people = node.value(QStringLiteral("people")).toArray();
        if (!people.isEmpty()) {
            body = new QWidget;
            auto *flow = new FlowLayout(body, 6, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const QJsonValue &p : people) {
                if (!p.isObject())
                    continue;
                auto *pc = new QWidget;
                pc->setObjectName(QStringLiteral("orgPersonChip"));
                {
                    QPointer<OrgChartScreen> self(this);
                    const QJsonObject who = p.toObject();
                    // In the Levels view the person chips are what can be pressed; the card around
                    // them stands for a level and gets no click handler.
                    employee_ui::onLeftClick(pc, [self, who] {
                        if (self)
                            QTimer::singleShot(0, self, [self, who] { self->openPerson(who); });
                    });
                }
                auto *pr = new QHBoxLayout(pc);
                pr->setContentsMargins(4, 3, 10, 3);
                pr->setSpacing(7);
                pr->addWidget(avatar(p.toObject(), color));
                pr->addWidget(label(person_name::text(p.toObject().value(QStringLiteral("name"))), 12, QColor(0, 0, 0, 222)));
                flow->addWidget(pc);
            }
        }
    } else {
        const bool noTeam = org_chart::onNoTeam(node, row.depth());
        // Red for a person on no team outranks the portal colour and also tints the avatar and the
        // card's edge.
        color = noTeam ? QColor::fromRgba(kNoTeam) : personColor(node);
        leading = avatar(node, color);
        title = person_name::text(node.value(QStringLiteral("name")));
        const int reports = int(node.value(QStringLiteral("reports")).toArray().size());
        if (const QString level = person_name::text(node.value(QStringLiteral("level"))); !level.isEmpty())
            chips << chip(level, levelTitleColor(level));
        if (const QString d = person_name::text(node.value(QStringLiteral("designation"))); !d.isEmpty())
            chips << chip(d, personColor(node));
        // An HRMS admin with reports gets the admin chip instead of TEAM LEAD, while the number of
        // reports is shown in both cases.
        if (node.value(QStringLiteral("is_hrms_admin")) == QJsonValue(true))
            chips << chip(QStringLiteral("HRMS ADMIN"), QColor::fromRgba(kPurple), true);
        else if (reports > 0)
            chips << chip(QStringLiteral("TEAM LEAD"), QColor::fromRgba(kIndigo));
        if (reports > 0)
            chips << chip(QStringLiteral("%1 report%2").arg(reports).arg(reports == 1 ? "" : "s"),
                          QColor::fromRgba(kBlueGrey));
        if (noTeam)
            chips << chip(QStringLiteral("NO TEAM"), QColor::fromRgba(kNoTeam), true);
        if (const QString code = person_name::text(node.value(QStringLiteral("employee_code"))); !code.isEmpty())
            chips << chip(code, QColor::fromRgba(kBlueGrey));
    }
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("orgRow"));
    outer->setMaximumWidth(960);
    auto *line = new QHBoxLayout(outer);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    if (row.depth() > 0)
        line->addWidget(new GuideLines(row.guides, row.last));
    auto *cardBox = new QWidget;
    cardBox->setObjectName(QStringLiteral("orgRowCard"));
    cardBox->setStyleSheet(QStringLiteral("#orgRowCard{background:white;border-radius:12px;border-left:3px solid %1;}")
                               .arg(color.name()));
    if (!levels) {
        QPointer<OrgChartScreen> self(this);
        // The lambda captures node by value, which copies the object even though node is a
        // reference here. It can therefore be used after the row it came from has gone.
        employee_ui::onLeftClick(cardBox, [self, node] {
            if (self)
                QTimer::singleShot(0, self, [self, node] { self->openPerson(node); });
        });
    }
    auto *cardRow = new QHBoxLayout(cardBox);
    cardRow->setContentsMargins(8, 8, 6, 8);
    cardRow->setSpacing(8);
    auto *lead = new QWidget;
    // A fixed width keeps the titles of one depth aligned, whether an 18 px icon or a 30 px avatar
    // stands in front.
    lead->setFixedWidth(34);
    auto *leadBox = new QVBoxLayout(lead);
    leadBox->setContentsMargins(0, 0, 0, 0);
    leadBox->addWidget(leading, 0, Qt::AlignCenter);
    cardRow->addWidget(lead);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto *titleLabel = label(title, 14, QColor(0, 0, 0, 222), 600);
    titleLabel->setObjectName(QStringLiteral("orgRowTitle"));
    texts->addWidget(titleLabel);
    if (!chips.isEmpty()) {
        auto *wrap = new QWidget;
        auto *flow = new FlowLayout(wrap, 5, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (QWidget *c : chips)
            flow->addWidget(c);
        texts->addWidget(wrap);
    }
    if (body)
        texts->addWidget(body);
    cardRow->addLayout(texts, 1);
    if (row.hasChildren) {
        auto *fold = new QToolButton;
        fold->setObjectName(QStringLiteral("orgFold"));
        fold->setAutoRaise(true);
        fold->setToolTip(row.folded ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
        fold->setIcon(icons::icon(row.folded ? QStringLiteral("chevron_right") : QStringLiteral("expand_more"),
                                  QColor(0x757575), 20));
        fold->setMinimumSize(30, 30);
        // The key is worked out while the row is built, so the later click folds this row even if
        // the view has changed by then.
        const QString key = org_chart::rowKey(node, m_filters.view);
        connect(fold, &QToolButton::clicked, this, [this, key] {
            QTimer::singleShot(0, this, [this, key] { toggleFold(key); });
        });
        cardRow->addWidget(fold, 0, Qt::AlignVCenter);
    }
    auto *cardWrap = new QVBoxLayout;
    // The gap of 8 to the next card lies inside the row, beside the guide lines. They span the
    // row's full height and so run through the gap instead of breaking off at each card.
    cardWrap->setContentsMargins(0, 0, 0, 8);
    cardWrap->addWidget(cardBox);
    line->addLayout(cardWrap, 1);
    return outer;
}

// The card below the levels for people without one. renderView() calls it with a filtered list
// that is not empty, so the number in its title counts the people matching the current filters,
// not the whole organisation.
QWidget *OrgChartScreen::unplacedCard(const QJsonArray &people)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("orgUnplaced"));
    box->setMaximumWidth(960);
    box->setStyleSheet(QStringLiteral("#orgUnplaced{background:#FFF8E1;border:1px solid #FFE082;border-radius:12px;}"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("help_outline"), 16, QColor(0xFF6F00)));
    head->addWidget(label(QStringLiteral("Not placed on any level (%1)").arg(people.size()), 13, QColor(0xFF6F00), 600), 1);
    col->addLayout(head);
    col->addWidget(label(QStringLiteral("Levels are set from Access → Manage Users."), 11, QColor(0xFF6F00)));
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 8, 0, 0);
    for (const QJsonValue &p : people) {
        auto *pc = new QWidget;
        auto *pr = new QHBoxLayout(pc);
        pr->setContentsMargins(4, 3, 10, 3);
        pr->setSpacing(7);
        pr->addWidget(avatar(p.toObject(), QColor(0xFF8F00)));
        pr->addWidget(label(person_name::text(p.toObject().value(QStringLiteral("name"))), 12, QColor(0, 0, 0, 222)));
        flow->addWidget(pc);
    }
    col->addWidget(wrap);
    return box;
}
