/*
 * Shows one person in a sheet: the managers above them, their details, their direct reports and,
 * if the input allows it, pickers for manager and HRMS role. It is built once from its input and
 * stores no tree; the org_person helpers find relatives by following reporting_manager_id through
 * a hash keyed by employee id. Choices and links go through closeThen, which dismisses the sheet
 * and then runs the caller's callback from the event loop. The sheet itself saves nothing.
 */
#include "features/employees/org/person_sheet.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "features/employees/models/org_chart_model.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace employee_ui;
using person_name::text;

namespace {

// Dropdown values are plain numbers, so "nothing" needs a number of its own, one that must not
// match a real employee or role id. It stays inside this sheet: the callbacks get std::nullopt
// instead.
constexpr qint64 kNone = -1; // the "No manager" / "No HRMS access" item

QString nameOf(const QJsonObject &p)
{
    return text(p.value(QStringLiteral("name")));
}

QLabel *sectionTitle(const QString &t)
{
    auto *l = label(t, 10.5, QColor(0x607D8B), 800);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    l->setFont(f);
    return l;
}

// The card takes over content and the widgets in it. The style is tied to the object name, so
// border and background do not spread to the children; name must therefore work as a style sheet
// id.
QWidget *whiteCard(QLayout *content, const QString &name)
{
    auto *card = new QWidget;
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #E2E8F0;border-radius:12px;}").arg(name));
    card->setLayout(content);
    return card;
}

QWidget *note(const QString &icon, const QString &t, const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(2, 4, 2, 4);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 16, QColor(0x90A4AE)), 0, Qt::AlignTop);
    row->addWidget(label(t, 12, QColor(0x607D8B), 400, true), 1);
    return w;
}

} // namespace

namespace org_person {

// Accepts whole JSON numbers and nothing else: 7 and 7.0 give 7, while 7.5, the string "7", null
// and an absent key give std::nullopt. Zero is a value like any other, so test the optional and
// not the number.
std::optional<qint64> intOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

// Climbs from the person and prepends each manager it meets, so the result reads from the top
// down. For 4 under 2 and 2 under 1 it adds 2, puts 1 before it, and returns 1, 2. A missing or
// unloaded manager ends the climb.
QList<QJsonObject> chain(const QJsonObject &person, const QHash<qint64, QJsonObject> &byEmployee)
{
    QList<QJsonObject> out;
    QSet<qint64> met;
    std::optional<qint64> id = intOf(person, QStringLiteral("reporting_manager_id"));
    while (id) {
        // A loop of managers would otherwise keep this going for ever. Meeting an id again ends
        // the climb with what has been gathered so far.
        if (met.contains(*id))
            break;
        met.insert(*id);
        const auto it = byEmployee.constFind(*id);
        if (it == byEmployee.constEnd())
            break;
        out.prepend(*it);
        id = intOf(*it, QStringLiteral("reporting_manager_id"));
    }
    return out;
}

// Finds the direct reports by going through the whole hash; people further down are left out. The
// hash has no useful order, so the sort is needed to show them by name.
QList<QJsonObject> team(const QJsonObject &person, const QHash<qint64, QJsonObject> &byEmployee)
{
    QList<QJsonObject> out;
    const std::optional<qint64> own = intOf(person, QStringLiteral("employee_id"));
    // Must come before the loop: two empty optionals compare equal, so without an own id the test
    // would match everybody who has no manager.
    if (!own)
        return out;
    for (const QJsonObject &p : byEmployee)
        if (intOf(p, QStringLiteral("reporting_manager_id")) == own)
            out << p;
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return nameOf(a) < nameOf(b);
    });
    return out;
}

// Tells whether candidate sits somewhere below person, by climbing from candidate. With 4 under 2
// and 2 under 1, asking about 4 and person 1 goes 4, 2, 1 and returns true. An unknown id, a top
// without a manager or a loop that misses the person gives false.
bool inBranchOf(qint64 candidate, const QJsonObject &person,
                const QHash<qint64, QJsonObject> &byEmployee)
{
    const std::optional<qint64> own = intOf(person, QStringLiteral("employee_id"));
    if (!own)
        return false;
    QSet<qint64> met;
    std::optional<qint64> id = candidate;
    while (id && !met.contains(*id)) {
        met.insert(*id);
        const auto it = byEmployee.constFind(*id);
        if (it == byEmployee.constEnd())
            return false;
        id = intOf(*it, QStringLiteral("reporting_manager_id"));
        // Compared after the step up, so a candidate who is the person does not count as below
        // themselves just for that.
        if (id == own)
            return true;
    }
    return false;
}

} // namespace org_person

using namespace org_person;

// The person carries the role's name and not its id, so the id is found by comparing names. If
// several roles share the name, the last one decides.
std::optional<qint64> OrgPersonSheet::currentRole(const QJsonObject &person, const QJsonArray &roles)
{
    const QString own = text(person.value(QStringLiteral("hrms_role")));
    std::optional<qint64> found;
    for (const QJsonValue &v : roles) {
        const QJsonObject r = v.toObject();
        if (text(r.value(QStringLiteral("name"))) == own)
            found = intOf(r, QStringLiteral("id"));
    }
    return found;
}

// The reverse lookup, for the name handed to onSetRole. No id has its own wording, and an id that
// is not in roles gives a null string.
QString OrgPersonSheet::roleName(std::optional<qint64> id, const QJsonArray &roles)
{
    if (!id)
        return QStringLiteral("No HRMS access");
    for (const QJsonValue &v : roles) {
        const QJsonObject r = v.toObject();
        if (intOf(r, QStringLiteral("id")) == id)
            return text(r.value(QStringLiteral("name")));
    }
    return {};
}

// m_in must be filled first, because the builders called below read it. They return widgets
// without a parent, and the layouts take these over. Nothing is updated later, so new data needs a
// new sheet.
OrgPersonSheet::OrgPersonSheet(OrgPersonInput input, QWidget *parent) : QWidget(parent), m_in(std::move(input))
{
    setObjectName(QStringLiteral("personSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#personSheet{background:#F4F7FC;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("personSheetBody"));
    body->setStyleSheet(QStringLiteral("#personSheetBody{background:#F4F7FC;}"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 20);
    col->setSpacing(10);
    col->addWidget(header());

    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 4, 16, 0);
    inner->setSpacing(10);
    const QList<QJsonObject> above = chain(m_in.person, m_in.byEmployee);
    if (!above.isEmpty()) {
        inner->addWidget(sectionTitle(QStringLiteral("REPORTING LINE")));
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("personChain"));
        auto *flow = new FlowLayout(strip, 4, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        // Runs from the top manager down with a chevron after each, and the person ends the line
        // as plain bold text. For 4 under 2 under 1 it reads 1, 2, 4.
        for (const QJsonObject &m : above) {
            auto *b = linkButton(nameOf(m), {}, QColor::fromRgba(kBrand), QStringLiteral("personChainName"));
            connect(b, &QPushButton::clicked, this, [this, m] {
                // The callback and the record are copied into the closure, since the sheet and its
                // m_in may be gone when it runs. The other closeThen calls do the same.
                closeThen([open = m_in.onOpenPerson, m] {
                    if (open)
                        open(m);
                });
            });
            flow->addWidget(b);
            flow->addWidget(iconLabel(QStringLiteral("chevron_right"), 16, QColor(0x90A4AE)));
        }
        flow->addWidget(label(nameOf(m_in.person), 12.5, QColor(0, 0, 0, 222), 700));
        inner->addWidget(strip);
    }
    inner->addWidget(sectionTitle(QStringLiteral("DETAILS")));
    inner->addWidget(details());
    const QList<QJsonObject> members = team(m_in.person, m_in.byEmployee);
    if (!members.isEmpty()) {
        inner->addWidget(sectionTitle(QStringLiteral("THEIR TEAM (%1)").arg(members.size())));
        inner->addWidget(teamCard(members));
    }
    if (m_in.canManage) {
        inner->addWidget(sectionTitle(QStringLiteral("CHANGE")));
        inner->addWidget(changeSection());
    }
    auto *guide = linkButton(QStringLiteral("How teams work"), QStringLiteral("auto_awesome"),
                             QColor::fromRgba(kBrand), QStringLiteral("personGuide"));
    connect(guide, &QPushButton::clicked, this, [this] {
        closeThen([show = m_in.onShowGuide] {
            if (show)
                show();
        });
    });
    inner->addWidget(guide, 0, Qt::AlignHCenter);
    col->addLayout(inner);
    col->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll);
}

// Dismisses the sheet and queues next. A timer is dropped when its context object is deleted, so
// the context is the host's parent; with the sheet as context, next could be lost. The parent is
// read before dismiss, while the host is still there. With no host, or a host without a parent,
// next is queued without a context. next must not use this, as the sheet may be gone by then.
void OrgPersonSheet::closeThen(std::function<void()> next)
{
    SheetHost *host = SheetHost::of(this);
    QObject *anchor = host ? static_cast<QObject *>(host->parentWidget()) : nullptr;
    if (host)
        host->dismiss();
    // Runs once the sheet has gone, from the loop.
    if (anchor)
        QTimer::singleShot(0, anchor, std::move(next));
    else
        QTimer::singleShot(0, std::move(next));
}

QWidget *OrgPersonSheet::header()
{
    const QJsonObject &p = m_in.person;
    auto *band = new AuroraBand;
    band->setObjectName(QStringLiteral("personHeader"));
    auto *col = new QVBoxLayout(band);
    col->setContentsMargins(16, 8, 10, 16);
    col->setSpacing(8);
    // Dragged between 35 % and 94 % of the window's height.
    col->addWidget(new SheetDragHandle(0.35, 0.94, QColor(255, 255, 255, 128), band));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *tile = label(org_chart::initials(p), 16, Qt::white, 700);
    tile->setObjectName(QStringLiteral("personInitials"));
    tile->setAlignment(Qt::AlignCenter);
    tile->setFixedSize(44, 44);
    tile->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border-radius:12px;"));
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = label(nameOf(p), 18, Qt::white, 700, true);
    name->setObjectName(QStringLiteral("personName"));
    texts->addWidget(name);
    QStringList sub;
    for (const char *k : {"designation", "department"})
        if (const QString t = text(p.value(QLatin1String(k))); !t.isEmpty())
            sub << t;
    if (!sub.isEmpty())
        texts->addWidget(label(sub.join(QStringLiteral(" · ")), 12.5, QColor(255, 255, 255, 220), 400, true));
    QStringList chips;
    if (const QString level = text(p.value(QStringLiteral("level"))); !level.isEmpty())
        chips << level.toUpper();
    if (p.value(QStringLiteral("is_hrms_admin")) == QJsonValue(true))
        chips << QStringLiteral("HRMS ADMIN");
    // Having reports is tested first, so a top manager shows as a team lead and not as "ON NO
    // TEAM". That second chip asks for a JSON null, which an absent key is not, and for an
    // employee id, without which nobody can be put on a team. One report gives "TEAM LEAD · 1
    // report", three give "TEAM LEAD · 3 reports".
    const qsizetype reports = team(p, m_in.byEmployee).size();
    if (reports > 0)
        chips << QStringLiteral("TEAM LEAD · %1 report%2").arg(reports).arg(reports == 1 ? "" : "s");
    else if (p.value(QStringLiteral("reporting_manager_id")).isNull() && intOf(p, QStringLiteral("employee_id")))
        chips << QStringLiteral("ON NO TEAM");
    for (const QJsonValue &v : p.value(QStringLiteral("portals")).toArray())
        chips << v.toString();
    if (!chips.isEmpty()) {
        auto *wrap = new QWidget;
        auto *flow = new FlowLayout(wrap, 6, 6);
        flow->setContentsMargins(0, 2, 0, 0);
        for (const QString &c : chips) {
            auto *l = label(c, 10.5, Qt::white, 700);
            l->setObjectName(QStringLiteral("personChip"));
            l->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border-radius:10px;padding:3px 9px;"));
            flow->addWidget(l);
        }
        texts->addWidget(wrap);
    }
    row->addLayout(texts, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("personClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("QToolButton{color:white;font-size:16px;border:none;}"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    });
    row->addWidget(close, 0, Qt::AlignTop);
    col->addLayout(row);
    return band;
}

// Manager, reports, portals and the roles keep their rows when empty and show a dash or 0.
// Employee code and status drop out when blank.
QWidget *OrgPersonSheet::details()
{
    const QJsonObject &p = m_in.person;
    const QString dash = QStringLiteral("—");
    auto orDash = [&](const QString &t) { return t.isEmpty() ? dash : t; };
    QString manager = dash;
    // A manager id with no loaded record and a loaded manager with no name both show as the dash.
    if (const auto id = intOf(p, QStringLiteral("reporting_manager_id")); id && m_in.byEmployee.contains(*id))
        manager = orDash(nameOf(m_in.byEmployee.value(*id)));
    QStringList portals;
    for (const QJsonValue &v : p.value(QStringLiteral("portals")).toArray())
        portals << v.toString();
    QList<QPair<QString, QString>> rows;
    if (const QString code = text(p.value(QStringLiteral("employee_code"))); !code.isEmpty())
        rows << qMakePair(QStringLiteral("Employee code"), code);
    rows << qMakePair(QStringLiteral("Reports to"), manager)
         << qMakePair(QStringLiteral("Direct reports"), QString::number(team(p, m_in.byEmployee).size()))
         << qMakePair(QStringLiteral("Portals"), portals.isEmpty() ? dash : portals.join(QStringLiteral(", ")))
         << qMakePair(QStringLiteral("CRM role"), orDash(text(p.value(QStringLiteral("crm_role")))))
         << qMakePair(QStringLiteral("HRMS role"), orDash(text(p.value(QStringLiteral("hrms_role")))))
         << qMakePair(QStringLiteral("LMS role"), orDash(text(p.value(QStringLiteral("lms_role")))));
    if (const QString status = text(p.value(QStringLiteral("status"))); !status.isEmpty())
        rows << qMakePair(QStringLiteral("Status"), status);
    auto *col = new QVBoxLayout;
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(8);
    for (const auto &[k, v] : rows) {
        auto *line = new QHBoxLayout;
        auto *key = label(k, 12.5, QColor(0x78909C));
        key->setFixedWidth(120);
        line->addWidget(key);
        auto *value = label(v, 12.5, QColor(0, 0, 0, 222), 600, true);
        value->setObjectName(QStringLiteral("personFact_") + k);
        line->addWidget(value, 1);
        col->addLayout(line);
    }
    return whiteCard(col, QStringLiteral("personDetails"));
}

// Shows members in the order given, which team has already sorted by name; the constructor does
// not call it for an empty list. A click on a row dismisses this sheet before the member is
// opened.
QWidget *OrgPersonSheet::teamCard(const QList<QJsonObject> &members)
{
    auto *col = new QVBoxLayout;
    col->setContentsMargins(10, 6, 10, 6);
    col->setSpacing(2);
    for (const QJsonObject &m : members) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("personTeamRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 4, 6);
        line->setSpacing(10);
        auto *tile = label(org_chart::initials(m), 10.5, QColor::fromRgba(kBrand), 700);
        tile->setAlignment(Qt::AlignCenter);
        tile->setFixedSize(26, 26);
        tile->setStyleSheet(QStringLiteral("background:rgba(0,75,147,0.1);border-radius:7px;"));
        line->addWidget(tile);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(label(nameOf(m), 13, QColor(0, 0, 0, 222), 600));
        if (const QString d = text(m.value(QStringLiteral("designation"))); !d.isEmpty())
            texts->addWidget(label(d, 11.5, QColor(0x78909C)));
        line->addLayout(texts, 1);
        line->addWidget(iconLabel(QStringLiteral("chevron_right"), 18, QColor(0x90A4AE)));
        employee_ui::onLeftClick(row, [this, m] {
            closeThen([open = m_in.onOpenPerson, m] {
                if (open)
                    open(m);
            });
        });
        col->addWidget(row);
    }
    return whiteCard(col, QStringLiteral("personTeam"));
}

// The two pickers do not depend on each other: one needs the person's employee id, the other a
// loaded role list. A new choice in either acts at once and closes the sheet, with no separate
// save step.
QWidget *OrgPersonSheet::changeSection()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const QJsonObject &p = m_in.person;
    const std::optional<qint64> own = intOf(p, QStringLiteral("employee_id"));
    if (own) {
        QList<QJsonObject> candidates;
        for (const QJsonObject &c : m_in.byEmployee)
            if (intOf(c, QStringLiteral("employee_id")) != own)
                candidates << c;
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const QJsonObject &a, const QJsonObject &b) { return nameOf(a) < nameOf(b); });
        QList<DropdownItem> items{{QVariant::fromValue(kNone), QStringLiteral("No manager"), {}, {}}};
        for (const QJsonObject &c : candidates) {
            QString t = nameOf(c);
            if (const QString code = text(c.value(QStringLiteral("employee_code"))); !code.isEmpty())
                t += QStringLiteral(" (") + code + QLatin1Char(')');
            // The id is read without a test, so the records in byEmployee must carry a
            // whole-number employee_id.
            items << DropdownItem{QVariant::fromValue(*intOf(c, QStringLiteral("employee_id"))), t, {}, {}};
        }
        auto *picker = new SearchableDropdown;
        picker->setObjectName(QStringLiteral("personManagerPicker"));
        picker->setCaption(QStringLiteral("Reports to"));
        picker->setLabel(QStringLiteral("Reports to"));
        picker->setSearchHint(QStringLiteral("Search a name or employee code"));
        picker->setItems(items);
        // A copy for the lambda, so the keyword lookup does not depend on the sheet's members. "No
        // manager" has no employee behind it and gives no keyword.
        const auto byEmployee = m_in.byEmployee;
        picker->setItemKeywords([byEmployee](const QVariant &v) {
            const qint64 id = v.toLongLong();
            return id == kNone ? QString() : text(byEmployee.value(id).value(QStringLiteral("employee_code")));
        });
        // Kept so that picking the same manager again does nothing. The value is set before
        // changed is connected, so filling the picker cannot reach the handler and close the
        // sheet.
        const qint64 current = intOf(p, QStringLiteral("reporting_manager_id")).value_or(kNone);
        picker->setValue(QVariant::fromValue(current));
        connect(picker, &SearchableDropdown::changed, this, [this, current](const QVariant &v) {
            if (!v.isValid() || v.toLongLong() == current)
                return;
            const qint64 chosen = v.toLongLong();
            // kNone is turned back on the way out: "No manager" hands over an empty optional,
            // while employee 12 hands over 12.
            closeThen([set = m_in.onSetManager, chosen] {
                if (set)
                    set(chosen == kNone ? std::nullopt : std::optional<qint64>(chosen));
            });
        });
        col->addWidget(picker);
        col->addWidget(label(QStringLiteral("This one choice creates the team"), 11, QColor(0x78909C)));
    } else {
        col->addWidget(note(QStringLiteral("badge"),
                            QStringLiteral("No employee record, so this person cannot be put on a team. Add "
                                           "them under Workforce → Employee Directory first."),
                            QStringLiteral("personNoRecord")));
    }
    // A failure text shows the retry block even if roles are present. Roles without a failure show
    // the picker, and with neither this part is left out.
    if (!m_in.rolesFailure.isEmpty()) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("HRMS roles could not be loaded: ") +
                                                m_in.rolesFailure);
        failure->setObjectName(QStringLiteral("personRolesFailure"));
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this] {
            closeThen([retry = m_in.onRetryRoles] {
                if (retry)
                    retry();
            });
        });
        col->addWidget(failure);
    } else if (!m_in.hrmsRoles.isEmpty()) {
        QList<DropdownItem> items{{QVariant::fromValue(kNone), QStringLiteral("No HRMS access"), {}, {}}};
        for (const QJsonValue &v : m_in.hrmsRoles) {
            const QJsonObject r = v.toObject();
            if (const auto id = intOf(r, QStringLiteral("id")))
                items << DropdownItem{QVariant::fromValue(*id), text(r.value(QStringLiteral("name"))), {}, {}};
        }
        auto *picker = new SearchableDropdown;
        picker->setObjectName(QStringLiteral("personRolePicker"));
        picker->setCaption(QStringLiteral("HRMS role"));
        picker->setLabel(QStringLiteral("HRMS role"));
        picker->setItems(items);
        // No role, or a role name that is not in the list, falls back to "No HRMS access".
        const qint64 current = currentRole(p, m_in.hrmsRoles).value_or(kNone);
        picker->setValue(QVariant::fromValue(current));
        connect(picker, &SearchableDropdown::changed, this, [this, current](const QVariant &v) {
            if (!v.isValid() || v.toLongLong() == current)
                return;
            const std::optional<qint64> chosen =
                v.toLongLong() == kNone ? std::nullopt : std::optional<qint64>(v.toLongLong());
            // Looked up now, while m_in is still there, because the callback gets both id and
            // name. For kNone the name is "No HRMS access".
            const QString name = roleName(chosen, m_in.hrmsRoles);
            closeThen([set = m_in.onSetRole, chosen, name] {
                if (set)
                    set(chosen, name);
            });
        });
        col->addWidget(picker);
        col->addWidget(label(QStringLiteral("The permission bundle -- not who they lead"), 11, QColor(0x78909C)));
    }
    // Stands outside the tests above, so it shows whether or not either picker was built.
    col->addWidget(note(QStringLiteral("info_outline"),
                        QStringLiteral("This screen owns their team and their HRMS role. Which level they "
                                       "stand on is set from Access → Manage Users."),
                        QStringLiteral("personOwnsNote")));
    return box;
}
