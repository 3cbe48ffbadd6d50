/*
 * Lets the user pick a first and a last day by clicking in one calendar. Clicks go to pickDay,
 * which moves m_from and m_to; refresh then brings the text, the shading and the Save button in
 * line with those two. While m_to is invalid the range is only half picked and cannot be saved.
 * The static pick shows the dialog, waits for it to close and answers the range, or none when it
 * was not accepted.
 */
#include "features/lead_list/widgets/lead_date_range_picker.h"

#include "core/navigator.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/leads/widgets/ledger_look.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

QString rangeDayText(const QDate &day)
{
    return day.isValid() ? QLocale(QLocale::English).toString(day, QStringLiteral("d MMM yyyy"))
                         : QStringLiteral("…");
}

} // namespace

LeadDateRangePicker::LeadDateRangePicker(const QDate &first, const QDate &last,
                                         const QDate &initialFrom, const QDate &initialTo,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("leadDateRangePicker"));
    setWindowTitle(QStringLiteral("Select range"));
    // The initial days count only as a complete pair in order; otherwise the picker opens with
    // nothing picked and Save disabled.
    if (initialFrom.isValid() && initialTo.isValid() && initialFrom <= initialTo) {
        m_from = initialFrom;
        m_to = initialTo;
    }

    auto *title = new QLabel(QStringLiteral("Select range"), this);
    title->setFont(ledger::displayFont(leadfilter::sheetTitleSize));
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("rangeText"));
    m_range->setFont(ledger::uiFont(leadfilter::fieldTextSize, theme::weightSemiBold));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    // These limits are also the ones pickDay checks, read back from the calendar.
    m_calendar->setDateRange(first, last);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The selected date decides which month is shown first: that of the range's start, else that
    // of the last allowed day.
    if (m_from.isValid())
        m_calendar->setSelectedDate(m_from);
    else if (last.isValid())
        m_calendar->setSelectedDate(last);
    // clicked comes from the user's mouse, not from setSelectedDate, so the date preselected above
    // does not count as a pick.
    connect(m_calendar, &QCalendarWidget::clicked, this, &LeadDateRangePicker::pickDay);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("rangeCancel"));
    cancel->setStyleSheet(leadfilter::textButtonSheet());
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("rangeSave"));
    m_save->setDefault(true);
    m_save->setStyleSheet(leadfilter::filledButtonSheet());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(leadfilter::sheetPadding, leadfilter::sheetPadding,
                               leadfilter::sheetPadding, leadfilter::sheetPadding);
    layout->addWidget(title);
    layout->addWidget(m_range);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    // Has to come last, as it uses the label, the calendar and the Save button made above.
    refresh();
}

void LeadDateRangePicker::pickDay(const QDate &day)
{
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    // A click starts a new range when none is begun, when the last one is complete, or when the
    // day lies before the start; otherwise it ends the range. Clicking the 10th, the 15th and then
    // the 12th gives 10 to open, 10 to 15, and 12 to open. Clicking the 10th twice gives a range
    // of one day.
    if (!m_from.isValid() || m_to.isValid() || day < m_from) {
        m_from = day;
        m_to = QDate();
    } else {
        m_to = day;
    }
    refresh();
}

void LeadDateRangePicker::refresh()
{
    m_range->setText(rangeDayText(m_from) + QStringLiteral(" - ") + rangeDayText(m_to));
    m_save->setEnabled(m_from.isValid() && m_to.isValid());
    // Shade the picked days.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    // The null date passed above clears the formats of all days, so an earlier range loses its
    // shading first. A half-picked range shades its first day alone.
    if (m_from.isValid()) {
        QTextCharFormat picked;
        picked.setBackground(QColor::fromRgba(leadfilter::activeFill));
        picked.setForeground(QColor::fromRgba(leadfilter::activeInk));
        const QDate end = m_to.isValid() ? m_to : m_from;
        for (QDate d = m_from; d <= end; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, picked);
    }
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
LeadDateRangePicker::pick(QWidget *context, QDate first, QDate last, QDate initialFrom,
                          QDate initialTo)
{
    // Guarded because the dialog is a child of context and can be deleted with it during the wait;
    // the pointer is then null and the answer is none.
    QPointer<LeadDateRangePicker> dialog =
        new LeadDateRangePicker(first, last, initialFrom, initialTo, context);
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    int result = QDialog::Rejected;
    if (nav) {
        // The navigator owns the dialog and deletes it after this resumes.
        result = co_await nav->showDialog(dialog);
    } else {
        DialogBackdrop::present(dialog, context);
        result = co_await qCoro(dialog.data(), &QDialog::finished);
        // Nobody else deletes the dialog on this path. deleteLater only queues the deletion, so
        // the dialog's own finished signal can return first and from() and to() can still be read
        // below.
        if (dialog)
            dialog->deleteLater();
    }
    // The pointer is tested first, before the days are read from the dialog.
    if (!dialog || result != QDialog::Accepted || !dialog->from().isValid() ||
        !dialog->to().isValid())
        co_return std::nullopt;
    co_return std::make_pair(dialog->from(), dialog->to());
}
