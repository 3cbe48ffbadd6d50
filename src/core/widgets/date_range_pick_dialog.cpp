/*
 * Lets the user pick a start and an end day on one calendar and returns the pair to a coroutine
 * caller. Each click goes through choose(), which updates m_start and m_end, and then refresh(),
 * which redraws the marks, the two date texts and the state of the Save button from them. A valid
 * m_end implies a valid m_start that is not later. pickRange() runs the dialog and returns a pair
 * only when it was accepted with both ends set.
 */
#include "core/widgets/date_range_pick_dialog.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/date_utils.h"
#include "core/widgets/dialog_run.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Fixed to English, so the month names do not change with the user's locale. An invalid date gives
// the text in none.
QString dayText(const QDate &d, const QString &none)
{
    return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy")) : none;
}

} // namespace

DateRangePickDialog::DateRangePickDialog(QDate from, QDate to, QDate first, QDate last,
                                         QColor primary, QWidget *parent)
    : DateRangePickDialog(from, to, first, last, DateRangePickOptions{primary, {}, {}, 0}, parent)
{
}

DateRangePickDialog::DateRangePickDialog(QDate from, QDate to, QDate first, QDate last,
                                         const DateRangePickOptions &options, QWidget *parent)
    : QDialog(parent), m_primary(options.primary.isValid() ? options.primary : QColor(Qt::darkBlue))
{
    setObjectName(QStringLiteral("dateRangePickDialog"));
    const QString help =
        options.helpText.isEmpty() ? QStringLiteral("Select range") : options.helpText;
    setWindowTitle(help);
    if (options.width > 0)
        setFixedWidth(options.width);
    auto *helpLabel = new QLabel(help, this);
    helpLabel->setObjectName(QStringLiteral("dateRangeHelp"));
    helpLabel->setWordWrap(true);
    helpLabel->setStyleSheet(QStringLiteral("color:#64748B;"));
    // Both ends are needed; a single valid one is ignored.
    if (from.isValid() && to.isValid()) {
        // The start is clamped first and then serves as lower bound for the end: in a range of 1
        // to 31 May, from the 20th to the 10th becomes the 20th to the 20th. std::clamp() requires
        // that first is not after last.
        m_start = std::clamp(from, first, last);
        m_end = std::clamp(to, m_start, last);
    }
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("dateRangeCalendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only the chosen days are marked: the calendar's own selection is not drawn.
    QPalette look = m_calendar->palette();
    look.setColor(QPalette::Highlight, look.color(QPalette::Base));
    look.setColor(QPalette::HighlightedText, look.color(QPalette::Text));
    m_calendar->setPalette(look);
    // Opens the calendar at the month of the start. The selection itself is invisible because of
    // the palette above.
    if (m_start.isValid())
        m_calendar->setSelectedDate(m_start);
    // clicked rather than selectionChanged, since a second click on the same day must count too:
    // that is how a range of one day is made.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePickDialog::choose);

    // Builds one end of the range, a caption over a bold value, and returns both widgets: the box
    // goes into the layout and the value label is kept for refresh() to fill. The value text is
    // enlarged by a fifth, so 10 pt becomes 12 pt and 15 px becomes 18 px.
    const auto end = [this](const QString &caption, const QString &name) {
        auto *box = new QWidget(this);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto *c = new QLabel(caption, box);
        c->setStyleSheet(QStringLiteral("color:#64748B;"));
        auto *v = new QLabel(box);
        v->setObjectName(name);
        QFont f = v->font();
        f.setBold(true);
        // The theme may give the font in pixels (no point size then).
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * 1.2);
        else if (f.pixelSize() > 0)
            f.setPixelSize(qRound(f.pixelSize() * 1.2));
        v->setFont(f);
        v->setStyleSheet(QStringLiteral("color:%1;").arg(m_primary.name()));
        col->addWidget(c);
        col->addWidget(v);
        return std::make_pair(box, v);
    };
    auto [startBox, startText] = end(QStringLiteral("Start date"), QStringLiteral("dateRangeStart"));
    auto [endBox, endText] = end(QStringLiteral("End date"), QStringLiteral("dateRangeEnd"));
    m_startText = startText;
    m_endText = endText;
    auto *ends = new QHBoxLayout;
    ends->addWidget(startBox);
    ends->addWidget(new QLabel(QStringLiteral("–"), this));
    ends->addWidget(endBox);
    ends->addStretch(1);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("dateRangeCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    m_save = new QPushButton(
        options.confirmText.isEmpty() ? QStringLiteral("Save") : options.confirmText, this);
    m_save->setObjectName(QStringLiteral("dateRangeSave"));
    m_save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(helpLabel);
    layout->addLayout(ends);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    // Has to come last, as it writes to the calendar, both value labels and the Save button.
    refresh();
}

void DateRangePickDialog::choose(const QDate &day)
{
    // choose() is public, so a day may also come from code and not from a click within the
    // calendar's range.
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    // Starts over when there is no start, when the range is already complete, or when the day lies
    // before the start. Clicking 10, 15, 12, 8, 8 gives: start 10; 10 to 15; start 12; start 8; 8
    // to 8.
    if (!m_start.isValid() || m_end.isValid() || day < m_start) {
        m_start = day; // a new range begins
        m_end = QDate();
    } else {
        m_end = day;
    }
    refresh();
}

void DateRangePickDialog::refresh()
{
    // Old marks go first, or days of the previous range would stay coloured. An empty format takes
    // off a day's marking, and m_markedFrom and m_markedTo remember which days to reset.
    if (m_markedFrom.isValid())
        for (QDate d = m_markedFrom; d <= m_markedTo; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, QTextCharFormat());
    m_markedFrom = m_start;
    // With just a start chosen the marked span is that single day, drawn as an edge.
    m_markedTo = m_end.isValid() ? m_end : m_start;
    if (m_markedFrom.isValid()) {
        QColor inside = m_primary;
        inside.setAlphaF(0.15);
        QTextCharFormat between;
        between.setBackground(inside);
        QTextCharFormat edge;
        edge.setBackground(m_primary);
        edge.setForeground(Qt::white);
        edge.setFontWeight(QFont::Bold);
        // For 10 to 13 the 10th and 13th get the solid edge format, the 11th and 12th the tint at
        // 15 % opacity.
        for (QDate d = m_markedFrom; d <= m_markedTo; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, d == m_markedFrom || d == m_markedTo ? edge : between);
    }
    // Today stays marked where it is not chosen.
    const QDate today = date_utils::todayIst();
    // Runs after the marks are cleared and set, because that may have reset today's format. Within
    // the chosen span today keeps the range colours, since a day holds a single format.
    if (!m_markedFrom.isValid() || today < m_markedFrom || today > m_markedTo) {
        QTextCharFormat mark;
        mark.setForeground(m_primary);
        mark.setFontWeight(QFont::Bold);
        mark.setFontUnderline(true);
        m_calendar->setDateTextFormat(today, mark);
    }
    m_startText->setText(dayText(m_start, QStringLiteral("Start")));
    m_endText->setText(dayText(m_end, QStringLiteral("End")));
    // Half a range cannot be saved with the button. pickRange() checks both ends again, as a
    // dialog can also be accepted by other means.
    m_save->setEnabled(m_start.isValid() && m_end.isValid());
}

namespace date_pick {

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRange(QWidget *context, QDate from, QDate to, QDate first, QDate last, QColor primary)
{
    // Not a coroutine itself: it passes on the other overload's task. The braces follow the field
    // order of DateRangePickOptions, with empty texts for the defaults and 0 for no fixed width.
    return pickRange(context, from, to, first, last, DateRangePickOptions{primary, {}, {}, 0});
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickRange(QWidget *context, QDate from, QDate to, QDate first, QDate last,
          DateRangePickOptions options)
{
    // context is a raw pointer that may dangle after the wait, so its survival is checked through
    // this guard.
    QPointer<QWidget> guard(context);
    QPointer<DateRangePickDialog> dialog =
        new DateRangePickDialog(from, to, first, last, options, context);
    auto running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    std::optional<std::pair<QDate, QDate>> picked;
    // As a child of context the dialog can vanish during the wait. If it is still there, its dates
    // are read first and it is then deleted through the event loop.
    if (dialog) {
        if (result == QDialog::Accepted && guard && dialog->start().isValid() &&
            dialog->end().isValid())
            picked = std::make_pair(dialog->start(), dialog->end());
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace date_pick
