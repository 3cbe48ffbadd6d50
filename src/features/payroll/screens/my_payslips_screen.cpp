#include "features/payroll/screens/my_payslips_screen.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/theme_css.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "features/hrms_client/models/my_space_text.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/models/my_payslips.h"
#include "features/payroll/models/payslip_record.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/widgets/salary_calc_look.h"

#include "core/net/record_path.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace hr_look;
using payroll_common::payrollInr;
using payroll_common::payrollNum;

constexpr int kSlipsNarrowMargin = 16;

} // namespace

MyPayslipsScreen::MyPayslipsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("myPayslipsScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_columns = columnsForWidth();
    m_rows = state_holder::make(QStringLiteral("payslipRows"));
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("payslipsState"));
    m_empty = state_holder::make(QStringLiteral("payslipsEmptyHolder"));
    m_state->setEmptyWidget(m_empty);
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            m_slips.clear();
            m_skipped = 0;
        }
    };
    state_page::wire(this, m_live, m_state,
                     {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); }, onPhase});
}

QCoro::Task<> MyPayslipsScreen::load()
{
    QPointer<MyPayslipsScreen> self(this);
    // The screen shows one list: a load over its slips is a reload of them, whose failure keeps
    // them on show, not current.
    const int load = m_state->beginReload();
    std::optional<QString> failure;
    QList<QJsonObject> slips;
    int skipped = 0;
    try {
        const QJsonArray answer = co_await HrmsService::fetchMyPayslips();
        for (const QJsonValue &v : answer) {
            // A slip without an id cannot be opened.
            if (!v.isObject() || !net::readRecordId(v.toObject().value(QStringLiteral("id")))) {
                ++skipped;
                continue;
            }
            slips << v.toObject();
        }
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !m_state->isCurrent(load) || !m_live->isLive())
        co_return;
    if (failure) {
        m_state->fail(load, *failure);
        co_return;
    }
    m_slips = slips;
    m_skipped = skipped;
    m_state->succeed(load, m_slips.size(), skipped);
}

bool MyPayslipsScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> MyPayslipsScreen::error() const
{
    return state_holder::failure(m_state);
}

void MyPayslipsScreen::openSlip(const QJsonObject &slip)
{
    Navigator *nav = Navigator::of(this);
    const QJsonValue id = slip.value(QStringLiteral("id"));
    if (!nav || id.isUndefined() || id.isNull())
        return;
    const QVariantMap args{
        {QLatin1String(payroll_routes::argPayslipId), qint64(payrollNum(id))},
        {QLatin1String(payroll_routes::argHrMode), false}};
    nav->push(payroll_routes::payslipDetail(), args);
}

int MyPayslipsScreen::sideMargin() const
{
    return salary_calc_look::sideMargin(width(), kSlipsNarrowMargin);
}

int MyPayslipsScreen::columnsForWidth() const
{
    return my_payslips::cardsPerRow(width() - 2 * sideMargin());
}

void MyPayslipsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = columnsForWidth();
    if (columns != m_columns) {
        m_columns = columns;
        render();
    }
}

void MyPayslipsScreen::render()
{
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);
    retireWidget(m_page);
    auto *reload = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    reload->setObjectName(QStringLiteral("reloadAction"));
    reload->setToolTip(QStringLiteral("Reload"));
    reload->setEnabled(!isLoading());
    connect(reload, &QAbstractButton::clicked, this, [this] { load(); });

    QList<WfStat> stats;
    if (!isLoading() && !m_slips.isEmpty()) {
        const QList<QJsonObject> sorted = my_payslips::sorted(m_slips);
        const int newest = my_payslips::years(sorted).first();
        stats << WfStat{QString::number(m_slips.size()),
                        m_slips.size() == 1 ? QStringLiteral("slip") : QStringLiteral("slips"),
                        {}};
        stats << WfStat{payrollInr(my_payslips::netIn(m_slips, newest)),
                        QStringLiteral("in ") + QString::number(newest),
                        {}};
        if (const int unpaid = my_payslips::unpaid(m_slips); unpaid > 0)
            stats << WfStat{QString::number(unpaid), QStringLiteral("not yet paid"),
                            color(salary_calc_look::unpaidStat)};
    }

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("My Payslips");
    options.subtitle = QStringLiteral("Every slip HR has released to you");
    options.actions = {reload};
    options.stats = stats;
    if (state_holder::shown(m_state))
        (m_slips.isEmpty() ? m_empty : m_rows)->layout()->addWidget(body());
    options.body = m_state;
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    m_page->show();
}

QWidget *MyPayslipsScreen::body()
{
    const int side = sideMargin();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("payslipList"));
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(side, 16, side, 32);
    col->setSpacing(0);
    if (m_slips.isEmpty()) {
        auto *empty = new WfEmpty(
            QStringLiteral("receipt_long"), QStringLiteral("No payslips yet"),
            QStringLiteral("A slip appears here once HR finalises the month's payroll. Drafts are "
                           "never shown — the figures on them can still change."));
        empty->setObjectName(QStringLiteral("payslipsEmpty"));
        col->addWidget(empty);
    } else {
        const QList<QJsonObject> sorted = my_payslips::sorted(m_slips);
        for (const int year : my_payslips::years(sorted)) {
            const QList<QJsonObject> slips = my_payslips::slipsIn(sorted, year);
            auto *section = new WfSectionLabel(
                QString::number(year), QString::number(slips.size()), color(brandBlue),
                payrollInr(my_payslips::netIn(sorted, year)) +
                    QStringLiteral(" paid across the year"));
            section->setObjectName(QStringLiteral("yearSection_%1").arg(year));
            col->addWidget(section);
            col->addSpacing(12);
            for (qsizetype i = 0; i < slips.size(); i += m_columns) {
                QList<QWidget *> cells;
                for (int c = 0; c < m_columns; ++c)
                    cells << (i + c < slips.size() ? slipCard(slips[i + c]) : nullptr);
                auto *line = new WfLine(cells, 12);
                line->setObjectName(QStringLiteral("slipLine"));
                col->addWidget(line);
                if (i + m_columns < slips.size())
                    col->addSpacing(10);
            }
            col->addSpacing(20);
        }
        auto *note = new WfNote(QStringLiteral("Tap a month for the full breakdown — earnings, "
                                               "deductions and the PDF to download."),
                                WfTone::Info, QStringLiteral("touch_app"));
        note->setObjectName(QStringLiteral("payslipsHint"));
        col->addWidget(note);
    }
    col->addStretch();
    return state_page::scrolled(list);
}

QWidget *MyPayslipsScreen::slipCard(const QJsonObject &slip)
{
    const QString status = person_name::text(slip.value(QStringLiteral("status")));
    const QColor colour = color(payslip_record::statusColor(status));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    QLabel *tile = iconLabel(QStringLiteral("receipt_long"), 20, colour);
    tile->setFixedSize(42, 42);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;")
            .arg(theme::css(at(colour.rgba(), 0.10))));
    head->addWidget(tile);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    QLabel *month = label(my_space_ui::msMonthName(slip.value(QStringLiteral("month"))), 14,
                          color(ink), theme::weightBold);
    month->setObjectName(QStringLiteral("slipMonth"));
    middle->addWidget(month);
    QLabel *state = label(status == QLatin1String("PAID") ? QStringLiteral("Paid out")
                                                          : QStringLiteral("Released, payment pending"),
                          12, colour, theme::weightSemiBold);
    state->setObjectName(QStringLiteral("slipState"));
    middle->addWidget(state);
    head->addLayout(middle, 1);
    auto *net = new WfAmount(payrollInr(payrollNum(slip.value(QStringLiteral("net_pay")))),
                             QStringLiteral("net pay"), 15.5, {}, Qt::AlignRight);
    net->setObjectName(QStringLiteral("slipNet"));
    head->addWidget(net);
    col->addLayout(head);

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 7, 7);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new WfMetaChip(
        QStringLiteral("Gross ") + payrollInr(payrollNum(slip.value(QStringLiteral("gross_earnings")))),
        QStringLiteral("trending_up")));
    const double deductions = payrollNum(slip.value(QStringLiteral("total_deductions")));
    auto *deducted = new WfMetaChip(QStringLiteral("Deductions ") + payrollInr(deductions),
                                    QStringLiteral("trending_down"),
                                    deductions > 0 ? color(salary_calc_look::deductionText)
                                                   : QColor());
    deducted->setObjectName(QStringLiteral("deductionChip"));
    flow->addWidget(deducted);
    const double extra = payrollNum(slip.value(QStringLiteral("arrear"))) +
                         payrollNum(slip.value(QStringLiteral("incentive")));
    if (extra > 0) {
        auto *chip = new WfMetaChip(QStringLiteral("Arrear & incentive ") + payrollInr(extra),
                                    QStringLiteral("add_circle_outline"),
                                    color(salary_calc_look::extraPay));
        chip->setObjectName(QStringLiteral("extraChip"));
        flow->addWidget(chip);
    }
    col->addWidget(chips);

    WfCard::Options o;
    o.padding = QMargins(16, 14, 16, 14);
    o.accent = colour;
    o.onTap = [this, slip] { openSlip(slip); };
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("slipCard"));
    card->setProperty("statusColour", colour);
    return card;
}
