/*
 * Draws a month grid in which a day's look comes from attendance records, holidays and the weekly
 * off day. setDays and setHighlighted store their data and ask for a repaint; paintCell then gets
 * the look from paintOf and notes in m_cells where it painted the day. Hovering runs the other
 * way: the event filter on the table's viewport looks the position up in those rectangles and
 * shows the tooltip from paintOf.
 */
#include "core/utils/date_utils.h"
#include "features/attendance/widgets/attendance_month_calendar.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QToolTip>

namespace {
constexpr QRgb kCalSelectedRing = 0xFF004B93;
constexpr int kCalRowHeight = 44;

// Must match the keys of the hashes given to setDays; with another format no lookup hits and the
// days are painted as if they had no record or holiday.
QString calendarKey(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

QDate AttendanceMonthCalendar::firstDay()
{
    return QDate(2020, 1, 1);
}

QDate AttendanceMonthCalendar::lastDay()
{
    return QDate(2100, 12, 31);
}

QDate AttendanceMonthCalendar::clampToRange(const QDate &date)
{
    // An invalid date goes to the first day, so callers get a valid date back in every case.
    if (!date.isValid() || date < firstDay())
        return firstDay();
    if (date > lastDay())
        return lastDay();
    return date;
}

AttendanceMonthCalendar::AttendanceMonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("attendanceCalendar"));
    setFirstDayOfWeek(Qt::Sunday);
    setDateRange(firstDay(), lastDay());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    setDateEditEnabled(false);
    // Six week rows of 44 make 264; with the other 62 the minimum height comes to 326.
    setMinimumHeight(kCalRowHeight * 6 + 22 + 40);
    QTextCharFormat plain;
    plain.setForeground(hr_look::color(hr_look::ink));
    setWeekdayTextFormat(Qt::Saturday, plain);
    setWeekdayTextFormat(Qt::Sunday, plain);
    // Tooltip events of a scroll area arrive at its viewport, and paintCell's rectangles are in
    // viewport coordinates, so the filter belongs there and not on the view.
    if (auto *view = findChild<QTableView *>())
        view->viewport()->installEventFilter(this);
    styleNavigationBar();
}

// Reaches Qt's own child widgets by their internal names. Each lookup is checked, so a name that
// is not found leaves that part in its default look.
void AttendanceMonthCalendar::styleNavigationBar()
{
    // The month title between two arrows; the title opens no month or year picker.
    const QString ink = theme::css(hr_look::color(hr_look::ink));
    if (auto *bar = findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar")))
        bar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: white; }"));
    // The :disabled rule repeats the colour because both title buttons are disabled below and
    // would otherwise take the disabled text colour.
    const QString titleCss =
        QStringLiteral("QToolButton { color: %1; background: transparent; border: none; "
                       "font-size: 14px; font-weight: 600; padding: 0 2px; }"
                       "QToolButton:disabled { color: %1; }")
            .arg(ink);
    for (const char *name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
        if (auto *button = findChild<QToolButton *>(QString::fromLatin1(name))) {
            button->setMenu(nullptr);
            button->setEnabled(false);
            button->setStyleSheet(titleCss);
        }
    }
    const QString arrowCss =
        QStringLiteral("QToolButton { background: transparent; border: none; }");
    const QColor arrow = hr_look::color(hr_look::brandBlue);
    if (auto *prev = findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"))) {
        prev->setIcon(icons::icon(QStringLiteral("chevron_left"), arrow));
        prev->setStyleSheet(arrowCss);
    }
    if (auto *next = findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(icons::icon(QStringLiteral("chevron_right"), arrow));
        next->setStyleSheet(arrowCss);
    }
}

bool AttendanceMonthCalendar::event(QEvent *event)
{
    // The base class must run first, since it is what changes the first weekday; a Sunday set
    // before this call would be overwritten.
    const bool handled = QCalendarWidget::event(event);
    // The widget takes the locale's first weekday on a locale change; weeks start on Sunday.
    if (event->type() == QEvent::LocaleChange && firstDayOfWeek() != Qt::Sunday)
        setFirstDayOfWeek(Qt::Sunday);
    return handled;
}

void AttendanceMonthCalendar::setDays(const QHash<QString, QJsonObject> &records,
                                      const QHash<QString, QJsonObject> &holidays,
                                      std::optional<int> weekOffDay)
{
    // The new maps replace the old ones in full, so pass every day that should show, not just the
    // changes.
    m_records = records;
    m_holidays = holidays;
    m_weekOffDay = weekOffDay;
    updateCells();
}

void AttendanceMonthCalendar::setHighlighted(const std::optional<QDate> &selected)
{
    m_selected = selected;
    updateCells();
}

void AttendanceMonthCalendar::showMonth(const QDate &month)
{
    // An invalid month or one before the range ends up at January 2020, one after it at December
    // 2100. setCurrentPage turns the page without changing the calendar's selected date.
    const QDate d = clampToRange(QDate(month.year(), month.month(), 1));
    setCurrentPage(d.year(), d.month());
}

attendance_day::DayPaint AttendanceMonthCalendar::paintOf(const QDate &date) const
{
    const QString key = calendarKey(date);
    // contains() keeps a missing entry apart from an empty object: only the missing one becomes
    // nullopt.
    const auto record =
        m_records.contains(key) ? std::optional<QJsonObject>(m_records.value(key)) : std::nullopt;
    const auto holiday =
        m_holidays.contains(key) ? std::optional<QJsonObject>(m_holidays.value(key)) : std::nullopt;
    return attendance_day::dayPaint(date, record, holiday, m_weekOffDay);
}

void AttendanceMonthCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    painter->save();
    painter->fillRect(rect, Qt::white);
    // Days of neighbouring months get the white fill and nothing else. This early return needs its
    // own restore() to balance the save() above.
    if (date.month() != monthShown() || date.year() != yearShown()) {
        m_cells.remove(date);
        painter->restore();
        return;
    }
    m_cells.insert(date, rect);
    painter->setRenderHint(QPainter::Antialiasing);
    const attendance_day::DayPaint p = paintOf(date);
    const bool today = date == date_utils::todayIst();
    const bool selected = m_selected && *m_selected == date;
    // In a cell 60 by 44 the circle is 34 wide. The selection ring adds 3 on each side, making 40,
    // and its pen of 2 brings it to 42, so it still fits the height of 44. Widen the ring or its
    // pen only together with this 10.
    const int d = std::min(rect.width(), rect.height()) - 10;
    const QRectF circle(rect.center().x() - d / 2.0 + 0.5, rect.center().y() - d / 2.0 + 0.5, d, d);
    if (!p.blank) {
        QColor fill = p.color;
        fill.setAlphaF(0.2);
        painter->setBrush(fill);
        // Today is marked by a thicker outline in the status colour; a blank day has no such
        // colour, so today then gets a muted ring without fill.
        painter->setPen(QPen(p.color, today ? 2 : 1));
        painter->drawEllipse(circle);
    } else if (today) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(hr_look::color(hr_look::muted), 2));
        painter->drawEllipse(circle);
    }
    if (selected) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor::fromRgba(kCalSelectedRing), 2));
        painter->drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    QFont f = hr_look::font(13, (today || selected) ? theme::weightBold : theme::weightRegular);
    painter->setFont(f);
    painter->setPen(hr_look::color(hr_look::ink));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

bool AttendanceMonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (it.value().contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   paintOf(it.key()).tooltip.join(QLatin1Char('\n')),
                                   qobject_cast<QWidget *>(watched));
                // Returning true ends the event here, so the base class adds no tooltip handling
                // of its own.
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}
