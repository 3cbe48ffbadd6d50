/*
 * Lists sales whose shares still have to reach the client and lets staff act on each row. Clicks
 * in the table come back from the cell delegate as a hit kind, which the constructor maps to a
 * method that opens a menu, dialog, document or route. Changes to a delivery or its documents end
 * in fetch(), so the rows shown come from the server and aren't edited locally. The coroutines are
 * started with detach() and can outlive the screen, so most hold a QPointer to it and test that
 * after waiting. The model's busy mark per sale id keeps a second status change off a row while
 * one is running.
 */
#include "features/sales/screens/transfer_shares_to_client_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/effects.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/models/transfer_shares_model.h"
#include "features/sales/sales_routes.h"
#include "features/sales/services/sale_sends.h"
#include "features/sales/transfer_look.h"
#include "features/sales/widgets/consideration_copy_dialog.h"
#include "features/sales/widgets/delivery_document_dialog.h"
#include "features/sales/widgets/mark_delivered_dialog.h"
#include "features/sales/widgets/sale_payments_dialog.h"
#include "features/sales/widgets/transfer_cell_delegate.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using Hit = TransferCellDelegate::Hit;

namespace {

// Change Status items: the code sent and the label shown.
const QList<QPair<QString, QString>> &statusChoices()
{
    // Built on the first call and kept, so the returned reference stays valid. The list order is
    // the menu order, and the code is what goes to the server: picking "Reject" sends CANCELLED.
    static const QList<QPair<QString, QString>> choices{
        {QStringLiteral("DELIVERED"), QStringLiteral("Delivered")},
        {QStringLiteral("CANCELLED"), QStringLiteral("Reject")},
        {QStringLiteral("RE_PUNCH"), QStringLiteral("Re-Punch")}};
    return choices;
}

// Takes over a label the caller has already made: the box becomes its parent and owner, while the
// caller keeps the pointer to change the wording later. The equal stretches above and below hold
// the icon and text in the vertical middle.
QWidget *emptyState(const QString &icon, const QString &objectName, QLabel *text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    auto *glyph = new QLabel(box);
    glyph->setPixmap(
        icons::icon(icon, transfer_look::color(transfer_look::faint), transfer_look::emptyIcon)
            .pixmap(transfer_look::emptyIcon, transfer_look::emptyIcon));
    text->setParent(box);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(glyph, 0, Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return box;
}

// The text to show for a request that did not succeed.
QString refusalText(const QString &fallback, const CrmOutcome &outcome)
{
    // With the fallback "Failed to update status" and the message "Sale locked" this gives "Failed
    // to update status: Sale locked"; with no message, the fallback stands alone, without a
    // trailing colon.
    return outcome.message.isEmpty() ? fallback : fallback + QStringLiteral(": ") + outcome.message;
}

// Both the sale id and the remaining quantity are read from the row as it was when the action was
// chosen, not from the model at the time the dialog opens.
MarkDeliveredOptions deliveryOptions(const QJsonObject &row)
{
    MarkDeliveredOptions options;
    options.saleId = TransferSharesModel::saleId(row);
    options.remaining = TransferSharesModel::remainingQuantity(row);
    options.dateFormat = QStringLiteral("dd MMM yyyy");
    options.fallbackError = QStringLiteral("Failed to update delivery status");
    options.truckIcon = true;
    return options;
}

// The rows with a readable sale id; the others are counted.
QList<QJsonObject> readableRows(const QList<QJsonObject> &rows, int *skipped)
{
    // Adds to the caller's count rather than resetting it, so skipped must point to an initialised
    // number. Rows kept stay in their original order.
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        if (net::readRecordId(row.value(QStringLiteral("id"))))
            out.append(row);
        else
            ++*skipped;
    }
    return out;
}

QString unknownDeliveryText()
{
    return QStringLiteral("No answer from the server: the delivery may have been recorded. The "
                          "list was reloaded.");
}

QVariantMap invoiceArgs(qint64 saleId, const QJsonObject &invoice)
{
    return {{sales_routes::argSaleId(), saleId}, {sales_routes::argInvoice(), invoice}};
}

} // namespace

// Builds the model, search field, table, state view and send guard, and starts the first load
// last. A QCoro task runs at once up to its first suspension, so fetch() already uses m_state
// inside this constructor; starting it any earlier would reach members not yet set.
TransferSharesToClientScreen::TransferSharesToClientScreen(QWidget *parent)
    : QWidget(parent), m_model(new TransferSharesModel(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("transferSharesScreen"));
    setProperty("transferRole", QStringLiteral("page"));
    // A plain QWidget subclass doesn't paint a background from its style sheet unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(transfer_look::styleSheet());

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Transfer Shares to Client");
    bar.onRefresh = [this] { return fetch(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = transfer_look::color(transfer_look::brand);
    m_bar = new CommonAppBar(bar, this);

    // Search bar.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("transferSearch"));
    m_search->setProperty("transferRole", QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search sale code, client, PAN or product"));
    m_search->setFixedHeight(transfer_look::searchHeight);
    m_search->addAction(
        icons::icon(QStringLiteral("search"), transfer_look::color(transfer_look::muted), 18),
        QLineEdit::LeadingPosition);
    QAction *clear = m_search->addAction(
        icons::icon(QStringLiteral("close"), transfer_look::color(transfer_look::muted), 18),
        QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("transferSearchClear"));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setVisible(false);
    // Clearing goes through textChanged like typing does, so the query, the button's visibility
    // and the no-match page follow without extra code here.
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        // The query has to be set before showNoMatch(), which reads both the row count and the
        // query back from the model.
        m_model->setQuery(text);
        showNoMatch();
    });

    // Table in a white card.
    ResizableDataTable::Options options;
    options.initialWidths = TransferSharesModel::startingWidths();
    options.headingRowColor = transfer_look::color(transfer_look::headingFill);
    options.dataRowMaxHeight = transfer_look::rowHeight;
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, options, this);
    m_table->setObjectName(QStringLiteral("transferTable"));
    QTableView *view = m_table->view();
    view->verticalHeader()->setMinimumSectionSize(transfer_look::rowHeight);
    view->verticalHeader()->setDefaultSectionSize(transfer_look::rowHeight);
    // Without tracking, Qt delivers mouse moves to a widget only while a button is held down.
    view->setMouseTracking(true);
    TransferCellDelegate *cells = TransferCellDelegate::attach(m_table, this);
    connect(cells, &TransferCellDelegate::triggered, this,
            [this](const QModelIndex &index, Hit hit, const QRect &cellRect) {
                // A copy of the row, not a reference: the actions below take it with them, and a
                // reload may replace the model's rows while they wait.
                const QJsonObject row = m_model->rowAt(index.row());
                switch (hit) {
                case Hit::Link:
                    openSaleDetail(row);
                    break;
                case Hit::Copy:
                    copyable_code::copyCodeToClipboard(
                        this, index.data(transfer_cells::CopyRole).toString(),
                        index.data(transfer_cells::CopyLabelRole).toString());
                    break;
                case Hit::CopySecond:
                    copyable_code::copyCodeToClipboard(
                        this, index.data(transfer_cells::SecondCopyRole).toString(),
                        index.data(transfer_cells::SecondLabelRole).toString());
                    break;
                case Hit::Dropdown:
                    showStatusMenu(row, cellRect);
                    break;
                case Hit::Payments:
                    // The coroutines take the row by value, so it lives in their own frame after
                    // this lambda returns. A reference parameter would dangle after the first
                    // suspension.
                    detach(openPaymentDetails(row));
                    break;
                case Hit::ViewCml:
                    detach(viewCml(row));
                    break;
                case Hit::UploadDocument:
                    detach(uploadDocument(row));
                    break;
                case Hit::ConsiderationCopy:
                    detach(considerationCopy(row));
                    break;
                default:
                    break;
                }
            });

    auto *card = new QFrame(this);
    card->setProperty("transferRole", QStringLiteral("card"));
    effects::Shadow shadow;
    shadow.blur = 18;
    shadow.color = QColor(0, 0, 0, 24);
    effects::addShadow(card, shadow);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(8, 8, 8, 8);
    cardLayout->addWidget(m_table);

    m_noMatch = transfer_look::label(QString(), transfer_look::muted, transfer_look::bodyText,
                                     theme::weightSemiBold);
    m_noMatch->setObjectName(QStringLiteral("transferNoMatchText"));
    m_tableOrNoMatch = new QStackedWidget(this);
    // The order of these two pages matters: showNoMatch() picks them by index, 0 for the table
    // card and 1 for the no-match text.
    m_tableOrNoMatch->addWidget(card);
    m_tableOrNoMatch->addWidget(emptyState(QStringLiteral("search_off"),
                                           QStringLiteral("transferNoMatch"), m_noMatch, this));

    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(transfer_look::pagePadding, transfer_look::pagePadding,
                                      transfer_look::pagePadding, transfer_look::pagePadding);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(m_search);
    contentLayout->addWidget(m_tableOrNoMatch, 1);

    m_state = new LoadedStateView(content, this);
    m_state->setEmptyText(QStringLiteral("No shares pending transfer"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetch()); });

    m_statusSend = new send::SendGuard(
        this, {QStringLiteral("the delivery status"), QStringLiteral("updated")});
    // changeStatus() words refusals and failures itself, so the guard's own error display is off
    // to avoid telling the user twice. What the guard still reports goes through snack(), shown as
    // an error whatever its tone.
    m_statusSend->setShowsErrors(false);
    m_statusSend->setNotifier(
        [this](const QString &text, send::SendGuard::Tone) { snack(text, true); });

    screen_layout::barOverBody(this, m_bar, m_state);

    detach(fetch());
}

TransferSharesToClientScreen::~TransferSharesToClientScreen() = default;

int TransferSharesToClientScreen::page() const
{
    // The argument order is the mapping from the state view's phases to this screen's page
    // numbers; isLoading() relies on the first one.
    return m_state->byPhase<int>(LoadingPage, ErrorPage, EmptyPage, ContentPage);
}

bool TransferSharesToClientScreen::isLoading() const
{
    return page() == LoadingPage;
}

QMenu *TransferSharesToClientScreen::statusMenu() const
{
    // The menu object stays around after it closes, until the next one replaces it, so visibility
    // is what decides whether there is a menu to return.
    return m_statusMenu && m_statusMenu->isVisible() ? m_statusMenu : nullptr;
}

void TransferSharesToClientScreen::showNoMatch()
{
    // Counts the rows the model exposes under the current query, so this must run after each
    // change of query or rows. The text is rewritten even while the table is showing, which keeps
    // it in step with the search.
    const bool none = m_model->rowCount() == 0;
    m_noMatch->setText(QStringLiteral("No rows match \"") + m_model->query() + QLatin1Char('"'));
    m_tableOrNoMatch->setCurrentIndex(none ? 1 : 0);
}

void TransferSharesToClientScreen::snack(const QString &text, bool isError)
{
    // Messages from work that finishes when the screen is no longer live are dropped, not queued.
    if (!m_live->isLive())
        return;
    SnackBar::show(this, text, isError ? SnackBar::Kind::Error : SnackBar::Kind::Success);
}

QCoro::Task<> TransferSharesToClientScreen::fetch()
{
    QPointer<TransferSharesToClientScreen> self(this);
    // The desk is one view: a refresh, Try again or the reload after a change keeps its rows,
    // not current if it fails.
    const int load = m_state->beginReload();
    const CrmList reply = co_await CRMService::fetchTransferShares();
    // An older reply that arrives after a newer load has begun is discarded whole: no rows, no
    // state change and no loadFinished. If loads 1 and 2 overlap and 1 answers last, the rows of 2
    // stay.
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        // The model isn't touched on failure, so the rows of the last good load remain in it.
        m_state->fail(load, QStringLiteral("Failed to load: ") +
                                app_messages::describeApiError(reply.error));
        emit loadFinished();
        co_return;
    }
    // Starts from the rows the service already dropped and adds those without a readable id: 1
    // from the reply plus 2 here reports 3. Rows removed by undelivered() are not counted, as they
    // are left out on purpose.
    int skipped = reply.skipped;
    m_model->setRows(TransferSharesModel::undelivered(readableRows(reply.value, &skipped)));
    // The new rows are filtered by whatever is still in the search field, so the no-match page is
    // settled before the state view turns to its content.
    showNoMatch();
    m_state->succeed(load, m_model->rows().size(), skipped);
    emit loadFinished();
}

void TransferSharesToClientScreen::showStatusMenu(const QJsonObject &row, const QRect &cellRect)
{
    const qint64 id = TransferSharesModel::saleId(row);
    // A row without a positive id can't be addressed on the server, and a busy one already has a
    // change under way; neither gets a menu.
    if (id <= 0 || m_model->isBusy(id))
        return;
    // Keeps at most one menu alive. Deleting it also removes its actions and their connections,
    // and the first time round deleting null does nothing.
    delete m_statusMenu;
    m_statusMenu = new QMenu(this);
    m_statusMenu->setObjectName(QStringLiteral("transferStatusMenu"));
    for (const auto &[code, label] : statusChoices()) {
        QAction *action = m_statusMenu->addAction(label);
        action->setData(code);
        // Row and code are captured by value, since the action fires after this function has
        // returned. The choice therefore applies to the sale the menu was opened on, even if the
        // list reloads meanwhile.
        connect(action, &QAction::triggered, this,
                [this, row, code] { detach(chooseStatus(row, code)); });
    }
    // The cell rectangle is in viewport coordinates and popup() wants global ones; the bottom left
    // corner puts the menu just under the cell. Unlike exec(), popup() returns at once.
    const QPoint at = m_table->view()->viewport()->mapToGlobal(cellRect.bottomLeft());
    m_statusMenu->popup(at);
}

QCoro::Task<> TransferSharesToClientScreen::chooseStatus(QJsonObject row, QString code)
{
    // A delivery goes through a dialog first; the other codes are sent straight away.
    if (code == QStringLiteral("DELIVERED"))
        co_await markDelivered(row);
    else
        co_await changeStatus(row, code);
}

QCoro::Task<> TransferSharesToClientScreen::changeStatus(QJsonObject row, QString code)
{
    const qint64 id = TransferSharesModel::saleId(row);
    // Checked again although showStatusMenu() did so, because the row may have become busy while
    // the menu was open. The guard is shared by all rows: while sale 7 is being sent, rejecting
    // sale 9 does nothing.
    if (id <= 0 || m_model->isBusy(id) || m_statusSend->isBusy())
        co_return;
    QPointer<TransferSharesToClientScreen> self(this);
    m_model->setBusy(id, true);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = sale_sends::sendDeliveryStatus(m_statusSend, id, code);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Released before the outcome is looked at, so no branch can leave the row locked, and the row
    // is usable again during the reload.
    m_model->setBusy(id, false);
    switch (outcome.kind) {
    case send::Outcome::Kind::Done:
        snack(QStringLiteral("Delivery status updated"));
        co_await fetch();
        break;
    case send::Outcome::Kind::Unconfirmed:
        // Not settled: the list shows what the server holds before it can be asked again.
        co_await fetch();
        break;
    case send::Outcome::Kind::Refused:
    case send::Outcome::Kind::Failed: {
        // Wraps the guard's message in a CrmOutcome only because refusalText() takes that type.
        // The list isn't reloaded here, as the change was not made.
        CrmOutcome refused;
        refused.message = outcome.message;
        snack(refusalText(QStringLiteral("Failed to update status"), refused), true);
        break;
    }
    case send::Outcome::Kind::NotDone:
    case send::Outcome::Kind::Ignored:
        // Neither outcome calls for a message or a reload from here.
        break;
    }
}

// Runs the delivery dialog, then reports and reloads according to its result. The busy mark is
// switched through the callback rather than around the call. An empty result, or one neither
// unknown nor saved, ends quietly with the list as it was.
QCoro::Task<> TransferSharesToClientScreen::markDelivered(QJsonObject row)
{
    const qint64 id = TransferSharesModel::saleId(row);
    if (id <= 0 || m_model->isBusy(id))
        co_return;
    QPointer<TransferSharesToClientScreen> self(this);
    const MarkDeliveredOptions options = deliveryOptions(row);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<std::optional<MarkDeliveredResult>> showing =
        markDeliveredWhileBusy(this, options, [this, id](bool on) { m_model->setBusy(id, on); });
    const std::optional<MarkDeliveredResult> result = co_await std::move(showing);
    if (!result)
        co_return;
    // Must be tested before saved: an unanswered request is not a plain failure, and leaving here
    // without a reload would invite the user to record the same delivery twice.
    if (result->unknown) {
        // The delivery may have been recorded: show what the server holds before a retry.
        snack(unknownDeliveryText(), true);
        co_await fetch();
        co_return;
    }
    if (!result->saved)
        co_return;
    snack(QStringLiteral("Delivery recorded"));
    // The invoice is shown only if the delivery returned one and the screen is still live. Without
    // a navigator the push is skipped, but the reload below still runs.
    if (result->invoice && m_live->isLive()) {
        const QVariantMap args = invoiceArgs(id, *result->invoice);
        if (Navigator *nav = Navigator::of(this))
            co_await nav->push(sales_routes::saleInvoice(), args);
        // The push waits until the invoice route is done, and the screen may have been destroyed
        // by then; fetch() would then run on a dead object.
        if (!self)
            co_return;
    }
    co_await fetch();
}

QCoro::Task<> TransferSharesToClientScreen::considerationCopy(QJsonObject row)
{
    const qint64 id = TransferSharesModel::saleId(row);
    Navigator *nav = Navigator::of(this);
    if (id <= 0 || !nav)
        co_return;
    QPointer<TransferSharesToClientScreen> self(this);
    // A missing or non-string address becomes an empty string. The dialog is given this screen as
    // parent.
    auto *dialog = new ConsiderationCopyDialog(
        id, row.value(QStringLiteral("consideration_copy_url")).toString(), this);
    const int result = co_await nav->showDialog(dialog);
    // The screen is tested first, then a cancelled dialog leaves without message or reload. The
    // codes left are Accepted, Unknown and anything else, which counts as a failed upload.
    if (!self || result == QDialog::Rejected)
        co_return;
    if (result == QDialog::Accepted) {
        snack(QStringLiteral("Consideration copy uploaded"));
        co_await fetch();
    } else if (result == TransferUploadDialog::Unknown) {
        co_await fetch(); // the guard has said the upload is not confirmed
    } else {
        snack(QStringLiteral("Upload failed"), true);
    }
}

QCoro::Task<> TransferSharesToClientScreen::uploadDocument(QJsonObject row)
{
    const qint64 id = TransferSharesModel::saleId(row);
    Navigator *nav = Navigator::of(this);
    if (id <= 0 || !nav)
        co_return;
    QPointer<TransferSharesToClientScreen> self(this);
    // The result codes are handled as in considerationCopy(), but this dialog gets only the sale
    // id, with no address of an earlier document.
    const int result = co_await nav->showDialog(new DeliveryDocumentDialog(id, this));
    if (!self || result == QDialog::Rejected)
        co_return;
    if (result == QDialog::Accepted) {
        snack(QStringLiteral("Document uploaded"));
        co_await fetch();
    } else if (result == TransferUploadDialog::Unknown) {
        co_await fetch(); // the guard has said the upload is not confirmed
    } else {
        snack(QStringLiteral("Upload failed"), true);
    }
}

QCoro::Task<> TransferSharesToClientScreen::viewCml(QJsonObject row)
{
    const QString address = row.value(QStringLiteral("cml_file_url")).toString().trimmed();
    // A missing, non-string or blank address ends here with no message.
    if (address.isEmpty())
        co_return;
    QPointer<TransferSharesToClientScreen> self(this);
    QString failure;
    try {
        co_await media_auth::openRemoteDocument(this, address);
    } catch (const std::exception &e) {
        // The text is kept and shown after the try block, once the screen is known to exist. An
        // exception with an empty what() therefore shows nothing.
        failure = QString::fromUtf8(e.what());
    }
    if (self && !failure.isEmpty())
        snack(QStringLiteral("Could not open CML file: ") + failure, true);
}

QCoro::Task<> TransferSharesToClientScreen::openPaymentDetails(QJsonObject row)
{
    const qint64 id = TransferSharesModel::saleId(row);
    Navigator *nav = Navigator::of(this);
    if (id <= 0 || !nav)
        co_return;
    // No reload follows when the dialog closes, so nothing after this wait touches the screen and
    // no QPointer is needed.
    co_await nav->showDialog(
        new SalePaymentsDialog(id, json::text(row, QStringLiteral("sale_code")), this));
}

void TransferSharesToClientScreen::openSaleDetail(const QJsonObject &row)
{
    const qint64 id = TransferSharesModel::saleId(row);
    Navigator *nav = Navigator::of(this);
    if (id <= 0 || !nav)
        return;
    // Not awaited: the caller goes straight on, and coming back from the detail route does not
    // reload the list.
    detach(nav->push(sales_routes::saleDetail(), {{sales_routes::argSaleId(), id}}));
}
