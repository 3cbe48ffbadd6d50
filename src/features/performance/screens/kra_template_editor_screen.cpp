#include "features/performance/screens/kra_template_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/models/kra_format.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/performance/widgets/perf_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace pc = performance_common;
using perf_page::id;
using perf_page::text;

const QList<QPair<QString, QString>> kUnits{{"NUMBER", "Number"}, {"PERCENT", "Percent"},
                                            {"AMOUNT", "Amount"}, {"DAYS", "Days"},
                                            {"HOURS", "Hours"}};

QJsonObject templateKpi(const QJsonObject &k)
{
    const QString unit = text(k, "unit");
    const QString direction = text(k, "direction");
    return {{"name", text(k, "name")},
            {"unit", unit.isEmpty() ? QStringLiteral("NUMBER") : unit},
            {"direction", direction.isEmpty() ? QStringLiteral("HIGHER") : direction},
            {"only_designation", k.value(QStringLiteral("only_designation")).isDouble()
                                     ? k.value(QStringLiteral("only_designation"))
                                     : QJsonValue()}};
}

QJsonObject templateKra(const QJsonObject &k)
{
    QJsonArray kpis;
    for (const QJsonValue &v : k.value(QStringLiteral("kpis")).toArray())
        kpis.append(templateKpi(v.toObject()));
    return {{"title", text(k, "title")},
            {"description", text(k, "description")},
            {"weight", pc::readRating(k.value(QStringLiteral("weight"))).value_or(0)},
            {"kpis", kpis}};
}

QLabel *caption(const QString &t)
{
    auto *l = new QLabel(t);
    l->setFont(controls::textFont(12, theme::weightSemiBold));
    l->setStyleSheet(controls::textColorSheet(QColor::fromRgba(0xFF64748B)));
    return l;
}

} // namespace

std::optional<int> KraTemplateEditorScreen::readWeight(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d{1,3}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    const int n = t.toInt();
    if (n > 100)
        return std::nullopt;
    return n;
}

KraTemplateEditorScreen::KraTemplateEditorScreen(std::optional<QJsonObject> tmpl,
                                                 QJsonArray departments, QJsonArray designations,
                                                 QWidget *parent)
    : QWidget(parent), m_departments(std::move(departments)),
      m_designations(std::move(designations))
{
    setObjectName(QStringLiteral("kraTemplateEditorScreen"));
    if (tmpl) {
        m_id = id(tmpl->value(QStringLiteral("id")));
        const QString scope = text(*tmpl, "scope");
        m_scope = scope.isEmpty() ? QStringLiteral("DEPARTMENT") : scope;
        m_department = id(tmpl->value(QStringLiteral("department")));
        m_designation = id(tmpl->value(QStringLiteral("designation")));
        m_label = text(*tmpl, "name");
        for (const QJsonValue &v : tmpl->value(QStringLiteral("kras")).toArray())
            m_kras.append(templateKra(v.toObject()));
    }
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("This template is edited as a copy — the KRAs and KPIs "
                                            "on screen have not been written yet."));
    render();
}

bool KraTemplateEditorScreen::isChanged() const
{
    return m_leave->isDirty();
}

void KraTemplateEditorScreen::changed()
{
    m_leave->markDirty();
    render();
}

int KraTemplateEditorScreen::totalWeight() const
{
    int total = 0;
    for (const QJsonValue &v : m_kras)
        total += v.toObject().value(QStringLiteral("weight")).toInt();
    return total;
}

QString KraTemplateEditorScreen::blocker() const
{
    if (m_scope == u"DEPARTMENT" && !m_department)
        return QStringLiteral("Pick the department this template is for.");
    if (m_scope != u"DEPARTMENT" && !m_designation)
        return QStringLiteral("Pick the designation this template is for.");
    if (m_kras.isEmpty())
        return QStringLiteral("Add at least one KRA.");
    const int total = totalWeight();
    if (total < 100)
        return QStringLiteral("%1% of the weight is still unallocated.").arg(100 - total);
    if (total > 100)
        return QStringLiteral("Weights are %1% over 100.").arg(total - 100);
    return {};
}

void KraTemplateEditorScreen::setScope(const QString &scope)
{
    m_scope = scope;
    changed();
}

void KraTemplateEditorScreen::setDepartment(std::optional<qint64> value)
{
    m_department = value;
    changed();
}

void KraTemplateEditorScreen::setDesignation(std::optional<qint64> value)
{
    m_designation = value;
    changed();
}

QJsonObject KraTemplateEditorScreen::body() const
{
    const bool department = m_scope == u"DEPARTMENT";
    return {{"scope", m_scope},
            {"department", department && m_department ? QJsonValue(*m_department) : QJsonValue()},
            {"designation", !department && m_designation ? QJsonValue(*m_designation) : QJsonValue()},
            {"name", m_label.trimmed()},
            {"kras", m_kras}};
}

QCoro::Task<> KraTemplateEditorScreen::editKra(std::optional<int> index)
{
    QPointer<KraTemplateEditorScreen> self(this);
    const QJsonObject old = index ? m_kras.at(*index).toObject() : QJsonObject{};
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(caption(QStringLiteral("KRA title")));
    auto *title = new QLineEdit(text(old, "title"));
    title->setObjectName(QStringLiteral("kraTitle"));
    title->setPlaceholderText(QStringLiteral("e.g. Client Acquisition"));
    col->addWidget(title);
    col->addWidget(caption(QStringLiteral("What it covers (optional)")));
    auto *description = new QPlainTextEdit(text(old, "description"));
    description->setObjectName(QStringLiteral("kraDescription"));
    description->setPlaceholderText(QStringLiteral("The result area, in a line"));
    description->setFixedHeight(60);
    col->addWidget(description);
    col->addWidget(caption(QStringLiteral("Weight (%)")));
    const int rest = std::max(0, 100 - totalWeight() + (index ? old.value("weight").toInt() : 0));
    auto *weight = new QLineEdit(QString::number(index ? old.value("weight").toInt() : std::min(rest, 100)));
    weight->setObjectName(QStringLiteral("kraWeight"));
    col->addWidget(weight);
    auto *problem = new QLabel;
    problem->setObjectName(QStringLiteral("kraWeightProblem"));
    problem->setStyleSheet(controls::textColorSheet(QColor::fromRgba(0xFFDC2626)));
    col->addWidget(problem);
    WfFormDialog *dialog = pc::perfDialog(this, {content, QStringLiteral("Save KRA"), QStringLiteral("flag"),
                                                 index ? QStringLiteral("Edit KRA") : QStringLiteral("New KRA")});
    const auto check = [=] {
        const bool weightOk = readWeight(weight->text()).has_value();
        problem->setText(weightOk ? QString()
                                  : QStringLiteral("A weight is a whole number from 0 to 100."));
        pc::setPerfDialogAction(dialog, QStringLiteral("Save KRA"),
                                !title->text().trimmed().isEmpty() && weightOk);
    };
    connect(title, &QLineEdit::textChanged, dialog, check);
    connect(weight, &QLineEdit::textChanged, dialog, check);
    check();
    title->setFocus();
    QJsonObject result;
    connect(dialog, &QDialog::accepted, dialog, [&] {
        result = {{"title", title->text().trimmed()},
                  {"description", description->toPlainText().trimmed()},
                  {"weight", readWeight(weight->text()).value_or(0)},
                  {"kpis", old.value(QStringLiteral("kpis")).toArray()}};
    });
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    if (!self || !yes || result.value("title").toString().isEmpty())
        co_return;
    if (index && *index < m_kras.size())
        m_kras.replace(*index, result);
    else
        m_kras.append(result);
    changed();
}

QCoro::Task<> KraTemplateEditorScreen::editKpi(int kraIndex, std::optional<int> kpiIndex)
{
    QPointer<KraTemplateEditorScreen> self(this);
    if (kraIndex < 0 || kraIndex >= m_kras.size())
        co_return;
    const QJsonArray kpis = m_kras.at(kraIndex).toObject().value(QStringLiteral("kpis")).toArray();
    const QJsonObject old = kpiIndex ? kpis.at(*kpiIndex).toObject() : templateKpi({});
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(caption(QStringLiteral("KPI name")));
    auto *name = new QLineEdit(text(old, "name"));
    name->setObjectName(QStringLiteral("kpiName"));
    col->addWidget(name);
    col->addWidget(caption(QStringLiteral("Unit")));
    auto *unit = new QComboBox;
    unit->setObjectName(QStringLiteral("kpiUnit"));
    for (const auto &u : kUnits)
        unit->addItem(u.second, u.first);
    unit->setCurrentIndex(std::max(0, unit->findData(text(old, "unit"))));
    col->addWidget(unit);
    col->addWidget(caption(QStringLiteral("Direction")));
    auto *direction = new QComboBox;
    direction->setObjectName(QStringLiteral("kpiDirection"));
    direction->addItem(kra_format::kraDirectionLabel("HIGHER"), "HIGHER");
    direction->addItem(kra_format::kraDirectionLabel("LOWER"), "LOWER");
    direction->setCurrentIndex(text(old, "direction") == u"LOWER" ? 1 : 0);
    col->addWidget(direction);
    WfFormDialog *dialog = pc::perfDialog(this, {content, QStringLiteral("Save KPI"), QStringLiteral("insights"),
                                                 kpiIndex ? QStringLiteral("Edit KPI") : QStringLiteral("New KPI")});
    const auto check = [=] {
        pc::setPerfDialogAction(dialog, QStringLiteral("Save KPI"), !name->text().trimmed().isEmpty());
    };
    connect(name, &QLineEdit::textChanged, dialog, check);
    check();
    QJsonObject result;
    connect(dialog, &QDialog::accepted, dialog, [&] {
        result = old;
        result["name"] = name->text().trimmed();
        result["unit"] = unit->currentData().toString();
        result["direction"] = direction->currentData().toString();
    });
    auto run = pc::runPerfDialog(dialog, this);
    const bool yes = co_await std::move(run);
    if (!self || !yes || result.isEmpty() || kraIndex >= m_kras.size())
        co_return;
    QJsonObject kra = m_kras.at(kraIndex).toObject();
    QJsonArray list = kra.value(QStringLiteral("kpis")).toArray();
    if (kpiIndex && *kpiIndex < list.size())
        list.replace(*kpiIndex, result);
    else
        list.append(result);
    kra["kpis"] = list;
    m_kras.replace(kraIndex, kra);
    changed();
}

void KraTemplateEditorScreen::removeKra(int index)
{
    if (index < 0 || index >= m_kras.size())
        return;
    m_kras.removeAt(index);
    changed();
}

QCoro::Task<> KraTemplateEditorScreen::save()
{
    QPointer<KraTemplateEditorScreen> self(this);
    const QString reason = blocker();
    if (!reason.isEmpty()) {
        workforce_ui::wfSnack(this, reason, true);
        co_return;
    }
    if (m_saving)
        co_return;
    m_saving = true;
    render();
    const QJsonObject b = body();
    std::optional<QString> failure;
    try {
        auto t = HrmsService::saveKraTemplate(m_id, m_scope,
                                              b.value("department").isDouble() ? std::optional<qint64>(b.value("department").toInteger()) : std::nullopt,
                                              b.value("designation").isDouble() ? std::optional<qint64>(b.value("designation").toInteger()) : std::nullopt,
                                              b.value("name").toString(), m_kras);
        co_await std::move(t);
    } catch (const std::exception &e) {
        failure = perf_page::failureText(e);
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure) {
        render();
        workforce_ui::wfSnack(this, *failure, true);
        co_return;
    }
    m_leave->markClean();
    emit saved();
    if (Navigator *nav = Navigator::of(this))
        nav->pop(true);
}

void KraTemplateEditorScreen::render()
{
    QPointer<KraTemplateEditorScreen> self(this);
    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    auto *top = new QWidget;
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(14);
    topRow->addWidget(aboutPanel(), 1);
    topRow->addWidget(new PerfPanel({QStringLiteral("Weights"), QStringLiteral("percent"),
                                     {new WeightMeter(totalWeight(), QStringLiteral("saved"))}}), 1);
    col->addWidget(top);
    auto *add = new QPushButton(icons::icon(QStringLiteral("add"), QColor::fromRgba(0xFF004B93), 18),
                                QStringLiteral("Add KRA"));
    add->setObjectName(QStringLiteral("addKra"));
    workforce_ui::wfSecondaryButton(add, QColor::fromRgba(0xFF004B93));
    connect(add, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->editKra(std::nullopt));
    });
    col->addWidget(new WfSectionLabel(QStringLiteral("Result areas"), QString::number(m_kras.size()),
                                      {}, {}, add));
    if (m_kras.isEmpty())
        col->addWidget(new WfNote(QStringLiteral("No KRAs yet. A KRA is a result area — what the "
                                                 "role is there to deliver — and each carries a "
                                                 "share of the 100%."),
                                  WfTone::Info));
    for (int i = 0; i < m_kras.size(); ++i)
        col->addWidget(kraCard(i));
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    const QString reason = blocker();
    const int n = int(m_kras.size());
    const QString note = reason.isEmpty()
                             ? QStringLiteral("%1% across %2 KRA%3 — ready to assign.")
                                   .arg(totalWeight())
                                   .arg(n)
                                   .arg(n == 1 ? QString() : QStringLiteral("s"))
                             : reason;
    m_bar = new PerfSaveBar(note, m_id ? QStringLiteral("Save template") : QStringLiteral("Create template"),
                            reason.isEmpty() ? PerfSaveBar::Action([self] {
                                if (self)
                                    detach(self->save());
                            })
                                             : PerfSaveBar::Action(),
                            m_saving);

    WorkforceScaffold::Options o;
    o.title = m_id ? QStringLiteral("Edit Template") : QStringLiteral("New Template");
    QString who;
    const QJsonArray &pool = m_scope == u"DEPARTMENT" ? m_departments : m_designations;
    const std::optional<qint64> chosen = m_scope == u"DEPARTMENT" ? m_department : m_designation;
    for (const QJsonValue &v : pool)
        if (chosen && id(v.toObject().value(QStringLiteral("id"))) == chosen)
            who = text(v.toObject(), "name");
    o.subtitle = who.isEmpty() ? QStringLiteral("Pick who it is for, then write what they are measured on") : who;
    o.body = scroll;
    o.bottomBar = m_bar;
    const int kpiCount = [this] {
        int c = 0;
        for (const QJsonValue &v : m_kras)
            c += int(v.toObject().value(QStringLiteral("kpis")).toArray().size());
        return c;
    }();
    o.stats = {WfStat{QString::number(n), n == 1 ? QStringLiteral("KRA") : QStringLiteral("KRAs"), {}},
               WfStat{QString::number(kpiCount), kpiCount == 1 ? QStringLiteral("KPI") : QStringLiteral("KPIs"), {}},
               WfStat{QStringLiteral("%1%").arg(totalWeight()), QStringLiteral("weight"), {}}};
    auto *page = new WorkforceScaffold(o, this);
    if (m_page) {
        m_root->replaceWidget(m_page, page);
        m_page->hide();
        m_page->deleteLater();
    } else {
        m_root->addWidget(page);
    }
    m_page = page;
}

QWidget *KraTemplateEditorScreen::aboutPanel()
{
    QPointer<KraTemplateEditorScreen> self(this);
    auto *tabs = new WfTabs({WfTab{QStringLiteral("DEPARTMENT"), QStringLiteral("Department"), {},
                                   QStringLiteral("Everyone in the department starts from this")},
                             WfTab{QStringLiteral("DESIGNATION"), QStringLiteral("Designation"), {},
                                   QStringLiteral("One role, measured differently from the rest of its department")}},
                            m_scope, [self](const QString &key) {
                                if (self)
                                    self->setScope(key);
                            });
    tabs->setObjectName(QStringLiteral("kraScope"));
    auto *pick = new SearchableDropdown;
    pick->setObjectName(QStringLiteral("kraScopePick"));
    const bool department = m_scope == u"DEPARTMENT";
    pick->setLabel(department ? QStringLiteral("Department") : QStringLiteral("Designation"));
    QList<DropdownItem> items;
    for (const QJsonValue &v : department ? m_departments : m_designations) {
        const QJsonObject o = v.toObject();
        items << DropdownItem{QVariant(qlonglong(id(o.value(QStringLiteral("id"))).value_or(0))),
                              department ? text(o, "name")
                                         : text(o, "name") + QStringLiteral(" — ") + text(o, "department_name")};
    }
    pick->setItems(items);
    const std::optional<qint64> chosen = department ? m_department : m_designation;
    if (chosen)
        pick->setValue(QVariant(qlonglong(*chosen)));
    connect(pick, &SearchableDropdown::changed, this, [self, department](const QVariant &v) {
        if (!self || !v.isValid())
            return;
        if (department)
            self->setDepartment(v.toLongLong());
        else
            self->setDesignation(v.toLongLong());
    });
    auto *label = new QLineEdit(m_label);
    label->setObjectName(QStringLiteral("kraLabel"));
    label->setPlaceholderText(QStringLiteral("e.g. Sales FY 26-27"));
    connect(label, &QLineEdit::textEdited, this, [self](const QString &t) {
        if (!self)
            return;
        self->m_label = t;
        self->m_leave->markDirty();
    });
    return new PerfPanel({QStringLiteral("Who it is for"), QStringLiteral("groups"),
                          {tabs, pick, caption(QStringLiteral("Label (optional)")), label}, {},
                          QStringLiteral("A department template covers everyone in it; a designation one overrides it for that role.")});
}

QWidget *KraTemplateEditorScreen::kraCard(int index)
{
    QPointer<KraTemplateEditorScreen> self(this);
    const QJsonObject kra = m_kras.at(index).toObject();
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("kraCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(text(kra, "title"));
    title->setFont(controls::textFont(14, theme::weightBold));
    top->addWidget(title, 1);
    const int weight = kra.value(QStringLiteral("weight")).toInt();
    top->addWidget(new WfPill(QStringLiteral("%1%").arg(weight),
                              QColor::fromRgba(weight ? 0xFF004B93 : 0xFFB45309), {}, true));
    auto *edit = new QPushButton(icons::icon(QStringLiteral("edit"), QColor::fromRgba(0xFF64748B), 18), {});
    edit->setObjectName(QStringLiteral("editKra"));
    edit->setToolTip(QStringLiteral("Edit this KRA"));
    edit->setFlat(true);
    connect(edit, &QPushButton::clicked, this, [self, index] {
        if (self)
            detach(self->editKra(index));
    });
    auto *remove = new QPushButton(icons::icon(QStringLiteral("delete_outline"), QColor::fromRgba(0xFFDC2626), 18), {});
    remove->setObjectName(QStringLiteral("removeKra"));
    remove->setToolTip(QStringLiteral("Remove this KRA"));
    remove->setFlat(true);
    connect(remove, &QPushButton::clicked, this, [self, index] {
        if (self)
            self->removeKra(index);
    });
    top->addWidget(edit);
    top->addWidget(remove);
    col->addLayout(top);
    if (!text(kra, "description").isEmpty())
        col->addWidget(caption(text(kra, "description")));
    const QJsonArray kpis = kra.value(QStringLiteral("kpis")).toArray();
    if (kpis.isEmpty())
        col->addWidget(new WfNote(QStringLiteral("No KPIs yet — a KRA with nothing to measure it by cannot be scored."),
                                  WfTone::Warn));
    for (const QJsonValue &v : kpis) {
        const QJsonObject k = v.toObject();
        col->addWidget(caption(QStringLiteral("%1 · %2 · %3")
                                   .arg(text(k, "name"), text(k, "unit"),
                                        kra_format::kraDirectionLabel(text(k, "direction")))));
    }
    auto *addKpi = new QPushButton(QStringLiteral("Add KPI"));
    addKpi->setObjectName(QStringLiteral("addKpi"));
    addKpi->setFlat(true);
    connect(addKpi, &QPushButton::clicked, this, [self, index] {
        if (self)
            detach(self->editKpi(index, std::nullopt));
    });
    col->addWidget(addKpi, 0, Qt::AlignLeft);
    return new WfCard(inner, {});
}
