/*
 * Lets the user pick a span of days with taps on one calendar, and offers it as an awaitable call.
 * The state is m_from and m_to: none set, only the first, or both. Each tap moves between these
 * and repaints the days, the summary and the OK button from them.
 */
#include "features/lead_followups/widgets/range_pick_dialog.h"

#include "core/widgets/dialog_run.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

RangePickDialog::RangePickDialog(std::optional<std::pair<QDate, QDate>> initial, QDate first,
                                 QDate last, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rangePickDialog"));
    setWindowTitle(QStringLiteral("Select dates"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("rangePickSummary"));
    m_summary->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#004B93;"));
    v->addWidget(m_summary);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(first, last);
    // The given range is fitted into first to last, which must be in order. With 1 to 31 March
    // allowed, 20 February to 10 March becomes 1 to 10 March. The end is bounded by m_from, so it
    // can't fall before the start.
    if (initial && initial->first.isValid() && initial->second.isValid()) {
        m_from = qBound(first, initial->first, last);
        m_to = qBound(m_from, initial->second, last);
        m_calendar->setSelectedDate(m_to);
    }
    connect(m_calendar, &QCalendarWidget::clicked, this, &RangePickDialog::tapDay);
    v->addWidget(m_calendar, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("rangePickOk"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    v->addLayout(buttons);
    paintRange();
}

void RangePickDialog::tapDay(const QDate &day)
{
    if (!day.isValid())
        return;
    // A tap starts anew when nothing is picked, when a range is complete or when the day lies
    // before the start. Taps on 5, 9, 7, 3, 3 give 5 open, 5 to 9, 7 open, 3 open, then 3 to 3.
    if (!m_from.isValid() || m_to.isValid() || day < m_from) {
        m_from = day;
        m_to = QDate();
    } else {
        m_to = day;
    }
    paintRange();
}

std::optional<std::pair<QDate, QDate>> RangePickDialog::range() const
{
    if (!m_from.isValid())
        return std::nullopt;
    // One day tapped is a range of that day.
    return std::make_pair(m_from, m_to.isValid() ? m_to : m_from);
}

void RangePickDialog::paintRange()
{
    // Only the days painted before are reset, not the whole calendar.
    if (m_painted[0].isValid())
        for (QDate d = m_painted[0]; d <= m_painted[1]; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, QTextCharFormat());
    // An open range is painted as its first day alone, in the edge colours.
    const QDate end = m_to.isValid() ? m_to : m_from;
    if (m_from.isValid()) {
        QTextCharFormat inside;
        inside.setBackground(QColor(0xDB, 0xE7, 0xF5));
        QTextCharFormat edge;
        edge.setBackground(QColor(0x00, 0x4B, 0x93));
        edge.setForeground(Qt::white);
        for (QDate d = m_from; d <= end; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, d == m_from || d == end ? edge : inside);
    }
    // Kept for the next call, which must clear these days even though m_from and m_to have changed
    // by then.
    m_painted[0] = m_from;
    m_painted[1] = end;
    const auto text = [](const QDate &d) { return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy")); };
    m_summary->setText(!m_from.isValid() ? QStringLiteral("Pick the first day")
                       : m_to.isValid()  ? text(m_from) + QStringLiteral(" – ") + text(m_to)
                                         : text(m_from) + QStringLiteral(" – pick the last day"));
    m_ok->setEnabled(m_from.isValid());
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
range_pick::pickRange(QWidget *context, std::optional<std::pair<QDate, QDate>> initial, QDate first,
                      QDate last, int width)
{
    QPointer<QWidget> guard(context);
    auto *dialog = new RangePickDialog(initial, first, last, context ? context->window() : nullptr);
    dialog->setFixedWidth(width);
    QPointer<RangePickDialog> d(dialog);
    auto running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    // The dialog can be destroyed with its parent window during the wait, so it is tested before
    // its range is read.
    if (!d)
        co_return std::nullopt;
    const auto picked = d->range();
    d->deleteLater();
    // A cancelled dialog gives no range, whatever was tapped, and neither does one whose context
    // has gone.
    if (!guard || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}
