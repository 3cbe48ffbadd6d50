#include "features/users/widgets/reporting_line_picker.h"

#include "core/widgets/loaded_state.h"

#include "core/json.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace reporting_line {

int ladderRank(const std::optional<QString> &level)
{
    static const QStringList ladder{QStringLiteral("ADMIN"), QStringLiteral("Manager"),
                                    QStringLiteral("Product Manager"), QStringLiteral("Officer"),
                                    QStringLiteral("Executive")};
    const int i = level ? int(ladder.indexOf(*level)) : -1;
    return i < 0 ? 9 : i;
}

QString levelLabel(const std::optional<QString> &level)
{
    if (!level)
        return QStringLiteral("No role");
    return *level == u"ADMIN" ? QStringLiteral("Admin") : *level;
}

QStringList eligibleLevels(const std::optional<QString> &level)
{
    if (level == QStringLiteral("ADMIN"))
        return {QStringLiteral("ADMIN")};
    if (isMember(level))
        return {QStringLiteral("ADMIN"), QStringLiteral("Manager"),
                QStringLiteral("Product Manager")};
    return {QStringLiteral("ADMIN"), QStringLiteral("Manager")};
}

bool isMember(const std::optional<QString> &level)
{
    return level == QStringLiteral("Officer") || level == QStringLiteral("Executive");
}

Id personId(const QJsonObject &person)
{
    const QJsonValue v = person.value(QStringLiteral("id"));
    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
        return std::nullopt;
    return qint64(v.toDouble());
}

std::optional<QString> personLevel(const QJsonObject &person)
{
    const QJsonValue v = person.value(QStringLiteral("level"));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return json::text(v);
}

QString personName(const QJsonObject &person)
{
    const QJsonValue name = person.value(QStringLiteral("name"));
    if (name.isNull() || name.isUndefined())
        return json::text(person, QStringLiteral("username"));
    return json::text(name);
}

Id reportsTo(const QJsonObject &person)
{
    return personId(
        QJsonObject{{QStringLiteral("id"), person.value(QStringLiteral("reports_to_id"))}});
}

namespace {

QHash<qint64, QJsonObject> byId(const QList<QJsonObject> &people)
{
    QHash<qint64, QJsonObject> out;
    for (const QJsonObject &p : people)
        if (const Id id = personId(p); id && !out.contains(*id))
            out.insert(*id, p);
    return out;
}

bool anyLevel(const QList<QJsonObject> &people)
{
    return std::any_of(people.cbegin(), people.cend(),
                       [](const QJsonObject &p) { return personLevel(p).has_value(); });
}

QList<QJsonObject> where(const QList<QJsonObject> &people, Id selfId, Id chosen,
                         const std::function<bool(const QJsonObject &)> &test)
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : people) {
        const Id id = personId(p);
        if (!id || (selfId && *id == *selfId))
            continue;
        if (test(p) || (chosen && *id == *chosen))
            out << p;
    }
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int ra = ladderRank(personLevel(a));
        const int rb = ladderRank(personLevel(b));
        if (ra != rb)
            return ra < rb;
        return json::text(a, QStringLiteral("name")) < json::text(b, QStringLiteral("name"));
    });
    return out;
}

} // namespace

std::pair<Id, Id> split(const std::optional<QString> &level, Id reportsToId,
                        const QList<QJsonObject> &people)
{
    if (!reportsToId)
        return {std::nullopt, std::nullopt};
    if (level == QStringLiteral("Executive")) {
        const auto index = byId(people);
        const auto it = index.constFind(*reportsToId);
        if (it != index.cend() && personLevel(*it) == QStringLiteral("Officer"))
            return {reportsTo(*it), reportsToId};
    }
    return {reportsToId, std::nullopt};
}

QList<QJsonObject> managerChoices(const std::optional<QString> &level,
                                  const QList<QJsonObject> &people, Id selfId, Id managerId)
{
    const bool levelled = anyLevel(people);
    const QStringList eligible = eligibleLevels(level);
    return where(people, selfId, managerId, [&](const QJsonObject &p) {
        if (!levelled)
            return true;
        const auto l = personLevel(p);
        return l && eligible.contains(*l);
    });
}

QList<QJsonObject> officerChoices(const QList<QJsonObject> &people, Id selfId, Id managerId,
                                  Id officerId)
{
    return where(people, selfId, officerId, [&](const QJsonObject &p) {
        return managerId && personLevel(p) == QStringLiteral("Officer") &&
               reportsTo(p) == managerId;
    });
}

std::pair<Id, Id> afterManagerChosen(Id manager, Id officerId, const QList<QJsonObject> &people)
{
    if (!officerId)
        return {manager, std::nullopt};
    const auto index = byId(people);
    const auto it = index.constFind(*officerId);
    if (it != index.cend() && manager && reportsTo(*it) == manager)
        return {manager, officerId};
    return {manager, std::nullopt};
}

QList<QJsonObject> chain(const QList<QJsonObject> &people, Id managerId, Id officerId)
{
    const auto index = byId(people);
    QList<QJsonObject> out;
    QSet<qint64> seen;
    Id id = officerId ? officerId : managerId;
    while (id && !seen.contains(*id) && out.size() < users_look::chainMax) {
        const auto it = index.constFind(*id);
        if (it == index.cend())
            break;
        seen.insert(*id);
        out.prepend(*it);
        id = reportsTo(*it);
    }
    return out;
}

} // namespace reporting_line

namespace rl = reporting_line;

ReportingLinePicker::ReportingLinePicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reportingLinePicker"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *host = new QWidget;
    m_layout = new QVBoxLayout(host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The people list is the host's load: the block shows its loading and its failure.
    m_state = new LoadedStateView(host, this);
    m_state->setObjectName(QStringLiteral("reportingState"));
    m_state->setLoadingText(QStringLiteral("Loading people…"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        if (m_inputs.onRetry)
            m_inputs.onRetry();
    });
    outer->addWidget(m_state);
    rebuild();
}

void ReportingLinePicker::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void ReportingLinePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool side = event->size().width() >= users_look::sideBySideFrom;
    if (side != m_sideBySide) {
        m_sideBySide = side;
        rebuild();
    }
}

QWidget *ReportingLinePicker::hintLine(const QString &icon, const QString &text,
                                       const QString &objectName)
{
    auto *row = new QWidget;
    row->setObjectName(objectName);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->addWidget(hr_look::iconLabel(icon, 16, users_look::color(users_look::muted)));
    QLabel *l = hr_look::label(text, 12.5, users_look::muted);
    l->setWordWrap(true);
    h->addWidget(l, 1);
    return row;
}

void ReportingLinePicker::rebuild()
{
    // Out of the tree at once; deleted later, as a picker of it may be emitting.
    retireWidget(m_content);
    m_content = new QWidget(this);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    if (!m_inputs.level) {
        v->addWidget(
            hintLine(QStringLiteral("touch_app"),
                     QStringLiteral("Pick a role first -- who they report to depends on it."),
                     QStringLiteral("reportingPickRoleFirst")));
    } else if (!m_inputs.loading && !m_inputs.people.isEmpty()) {
        v->addWidget(buildPickers());
        v->addWidget(buildChain());
    }
    m_layout->addWidget(m_content);
    m_content->show();
    if (m_inputs.level && m_inputs.loading) {
        if (m_state->phase() != LoadedStateView::Phase::Loading)
            m_load = m_state->begin();
        return;
    }
    // Each other state is the answer to the load on show, or to a new one.
    const int load = m_state->phase() == LoadedStateView::Phase::Loading ? m_load
                                                                         : (m_load = m_state->begin());
    if (m_inputs.level && m_inputs.people.isEmpty()) {
        m_state->setRetryVisible(bool(m_inputs.onRetry));
        m_state->fail(load, QStringLiteral("Couldn't load the people list, so there is nobody to pick."));
        return;
    }
    m_state->succeed(load, 1);
}



namespace {

SearchableDropdown *personDropdown(const QList<QJsonObject> &list, const rl::Id &value,
                                   const QString &label, const QString &hint,
                                   const QString &objectName)
{
    auto *d = new SearchableDropdown;
    d->setObjectName(objectName);
    QList<DropdownItem> items;
    for (const QJsonObject &p : list)
        items << DropdownItem{QVariant::fromValue(*rl::personId(p)),
                              rl::personName(p),
                              rl::levelLabel(rl::personLevel(p)),
                              {}};
    d->setItems(items);
    d->setCaption(label);
    QString title = label;
    title.remove(QStringLiteral(" *")).remove(QStringLiteral(" (optional)"));
    d->setLabel(title);
    d->setHint(hint);
    d->setExpanded(true);
    DropdownSuffix suffix;
    suffix.clearable = true;
    d->setSuffix(suffix);
    d->setValue(value ? QVariant::fromValue(*value) : QVariant());
    return d;
}

rl::Id idOf(const QVariant &v)
{
    return v.isValid() ? rl::Id(v.toLongLong()) : std::nullopt;
}

} // namespace

QWidget *ReportingLinePicker::buildPickers()
{
    const Inputs &in = m_inputs;
    const bool member = rl::isMember(in.level);
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);

    const QString firstLabel =
        member ? (QStringLiteral("Manager") + (in.required ? QStringLiteral(" *") : QString()))
               : QStringLiteral("Reports to (optional)");
    SearchableDropdown *first = personDropdown(
        rl::managerChoices(in.level, in.people, in.selfId, in.managerId), in.managerId, firstLabel,
        member ? QStringLiteral("Select their Manager")
               : QStringLiteral("Select who they report to"),
        QStringLiteral("reportingManager"));
    const auto people = in.people;
    const auto officer = in.officerId;
    const auto onChanged = in.onChanged;
    connect(first, &SearchableDropdown::changed, this,
            [onChanged, officer, people](const QVariant &v) {
                if (!onChanged)
                    return;
                if (!v.isValid()) {
                    onChanged(std::nullopt, std::nullopt);
                    return;
                }
                const auto pair = rl::afterManagerChosen(idOf(v), officer, people);
                onChanged(pair.first, pair.second);
            });
    first->setEnabled(bool(onChanged));

    const bool second = in.level == QStringLiteral("Executive") &&
                        std::any_of(in.people.cbegin(), in.people.cend(), [](const QJsonObject &p) {
                            return rl::personLevel(p).has_value();
                        });
    if (!second) {
        v->addWidget(first);
        return box;
    }
    const QList<QJsonObject> officers =
        rl::officerChoices(in.people, in.selfId, in.managerId, in.officerId);
    const QString hint = !in.managerId        ? QStringLiteral("Pick the Manager first")
                         : officers.isEmpty() ? QStringLiteral("No Officers in this team")
                                              : QStringLiteral("Select an Officer");
    SearchableDropdown *officerBox =
        personDropdown(officers, in.officerId, QStringLiteral("Officer (optional)"), hint,
                       QStringLiteral("reportingOfficer"));
    officerBox->setEnabled(onChanged && in.managerId && !officers.isEmpty());
    const auto manager = in.managerId;
    connect(officerBox, &SearchableDropdown::changed, this,
            [onChanged, manager](const QVariant &v) {
                if (onChanged)
                    onChanged(manager, idOf(v));
            });

    auto *row = new QWidget;
    QBoxLayout *pair = m_sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(row))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(row));
    pair->setContentsMargins(0, 0, 0, 0);
    pair->addWidget(first, 1);
    pair->addWidget(officerBox, 1);
    v->addWidget(row);

    QString note;
    if (!in.managerId) {
        note = QStringLiteral("Pick the Manager first.");
    } else {
        QString managerName;
        for (const QJsonObject &p : in.people)
            if (rl::personId(p) == in.managerId) {
                managerName = json::text(p, QStringLiteral("name"));
                break;
            }
        note = officers.isEmpty()
                   ? QStringLiteral("No Officers under ") + managerName +
                         QStringLiteral(" -- they will report straight to the Manager.")
                   : QStringLiteral("Leave empty if they report straight to ") + managerName +
                         QStringLiteral(".");
    }
    QLabel *noteLabel = hr_look::label(note, 12, users_look::muted);
    noteLabel->setObjectName(QStringLiteral("reportingNote"));
    noteLabel->setWordWrap(true);
    v->addWidget(noteLabel);
    return box;
}

QWidget *ReportingLinePicker::buildChain()
{
    const QList<QJsonObject> above =
        rl::chain(m_inputs.people, m_inputs.managerId, m_inputs.officerId);
    if (above.isEmpty())
        return hintLine(QStringLiteral("account_tree"),
                        rl::isMember(m_inputs.level)
                            ? QStringLiteral("No reporting line yet.")
                            : QStringLiteral("Reports to nobody -- top of their line."),
                        QStringLiteral("reportingChainEmpty"));
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("reportingChain"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#reportingChain"),
                                         hr_look::at(users_look::brand, 0.04),
                                         hr_look::at(users_look::brand, 0.12), 1, 10));
    auto *flow = new FlowLayout(box, 6, 6);
    flow->setContentsMargins(10, 8, 10, 8);
    flow->addWidget(hr_look::iconLabel(QStringLiteral("account_tree"), 16,
                                       users_look::color(users_look::brand)));
    const auto node = [](const QString &name, const QString &level, bool me) {
        auto *chip = hr_look::label(name + QStringLiteral("  ") + level, 12,
                                    me ? users_look::color(hr_look::white)
                                       : users_look::color(users_look::ink),
                                    theme::weightSemiBold);
        chip->setObjectName(me ? QStringLiteral("reportingSelf") : QStringLiteral("reportingNode"));
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setContentsMargins(8, 3, 8, 3);
        // The sheet replaces the label's own one, so it names the text colour again.
        chip->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; }")
                .arg((me ? users_look::color(users_look::brand) : users_look::color(hr_look::white))
                         .name(),
                     (me ? users_look::color(hr_look::white) : users_look::color(users_look::ink))
                         .name()));
        return chip;
    };
    for (const QJsonObject &p : above) {
        flow->addWidget(node(rl::personName(p), rl::levelLabel(rl::personLevel(p)), false));
        flow->addWidget(hr_look::iconLabel(QStringLiteral("chevron_right"), 16,
                                           users_look::color(users_look::muted)));
    }
    flow->addWidget(node(m_inputs.selfName, rl::levelLabel(m_inputs.level), true));
    return box;
}
