/*
 * Lays out one month as a seven-column grid painted by hand under a header with the title and two
 * chevrons. Painting, hit testing and the marker dots take their geometry from cellRect(), so a
 * tap lands on the day that is drawn there. The month and the selection are set at construction: a
 * chevron or swipe ends in monthPaged and a tap in dayTapped, and the receiver has to bring up the
 * new month or selection.
 */
#include "features/training/widgets/training_month_calendar.h"

#include "core/theme/icons.h"
#include "core/widgets/control_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// Heights in pixels. The grid starts at kHeader + kWeekdays = 62 whatever height the header layout
// takes, so a taller header would run into the weekday names.
constexpr int kHeader = 40;
constexpr int kWeekdays = 22;
constexpr int kRow = 44;
constexpr QRgb kCalViolet = 0xFF7C3AED;
const QDate kFirst(2020, 1, 1);
const QDate kLast(2100, 12, 31);
} // namespace

// Any day of the wanted month will do: it is brought back to the 1st, which the paging limits and
// the grid arithmetic count on.
TrainingMonthCalendar::TrainingMonthCalendar(QDate month, std::optional<QDate> selected, QDate today,
                                             Markers markers, QWidget *parent)
    : QWidget(parent), m_month(QDate(month.year(), month.month(), 1)), m_selected(selected),
      m_today(today), m_markers(std::move(markers))
{
    setObjectName(QStringLiteral("trainingMonthCalendar"));
    auto *head = new QHBoxLayout;
    auto *prev = new QToolButton(this);
    prev->setObjectName(QStringLiteral("trainingMonthPrev"));
    prev->setIcon(icons::icon(QStringLiteral("chevron_left"), QColor(0xFF334155), 20));
    prev->setAutoRaise(true);
    prev->setEnabled(m_month > kFirst);
    auto *next = new QToolButton(this);
    next->setObjectName(QStringLiteral("trainingMonthNext"));
    next->setIcon(icons::icon(QStringLiteral("chevron_right"), QColor(0xFF334155), 20));
    next->setAutoRaise(true);
    // For December 2100 the next month is 2101-01-01, past kLast, so the chevron is disabled.
    next->setEnabled(m_month.addMonths(1) <= kLast);
    m_title = new QLabel(QLocale(QLocale::English).toString(m_month, QStringLiteral("MMMM yyyy")), this);
    m_title->setObjectName(QStringLiteral("trainingMonthTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(controls::textFont(14, 700));
    head->setContentsMargins(4, 4, 4, 0);
    head->addWidget(prev);
    head->addWidget(m_title, 1);
    head->addWidget(next);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addLayout(head);
    // Keeps the header at the top; the space below it belongs to paintEvent().
    col->addStretch(1);
    connect(prev, &QToolButton::clicked, this, [this] { page(-1); });
    connect(next, &QToolButton::clicked, this, [this] { page(1); });
    setMinimumHeight(sizeHint().height());
}

int TrainingMonthCalendar::leadingBlanks() const
{
    // Qt counts Monday as 1 and Sunday as 7, so a month starting on Sunday gives 7 % 7 = 0 blanks
    // and one starting on Saturday gives 6.
    return m_month.dayOfWeek() % 7; // Sunday first
}

int TrainingMonthCalendar::weekRows() const
{
    // Rounds up to whole weeks: 31 days from a Saturday give (6 + 31 + 6) / 7 = 6 rows, 28 days
    // from a Sunday give 34 / 7 = 4.
    return (leadingBlanks() + m_month.daysInMonth() + 6) / 7;
}

QSize TrainingMonthCalendar::sizeHint() const
{
    return QSize(340, kHeader + kWeekdays + weekRows() * kRow + 8);
}

QRect TrainingMonthCalendar::cellRect(QDate day) const
{
    // The null rectangle marks a day outside the month; dotsOn() relies on it.
    if (day.year() != m_month.year() || day.month() != m_month.month())
        return {};
    // With 3 blanks and a width of 350, day 10 has index 12: column 5, row 1, so its cell starts
    // at x 250 and y 62 + 44 = 106.
    const int index = leadingBlanks() + day.day() - 1;
    const qreal w = width() / 7.0;
    return QRect(int((index % 7) * w), kHeader + kWeekdays + (index / 7) * kRow, int(w), kRow);
}

std::optional<QDate> TrainingMonthCalendar::dayAt(const QPoint &pos) const
{
    for (int d = 1; d <= m_month.daysInMonth(); ++d) {
        const QDate day(m_month.year(), m_month.month(), d);
        if (cellRect(day).contains(pos))
            return day;
    }
    return std::nullopt;
}

QList<QColor> TrainingMonthCalendar::dotsOn(QDate day) const
{
    if (!m_markers || cellRect(day).isNull())
        return {};
    QList<QColor> all = m_markers(day);
    return all.mid(0, 3);
}

void TrainingMonthCalendar::page(int months)
{
    // Swipes reach this without passing the chevrons' enabled state, so the range is checked here
    // too.
    const QDate to = m_month.addMonths(months);
    if (to < kFirst || to > kLast)
        return;
    emit monthPaged(to);
}

void TrainingMonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QLocale en(QLocale::English);
    const qreal w = width() / 7.0;
    QFont small = controls::textFont(11, 600);
    p.setFont(small);
    p.setPen(QColor(0xFF64748B));
    for (int i = 0; i < 7; ++i) {
        // dayName() takes 7 for Sunday, which fills column 0; columns 1 to 6 are Monday to
        // Saturday.
        const int dow = i == 0 ? 7 : i;
        p.drawText(QRectF(i * w, kHeader, w, kWeekdays), Qt::AlignCenter,
                   en.dayName(dow, QLocale::ShortFormat));
    }
    for (int d = 1; d <= m_month.daysInMonth(); ++d) {
        const QDate day(m_month.year(), m_month.month(), d);
        const QRect cell = cellRect(day);
        const QRectF circle(cell.center().x() - 15, cell.top() + 4, 30, 30);
        const bool selected = m_selected && *m_selected == day;
        const bool today = day == m_today;
        QColor number = (day.dayOfWeek() >= 6) ? QColor(0xFF64748B) : QColor(0xFF0F172A);
        bool bold = false;
        p.setPen(Qt::NoPen);
        // Selection is tested first, so today looks like any other selected day while it is
        // selected.
        if (selected) {
            p.setBrush(QColor(kCalViolet));
            p.drawEllipse(circle);
            number = Qt::white;
            bold = true;
        } else if (today) {
            QColor tint(kCalViolet);
            tint.setAlphaF(0.12);
            p.setBrush(tint);
            p.drawEllipse(circle);
            number = QColor(kCalViolet);
            bold = true;
        }
        p.setFont(controls::textFont(13, bold ? 800 : 500));
        p.setPen(number);
        p.drawText(circle, Qt::AlignCenter, QString::number(d));
        const QList<QColor> dots = dotsOn(day);
        const qreal total = dots.size() * 7.0;
        // Each dot is 5 wide with a gap of 2. Three dots total 21, so x starts 9.5 left of the
        // centre; the + 1 makes up for the gap after the last dot.
        qreal x = cell.center().x() - total / 2.0 + 1;
        for (const QColor &c : dots) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QRectF(x, cell.bottom() - 5 - 5, 5, 5));
            x += 7;
        }
    }
}

void TrainingMonthCalendar::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    m_pressed = true;
}

void TrainingMonthCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPoint at = event->position().toPoint();
    const int dx = at.x() - m_pressAt.x();
    // A swipe needs more than 60 pixels sideways and more sideways than vertical travel: dx -80
    // with dy 30 goes to the next month. Shorter drags count as a tap on the day under the release
    // point.
    if (std::abs(dx) > 60 && std::abs(dx) > std::abs(at.y() - m_pressAt.y())) {
        page(dx < 0 ? 1 : -1);
        return;
    }
    if (const std::optional<QDate> day = dayAt(at))
        emit dayTapped(*day);
}
