#include "features/payroll/screens/salary_calculation_screen.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/leave_routes.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/widgets/hover_panel.h"
#include "features/payroll/widgets/payroll_month_picker_dialog.h"
#include "features/payroll/widgets/salary_calc_cards.h"
#include "features/payroll/widgets/salary_calc_look.h"
#include "core/widgets/date_range_pick_dialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

using namespace hr_look;

constexpr int kCalcNarrowMargin = 12;

// The bar under the cards: the period and the net pay beside (or above) "View salary slip".
class SlipBar : public QWidget
{
public:
    SlipBar(QWidget *text, QWidget *button) : m_row(new QBoxLayout(QBoxLayout::LeftToRight))
    {
        setObjectName(QStringLiteral("slipBar"));
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(16, 10, 16, 10);
        auto *inner = new QWidget;
        inner->setMaximumWidth(salary_calc_look::contentMax);
        inner->setLayout(m_row);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(16);
        m_row->addWidget(text, 1);
        m_row->addWidget(button);
        outer->addWidget(inner);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool row = width() >= salary_calc_look::slipBarRowFrom;
        m_row->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_row->setSpacing(row ? 16 : 8);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(QRect(0, 0, width(), 1), color(line));
    }

private:
    QBoxLayout *m_row;
};

// A chip of the period bar: icon and one-line label, the selected look in brand blue.
QWidget *periodChip(const QString &objectName, const QString &icon, const QString &text,
                    bool selected, bool caret, std::function<void()> onTap)
{
    auto *content = new QWidget;
    const QColor ink = selected ? color(brandBlue) : color(salary_calc_look::softText);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 16, ink));
    auto *label = new ElidedLabel(text);
    label->setObjectName(objectName + QStringLiteral("Label"));
    label->setFont(font(13, selected ? theme::weightBold : theme::weightMedium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(
        theme::css(selected ? color(brandBlue) : color(salary_calc_look::bodyText))));
    row->addWidget(label, 1);
    if (caret)
        row->addWidget(iconLabel(QStringLiteral("arrow_drop_down"), 18, ink));
    auto *panel = new HoverPanel(content, std::move(onTap), selected);
    panel->setObjectName(objectName);
    return panel;
}

} // namespace

SalaryCalculationScreen::SalaryCalculationScreen(qint64 employeeId, int month, int year,
                                                 QString name, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("salaryCalculationScreen"));
    m_state.employeeId = employeeId;
    m_state.month = month;
    m_state.year = year;
    m_state.callerName = std::move(name);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_cards = state_holder::make(QStringLiteral("calcRows"));
    m_view = new LoadedStateView(m_cards, this);
    m_view->setObjectName(QStringLiteral("calcState"));
    // Every change of the load (begun, answered, failed or out of time) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        m_state.loading = state_holder::loading(m_view);
        m_state.error = state_holder::failure(m_view);
        if (phase == LoadedStateView::Phase::Failed)
            m_state.answer.reset(); // never the figures of an earlier period
    };
    state_page::wire(this, m_live, m_view,
                     {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); }, onPhase});
}

QCoro::Task<> SalaryCalculationScreen::load()
{
    QPointer<SalaryCalculationScreen> self(this);
    // The person and period on show again are a reload: its failure keeps the figures on show,
    // not current.
    const QString key =
        m_state.range ? QStringLiteral("%1|%2|%3")
                            .arg(QString::number(m_state.employeeId),
                                 m_state.range->start.toString(Qt::ISODate),
                                 m_state.range->end.toString(Qt::ISODate))
                      : QStringLiteral("%1|%2-%3")
                            .arg(QString::number(m_state.employeeId), QString::number(m_state.year),
                                 QString::number(m_state.month));
    const int load = m_view->beginView(key);
    if (!m_rightsRead) {
        // Correcting loss of pay is a payroll edit.
        const bool may = co_await Hrms::canEdit(QStringLiteral("payroll"));
        if (!self)
            co_return;
        m_mayAdjust = may;
        m_rightsRead = true;
    }
    const qint64 id = m_state.employeeId;
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    try {
        if (m_state.range) {
            const QString from = m_state.range->start.toString(Qt::ISODate);
            const QString to = m_state.range->end.toString(Qt::ISODate);
            const QJsonObject got = co_await HrmsService::fetchSalaryForRange(id, from, to);
            answer = got;
        } else {
            const int month = m_state.month;
            const int year = m_state.year;
            const QJsonObject got = co_await HrmsService::fetchEmployeePayrollPreview(id, month, year);
            answer = got;
        }
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !m_view->isCurrent(load) || !m_live->isLive())
        co_return;
    if (failure) {
        m_view->fail(load, *failure);
        co_return;
    }
    m_state.answer = answer;
    m_view->succeed(load, 1);
}

QCoro::Task<> SalaryCalculationScreen::pickMonth()
{
    QPointer<SalaryCalculationScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate selected(m_state.year, m_state.month, 1);
    const QDate first(salary_calc::firstPickableYear(m_state.year, today), 1, 1);
    const QDate last(today.year(), today.month(), 1);
    const std::optional<QDate> chosen =
        co_await PayrollMonthPickerDialog::ask(this, selected, first, last);
    if (!self || !chosen || !m_live->isLive())
        co_return;
    chooseMonth(*chosen);
}

void SalaryCalculationScreen::chooseMonth(QDate month)
{
    if (month.month() == m_state.month && month.year() == m_state.year) {
        backToMonth();
        return;
    }
    m_state.month = month.month();
    m_state.year = month.year();
    m_state.range.reset();
    m_state.answer.reset();
    render();
    load();
}

QCoro::Task<> SalaryCalculationScreen::pickRange()
{
    QPointer<SalaryCalculationScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate first(today.year() - 2, 1, 1);
    const salary_calc::DateRange initial =
        salary_calc::initialRange(m_state.range, m_state.month, m_state.year, today);
    auto picking = date_pick::pickRange(
        this, initial.start, initial.end, first, today,
        DateRangePickOptions{hr_look::color(hr_look::brandBlue),
                             QStringLiteral("Salary between two dates"),
                             QStringLiteral("Calculate"), 0});
    const auto picked = co_await std::move(picking);
    if (!self || !picked || !m_live->isLive())
        co_return;
    chooseRange(salary_calc::DateRange{picked->first, picked->second});
}

void SalaryCalculationScreen::chooseRange(salary_calc::DateRange range)
{
    m_state.range = range;
    render();
    load();
}

void SalaryCalculationScreen::backToMonth()
{
    if (!m_state.range)
        return;
    m_state.range.reset();
    render();
    load();
}

void SalaryCalculationScreen::openSlip()
{
    if (!m_state.canSlip())
        return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    const QVariantMap args{
        {QLatin1String(payroll_routes::argPayslip), QVariant(m_state.slipData())},
        {QLatin1String(payroll_routes::argTitle), QStringLiteral("Salary slip")},
        {QLatin1String(payroll_routes::argSubtitle), m_state.slipSubtitle()}};
    nav->push(payroll_routes::payslipView(), args);
}

QCoro::Task<> SalaryCalculationScreen::openLopAdjust()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || m_state.isRange() || !m_mayAdjust)
        co_return;
    QPointer<SalaryCalculationScreen> self(this);
    const QVariantMap args{{QLatin1String(leave_routes::argMonth), m_state.month},
                           {QLatin1String(leave_routes::argYear), m_state.year},
                           {QLatin1String(leave_routes::argEmployeeId), m_state.employeeId},
                           {QLatin1String(leave_routes::argEmployeeName), m_state.displayName()}};
    const QString route = leave_routes::lopAdjust();
    co_await nav->push(route, args);
    if (!self || !m_live->isLive())
        co_return;
    co_await load();
}

void SalaryCalculationScreen::openPayslip()
{
    const QJsonValue id = m_state.employee().value(QStringLiteral("payslip_id"));
    Navigator *nav = Navigator::of(this);
    if (!nav || m_state.isRange() || id.isUndefined() || id.isNull())
        return;
    const QVariantMap args{
        {QLatin1String(payroll_routes::argPayslipId), qint64(payroll_common::payrollNum(id))},
        {QLatin1String(payroll_routes::argHrMode), true}};
    nav->push(payroll_routes::payslipDetail(), args);
}

void SalaryCalculationScreen::render()
{
    if (m_page) {
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    m_stripRow = nullptr;
    m_cardColumn = nullptr;

    auto *reload = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    reload->setObjectName(QStringLiteral("recalculateAction"));
    reload->setToolTip(QStringLiteral("Recalculate from attendance"));
    reload->setEnabled(!isLoading());
    connect(reload, &QAbstractButton::clicked, this, [this] { load(); });

    auto *column = new QWidget;
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(periodBar());
    // The state block outlives the page it sits in.
    m_view->setParent(nullptr);
    state_holder::clear(m_cards);
    if (state_holder::shown(m_view))
        m_cards->layout()->addWidget(body());
    col->addWidget(m_view, 1);

    WorkforceScaffold::Options options;
    options.title = m_state.title();
    options.subtitle = m_state.subtitle();
    options.actions = {reload};
    options.body = column;
    if (m_state.canSlip())
        options.bottomBar = slipBar();
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    applyMargins();
    m_page->show();
}

QWidget *SalaryCalculationScreen::periodBar()
{
    auto *chips = new QWidget;
    m_stripRow = new QHBoxLayout(chips);
    m_stripRow->setSpacing(10);
    const bool range = m_state.isRange();
    m_stripRow->addWidget(periodChip(QStringLiteral("monthChip"), QStringLiteral("calendar_month"),
                                     m_state.monthLabel(), !range, true, [this] { pickMonth(); }),
                          1);
    m_stripRow->addWidget(periodChip(QStringLiteral("rangeChip"), QStringLiteral("date_range"),
                                     range ? m_state.period() : QStringLiteral("Date range"),
                                     range, false, [this] { pickRange(); }),
                          1);
    return new WfToolbar(chips, 0, 10);
}

QWidget *SalaryCalculationScreen::body()
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("calcCards"));
    m_cardColumn = new QVBoxLayout(list);
    m_cardColumn->setSpacing(10);
    SalaryCalcCardActions actions;
    if (m_mayAdjust)
        actions.adjustDays = [this] { openLopAdjust(); };
    actions.openPayslip = [this] { openPayslip(); };
    for (QWidget *card : salaryCalcCards(m_state, actions))
        m_cardColumn->addWidget(card);
    m_cardColumn->addStretch();
    return state_page::scrolled(list);
}

QWidget *SalaryCalculationScreen::slipBar()
{
    const QString text = m_state.periodLabel() + QStringLiteral(" • ") +
                         payroll_common::payrollInr(payroll_common::payrollNum(
                             m_state.employee().value(QStringLiteral("net_pay"))));
    QLabel *label = hr_look::label(text, 12.5, color(salary_calc_look::softText));
    label->setObjectName(QStringLiteral("slipText"));
    auto *button = new QPushButton(QStringLiteral("View salary slip"));
    button->setObjectName(QStringLiteral("viewSlipButton"));
    button->setIcon(icons::icon(QStringLiteral("description"), color(white), 18));
    workforce_ui::wfPrimaryButton(button, color(brandBlue));
    connect(button, &QPushButton::clicked, this, [this] { openSlip(); });
    return new SlipBar(label, button);
}

void SalaryCalculationScreen::applyMargins()
{
    const int side = salary_calc_look::sideMargin(width(), kCalcNarrowMargin);
    if (m_stripRow)
        m_stripRow->setContentsMargins(side, 0, side, 0);
    if (m_cardColumn)
        m_cardColumn->setContentsMargins(side, 12, side, 28);
}

void SalaryCalculationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyMargins();
}
