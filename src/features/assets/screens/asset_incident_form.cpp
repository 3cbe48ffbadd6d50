/*
 * Draws the card for one stored incident and runs the page on which a new one is entered. The
 * page's inputs write into one set of values, m_values, through their callbacks; refresh() derives
 * the save bar's note and button from it, and save() turns it into JSON. The send goes through the
 * send guard, which also words the messages shown to the user, and a successful one closes the
 * page with true. The save bar has to exist before the first refresh(), and edited() does nothing
 * until the leave guard has been created at the end of the constructor.
 */
#include "features/assets/screens/asset_incident_form.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_form.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/employee_picker_field.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace asset_common;

namespace asset_incident {

namespace {

// A code without a branch of its own, such as MALFUNCTION or an empty string, gets the general
// error icon, so the tile on the card has an icon for any input.
QString typeIcon(const QString &type)
{
    if (type == u"DAMAGE")
        return QStringLiteral("broken_image");
    if (type == u"LOSS")
        return QStringLiteral("search_off");
    if (type == u"THEFT")
        return QStringLiteral("gpp_maybe");
    return QStringLiteral("error_outline");
}

} // namespace

// Checks nothing itself: the date is tested in save(), and the amounts are tested in refresh(),
// which disables the button while one is wrong.
QJsonObject body(qint64 assetId, const Values &v)
{
    // QJsonObject keeps its keys sorted, so the order of these inserts has no effect: equal values
    // give an equal object, and save() takes its fingerprint from that object.
    QJsonObject b;
    b.insert(QStringLiteral("asset"), assetId);
    b.insert(QStringLiteral("incident_type"), v.type);
    b.insert(QStringLiteral("incident_date"), v.date);
    // Trimmed here and not while typing, so the editor's text is left alone. An explanation of
    // spaces alone is sent as an empty string; the notes below follow the same rule.
    b.insert(QStringLiteral("employee_explanation"), v.explanation.trimmed());
    b.insert(QStringLiteral("investigation_status"), v.investigation);
    b.insert(QStringLiteral("damage_cost"), asset_form::amountText(v.damageCost));
    b.insert(QStringLiteral("recover_amount"), asset_form::amountText(v.recoverAmount));
    b.insert(QStringLiteral("company_decision"), v.decision);
    b.insert(QStringLiteral("decision_notes"), v.decisionNotes.trimmed());
    b.insert(QStringLiteral("payroll_deduction"), v.payrollDeduction);
    // No approver is sent as an explicit null, so the key is present in either case. Both branches
    // are written as QJsonValue because the conditional needs one common type.
    b.insert(QStringLiteral("approved_by"), v.approvedBy ? QJsonValue(*v.approvedBy) : QJsonValue(QJsonValue::Null));
    return b;
}

// Returns a card without a parent, so the caller has to put it in a layout or own it some other
// way. Optional parts that are blank or zero add no widget, which keeps a sparse incident short.
QWidget *incidentCard(const QJsonObject &in, std::function<void()> onDelete)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("assetIncidentCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card's object, so the border and rounding stay on the card and are
    // not inherited by the labels inside it.
    card->setStyleSheet(QStringLiteral("#assetIncidentCard{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(6);
    const QString type = text(in.value(QStringLiteral("incident_type")));
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(typeIcon(type), QColor(0xFFDC2626), 36));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(assetLabel(type));
    title->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    texts->addWidget(title);
    texts->addWidget(asset_ui::smallNote(assetDate(in.value(QStringLiteral("incident_date")))));
    head->addLayout(texts, 1);
    const QString inv = text(in.value(QStringLiteral("investigation_status")));
    // Only CLOSED is grey. OPEN, UNDER_INVESTIGATION and even a missing status come out amber, so
    // an incident not known to be closed still stands out.
    head->addWidget(new WfPill(assetLabel(inv), inv == u"CLOSED" ? QColor(0xFF64748B) : QColor(0xFFB45309), {}, true),
                    0, Qt::AlignTop);
    if (onDelete) {
        auto *del = new QToolButton;
        del->setObjectName(QStringLiteral("assetIncidentDelete"));
        del->setToolTip(QStringLiteral("Delete incident"));
        del->setAutoRaise(true);
        del->setIcon(icons::icon(QStringLiteral("delete_outline"), QColor(0xFFDC2626), 18));
        // The lambda keeps its own copy of onDelete, because the click comes long after this
        // function has returned. The handler runs inside the button's own signal, so one that
        // removes the card has to do it with deleteLater() and not with a direct delete.
        QObject::connect(del, &QToolButton::clicked, del, [onDelete] { onDelete(); });
        head->addWidget(del, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    const QString explanation = text(in.value(QStringLiteral("employee_explanation"))).trimmed();
    if (!explanation.isEmpty()) {
        auto *e = new QLabel(explanation);
        e->setWordWrap(true);
        e->setStyleSheet(QStringLiteral("color:#0F172A;background:transparent;"));
        col->addWidget(e);
    }
    // The decision chip is added without a test, so this row holds at least one chip; the chips
    // after it depend on their values.
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new WfMetaChip(QStringLiteral("Decision: ") + assetLabel(text(in.value(QStringLiteral("company_decision")))),
                                   QStringLiteral("gavel")));
    // Only amounts above zero get a chip. A field left blank is sent as "0" by body(), so an
    // incident without costs shows neither the damage nor the recovery chip.
    const double damage = decimal(in.value(QStringLiteral("damage_cost")));
    if (damage > 0)
        flow->addWidget(new WfMetaChip(QStringLiteral("Damage ") + payroll_common::payrollInr(damage),
                                       QStringLiteral("currency_rupee"), QColor(0xFFDC2626)));
    const double recover = decimal(in.value(QStringLiteral("recover_amount")));
    if (recover > 0)
        flow->addWidget(new WfMetaChip(QStringLiteral("Recover ") + payroll_common::payrollInr(recover),
                                       QStringLiteral("currency_rupee"), QColor(0xFFB45309)));
    // toBool() gives false for a missing value or one that is not a boolean, so the chip needs a
    // real true from the server.
    if (in.value(QStringLiteral("payroll_deduction")).toBool())
        flow->addWidget(new WfMetaChip(QStringLiteral("Deducted from payroll"), QStringLiteral("payments"), QColor(0xFFB45309)));
    // The card reads the approver's name from the record, while body() sends only the id under
    // approved_by. The card therefore needs no employee list to look the name up.
    const QString approver = text(in.value(QStringLiteral("approved_by_name"))).trimmed();
    if (!approver.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Approved by ") + approver, QStringLiteral("how_to_reg")));
    col->addWidget(chips);
    const QString notes = text(in.value(QStringLiteral("decision_notes"))).trimmed();
    if (!notes.isEmpty())
        col->addWidget(asset_ui::smallNote(notes));
    return card;
}

// The opener passes the asset id and the employees under the two argument names of the header. A
// missing id is read as 0 and a missing list as empty, without an error, so the opener has to
// supply both.
void registerRoutes(Navigator &navigator)
{
    navigator.registerRoute(route(), [](const QVariantMap &args) -> QWidget * {
        QList<QJsonObject> employees;
        // An entry that cannot be read as a JSON object becomes an empty object and stays in the
        // list; nothing is filtered here.
        for (const QVariant &e : args.value(QLatin1String(argEmployees)).toList())
            employees.append(e.toJsonObject());
        return new AssetIncidentFormScreen(args.value(QLatin1String(argAssetId)).toLongLong(), employees);
    });
}

} // namespace asset_incident

namespace {

// The code is the item's value and the label is only what the user reads. The drop-down callbacks
// therefore store codes such as WRITE_OFF, which body() sends unchanged.
QList<DropdownItem> items(const QStringList &codes)
{
    QList<DropdownItem> out;
    for (const QString &c : codes)
        out.append({c, assetLabel(c), {}, {}});
    return out;
}

// Stacks caption, input and, if given, error label; adding them to the layout makes the new widget
// their parent. A hidden error label takes no room, so the field grows only while there is a
// message.
QWidget *field(const QString &label, QWidget *input, QLabel *error = nullptr)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    auto *cap = new QLabel(label);
    cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:600;"));
    l->addWidget(cap);
    l->addWidget(input);
    if (error)
        l->addWidget(error);
    return w;
}

} // namespace

// The tabs and drop-downs start from the defaults in m_values, so screen and data agree before the
// user touches anything. Callbacks capture this and write to m_values directly; there is no later
// step that collects the inputs.
AssetIncidentFormScreen::AssetIncidentFormScreen(qint64 assetId, QList<QJsonObject> employees, QWidget *parent)
    : QWidget(parent), m_assetId(assetId), m_employees(std::move(employees))
{
    setObjectName(QStringLiteral("assetIncidentForm"));
    m_send = new send::SendGuard(this, {QStringLiteral("the incident"), QStringLiteral("saved")});
    // The guard's messages about a send appear as a snack on this page, styled as a failure where
    // the tone calls for it. This is why save() has no error text of its own.
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, t, send::toldAsFailure(tone));
    });
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(14);

    auto *what = new AssetFormSection(QStringLiteral("report"), QStringLiteral("What happened"), QColor(0xFFDC2626),
                                      QStringLiteral("The event, as it was reported"));
    QList<WfTab> tabs;
    for (const QString &t : {QStringLiteral("DAMAGE"), QStringLiteral("LOSS"), QStringLiteral("THEFT"), QStringLiteral("MALFUNCTION")})
        tabs.append({t, assetLabel(t), {}, {}, std::nullopt});
    auto *type = new WfTabs(tabs, m_values.type, [this](const QString &k) { m_values.type = k; });
    type->setObjectName(QStringLiteral("incidentType"));
    what->addWidget(type);
    // The date is required, so choosing one also calls refresh(), which can enable the save button
    // at once.
    m_date = new AssetDateField(QStringLiteral("When it happened"), QStringLiteral("event"), QStringLiteral("Pick the date"),
                                true, [this](const QString &d) {
                                    m_values.date = d;
                                    edited();
                                    refresh();
                                });
    m_date->setObjectName(QStringLiteral("incidentDate"));
    what->addWidget(m_date);
    auto *explanation = new QPlainTextEdit;
    explanation->setObjectName(QStringLiteral("incidentExplanation"));
    explanation->setPlaceholderText(QStringLiteral("What the employee says happened"));
    explanation->setFixedHeight(96);
    // textChanged carries no text, so the lambda captures the editor and reads it. The raw text is
    // stored; body() trims it.
    connect(explanation, &QPlainTextEdit::textChanged, this, [this, explanation] { m_values.explanation = explanation->toPlainText(); });
    what->addWidget(field(QStringLiteral("Employee explanation"), explanation));

    auto *decision = new AssetFormSection(QStringLiteral("gavel"), QStringLiteral("Investigation & decision"),
                                          QColor(0xFF004B93), QStringLiteral("Where the company has got to with it"));
    // Neither drop-down decides whether the form can be saved, so their callbacks mark the form as
    // edited and leave out refresh().
    auto *inv = asset_ui::assetDropdown(
        QStringLiteral("manage_search"),
        items({QStringLiteral("OPEN"), QStringLiteral("UNDER_INVESTIGATION"),
               QStringLiteral("CLOSED")}),
        QStringLiteral("Investigation"),
        [this](const QVariant &v) {
            m_values.investigation = v.toString();
            edited();
        },
        m_values.investigation);
    inv->setObjectName(QStringLiteral("incidentInvestigation"));
    auto *dec = asset_ui::assetDropdown(
        QStringLiteral("gavel"),
        items({QStringLiteral("PENDING"), QStringLiteral("REPAIR"), QStringLiteral("REPLACE"),
               QStringLiteral("RECOVER_FROM_EMPLOYEE"), QStringLiteral("WRITE_OFF"),
               QStringLiteral("NO_ACTION")}),
        QStringLiteral("Company decision"),
        [this](const QVariant &v) {
            m_values.decision = v.toString();
            edited();
        },
        m_values.decision);
    dec->setObjectName(QStringLiteral("incidentDecision"));
    decision->addWidget(new AssetFieldRow(inv, dec));
    EmployeePickerField::Options po;
    po.employees = m_employees;
    po.title = QStringLiteral("Approved by");
    po.placeholder = QStringLiteral("Nobody yet");
    po.decoration = asset_ui::assetInput(QStringLiteral("Approved by"), QStringLiteral("how_to_reg"), QStringLiteral("Nobody yet"));
    po.noun = QStringLiteral("asset");
    // The id is optional: no value stands for nobody, and body() turns it into null.
    po.onChange = [this](std::optional<qint64> id) {
        m_values.approvedBy = id;
        edited();
    };
    auto *approver = new EmployeePickerField(po);
    approver->setObjectName(QStringLiteral("incidentApprover"));
    decision->addWidget(approver);
    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("incidentNotes"));
    notes->setFixedHeight(64);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_values.decisionNotes = notes->toPlainText(); });
    decision->addWidget(field(QStringLiteral("Decision notes"), notes));

    auto *cost = new AssetFormSection(QStringLiteral("currency_rupee"), QStringLiteral("Cost & recovery"), QColor(0xFFB45309),
                                      QStringLiteral("What it cost, and what comes back from the employee"));
    // Builds one amount input with its error label and ties it to the string passed in. That
    // string has to be a member of this screen, as the two fields of m_values below are, because
    // the handler writes to it for as long as the input exists.
    const auto amount = [this](const QString &name, QString &bound) {
        auto *e = new QLineEdit;
        e->setObjectName(name);
        auto *err = new QLabel;
        // The label's name is derived from the input's: incidentDamage gives incidentDamageError.
        err->setObjectName(name + QStringLiteral("Error"));
        err->setStyleSheet(QStringLiteral("color:#DC2626;font-size:11px;"));
        err->hide();
        QString *b = &bound;
        // textEdited fires for the user's typing but not for setText(), so text set from code
        // reaches neither m_values nor the error label through this handler.
        connect(e, &QLineEdit::textEdited, this, [this, b, err](const QString &t) {
            *b = t;
            // The message belongs to this field alone, while refresh() looks at both amounts. A
            // wrong damage cost thus shows its error under that field and blocks saving even if
            // the recover amount is fine.
            const QString msg = asset_form::Form::amountError(t);
            err->setText(msg);
            err->setVisible(!msg.isEmpty());
            refresh();
        });
        return std::make_pair(e, err);
    };
    auto [damage, damageErr] = amount(QStringLiteral("incidentDamage"), m_values.damageCost);
    auto [recover, recoverErr] = amount(QStringLiteral("incidentRecover"), m_values.recoverAmount);
    cost->addWidget(new AssetFieldRow(field(QStringLiteral("Damage cost (₹)"), damage, damageErr),
                                      field(QStringLiteral("Recover amount (₹)"), recover, recoverErr)));
    auto *deduct = new AppSwitch;
    deduct->setObjectName(QStringLiteral("incidentDeduct"));
    connect(deduct, &AppSwitch::toggled, this, [this](bool on) { m_values.payrollDeduction = on; });
    auto *deductRow = new QHBoxLayout;
    auto *dl = new QVBoxLayout;
    auto *dt = new QLabel(QStringLiteral("Deduct from payroll"));
    dt->setStyleSheet(QStringLiteral("font-weight:600;color:#0F172A;"));
    dl->addWidget(dt);
    dl->addWidget(new QLabel(QStringLiteral("Recover the amount from their salary")));
    deductRow->addLayout(dl, 1);
    deductRow->addWidget(deduct);
    auto *deductBox = new QWidget;
    deductBox->setLayout(deductRow);
    cost->addWidget(deductBox);

    // two equal columns from 1100 wide: what happened | decision over cost
    auto *columns = new AssetColumns({what}, {decision, cost}, asset_incident::kTwoColumns);
    columns->setObjectName(QStringLiteral("incidentColumns"));
    col->addWidget(columns);
    col->addStretch(1);
    // Only the sections scroll. The save bar is handed to the scaffold separately as its bottom
    // bar, so it is not part of the scrolled page.
    auto *scroll = state_page::scrolled(page);

    m_bar = new PerfSaveBar(QString(), QStringLiteral("Save incident"), [this] { detach(save()); }, false,
                            QColor(0xFFDC2626));
    m_bar->setObjectName(QStringLiteral("incidentSaveBar"));
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Log incident");
    o.subtitle = QStringLiteral("Damage, loss, theft or malfunction against this asset");
    o.body = scroll;
    o.bottomBar = m_bar;
    WorkforceScaffold::fill(this, o);
    // Needs m_bar, so it comes after the bar is built. With no date yet, this first run asks for
    // one and leaves the save button disabled.
    refresh();
    // Watches the fields; the pickers it cannot see mark it through edited().
    m_leave = new LeaveGuard(this);
}

// m_leave is null until the constructor's last statement, so a picker callback that fires while
// the page is being built is not counted as a user's change.
void AssetIncidentFormScreen::edited()
{
    if (m_leave)
        m_leave->markDirty();
}

// Sets the date from code. Field and m_values are both written here, so they agree whether or not
// setValue() runs the field's own callback.
void AssetIncidentFormScreen::setDate(const QString &date)
{
    m_date->setValue(date);
    m_values.date = date;
    refresh();
}

// Works from m_values and not from the widgets, so it has to run after the value has been stored,
// as the callbacks above do.
void AssetIncidentFormScreen::refresh()
{
    const bool amountsOk = asset_form::Form::amountError(m_values.damageCost).isEmpty()
                           && asset_form::Form::amountError(m_values.recoverAmount).isEmpty();
    // One reason is shown at a time, the date first. With no date and a wrong damage cost the note
    // asks for the date; once that is picked, it asks for the amounts.
    m_bar->setNote(m_values.date.isEmpty() ? QStringLiteral("Say when it happened to save the incident.")
                   : !amountsOk           ? QStringLiteral("Enter the amounts in rupees to save the incident.")
                                          : QStringLiteral("Saved to the asset's history, where the register shows it."));
    // The button is left alone while a send is running. Otherwise typing in an amount field during
    // the send would enable it again and invite a second click.
    if (!m_bar->isSaving())
        m_bar->button()->setEnabled(!m_values.date.isEmpty() && amountsOk);
}

QCoro::Task<> AssetIncidentFormScreen::save()
{
    // The button is disabled without a date, but save() is public and can be called without it, so
    // the rule is checked here too.
    if (m_values.date.isEmpty())
        co_return;
    // The page can be destroyed while the send is awaited, which would leave this dangling. The
    // pointer is tested before any member is used again.
    QPointer<AssetIncidentFormScreen> self(this);
    // A snapshot: typing during the send does not change what goes out. The step holds its own
    // copy and does not capture this, so it does not depend on the page still being there.
    const QJsonObject b = asset_incident::body(m_assetId, m_values);
    send::SendStep step = [b](QString) {
        return send::outcomeOf(HrmsService::createAssetIncident(b));
    };
    m_bar->setSaving(true);
    // The fingerprint comes from the same object the step sends, so it describes exactly that
    // content.
    auto sending = m_send->run(send::fingerprint(b), step);
    const send::Outcome outcome = co_await std::move(sending);
    // An Ignored outcome ends here as well, so this call then neither clears the saving state nor
    // closes the page.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The saving state has to end before refresh(), which does not touch the button while
    // isSaving() is true.
    m_bar->setSaving(false);
    refresh();
    if (outcome.ok()) {
        // Marked clean before the pop, so the leave guard holds no unsaved change when the page
        // closes. After any other outcome the page stays open with its entries and its dirty mark.
        m_leave->markClean();
        // No member is used after the pop, since closing the page may lead to its deletion.
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
    }
}
