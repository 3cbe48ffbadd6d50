/*
 * Turns one calendar JSON object into summary cards and a month grid. The constructor reads the
 * summary part for the cards and has dashboard_rules build a day index, which the month widget
 * keeps. That index feeds both the badges drawn in paintCell() and the lookup in tapDay(). The
 * cards are built once, while setIndex() can replace the day data later. Resizes only switch the
 * two halves between stacked and side by side.
 */
#include "features/lms_dashboards/widgets/dashboard_calendar_widget.h"

#include "core/json.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "core/utils/date_utils.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTextCharFormat>
#include <QToolButton>

namespace cal_widget {
// Summary cards, cell badges and legend dots all read these two colours, so a change here keeps
// the legend in step with the badges.
constexpr QRgb followUps = 0xFFB45309;
constexpr QRgb meetings = 0xFF004B93;

// The name becomes both the object name and the id in the style sheet, so it must be usable as a
// selector, as followups_today is. The id keeps the border off the labels inside.
QWidget *summaryCard(const QString &caption, qint64 value, QRgb color, const QString &name)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border:1.5px solid %3;"
                                       "border-radius:16px;}")
                            .arg(name, lm_look::css(color, 0.04), lm_look::css(color, 0.10)));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    auto *figure = lm_look::label(QString::number(value), lm_look::display(26, 700), color, card,
                                  QStringLiteral("figure"));
    auto *text = lm_look::label(caption, lm_look::ui(13, 600), 0xDE000000, card,
                                QStringLiteral("caption"));
    text->setWordWrap(true);
    col->addWidget(figure);
    col->addWidget(text);
    return card;
}

QWidget *summaryCards(const QJsonObject &summary)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("calendarSummary"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The captions must be three, in the order of keys, since one index reads both lists. For i =
    // 1 the follow-ups column takes the caption "Follow-ups This Week", the value of this_week
    // inside followups, and the object name followups_this_week.
    const auto column = [&](const QString &kind, QRgb color, const QStringList &captions,
                            const QString &prefix) {
        const QJsonObject o = json::object(summary, kind);
        auto *col = new QVBoxLayout;
        col->setSpacing(12);
        const QStringList keys{QStringLiteral("today"), QStringLiteral("this_week"),
                               QStringLiteral("pending")};
        for (int i = 0; i < 3; ++i)
            col->addWidget(summaryCard(captions.at(i), json::integer(o, keys.at(i)), color,
                                       prefix + keys.at(i)));
        col->addStretch(1);
        row->addLayout(col, 1);
    };
    column(QStringLiteral("followups"), followUps,
           {QStringLiteral("Follow-ups Today"), QStringLiteral("Follow-ups This Week"),
            QStringLiteral("Pending Follow-ups")},
           QStringLiteral("followups_"));
    column(QStringLiteral("meetings"), meetings,
           {QStringLiteral("Meetings Today"), QStringLiteral("Meetings This Week"),
            QStringLiteral("Pending Meetings")},
           QStringLiteral("meetings_"));
    return box;
}

QWidget *legendItem(const QString &label, QRgb color)
{
    auto *item = new QWidget;
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *dot = new QLabel(item);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(lm_look::css(color)));
    row->addWidget(dot);
    row->addWidget(lm_look::label(label, lm_look::ui(12, 600), lm_look::ink, item));
    return item;
}
} // namespace cal_widget

DashboardCalendarMonth::DashboardCalendarMonth(QWidget *parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("dashboardCalendar"));
    setMinimumDate(QDate(2020, 1, 1));
    setMaximumDate(QDate(2035, 1, 1));
    setSelectedDate(date_utils::todayIst());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setMinimumHeight(320);
    // Replaces Qt's own weekend colour in the row of day names; the day numbers get their colour
    // in paintCell().
    QTextCharFormat weekend;
    weekend.setForeground(QColor(lm_look::ink));
    setWeekdayTextFormat(Qt::Saturday, weekend);
    setWeekdayTextFormat(Qt::Sunday, weekend);
    setStyleSheet(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar{background:white;}"
        "QCalendarWidget QToolButton{color:#1E293B;font-weight:700;background:transparent;}"
        "QCalendarWidget QToolButton::menu-indicator{image:none;width:0px;}"));
}

void DashboardCalendarMonth::setIndex(dashboard_rules::DayIndex index)
{
    m_index = std::move(index);
    // Without updateCells() the month on screen would keep the old badges until something else
    // repainted it.
    updateCells();
}

void DashboardCalendarMonth::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // Every day is drawn alike: no day is marked as selected (nor as the current cell).
    painter->save();
    painter->fillRect(rect, Qt::white);
    // Days outside the shown month or the allowed range are drawn faint: with January 2035 on
    // screen, the 1st is dark and the 2nd is faint.
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown() &&
                         date >= minimumDate() && date <= maximumDate();
    painter->setPen(QColor::fromRgba(inMonth ? lm_look::ink : lm_look::faint));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
    const dashboard_rules::DayCounts counts = dashboard_rules::dayCounts(m_index, date);
    QList<QPair<qint64, QRgb>> badges;
    if (counts.followUps > 0)
        badges.append({counts.followUps, cal_widget::followUps});
    if (counts.meetings > 0)
        badges.append({counts.meetings, cal_widget::meetings});
    if (badges.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = lm_look::ui(9, 700);
    painter->setFont(font);
    const QFontMetrics fm(font);
    int total = 0;
    QList<int> widths;
    for (const auto &b : badges) {
        // Each pill is as wide as its number plus 12 px of padding, and total counts a 4 px gap
        // after each pill, the last one too.
        widths.append(fm.horizontalAdvance(QString::number(b.first)) + 12);
        total += widths.last() + 4;
    }
    const int h = fm.height() + 2;
    // The + 2 takes back half of that last gap. Pills of 18 and 24 px give a total of 50, so x
    // starts 23 px left of the centre and the 46 px row ends 23 px right of it.
    int x = rect.center().x() - total / 2 + 2;
    const int y = rect.bottom() - h - 2;
    for (int i = 0; i < badges.size(); ++i) {
        const QRect pillRect(x, y, widths.at(i), h);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgba(badges.at(i).second));
        painter->drawRoundedRect(pillRect, h / 2.0, h / 2.0);
        painter->setPen(Qt::white);
        painter->drawText(pillRect, Qt::AlignCenter, QString::number(badges.at(i).first));
        x += widths.at(i) + 4;
    }
    painter->restore();
}

DashboardCalendarWidget::DashboardCalendarWidget(const QJsonObject &calendarData,
                                                 EventTap onEventTap, QWidget *parent)
    : QWidget(parent), m_onEventTap(std::move(onEventTap))
{
    setObjectName(QStringLiteral("dashboardCalendarWidget"));
    // Direction and spacing match the initial true of m_stacked, which lets placeFor() return
    // early while the window is narrow.
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    m_layout->addWidget(cal_widget::summaryCards(json::object(calendarData, QStringLiteral("summary"))),
                        3, Qt::AlignTop);
    auto *right = new QWidget(this);
    auto *col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    m_calendar = new DashboardCalendarMonth(right);
    m_calendar->setIndex(dashboard_rules::dayIndex(calendarData));
    col->addWidget(m_calendar);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(cal_widget::legendItem(QStringLiteral("Follow-ups"), cal_widget::followUps));
    legend->addWidget(cal_widget::legendItem(QStringLiteral("Meetings"), cal_widget::meetings));
    legend->addStretch(1);
    col->addLayout(legend);
    // Side by side, the stretch factors 3 and 4 give the calendar roughly four sevenths of the
    // width.
    m_layout->addWidget(right, 4);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) { tapDay(day); });
}

bool DashboardCalendarWidget::tapDay(const QDate &day)
{
    // The lookup key is the ISO date, such as 2025-03-07. The result is true whenever the day has
    // entries, even with no handler set.
    const auto it = m_calendar->index().constFind(day.toString(Qt::ISODate));
    if (it == m_calendar->index().constEnd() || it->isEmpty())
        return false;
    if (m_onEventTap)
        m_onEventTap(it->first());
    return true;
}

void DashboardCalendarWidget::placeFor(int width)
{
    // The window's width decides, not the widget's own: at 999 px the halves are stacked, at 1000
    // px they stand side by side.
    const bool stacked = window() ? window()->width() < 1000 : width < 1000;
    // A resize that doesn't cross the limit stops here, so the layout isn't set again at each step
    // of a drag.
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(stacked ? 24 : 40);
}

void DashboardCalendarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFor(event->size().width());
}
