/*
 * Lets the user pick one month out of a bounded span, one year of twelve buttons at a time. The
 * shown year is the state behind it: the arrows change it through setYear, and refresh then
 * redraws the label, the arrows and the month buttons from it. A tap goes to pick, which checks
 * the span again, stores the first day of that month and accepts the dialog.
 */
#include "features/meetings/screens/meetings_overview_pickers.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

CrmMeetingsMonthPicker::CrmMeetingsMonthPicker(const QDate &initial, const QDate &first,
                                               const QDate &last, QWidget *parent)
    : QDialog(parent), m_initial(initial), m_first(first), m_last(last), m_year(initial.year())
{
    setObjectName(QStringLiteral("meetingsMonthPicker"));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Meetings in"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("previousYear"));
    m_previous->setToolTip(QStringLiteral("Previous year"));
    m_previous->setIcon(icons::icon(QStringLiteral("chevron_left")));
    m_yearLabel = new QLabel(this);
    m_yearLabel->setObjectName(QStringLiteral("pickerYear"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("nextYear"));
    m_next->setToolTip(QStringLiteral("Next year"));
    m_next->setIcon(icons::icon(QStringLiteral("chevron_right")));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(m_previous);
    titleRow->addWidget(m_yearLabel);
    titleRow->addWidget(m_next);
    layout->addLayout(titleRow);
    auto *grid = new QGridLayout;
    for (int m = 1; m <= 12; ++m) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("month_%1").arg(m));
        button->setText(QString::fromLatin1(kMonthNames[m - 1]));
        button->setMinimumSize(72, 36);
        // The lambda copies m, so each button keeps its own month after the loop has moved on.
        connect(button, &QToolButton::clicked, this, [this, m] { pick(m); });
        // Three months to a row: May (5) lands in row 1, column 1, and December (12) in row 3,
        // column 2.
        grid->addWidget(button, (m - 1) / 3, (m - 1) % 3);
        // Appended in calendar order, since refresh finds month m at index m - 1.
        m_months.append(button);
    }
    layout->addLayout(grid);
    // A month is picked by its tap; Cancel alone closes.
    layout->addLayout(date_pick::buttons(this, false));
    connect(m_previous, &QToolButton::clicked, this, [this] { setYear(m_year - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setYear(m_year + 1); });
    // Comes last because refresh touches the label, both arrows and all twelve buttons, which must
    // exist by then.
    refresh();
}

// Takes any year without clamping. The arrows stay in the span because refresh disables them at
// its ends; for a year outside it, no month is pickable.
void CrmMeetingsMonthPicker::setYear(int year)
{
    m_year = year;
    refresh();
}

bool CrmMeetingsMonthPicker::isPickable(int month) const
{
    const QDate day(m_year, month, 1);
    // Both ends are cut to the first of their month, so a partly covered month counts. With first
    // at 15 March 2024, March 2024 is pickable although 1 March lies before that day.
    return day >= QDate(m_first.year(), m_first.month(), 1) &&
           day <= QDate(m_last.year(), m_last.month(), 1);
}

void CrmMeetingsMonthPicker::pick(int month)
{
    // A call from code does not pass through the disabled buttons, so the span is checked here
    // too. A month outside it leaves the dialog open and m_picked as it was.
    if (!isPickable(month))
        return;
    m_picked = QDate(m_year, month, 1);
    accept();
}

void CrmMeetingsMonthPicker::refresh()
{
    m_yearLabel->setText(QString::number(m_year));
    m_previous->setEnabled(m_year > m_first.year());
    m_next->setEnabled(m_year < m_last.year());
    for (int m = 1; m <= 12; ++m) {
        QToolButton *button = m_months.at(m - 1);
        button->setEnabled(isPickable(m));
        // Marks the month the dialog was opened with, in its own year alone, so the mark goes away
        // while another year is shown.
        const bool marked = m_year == m_initial.year() && m == m_initial.month();
        button->setStyleSheet(marked ? QStringLiteral("color:#004B93;border:1px solid #004B93;"
                                                      "background:#EFF6FF;border-radius:6px;")
                                     : QString());
    }
}

