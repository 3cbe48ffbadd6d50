/*
 * Builds an owner's screen for switching WhatsApp features and choosing who gets them, drawn from
 * one set of admin data held in m_data. load() replaces that data as a whole, save() merges a
 * single changed feature into it, and both end in render(), which throws away the header and
 * feature cards and builds them afresh. Filter, search text, collapsed modules and the focused
 * feature live in members, so they outlast each rebuild. The cards hold copies of the features
 * they show, and their buttons lead through toggleRole(), addPerson() or removePerson() to save().
 * Code that resumes after a co_await first checks that the screen still exists, then looks
 * features up again by key, because m_data may have been replaced meanwhile.
 */
#include "features/wa_control/screens/whatsapp_control_screen.h"

#include "features/wa_control/people/wa_control_people_tab.h"
#include "features/wa_control/report/wa_control_report_tab.h"
#include "features/wa_control/welcome/wa_welcome.h"
#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/send/send_guard.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/widgets/portal_page_shell.h"

#include "core/theme/icons.h"
#include "core/screen_openers.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"

#include <algorithm>
#include <memory>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace wa_control_widgets;
using Show = WhatsAppControlScreen::Show;

namespace {

// The order here is the order of the sections on the Features tab; moduleOrder() puts keys that
// aren't in this list after these.
const QStringList kModules{QStringLiteral("LMS"), QStringLiteral("CRM"), QStringLiteral("HRMS"),
                           QStringLiteral("CORE")};
// The position in this list sets the chip's place in the row and its object name, so moving an
// entry renames chips: Show::useful is waControlChip_0 and Show::all is waControlChip_6.
const QList<Show> kShows{Show::useful, Show::live,      Show::planned, Show::on,
                         Show::off,    Show::attention, Show::all};
// Header width in pixels from which the tiles share one row; below it they get a fixed width and
// scroll sideways.
constexpr int kWideHeader = 720;
constexpr int kLockSize = 40;

QString moduleTitle(const QString &key)
{
    if (key == u"LMS")
        return QStringLiteral("LMS \u2192 WhatsApp messages to leads");
    if (key == u"CRM")
        return QStringLiteral("CRM \u2192 WhatsApp messages to clients");
    if (key == u"HRMS")
        return QStringLiteral("HRMS \u2192 WhatsApp messages to employees");
    if (key == u"CORE")
        return QStringLiteral("Core \u2192 the WhatsApp engine");
    // A module without a title here still gets a section, headed by its bare key.
    return key;
}

// The four known modules first, then every other module key in the answer's order.
QStringList moduleOrder(const WaAdminData &data)
{
    // Starts from the known modules even if the data has none of them; renderFeatures() leaves out
    // a section with nothing to show. The contains() test keeps a known module from appearing
    // twice.
    QStringList out = kModules;
    for (const auto &m : data.modules)
        if (!out.contains(m.first))
            out.append(m.first);
    return out;
}

QString note(const QString &fg, const QString &bg)
{
    return QStringLiteral("color: %1; background: %2; padding: 6px 8px; border-radius: 8px;")
        .arg(fg, bg);
}

// The style text is pasted in front of further declarations inside the same braces, so it must end
// with a semicolon or the rule won't parse.
QPushButton *chipButton(const QString &label, const QString &name, const QString &style,
                        QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: 12px; padding: 3px 10px; }")
                         .arg(style));
    return b;
}

} // namespace

WhatsAppControlScreen::WhatsAppControlScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waControlScreen"));
    // load() and save() ask this after each await, next to the QPointer test, before they touch
    // the screen.
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("WhatsApp Control");
    options.showCategoryBar = false;
    // The callbacks below can be called after the screen is gone, so they hold a QPointer, which
    // turns null when the widget is destroyed.
    QPointer<WhatsAppControlScreen> self(this);
    options.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->refreshAll();
    };
    // buildBody() creates m_header, m_tabs, m_state and the other widgets that render() and load()
    // use without null checks, so it has to run before either of them.
    options.builder = PortalPageShell::holding(buildBody());
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    // Clicks the first visible button whose object name starts with the prefix, so
    // "waControlGrant_" hits the first card that offers a grant. It does nothing when no such
    // button is on show, for instance before the data has arrived or on another tab, and click()
    // has no effect on a disabled button.
    const auto press = [self](const QString &prefix) {
        if (!self)
            return;
        for (QPushButton *b : self->findChildren<QPushButton *>())
            if (b->objectName().startsWith(prefix) && b->isVisible()) {
                b->click();
                return;
            }
    };
    screen_openers::declare(this, QStringLiteral("feature guide"),
                            [press] { press(QStringLiteral("waControlExplain_")); });
    screen_openers::declare(this, QStringLiteral("ask AI"),
                            [press] { press(QStringLiteral("waControlAskAi")); });
    screen_openers::declare(this, QStringLiteral("grant person"),
                            [press] { press(QStringLiteral("waControlGrant_")); });
    // Index 2 is the third tab added in buildBody().
    screen_openers::declare(this, QStringLiteral("report tab"), [self] {
        if (self && self->m_tabs)
            self->m_tabs->setCurrentIndex(2);
    });
    render();
    detach(load());
}

WhatsAppControlScreen::~WhatsAppControlScreen() = default;

// Makes the parts that live as long as the screen. Header tiles, chips and feature cards are left
// empty here and filled by the render methods.
QWidget *WhatsAppControlScreen::buildBody()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("waControlBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(body);
    auto *cv = new QVBoxLayout(content);
    cv->setContentsMargins(16, 12, 16, 0);
    m_header = new QWidget(content);
    m_header->setObjectName(QStringLiteral("waControlHeader"));
    // renderHeader() fetches this layout again and casts it to QHBoxLayout without a check, so the
    // header must have it from the start.
    new QHBoxLayout(m_header);
    cv->addWidget(m_header);
    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("waControlTabs"));
    cv->addWidget(m_tabs, 1);

    auto *features = new QWidget(m_tabs);
    auto *fv = new QVBoxLayout(features);
    m_searchField = new QLineEdit(features);
    m_searchField->setObjectName(QStringLiteral("waControlSearch"));
    m_searchField->setPlaceholderText(
        QStringLiteral("Search features (name, benefit, category)..."));
    m_searchField->setClearButtonEnabled(true);
    // A typed search drops the highlight set by openFeature(). Only the feature list is redrawn,
    // as nothing in the header depends on the search.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_search = t;
        m_focused.clear();
        renderFeatures();
    });
    fv->addWidget(m_searchField);
    auto *chipScroll = new QScrollArea(features);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(44);
    m_chips = new QWidget(chipScroll);
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 4, 0, 4);
    chipScroll->setWidget(m_chips);
    fv->addWidget(chipScroll);
    m_featureScroll = new QScrollArea(features);
    m_featureScroll->setObjectName(QStringLiteral("waControlFeatures"));
    m_featureScroll->setFrameShape(QFrame::NoFrame);
    m_featureScroll->setWidgetResizable(true);
    fv->addWidget(m_featureScroll, 1);
    // The order of the addTab() calls fixes the indexes used elsewhere: 0 for Features, 1 for
    // People, 2 for Report. A tab inserted in between would misdirect the header tiles,
    // openFeature() and the report opener.
    m_tabs->addTab(features, QStringLiteral("Features"));
    // The tab gets a function rather than a pointer to the data, because each successful load
    // frees the old WaAdminData. The function gives null until the first load succeeds, and its
    // result must not be kept across a reload.
    m_peopleTab = new WaControlPeopleTab(
        [this]() -> const WaAdminData * { return m_data.get(); },
        [this] {
            // Person lists on the Features tab wait for the data read after this change.
            ++m_peopleChanges;
            // While this is set, the person chips and the grant and block buttons are disabled,
            // since they would send whole lists built from data older than the change. The
            // render() call makes that visible at once; a successful load lifts it.
            m_peopleStale = true;
            render();
            detach(load());
        },
        m_tabs);
    m_tabs->addTab(m_peopleTab, QStringLiteral("People"));
    QPointer<WhatsAppControlScreen> self(this);
    m_reportTab = new WaControlReportTab(
        [self](const QString &key) {
            if (self)
                self->openFeature(key);
        },
        m_tabs);
    // Qt reads a single ampersand in a tab label as a shortcut mark; the doubled one shows as
    // "Report & AI".
    m_tabs->addTab(m_reportTab, QStringLiteral("Report && AI"));
    // Wraps the whole content, header included, so loading and failure are shown for the page and
    // not per tab.
    m_state = new LoadedStateView(content, body);
    m_state->setObjectName(QStringLiteral("waControlState"));
    m_state->setFailureIcon(icons::icon(QStringLiteral("lock"), QColor(0x64748B), kLockSize)
                                .pixmap(kLockSize, kLockSize));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    v->addWidget(m_state);
    return body;
}

// ---- state ----

bool WhatsAppControlScreen::needsLook(const WaFeature &f, const WaAdminData &data)
{
    // A feature needs a look for any of three reasons: it is on but reaches nobody, it is on but
    // not live, or it still lists a legacy role. The last one counts even when the feature is off.
    if (f.onButUnreachable() || (f.is_active && !f.live))
        return true;
    for (const WaRoleOption &legacy : data.legacy_role_options)
        if (f.allowed_roles.contains(legacy.token))
            return true;
    return false;
}

QString WhatsAppControlScreen::chipLabel(Show filter)
{
    switch (filter) {
    case Show::useful: return QStringLiteral("Built or on");
    case Show::live: return QStringLiteral("Built (live)");
    case Show::planned: return QStringLiteral("Planned (not built)");
    case Show::on: return QStringLiteral("On");
    case Show::off: return QStringLiteral("Off");
    case Show::attention: return QStringLiteral("Needs a look");
    case Show::all: return QStringLiteral("All");
    }
    // Reached only for a value outside the enum, as the switch covers each enumerator.
    return {};
}

// Counts over all features, whatever the search says. Some figures are the totals carried in the
// data, others are counted here with the same tests as matches(). With total 40 and active 12, Off
// shows 28.
qint64 WhatsAppControlScreen::chipCount(Show filter, const WaAdminData &data)
{
    const QList<WaFeature> all = data.all();
    const auto countIf = [&all](auto pred) {
        return qint64(std::count_if(all.cbegin(), all.cend(), pred));
    };
    switch (filter) {
    case Show::useful: return countIf([](const WaFeature &f) { return f.live || f.is_active; });
    case Show::live: return data.live;
    // Counts each feature that isn't live, also one whose switch is on, so the same feature can
    // count under Planned, On and Needs a look.
    case Show::planned: return countIf([](const WaFeature &f) { return !f.live; });
    case Show::on: return data.active;
    case Show::off: return data.total - data.active;
    case Show::attention:
        return countIf([&data](const WaFeature &f) { return needsLook(f, data); });
    case Show::all: return data.total;
    }
    return 0;
}

// A reach of 1 gives "1 person can use this (root always can)." and 5 gives "5 people can use this
// (root always can)." featureCard() uses it only from 1 upwards and has its own text for 0.
QString WhatsAppControlScreen::reachText(qint64 reach)
{
    return QString::number(reach) + QLatin1Char(' ') +
           (reach == 1 ? QStringLiteral("person") : QStringLiteral("people")) +
           QStringLiteral(" can use this (root always can).");
}

bool WhatsAppControlScreen::matches(const WaFeature &f) const
{
    // Surrounding blanks and letter case don't count, so " Fee " finds "fee reminder". The fields
    // below are lowered too, which this relies on.
    const QString q = m_search.trimmed().toLower();
    // The default filter hides features that are neither live nor on. A search widens it to all,
    // so such a feature can still be found by name; any other filter stays in force together with
    // the search. m_filter itself is not changed, so its chip stays marked.
    Show show = m_filter;
    if (show == Show::useful && !q.isEmpty())
        show = Show::all;
    bool pass = true;
    switch (show) {
    case Show::useful: pass = f.live || f.is_active; break;
    case Show::live: pass = f.live; break;
    case Show::planned: pass = !f.live; break;
    case Show::on: pass = f.is_active; break;
    case Show::off: pass = !f.is_active; break;
    case Show::attention: pass = m_data && needsLook(f, *m_data); break;
    case Show::all: break;
    }
    if (!pass || q.isEmpty())
        return pass;
    return f.name.toLower().contains(q) || f.description.toLower().contains(q) ||
           f.category.toLower().contains(q) || f.key.toLower().contains(q);
}

// The keys that pass filter and search, in the order the sections are drawn. Features in a
// collapsed module are included although their cards aren't built.
QStringList WhatsAppControlScreen::shownKeys() const
{
    QStringList out;
    if (!m_data)
        return out;
    for (const QString &module : moduleOrder(*m_data))
        for (const WaFeature &f : m_data->moduleFeatures(module))
            if (matches(f))
                out << f.key;
    return out;
}

void WhatsAppControlScreen::setFilter(Show filter)
{
    // The full render() also redraws the chips, which is how the new filter gets marked.
    m_filter = filter;
    m_focused.clear();
    render();
}

// Brings one feature into view from the report tab or the AI answer. An unknown key, or a call
// before any data is there, leaves the screen as it is, even the current tab.
void WhatsAppControlScreen::openFeature(const QString &key)
{
    if (!m_data)
        return;
    // Holds its own copy of the feature, so it stays valid while the calls below redraw the list.
    const std::optional<WaFeature> f = m_data->byKey(key);
    if (!f)
        return;
    m_tabs->setCurrentIndex(0);
    // The feature may be neither live nor on, so any narrower filter could hide it.
    m_filter = Show::all;
    m_searchField->setText(f->name); // clears the focus; set again below
    m_search = f->name;
    // Cards of a collapsed module aren't built, so the module has to be opened for the card to
    // appear.
    m_collapsed.remove(f->module);
    // Must come after setText(): its textChanged handler runs at once and clears m_focused.
    m_focused = key;
    render();
}

// ---- loading and saving ----

QCoro::Task<> WhatsAppControlScreen::load()
{
    QPointer<WhatsAppControlScreen> self(this);
    // Every load reads the one page again: over features on show it runs under them, and its
    // failure keeps them on show, not current; a first load shows the spinner.
    const int ticket = m_state->beginReload();
    // Numbers the loads so that only the newest one may change the screen. If load 3 starts while
    // load 2 is still waiting, load 2 finds 2 != 3 on its return and stops, whether it succeeded
    // or failed.
    const quint64 seq = ++m_loadSeq;
    // Remembers how many people changes had happened when the read began, for the comparison
    // below.
    const quint64 changes = m_peopleChanges;
    try {
        auto loaded = std::make_unique<WaAdminData>(co_await WhatsAppControlService::fetchAdmin());
        // The order matters: self has to be tested first, since m_live and m_loadSeq are members
        // of the screen.
        if (!self || !m_live->isLive() || seq != m_loadSeq)
            co_return;
        // Frees the previous data. Pointers and references into the old object end here, so
        // callers look their feature up again after an await.
        m_data = std::move(loaded);
        // The lists count as current only if no person change came in during the read. If the
        // count was 4 at the start and is 5 now, the answer may predate the fifth change and the
        // person buttons stay disabled.
        if (changes == m_peopleChanges)
            m_peopleStale = false;
        render();
        m_state->succeed(ticket, 1);
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || seq != m_loadSeq)
            co_return;
        // m_data and m_peopleStale are left alone on failure, so person lists that were waiting
        // for a fresh read go on waiting until a load succeeds.
        showFailure(ticket, waError(e));
    }
}

QCoro::Task<> WhatsAppControlScreen::refreshAll()
{
    // The screen may be destroyed while load() waits, so m_reportTab can be read only after this
    // pointer is checked. load() handles its own std::exception failures, so the report is
    // reloaded even when the features could not be read.
    QPointer<WhatsAppControlScreen> self(this);
    co_await load();
    // The report tab reloads once it has been shown.
    if (self && m_reportTab && m_reportTab->report())
        co_await m_reportTab->reload();
}

namespace {

// Whether feature holds every value the change set.
bool holds(const WaFeature &feature, const WaFeaturePatch &values)
{
    // Both sides are sorted before they are compared, so the order in which the people come back
    // doesn't matter: [7, 3] and [3, 7] are equal.
    const auto ids = [](const QList<WaPerson> &people) {
        QList<qint64> out;
        for (const WaPerson &p : people)
            out << p.id;
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto sorted = [](QList<qint64> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // A field the patch leaves unset is skipped, here and below; only what was sent has to match.
    // A list that is set but empty does count, and asks for an empty list on the feature.
    if (values.isActive && feature.is_active != *values.isActive)
        return false;
    if (values.allowedRoles) {
        QStringList want = *values.allowedRoles, have = feature.allowed_roles;
        want.sort();
        have.sort();
        if (want != have)
            return false;
    }
    if (values.allowedUsers && ids(feature.allowed_users) != sorted(*values.allowedUsers))
        return false;
    if (values.blockedUsers && ids(feature.blocked_users) != sorted(*values.blockedUsers))
        return false;
    return true;
}

} // namespace

// Sends one change, shows the feature as saving meanwhile, and merges the answer into m_data. Key
// and values are taken by value because the coroutine outlives the call: callers pass locals or a
// key from a card that render() replaces.
QCoro::Task<> WhatsAppControlScreen::save(QString key, WaFeaturePatch values)
{
    // One save per feature at a time; a second one is dropped, not queued. Other features can be
    // saved in parallel.
    if (m_saving.contains(key))
        co_return;
    QPointer<WhatsAppControlScreen> self(this);
    m_saving.insert(key);
    // Redraws at once, so the card shows a spinner in place of its switch and its person buttons
    // are disabled.
    render();
    // One guard per feature: its texts, and after a time-out a check that reads the features
    // again for the values sent.
    send::SendGuard *&guard = m_sends[key];
    // The guard is made on the first save of a feature and reused for later ones. The variable is
    // a reference into m_sends, so a new guard is stored there directly; it isn't used after the
    // await below, when other saves may have added entries.
    if (!guard) {
        guard = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
        guard->setNotifier([this](const QString &text, send::SendGuard::Tone) { snack(text); });
        // Plain failures are reported by the "Save failed" message further down, so the guard
        // isn't to show them as well.
        guard->setShowsErrors(false);
    }
    // Shared by both steps below: the feature comes either from the reply to the patch or, if that
    // was lost, from the check's new read.
    auto answer = std::make_shared<std::optional<WaFeature>>();
    // Turns each exception into an Outcome, so a failed request reaches the code after the await
    // as a value. The captures belong to the lambda object and not to the coroutine, which is why
    // step and check are named locals that last until that await is over.
    const send::SendStep step = [key, values, answer](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto patching = WhatsAppControlService::patch(key, values);
            WaFeature got = co_await std::move(patching);
            *answer = std::move(got);
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // Reads all features again and compares the one that was sent. If it holds the sent values the
    // change did arrive; if it doesn't, or the feature is gone, the answer is notFound; a failed
    // read leaves the matter open.
    const send::CheckStep check = [key, values, answer]() -> QCoro::Task<send::CheckResult> {
        try {
            auto reading = WhatsAppControlService::fetchAdmin();
            const WaAdminData data = co_await std::move(reading);
            const std::optional<WaFeature> now = data.byKey(key);
            if (now && holds(*now, values)) {
                *answer = *now;
                co_return send::CheckResult::found();
            }
            co_return send::CheckResult::notFound();
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
        }
    };
    // Describes the change as text for the fingerprint. Both person lists write their "|u:" mark
    // even when unset, so the position tells them apart: granting person 3 on feature "x" gives
    // "x|u:3,|u:", blocking the same person gives "x|u:|u:3,".
    QByteArray print = key.toUtf8();
    if (values.isActive)
        print += *values.isActive ? "|on" : "|off";
    if (values.allowedRoles)
        print += "|r:" + values.allowedRoles->join(QLatin1Char(',')).toUtf8();
    for (const auto *list : {&values.allowedUsers, &values.blockedUsers}) {
        print += "|u:";
        if (*list)
            for (qint64 id : **list)
                print += QByteArray::number(id) + ',';
    }
    auto sending = guard->run(send::fingerprint(print), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // Nothing of the screen may be touched once it is gone, not even m_saving.
    if (!self || !m_live->isLive())
        co_return;
    // A success changes m_data in place and needs no reload. The feature is looked up again
    // because a load may have replaced m_data during the wait; if the new data lacks it, the
    // answer isn't merged.
    if (outcome.ok() && *answer) {
        if (m_data) {
            if (WaFeature *f = m_data->find(key))
                f->absorb(**answer);
            // Brings the totals in line with the changed feature; the header tiles and several
            // chips read them.
            m_data->recount();
        }
    } else if (!outcome.ok() && !outcome.timedOut && outcome.kind != send::Outcome::Kind::Ignored) {
        // Time-outs and ignored sends don't come here, so the screen adds no failure message of
        // its own for them.
        snack(QStringLiteral("Save failed: ") + outcome.message);
    }
    // Has to precede render(), or the card would be drawn with its spinner again. After a failure
    // the new switch is set from m_data, so it shows the state from before the tap.
    m_saving.remove(key);
    render();
}

// A ticked role is removed, an unticked one added, and the whole list is sent: with A and B
// ticked, tapping B sends [A] and tapping C sends [A, B, C]. Legacy chips use this too; they are
// shown only while ticked, so a tap on one removes it.
void WhatsAppControlScreen::toggleRole(const WaFeature &f, const QString &token)
{
    if (m_saving.contains(f.key))
        return;
    QStringList roles = f.allowed_roles;
    if (roles.contains(token))
        roles.removeAll(token);
    else
        roles.append(token);
    WaFeaturePatch p;
    p.allowedRoles = roles;
    detach(save(f.key, p));
}

// Takes a copy of the feature, as the card it came from may be rebuilt while the picker is open.
QCoro::Task<> WhatsAppControlScreen::addPerson(WaFeature f, bool block)
{
    if (m_saving.contains(f.key) || m_peopleStale)
        co_return;
    QPointer<WhatsAppControlScreen> self(this);
    // Holds the people on either list, so that the picker can leave out someone who is already
    // granted or blocked.
    QSet<qint64> exclude;
    for (const WaPerson &p : f.allowed_users)
        exclude.insert(p.id);
    for (const WaPerson &p : f.blocked_users)
        exclude.insert(p.id);
    const QString quoted = QLatin1Char('"') + f.name + QLatin1Char('"');
    const QString title =
        block ? QStringLiteral("Block a person") : QStringLiteral("Grant to a person");
    const QString line = block ? QStringLiteral("They won't get ") + quoted +
                                     QStringLiteral(" even if their role is ticked.")
                               : QStringLiteral("They get ") + quoted +
                                     QStringLiteral(" whatever their role.");
    const std::optional<WaPerson> picked = co_await pickPerson(this, title, line, exclude);
    // Tests everything again, since the user may take any time to choose: the screen may have
    // closed, another save of this feature may be running, or the People tab may have made the
    // lists stale. An empty result means nobody was picked.
    if (!self || !picked || !m_data || m_peopleStale || m_saving.contains(f.key))
        co_return;
    // The lists as they stand now: another change may have landed while the picker was open.
    const WaFeature *now = m_data->find(f.key);
    if (!now)
        co_return;
    // The patch carries the full list and not just the new person: with 4 and 7 already granted,
    // picking 9 sends [4, 7, 9]. A list with only 9 would ask for the others to be dropped.
    QList<qint64> ids;
    for (const WaPerson &p : block ? now->blocked_users : now->allowed_users)
        ids.append(p.id);
    // The person may have been added while the picker was open; the list then stays as it is and
    // is still sent.
    if (!ids.contains(picked->id))
        ids.append(picked->id);
    // Only one of the two lists is set. The other stays unset, so it isn't part of the change.
    WaFeaturePatch patch;
    (block ? patch.blockedUsers : patch.allowedUsers) = ids;
    co_await save(f.key, patch);
}

// Sends the list without this person, built from the copy the chip was made with: removing 7 from
// [4, 7, 9] sends [4, 9]. Removing the last person sends a list that is set but empty, which
// differs from leaving it unset.
void WhatsAppControlScreen::removePerson(const WaFeature &f, qint64 personId, bool blocked)
{
    // The chips are disabled in the same two cases; this also covers a call that doesn't come from
    // a chip.
    if (m_saving.contains(f.key) || m_peopleStale)
        return;
    QList<qint64> ids;
    for (const WaPerson &p : blocked ? f.blocked_users : f.allowed_users)
        if (p.id != personId)
            ids.append(p.id);
    WaFeaturePatch patch;
    (blocked ? patch.blockedUsers : patch.allowedUsers) = ids;
    detach(save(f.key, patch));
}

void WhatsAppControlScreen::snack(const QString &t)
{
    // A save can end while the screen is hidden; its message is then dropped and not shown later.
    if (isVisible())
        SnackBar::show(this, t, SnackBar::Kind::Error);
}

// ---- showing the state ----

void WhatsAppControlScreen::render()
{
    // Until a first load succeeds there is nothing to draw, and the state view shows the loading
    // or the failure.
    if (!m_data)
        return;
    renderHeader();
    renderFeatures();
}

void WhatsAppControlScreen::showFailure(int ticket, const QString &error)
{
    // The server refuses everyone but the owner (root) account.
    if (error.toLower().contains(QStringLiteral("root"))) {
        // Chosen when the word "root" occurs anywhere in the error, in any letter case. The
        // server's own text is replaced by the explanation below.
        m_state->setFailureTitle(QStringLiteral("Owner-only screen"));
        m_state->fail(ticket, QStringLiteral("Turning WhatsApp features on/off and choosing who "
                                             "gets them is done only from the owner (root) "
                                             "account."));
    } else {
        // Takes back the owner-only title, which an earlier failure may have left on the view.
        m_state->setFailureTitle(QString());
        m_state->fail(ticket, error.trimmed().isEmpty() ? QStringLiteral("Error") : error);
    }
}

// The tiles are rebuilt only when the width crosses the limit, because the wide and the narrow
// header consist of different widgets; other resizes leave them to the layout.
void WhatsAppControlScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = m_header && m_header->width() >= kWideHeader;
    if (wide != m_wideHeader && m_data) {
        m_wideHeader = wide;
        renderHeader();
    }
}

void WhatsAppControlScreen::renderHeader()
{
    if (!m_data)
        return;
    const WaAdminData &d = *m_data;
    // Before the first layout the header's own width says little, so a width of 0 counts as wide
    // and the screen's width is asked too. The 32 added there equals the two side margins of 16
    // that buildBody() gives the content.
    m_wideHeader = m_header->width() >= kWideHeader || m_header->width() == 0 ||
                   width() >= kWideHeader + 32;
    QLayout *old = m_header->layout();
    // The rebuild can be started by a click on one of the tiles being cleared. Deleting later
    // keeps that button alive until its click handler has returned.
    clearLayout(old, LayoutClear::DeleteLater);
    auto *row = qobject_cast<QHBoxLayout *>(old);
    row->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QWidget;
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    // Kept in a variable because the attention tile uses it twice, for its figure and to turn grey
    // when there is nothing to look at.
    const qint64 attention = chipCount(Show::attention, d);
    // The name goes into the object names of the button and its figure. A tile without a tap
    // function gets the plain arrow cursor and no click.
    struct Tile
    {
        QString name, figure, line;
        std::function<void()> tap;
        QString colour;
    };
    // The first three tiles lead to the Features tab with the matching filter, the last one to the
    // People tab. With 9 of 15 built features switched on, the second tile reads "9/15".
    const QList<Tile> tiles{
        {QStringLiteral("switches"), QString::number(d.active),
         QStringLiteral("of ") + QString::number(d.total) + QStringLiteral(" switched on"),
         [this] { m_tabs->setCurrentIndex(0); m_filter = Show::on; render(); }, QStringLiteral("#004B93")},
        {QStringLiteral("built"),
         QString::number(d.live_active) + QLatin1Char('/') + QString::number(d.live),
         QStringLiteral("built features live"),
         [this] { m_tabs->setCurrentIndex(0); m_filter = Show::live; render(); }, QStringLiteral("#00B853")},
        {QStringLiteral("attention"), QString::number(attention), QStringLiteral("need a look"),
         [this] { m_tabs->setCurrentIndex(0); m_filter = Show::attention; render(); },
         attention > 0 ? QStringLiteral("#B45309") : QStringLiteral("#94A3B8")},
        {QStringLiteral("people"), QString::number(d.people_overrides),
         QStringLiteral("person grants/blocks"), [this] { m_tabs->setCurrentIndex(1); },
         QStringLiteral("#6D4AA0")},
    };
    auto *ask = new QPushButton(strip);
    ask->setObjectName(QStringLiteral("waControlAskAi"));
    ask->setCursor(Qt::PointingHandCursor);
    ask->setMinimumHeight(60);
    ask->setStyleSheet(QStringLiteral("QPushButton { background: #E1EAF3; border: 1px solid #C7D7EA; "
                                      "border-radius: 12px; }"));
    {
        auto *al = new QVBoxLayout(ask);
        al->setContentsMargins(10, 6, 10, 6);
        QLabel *t = wrappedLabel(QStringLiteral("Ask AI"),
                                 QStringLiteral("font-weight: 700; color: #004B93;"), {}, ask);
        QLabel *l = wrappedLabel(QStringLiteral("Which switch do I need?"),
                                 QStringLiteral("color: #334155; font-size: 11px;"), {}, ask);
        // A child label would take the mouse press itself; letting it through makes the whole
        // button clickable. The labels on the tiles and module heads below get the same treatment.
        for (QLabel *x : {t, l})
            x->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(iconMark(QStringLiteral("auto_awesome"), QColor(0x004B93), 16, ask));
        top->addWidget(t, 1);
        al->addLayout(top);
        al->addWidget(l);
    }
    connect(ask, &QPushButton::clicked, this, [this] {
        if (!m_data)
            return;
        QPointer<WhatsAppControlScreen> self(this);
        // The answer can name a feature long after this click, so the callback checks that the
        // screen still exists.
        detach(showAskAi(this, *m_data, [self](const QString &key) {
            if (self)
                self->openFeature(key);
        }));
    });
    ask->setFixedWidth(m_wideHeader ? 190 : 150);
    // In the narrow header this button comes first, where it is visible without scrolling; in the
    // wide one it is added after the tiles.
    if (!m_wideHeader)
        h->addWidget(ask);
    for (const Tile &t : tiles) {
        auto *b = new QPushButton(strip);
        b->setObjectName(QStringLiteral("waControlTile_") + t.name);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #E2E8F0; "
                                        "border-radius: 12px; } QPushButton:hover { border-color: #94A3B8; }"));
        auto *bl = new QVBoxLayout(b);
        QLabel *fig = wrappedLabel(
            t.figure, QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(t.colour),
            {}, b);
        fig->setObjectName(QStringLiteral("waControlFigure_") + t.name);
        fig->setAttribute(Qt::WA_TransparentForMouseEvents);
        QLabel *line =
            wrappedLabel(t.line, QStringLiteral("color: #64748B; font-size: 11px;"), {}, b);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        bl->addWidget(fig);
        bl->addWidget(line);
        b->setMinimumHeight(60);
        // A fixed width makes the strip wider than a narrow screen, so it scrolls instead of
        // squeezing the tiles.
        if (!m_wideHeader)
            b->setFixedWidth(150);
        if (t.tap)
            connect(b, &QPushButton::clicked, this, t.tap);
        else
            b->setCursor(Qt::ArrowCursor);
        // A stretch of 1 for each lets the tiles share the free width evenly in the wide header;
        // the narrow one keeps their fixed widths.
        h->addWidget(b, m_wideHeader ? 1 : 0);
    }
    if (m_wideHeader) {
        h->addWidget(ask);
        row->addWidget(strip);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(76);
        // The scroll area isn't set to resize its widget, so the strip takes the size its layout
        // asks for at this moment. It therefore has to be filled before this call.
        scroll->setWidget(strip);
        row->addWidget(scroll);
    }
}

void WhatsAppControlScreen::renderFeatures()
{
    if (!m_data)
        return;
    const WaAdminData &d = *m_data;
    // Chips
    clearLayout(m_chipRow, LayoutClear::DeleteLater);
    for (int i = 0; i < kShows.size(); ++i) {
        const Show s = kShows[i];
        const bool on = s == m_filter;
        // The figure on a chip is for the whole data and doesn't shrink with the search, so it can
        // be higher than the number of cards below.
        QPushButton *chip = chipButton(
            chipLabel(s) + QStringLiteral("  ") + QString::number(chipCount(s, d)),
            QStringLiteral("waControlChip_%1").arg(i),
            on ? QStringLiteral("background: #004B93; color: white; border: none;")
               : QStringLiteral("background: #F1F5F9; color: #334155; border: 1px solid #E2E8F0;"),
            m_chips);
        chip->setCheckable(true);
        chip->setChecked(on);
        connect(chip, &QPushButton::clicked, this, [this, s] { setFilter(s); });
        m_chipRow->addWidget(chip);
    }
    m_chipRow->addStretch();

    // Sections
    if (m_welcome) {
        // The welcome setting is kept across rebuilds. It sits inside a card of the old list and
        // would be deleted with it, so it is parked on the screen, hidden, until featureCard()
        // puts it into the new card. If that card isn't built this time, it stays parked.
        m_welcome->hide();
        m_welcome->setParent(this);
    }
    // Read before the list is swapped; the new list would otherwise start at the top after each
    // tap on a switch or chip.
    const int scrollY = m_featureScroll->verticalScrollBar()->value();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("waControlFeatureList"));
    auto *v = new QVBoxLayout(list);
    v->setSpacing(8);
    bool any = false;
    for (const QString &module : moduleOrder(d)) {
        const QList<WaFeature> features = d.moduleFeatures(module);
        QList<WaFeature> shown;
        for (const WaFeature &f : features)
            if (matches(f))
                shown.append(f);
        if (shown.isEmpty())
            continue;
        any = true;
        const bool collapsed = m_collapsed.contains(module);
        auto *head = new QPushButton(list);
        head->setObjectName(QStringLiteral("waControlModule_") + module);
        head->setFlat(true);
        head->setCursor(Qt::PointingHandCursor);
        auto *hh = new QHBoxLayout(head);
        hh->setContentsMargins(4, 2, 4, 2);
        QLabel *arrow = iconMark(collapsed ? QStringLiteral("chevron_right") : QStringLiteral("expand_more"),
                                 QColor(0x334155), 20, head);
        arrow->setObjectName(QStringLiteral("waControlModuleArrow_") + module);
        arrow->setProperty("collapsed", collapsed);
        hh->addWidget(arrow);
        QLabel *title = wrappedLabel(
            moduleTitle(module), QStringLiteral("font-weight: 700; font-size: 14px;"), {}, head);
        title->setWordWrap(false);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        hh->addWidget(title);
        // Counted over all features of the module, not only those shown. With 12 features, 3 of
        // them on and 2 matching the search, the head reads "3/12 on" and "2 shown".
        const qint64 on = std::count_if(features.cbegin(), features.cend(),
                                        [](const WaFeature &f) { return f.is_active; });
        PillLabel *count = neutralBadge(QString::number(on) + QLatin1Char('/') +
                                            QString::number(features.size()) + QStringLiteral(" on"),
                                        head);
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        hh->addWidget(count);
        if (shown.size() != features.size()) {
            PillLabel *n = emphasisBadge(QString::number(shown.size()) + QStringLiteral(" shown"), head);
            n->setAttribute(Qt::WA_TransparentForMouseEvents);
            hh->addWidget(n);
        }
        hh->addStretch();
        head->setMinimumHeight(32);
        connect(head, &QPushButton::clicked, this, [this, module] {
            // remove() returns false if the module wasn't in the set, so this one test switches
            // between collapsed and open.
            if (!m_collapsed.remove(module))
                m_collapsed.insert(module);
            renderFeatures();
        });
        v->addWidget(head);
        // Cards of a collapsed module aren't created at all; the head stays, with its counts.
        if (!collapsed)
            for (const WaFeature &f : shown)
                v->addWidget(featureCard(f, list));
    }
    // An empty search gives "Nothing here.", as the filter alone left nothing; otherwise the
    // message quotes the search text. The stretch above and the one below the block centre it in
    // the free height.
    if (!any) {
        const QString msg = m_search.trimmed().isEmpty() && m_search.isEmpty()
                                ? QStringLiteral("Nothing here.")
                                : QStringLiteral("No features match \"") + m_search +
                                      QLatin1Char('"');
        QLabel *none = wrappedLabel(m_search.isEmpty() ? QStringLiteral("Nothing here.") : msg,
                                    QStringLiteral("color: #64748B;"), {}, list);
        none->setObjectName(QStringLiteral("waControlNothing"));
        none->setAlignment(Qt::AlignCenter);
        v->addStretch();
        v->addWidget(none);
    }
    v->addStretch();
    // setWidget() would delete the previous list on the spot, and with it the switch or chip whose
    // signal led here. Taking the list out first and deleting it later lets that signal finish.
    QWidget *old = m_featureScroll->takeWidget();
    m_featureScroll->setWidget(list);
    if (old)
        old->deleteLater();
    // The new list has no final height yet, so its scroll bar would cut the value down. The
    // restore waits for the event loop; if the new list is shorter, the bar stops at its end.
    QTimer::singleShot(0, m_featureScroll, [scroll = QPointer<QScrollArea>(m_featureScroll), scrollY] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrollY);
    });
}

// Builds a card from scratch for the feature as it is now. The feature is passed by reference and
// gone after the render, so each connected handler captures a copy of what it needs.
QWidget *WhatsAppControlScreen::featureCard(const WaFeature &f, QWidget *parent)
{
    const bool saving = m_saving.contains(f.key);
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("waControlCard_") + f.key);
    // The highlight from openFeature() comes before the on and off colours, so a focused card
    // looks the same in both states.
    const QString border = f.key == m_focused ? QStringLiteral("3px solid #7C3AED")
                           : f.is_active      ? QStringLiteral("1px solid #004B93")
                                              : QStringLiteral("1px solid #E2E8F0");
    // The selector names this one card; without it the border and background would also apply to
    // the widgets inside.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: %2; border-radius: 12px; }")
                            .arg(card->objectName(), border));
    auto *v = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(wrappedLabel(f.name, QStringLiteral("font-weight: 700;"), {}, card));
    auto *badges = new QHBoxLayout;
    badges->addWidget(f.live ? liveBadge(card) : plannedBadge(card));
    badges->addWidget(neutralBadge(QStringLiteral("P") + QString::number(f.phase), card));
    if (!f.category.isEmpty())
        badges->addWidget(neutralBadge(f.category, card));
    if (f.isSystemWide())
        badges->addWidget(wholeBusinessBadge(card));
    badges->addStretch();
    left->addLayout(badges);
    if (!f.description.isEmpty())
        left->addWidget(wrappedLabel(f.description, QStringLiteral("color: #475569;"), {}, card));
    top->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    if (saving) {
        auto *spin = new Spinner(20, 2.5, QColor(0x004B93), card);
        spin->setObjectName(QStringLiteral("waControlSaving_") + f.key);
        right->addWidget(spin, 0, Qt::AlignRight);
    } else {
        auto *sw = new AppSwitch(card);
        sw->setObjectName(QStringLiteral("waControlSwitch_") + f.key);
        // Set before toggled is connected. The other way round, drawing a card whose feature is on
        // would fire the signal and start a save.
        sw->setChecked(f.is_active);
        sw->setToolTip(f.is_active ? QStringLiteral("On") : QStringLiteral("Off"));
        const QString key = f.key;
        connect(sw, &QCheckBox::toggled, this, [this, key](bool on) {
            WaFeaturePatch p;
            p.isActive = on;
            detach(save(key, p));
        });
        right->addWidget(sw, 0, Qt::AlignRight);
    }
    auto *explain = new QPushButton(QStringLiteral("Explain"), card);
    explain->setObjectName(QStringLiteral("waControlExplain_") + f.key);
    explain->setIcon(icons::icon(QStringLiteral("auto_awesome"), QColor(0x004B93), 14));
    explain->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #004B93; "
                                          "border: 1px solid #C7D7EA; border-radius: 12px; "
                                          "padding: 3px 10px; }"));
    connect(explain, &QPushButton::clicked, this,
            [this, f] { detach(showFeatureGuide(this, f)); });
    right->addWidget(explain, 0, Qt::AlignRight);
    right->addStretch();
    top->addLayout(right);
    v->addLayout(top);

    // The switch is on but has no effect in the app. The text depends on whether the data names a
    // server setting that controls the behaviour instead.
    if (f.is_active && !f.live) {
        QLabel *n =
            wrappedLabel(f.server_setting.isEmpty()
                             ? QStringLiteral("Not built yet -- this switch is saved, but nothing "
                                              "in the app uses it and no message goes out.")
                             : QStringLiteral("This switch isn't read by the app -- the behaviour "
                                              "is controlled on the server by ") +
                                   f.server_setting + QLatin1Char('.'),
                         note(QStringLiteral("#92400E"), QStringLiteral("#FEF3C7")), {}, card);
        n->setObjectName(QStringLiteral("waControlNotBuilt_") + f.key);
        v->addWidget(n);
    }
    // Only this feature's card carries the welcome setting. It is created the first time the card
    // is drawn and moved from card to card after that.
    if (f.key == u"lms_auto_welcome_lead") {
        if (!m_welcome)
            m_welcome = new WaWelcomeSetting(card);
        m_welcome->setParent(card);
        v->addWidget(m_welcome);
        // Changing a widget's parent hides it, so it has to be shown again.
        m_welcome->show();
    }
    if (f.is_active && f.isSystemWide()) {
        QLabel *n =
            wrappedLabel(QStringLiteral("One switch for the whole business -- roles and people "
                                        "don't apply here."),
                         note(QStringLiteral("#6D4AA0"), QStringLiteral("#EDE5F5")), {}, card);
        n->setObjectName(QStringLiteral("waControlWholeNote_") + f.key);
        v->addWidget(n);
    }
    // Roles and people are offered only for a feature that is on and isn't system-wide; the others
    // don't show who is ticked or granted.
    if (f.is_active && !f.isSystemWide() && m_data) {
        v->addWidget(wrappedLabel(
            QStringLiteral("ROLES"),
            QStringLiteral("color: #64748B; font-size: 11px; font-weight: 700;"), {}, card));
        auto *roleHolder = new QWidget(card);
        auto *roles = new FlowLayout(roleHolder, 6, 6);
        // Captures the locals by reference, which holds because it is called only while this card
        // is being built; the click handler inside takes its own copies. Legacy colours win over
        // the ticked ones, so an old role stands out although it is ticked.
        const auto roleChip = [&](const WaRoleOption &r, bool legacy) {
            const bool ticked = f.allowed_roles.contains(r.token);
            const QString style = legacy ? QStringLiteral("background: #FEF3C7; color: #92400E; "
                                                          "border: 1px solid #F59E0B;")
                                  : ticked ? QStringLiteral("background: #004B93; color: white; "
                                                            "border: none;")
                                           : QStringLiteral("background: #F1F5F9; color: #334155; "
                                                            "border: 1px solid #E2E8F0;");
            QString label = r.label.isEmpty() ? r.token : r.label;
            QPushButton *chip = chipButton(label, QStringLiteral("waControlRole_") + r.token,
                                           style, roleHolder);
            if (ticked && !legacy)
                chip->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 14));
            if (legacy) {
                // The cross stands after the label.
                chip->setIcon(icons::icon(QStringLiteral("close"), QColor(0x92400E), 14));
                // Right-to-left layout puts a button's icon on the right of its text.
                chip->setLayoutDirection(Qt::RightToLeft);
            }
            if (legacy)
                chip->setToolTip(QStringLiteral("Old role name from before roles became levels -- "
                                                "nobody holds it now. Tap to remove."));
            const WaFeature copy = f;
            const QString token = r.token;
            connect(chip, &QPushButton::clicked, this,
                    [this, copy, token] { toggleRole(copy, token); });
            roles->addWidget(chip);
        };
        for (const WaRoleOption &r : m_data->role_options)
            roleChip(r, false);
        // An old role gets a chip only while this feature still lists it, so it can be taken away
        // but not added back.
        for (const WaRoleOption &r : m_data->legacy_role_options)
            if (f.allowed_roles.contains(r.token))
                roleChip(r, true);
        v->addWidget(roleHolder);

        v->addWidget(wrappedLabel(
            QStringLiteral("PEOPLE  \u00B7  ON TOP OF ROLES"),
            QStringLiteral("color: #64748B; font-size: 11px; font-weight: 700;"), {}, card));
        auto *peopleHolder = new QWidget(card);
        auto *people = new FlowLayout(peopleHolder, 6, 6);
        // The object name tells the two lists apart: person 42 is waControlPerson_granted_42 or
        // waControlPerson_blocked_42. The same id could otherwise not be told apart by name.
        const auto personChip = [&](const WaPerson &p, bool blocked) {
            QPushButton *chip = chipButton(
                p.name + QStringLiteral("  \u2715"),
                QStringLiteral("waControlPerson_%1_%2").arg(blocked ? "blocked" : "granted").arg(p.id),
                blocked ? QStringLiteral("background: #FEE2E2; color: #B91C1C; border: none;")
                        : QStringLiteral("background: #DCFCE7; color: #15803D; border: none;"),
                peopleHolder);
            chip->setIcon(icons::icon(blocked ? QStringLiteral("block") : QStringLiteral("check"),
                                      blocked ? QColor(0xB91C1C) : QColor(0x15803D), 14));
            chip->setToolTip((blocked ? QStringLiteral("Blocked") : QStringLiteral("Granted")) +
                             QStringLiteral(": ") + p.subtitle());
            // The same two conditions make removePerson() return early, so a chip that looks
            // usable does act.
            chip->setEnabled(!m_peopleStale && !saving);
            const WaFeature copy = f;
            const qint64 id = p.id;
            connect(chip, &QPushButton::clicked, this,
                    [this, copy, id, blocked] { removePerson(copy, id, blocked); });
            people->addWidget(chip);
        };
        for (const WaPerson &p : f.allowed_users)
            personChip(p, false);
        for (const WaPerson &p : f.blocked_users)
            personChip(p, true);
        // Adds the grant button first, then the block button, after the person chips. Their names
        // start with waControlGrant_ and waControlBlock_; the "grant person" opener finds its
        // button by the first of these.
        for (const bool block : {false, true}) {
            QPushButton *action = chipButton(
                block ? QStringLiteral("Block person") : QStringLiteral("Grant person"),
                QStringLiteral("waControl%1_").arg(block ? "Block" : "Grant") + f.key,
                block ? QStringLiteral("background: transparent; color: #B91C1C; border: 1px solid #FCA5A5;")
                      : QStringLiteral("background: transparent; color: #15803D; border: 1px solid #86EFAC;"),
                peopleHolder);
            action->setIcon(icons::icon(block ? QStringLiteral("remove_circle_outline")
                                              : QStringLiteral("add_circle_outline"),
                                        block ? QColor(0xB91C1C) : QColor(0x15803D), 14));
            action->setEnabled(!m_peopleStale && !saving);
            const WaFeature copy = f;
            connect(action, &QPushButton::clicked, this,
                    [this, copy, block] { detach(addPerson(copy, block)); });
            people->addWidget(action);
        }
        v->addWidget(peopleHolder);
        auto *reachRow = new QHBoxLayout;
        reachRow->setSpacing(6);
        // A reach below 1 turns the icon and the text red, as the feature is on but no role or
        // person lets anybody use it.
        reachRow->addWidget(iconMark(f.reach >= 1 ? QStringLiteral("group") : QStringLiteral("warning"),
                                     f.reach >= 1 ? QColor(0x334155) : QColor(0xDC2626), 16, card));
        QLabel *reach =
            f.reach >= 1
                ? wrappedLabel(reachText(f.reach), QStringLiteral("color: #334155;"), {}, card)
                : wrappedLabel(QStringLiteral("Nobody can use this yet -- tick a role "
                                              "or grant a person."),
                               QStringLiteral("color: #DC2626; font-weight: 700;"), {}, card);
        reach->setObjectName(QStringLiteral("waControlReach_") + f.key);
        reachRow->addWidget(reach, 1);
        v->addLayout(reachRow);
    }
    return card;
}
