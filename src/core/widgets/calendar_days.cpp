#include "core/widgets/calendar_days.h"

#include "core/widgets/app_filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QTextCharFormat>

namespace {

// The shown page holds at most six weeks around its month.
constexpr int kPageMargin = 14;
// Marks the formats set here, so a day the screen formats itself is never taken for one.
constexpr int kGreyedMark = QTextFormat::UserProperty + 0x4e44;

QTextCharFormat outOfRangeFormat(const QCalendarWidget *calendar)
{
    QTextCharFormat format;
    format.setForeground(calendar->palette().brush(QPalette::Disabled, QPalette::Text));
    format.setProperty(kGreyedMark, true);
    return format;
}

// The calendar whose table of days owns this viewport.
QCalendarWidget *calendarOfViewport(QObject *object)
{
    auto *viewport = qobject_cast<QWidget *>(object);
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport)
        return nullptr;
    return qobject_cast<QCalendarWidget *>(view->parentWidget());
}

class CalendarDays : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the days are painted: the range may have changed since the last paint.
        if (event->type() == QEvent::Paint)
            if (QCalendarWidget *calendar = calendarOfViewport(watched))
                calendar_days::markOutOfRange(calendar);
        return false;
    }
};

} // namespace

namespace calendar_days {

void install()
{
    installAppFilterOnce<CalendarDays>();
}

void markOutOfRange(QCalendarWidget *calendar)
{
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    if (!first.isValid())
        return;
    const QTextCharFormat greyed = outOfRangeFormat(calendar);
    const QTextCharFormat none;
    const QDate last = first.addMonths(1).addDays(kPageMargin);
    for (QDate d = first.addDays(-kPageMargin); d < last; d = d.addDays(1)) {
        const bool out = d < calendar->minimumDate() || d > calendar->maximumDate();
        const QTextCharFormat now = calendar->dateTextFormat(d);
        const bool greyedHere = now.boolProperty(kGreyedMark);
        // A day the screen formats itself keeps its own look.
        if (out && (now == none || (greyedHere && now != greyed)))
            calendar->setDateTextFormat(d, greyed);
        else if (!out && greyedHere)
            calendar->setDateTextFormat(d, none);
    }
}

} // namespace calendar_days
