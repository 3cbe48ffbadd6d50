// The People and Chart tabs of the hierarchy screen, and the person sheet's hand-off.

#include "features/org/hierarchy/hierarchy_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pill.h"
#include "core/widgets/route_gate.h"
#include "features/org/org_routes.h"
#include "core/widgets/sheet_host.h"
#include "features/org/hierarchy/hierarchy_logic.h"
#include "features/org/hierarchy/hierarchy_look.h"
#include "features/org/hierarchy/hierarchy_parts.h"
#include "features/org/hierarchy/person_sheet.h"
#include "features/org/services/org_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl = hierarchy_logic;
namespace hp = hierarchy_parts;

namespace {


// Runs open when the card it watches is clicked.
class CardClick : public QObject
{
public:
    // The filter is made a child of the card, so it is destroyed with the card and the caller of
    // new CardClick keeps no pointer to it.
    CardClick(QWidget *card, std::function<void()> open) : QObject(card), m_open(std::move(open))
    {
        card->installEventFilter(this);
        card->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the release of the left button alone. Returning true ends the event here, so the
        // card itself does not get that release; every other event goes on through the base class.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_open();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

// Clears what it has no id for, so both keys always go.
QCoro::Task<> savePerson(qint64 id, std::optional<qint64> levelId, std::optional<qint64> managerId)
{
    // A missing id turns into a set flag. With levelId 3 and no managerId the last two arguments
    // are false and true, so the level is set and the manager cleared in one call.
    auto t = OrgService::setPerson(id, levelId, managerId, !levelId, !managerId);
    co_await std::move(t);
}

} // namespace

// Compares logins without regard to case. While m_ownUsername is empty, as it is until the
// constructor's lookup ends, the answer is false for everyone, including a person who has no
// username.
bool HierarchyScreen::isOwnLine(const QJsonObject &person) const
{
    return !m_ownUsername.isEmpty() &&
           person.value(QLatin1String("username")).toString().compare(m_ownUsername, Qt::CaseInsensitive) == 0;
}

// Redraws the whole list from m_people, m_levelFilter and the search text; it fetches nothing. It
// runs from rebuildAll(), on each change of the search text and when the level filter is set or
// cleared.
void HierarchyScreen::rebuildPeople()
{
    clearLayout(m_peopleLayout, LayoutClear::Delete);
    m_filterChip->setVisible(m_levelFilter.has_value());
    if (m_levelFilter) {
        // Shown when no entry of m_levels has the filtered id, for instance after a reload that no
        // longer brings that level.
        QString name = QStringLiteral("level");
        for (const QJsonValue &v : std::as_const(m_levels)) {
            if (v.toObject().value(QLatin1String("id")).toInteger() == *m_levelFilter)
                name = hl::levelLabel(v.toObject());
        }
        m_filterText->setText(QStringLiteral("Level: ") + name);
    }
    const bool searching = !m_search->text().trimmed().isEmpty();
    // The not-set-up group belongs to the full list only. It is added on top: the main list below
    // is still worked out from the whole of m_people, without these people being taken out first.
    if (!searching && !m_levelFilter) {
        const QList<QJsonObject> loose = hl::notSetUp(m_people);
        if (!loose.isEmpty()) {
            auto *h = sectionHeader(QStringLiteral("Not set up yet (%1)").arg(loose.size()),
                                    QStringLiteral("No level and no manager — their work rolls up to nobody."),
                                    hierarchy_look::orange);
            h->setObjectName(QStringLiteral("peopleNotSetUp"));
            m_peopleLayout->addWidget(h);
            for (const QJsonObject &p : loose)
                m_peopleLayout->addWidget(personCard(p, true));
        }
    }
    const QList<QJsonObject> shown = hl::filteredPeople(m_people, m_levelFilter, m_search->text());
    if (shown.isEmpty()) {
        auto *none = hp::text(QStringLiteral("No match"), theme::color(theme::textSecondary), 14, QFont::Normal, nullptr);
        none->setObjectName(QStringLiteral("peopleNoMatch"));
        none->setAlignment(Qt::AlignCenter);
        m_peopleLayout->addWidget(none);
    } else {
        auto *h = sectionHeader(hl::peopleHeader(shown.size(), searching || m_levelFilter), {}, hierarchy_look::violet);
        h->setObjectName(QStringLiteral("peopleHeader"));
        m_peopleLayout->addWidget(h);
        for (const QJsonObject &p : shown)
            m_peopleLayout->addWidget(personCard(p, false));
    }
    m_peopleLayout->addStretch(1);
}

// One card for two tabs: rebuildPeople() uses either look, rebuildChart() the orange one for
// people outside the chart. The widget has no parent until the caller's layout takes it.
QWidget *HierarchyScreen::personCard(const QJsonObject &person, bool warn)
{
    const QColor accent = warn ? hierarchy_look::orange : hierarchy_look::violet;
    auto *c = new QFrame;
    c->setObjectName(warn ? QStringLiteral("personCardWarn") : QStringLiteral("personCard"));
    c->setProperty("personId", person.value(QLatin1String("id")).toInteger());
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 8px; }")
                         .arg(c->objectName(), warn ? QStringLiteral("#FFCC80") : QStringLiteral("#E2E8F0")));
    auto *h = new QHBoxLayout(c);
    h->setContentsMargins(12, 8, 8, 8);
    const QString name = hl::personName(person);
    auto *avatar = new QLabel(hl::initials(name), c);
    avatar->setObjectName(QStringLiteral("personInitials"));
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,31); color: %4; border-radius: 18px; font-weight: bold;")
                              .arg(accent.red()).arg(accent.green()).arg(accent.blue()).arg(accent.name()));
    h->addWidget(avatar);
    auto *v = new QVBoxLayout;
    v->setSpacing(4);
    v->addWidget(hp::text(name, theme::color(theme::textPrimary), 14, QFont::Bold, c));
    auto *facts = new QWidget(c);
    auto *flow = new FlowLayout(facts, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    // The level and the manager's name count only when they are JSON strings. A null or absent
    // value gives the orange "No level" tag or the "no manager" line.
    const QJsonValue level = person.value(QLatin1String("level"));
    flow->addWidget(level.isString() ? hp::tag(level.toString(), hierarchy_look::violet, false, facts)
                                     : hp::tag(QStringLiteral("No level"), hierarchy_look::orange, false, facts));
    const QJsonValue boss = person.value(QLatin1String("reports_to_name"));
    flow->addWidget(boss.isString() ? hp::meta(QStringLiteral("north_east"), QStringLiteral("reports to ") + boss.toString(), facts)
                                    : hp::meta(QStringLiteral("remove"), QStringLiteral("no manager"), facts));
    const int under = person.value(QLatin1String("direct_reports")).toInt(0);
    if (under > 0)
        flow->addWidget(hp::meta(QStringLiteral("group"), QStringLiteral("%1 under them").arg(under), facts));
    v->addWidget(facts);
    h->addLayout(v, 1);
    auto *set = new QPushButton(QStringLiteral("Set"), c);
    set->setObjectName(QStringLiteral("personSet"));
    set->setFlat(true);
    // The card click further down is wired only when this button is enabled, so disabling it here
    // closes both ways from the user's own card into editPerson().
    if (isOwnLine(person)) {
        set->setEnabled(false);
        set->setToolTip(QStringLiteral("Your own level and manager are set by someone else."));
    }
    connect(set, &QPushButton::clicked, this, [this, person] { detach(editPerson(person)); });
    if (set->isEnabled())
        new CardClick(c, [this, person] { detach(editPerson(person)); });
    h->addWidget(set);
    return c;
}

// Fetches the possible managers, opens the sheet, waits for its answer and saves it through
// runChange(). person is taken by value, so it lives in the coroutine's frame even if the card it
// came from is rebuilt meanwhile.
QCoro::Task<> HierarchyScreen::editPerson(QJsonObject person)
{
    QPointer<HierarchyScreen> self(this);
    // Asked again at this point because a card can be built before the constructor's username
    // lookup has ended, when isOwnLine() still said no.
    if (isOwnLine(person)) {
        snack(QStringLiteral("Your own level and manager are set by someone else."), true);
        co_return;
    }
    const qint64 id = person.value(QLatin1String("id")).toInteger();
    setBusy(true);
    QJsonArray options;
    QString failure;
    try {
        auto task = OrgService::fetchManagerOptions(id);
        const QJsonArray got = co_await std::move(task);
        options = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // The screen may be destroyed during the wait, so no member is touched before this check. Past
    // it, setBusy(false) pairs with the setBusy(true) above, whether the fetch worked or not.
    if (!self)
        co_return;
    setBusy(false);
    // A failed fetch does not stop the edit: the sheet still opens, with an empty options list and
    // the failure text handed to it.
    if (!failure.isEmpty())
        snack(failure, true);
    if (!m_live->isLive())
        co_return;
    auto *sheet = new PersonSheet(person, m_levels, options, failure, hl::reportsUnder(m_people, id));
    SheetHost *host = SheetHost::open(this, sheet);
    connect(sheet, &PersonSheet::cancelRequested, host, [host] { host->dismiss(); });
    connect(sheet, &PersonSheet::saveRequested, host, [host, sheet] { host->done(sheet->result()); });
    auto waiting = host->result();
    const QVariant chosen = co_await std::move(waiting);
    // An invalid QVariant means the sheet ended without a choice, so nothing is sent.
    if (!self || !chosen.isValid())
        co_return;
    const QVariantMap map = chosen.toMap();
    // An absent key reads as an invalid QVariant and becomes nullopt, which savePerson() treats as
    // a wish to clear. A map holding only manager 12 therefore sets that manager and removes the
    // level.
    const QVariant levelV = map.value(QStringLiteral("level"));
    const QVariant managerV = map.value(QStringLiteral("manager"));
    const std::optional<qint64> levelId = levelV.isValid() ? std::optional<qint64>(levelV.toLongLong()) : std::nullopt;
    const std::optional<qint64> managerId = managerV.isValid() ? std::optional<qint64>(managerV.toLongLong()) : std::nullopt;
    auto running = runChange([=] { return savePerson(id, levelId, managerId); },
                             hl::personName(person) + QStringLiteral(" updated"));
    co_await std::move(running);
}

// ---- Chart

void HierarchyScreen::toggleFold(qint64 id)
{
    // remove() reports whether the id was there, so one call both tests and unfolds. For an open
    // id 12 it finds nothing and insert() folds it; the next click removes it again. load() leaves
    // m_collapsed alone, so folds survive a reload.
    if (!m_collapsed.remove(id))
        m_collapsed.insert(id);
    rebuildChart();
}

// Draws m_chart as one column of indented cards, then the people outside it. Both lists come from
// the same chart answer in load(). The empty note needs both to be empty, so unassigned people
// alone still get their section.
void HierarchyScreen::rebuildChart()
{
    clearLayout(m_chartLayout, LayoutClear::Delete);
    if (m_chart.isEmpty() && m_unassigned.isEmpty()) {
        m_chartLayout->addWidget(emptyNote(QStringLiteral("hub"),
                                           {QStringLiteral("Nothing to chart yet."),
                                            QStringLiteral("Set a level and a manager on the People tab.")}));
    } else {
        for (const hl::ChartRow &row : hl::flattenChart(m_chart, m_collapsed))
            m_chartLayout->addWidget(chartCard(row.node, row.depth));
        if (!m_unassigned.isEmpty()) {
            auto *h = sectionHeader(QStringLiteral("Outside the chart (%1)").arg(m_unassigned.size()),
                                    QStringLiteral("No level and no manager, so nothing they do rolls up anywhere."),
                                    hierarchy_look::orange);
            h->setObjectName(QStringLiteral("chartOutside"));
            m_chartLayout->addWidget(h);
            for (const QJsonValue &v : std::as_const(m_unassigned))
                m_chartLayout->addWidget(personCard(v.toObject(), true));
        }
    }
    m_chartLayout->addStretch(1);
}

QWidget *HierarchyScreen::chartCard(const QJsonObject &node, int depth)
{
    // The five colours repeat with depth: depths 0 and 5 share the first, depth 7 takes the third.
    // depth must not be negative, as it ends up as an array index.
    const QColor colour = QColor::fromRgba(hierarchy_look::depthColours[depth % 5]);
    auto *holder = new QWidget;
    auto *indent = new QHBoxLayout(holder);
    // Each step is 18 pixels, so a depth of 3 moves the card 54 pixels to the right. The margin
    // sits on holder, which keeps the card's coloured edge next to its content.
    indent->setContentsMargins(18 * depth, 0, 0, 0);
    auto *c = new QFrame(holder);
    c->setObjectName(QStringLiteral("chartCard"));
    c->setProperty("nodeId", node.value(QLatin1String("id")).toInteger());
    c->setStyleSheet(QStringLiteral("QFrame#chartCard { background: white; border: 1px solid #E2E8F0; "
                                    "border-left: 4px solid %1; border-radius: 8px; }").arg(colour.name()));
    indent->addWidget(c);
    auto *h = new QHBoxLayout(c);
    h->setContentsMargins(6, 8, 8, 8);
    const qint64 id = node.value(QLatin1String("id")).toInteger();
    const bool hasChildren = !node.value(QLatin1String("children")).toArray().isEmpty();
    auto *fold = new QToolButton(c);
    fold->setObjectName(QStringLiteral("chartFold"));
    fold->setAutoRaise(true);
    fold->setFixedSize(28, 28);
    if (hasChildren) {
        const bool folded = m_collapsed.contains(id);
        fold->setIcon(icons::icon(folded ? QStringLiteral("chevron_right") : QStringLiteral("expand_more"),
                                  theme::color(theme::textPrimary), 20));
        connect(fold, &QToolButton::clicked, this, [this, id] { toggleFold(id); });
    } else {
        // A card without children keeps its disabled button, so the 28 pixel column stays and
        // names at one depth line up whether or not they can fold.
        fold->setEnabled(false);
        fold->setProperty("empty", true);
    }
    h->addWidget(fold, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(3);
    const QString name = hl::personName(node);
    v->addWidget(hp::text(name, theme::color(theme::textPrimary), 14, QFont::Bold, c));
    auto *facts = new QWidget(c);
    auto *flow = new FlowLayout(facts, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    if (node.value(QLatin1String("level")).isString())
        flow->addWidget(hp::tag(node.value(QLatin1String("level")).toString(), colour, false, facts));
    const int direct = node.value(QLatin1String("direct_reports")).toInt(0);
    if (direct > 0)
        flow->addWidget(hp::meta(QStringLiteral("group"), QStringLiteral("%1 direct").arg(direct), facts));
    v->addWidget(facts);
    h->addLayout(v, 1);
    auto *report = new QToolButton(c);
    report->setObjectName(QStringLiteral("chartTeamReport"));
    report->setToolTip(QStringLiteral("Team report"));
    report->setIcon(icons::icon(QStringLiteral("insights"), colour, 20));
    report->setAutoRaise(true);
    connect(report, &QToolButton::clicked, this, [this, id, name] { openTeamReport(id, name); });
    route_gate::bind(report, org_routes::teamReport());
    h->addWidget(report);
    return holder;
}
