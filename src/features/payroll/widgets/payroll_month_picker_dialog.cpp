#include "features/payroll/widgets/payroll_month_picker_dialog.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/payroll/widgets/salary_calc_look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace hr_look;

constexpr int kPickerGridWidth = 300;
constexpr int kPickerGap = 8;
constexpr int kPickerColumns = 3;
constexpr qreal kPickerTileRatio = 2.1;

QDate monthStart(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

QString pickerTileSheet(bool selected, bool pickable)
{
    const QColor text = !pickable ? color(salary_calc_look::disabledText)
                        : selected ? color(brandBlue)
                                   : color(salary_calc_look::tileText);
    const QString fill = selected ? theme::css(at(brandBlue, 0.08)) : QStringLiteral("transparent");
    const QString border =
        selected ? theme::css(at(brandBlue, 0.55)) : theme::css(at(palette::grey500, 0.22));
    return QStringLiteral("QPushButton { background: %1; border: %2px solid %3; color: %4;"
                          " border-radius: 10px; font-weight: %5; }")
        .arg(fill, selected ? QStringLiteral("1.4") : QStringLiteral("1"), border,
             theme::css(text), QString::number(selected ? 700 : 500));
}

} // namespace

PayrollMonthPickerDialog::PayrollMonthPickerDialog(QDate selected, QDate first, QDate last,
                                                   QWidget *parent)
    : QDialog(parent), m_selected(monthStart(selected)), m_first(monthStart(first)),
      m_last(monthStart(last)), m_year(selected.year())
{
    setObjectName(QStringLiteral("payrollMonthPicker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#payrollMonthPicker { background: white;"
                                 " border-radius: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(14);

    auto *title = new QHBoxLayout;
    title->addWidget(label(QStringLiteral("Payroll month"), 15, ink, theme::weightBold), 1);
    m_prev = new QPushButton(icons::icon(QStringLiteral("chevron_left"), color(ink), 20), {});
    m_prev->setObjectName(QStringLiteral("previousYear"));
    m_prev->setToolTip(QStringLiteral("Previous year"));
    m_prev->setFlat(true);
    m_yearLabel = label(QString(), 14, ink, theme::weightBold);
    m_yearLabel->setObjectName(QStringLiteral("pickerYear"));
    m_next = new QPushButton(icons::icon(QStringLiteral("chevron_right"), color(ink), 20), {});
    m_next->setObjectName(QStringLiteral("nextYear"));
    m_next->setToolTip(QStringLiteral("Next year"));
    m_next->setFlat(true);
    title->addWidget(m_prev);
    title->addWidget(m_yearLabel);
    title->addWidget(m_next);
    column->addLayout(title);
    connect(m_prev, &QPushButton::clicked, this, [this] {
        if (canGoBack()) {
            --m_year;
            refresh();
        }
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (canGoForward()) {
            ++m_year;
            refresh();
        }
    });

    auto *gridBox = new QWidget;
    gridBox->setFixedWidth(kPickerGridWidth);
    auto *grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kPickerGap);
    const int tileWidth = (kPickerGridWidth - kPickerGap * (kPickerColumns - 1)) / kPickerColumns;
    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m) {
        auto *tile = new QPushButton(english.monthName(m, QLocale::ShortFormat));
        tile->setObjectName(QStringLiteral("monthTile_%1").arg(m));
        tile->setFixedSize(tileWidth, qRound(tileWidth / kPickerTileRatio));
        connect(tile, &QPushButton::clicked, this, [this, m] { tapMonth(m); });
        grid->addWidget(tile, (m - 1) / kPickerColumns, (m - 1) % kPickerColumns);
        m_tiles << tile;
    }
    column->addWidget(gridBox);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    cancel->setStyleSheet(textButtonSheet(color(brandBlue)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    column->addLayout(actions);
    refresh();
}

bool PayrollMonthPickerDialog::isPickable(QDate month, QDate first, QDate last)
{
    const QDate m = monthStart(month);
    return m >= monthStart(first) && m <= monthStart(last);
}

bool PayrollMonthPickerDialog::canGoBack() const
{
    return m_first.year() < m_year;
}

bool PayrollMonthPickerDialog::canGoForward() const
{
    return m_year < m_last.year();
}

void PayrollMonthPickerDialog::tapMonth(int month)
{
    const QDate picked(m_year, month, 1);
    if (!isPickable(picked, m_first, m_last))
        return;
    m_chosen = picked;
    accept();
}

void PayrollMonthPickerDialog::refresh()
{
    m_yearLabel->setText(QString::number(m_year));
    m_prev->setEnabled(canGoBack());
    m_next->setEnabled(canGoForward());
    for (int m = 1; m <= 12; ++m) {
        QPushButton *tile = m_tiles[m - 1];
        const QDate month(m_year, m, 1);
        const bool selected = month == m_selected;
        const bool pickable = isPickable(month, m_first, m_last);
        tile->setStyleSheet(pickerTileSheet(selected, pickable));
        tile->setCursor(pickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        tile->setProperty("selected", selected);
        tile->setProperty("pickable", pickable);
    }
}

QCoro::Task<std::optional<QDate>> PayrollMonthPickerDialog::ask(QWidget *context, QDate selected,
                                                                QDate first, QDate last)
{
    QPointer<PayrollMonthPickerDialog> dialog =
        new PayrollMonthPickerDialog(selected, first, last, context);
    const int result = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QDate> chosen = dialog->chosen();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return chosen;
}
