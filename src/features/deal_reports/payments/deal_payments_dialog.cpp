/*
 * Shows the payments of one deal in a small table, with loading, empty and error states around it.
 * open() is the usual way in: it turns away rows without a usable id, builds the dialog, starts
 * the load and waits for the dialog to close. The load runs alongside the open dialog, so each
 * step after a wait first checks that the dialog still exists and that its request is still the
 * current one. The kind chosen at construction decides the title code, the table id and which
 * request is sent.
 */
#include "features/deal_reports/payments/deal_payments_dialog.h"

#include "core/async.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deal_reports/frame/filtered_report_screen.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/frame/report_rows_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <qcoro/qcorosignal.h>

using namespace report_columns;

namespace {

// The width the dialog opens at; the constructor lets it grow 48 pixels beyond this, to 528.
constexpr int kMaxWidth = 480;

} // namespace

// Builds the widgets without sending a request; load() or detachLoad() must be called to fill the
// table.
DealPaymentsDialog::DealPaymentsDialog(const QJsonObject &row, Kind kind, QWidget *parent)
    : QDialog(parent), m_row(row), m_kind(kind)
{
    setObjectName(QStringLiteral("dealPaymentsDialog"));
    const bool purchase = kind == Kind::Purchase;
    const QString code =
        textOf(row, purchase ? QStringLiteral("buy_code") : QStringLiteral("sale_code")).trimmed();
    setWindowTitle(QStringLiteral("Payments — ") + code);

    auto *title = new QHBoxLayout;
    auto *heading = report_look::label(QStringLiteral("Payments — ") + code, report_look::ink,
                                       report_look::titleText, theme::weightBold, this);
    heading->setObjectName(QStringLiteral("dealPaymentsTitle"));
    title->addWidget(heading);
    title->addWidget(new CopyCodeButton(code, purchase ? QStringLiteral("Deal code")
                                                       : QStringLiteral("Sale code"),
                                        16, {}, this));
    title->addStretch(1);

    m_model = new ReportRowsModel(
        {Column{QStringLiteral("Date"), QStringLiteral("payment_date"), Cell::Date},
         // Money reads as on every other screen (250.5 as 250.50); a missing amount stays empty.
         [] {
             Column amount{QStringLiteral("Amount"), QStringLiteral("payment_amount"), Cell::Money};
             // Answers with an empty string just for the display and tooltip roles of a missing or
             // null amount, so it is not shown as a zero sum. Otherwise it returns an invalid
             // QVariant, meaning no override, so a real amount of 0 is not blanked here.
             amount.extra = [](const QJsonObject &row, int role) -> QVariant {
                 const QJsonValue v = row.value(QLatin1String("payment_amount"));
                 if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) &&
                     (v.isUndefined() || v.isNull()))
                     return QString();
                 return {};
             };
             return amount;
         }(),
         Column{QStringLiteral("Mode"), QStringLiteral("payment_mode")},
         Column{QStringLiteral("UTR No."), QStringLiteral("utr_no")},
         Column{QStringLiteral("Status"), QStringLiteral("status")}},
        this);
    ResizableDataTable::Options options;
    options.defaultColumnWidth = 150;
    options.minColumnWidth = 60;
    // Purchases and sales pass different table ids, although their columns are the same.
    auto *table = new ResizableDataTable(purchase ? QStringLiteral("buy_received_share_list_screen")
                                                  : QStringLiteral("sale_transfer_share_list_screen"),
                                         m_model, options);
    table->setObjectName(QStringLiteral("dealPaymentsTable"));
    m_state = new LoadedStateView(table, this);
    m_state->setObjectName(QStringLiteral("dealPaymentsState"));
    m_state->setEmptyText(QStringLiteral("No payments recorded yet."));
    m_state->setMinimumHeight(120);
    // Retry goes through detachLoad() because a signal cannot await the task that load() returns.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detachLoad(); });

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("dealPaymentsClose"));
    close->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(m_state, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setMaximumWidth(kMaxWidth + 48);
    resize(kMaxWidth, 320);
    // The height limit follows the screen: with 1000 pixels available it is 600 + 120 = 720.
    // Without a screen no limit is set.
    if (const QScreen *s = screen())
        setMaximumHeight(int(s->availableGeometry().height() * 0.6) + 120);
}

// JSON numbers arrive as doubles, so the value is checked before it is converted: 12 gives 12,
// while 12.5, 0, -3 and the string "12" all give 0. The upper bound lies just below 2^53, the
// range in which a double holds whole numbers exactly.
qint64 DealPaymentsDialog::dealId(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    if (!id.isDouble())
        return 0;
    const double d = id.toDouble();
    return d >= 1 && d == std::trunc(d) && d < 9e15 ? qint64(d) : 0;
}

// Can run again for a retry: begin() hands out a new token, and a reply whose token is no longer
// current is dropped. The id is not tested for 0 here, as open() has already done that.
QCoro::Task<> DealPaymentsDialog::load()
{
    QPointer<DealPaymentsDialog> self(this);
    const int token = m_state->begin();
    const qint64 id = dealId(m_row);
    auto task = m_kind == Kind::Purchase ? CRMService::fetchPurchasePayments(id)
                                         : CRMService::fetchSalePayments(id);
    const CrmList reply = co_await std::move(task);
    // The order matters: m_state belongs to the dialog, so it may be touched only once self is
    // known to be alive.
    if (!self || !m_state->isCurrent(token))
        co_return;
    if (!reply.ok) {
        m_state->fail(token, QStringLiteral("Error: ") + FilteredReportScreen::failureText(reply));
        co_return;
    }
    // The rows go into the model before the state is told of success, so the table is already
    // filled when the state changes.
    m_model->setRows(reply.value);
    m_state->succeed(token, reply.value.size(), reply.skipped);
}

void DealPaymentsDialog::detachLoad()
{
    detach(load());
}

// The row is taken by value because the coroutine can outlive the caller's object while it is
// suspended.
QCoro::Task<> DealPaymentsDialog::open(QWidget *context, QJsonObject row, Kind kind)
{
    if (dealId(row) == 0)
        co_return;
    // The dialog is a child of context and is destroyed with it, possibly during the wait below.
    // The QPointer then becomes null, which the check before deleteLater() relies on.
    QPointer<DealPaymentsDialog> dialog = new DealPaymentsDialog(row, kind, context);
    DialogBackdropOptions options = DialogBackdrop::options(dialog);
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(dialog, options);
    // Started before the dialog runs and not awaited, so the window can appear while the request
    // is still under way.
    dialog->detachLoad();
    auto running = dialog_run::run(dialog, context);
    co_await std::move(running);
    if (dialog)
        dialog->deleteLater();
}
