/*
 * Keeps one report period and two optional id filters, shows them in tabs, arrows, a label and
 * dropdowns, and turns them into the values of a report request. A user action first changes
 * m_period, m_employee or m_department, then refresh() writes that state into the widgets, and
 * last changed() tells the listener to read query(). The setters for people and employee stop
 * after refresh(), so they cause no reload by themselves. In the dropdowns "no filter" is the
 * value kAll, while the members hold it as an empty optional; idOf() and refresh() convert between
 * the two.
 */
#include "core/widgets/date_range_pick_dialog.h"
#include "core/utils/date_utils.h"
#include "features/attendance/widgets/report_filter_bar.h"

#include "core/theme/icons.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

// The returned keys must equal the keys of the tabs built in the constructor, because refresh()
// selects a tab by this text. Custom leaves the switch and shares the last return, so there is no
// default branch and a compiler can warn about a newly added kind.
QString kindKey(ReportPeriod::Kind kind)
{
    switch (kind) {
    case ReportPeriod::Kind::Day:
        return QStringLiteral("day");
    case ReportPeriod::Kind::Week:
        return QStringLiteral("week");
    case ReportPeriod::Kind::Month:
        return QStringLiteral("month");
    case ReportPeriod::Kind::Custom:
        break;
    }
    return QStringLiteral("custom");
}

// The button is made without a parent; the layout it is added to gives it one.
QToolButton *arrowButton(const QString &icon, const QString &tip, const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setIcon(icons::icon(icon, hr_look::color(hr_look::ink), 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Turns a dropdown value into a filter: -1 (kAll) becomes an empty optional, 42 becomes 42.
std::optional<qint64> idOf(const QVariant &value)
{
    const qint64 id = value.toLongLong();
    return id == report_filters::kAll ? std::nullopt : std::optional<qint64>(id);
}

} // namespace

namespace report_filters {

// The items keep the order of the given list, with kAll in front when withAll is set. Without it
// an empty list gives no items.
QList<DropdownItem> employeeItems(const QList<QJsonObject> &employees, bool withAll)
{
    QList<DropdownItem> items;
    if (withAll)
        items << DropdownItem{QVariant(kAll), QStringLiteral("All employees"), {}, {}};
    for (const QJsonObject &e : employees)
        items << DropdownItem{QVariant(e.value(QStringLiteral("id")).toInteger()),
                              person_name::personName(e, QStringLiteral("full_name"),
                                                      QStringLiteral("username"), QString()),
                              {},
                              {}};
    return items;
}

// Has no parent yet, so the caller must put it into a layout or otherwise own it.
SearchableDropdown *picker(const QString &label)
{
    auto *p = new SearchableDropdown;
    p->setLabel(label);
    p->setCaption(label);
    p->setExpanded(true);
    return p;
}

} // namespace report_filters

// The widgets are created before setPeople() and refresh() run at the end, since both use the
// pickers, tabs, arrows and label without null checks.
ReportFilterBar::ReportFilterBar(ReportPeriod::Kind initial, QWidget *parent)
    : QWidget(parent), m_period(initial, date_utils::todayIst())
{
    setObjectName(QStringLiteral("reportFilterBar"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 10, 16, 10);
    col->setSpacing(8);
    auto *row = new QHBoxLayout;
    m_tabs = new WfTabs({WfTab{QStringLiteral("day"), QStringLiteral("Day"), {}, {}, {}},
                         WfTab{QStringLiteral("week"), QStringLiteral("Week"), {}, {}, {}},
                         WfTab{QStringLiteral("month"), QStringLiteral("Month"), {}, {}, {}},
                         WfTab{QStringLiteral("custom"), QStringLiteral("Range"), {}, {}, {}}},
                        kindKey(initial), [this](const QString &key) {
                            // The first three tabs change the period at once. The Range tab only
                            // opens the dialog, and the period stays as it was until a range is
                            // picked.
                            if (key == QLatin1String("day"))
                                choosePeriod(ReportPeriod::Kind::Day);
                            else if (key == QLatin1String("week"))
                                choosePeriod(ReportPeriod::Kind::Week);
                            else if (key == QLatin1String("month"))
                                choosePeriod(ReportPeriod::Kind::Month);
                            else
                                pickCustomRange();
                        });
    m_tabs->setObjectName(QStringLiteral("periodTabs"));
    row->addWidget(m_tabs);
    m_previous = arrowButton(QStringLiteral("chevron_left"), QStringLiteral("Previous"),
                             QStringLiteral("previousPeriod"));
    m_next = arrowButton(QStringLiteral("chevron_right"), QStringLiteral("Next"),
                         QStringLiteral("nextPeriod"));
    auto *range = arrowButton(QStringLiteral("date_range"), QStringLiteral("Pick a date range"),
                              QStringLiteral("pickRange"));
    connect(m_previous, &QToolButton::clicked, this, [this] { shift(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { shift(1); });
    connect(range, &QToolButton::clicked, this, [this] { pickCustomRange(); });
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(range);
    row->addStretch();
    col->addLayout(row);
    m_label = hr_look::label(QString(), 13.5, hr_look::ink, theme::weightBold);
    m_label->setObjectName(QStringLiteral("periodLabel"));
    col->addWidget(m_label);

    m_pickerBox = new QWidget;
    m_pickers = new QBoxLayout(QBoxLayout::TopToBottom, m_pickerBox);
    m_pickers->setContentsMargins(0, 0, 0, 0);
    m_employeePicker = report_filters::picker(QStringLiteral("Employee"));
    m_employeePicker->setObjectName(QStringLiteral("employeePicker"));
    // Looks the name up in m_employees when the label is asked for, so it follows the latest list.
    // An id that is not in the list gives an empty text.
    m_employeePicker->setItemLabel([this](const QVariant &v) {
        const auto id = idOf(v);
        if (!id)
            return QStringLiteral("All employees");
        for (const QJsonObject &e : m_employees)
            if (e.value(QStringLiteral("id")).toInteger() == *id)
                return person_name::personName(e);
        return QString();
    });
    m_departmentPicker = report_filters::picker(QStringLiteral("Department"));
    m_departmentPicker->setObjectName(QStringLiteral("departmentPicker"));
    connect(m_employeePicker, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        // The member is set before refresh(), which writes it back into the picker; in the other
        // order the picker would jump back to the old choice.
        m_employee = idOf(v);
        refresh();
        emit changed();
    });
    connect(m_departmentPicker, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_department = idOf(v);
        refresh();
        emit changed();
    });
    m_pickers->addWidget(m_employeePicker);
    m_pickers->addWidget(m_departmentPicker);
    col->addWidget(m_pickerBox);
    // Gives both pickers their "All" entry, so they are usable before the lists have been loaded.
    setPeople({}, {});
    refresh();
}

// Replaces both lists and ends the failed state. The picked employee and department are kept, even
// if the new lists lack them, and changed() is not emitted.
void ReportFilterBar::setPeople(const QList<QJsonObject> &employees,
                                const QList<QJsonObject> &departments)
{
    // Stored before the items are set, because the picker's label function searches this list.
    m_employees = employees;
    m_employeePicker->setItems(report_filters::employeeItems(employees, true));
    QList<DropdownItem> items{
        DropdownItem{QVariant(report_filters::kAll), QStringLiteral("All departments"), {}, {}}};
    for (const QJsonObject &d : departments)
        items << DropdownItem{QVariant(d.value(QStringLiteral("id")).toInteger()),
                              person_name::text(d.value(QStringLiteral("name"))),
                              {},
                              {}};
    m_departmentPicker->setItems(items);
    // Still null when the constructor calls this method, and until the first failure.
    if (m_peopleFailure)
        m_peopleFailure->hide();
    m_employeePicker->setEnabled(true);
    m_departmentPicker->setEnabled(true);
    refresh();
}

// Can be called repeatedly: the block is created once and later calls only change its message. The
// pickers stay disabled until setPeople() runs.
void ReportFilterBar::setPeopleFailed(const QString &message)
{
    if (!m_peopleFailure) {
        // Made on the first failure: a bar whose lists load has no Retry of its own.
        m_peopleFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
        m_peopleFailure->setObjectName(QStringLiteral("reportPeopleFailure"));
        connect(m_peopleFailure, &ErrorRetryBlock::retryRequested, this,
                &ReportFilterBar::peopleRetryRequested);
        layout()->addWidget(m_peopleFailure);
    }
    m_peopleFailure->setMessage(message);
    // isVisibleTo() asks whether the picker box would show if the bar did. isVisible() would be
    // false while the bar itself is not on screen, and the failure would then stay hidden.
    m_peopleFailure->setVisible(m_pickerBox->isVisibleTo(this));
    m_employeePicker->setEnabled(false);
    m_departmentPicker->setEnabled(false);
}

void ReportFilterBar::setEmployeeId(std::optional<qint64> id)
{
    m_employee = id;
    refresh();
}

void ReportFilterBar::setPickersShown(bool shown)
{
    m_pickerBox->setVisible(shown);
    if (!shown && m_peopleFailure)
        m_peopleFailure->hide();
}

// The widget becomes a child of the picker box, so it is hidden by setPickersShown() and changes
// between row and column along with the other pickers.
void ReportFilterBar::addPicker(QWidget *picker)
{
    m_pickers->addWidget(picker);
}

// Emits changed() even when the kind is the one already set.
void ReportFilterBar::choosePeriod(ReportPeriod::Kind kind)
{
    m_period.setKind(kind);
    refresh();
    emit changed();
}

// The arrows pass -1 for the previous period and 1 for the next.
void ReportFilterBar::shift(int step)
{
    m_period.shift(step);
    refresh();
    emit changed();
}

// The coroutine is suspended while the dialog is open, and the bar may be destroyed in that time.
// The QPointer lives in the coroutine's own frame, so it can still be checked afterwards.
QCoro::Task<> ReportFilterBar::pickCustomRange()
{
    QPointer<ReportFilterBar> self(this);
    const QDate today = date_utils::todayIst();
    // Starts from the last custom range, or else from the seven days ending today: on 15 May that
    // is 9 May to 15 May.
    const auto initial =
        m_period.customRange().value_or(std::pair<QDate, QDate>{today.addDays(-6), today});
    // The dialog gets limits of whole years: with today in 2025 they are 1 January 2022 and 31
    // December 2026.
    auto picking = date_pick::pickRange(this, initial.first, initial.second,
                                        QDate(today.year() - 3, 1, 1),
                                        QDate(today.year() + 1, 12, 31),
                                        hr_look::color(hr_look::brandBlue));
    const auto picked = co_await std::move(picking);
    // Must come before any use of a member, since this may no longer exist here.
    if (!self)
        co_return;
    if (!picked) {
        refresh(); // the selector goes back to the period it had
        co_return;
    }
    m_period.setCustomRange(*picked);
    refresh();
    emit changed();
}

// The one place that copies the state into the widgets; call it after every change of the period
// or a filter. It does not emit changed().
void ReportFilterBar::refresh()
{
    m_tabs->setSelectedKey(kindKey(m_period.kind()));
    const bool custom = m_period.kind() == ReportPeriod::Kind::Custom;
    // The arrows are offered for day, week and month, and hidden for a custom range.
    m_previous->setVisible(!custom);
    m_next->setVisible(!custom);
    m_label->setText(m_period.label());
    m_employeePicker->setValue(QVariant(m_employee.value_or(report_filters::kAll)));
    m_departmentPicker->setValue(QVariant(m_department.value_or(report_filters::kAll)));
}

// The choice depends on the width of the whole window, not of the bar: at 900 pixels the pickers
// stand side by side with a gap of 10, at 899 they are stacked with a gap of 8. It is made again
// whenever the bar is resized.
void ReportFilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QWidget *w = window();
    const bool wide = w && w->width() >= report_filters::kSideBySideWidth;
    m_pickers->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_pickers->setSpacing(wide ? 10 : 8);
}

// The values are given in the order of Query's fields. Department 7 becomes "7", and no department
// an empty string, while the employee stays an optional.
ReportFilterBar::Query ReportFilterBar::query() const
{
    const auto [from, to] = m_period.range();
    return {ReportPeriod::apiDate(from), ReportPeriod::apiDate(to), m_employee,
            m_department ? QString::number(*m_department) : QString()};
}
