/*
 * Configures a report screen listing sold shares with their payment and delivery progress, and
 * adds a menu of actions for each row. config() gives the shared base screen its columns, export,
 * request, card builder and action callback. Choosing an action leads to the payments dialog, the
 * sale detail page or the client's CML document, and each of these runs as a detached coroutine so
 * the interface stays responsive. Since such work can outlast the screen, the handlers that need
 * the screen hold a guarded pointer to it and a copy of the row.
 */
#include "features/deal_reports/sale_transfer/sale_transfer_share_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/elided_label.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/payments/deal_payments_dialog.h"
#include "features/shell/models/notification_routes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

using namespace report_columns;

// The base class receives its whole setup here, which is why config() is static: it runs before
// this object exists.
SaleTransferShareListScreen::SaleTransferShareListScreen(QWidget *parent)
    : FilteredReportScreen(config(), parent)
{}

// The table, export, cards and menu read the same row objects by key, so a key renamed in the
// reply must be changed in each place that uses it.
ReportFrameConfig SaleTransferShareListScreen::config()
{
    ReportFrameConfig c;
    c.variant = ReportFrameConfig::Variant::ShareList;
    c.objectName = QStringLiteral("saleTransferShareListScreen");
    c.title = QStringLiteral("Sale Transfer Share List");
    c.tableId = QStringLiteral("sale_transfer_share_list_screen_2");
    c.boxHeight = 520;
    c.searchHint = QStringLiteral("Search sale/buy code, client, PAN");
    // Columns that need a copy label or a width are prepared as variables, so these settings stay
    // with the column wherever it is placed in the list.
    Column buy = makeColumn("Buy Code", "buy_code", Cell::Code);
    buy.copyLabel = QStringLiteral("Deal code");
    Column sale = makeColumn("Sale Code", "sale_code", Cell::Code);
    sale.copyLabel = QStringLiteral("Sale code");
    Column txn = makeColumn("Transaction ID", "transaction_id", Cell::Code);
    txn.copyLabel = QStringLiteral("Transaction ID");
    // This column has no row key because it shows no data; it is the place for the row's actions.
    Column action = makeColumn("Action", "", Cell::Action);
    action.width = 160;
    Column serial = makeColumn("#", "sr_no", Cell::Serial, Sort::Number);
    serial.width = 60;
    c.columns = {serial,
                 buy,
                 sale,
                 makeColumn("Product (Short)", "product_short_name"),
                 makeColumn("Product (Full)", "product_long_name"),
                 makeColumn("Buy Delivery Status", "buy_delivery_status"),
                 makeColumn("Vendor Name", "vendor_name"),
                 makeColumn("Client Name", "client_name"),
                 makeColumn("Associate", "ba_name"),
                 makeColumn("PAN No.", "pan_no"),
                 makeColumn("Qty", "quantity", Cell::Text, Sort::Number),
                 makeColumn("Payment Completed", "payment_completed", Cell::Money, Sort::Number),
                 makeColumn("Balance", "balance", Cell::Money, Sort::Number),
                 makeColumn("Delivery Status", "delivery_status"),
                 makeColumn("Delivery Date", "delivery_date", Cell::Date, Sort::Text, true),
                 makeColumn("Verification Send To", "verification_send_to", Cell::Text, Sort::Text,
                            true),
                 makeColumn("Verification Seen By", "verification_seen_by", Cell::Text, Sort::Text,
                            true),
                 makeColumn("Notification Sent Date", "notified_at", Cell::Date, Sort::Text, true),
                 makeColumn("Verified By", "verified_by", Cell::Text, Sort::Text, true),
                 makeColumn("Verified Date", "verified_date", Cell::Date, Sort::Text, true),
                 makeColumn("Time", "time"),
                 txn,
                 makeColumn("Remark", "remark", Cell::Text, Sort::Text, true),
                 action};
    // Matches the table's keys and order except for the action column, which has nothing to
    // export: 24 columns on screen, 23 in the file. The PAN is plain text in the table but is
    // exported as a code.
    c.exportColumns = {makeExportColumn("S.No", "sr_no"),
                       makeExportColumn("Buy Code", "buy_code", Export::Code),
                       makeExportColumn("Sale Code", "sale_code", Export::Code),
                       makeExportColumn("Product (Short)", "product_short_name"),
                       makeExportColumn("Product (Full)", "product_long_name"),
                       makeExportColumn("Buy Delivery Status", "buy_delivery_status"),
                       makeExportColumn("Vendor Name", "vendor_name"),
                       makeExportColumn("Client Name", "client_name"),
                       makeExportColumn("Associate", "ba_name"),
                       makeExportColumn("PAN No.", "pan_no", Export::Code),
                       makeExportColumn("Qty", "quantity"),
                       makeExportColumn("Payment Completed", "payment_completed", Export::Money),
                       makeExportColumn("Balance", "balance", Export::Money),
                       makeExportColumn("Delivery Status", "delivery_status"),
                       makeExportColumn("Delivery Date", "delivery_date", Export::Date),
                       makeExportColumn("Verification Send To", "verification_send_to"),
                       makeExportColumn("Verification Seen By", "verification_seen_by"),
                       makeExportColumn("Notification Sent Date", "notified_at", Export::Date),
                       makeExportColumn("Verified By", "verified_by"),
                       makeExportColumn("Verified Date", "verified_date", Export::Date),
                       makeExportColumn("Time", "time"),
                       makeExportColumn("Transaction ID", "transaction_id", Export::Code),
                       makeExportColumn("Remark", "remark")};
    c.exportTitle = QStringLiteral("Sale_Transfer_Share_List");
    c.emptyIcon = QStringLiteral("swap_horiz");
    c.emptyText = QStringLiteral("No transferred shares found for this filter");
    c.fetch = [](CRMService::ReportFilters f) {
        return CRMService::fetchSaleTransferShareListReport(f);
    };
    c.card = &SaleTransferShareListScreen::card;
    // popup() returns at once instead of waiting for a choice, so the callback finishes while the
    // menu is still open. The point must be in global screen coordinates, as QMenu::popup()
    // expects.
    c.actions = [](FilteredReportScreen *screen, const QJsonObject &row, const QPoint &at) {
        QMenu *menu = actionMenu(screen, row);
        menu->popup(at);
    };
    return c;
}

// Builds a new menu for one row and leaves showing it to the caller. The menu belongs to the
// screen and also deletes itself on closing, so a caller must not keep the pointer after that.
QMenu *SaleTransferShareListScreen::actionMenu(FilteredReportScreen *screen,
                                               const QJsonObject &row)
{
    auto *menu = new QMenu(screen);
    menu->setObjectName(QStringLiteral("saleTransferActions"));
    // Without this, each opened menu would stay in memory as a child of the screen until the
    // screen itself was destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Select Action"));
    const QColor ink = report_look::color(report_look::ink);
    // Worked out once for the two entries that need a deal id. It is 0 when the row has no whole
    // positive id, and both entries are then disabled.
    const qint64 id = DealPaymentsDialog::dealId(row);
    QPointer<FilteredReportScreen> guard(screen);
    QAction *payments = menu->addAction(icons::icon(QStringLiteral("receipt_long"), ink, 18),
                                        QStringLiteral("Full Payment Details"));
    payments->setObjectName(QStringLiteral("actionPayments"));
    payments->setEnabled(id > 0);
    // The row is captured by value, because the caller's reference may no longer be valid when the
    // user picks an entry. Passing the screen as the connection's context also ends the connection
    // when the screen is destroyed.
    QObject::connect(payments, &QAction::triggered, screen, [guard, row] {
        if (guard)
            detach(DealPaymentsDialog::open(guard, row, DealPaymentsDialog::Kind::Sale));
    });
    QAction *detail = menu->addAction(icons::icon(QStringLiteral("visibility"), ink, 18),
                                      QStringLiteral("View Sale Details"));
    detail->setObjectName(QStringLiteral("actionSaleDetail"));
    detail->setEnabled(id > 0);
    // Navigation needs just the id, so neither the row nor the screen is captured.
    QObject::connect(detail, &QAction::triggered, screen, [id] {
        if (id > 0)
            detach(Navigator::instance()->push(notification_routes::saleDetail,
                                               {{notification_routes::argSaleId, id}}));
    });
    // Stays enabled whatever the row holds: the CML depends on a file path and not on the deal id,
    // and viewCml() answers a missing path with a message.
    QAction *cml = menu->addAction(icons::icon(QStringLiteral("description"), ink, 18),
                                   QStringLiteral("View Client CML"));
    cml->setObjectName(QStringLiteral("actionCml"));
    QObject::connect(cml, &QAction::triggered, screen, [guard, row] {
        if (guard)
            detach(viewCml(guard, row));
    });
    QAction *note = menu->addAction(
        icons::icon(QStringLiteral("visibility"), report_look::color(report_look::faint), 18),
        QStringLiteral("View Signed Deal Note"));
    note->setObjectName(QStringLiteral("actionSignedNote"));
    note->setEnabled(false);
    return menu;
}

// Opens the CML file named in the row, or tells the user why it cannot. The row is a by-value
// parameter so that it lives in the coroutine's own frame across the wait.
QCoro::Task<> SaleTransferShareListScreen::viewCml(QWidget *screen, QJsonObject row)
{
    const QJsonValue url = row.value(QLatin1String("cml_file_url"));
    // A missing key, a null, a value that is not a string and a string of blanks all end up as an
    // empty path, so the single test below covers them and no document is requested.
    const QString path = url.isString() ? url.toString().trimmed() : QString();
    if (path.isEmpty()) {
        app_messages::showErrorMessage(QStringLiteral("No CML file uploaded for this client."));
        co_return;
    }
    // The screen may be closed while the document is being opened, so the guard is set up before
    // the wait and read after it.
    QPointer<QWidget> guard(screen);
    try {
        auto task = media_auth::openRemoteDocument(screen, path);
        // An exception from the task comes out at this co_await, which is why the wait has to be
        // inside the try block. Exceptions not derived from std::exception are not caught here.
        co_await std::move(task);
    } catch (const std::exception &e) {
        // A failure is reported only while the screen still exists; once the user has left it, the
        // message is dropped.
        if (guard)
            app_messages::showErrorMessage(QStringLiteral("Could not open CML file: ") +
                                           QString::fromUtf8(e.what()));
    }
}

// Builds the card for one sale, headed by the client name, unlike the net margin card, which uses
// the product's short name. The screen argument is there to fit the callback's signature.
ReportCard SaleTransferShareListScreen::card(const QJsonObject &row, FilteredReportScreen *screen)
{
    Q_UNUSED(screen);
    const auto t = [&row](const char *key) { return textOf(row, QString::fromLatin1(key)); };
    ReportCard c = ReportCard::forSale(row, "client_name");
    // The last two values give the bare buy code and its copy label separately from the visible
    // text, which also holds the vendor name. The label is the same one the table's "Buy Code"
    // column uses.
    c.lines << ReportCard::Line{QStringLiteral("Buy Code: ") + t("buy_code") + QStringLiteral(" • ") +
                                    t("vendor_name"),
                                report_look::ink, false, t("buy_code"), QStringLiteral("Deal code")};
    c.lines << ReportCard::Line{QStringLiteral("PAN: ") + t("pan_no") + QStringLiteral(" • ") +
                                    t("delivery_status"),
                                report_look::muted};
    QString qty = QStringLiteral("Qty: ") + t("quantity");
    // The delivery part is added only when the date formats to something, so a sale of 50 with no
    // delivery date reads just "Qty: 50".
    const QString delivered = date_utils::reportDate(row.value(QLatin1String("delivery_date")));
    if (!delivered.isEmpty())
        qty += QStringLiteral(" • Delivered: ") + delivered;
    c.lines << ReportCard::Line{qty, report_look::muted};
    c.figures = {{QStringLiteral("Paid"), currency_format::formatInr(numberOf(row, QStringLiteral("payment_completed")))},
                 {QStringLiteral("Balance"), currency_format::formatInr(numberOf(row, QStringLiteral("balance")))}};
    c.arrange = ReportCard::Arrange::Packed;
    // Marks the card as having an action, in line with the action callback that config() supplies
    // for the rows.
    c.action = true;
    return c;
}
