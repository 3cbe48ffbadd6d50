/*
 * Holds a list of KRAs as JSON in m_kras and builds the page and dialogs that edit it, for either
 * a template or one employee's scorecard. setKras() brings the rows into one fixed shape, and
 * page() draws them through kraCard() and kpiRow(). Their buttons start coroutines that copy a
 * row, wait for a dialog and then write the row back whole. After such a wait the sheet may be
 * gone or its list changed, so this is checked before m_kras is touched. Each completed edit ends
 * in changed(), which runs the owner's callback; widgets already built are not updated, so the
 * owner has to build the page again.
 */
#include "features/performance/screens/kra_sheet.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/models/kra_format.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/performance/widgets/perf_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>

#include <cmath>

namespace {

using perf_page::text;

// Pairs of stored code and shown label. The code goes into the JSON, and the order here is the
// order in the unit dropdown.
const QList<QPair<QString, QString>> kSheetUnits{{"NUMBER", "Number"}, {"PERCENT", "Percent"},
                                            {"AMOUNT", "Amount"}, {"DAYS", "Days"},
                                            {"HOURS", "Hours"}};

// Returns an empty string for a code that is not in kSheetUnits.
QString sheetUnitLabel(const QString &unit)
{
    for (const auto &u : kSheetUnits)
        if (u.first == unit)
            return u.second;
    return {};
}

// Only 1 is singular, so 0 gives "0 KPIs".
QString sheetPlural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QLabel *sheetCaption(const QString &t, QRgb color = 0xFF64748B, qreal size = 12, int weight = theme::weightSemiBold)
{
    return performance_common::perfLabel(t, QColor::fromRgba(color), size, weight);
}

// A place for one note that is replaced as the dialog's fields change.
class NoteSlot : public QWidget
{
public:
    // The object name has to be set on the slot before the first show(), because each note derives
    // its own name from it: a slot named "kpi" holds a note named "kpiNote".
    NoteSlot()
    {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 4, 0, 0);
    }
    // Hides QWidget::show() for calls made on a NoteSlot. Empty text removes the current note and
    // leaves the slot blank.
    void show(const QString &t, WfTone tone)
    {
        // The old note is deleted later because show() runs inside the signal handlers of the
        // dialog's fields. It stays in the layout until control is back in the event loop.
        if (m_note)
            m_note->deleteLater();
        m_note = t.isEmpty() ? nullptr : new WfNote(t, tone);
        if (m_note) {
            m_note->setObjectName(objectName() + QStringLiteral("Note"));
            m_col->addWidget(m_note);
        }
        m_text = t;
    }
    QString text() const { return m_text; }

private:
    QVBoxLayout *m_col = nullptr;
    // Clears itself when the note is destroyed, so show() does not call deleteLater() on a dead
    // widget.
    QPointer<WfNote> m_note;
    QString m_text;
};

// The page column: side margins follow the width, the two panels go side by side from 900.
class SheetColumn : public QWidget
{
public:
    SheetColumn(QWidget *first, QWidget *second)
    {
        m_col = new QVBoxLayout(this);
        m_col->setSpacing(12);
        m_panels = new QBoxLayout(QBoxLayout::TopToBottom);
        m_panels->setSpacing(14);
        m_panels->addWidget(first, 1, Qt::AlignTop);
        m_panels->addWidget(second, 1, Qt::AlignTop);
        m_col->addLayout(m_panels);
        // Sets margins and direction from the initial width, so the layout is valid before the
        // first resize event arrives.
        fit(width());
    }
    QVBoxLayout *column() const { return m_col; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        fit(e->size().width());
    }

private:
    // Above 1472 the content is held at 1440 and centred: a width of 1600 gives margins of 80. At
    // 1472 or less the margin is 16. The panels compare the width inside the margins with 900, so
    // they go side by side from a widget width of 932.
    void fit(int w)
    {
        const int side = w > 1472 ? (w - 1440) / 2 : 16;
        m_col->setContentsMargins(side, 16, side, 100);
        m_panels->setDirection(w - 2 * side >= 900 ? QBoxLayout::LeftToRight
                                                   : QBoxLayout::TopToBottom);
    }

    QVBoxLayout *m_col = nullptr;
    QBoxLayout *m_panels = nullptr;
};

// The button comes back without a parent; the layout it is added to gives it one.
QPushButton *sheetIconButton(const QString &icon, QRgb color, const QString &tip, const QString &name)
{
    auto *b = new QPushButton(icons::icon(icon, QColor::fromRgba(color), 18), {});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The screen becomes the QObject parent, so it owns the sheet and is also the parent for the
// dialogs. The form is fixed here and decides which keys the rows carry, which fields the dialogs
// show and how the messages are worded.
KraSheet::KraSheet(Form form, QWidget *screen, std::function<void()> onChange)
    : QObject(screen), m_form(form), m_screen(screen), m_onChange(std::move(onChange))
{}

// Replaces the whole list and does not call the change callback, so loading is not mistaken for an
// edit. Each row goes through readKra(), which lets the other methods rely on an integer weight
// and an array of KPIs.
void KraSheet::setKras(const QJsonArray &kras)
{
    QJsonArray out;
    for (const QJsonValue &v : kras)
        out.append(readKra(m_form, v.toObject()));
    m_kras = out;
}

// These names appear only in texts: dialog captions, warnings and the page subtitle. Set them
// before building an employee page, since text already built does not follow a later change.
void KraSheet::setPerson(const QString &fullName, const QString &cycleName)
{
    m_fullName = fullName;
    m_cycleName = cycleName;
}

// Brings one KPI into the shape its form uses; keys not listed here are dropped. An empty object
// gives a usable default, which editKpi() relies on for a new KPI.
QJsonObject KraSheet::readKpi(Form form, const QJsonObject &k)
{
    const QString unit = text(k, "unit");
    const QString direction = text(k, "direction");
    const QJsonValue unitValue = unit.isEmpty() ? QStringLiteral("NUMBER") : unit;
    const QJsonValue directionValue = direction.isEmpty() ? QStringLiteral("HIGHER") : direction;
    if (form == Form::Template) {
        // A number limits the KPI to one designation. Anything else becomes null, which means
        // everyone on the template.
        const QJsonValue only = k.value(QStringLiteral("only_designation"));
        return {{"name", text(k, "name")},
                {"unit", unitValue},
                {"direction", directionValue},
                {"only_designation", only.isDouble() ? QJsonValue(only.toInteger()) : QJsonValue()}};
    }
    const QJsonValue id = k.value(QStringLiteral("id"));
    const QJsonValue target = k.value(QStringLiteral("target"));
    // The target is kept as text so that what the user typed is not rounded through a double. A
    // number is written with up to 15 significant digits: 1234567 stays "1234567", where the
    // default precision of 6 would give "1.23457e+06". A missing or null target becomes "0".
    QString targetText = QStringLiteral("0");
    if (target.isDouble())
        targetText = QString::number(target.toDouble(), 'g', 15);
    else if (target.isString())
        targetText = target.toString();
    // A KPI without a numeric id keeps a null id, as a newly added one does. The reported figure
    // is passed on unchanged, because isReported() and the dialogs need to tell null from 0.
    return {{"id", id.isDouble() ? QJsonValue(id.toInteger()) : QJsonValue()},
            {"name", text(k, "name")},
            {"unit", unitValue},
            {"direction", directionValue},
            {"target", targetText},
            {"actual", k.contains(QStringLiteral("actual")) ? k.value(QStringLiteral("actual"))
                                                            : QJsonValue()}};
}

// Brings one KRA and its KPIs into the form's shape. The range of the weight is not checked here;
// readWeight() does that for typed input.
QJsonObject KraSheet::readKra(Form form, const QJsonObject &k)
{
    QJsonArray kpis;
    for (const QJsonValue &v : k.value(QStringLiteral("kpis")).toArray())
        kpis.append(readKpi(form, v.toObject()));
    const QJsonValue w = k.value(QStringLiteral("weight"));
    // The weight may come as a number or as text and is cut to a whole number: 33.9 and "33.9"
    // both give 33. Text that is not a number, or a missing value, gives 0.
    int weight = 0;
    if (w.isDouble())
        weight = int(std::trunc(w.toDouble()));
    else if (w.isString())
        weight = int(std::trunc(w.toString().trimmed().toDouble()));
    if (form == Form::Template)
        return {{"title", text(k, "title")},
                {"description", text(k, "description")},
                {"weight", weight},
                {"kpis", kpis}};
    // Only a scorecard row carries an id and its source template. Both are kept through edits, so
    // the body can still tell an existing KRA from a new one.
    const QJsonValue id = k.value(QStringLiteral("id"));
    return {{"id", id.isDouble() ? QJsonValue(id.toInteger()) : QJsonValue()},
            {"title", text(k, "title")},
            {"description", text(k, "description")},
            {"weight", weight},
            {"source_template", k.contains(QStringLiteral("source_template"))
                                    ? k.value(QStringLiteral("source_template"))
                                    : QJsonValue()},
            {"kpis", kpis}};
}

// Accepts whole numbers from 0 to 100 after trimming. "007" gives 7, while "", "-5", "12.5" and
// "101" give nullopt. The limit of three digits means toInt() cannot overflow.
std::optional<int> KraSheet::readWeight(const QString &text)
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

// Returns the trimmed text rather than a number, so the digits stay as typed. Blank input counts
// as "0". "7.5" and "-3" pass; "7.", ".5", "1e3" and "1,000" give nullopt.
std::optional<QString> KraSheet::readTarget(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return t;
}

// A reported 0 is a real figure and counts as reported; only null or a missing key means that
// nothing was reported.
bool KraSheet::isReported(const QJsonObject &kpi)
{
    const QJsonValue a = kpi.value(QStringLiteral("actual"));
    return !a.isNull() && !a.isUndefined();
}

// Relies on readKra() and editKra() storing weights as integers. An empty list gives 0.
int KraSheet::totalWeight() const
{
    int total = 0;
    for (const QJsonValue &v : m_kras)
        total += v.toObject().value(QStringLiteral("weight")).toInt();
    return total;
}

int KraSheet::kpiCount() const
{
    int n = 0;
    for (const QJsonValue &v : m_kras)
        n += int(v.toObject().value(QStringLiteral("kpis")).toArray().size());
    return n;
}

// Counts KPIs with a figure over all KRAs. Template rows have no "actual" key, so a template gives
// 0.
int KraSheet::reportedCount() const
{
    int n = 0;
    for (const QJsonValue &v : m_kras)
        for (const QJsonValue &k : v.toObject().value(QStringLiteral("kpis")).toArray())
            n += isReported(k.toObject()) ? 1 : 0;
    return n;
}

// Empty text means that the weights add up to exactly 100. A total of 80 says 20% is unallocated,
// 130 says 30% over, and an empty list says 100% is unallocated.
QString KraSheet::weightReason() const
{
    const int total = totalWeight();
    if (total < 100)
        return QStringLiteral("%1% of the weight is still unallocated.").arg(100 - total);
    if (total > 100)
        return QStringLiteral("Weights are %1% over 100.").arg(total - 100);
    return {};
}

// Counts KRAs whose KPI list is empty, giving "1 KRA has no KPI" or "3 KRAs have no KPI". An empty
// sheet gives no reason here; weightReason() covers that case with its total of 0.
QString KraSheet::kpiReason() const
{
    int m = 0;
    for (const QJsonValue &v : m_kras)
        m += v.toObject().value(QStringLiteral("kpis")).toArray().isEmpty() ? 1 : 0;
    if (m == 0)
        return {};
    return QStringLiteral("%1 KRA%2 no KPI to be measured by.")
        .arg(m)
        .arg(m == 1 ? QStringLiteral(" has") : QStringLiteral("s have"));
}

// Called last in each edit, after m_kras is complete, because the callback may read the sheet
// straight away.
void KraSheet::changed()
{
    if (m_onChange)
        m_onChange();
}

QString KraSheet::verb() const
{
    return m_form == Form::Template ? QStringLiteral("assigned") : QStringLiteral("saved");
}

// Without an index it makes a new KRA, with one it edits that row. An index outside the list, such
// as one from a button on an outdated page, ends it before a dialog is built. Nothing is written
// to m_kras until the dialog is accepted.
QCoro::Task<> KraSheet::editKra(std::optional<int> index)
{
    // A plain "this" may dangle after the co_await, because the screen and the sheet with it can
    // be destroyed while the dialog is open. The pointer is made before the wait so that it turns
    // null in that case.
    QPointer<KraSheet> self(this);
    if (index && (*index < 0 || *index >= m_kras.size()))
        co_return;
    const bool employee = m_form == Form::Employee;
    const QJsonObject old = index ? m_kras.at(*index).toObject() : QJsonObject{};
    const int oldWeight = old.value(QStringLiteral("weight")).toInt();
    // The weight of all the other KRAs. With 40, 35 and 25, editing the 35 gives 65; adding a new
    // KRA would give 100.
    const int rest = totalWeight() - (index ? oldWeight : 0);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    if (employee)
        col->addWidget(sheetCaption(QStringLiteral("For %1 · %2").arg(m_fullName, m_cycleName)));
    col->addWidget(sheetCaption(QStringLiteral("KRA title")));
    auto *title = new QLineEdit(text(old, "title"));
    title->setObjectName(QStringLiteral("kraTitle"));
    title->setPlaceholderText(QStringLiteral("e.g. Client Acquisition"));
    col->addWidget(title);
    col->addWidget(sheetCaption(QStringLiteral("What it covers (optional)")));
    auto *description = new QPlainTextEdit(text(old, "description"));
    description->setObjectName(QStringLiteral("kraDescription"));
    description->setPlaceholderText(QStringLiteral("The result area, in a line"));
    description->setFixedHeight(60);
    col->addWidget(description);
    col->addWidget(sheetCaption(QStringLiteral("Weight (%)")));
    // Suggests a weight that fills the sheet to 100: for a new KRA with 65 already allocated it
    // offers 35, and with 100 or more allocated it offers 0. An existing KRA keeps its weight
    // unless that is 0, in which case it gets the same suggestion.
    const int start = oldWeight != 0 ? oldWeight : (rest < 100 ? 100 - rest : 0);
    auto *weight = new QLineEdit(QString::number(start));
    weight->setObjectName(QStringLiteral("kraWeight"));
    weight->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(weight);
    auto *problem = sheetCaption({}, 0xFFDC2626, 12, theme::weightRegular);
    problem->setObjectName(QStringLiteral("kraWeightProblem"));
    col->addWidget(problem);
    auto *note = new NoteSlot;
    note->setObjectName(QStringLiteral("kraWeight"));
    col->addWidget(note);

    WfFormDialog *dialog = performance_common::perfDialog(
        m_screen, {content, QStringLiteral("Save KRA"), QStringLiteral("flag"),
                   index ? QStringLiteral("Edit KRA") : QStringLiteral("New KRA")});
    // Runs on each change of title or weight. The pointers and "rest" are captured by value, so
    // the connections hold their own copies. "rest" is fixed when the dialog opens.
    const auto check = [=] {
        const std::optional<int> w = readWeight(weight->text());
        problem->setText(w ? QString() : QStringLiteral("A weight is a whole number from 0 to 100."));
        problem->setVisible(!w);
        // An unreadable weight counts as 0 here so that the note still has a figure. With 65 in
        // the rest, typing 35 gives 100, and typing 40 gives 105, shown as 5% over.
        const int a = rest + w.value_or(0);
        const QString whose = employee ? QStringLiteral("this scorecard") : QStringLiteral("this template");
        if (a == 100)
            note->show(employee ? QStringLiteral("That takes this scorecard to exactly 100% — ready to save.")
                                : QStringLiteral("That takes the template to exactly 100% — ready to assign."),
                       WfTone::Ok);
        else if (a < 100)
            note->show(QStringLiteral("The rest of %1 comes to %2%. This one takes it to %3%, leaving %4% to allocate.")
                           .arg(whose)
                           .arg(rest)
                           .arg(a)
                           .arg(100 - a),
                       WfTone::Warn);
        else
            note->show(employee ? QStringLiteral("That takes it to %1%, which is %2% over. A scorecard saves only at exactly 100%.")
                                      .arg(a)
                                      .arg(a - 100)
                                : QStringLiteral("That takes the template to %1%, which is %2% over. It cannot be assigned until the weights come back to 100.")
                                      .arg(a)
                                      .arg(a - 100),
                       WfTone::Warn);
        // Only a title and a valid weight are needed to save a KRA. The total may be off 100 at
        // this point, because weights are usually moved between KRAs one at a time.
        performance_common::setPerfDialogAction(dialog, QStringLiteral("Save KRA"),
                                                !title->text().trimmed().isEmpty() && w);
    };
    connect(title, &QLineEdit::textChanged, dialog, check);
    connect(weight, &QLineEdit::textChanged, dialog, check);
    // textChanged fires only on later changes, so the first note and the state of the button have
    // to be set by hand.
    check();
    title->setFocus();
    QJsonObject result;
    // The values are read while the dialog's fields still exist. Capturing by reference works
    // because the locals live in the coroutine frame, which stays alive while it is suspended. If
    // the dialog is cancelled, the result stays empty.
    connect(dialog, &QDialog::accepted, dialog, [&] {
        result = {{"title", title->text().trimmed()},
                  {"description", description->toPlainText().trimmed()},
                  {"weight", readWeight(weight->text()).value_or(0)},
                  {"kpis", old.value(QStringLiteral("kpis")).toArray()}};
        // The dialog does not show these two values, so they are copied from the old row; a new
        // KRA gets null for both. The KPIs are carried over above in the same way, with their
        // reported figures.
        if (employee) {
            result.insert(QStringLiteral("id"), index ? old.value(QStringLiteral("id")) : QJsonValue());
            result.insert(QStringLiteral("source_template"),
                          index ? old.value(QStringLiteral("source_template")) : QJsonValue());
        }
    });
    auto run = performance_common::runPerfDialog(dialog, m_screen);
    const bool yes = co_await std::move(run);
    // The sheet is tested first, since m_kras must not be reached through a dead object. An empty
    // title also covers a result that was not filled in.
    if (!self || !yes || result.value(QStringLiteral("title")).toString().isEmpty())
        co_return;
    // If the list has become shorter than the index while the dialog was open, the KRA is added at
    // the end, so that the typed values are not lost.
    if (index && *index < m_kras.size())
        m_kras.replace(*index, result);
    else
        m_kras.append(result);
    changed();
}

// Works like editKra(), one level deeper: the KPI sits in an array inside its KRA, so both have to
// be written back. The two indexes are checked before a dialog is built.
QCoro::Task<> KraSheet::editKpi(int kraIndex, std::optional<int> kpiIndex)
{
    QPointer<KraSheet> self(this);
    if (kraIndex < 0 || kraIndex >= m_kras.size())
        co_return;
    const bool employee = m_form == Form::Employee;
    const QJsonObject kra = m_kras.at(kraIndex).toObject();
    const QJsonArray kpis = kra.value(QStringLiteral("kpis")).toArray();
    if (kpiIndex && (*kpiIndex < 0 || *kpiIndex >= kpis.size()))
        co_return;
    // A new KPI starts from readKpi() of an empty object: unit NUMBER, direction HIGHER and no
    // reported figure.
    const QJsonObject old = kpiIndex ? kpis.at(*kpiIndex).toObject() : readKpi(m_form, {});

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sheetCaption(QStringLiteral("Under %1").arg(text(kra, "title"))));
    col->addWidget(sheetCaption(QStringLiteral("KPI name")));
    auto *name = new QLineEdit(text(old, "name"));
    name->setObjectName(QStringLiteral("kpiName"));
    name->setPlaceholderText(QStringLiteral("e.g. New clients activated"));
    col->addWidget(name);
    QLineEdit *target = nullptr;
    QLabel *targetProblem = nullptr;
    if (employee) {
        col->addWidget(sheetCaption(QStringLiteral("Target")));
        // A new KPI shows an empty field with its placeholder instead of the default "0". Left
        // blank, readTarget() still turns it into "0".
        target = new QLineEdit(kpiIndex ? text(old, "target") : QString());
        target->setObjectName(QStringLiteral("kpiTarget"));
        target->setPlaceholderText(QStringLiteral("This person's number for the cycle"));
        target->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        col->addWidget(target);
        targetProblem = sheetCaption({}, 0xFFDC2626, 12, theme::weightRegular);
        targetProblem->setObjectName(QStringLiteral("kpiTargetProblem"));
        col->addWidget(targetProblem);
    }
    col->addWidget(sheetCaption(QStringLiteral("Unit")));
    auto *unit = new SearchableDropdown;
    unit->setObjectName(QStringLiteral("kpiUnit"));
    unit->setLabel(QStringLiteral("Unit"));
    QList<DropdownItem> unitItems;
    for (const auto &u : kSheetUnits)
        unitItems << DropdownItem{u.first, u.second};
    unit->setItems(unitItems);
    // A unit outside the table is kept as it is unless another is picked.
    unit->setValue(text(old, "unit"));
    // The choice is stored by this handler. An invalid value is ignored, so the KPI keeps its unit
    // when a selection is cleared; the direction below works the same way.
    connect(unit, &SearchableDropdown::changed, unit, [unit](const QVariant &v) {
        if (v.isValid())
            unit->setValue(v);
    });
    col->addWidget(unit);
    col->addWidget(sheetCaption(QStringLiteral("Direction")));
    auto *direction = new SearchableDropdown;
    direction->setObjectName(QStringLiteral("kpiDirection"));
    direction->setLabel(QStringLiteral("Direction"));
    direction->setItems({DropdownItem{QStringLiteral("HIGHER"), kra_format::kraDirectionLabel(QStringLiteral("HIGHER"))},
                         DropdownItem{QStringLiteral("LOWER"), kra_format::kraDirectionLabel(QStringLiteral("LOWER"))}});
    // Any stored direction other than LOWER is shown as HIGHER and is saved as HIGHER.
    direction->setValue(text(old, "direction") == u"LOWER" ? QStringLiteral("LOWER") : QStringLiteral("HIGHER"));
    connect(direction, &SearchableDropdown::changed, direction, [direction](const QVariant &v) {
        if (v.isValid())
            direction->setValue(v);
    });
    col->addWidget(direction);

    SearchableDropdown *only = nullptr;
    auto *note = new NoteSlot;
    note->setObjectName(QStringLiteral("kpi"));
    if (!employee) {
        col->addWidget(sheetCaption(QStringLiteral("Only for (optional)")));
        only = new SearchableDropdown;
        only->setObjectName(QStringLiteral("kpiOnlyDesignation"));
        only->setLabel(QStringLiteral("Only for designation"));
        // The entry with id 0 stands for everyone, so that this choice can be shown and picked
        // like a designation. On saving, 0 is turned back into null.
        QList<DropdownItem> items{DropdownItem{QVariant(qlonglong(0)), QStringLiteral("Everyone on this template")}};
        for (const QJsonValue &v : m_designations) {
            const QJsonObject d = v.toObject();
            if (const auto id = perf_page::id(d.value(QStringLiteral("id"))))
                items << DropdownItem{QVariant(qlonglong(*id)), text(d, "name")};
        }
        only->setItems(items);
        const QJsonValue held = old.value(QStringLiteral("only_designation"));
        only->setValue(QVariant(qlonglong(held.isDouble() ? held.toInteger() : 0)));
        // A cleared selection is accepted here, unlike for unit and direction: an invalid QVariant
        // reads as 0, which already means everyone.
        connect(only, &SearchableDropdown::changed, only, [only](const QVariant &v) { only->setValue(v); });
        col->addWidget(only);
    }
    col->addWidget(note);
    // A new KPI has a null figure, so this warning appears only when an existing one has been
    // reported against.
    if (employee && isReported(old))
        col->addWidget(new WfNote(QStringLiteral("%1 has already reported %2 against this KPI. Changing the target keeps that; deleting the KPI throws it away.")
                                      .arg(m_fullName,
                                           kra_format::kraValueLabel(old.value(QStringLiteral("actual")),
                                                                     text(old, "unit"))),
                                  WfTone::Warn));

    WfFormDialog *dialog = performance_common::perfDialog(
        m_screen, {content, QStringLiteral("Save KPI"), QStringLiteral("insights"),
                   kpiIndex ? QStringLiteral("Edit KPI") : QStringLiteral("New KPI")});
    // The target fields exist only for an employee and the designation list only for a template,
    // so each branch touches just its own pointers; the others are null.
    const auto check = [=] {
        bool targetOk = true;
        if (employee) {
            const std::optional<QString> t = readTarget(target->text());
            targetOk = t.has_value();
            targetProblem->setText(targetOk ? QString() : QStringLiteral("A target is a number, such as 12 or 7.5."));
            targetProblem->setVisible(!targetOk);
            const QString u = unit->value().toString();
            // Shows the target as it will read with the chosen unit and direction. If the input is
            // not a number, the raw text is shown instead, next to the problem line.
            note->show(QStringLiteral("Target %1 · %2.")
                           .arg(kra_format::kraValueLabel(t.value_or(target->text().trimmed()), u),
                                kra_format::kraDirectionLabel(direction->value().toString())),
                       WfTone::Info);
        } else {
            const bool none = only->value().toLongLong() == 0;
            note->show(none ? QStringLiteral("Every employee this template prefills gets this KPI.")
                            : QStringLiteral("Only employees on that designation get this KPI — the rest of the template still reaches everybody."),
                       WfTone::Info);
        }
        performance_common::setPerfDialogAction(dialog, QStringLiteral("Save KPI"),
                                                !name->text().trimmed().isEmpty() && targetOk);
    };
    connect(name, &QLineEdit::textChanged, dialog, check);
    // Queued so that the check runs after the handlers that store the new value. It reads value()
    // from the dropdown, and the note would otherwise depend on the order of the connections.
    connect(unit, &SearchableDropdown::changed, dialog, check, Qt::QueuedConnection);
    connect(direction, &SearchableDropdown::changed, dialog, check, Qt::QueuedConnection);
    if (target)
        connect(target, &QLineEdit::textChanged, dialog, check);
    if (only)
        connect(only, &SearchableDropdown::changed, dialog, check, Qt::QueuedConnection);
    check();
    name->setFocus();
    QJsonObject result;
    connect(dialog, &QDialog::accepted, dialog, [&] {
        if (employee) {
            const std::optional<QString> t = readTarget(target->text());
            // Leaving the result empty makes the test of the name after the wait drop the edit, so
            // an unreadable target does not reach the sheet.
            if (!t)
                return;
            // The id and the reported figure come from the old row, not from a field. This is what
            // lets a target be corrected without losing what the employee has reported.
            result = {{"id", kpiIndex ? old.value(QStringLiteral("id")) : QJsonValue()},
                      {"name", name->text().trimmed()},
                      {"unit", unit->value().toString()},
                      {"direction", direction->value().toString()},
                      {"target", *t},
                      {"actual", kpiIndex ? old.value(QStringLiteral("actual")) : QJsonValue()}};
        } else {
            const qlonglong d = only->value().toLongLong();
            result = {{"name", name->text().trimmed()},
                      {"unit", unit->value().toString()},
                      {"direction", direction->value().toString()},
                      {"only_designation", d ? QJsonValue(qint64(d)) : QJsonValue()}};
        }
    });
    auto run = performance_common::runPerfDialog(dialog, m_screen);
    const bool yes = co_await std::move(run);
    // The KRA index is checked again because the list may have become shorter while the dialog was
    // open.
    if (!self || !yes || result.value(QStringLiteral("name")).toString().isEmpty() ||
        kraIndex >= m_kras.size())
        co_return;
    // The KRA is read again from m_kras instead of using the copy made before the dialog, so other
    // changes made to it in the meantime are kept. JSON values are copies, so the edited list has
    // to be put back into the KRA and the KRA back into the sheet.
    QJsonObject edited = m_kras.at(kraIndex).toObject();
    QJsonArray list = edited.value(QStringLiteral("kpis")).toArray();
    if (kpiIndex && *kpiIndex < list.size())
        list.replace(*kpiIndex, result);
    else
        list.append(result);
    edited[QStringLiteral("kpis")] = list;
    m_kras.replace(kraIndex, edited);
    changed();
}

// Asks before removing in both forms, since the KPIs go with the KRA. The freed weight is not
// spread over the others: removing 25 from a full sheet leaves a total of 75.
QCoro::Task<> KraSheet::removeKra(int index)
{
    QPointer<KraSheet> self(this);
    if (index < 0 || index >= m_kras.size())
        co_return;
    const QJsonObject kra = m_kras.at(index).toObject();
    const QJsonArray kpis = kra.value(QStringLiteral("kpis")).toArray();
    int reported = 0;
    for (const QJsonValue &k : kpis)
        reported += isReported(k.toObject()) ? 1 : 0;
    const QString title = text(kra, "title");
    const int weight = kra.value(QStringLiteral("weight")).toInt();
    QString message;
    // The stronger warning is for a scorecard with reported figures. A KRA with five KPIs, two of
    // them reported, is described by the two that would lose their numbers; otherwise all of its
    // KPIs are counted.
    if (m_form == Form::Employee && reported > 0)
        message = QStringLiteral("%1 carries %2 KPI%3 %4 has already reported against. Saving without it throws those numbers away for good.")
                      .arg(title)
                      .arg(reported)
                      .arg(sheetPlural(reported), m_fullName);
    else
        message = QStringLiteral("%1 and its %2 KPI%3 come off %4, and its %5% goes back into the unallocated weight. Nothing is written until you save.")
                      .arg(title)
                      .arg(kpis.size())
                      .arg(sheetPlural(kpis.size()),
                           m_form == Form::Template ? QStringLiteral("the template")
                                                    : QStringLiteral("this scorecard"))
                      .arg(weight);
    auto ask = workforce_ui::wfConfirmDelete(m_screen, QStringLiteral("Remove this KRA?"), message,
                                             QStringLiteral("Remove"));
    const bool yes = co_await std::move(ask);
    // The index alone could now point to another KRA, so the row must still equal the one named in
    // the question. If it has changed at all, nothing is removed.
    if (!self || !yes || index >= m_kras.size() || m_kras.at(index).toObject() != kra)
        co_return;
    m_kras.removeAt(index);
    changed();
}

// Asks only when a reported figure would be lost. A template KPI or an unreported one is removed
// at once, and the change stays in memory until the sheet is saved.
QCoro::Task<> KraSheet::removeKpi(int kraIndex, int kpiIndex)
{
    QPointer<KraSheet> self(this);
    if (kraIndex < 0 || kraIndex >= m_kras.size())
        co_return;
    const QJsonObject kra = m_kras.at(kraIndex).toObject();
    QJsonArray kpis = kra.value(QStringLiteral("kpis")).toArray();
    if (kpiIndex < 0 || kpiIndex >= kpis.size())
        co_return;
    const QJsonObject kpi = kpis.at(kpiIndex).toObject();
    if (m_form == Form::Employee && isReported(kpi)) {
        auto ask = workforce_ui::wfConfirmDelete(
            m_screen, QStringLiteral("Remove this KPI?"),
            QStringLiteral("%1 already has %2 reported against it. Removing it throws that number away for good.")
                .arg(text(kpi, "name"),
                     kra_format::kraValueLabel(kpi.value(QStringLiteral("actual")), text(kpi, "unit"))),
            QStringLiteral("Remove"));
        const bool yes = co_await std::move(ask);
        // The comparison also makes the "kpis" copy taken above valid for the removal below.
        // Without a question there is no wait, so the copy is still current in that case.
        if (!self || !yes || kraIndex >= m_kras.size() || m_kras.at(kraIndex).toObject() != kra)
            co_return;
    }
    kpis.removeAt(kpiIndex);
    QJsonObject edited = kra;
    edited[QStringLiteral("kpis")] = kpis;
    m_kras.replace(kraIndex, edited);
    changed();
}

// The buttons keep the two indexes from the time the row was built. After a change to m_kras the
// rows have to be built again, or a button would act on whatever now stands at that position.
QWidget *KraSheet::kpiRow(int kraIndex, int kpiIndex, const QJsonObject &kpi)
{
    QPointer<KraSheet> self(this);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("kpiRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(6);
    line->addWidget(sheetCaption(text(kpi, "name"), 0xFF0F172A, 13, theme::weightSemiBold), 1);
    const QString unit = text(kpi, "unit");
    const QString direction = text(kpi, "direction");
    // Matches the dropdown in editKpi(): anything but LOWER counts as higher.
    const QString trend = direction == u"LOWER" ? QStringLiteral("trending_down")
                                                : QStringLiteral("trending_up");
    if (m_form == Form::Template) {
        line->addWidget(new WfMetaChip(sheetUnitLabel(unit)));
        line->addWidget(new WfMetaChip(kra_format::kraDirectionLabel(direction), trend));
        if (kpi.value(QStringLiteral("only_designation")).isDouble())
            line->addWidget(new WfMetaChip(QStringLiteral("Role-specific"), {}, QColor::fromRgba(0xFFEA580C)));
    } else {
        line->addWidget(new WfMetaChip(
            QStringLiteral("Target ") + kra_format::kraValueLabel(kpi.value(QStringLiteral("target")), unit), {},
            QColor::fromRgba(0xFF004B93)));
        line->addWidget(new WfMetaChip(kra_format::kraDirectionLabel(direction), trend));
        if (isReported(kpi))
            line->addWidget(new WfMetaChip(
                QStringLiteral("Reported ") + kra_format::kraValueLabel(kpi.value(QStringLiteral("actual")), unit), {},
                QColor::fromRgba(0xFF0E9F6E)));
    }
    // A read-only sheet gets no buttons at all, so no edit can be started from its rows.
    if (m_editable) {
        auto *edit = sheetIconButton(QStringLiteral("edit"), 0xFF64748B, QStringLiteral("Edit this KPI"),
                                QStringLiteral("editKpi"));
        // A click handler cannot wait for a coroutine, so the task is handed to detach(). With the
        // sheet as context object, the connection ends when the sheet is destroyed.
        connect(edit, &QPushButton::clicked, this, [self, kraIndex, kpiIndex] {
            if (self)
                detach(self->editKpi(kraIndex, kpiIndex));
        });
        auto *remove = sheetIconButton(QStringLiteral("delete_outline"), 0xFFDC2626,
                                  QStringLiteral("Remove this KPI"), QStringLiteral("removeKpi"));
        connect(remove, &QPushButton::clicked, this, [self, kraIndex, kpiIndex] {
            if (self)
                detach(self->removeKpi(kraIndex, kpiIndex));
        });
        line->addWidget(edit);
        line->addWidget(remove);
    }
    return row;
}

// Draws one KRA with its KPIs from the current m_kras. The index is captured by the buttons, so
// the same rule applies as in kpiRow().
QWidget *KraSheet::kraCard(int index)
{
    QPointer<KraSheet> self(this);
    const QJsonObject kra = m_kras.at(index).toObject();
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("kraCard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *top = new QHBoxLayout;
    auto *heads = new QVBoxLayout;
    heads->addWidget(sheetCaption(text(kra, "title"), 0xFF0F172A, 14, theme::weightBold));
    if (!text(kra, "description").isEmpty())
        heads->addWidget(sheetCaption(text(kra, "description"), 0xFF64748B, 12.5, theme::weightRegular));
    top->addLayout(heads, 1);
    const int weight = kra.value(QStringLiteral("weight")).toInt();
    // A weight of 0 gets the colour that weightPanel() uses for a total other than 100, which
    // makes a KRA that adds nothing to the score stand out.
    auto *pill = new WfPill(QStringLiteral("%1%").arg(weight),
                            QColor::fromRgba(weight ? 0xFF004B93 : 0xFFB45309), {}, true);
    pill->setObjectName(QStringLiteral("kraWeightPill"));
    top->addWidget(pill, 0, Qt::AlignTop);
    if (m_editable) {
        auto *edit = sheetIconButton(QStringLiteral("edit"), 0xFF64748B, QStringLiteral("Edit this KRA"),
                                QStringLiteral("editKra"));
        connect(edit, &QPushButton::clicked, this, [self, index] {
            if (self)
                detach(self->editKra(index));
        });
        auto *remove = sheetIconButton(QStringLiteral("delete_outline"), 0xFFDC2626,
                                  QStringLiteral("Remove this KRA"), QStringLiteral("removeKra"));
        connect(remove, &QPushButton::clicked, this, [self, index] {
            if (self)
                detach(self->removeKra(index));
        });
        top->addWidget(edit, 0, Qt::AlignTop);
        top->addWidget(remove, 0, Qt::AlignTop);
    }
    col->addLayout(top);
    const QJsonArray kpis = kra.value(QStringLiteral("kpis")).toArray();
    if (kpis.isEmpty())
        col->addWidget(new WfNote(m_form == Form::Template
                                      ? QStringLiteral("No KPIs yet — a KRA with nothing to measure it by cannot be scored.")
                                      : QStringLiteral("No KPIs — there is nothing here to score this KRA on."),
                                  WfTone::Warn));
    for (int k = 0; k < kpis.size(); ++k)
        col->addWidget(kpiRow(index, k, kpis.at(k).toObject()));
    if (m_editable) {
        auto *addKpi = new QPushButton(icons::icon(QStringLiteral("add"), QColor::fromRgba(0xFF004B93), 16),
                                       QStringLiteral("Add KPI"));
        addKpi->setObjectName(QStringLiteral("addKpi"));
        addKpi->setFlat(true);
        addKpi->setCursor(Qt::PointingHandCursor);
        addKpi->setStyleSheet(controls::textColorSheet(QColor::fromRgba(0xFF004B93)));
        // Without a KPI index, editKpi() adds a new KPI to this KRA.
        connect(addKpi, &QPushButton::clicked, this, [self, index] {
            if (self)
                detach(self->editKpi(index, std::nullopt));
        });
        col->addWidget(addKpi, 0, Qt::AlignLeft);
    }
    return new WfCard(inner, {});
}

// The figures are taken once, when the panel is built, so it has to be built again after an edit
// like the cards.
QWidget *KraSheet::weightPanel()
{
    const int total = totalWeight();
    const int r = reportedCount();
    const bool employee = m_form == Form::Employee;
    // Each of the three branches sets the note, so it is not null when its name is set below. Only
    // a scorecard with reported figures gets the warning tone.
    QWidget *note = nullptr;
    if (!employee)
        note = new WfNote(QStringLiteral("Nothing here reaches an employee on its own. Assign KRA reads a template to prefill one person's draft, and everything in that draft can then be changed."),
                          WfTone::Info);
    else if (r == 0)
        note = new WfNote(QStringLiteral("Nothing has been reported against this scorecard yet, so everything here can still change freely."),
                          WfTone::Info);
    else
        note = new WfNote(QStringLiteral("%1 KPI%2 a figure %3 reported. Correcting a target keeps it; removing the KPI does not.")
                              .arg(r)
                              .arg(r == 1 ? QStringLiteral(" has") : QStringLiteral("s have"), m_fullName),
                          WfTone::Warn);
    note->setObjectName(QStringLiteral("weightPanelNote"));
    auto *panel = new PerfPanel({QStringLiteral("Weights"), QStringLiteral("percent"),
                                 {new WeightMeter(total, verb()), note},
                                 QColor::fromRgba(total == 100 ? 0xFF0E9F6E : 0xFFB45309),
                                 employee ? QStringLiteral("A scorecard can only be saved at exactly 100%.")
                                          : QStringLiteral("A template can only be assigned at exactly 100%.")});
    panel->setObjectName(QStringLiteral("weightPanel"));
    return panel;
}

// The weight gets a colour of its own only while the total is not 100. The count of reported KPIs
// is added only for a scorecard that has some, so the list holds three or four entries.
QList<WfStat> KraSheet::stats() const
{
    const int n = int(m_kras.size());
    const int k = kpiCount();
    const int total = totalWeight();
    QList<WfStat> out{WfStat{QString::number(n), n == 1 ? QStringLiteral("KRA") : QStringLiteral("KRAs"), {}},
                      WfStat{QString::number(k), k == 1 ? QStringLiteral("KPI") : QStringLiteral("KPIs"), {}},
                      WfStat{QStringLiteral("%1%").arg(total), QStringLiteral("weight"),
                             total == 100 ? std::nullopt : std::optional<QColor>(QColor::fromRgba(0xFFFFE1B0))}};
    if (m_form == Form::Employee && reportedCount() > 0)
        out << WfStat{QString::number(reportedCount()), QStringLiteral("already reported"), {}};
    return out;
}

// Builds the whole scrolling page from the current rows and returns it without a parent. The first
// panel stands beside or above the weights, depending on the width.
QWidget *KraSheet::page(QWidget *firstPanel, QWidget *empty)
{
    auto *list = new SheetColumn(firstPanel, weightPanel());
    list->setObjectName(QStringLiteral("kraSheet"));
    QVBoxLayout *col = list->column();
    const QString subtitle =
        m_form == Form::Template
            ? QStringLiteral("Four to six is the usual shape — more than that and nobody tracks any of them.")
            : QStringLiteral("What %1 is measured on this cycle, and the number against each.").arg(m_fullName);
    col->addWidget(new WfSectionLabel(QStringLiteral("Result areas"), QString::number(m_kras.size()), {},
                                      subtitle));
    // The placeholder is used only when there are no KRAs, and it may be null. When there are rows
    // it is not put into the page, so it stays with the caller.
    if (m_kras.isEmpty() && empty)
        col->addWidget(empty);
    for (int i = 0; i < m_kras.size(); ++i)
        col->addWidget(kraCard(i));
    // Takes up the spare height, so that a few cards stay at the top instead of being spread over
    // the page.
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    // Makes the column follow the width of the view. Without it the column would keep its own
    // size, and its margins and panel direction would not adapt when the window is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    return scroll;
}

// Does not look at whether the sheet is editable, unlike the buttons in the cards; the caller
// decides whether to show it. The button has no parent until it is placed in a layout.
QPushButton *KraSheet::addKraButton()
{
    QPointer<KraSheet> self(this);
    auto *add = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white, 18), QStringLiteral("Add KRA"));
    add->setObjectName(QStringLiteral("addKra"));
    workforce_ui::wfPrimaryButton(add, QColor::fromRgba(0xFF004B93));
    connect(add, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->editKra(std::nullopt));
    });
    return add;
}
