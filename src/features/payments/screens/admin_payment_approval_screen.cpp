/*
 * Shows one payment group of a given status and lets an approver approve or reject it with a bank
 * narration. The constructor builds the widgets once; load() fetches the payments and deals, fills
 * m_rows and the table model, and showContent() copies them into the cards. decide() runs a
 * decision from dialog to answer and either closes the screen, reopens the dialog or loads again.
 * m_loading, m_loadError, m_deciding and m_ownGroup are the shared state behind the decision
 * buttons, so code that changes them has to call updateDecisionButtons() for the change to show.
 * The long operations are coroutines that check after a wait whether the screen still exists
 * before touching it.
 */
#include "features/payments/screens/admin_payment_approval_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/payments/models/payment_approval_rules.h"
#include "features/payments/models/payment_group_rows_model.h"
#include "features/payments/payment_approval_look.h"
#include "features/payments/payments_routes.h"
#include "features/payments/services/payment_admin_service.h"
#include "features/payments/widgets/payment_group_cell_delegate.h"
#include "features/payments/widgets/payment_proof_strip.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"

namespace {
namespace approval_desk_local {

// The Basic Details fields, in order.
enum Field {
    // These values index m_fields, so their order must match the label list in the constructor and
    // the value list in showContent(). PartyField, for example, is 4 and must stay the fifth entry
    // in both.
    GroupCodeField,
    UtrField,
    PaymentTypeField,
    PaymentDateField,
    PartyField,
    ProcessedByField,
    RequestedOnField,
    // Not a field but the number of them, 7, used as the loop bound in showContent().
    FieldCount
};

// Visible lines of the narration field; askNarration() multiplies this by the line spacing and
// adds 16, so a spacing of 17 gives a height of 67.
constexpr int kNarrationLines = 3;

// Trims first, so text made only of blanks also becomes a dash: "  " gives "-" and " AB " gives
// "AB".
QString orDash(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// Only appends an "s", so it suits regular words: 1 gives "1 payment", 0 gives "0 payments" and 3
// gives "3 rows".
QString plural(qsizetype n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word +
           (n == 1 ? QString() : QStringLiteral("s"));
}

// Snack bar with white text on the given background. Callers choose the duration by how serious
// the text is, since an unknown outcome and a plain success use different constants.
void message(QWidget *context, const QString &text, QRgb background, int durationMs)
{
    SnackBar::Options o;
    o.background = payment_approval_look::color(background);
    o.foreground = payment_approval_look::color(payment_approval_look::white);
    o.durationMs = durationMs;
    SnackBar::show(context, text, o);
}

// A white card with a title, a corner badge and its content below.
QFrame *card(const QString &title, QLabel **badge, QWidget *parent, QVBoxLayout **content)
{
    namespace look = payment_approval_look;
    // Everything made here is parented to the frame, so the two out pointers are borrowed and live
    // as long as the card. The badge starts without text and is filled by showContent().
    auto *frame = new QFrame(parent);
    frame->setProperty("approvalRole", QStringLiteral("card"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(look::label(title, look::ink, look::titleText, theme::weightBold, frame));
    // The stretch after the title pushes the badge to the right edge.
    head->addStretch();
    *badge = look::label(QString(), look::indigo, look::smallText, theme::weightSemiBold, frame);
    (*badge)->setProperty("approvalRole", QStringLiteral("badge"));
    head->addWidget(*badge);
    column->addLayout(head);
    *content = column;
    return frame;
}

// The object name is built from the label, as in "detail:UTR No", so renaming a label also renames
// the widget for anything that looks it up.
QLineEdit *readOnlyField(const QString &label, const QString &icon, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setObjectName(QStringLiteral("detail:") + label);
    app_input_decoration::appInputDecoration(label, {}, icon).apply(field);
    return field;
}

} // namespace approval_desk_local
} // namespace

// The string arguments are moved into the members, so the body must read m_groupCode and m_status
// and not the parameters. Widgets come first, then the two layouts, then the first load, because
// each later step uses what the earlier ones created.
AdminPaymentApprovalScreen::AdminPaymentApprovalScreen(QString groupCode, QString paymentType,
                                                       QString status, QWidget *parent)
    : QWidget(parent), m_groupCode(std::move(groupCode)), m_paymentType(std::move(paymentType)),
      m_status(std::move(status)), m_live(new LiveState(this, this)),
      m_model(new PaymentGroupRowsModel(this))
{
    namespace look = payment_approval_look;
    namespace local = approval_desk_local;
    m_decisions =
        new send::SendGuard(this, {QStringLiteral("the group"), QStringLiteral("decided")});
    // decide() reports refusals through tellFailure(), which also hands the text back to the
    // dialog. The guard's own error display is off so the same refusal is not told twice.
    m_decisions->setShowsErrors(false);
    // The tone is ignored: whatever the guard has to say here appears in red and for the time
    // given to unknown outcomes.
    m_decisions->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        approval_desk_local::message(this, text, payment_approval_look::red,
                                     purchase_screens::kUnknownOutcomeMs);
    });
    setObjectName(QStringLiteral("adminPaymentApprovalScreen"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // Set before the style sheet is applied, because Qt does not re-evaluate property selectors by
    // itself when a dynamic property changes later.
    setProperty("approvalRole", QStringLiteral("page"));
    setStyleSheet(look::styleSheet());

    auto *bar = new PurchaseAppBar(QStringLiteral("Payment Approval — ") + m_groupCode,
                                   look::color(look::indigo), this);
    m_refresh = bar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"),
                               QStringLiteral("refreshButton"));
    // The click does not wait for the load. The task runs on by itself, and load() guards against
    // the screen going away in the meantime.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(load()); });

    // The content: the two cards in a scroll area, the decision bar under it.
    auto *content = new QWidget(this);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    inner->setProperty("approvalRole", QStringLiteral("page"));
    auto *cards = new QVBoxLayout(inner);
    cards->setContentsMargins(look::pagePadding, look::pagePadding, look::pagePadding,
                              look::pagePadding);
    cards->setSpacing(14);

    QVBoxLayout *detailsColumn = nullptr;
    QFrame *details =
        local::card(QStringLiteral("Basic Details"), &m_paymentsBadge, inner, &detailsColumn);
    details->setObjectName(QStringLiteral("basicDetails"));
    m_paymentsBadge->setObjectName(QStringLiteral("paymentsBadge"));
    // The fields are appended to m_fields in this order and later read by Field value, so an entry
    // added here needs its place in the enum and in showContent() as well.
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("Group Code"), QStringLiteral("tag")},
        {QStringLiteral("UTR No"), QStringLiteral("receipt_long")},
        {QStringLiteral("Payment Type"), QStringLiteral("swap_horiz")},
        {QStringLiteral("Payment Date"), QStringLiteral("event")},
        {QStringLiteral("Party Name"), QStringLiteral("person")},
        {QStringLiteral("Processed By"), QStringLiteral("badge")},
        {QStringLiteral("Requested On"), QStringLiteral("schedule")},
    };
    // The fields are created once as children of this widget and only their layout rows are
    // rebuilt, so their text survives a switch between the wide and narrow arrangement.
    m_details = new QWidget(details);
    m_detailsRows = new QVBoxLayout(m_details);
    m_detailsRows->setContentsMargins(0, 0, 0, 0);
    m_detailsRows->setSpacing(12);
    for (const auto &[label, icon] : fields)
        m_fields.append(local::readOnlyField(label, icon, m_details));
    detailsColumn->addWidget(m_details);
    cards->addWidget(details);

    QVBoxLayout *infoColumn = nullptr;
    QFrame *info = local::card(QStringLiteral("Payment Info"), &m_rowsBadge, inner, &infoColumn);
    // Kept so that load() can insert the deals failure line directly above the table.
    m_infoColumn = infoColumn;
    info->setObjectName(QStringLiteral("paymentInfo"));
    m_rowsBadge->setObjectName(QStringLiteral("rowsBadge"));
    m_stampNote = new QFrame(info);
    m_stampNote->setObjectName(QStringLiteral("clientStampNote"));
    m_stampNote->setProperty("approvalRole", QStringLiteral("note"));
    auto *noteRow = new QHBoxLayout(m_stampNote);
    noteRow->setContentsMargins(12, 10, 12, 10);
    auto *noteIcon = new QLabel(m_stampNote);
    noteIcon->setPixmap(
        icons::icon(QStringLiteral("info"), look::color(look::indigo), 18).pixmap(18, 18));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    m_stampNoteText = look::label(QString(), look::darkIndigo, look::smallText + 1,
                                  theme::weightRegular, m_stampNote);
    m_stampNoteText->setObjectName(QStringLiteral("clientStampNoteText"));
    m_stampNoteText->setWordWrap(true);
    noteRow->addWidget(m_stampNoteText, 1);
    infoColumn->addWidget(m_stampNote);

    ResizableDataTable::Options options;
    options.defaultColumnWidth = look::cellWidth;
    // Only the first column, the serial number, gets a width of its own; the others start at
    // defaultColumnWidth.
    options.initialWidths = {qreal(look::serialWidth)};
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, options, info);
    m_table->setObjectName(QStringLiteral("groupTable"));
    QTableView *view = m_table->view();
    // The horizontal bar is always present, which is why showContent() can add its height to the
    // table height without checking whether it is shown.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->setDefaultSectionSize(look::rowHeight);
    auto *cells = new PaymentGroupCellDelegate(m_table->sizes(), view);
    view->setItemDelegate(cells);
    // The delegate holds a pointer to the table's column sizes. When the table replaces that
    // object the delegate has to be given the new one, or it would go on using the old sizes.
    connect(m_table, &ResizableDataTable::sizesReplaced, cells,
            [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });
    connect(cells, &PaymentGroupCellDelegate::copyRequested, this,
            [this](const QString &code, const QString &label) {
                copyable_code::copyCodeToClipboard(this, code, label);
            });
    infoColumn->addWidget(m_table);
    m_proofs = new PaymentProofStrip(info);
    infoColumn->addWidget(m_proofs);
    cards->addWidget(info);
    cards->addStretch();
    scroll->setWidget(inner);
    // The stretch gives the scroll area all spare height, so the decision bar stays at the bottom
    // while the cards scroll.
    contentColumn->addWidget(scroll, 1);

    // The decision bar.
    m_decisionBar = new QFrame(content);
    m_decisionBar->setObjectName(QStringLiteral("decisionBar"));
    m_decisionBar->setProperty("approvalRole", QStringLiteral("card"));
    auto *barColumn = new QVBoxLayout(m_decisionBar);
    barColumn->setContentsMargins(16, 12, 16, 12);
    barColumn->setSpacing(8);
    // Shown only when m_ownGroup is set. It explains why APPROVE is disabled while REJECT still
    // works.
    m_ownNote = look::label(
        QStringLiteral("You entered this payment group, so another approver must approve it."),
        look::red, look::smallText + 1, theme::weightMedium, m_decisionBar);
    m_ownNote->setObjectName(QStringLiteral("ownGroupNote"));
    m_ownNote->setWordWrap(true);
    barColumn->addWidget(m_ownNote);
    m_amountBox = new QWidget(m_decisionBar);
    auto *amountColumn = new QVBoxLayout(m_amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(2);
    amountColumn->addWidget(look::label(QStringLiteral("Group Amount"), look::grey, look::smallText,
                                        theme::weightMedium, m_amountBox));
    m_groupAmount =
        look::label(QString(), look::indigo, look::figureText - 2, theme::weightBold, m_amountBox);
    m_groupAmount->setObjectName(QStringLiteral("groupAmount"));
    amountColumn->addWidget(m_groupAmount);
    m_reject = new QPushButton(QStringLiteral("REJECT"), m_decisionBar);
    m_reject->setObjectName(QStringLiteral("rejectButton"));
    m_reject->setProperty("approvalRole", QStringLiteral("reject"));
    m_approve = new QPushButton(QStringLiteral("APPROVE"), m_decisionBar);
    m_approve->setObjectName(QStringLiteral("approveButton"));
    m_approve->setProperty("approvalRole", QStringLiteral("approve"));
    // Both buttons run the same coroutine; only the flag differs.
    connect(m_reject, &QPushButton::clicked, this, [this] { detach(decide(false)); });
    connect(m_approve, &QPushButton::clicked, this, [this] { detach(decide(true)); });
    auto *decisionRow = new QVBoxLayout;
    decisionRow->setContentsMargins(0, 0, 0, 0);
    // Left empty here. layoutDecision() fills it and refills it when the width crosses its limit.
    m_decisionLayout = decisionRow;
    barColumn->addLayout(decisionRow);
    contentColumn->addWidget(m_decisionBar);
    // Loading, the failure with Retry (never an earlier answer), the notice, the content.
    m_state = new LoadedStateView(content, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    // No summary: the group is no longer in its status list.
    auto *noticePage = new QWidget(m_state);
    noticePage->setObjectName(QStringLiteral("noLongerNotice"));
    auto *noticeColumn = new QVBoxLayout(noticePage);
    noticeColumn->addStretch();
    auto *inbox = new QLabel(noticePage);
    inbox->setPixmap(
        icons::icon(QStringLiteral("inbox"), look::color(look::noticeGrey), look::emptyIcon)
            .pixmap(look::emptyIcon, look::emptyIcon));
    noticeColumn->addWidget(inbox, 0, Qt::AlignHCenter);
    // The status is lower-cased into the sentence, so PENDING reads "This group is no longer
    // pending".
    m_notice = look::label(QStringLiteral("This group is no longer ") + m_status.toLower(),
                           look::grey, look::bodyText, theme::weightMedium, noticePage);
    m_notice->setObjectName(QStringLiteral("noticeText"));
    noticeColumn->addWidget(m_notice, 0, Qt::AlignHCenter);
    noticeColumn->addStretch();
    m_state->setEmptyWidget(noticePage);

    screen_layout::barOverBody(this, bar, m_state);

    // Both areas start in the wide arrangement, which also sets m_wideDetails and m_wideDecision.
    // The first resize event then changes to narrow if the real width asks for it.
    layoutDetails(true);
    layoutDecision(true);
    setLoading(true);
    // Started last, because a QCoro task runs at once up to its first wait and so already touches
    // m_state, the refresh button and the decision buttons.
    detach(load());
}

AdminPaymentApprovalScreen::~AdminPaymentApprovalScreen() = default;

// Rebuilds an arrangement only when the width crosses its limit, not on every resize step. The two
// areas have separate limits, so one can be narrow while the other is still wide. A width equal to
// the limit counts as wide.
void AdminPaymentApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const bool wideDetails = width >= payment_approval_look::narrowDetails;
    const bool wideDecision = width >= payment_approval_look::narrowDecision;
    if (wideDetails != m_wideDetails)
        layoutDetails(wideDetails);
    if (wideDecision != m_wideDecision)
        layoutDecision(wideDecision);
}

// Arranges the existing fields again. Narrow puts one field on each line in Field order; wide puts
// them in pairs.
void AdminPaymentApprovalScreen::layoutDetails(bool wide)
{
    namespace local = approval_desk_local;
    m_wideDetails = wide;
    // The old rows go but the field widgets must survive, since the same ones are added again
    // below.
    clearLayout(m_detailsRows, LayoutClear::Keep);
    if (!wide) {
        for (QLineEdit *field : std::as_const(m_fields))
            m_detailsRows->addWidget(field);
        return;
    }
    // Pairs at 2 : 3, 1 : 1 and 1 : 1, then "Requested On" alone.
    const QList<std::tuple<int, int, int, int>> pairs{
        {local::GroupCodeField, 2, local::UtrField, 3},
        {local::PaymentTypeField, 1, local::PaymentDateField, 1},
        {local::PartyField, 1, local::ProcessedByField, 1},
    };
    // The stretch numbers divide what is left after the 12 pixel gap: in a row 512 wide, 2 : 3
    // gives the group code about 200 and the UTR about 300.
    for (const auto &[first, firstStretch, second, secondStretch] : pairs) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(m_fields.at(first), firstStretch);
        row->addWidget(m_fields.at(second), secondStretch);
        m_detailsRows->addLayout(row);
    }
    m_detailsRows->addWidget(m_fields.at(local::RequestedOnField));
}

// Places the amount and the two buttons side by side when wide, or the amount above the buttons
// when narrow. The widgets are kept and reused, as in layoutDetails().
void AdminPaymentApprovalScreen::layoutDecision(bool wide)
{
    namespace local = approval_desk_local;
    m_wideDecision = wide;
    clearLayout(m_decisionLayout, LayoutClear::Keep);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The wide row keeps the buttons at their natural size on the right; the narrow form gives
    // them equal stretch so each takes half the width.
    if (wide) {
        auto *row = new QHBoxLayout;
        row->addWidget(m_amountBox);
        row->addStretch();
        buttons->addWidget(m_reject);
        buttons->addWidget(m_approve);
        row->addLayout(buttons);
        m_decisionLayout->addLayout(row);
        return;
    }
    m_decisionLayout->addWidget(m_amountBox);
    buttons->addWidget(m_reject, 1);
    buttons->addWidget(m_approve, 1);
    m_decisionLayout->addLayout(buttons);
}

// Refresh is disabled for the length of a load, and the decision buttons follow through
// updateDecisionButtons(), so nothing is decided on rows that are being replaced.
void AdminPaymentApprovalScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_refresh->setEnabled(!loading);
    updateDecisionButtons();
}

// Single place that turns the state flags into enabled buttons. Rejecting needs loaded rows, no
// load error and no decision under way; approving also needs a group that the user did not enter.
// decide() tests the same conditions again before it acts.
void AdminPaymentApprovalScreen::updateDecisionButtons()
{
    const bool open = !m_loading && !m_loadError && !m_deciding && hasSummary();
    m_reject->setEnabled(open);
    m_approve->setEnabled(open && !m_ownGroup);
}

// Reads the group anew and replaces everything shown. The order is: user names once, the payments
// of the status, then the approved sales and purchases that add deal details. Failed payments end
// the load with an error and Retry, while failed deals still show the group with a failure line
// above the table. After each fetch the load stops if the screen is gone or a newer load has
// begun, so an old answer cannot overwrite a later one.
QCoro::Task<> AdminPaymentApprovalScreen::load()
{
    QPointer<AdminPaymentApprovalScreen> self(this);
    // Two tickets for one load: this one lets the coroutine notice that it has been overtaken, and
    // shownLoad tells the state view which load a result belongs to.
    const int generation = m_loads.begin();
    const int shownLoad = m_state->begin();
    setLoading(true);

    // Read on the first load and kept for later ones. The list holds the display name and the
    // login name, because enteredBy() compares the rows with both.
    if (!m_userNames) {
        const std::optional<QString> display = co_await TokenStorage::getDisplayName();
        const std::optional<QString> user = co_await TokenStorage::getUsername();
        if (!self)
            co_return;
        m_userNames = QStringList{display.value_or(QString()), user.value_or(QString())};
    }

    // This fetches the payments of the status, not of the group; groupRows() picks the group out
    // further down.
    const CrmList payments = co_await PaymentAdminService::fetchPayments(m_status);
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    // m_rows keeps its earlier content here. m_loadError is what stops a decision on those rows,
    // so it is set before setLoading() updates the buttons.
    if (!payments.ok) {
        m_loadError = true;
        m_state->fail(shownLoad,
                      QStringLiteral("Error: ") + app_messages::describeApiError(payments.error));
        setLoading(false);
        emit loadFinished();
        co_return;
    }

    // The approved deals, both at once; a failure is told over the rows with Retry.
    auto salesTask = PaymentAdminService::fetchApprovedShareSales();
    auto purchasesTask = PaymentAdminService::fetchApprovedSharePurchases();
    // Both requests are already running at this point, so the wait is that of the slower one: 2
    // and 3 seconds take about 3, not 5.
    const CrmList sales = co_await std::move(salesTask);
    const CrmList purchases = co_await std::move(purchasesTask);
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    QHash<qint64, QJsonObject> saleIndex;
    QHash<qint64, QJsonObject> purchaseIndex;
    // All or nothing: if either list failed, both indexes stay empty, so the rows never mix
    // details of sales with missing details of purchases.
    if (sales.ok && purchases.ok) {
        saleIndex = payment_approval::indexById(sales.value);
        purchaseIndex = payment_approval::indexById(purchases.value);
    }
    // When both lists failed only the sales error is told; Retry loads both again anyway.
    const QString dealsFailure = !sales.ok       ? sales.error
                                 : !purchases.ok ? purchases.error
                                                 : QString();

    // Tested before anything is stored, so an answer arriving after the live state has ended does
    // not replace the rows on screen.
    if (!m_live->isLive()) {
        emit loadFinished();
        co_return;
    }
    m_loadError = false;
    // From here to setLoading(false) there is no further wait, so the rows, the model and the
    // buttons change together.
    m_rows = payment_approval::groupRows(payments.value, m_groupCode, m_paymentType);
    const QList<payment_approval::DisplayRow> display = payment_approval::displayRows(m_rows);
    QList<QJsonObject> enriched;
    // Builds one enriched object for each display row in the same order, so entry i of both lists
    // describes the same table row.
    for (const payment_approval::DisplayRow &row : display)
        enriched.append(payment_approval::enrichedRow(row.payment, saleIndex, purchaseIndex));
    // The stamp column exists only when the client stamp total is above zero, so a group without
    // stamp duty gets a narrower table.
    const bool withStamp = payment_approval::clientStampTotal(m_rows) > 0;
    m_model->setContent(display, enriched, payment_approval::paymentColumns(withStamp),
                        m_status == QLatin1String("PENDING"));
    // Must be known before showContent() and setLoading(false), which use it for the note and for
    // the APPROVE button.
    m_ownGroup = payment_approval::enteredBy(m_rows, *m_userNames);
    // Without a summary the cards are left as they were, because the state view then shows the
    // notice in their place.
    if (hasSummary())
        showContent();
    // The text is empty when both deal lists arrived. The callback sets up the line: its name, its
    // Retry and its place above the table.
    ErrorRetryBlock::showLine(
        m_dealsFailureLine, m_table->parentWidget(),
        dealsFailure.isEmpty() ? QString()
                               : QStringLiteral("Deal details could not be loaded: ") +
                                     app_messages::describeApiError(dealsFailure),
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("dealsFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this, line] {
                // Stops a second press while the load it started is still running.
                line->setRetryEnabled(false);
                detach(load());
            });
            m_infoColumn->insertWidget(m_infoColumn->indexOf(m_table), line);
        });
    // A line that stays after another failure may still have Retry disabled by the press that
    // started this load, so it is enabled again.
    if (m_dealsFailureLine)
        m_dealsFailureLine->setRetryEnabled(true);
    m_state->succeed(shownLoad, hasSummary() ? 1 : 0); // the group, or the notice
    // Comes after m_loadError, m_rows and m_ownGroup are set, because it recalculates the decision
    // buttons from them.
    setLoading(false);
    emit loadFinished();
}

// Copies m_rows into the widgets. Call it only after the model has its content, since the badges
// and the table height come from the model's row count. The Basic Details come from a single row,
// the one firstShareRow() picks, while the totals, stamp texts and screenshots are taken over all
// rows of the group.
void AdminPaymentApprovalScreen::showContent()
{
    namespace local = approval_desk_local;
    const QJsonObject first = payment_approval::firstShareRow(m_rows);
    const auto text = [&first](const QString &key) {
        return local::orDash(payment_approval::textOf(first.value(key)));
    };
    // A pair of label and value: the value goes into the party field and the label replaces its
    // heading below.
    const QPair<QString, QString> party = payment_approval::partyFieldOf(first);
    const QString requested = date_utils::formatIst(first.value(QStringLiteral("created_at")),
                                                    QStringLiteral("d MMM y, hh:mm a"));
    // One value for each Field, in enum order. The loop below reads by index, so a list that is
    // too short would fail there. "IST" is added only to a time that could be formatted, so it
    // never follows a dash.
    const QStringList values{
        local::orDash(m_groupCode),
        text(QStringLiteral("utr_no")),
        local::orDash(m_paymentType),
        text(QStringLiteral("payment_date")),
        local::orDash(party.second),
        text(QStringLiteral("processed_by_name")),
        requested.isEmpty() ? QStringLiteral("-") : requested + QStringLiteral(" IST"),
    };
    for (int i = 0; i < local::FieldCount; ++i) {
        m_fields.at(i)->setText(values.at(i));
        // setText() leaves the cursor at the end, which would scroll a long value so that its
        // beginning is hidden.
        m_fields.at(i)->setCursorPosition(0);
    }
    // The party field takes the party's own label.
    app_input_decoration::appInputDecoration(party.first, {}, QStringLiteral("person"))
        .apply(m_fields.at(local::PartyField));

    const int rows = m_model->rowCount();
    m_paymentsBadge->setText(local::plural(rows, QStringLiteral("payment")));
    m_rowsBadge->setText(local::plural(rows, QStringLiteral("row")));

    const qint64 stamp = payment_approval::clientStampTotal(m_rows);
    // The note is hidden and its text cleared when no client stamp duty applies, so a reload does
    // not leave an older message behind.
    m_stampNote->setVisible(stamp > 0);
    m_stampNoteText->setText(stamp > 0 ? payment_approval::clientStampMessage(m_rows, m_status)
                                       : QString());

    // The table shows every row up to its height limits.
    QTableView *view = m_table->view();
    // Header, rows, scroll bar and 4 pixels to spare. With a header of 40, rows of 48 and a bar of
    // 12, three rows want 40 + 144 + 12 + 4 = 200.
    const int wanted = view->horizontalHeader()->height() +
                       rows * view->verticalHeader()->defaultSectionSize() +
                       view->horizontalScrollBar()->sizeHint().height() + 4;
    // Below the minimum the table keeps some empty space; above the maximum it stops growing and
    // scrolls inside itself.
    m_table->setFixedHeight(std::clamp(wanted, int(payment_approval_look::tableMinHeight),
                                       int(payment_approval_look::tableMaxHeight)));

    const QStringList proofs = payment_approval::screenshots(m_rows);
    // The strip takes the new list even when it is empty, so proofs of an earlier load do not
    // remain in it while it is hidden.
    m_proofs->setProofs(proofs);
    m_proofs->setVisible(!proofs.isEmpty());

    // Only a PENDING group gets the decision bar; in other statuses the screen just shows the
    // group.
    const bool pending = m_status == QLatin1String("PENDING");
    m_decisionBar->setVisible(pending);
    m_groupAmount->setText(
        currency_format::formatPaiseSymbol(payment_approval::groupAmount(m_rows)));
    m_ownNote->setVisible(m_ownGroup);
}

// Asks for the narration and returns it on Confirm, or nullopt on Cancel or when the dialog or the
// screen has gone. An empty narration that was confirmed still counts as an answer. typed and
// failure come from a refused attempt: the text is put back into the field and the reason is shown
// above it.
QCoro::Task<std::optional<QString>>
AdminPaymentApprovalScreen::askNarration(bool approve, QString typed, QString failure)
{
    namespace look = payment_approval_look;
    namespace local = approval_desk_local;
    QPointer<AdminPaymentApprovalScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("decisionDialog"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog,
                                     approve ? QStringLiteral("Approve Group Payments")
                                             : QStringLiteral("Reject Group Payments"),
                                     nullptr, look::dialogWidth);
    // The stamp note has its own wording for a rejection, because the approval message would not
    // fit there.
    const qint64 stamp = payment_approval::clientStampTotal(m_rows);
    if (stamp > 0) {
        QLabel *note =
            look::label(approve ? payment_approval::clientStampMessage(m_rows, m_status)
                                : payment_approval::clientStampRejectText(stamp),
                        look::darkIndigo, look::smallText + 1, theme::weightRegular, dialog);
        note->setObjectName(QStringLiteral("decisionStampNote"));
        note->setWordWrap(true);
        frame.content->addWidget(note);
    }
    if (!failure.trimmed().isEmpty()) {
        QLabel *why =
            look::label(failure, look::red, look::smallText + 1, theme::weightSemiBold, dialog);
        why->setObjectName(QStringLiteral("decisionFailure"));
        why->setWordWrap(true);
        frame.content->addWidget(why);
        frame.content->addSpacing(6);
    }
    auto *narration = new QPlainTextEdit(typed, dialog);
    narration->setObjectName(QStringLiteral("narrationField"));
    narration->setPlaceholderText(QStringLiteral("Bank Statement Narration"));
    // Tab moves on to the buttons instead of inserting a tab character into the narration.
    narration->setTabChangesFocus(true);
    narration->setFixedHeight(
        QFontMetrics(narration->font()).lineSpacing() * local::kNarrationLines + 16);
    frame.content->addWidget(look::label(QStringLiteral("Bank Statement Narration"), look::grey,
                                         look::smallText, theme::weightMedium, dialog));
    frame.content->addWidget(narration);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("decisionCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. Switching this
    // off on both buttons leaves the choice to a deliberate press.
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(QStringLiteral("Confirm"), dialog);
    confirm->setObjectName(QStringLiteral("decisionConfirm"));
    confirm->setProperty("approvalRole",
                         approve ? QStringLiteral("approve") : QStringLiteral("reject"));
    confirm->setStyleSheet(look::styleSheet());
    confirm->setAutoDefault(false);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(confirm);
    // Cancel goes through dialog_leave and not straight to reject(), so that leaving is handled in
    // the same place as the guard set up below.
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog_leave::cancel(dialog); });
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // Narration brought back from a refused attempt is marked as unsaved from the start, since the
    // user has not edited it in this new dialog.
    LeaveGuard *leave = dialog_leave::guard(dialog);
    if (!typed.trimmed().isEmpty())
        leave->markDirty(); // typed before, not sent
    // The dialog is a child of the screen and can be destroyed during the wait. narration may be
    // read only while this pointer still holds, because the field dies with its dialog.
    QPointer<QDialog> asked(dialog);
    const int answer = co_await recovery_dialogs::run(dialog);
    std::optional<QString> result;
    if (asked) {
        if (answer == QDialog::Accepted)
            result = narration->toPlainText();
        // The dialog is not deleted on close, so it is released here; deleteLater() lets events
        // still queued for it finish first.
        asked->deleteLater();
    }
    if (!self)
        co_return std::nullopt;
    co_return result;
}

namespace {

// Sends one decision and reports it twice: the full service answer goes into *answer for decide()
// to examine, and the shorter send::Outcome goes back to the guard. The parameters are taken by
// value, so the coroutine owns them across its waits.
QCoro::Task<send::Outcome> sendDecision(bool approve, qint64 id, QString note,
                                        std::shared_ptr<CrmOutcome> answer)
{
    CrmOutcome result;
    if (approve)
        result = co_await PaymentAdminService::approve(id, note);
    else
        result = co_await PaymentAdminService::reject(id, note);
    *answer = result;
    co_return crm_send::outcome(result);
}

} // namespace

// Carries a decision from the click to its end. Each round asks for the narration, sends it
// through the guard and looks at the answer. Cancel, success, a timeout and pending stamp duty end
// the loop; a plain refusal starts another round with the typed text and the reason. m_deciding
// stays set while the dialog is open or the request is running.
QCoro::Task<> AdminPaymentApprovalScreen::decide(bool approve)
{
    if (m_deciding || m_loading || m_loadError || !hasSummary())
        co_return;
    // The user's own group may be rejected but not approved, the same rule that disables the
    // button.
    if (approve && m_ownGroup)
        co_return;
    QPointer<AdminPaymentApprovalScreen> self(this);
    // No second dialog or decision meanwhile.
    m_deciding = true;
    updateDecisionButtons();
    // Both are empty in the first round and carry the refused attempt into the next one.
    QString typed;
    QString failure;
    // A refusal brings the dialog back with the narration typed and why.
    for (;;) {
        const std::optional<QString> narration = co_await askNarration(approve, typed, failure);
        if (!self)
            co_return;
        // A cancelled dialog and a session that is no longer live end the same way: nothing is
        // sent and the buttons are released.
        if (!narration || !m_live->isLive()) {
            m_deciding = false;
            updateDecisionButtons();
            co_return;
        }
        const qint64 id = payment_approval::decisionPaymentId(m_rows).value_or(0);
        // The answer as the service read it: a refusal's own fields tell a pending stamp duty.
        auto answer = std::make_shared<CrmOutcome>();
        const QString note = *narration;
        // Everything is captured by value and the answer is shared, so the request does not depend
        // on this coroutine's locals. The string the guard passes in is not used.
        send::SendStep step = [approve, id, note, answer](QString) {
            return sendDecision(approve, id, note, answer);
        };
        // The text identifies the decision by action, payment and narration: approving 42 with
        // "rent" gives "approve 42 rent". Changing any of the three makes a different fingerprint.
        const QByteArray what = (approve ? QByteArray("approve ") : QByteArray("reject ")) +
                                QByteArray::number(id) + ' ' + note.toUtf8();
        // Named first: temporaries inside a co_await expression are not safe with every
        // compiler.
        QCoro::Task<send::Outcome> sending = m_decisions->run(send::fingerprint(what), step);
        const send::Outcome sent = co_await std::move(sending);
        if (!self)
            co_return;
        // The flag is cleared before the answer is examined, because load() and tellFailure()
        // below recalculate the buttons from it.
        m_deciding = false;
        if (!m_live->isLive())
            co_return;
        const CrmOutcome &outcome = *answer;
        if (sent.timedOut) {
            // The guard has told that the group may have been decided: it is read again first.
            detach(load());
            co_return;
        }
        // The buttons are not enabled again, since the screen closes. The true result tells the
        // opener that the group was decided.
        if (sent.ok()) {
            namespace look = payment_approval_look;
            approval_desk_local::message(
                this, approve ? QStringLiteral("Group approved") : QStringLiteral("Group rejected"),
                approve ? look::green : look::red, purchase_screens::kMessageMs);
            purchase_screens::closeScreen(this, true);
            co_return;
        }
        // Only an approval with a non-zero status is examined for pending stamp duty. That case
        // leaves the loop, because another narration would not settle the duty.
        if (approve && outcome.status != 0) {
            const PaymentApprovalRefusal refusal = PaymentApprovalRefusal::of(outcome);
            if (refusal.isStampPending()) {
                updateDecisionButtons();
                co_await showStampPending(refusal.message, refusal.stampPendingDeals);
                co_return;
            }
        }
        if (sent.kind == send::Outcome::Kind::Ignored)
            co_return;
        // nullopt means the outcome is unknown and the group is already being loaded again, so the
        // dialog must not come back.
        const std::optional<QString> refused = tellFailure(outcome);
        if (!refused)
            co_return;
        // tellFailure() has just enabled the buttons. There is no wait between that and this line,
        // so no click can start a second decision before the dialog opens again.
        m_deciding = true;
        updateDecisionButtons();
        typed = note;
        failure = *refused;
    }
}

// Tells the user why a decision failed and says whether it may be tried again. A returned text
// means a definite refusal that can go back into the dialog; nullopt means the outcome is unknown
// and a new load has been started.
std::optional<QString> AdminPaymentApprovalScreen::tellFailure(const CrmOutcome &outcome)
{
    namespace look = payment_approval_look;
    if (outcome.kind == ErrorKind::Timeout || outcome.kind == ErrorKind::Transport) {
        // The group may have been decided: it is read again before anything else is sent.
        approval_desk_local::message(this, m_decisions->timeoutText(false), look::red,
                                     purchase_screens::kUnknownOutcomeMs);
        detach(load());
        return std::nullopt;
    }
    // The prefix is 11 characters with its blank, so "Exception: Already decided" becomes "Already
    // decided". The same text is shown in the snack bar and returned for the dialog.
    QString text = outcome.message.trimmed();
    if (text.startsWith(QLatin1String("Exception: ")))
        text = text.mid(11);
    approval_desk_local::message(this, text, look::red, purchase_screens::kRefusalMs);
    // m_deciding is already false when decide() calls this, so the buttons become usable again.
    updateDecisionButtons();
    return text;
}

// Explains that stamp duty must be settled before approval, lists the deals concerned and offers
// the payment form. The text and the list are copies, so they stay valid while the dialog is open.
QCoro::Task<> AdminPaymentApprovalScreen::showStampPending(QString text, QStringList deals)
{
    namespace look = payment_approval_look;
    QPointer<AdminPaymentApprovalScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("stampPendingDialog"));
    const auto frame = recovery_dialogs::buildFrame(
        dialog, QStringLiteral("Settle stamp duty first"), nullptr, look::dialogWidth);
    QLabel *body = look::label(text, look::ink, look::bodyText, theme::weightRegular, dialog);
    body->setObjectName(QStringLiteral("stampPendingMessage"));
    body->setWordWrap(true);
    frame.content->addWidget(body);
    // One chip for each deal, wrapped over several lines with gaps of 6 when they do not fit. An
    // empty list leaves the area out.
    if (!deals.isEmpty()) {
        auto *chips = new QWidget(dialog);
        auto *flow = new FlowLayout(chips, 6, 6);
        for (const QString &deal : deals) {
            QLabel *chip =
                look::label(deal, look::ink, look::smallText, theme::weightMedium, chips);
            chip->setObjectName(QStringLiteral("stampPendingDeal"));
            chip->setProperty("approvalRole", QStringLiteral("chip"));
            chip->setStyleSheet(look::styleSheet());
            flow->addWidget(chip);
        }
        frame.content->addWidget(chips);
    }
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("stampPendingCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    cancel->setAutoDefault(false);
    auto *go = new QPushButton(QStringLiteral("Go to Payment Form"), dialog);
    go->setObjectName(QStringLiteral("goToPaymentForm"));
    go->setAutoDefault(false);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(go);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(go, &QPushButton::clicked, dialog, &QDialog::accept);
    QPointer<QDialog> asked(dialog);
    const int answer = co_await recovery_dialogs::run(dialog);
    // Released before the early return below, so a cancelled dialog is cleaned up too.
    if (asked)
        asked->deleteLater();
    // The screen pointer is tested first, because m_live is a member and may be read only while
    // the screen exists.
    if (!self || answer != QDialog::Accepted || !m_live->isLive())
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // Waits for the payment form and then loads the group again whatever the form returned, since
    // payments may have changed in the meantime.
    co_await nav->push(payments_routes::paymentForm());
    if (self && m_live->isLive())
        detach(load());
}
