/*
 * Runs the queue of sales waiting for a decision. load() gets checked rows from fetchSaleRows()
 * and puts them in one SaleApprovalModel, read by both the wide table and the card list. A pending
 * row opened from either view goes to openApprovalDetail(), whose dialog asks for approve() or
 * reject(). m_deciding lets one decision run at a time and m_detail points to the open dialog.
 * Both decisions send through a SendGuard behind a blocking loader, and a success or a timeout
 * reads the list again. load(), approve() and reject() can outlive the screen, so they test a
 * QPointer after their waits.
 */
#include "features/sales/screens/sale_approval_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sales/models/sale_approval_model.h"
#include "features/sales/models/sale_approval_rules.h"
#include "features/sales/models/share_sale.h"
#include "features/sales/sale_approval_look.h"
#include "features/sales/widgets/sale_approval_card_delegate.h"
#include "features/sales/widgets/sale_approval_delegate.h"
#include "features/sales/widgets/sale_approval_detail_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace look = sale_approval_look;

namespace {

// These values are the page indexes in m_views. The constructor inserts the table page first and
// the cards second, and resizeEvent() selects by them.
enum SaleApprovalView { SaleApprovalTableView, SaleApprovalCardView };
constexpr int kReasonLines = 4;

// The blocking loader: a spinner that neither a click beside it nor Escape closes.
class SaleApprovalLoaderDialog : public QDialog
{
public:
    explicit SaleApprovalLoaderDialog(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("saleApprovalLoader"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new Spinner(36, 3, QColor::fromRgba(look::indigo), this), 0,
                          Qt::AlignCenter);
    }
    // Escape and closing the window both end in reject(), which does nothing here. finish() goes
    // through done() instead, so the loader stays up until the code that showed it ends it.
    void reject() override {}
    void finish() { done(QDialog::Accepted); }
};

// The rejection reason's dialog: a typed reason asks before Cancel or Escape discards it (a
// blank one goes at once).
class RejectReasonDialog : public QDialog
{
public:
    explicit RejectReasonDialog(QWidget *parent) : QDialog(parent) {}
    // Separate from the constructor because the field is created later, with the dialog as its
    // parent. Until this is called, reject() closes without asking, and markClean() and
    // markDirty() do nothing.
    void watch(QPlainTextEdit *reason)
    {
        m_reason = reason;
        m_leave = new LeaveGuard(this);
    }
    void reject() override
    {
        // Spaces and line breaks count as blank, so a reason of "  " closes without a question.
        if (!m_leave || !m_reason || m_reason->toPlainText().trimmed().isEmpty()) {
            if (m_leave)
                m_leave->markClean();
            // The base class is named on purpose: a plain reject() would call this override again
            // without end.
            QDialog::reject();
            return;
        }
        // Closing is handed over as a callback, so the dialog may still be open when this function
        // returns.
        m_leave->leave([this] { QDialog::reject(); });
    }
    void markClean()
    {
        if (m_leave)
            m_leave->markClean();
    }
    void markDirty()
    {
        if (m_leave)
            m_leave->markDirty();
    }

private:
    // Both pointers stay null until watch(). The dialog owns the objects as their parent; nothing
    // is deleted here.
    QPlainTextEdit *m_reason = nullptr;
    LeaveGuard *m_leave = nullptr;
};

// The kind stays Info for every message; success and failure differ by the background colour the
// caller passes.
void showMessage(QWidget *context, const QString &text, QRgb background, int durationMs)
{
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Info;
    o.background = QColor::fromRgba(background);
    o.foreground = QColor::fromRgba(look::white);
    o.durationMs = durationMs;
    SnackBar::show(context, text, o);
}

// The text of a refused decision: the server's message, else a plain apology.
QString humanized(const CrmOutcome &outcome)
{
    // A message of spaces alone counts as none and gives the apology.
    const QString message = outcome.message.trimmed();
    if (message.isEmpty())
        return QStringLiteral("Something went wrong. Please try again.");
    return app_messages::describeApiError(message);
}

// The list request, its answer read as a list or as an object holding "results" or "data";
// any other answer is a failure. Entries that are not objects or have no readable id are
// counted; an answer whose entries are all unreadable is a failure, never an empty queue.
QCoro::Task<CrmList> fetchSaleRows()
{
    const CrmBody body = co_await CRMService::fetchShareSalesBody();
    CrmList list;
    // The status is taken before the early return, so a failed request hands its own status to the
    // caller, with no rows.
    list.takeStatusOf(body);
    if (!body.ok)
        co_return list;
    QJsonParseError parse;
    // An empty or blank body is read as an empty array, which ends as an empty queue and not as an
    // error. For a body that is not valid JSON, fromJson() returns a null document, caught below.
    const QJsonDocument doc = body.value.trimmed().isEmpty()
                                  ? QJsonDocument(QJsonArray())
                                  : QJsonDocument::fromJson(body.value, &parse);
    // For an array document this is an empty object, so the two lookups below simply find nothing.
    const QJsonObject object = doc.object();
    const bool listed = doc.isArray() || object.value(QStringLiteral("results")).isArray() ||
                        object.value(QStringLiteral("data")).isArray();
    // {"results": []} passes as an empty list, while {"detail": "x"} is valid JSON without a list
    // and becomes an error. An unexpected answer is thus not shown as an empty queue.
    if (doc.isNull() || !listed) {
        list.error = QStringLiteral("Unexpected response from the server.");
        co_return list;
    }
    const QJsonValue answer = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(object);
    int skipped = 0;
    // rowsOf() runs once, before the first turn, and sets skipped; the loop then adds to it. With
    // five entries, one a plain string and one without an id, skipped goes from 1 to 2 and three
    // rows remain.
    for (const QJsonObject &row : sale_approval::rowsOf(answer, &skipped)) {
        // approve() and reject() address a sale by its id, so a row without one could be shown but
        // not decided.
        if (net::readRecordId(row.value(QStringLiteral("id"))))
            list.value.append(row);
        else
            ++skipped;
    }
    list.skipped = skipped;
    // No rows and nothing skipped is a true empty queue and succeeds. No rows with 3 skipped is an
    // error that tells the count.
    if (list.value.isEmpty() && skipped > 0) {
        list.error = LoadedStateView::skippedText(skipped);
        co_return list;
    }
    date_utils::sortNewestFirst(list.value);
    // Set last, once the body has parsed, has the right shape and has passed the id check.
    list.ok = true;
    co_return list;
}

// The text of a decision's failure as the user reads it.
QString refusalText(const send::Outcome &outcome)
{
    // Wraps the message to go through humanized(), as tellFailure() does, so the dialog and the
    // message bar word a refusal alike.
    CrmOutcome refused;
    refused.message = outcome.message;
    return humanized(refused);
}

// "Reject Sale": the reason as typed, or none when it was cancelled. Shown again after a failed
// send, it holds the reason typed before (asked about before it goes) and says why it failed.
QCoro::Task<std::optional<QString>> askRejectReason(QWidget *context, QString typed,
                                                    QString failure)
{
    // The Reject handler shows its message over this widget, which may be gone by then; the
    // message is then skipped.
    QPointer<QWidget> owner(context);
    auto *dialog = new RejectReasonDialog(context);
    dialog->setObjectName(QStringLiteral("rejectSaleDialog"));
    auto *warning = new QLabel(dialog);
    warning->setPixmap(
        icons::icon(QStringLiteral("warning"), QColor::fromRgba(look::failureRed), 28)
            .pixmap(28, 28));
    const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Reject Sale"), warning,
                                                    look::reasonWidth);
    // Blank on the first asking; a later round shows here why the send failed.
    if (!failure.trimmed().isEmpty()) {
        QLabel *why = purchase_look::label(failure, look::failureRed, look::cellText,
                                           theme::weightSemiBold, dialog);
        why->setObjectName(QStringLiteral("rejectFailure"));
        why->setWordWrap(true);
        frame.content->addWidget(why);
        frame.content->addSpacing(6);
    }
    QLabel *prompt = purchase_look::label(QStringLiteral("Please enter rejection reason."),
                                          look::ink, look::cellText, theme::weightRegular, dialog);
    frame.content->addWidget(prompt);
    auto *reason = new QPlainTextEdit(typed, dialog);
    reason->setObjectName(QStringLiteral("rejectReason"));
    reason->setPlaceholderText(QStringLiteral("Enter rejection reason..."));
    // Tab leaves the field instead of entering a tab character, so the buttons can be reached from
    // the keyboard.
    reason->setTabChangesFocus(true);
    // Room for four lines plus 16 pixels: a line spacing of 17 gives 4 * 17 + 16 = 84.
    reason->setFixedHeight(QFontMetrics(reason->font()).lineSpacing() * kReasonLines + 16);
    frame.content->addWidget(reason);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("rejectCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Buttons in a QDialog are auto-default unless told otherwise. With it off for both, Enter
    // presses neither, so no reason is sent or dropped by that key.
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(QStringLiteral("Reject"), dialog);
    confirm->setObjectName(QStringLiteral("rejectConfirm"));
    confirm->setProperty("purchaseRole", QStringLiteral("danger"));
    confirm->setStyleSheet(purchase_look::styleSheet());
    confirm->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(look::white), 18));
    confirm->setAutoDefault(false);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(confirm);
    // Goes through the overridden reject(), so Cancel asks about a typed reason just as Escape
    // does.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [owner, dialog, reason] {
        // A blank reason leaves the dialog open. This matters to reject(), which reads a blank
        // text as a cancel and would end without a word.
        if (reason->toPlainText().trimmed().isEmpty()) {
            if (owner)
                showMessage(owner, QStringLiteral("Rejection reason required"), look::failureRed,
                            purchase_screens::kMessageMs);
        } else {
            // The reason is about to be sent, so the unsaved mark is cleared before the dialog
            // closes.
            dialog->markClean();
            dialog->accept();
        }
    });
    // Must come before markDirty(), which does nothing while the guard is missing. A reason
    // brought back was put into the field before the guard existed, so it has to be marked by
    // hand.
    dialog->watch(reason);
    if (!typed.trimmed().isEmpty())
        dialog->markDirty(); // typed before, not sent
    reason->setFocus();
    // The dialog and its field are children of the context and can be destroyed with it during the
    // wait, so both are tested again afterwards.
    QPointer<QDialog> asked(dialog);
    QPointer<QPlainTextEdit> field(reason);
    const int answer = co_await recovery_dialogs::run(dialog);
    std::optional<QString> text;
    // The text is returned as typed, spaces included; trimming is left to the caller. Cancel, or a
    // field that is gone, gives no value.
    if (answer == QDialog::Accepted && field)
        text = field->toPlainText();
    if (asked)
        asked->deleteLater();
    co_return text;
}

} // namespace

SaleApprovalScreen::SaleApprovalScreen(QWidget *parent)
    : QWidget(parent), m_model(new SaleApprovalModel(this)), m_live(new LiveState(this, this))
{
    // Two guards, because the wording differs: each is given the word for what its decision does
    // to the sale.
    m_approveSend = decisionGuard(QStringLiteral("approved"));
    m_rejectSend = decisionGuard(QStringLiteral("rejected"));
    setObjectName(QStringLiteral("saleApprovalScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The arg() calls bind to the literal alone and not to the joined text, so a percent sign in
    // the shared sheet is not mistaken for a placeholder.
    setStyleSheet(purchase_look::styleSheet() +
                  QStringLiteral("#saleApprovalScreen { background: %1; }"
                                 "#saleApprovalTableCard { background: white; border-radius: %2px;"
                                 " border: 1px solid %3; }"
                                 "#saleApprovalCards { background: transparent; border: none; }")
                      .arg(QColor::fromRgba(look::lightGrey).name())
                      .arg(look::cardRadius)
                      .arg(QColor::fromRgba(palette::grey200).name()));

    auto *bar = new PurchaseAppBar(QStringLiteral("Sale Approval List"),
                                   purchase_look::color(look::indigo), this);
    HeaderIconButton *refresh = bar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"),
                                               QStringLiteral("refreshButton"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { detach(load()); });

    // The wide table, in a card with a margin around it.
    m_views = new QStackedWidget(this);
    auto *tablePage = new QWidget(m_views);
    auto *tableMargin = new QVBoxLayout(tablePage);
    tableMargin->setContentsMargins(look::pageMargin, look::pageMargin, look::pageMargin,
                                    look::pageMargin);
    auto *tableCard = new QFrame(tablePage);
    tableCard->setObjectName(QStringLiteral("saleApprovalTableCard"));
    auto *cardLayout = new QVBoxLayout(tableCard);
    // One pixel on each side keeps the table from covering the card's border.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    ResizableDataTable::Options options;
    options.initialWidths = sale_approval::columnWidths();
    options.headingRowColor = QColor::fromRgba(palette::grey100);
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, options, tableCard);
    m_table->setObjectName(QStringLiteral("saleApprovalTable"));
    QTableView *view = m_table->view();
    // The minimum equals the default, so a row cannot be made lower than the height the delegate
    // is used with.
    view->verticalHeader()->setMinimumSectionSize(look::tableRowHeight);
    view->verticalHeader()->setDefaultSectionSize(look::tableRowHeight);
    auto *delegate = new SaleApprovalDelegate(m_table->sizes(), view);
    view->setItemDelegate(delegate);
    // The delegate works with the table's sizes object, and the table can replace that object.
    // Without this connection the delegate would go on using the old one.
    connect(m_table, &ResizableDataTable::sizesReplaced, delegate,
            [delegate](TableColumnSizes *sizes) { delegate->setSizes(sizes); });
    // The row number is used directly as a row of m_model, which holds as long as no sorting or
    // filtering proxy stands between the view and the model.
    connect(delegate, &SaleApprovalDelegate::openRequested, this,
            [this](const QModelIndex &index) { detach(openApprovalDetail(index.row())); });
    cardLayout->addWidget(m_table);
    tableMargin->addWidget(tableCard);
    m_views->insertWidget(SaleApprovalTableView, tablePage);

    // The card list.
    m_cards = new QListView(m_views);
    m_cards->setObjectName(QStringLiteral("saleApprovalCards"));
    m_cards->setModel(m_model);
    auto *cardDelegate = new SaleApprovalCardDelegate(m_cards);
    m_cards->setItemDelegate(cardDelegate);
    connect(cardDelegate, &SaleApprovalCardDelegate::openRequested, this,
            [this](const QModelIndex &index) { detach(openApprovalDetail(index.row())); });
    // The list measures one item and uses its size for the others, so cards of differing heights
    // would be laid out wrongly.
    m_cards->setUniformItemSizes(true);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_views->insertWidget(SaleApprovalCardView, m_cards);

    m_state = new LoadedStateView(m_views, this);
    m_state->setEmptyText(QStringLiteral("No sales records pending"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    screen_layout::barOverBody(this, bar, m_state);

    // Runs up to its first wait inside the constructor, so it has to come after m_state is
    // created.
    detach(load());
}

SaleApprovalScreen::~SaleApprovalScreen() = default;

// Null when no sale is open.
SaleApprovalDetailDialog *SaleApprovalScreen::detail() const
{
    return m_detail.data();
}

bool SaleApprovalScreen::isLoading() const
{
    // Idle counts as loading, so a screen that has not begun to load is not taken for an empty
    // queue.
    return m_state->phase() == LoadedStateView::Phase::Idle ||
           m_state->phase() == LoadedStateView::Phase::Loading;
}

bool SaleApprovalScreen::hasLoadError() const
{
    return m_state->phase() == LoadedStateView::Phase::Failed;
}

void SaleApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width equal to narrowWidth still gets the table. Both views read the same model, so
    // switching needs no new load.
    m_narrow = event->size().width() < look::narrowWidth;
    m_views->setCurrentIndex(m_narrow ? SaleApprovalCardView : SaleApprovalTableView);
}

QCoro::Task<> SaleApprovalScreen::load()
{
    QPointer<SaleApprovalScreen> self(this);
    // The queue is one view: every load is a reload, and its failure keeps the rows on show,
    // not current.
    const int load = m_state->beginReload();
    const CrmList reply = co_await fetchSaleRows();
    // The pointer is tested before m_state is used. An answer overtaken by a newer load is dropped
    // without loadFinished(), which is left to the newer one.
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        m_state->fail(load, QStringLiteral("Error: Load failed: ") +
                                app_messages::describeApiError(reply.error));
        emit loadFinished();
        co_return;
    }
    // The model is filled first, because the row count passed on the next line is read from it; a
    // count of 0 stands for an empty queue.
    m_model->setRecords(reply.value);
    m_state->succeed(load, m_model->rowCount(), reply.skipped);
    emit loadFinished();
}

QCoro::Task<> SaleApprovalScreen::openApprovalDetail(int row)
{
    // One dialog at a time, and none while a decision is being sent. The range test covers a row
    // number that no longer fits the model.
    if (row < 0 || row >= m_model->rowCount() || m_detail || m_deciding)
        co_return;
    const QModelIndex index = m_model->index(row, 0);
    // A sale with any other status does not open; the click is ignored without a message.
    if (index.data(sale_approval::StatusKindRole).toInt() !=
        int(sale_approval::StatusKind::Pending))
        co_return;
    ShareSale sale;
    // The list asks no more of a row than a readable id, so a row can be shown and still fail to
    // parse as a sale. The user then sees the error and no dialog opens.
    try {
        sale = ShareSale::fromJson(m_model->recordAt(row));
    } catch (const AppError &error) {
        purchase_list_ui::showError(this, app_messages::describeApiError(error));
        co_return;
    }
    // Counted when the dialog opens.
    const std::optional<int> age = sale_approval::saleDateAgeDays(m_model->recordAt(row));
    // An age equal to kAutoApproveDays is not backdated, one day more is, and a sale without an
    // age counts as not backdated.
    const bool backdated = age && *age > sale_approval::kAutoApproveDays;
    QPointer<SaleApprovalScreen> self(this);
    auto *dialog = new SaleApprovalDetailDialog(sale, backdated, age, this);
    m_detail = dialog;
    // The dialog sends nothing itself; it passes the id on. approve() closes it at once, while
    // reject() keeps it open under the reason dialog.
    connect(dialog, &SaleApprovalDetailDialog::approveRequested, this,
            [this](qint64 id) { detach(approve(id)); });
    connect(dialog, &SaleApprovalDetailDialog::rejectRequested, this,
            [this](qint64 id) { detach(reject(id)); });
    // Closed is closed: another sale can be opened at once.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // Another sale may have been opened since, and its pointer must not be cleared by the
        // dialog closing now.
        if (m_detail == dialog)
            m_detail = nullptr;
    });
    QPointer<SaleApprovalDetailDialog> guard(dialog);
    co_await recovery_dialogs::run(dialog);
    // The dialog is a child of the screen and may have been destroyed with it during the wait.
    if (guard)
        guard->deleteLater();
}

void SaleApprovalScreen::showLoader()
{
    auto *loader = new SaleApprovalLoaderDialog(this);
    m_loaderDialog = loader;
    // Not awaited: the caller goes on to send while the loader is up, and has to call
    // closeLoader() afterwards.
    DialogBackdrop::present(loader, this);
}

void SaleApprovalScreen::closeLoader()
{
    // The cast holds because showLoader() stores no other type. With no loader open the pointer is
    // null and nothing happens. finish() is needed, since close() would end in the empty reject().
    if (auto *loader = static_cast<SaleApprovalLoaderDialog *>(m_loaderDialog.data())) {
        loader->finish();
        loader->deleteLater();
    }
}

send::SendGuard *SaleApprovalScreen::decisionGuard(const QString &done)
{
    auto *guard = new send::SendGuard(this, {QStringLiteral("the sale"), done});
    // The guard's own error messages are turned off because tellFailure() shows them; otherwise a
    // refusal could be told twice.
    guard->setShowsErrors(false);
    guard->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        showMessage(this, text, look::failureRed, purchase_screens::kUnknownOutcomeMs);
    });
    return guard;
}

// True means the list must be read again, because the server may have carried out the decision. An
// ignored send is passed over in silence, and any other failure is shown and returns false.
bool SaleApprovalScreen::tellFailure(const send::Outcome &outcome)
{
    if (outcome.timedOut)
        return true; // the guard has told the user the decision may have been made
    if (outcome.kind == send::Outcome::Kind::Ignored)
        return false;
    CrmOutcome refused;
    refused.message = outcome.message;
    showMessage(this, humanized(refused), look::failureRed, purchase_screens::kRefusalMs);
    return false;
}

QCoro::Task<> SaleApprovalScreen::approve(qint64 saleId)
{
    if (m_deciding)
        co_return;
    QPointer<SaleApprovalScreen> self(this);
    // Set before anything is shown or sent, so a second click cannot start another decision during
    // the wait.
    m_deciding = true;
    if (m_detail) {
        // The dialog is closed before the loader appears. openApprovalDetail(), waiting on it,
        // then resumes and deletes it later, so it is still alive while its own signal is being
        // handled.
        m_detail->done(QDialog::Accepted);
        m_detail = nullptr;
    }
    showLoader();
    // The id is captured by value, so the step does not depend on the screen being alive.
    send::SendStep step = [saleId](QString) {
        return crm_send::outcomeOf(CRMService::approveSale(saleId));
    };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_approveSend->run(send::fingerprint(QByteArray::number(saleId)), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // The loader and the flag are cleared before the live check, so that leaving early does not
    // keep the screen blocked.
    closeLoader();
    m_deciding = false;
    if (!m_live->isLive())
        co_return;
    // Success and a timeout both reload. A plain refusal shows its message and leaves the list as
    // it is.
    if (outcome.ok()) {
        showMessage(this, QStringLiteral("Sale Approved!"), look::approveGreen,
                    purchase_screens::kMessageMs);
        detach(load());
    } else if (tellFailure(outcome)) {
        detach(load());
    }
}

QCoro::Task<> SaleApprovalScreen::reject(qint64 saleId)
{
    if (m_deciding)
        co_return;
    QPointer<SaleApprovalScreen> self(this);
    m_deciding = true; // no second reason dialog or decision meanwhile

    // Kept outside the loop so that the reason and the failure of one round reach the dialog of
    // the next. m_deciding stays true between rounds.
    QString typed;
    QString failure;
    // A refused or failed send brings the dialog back with the reason typed and why.
    for (;;) {
        QCoro::Task<std::optional<QString>> asking = askRejectReason(this, typed, failure);
        const std::optional<QString> asked = co_await std::move(asking);
        if (!self)
            co_return;
        // Cancelled and blank both become an empty text and end the rejection; the sale's dialog
        // stays open.
        const QString text = asked ? asked->trimmed() : QString();
        if (text.isEmpty()) {
            m_deciding = false;
            co_return;
        }

        // The sale's dialog stays open behind the loader and is marked busy. It can close during a
        // wait, so m_detail is tested again each time.
        if (m_detail)
            m_detail->setBusy(true);
        showLoader();
        // The fingerprint below joins the id and the reason: sale 42 with "late" gives the bytes
        // "42late". The same sale with a changed reason is therefore a different send.
        send::SendStep step = [saleId, text](QString) {
            return crm_send::outcomeOf(CRMService::rejectSale(saleId, text), net::Typed::Kept);
        };
        // Named first: temporaries inside a co_await expression are not safe with every
        // compiler.
        QCoro::Task<send::Outcome> sending =
            m_rejectSend->run(send::fingerprint(QByteArray::number(saleId) + text.toUtf8()), step);
        const send::Outcome outcome = co_await std::move(sending);
        if (!self)
            co_return;
        closeLoader();
        if (m_detail)
            m_detail->setBusy(false);
        // When the screen is no longer live the result is not told, but the flag is still
        // released.
        if (!m_live->isLive()) {
            m_deciding = false;
            co_return;
        }
        if (outcome.ok()) {
            m_deciding = false;
            if (m_detail) {
                // The sale's dialog goes once the rejection has succeeded; until then the user can
                // return to it.
                m_detail->done(QDialog::Accepted);
                m_detail = nullptr;
            }
            showMessage(this, QStringLiteral("Sale Rejected"), look::failureRed,
                        purchase_screens::kMessageMs);
            detach(load());
            co_return;
        }
        if (tellFailure(outcome)) {
            m_deciding = false;
            // The sale may have been rejected: the list is read again.
            if (m_detail) {
                // The outcome is unknown after a timeout, so the reason is not asked for again and
                // the sale's dialog closes instead of offering a second decision on old data.
                m_detail->done(QDialog::Rejected);
                m_detail = nullptr;
            }
            detach(load());
            co_return;
        }
        // Nothing was told for an ignored send, so there is no failure to show and the loop ends
        // here.
        if (outcome.kind == send::Outcome::Kind::Ignored) {
            m_deciding = false;
            co_return;
        }
        // The untrimmed text goes back into the field: " late " was sent as "late" but returns as
        // typed. asked holds a value here, because an empty text has already left the loop.
        typed = *asked;
        failure = refusalText(outcome);
    }
}
