/*
 * Edits one template as a working copy and sends the whole of it in a single save. The KRA list
 * lives in a KraSheet, while the screen holds the scope, the chosen department or designation, and
 * the label. A change in the sheet or the scope controls ends in changed(), which marks the leave
 * guard dirty and rebuilds the page from these fields. The rebuild asks blocker() whether saving
 * may be offered, and save() asks it again before it sends. Typing in the label is the exception:
 * it updates the field and the dirty mark without a rebuild.
 */
#include "features/performance/screens/kra_template_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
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
#include "features/performance/screens/kra_sheet.h"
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

QLabel *caption(const QString &t)
{
    return performance_common::perfLabel(t, QColor::fromRgba(0xFF64748B), 12, theme::weightSemiBold, false);
}

} // namespace

std::optional<int> KraTemplateEditorScreen::readWeight(const QString &text)
{
    return KraSheet::readWeight(text);
}

// With no tmpl, m_id stays unset, and that is what makes the screen create a template rather than
// update one. The sheet, layout and leave guard must all exist before render() or changed() runs,
// since both use them without a null check.
KraTemplateEditorScreen::KraTemplateEditorScreen(std::optional<QJsonObject> tmpl,
                                                 QJsonArray departments, QJsonArray designations,
                                                 QWidget *parent)
    : QWidget(parent), m_departments(std::move(departments)),
      m_designations(std::move(designations))
{
    setObjectName(QStringLiteral("kraTemplateEditorScreen"));
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the template"), QStringLiteral("saved"));
    m_sheet = new KraSheet(KraSheet::Form::Template, this, [this] { changed(); });
    m_sheet->setDesignations(m_designations);
    if (tmpl) {
        m_id = id(tmpl->value(QStringLiteral("id")));
        const QString scope = text(*tmpl, "scope");
        // A template that carries no scope is treated as a department one, so blocker() then asks
        // for a department.
        m_scope = scope.isEmpty() ? QStringLiteral("DEPARTMENT") : scope;
        m_department = id(tmpl->value(QStringLiteral("department")));
        m_designation = id(tmpl->value(QStringLiteral("designation")));
        m_label = text(*tmpl, "name");
        // Loading through setKras runs no change action, so an opened template starts unmarked and
        // nothing is drawn before m_root and m_leave exist.
        m_sheet->setKras(tmpl->value(QStringLiteral("kras")).toArray());
    }
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionTitle(QStringLiteral("Leave without saving?"), QStringLiteral("Leave"));
    screen_openers::declare(this, QStringLiteral("new KRA"), [this] { detach(editKra(std::nullopt)); });
    m_leave->setQuestionText(QStringLiteral("This template is edited as a copy — the KRAs and KPIs "
                                            "on screen have not been written yet."));
    render();
}

// Tells whether an edit was made, not whether the content differs: typing a letter and deleting it
// again still counts as changed until a save marks it clean.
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
    return m_sheet->totalWeight();
}

const QJsonArray &KraTemplateEditorScreen::kras() const
{
    return m_sheet->kras();
}

// Returns the first unmet condition, so the order here is the order in which the user is led
// through the form. An empty string means the template may be saved. With a department picked and
// two KRAs of 60 and 30, the first three tests pass and the sheet's weight reason is returned, as
// 90 is not 100.
QString KraTemplateEditorScreen::blocker() const
{
    if (m_scope == u"DEPARTMENT" && !m_department)
        return QStringLiteral("Pick the department this template is for.");
    if (m_scope != u"DEPARTMENT" && !m_designation)
        return QStringLiteral("Pick the designation this template is for.");
    if (m_sheet->kras().isEmpty())
        return QStringLiteral("Add at least one KRA.");
    return m_sheet->weightReason();
}

// Leaves both picks in place, so switching the scope there and back brings the earlier choice up
// again. body() keeps the pick of the other scope from being sent.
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

// The pick that does not belong to the scope goes out as an explicit null, even when the screen
// still remembers one. With scope DESIGNATION, department 4 and designation 9, the result holds
// department null and designation 9.
QJsonObject KraTemplateEditorScreen::body() const
{
    const bool department = m_scope == u"DEPARTMENT";
    return {{"scope", m_scope},
            {"department", department && m_department ? QJsonValue(*m_department) : QJsonValue()},
            {"designation", !department && m_designation ? QJsonValue(*m_designation) : QJsonValue()},
            {"name", m_label.trimmed()},
            {"kras", m_sheet->kras()}};
}

QCoro::Task<> KraTemplateEditorScreen::editKra(std::optional<int> index)
{
    return m_sheet->editKra(index);
}

QCoro::Task<> KraTemplateEditorScreen::editKpi(int kraIndex, std::optional<int> kpiIndex)
{
    return m_sheet->editKpi(kraIndex, kpiIndex);
}

QCoro::Task<> KraTemplateEditorScreen::removeKra(int index)
{
    return m_sheet->removeKra(index);
}

QCoro::Task<> KraTemplateEditorScreen::save()
{
    // The screen can be destroyed while the send is awaited; this pointer then reads null.
    QPointer<KraTemplateEditorScreen> self(this);
    const QString reason = blocker();
    if (!reason.isEmpty()) {
        workforce_ui::wfSnack(this, reason, true);
        co_return;
    }
    // Stops a second save while one is under way. Nothing is awaited between this test and setting
    // the flag, so two calls cannot both get through.
    if (m_saving)
        co_return;
    m_saving = true;
    render();
    // From here the send works on copies taken before the wait, and the step captures them by
    // value, so it does not reach back into the screen's fields.
    const QJsonObject b = body();
    const std::optional<qint64> templateId = m_id;
    const QString scope = m_scope;
    // Reads the pick back from the body, so the call gets the same scope rule: a number such as 4
    // becomes an id, a null becomes no value.
    const std::optional<qint64> department =
        b.value("department").isDouble() ? std::optional<qint64>(b.value("department").toInteger()) : std::nullopt;
    const std::optional<qint64> designation =
        b.value("designation").isDouble() ? std::optional<qint64>(b.value("designation").toInteger()) : std::nullopt;
    const QString name = b.value("name").toString();
    const QJsonArray kras = m_sheet->kras();
    // A new template carries the guard's key.
    send::SendStep step = [templateId, scope, department, designation, name, kras](QString key) {
        return send::outcomeOf(HrmsService::saveKraTemplate(templateId, scope, department,
                                                            designation, name, kras, key));
    };
    QJsonObject sentBody = b;
    sentBody.insert(QStringLiteral("kras"), kras);
    // The fingerprint is taken from the content being sent, and the guard hands the step the key
    // that goes with the call.
    auto sending = m_send->run(send::fingerprint(sentBody), step);
    const send::Outcome sent = co_await std::move(sending);
    // self has to be tested first, because m_saving and render() belong to a screen that may be
    // gone.
    if (!self || !perf_page::saveWent(sent, m_saving, [this] { render(); }))
        co_return;
    // Marked clean before the pop, so that the leave guard holds no unsaved state when the screen
    // closes.
    m_leave->markClean();
    emit saved();
    if (Navigator *nav = Navigator::of(this))
        nav->pop(true);
}

// Builds a whole new page from the current fields, so input widgets do not survive a call.
// Anything the user entered must already be in a field or in the sheet.
void KraTemplateEditorScreen::render()
{
    QPointer<KraTemplateEditorScreen> self(this);
    QWidget *empty = nullptr;
    if (m_sheet->kras().isEmpty()) {
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new WfNote(QStringLiteral("No KRAs yet. A KRA is a result area — what the "
                                                 "role is there to deliver — and each carries a "
                                                 "share of the 100%."),
                                  WfTone::Info));
        auto *first = new QPushButton(QStringLiteral("Add the first KRA"));
        first->setObjectName(QStringLiteral("addFirstKra"));
        workforce_ui::wfPrimaryButton(first, QColor::fromRgba(0xFF004B93));
        connect(first, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->editKra(std::nullopt));
        });
        col->addWidget(first, 0, Qt::AlignLeft);
        empty = new WfCard(inner, {});
    }
    QWidget *scroll = m_sheet->page(aboutPanel(), empty);

    // One reading of blocker() decides both the note and the action, so the bar cannot show a
    // reason and still offer saving. KRAs of 50, 30 and 20 give "100% across 3 KRAs — ready to
    // assign."; a single KRA drops the "s".
    const QString reason = blocker();
    const int n = int(m_sheet->kras().size());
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
    // The subtitle is the name of the picked entry. With no pick, or an id that is not in the
    // list, it falls back to the prompt.
    const QJsonArray &pool = m_scope == u"DEPARTMENT" ? m_departments : m_designations;
    const std::optional<qint64> chosen = m_scope == u"DEPARTMENT" ? m_department : m_designation;
    for (const QJsonValue &v : pool)
        if (chosen && id(v.toObject().value(QStringLiteral("id"))) == chosen)
            who = text(v.toObject(), "name");
    o.subtitle = who.isEmpty() ? QStringLiteral("Pick who it is for, then write what they are measured on") : who;
    o.body = scroll;
    o.bottomBar = m_bar;
    o.stats = m_sheet->stats();
    o.floatingAction = m_sheet->addKraButton();
    auto *page = new WorkforceScaffold(o, this);
    perf_page::showPage(m_root, m_page, page);
}

// Builds the controls afresh from the fields on each render. The tab keys are the very strings
// stored in m_scope and compared in blocker() and body(), so they have to change together.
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
    // The value is set before the signal is connected; otherwise filling the picker could run
    // changed(), which renders and builds this panel again.
    if (chosen)
        pick->setValue(QVariant(qlonglong(*chosen)));
    // The scope is captured as it was when the picker was filled, so a pick is stored under the
    // kind of entry it was chosen from. An invalid value is ignored and the earlier pick stays.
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
    // Calling changed() here would replace this very line edit at each keystroke, losing focus and
    // cursor. Skipping the redraw is harmless because neither the save bar's note nor the title
    // shows the label.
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
