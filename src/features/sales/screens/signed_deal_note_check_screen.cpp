/*
 * Lists the fully paid deals whose deal notes are to be checked and lets the user open the
 * documents, read the deal and mark a note verified. fetch() reads the rows into the model, the
 * proxy narrows them by chip and search text, and the delegate reports clicks in the table, which
 * one handler passes on to the methods below. verify() asks first, marks the row busy, posts
 * through the send guard and then reads the rows again, so the table follows the server and not a
 * local edit. The coroutine methods hold a QPointer to the screen and test it after a wait before
 * touching members, because the screen can be destroyed meanwhile.
 */
#include "features/sales/screens/signed_deal_note_check_screen.h"
#include "features/sales/widgets/sale_filter_chip.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/clearable_search.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/models/signed_note_check_filter.h"
#include "features/sales/models/signed_note_check_model.h"
#include "features/sales/widgets/deal_info_dialog.h"
#include "features/sales/widgets/sale_detail_look.h"
#include "features/sales/widgets/signed_note_check_delegate.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = sale_detail_look;
using namespace signed_note_check;
using Hit = SignedNoteCheckDelegate::Hit;

namespace {

// The send step of verify(): one post, with its reply turned into the outcome that the switch at
// the end of verify() reads.
QCoro::Task<send::Outcome> postVerification(qint64 saleId)
{
    const CrmOutcome result = co_await CRMService::verifySignedDealNote(saleId);
    co_return crm_send::outcome(result, QStringLiteral("Verify failed"));
}

// The check after a time-out: the desk's rows read again, the sale's row verified.
QCoro::Task<send::CheckResult> verificationShows(qint64 saleId)
{
    const CrmList reply = co_await CRMService::fetchSignedDealNoteCheck();
    // A failed read proves nothing about the post, so it is reported as unknown and not as "not
    // found".
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    for (const QJsonObject &row : reply.value) {
        // Both conditions are needed: a listed row that is still unverified means the post did not
        // take effect. The namespace is spelled out because the parameter saleId hides the
        // function of that name.
        if (signed_note_check::saleId(row) == saleId && signed_note_check::isVerified(row))
            co_return send::CheckResult::found(row);
    }
    // Reached when the sale is not in the list as well as when it is listed but unverified; the
    // two are not told apart.
    co_return send::CheckResult::notFound();
}

// Page numbers of m_results. They follow the order in which buildContent() adds the pages, table
// first and empty page second, so the two must be changed together.
enum SignedCheckResult { SignedCheckTableResult, SignedCheckEmptyResult };
// Repaint interval while a row is busy: 50 ms gives about 20 repaints a second.
constexpr int kSignedCheckSpinMs = 50;

// Asks the question and waits for the answer without blocking the event loop. The text is taken by
// value because the coroutine outlives the caller's expression. The result is true only when
// Verify was pressed and the context widget still exists.
QCoro::Task<bool> signedCheckAskToVerify(QWidget *context, QString text)
{
    QPointer<QWidget> guard(context);
    // The dialog is a child of the context and dies with it, so both are held by QPointer across
    // the wait.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("verifyConfirmDialog"));
    auto *icon = new QLabel(dialog);
    icon->setPixmap(
        icons::icon(QStringLiteral("fact_check"), look::color(look::verifySigned), look::bandIcon)
            .pixmap(look::bandIcon, look::bandIcon));
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        dialog, QStringLiteral("Verify Signed Deal Note"), icon, look::infoMaxWidth - 60);
    auto *body = look::label(text, look::ink, look::bodyText, theme::weightRegular, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    frame.content->addWidget(body);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *accept = new QPushButton(QStringLiteral("Verify"), dialog);
    accept->setObjectName(QStringLiteral("confirmVerify"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(accept);

    const int result = co_await recovery_dialogs::run(dialog);
    // Null here when the context was destroyed while the dialog was open; the dialog is then
    // already deleted.
    if (dialog)
        dialog->deleteLater();
    co_return guard &&result == QDialog::Accepted;
}

// The chip is made without text; updateChips() writes its name and count.
QPushButton *signedCheckChip(const QString &name, QWidget *parent)
{
    auto *chip = new SaleFilterChip(parent);
    chip->setObjectName(name);
    return chip;
}

} // namespace

// The model, proxy and delegate must exist before buildContent() wires them to the table, and the
// chips must exist before updateChips() writes on them. The two loads start last, when everything
// they report to is in place.
SignedDealNoteCheckScreen::SignedDealNoteCheckScreen(QWidget *parent)
    : QWidget(parent), m_model(new SignedNoteCheckModel(this)),
      m_proxy(new SignedNoteCheckFilter(this)), m_delegate(new SignedNoteCheckDelegate(this)),
      m_live(new LiveState(this, this)), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("signedDealNoteCheckScreen"));
    setProperty("saleDetailRole", QStringLiteral("page"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());
    m_proxy->setSourceModel(m_model);
    m_spin->setInterval(kSignedCheckSpinMs);
    // The tick only repaints the visible rows and changes no data. m_table is read when the timer
    // fires, so this can be connected before the table is built.
    connect(m_spin, &QTimer::timeout, this, [this] { m_table->view()->viewport()->update(); });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Signed Deal Note Check");
    bar.titleFont = look::font(look::highlightText + 2, theme::weightBold);
    bar.onRefresh = [this] { return fetch(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    m_bar = new CommonAppBar(std::move(bar), this);

    m_state = new LoadedStateView(buildContent(this), this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetch()); });

    m_verifySend =
        new send::SendGuard(this, {QStringLiteral("the verification"), QStringLiteral("recorded")});
    // verify() shows the message of a refused or failed send itself, so the guard's own error
    // display is turned off to avoid reporting it twice.
    m_verifySend->setShowsErrors(false);
    // What the guard has to say is shown as a warning whatever its tone, and dropped when the
    // screen is no longer live.
    m_verifySend->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        if (m_live->isLive())
            SnackBar::show(this, text, SnackBar::Kind::Warning);
    });

    screen_layout::barOverBody(this, m_bar, m_state);

    connect(m_model, &QAbstractItemModel::modelReset, this,
            &SignedDealNoteCheckScreen::updateChips);
    // These four signals cover row changes that come from the model, such as a reload, where no
    // chip or search handler runs to choose between the table and the empty page.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this,
            &SignedDealNoteCheckScreen::showState);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &SignedDealNoteCheckScreen::showState);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &SignedDealNoteCheckScreen::showState);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this,
            &SignedDealNoteCheckScreen::showState);

    // Gives the chips their text before the first reply arrives, for example "All (0)".
    updateChips();
    // Both start together; neither waits for the other.
    detach(loadPermissions());
    detach(fetch());
}

SignedDealNoteCheckScreen::~SignedDealNoteCheckScreen() = default;

QWidget *SignedDealNoteCheckScreen::buildContent(QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("contentPage"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(look::pagePadding, look::pagePadding, look::pagePadding,
                               look::pagePadding);
    column->setSpacing(look::sectionGap);

    // Search bar.
    const ClearableSearch search = ClearableSearch::build(
        content, "saleDetailRole", QStringLiteral("Search deal code, sale person, client or PAN"),
        look::searchHeight, look::color(look::muted), this, [this](const QString &text) {
            // showState() is called even though the proxy's signals lead there too: going from one
            // search without matches to another moves no rows, so no signal comes, yet the empty
            // text must quote the new search.
            m_proxy->setQuery(text);
            showState();
        });
    m_search = search.field;
    m_search->setMaximumWidth(look::searchMaxWidth);
    m_clear = search.clear;
    m_clear->setCursor(Qt::ArrowCursor);
    search.row->addStretch(0);
    column->addLayout(search.row);

    // Filter chips in one row that scrolls sideways.
    auto *chipRow = new QWidget(content);
    chipRow->setProperty("saleDetailRole", QStringLiteral("clear"));
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(look::lineGap * 2);
    m_pendingChip = signedCheckChip(QStringLiteral("chipPending"), chipRow);
    m_verifiedChip = signedCheckChip(QStringLiteral("chipVerified"), chipRow);
    m_allChip = signedCheckChip(QStringLiteral("chipAll"), chipRow);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // The button ids are the Filter values themselves, which lets the click handler cast the id
    // straight back to a Filter.
    m_chips->addButton(m_pendingChip, int(Filter::Pending));
    m_chips->addButton(m_verifiedChip, int(Filter::Verified));
    m_chips->addButton(m_allChip, int(Filter::All));
    // setChecked() does not raise idClicked, so the proxy is not told here. The chip checked at
    // the start has to agree with the filter the proxy starts with.
    m_pendingChip->setChecked(true);
    for (QPushButton *chip : {m_pendingChip, m_verifiedChip, m_allChip})
        chips->addWidget(chip);
    chips->addStretch(1);
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        // As with the search, switching between two empty filters moves no rows, so the empty text
        // is refreshed by hand.
        m_proxy->setFilter(Filter(id));
        showState();
    });
    auto *chipScroll = new QScrollArea(content);
    chipScroll->setProperty("saleDetailRole", QStringLiteral("scroll"));
    chipScroll->setWidget(chipRow);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + look::lineGap * 2);
    column->addWidget(chipScroll);

    // The table, or the empty state.
    m_results = new QStackedWidget(content);
    ResizableDataTable::Options options;
    options.initialWidths = {58, 160, 170, 110, 190, 120, 140, 210};
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, m_results);
    m_table->setObjectName(QStringLiteral("signedNoteTable"));
    m_table->setProperty("saleDetailRole", QStringLiteral("card"));
    QTableView *view = m_table->view();
    view->setItemDelegate(m_delegate);
    // Fixed mode keeps the user from dragging row heights; the rows share the one height set
    // below.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(look::tableRowHeight);
    view->verticalHeader()->setDefaultSectionSize(look::tableRowHeight);
    // Without tracking, the view receives mouse moves only while a button is held down.
    view->setMouseTracking(true);
    // The index belongs to the proxy. The handler reads what it needs through roles, so it never
    // has to map the index back to the source model.
    connect(m_delegate, &SignedNoteCheckDelegate::triggered, this,
            [this](const QModelIndex &index, Hit hit) {
                const QJsonObject row = index.data(RowRole).toJsonObject();
                switch (hit) {
                case Hit::DealCode:
                    openDealInfo(row);
                    break;
                case Hit::CopyCode:
                    copyable_code::copyCodeToClipboard(this, index.data(SaleCodeRole).toString(),
                                                       QStringLiteral("Deal code"));
                    break;
                case Hit::OpenDocument:
                    // Both document columns report the same hit; the column only decides what the
                    // document is called in a failure message.
                    detach(openFile(index.data(DocumentRole).toString(),
                                    index.column() == DealNoteColumn
                                        ? QStringLiteral("deal note")
                                        : QStringLiteral("signed deal note")));
                    break;
                case Hit::Verify: {
                    const QVariant id = index.data(SaleIdRole);
                    // A row that gives no sale id yields an invalid variant, and the click then
                    // does nothing.
                    if (id.isValid())
                        detach(verify(id.toLongLong()));
                    break;
                }
                case Hit::None:
                    break;
                }
            });
    m_results->addWidget(m_table);

    // Added after the table, which makes it page 1, the value of SignedCheckEmptyResult.
    m_emptyText = look::label({}, look::muted, look::sectionText, theme::weightMedium, m_results);
    m_results->addWidget(empty_state::page(m_results, QStringLiteral("fact_check"),
                                           look::color(look::faint), look::emptyIcon, m_emptyText));
    column->addWidget(m_results, 1);
    return content;
}

bool SignedDealNoteCheckScreen::canVerifyUnsigned() const
{
    return m_model->canVerifyUnsigned();
}

// A search text wins over the chip: with Verify chosen and "abc" typed, the text is No rows match
// "abc". A search of spaces alone counts as none, so the chip's own text is used.
QString SignedDealNoteCheckScreen::emptyText() const
{
    if (!m_proxy->query().trimmed().isEmpty())
        return QStringLiteral("No rows match \"") + m_proxy->query() + QLatin1Char('"');
    switch (m_proxy->filter()) {
    case Filter::Pending:
        return QStringLiteral("No signed deal notes waiting to verify");
    case Filter::Verified:
        return QStringLiteral("Nothing verified yet");
    case Filter::All:
        break;
    }
    return QStringLiteral("No fully paid deals yet");
}

// Idle counts as loading too, since no load has yet succeeded or failed at that point.
bool SignedDealNoteCheckScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Loading ||
           m_state->phase() == LoadedStateView::Phase::Idle;
}

// Depends only on the proxy's current rows, filter and query, so calling it twice for one change
// does no harm.
void SignedDealNoteCheckScreen::showState()
{
    // The filter and the search narrow the rows in place; an empty result says why.
    if (m_proxy->rowCount() == 0) {
        m_emptyText->setText(emptyText());
        m_results->setCurrentIndex(SignedCheckEmptyResult);
    } else {
        m_results->setCurrentIndex(SignedCheckTableResult);
    }
}

// The counts come from the source model and not the proxy, so they stay the same while the user
// searches or switches chips.
void SignedDealNoteCheckScreen::updateChips()
{
    const auto label = [](const QString &name, int count) {
        return name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    };
    m_pendingChip->setText(label(QStringLiteral("Verify"), m_model->pendingCount()));
    m_verifiedChip->setText(label(QStringLiteral("Verified"), m_model->verifiedCount()));
    m_allChip->setText(label(QStringLiteral("All"), m_model->rowCount()));
}

// Must follow each setBusy() call. With two rows busy, the first to finish leaves the timer
// running for the other.
void SignedDealNoteCheckScreen::updateSpinner()
{
    if (m_model->anyBusy())
        m_spin->start();
    else
        m_spin->stop();
}

// A super user gets the right at once; for others the single permission is looked up. The signal
// is sent after the model has the answer, so a listener can read canVerifyUnsigned() straight
// away.
QCoro::Task<> SignedDealNoteCheckScreen::loadPermissions()
{
    QPointer<SignedDealNoteCheckScreen> self(this);
    bool can = co_await TokenStorage::isSuperUser();
    if (!self)
        co_return;
    if (!can)
        can = co_await TokenStorage::hasPermission(QString::fromLatin1(kUnsignedRight));
    if (!self)
        co_return;
    m_model->setCanVerifyUnsigned(can);
    emit permissionsLoaded();
}

QCoro::Task<> SignedDealNoteCheckScreen::fetch()
{
    QPointer<SignedDealNoteCheckScreen> self(this);
    // The chips and the search narrow the rows in memory: every fetch is the desk again.
    const int load = m_state->beginReload();
    const CrmList reply = co_await CRMService::fetchSignedDealNoteCheck();
    // Another fetch may have begun during the wait. If refresh is pressed while load 1 is out, the
    // reply to load 1 is dropped here, without loadFinished(), and load 2 fills the table.
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        // When the reply carries no error text the status stands in, as in "Failed to load:
        // Request failed (503)".
        const QString error = reply.error.isEmpty()
                                  ? QStringLiteral("Request failed (%1)").arg(reply.status)
                                  : reply.error;
        m_state->fail(load, QStringLiteral("Failed to load: ") + error);
        emit loadFinished();
        co_return;
    }
    // A row without a readable sale id cannot be verified: it is counted, not shown.
    QList<QJsonObject> rows;
    // Starts from the rows the service already left out. If it skipped 1 and 2 more have no sale
    // id, 3 are reported.
    int skipped = reply.skipped;
    for (const QJsonObject &row : reply.value) {
        if (signed_note_check::saleId(row))
            rows.append(row);
        else
            ++skipped;
    }
    m_model->setRows(rows);
    showState();
    // The chips and the empty text stay in view for an empty desk.
    m_state->succeed(load, qMax<qsizetype>(1, rows.size()), skipped);
    emit loadFinished();
}

// Runs one verification from question to result. It returns silently when the row has left the
// model, is already busy, or is unsigned and the user lacks the right to verify unsigned notes.
QCoro::Task<> SignedDealNoteCheckScreen::verify(qint64 saleId)
{
    QPointer<SignedDealNoteCheckScreen> self(this);
    const std::optional<QJsonObject> row = m_model->rowOf(saleId);
    if (!row || m_model->isBusy(saleId))
        co_return;
    // Read once, before the question: it decides both whether the extra right is needed and which
    // wording the user confirms.
    const bool signedNote = isSigned(*row);
    if (!signedNote && !m_model->canVerifyUnsigned())
        co_return;

    const QString code = json::text(*row, QStringLiteral("sale_code"));
    const QString named = code.isEmpty() ? QStringLiteral("this deal") : code;
    const QString question =
        signedNote ? QStringLiteral("Verify the signed deal note for ") + named +
                         QStringLiteral("? It will move to Share Transfer to Client.")
                   : QStringLiteral("The client has NOT signed the deal note for ") + named +
                         QStringLiteral(" yet. Verify it anyway? It will move to Share Transfer "
                                        "to Client.");
    const bool yes = co_await signedCheckAskToVerify(this, question);
    // Busy is tested again because the dialog wait let other events run, and another verification
    // of the same sale may have started in that time.
    if (!self || !yes || m_model->isBusy(saleId))
        co_return;

    // Set before the send begins, so a further verify() call for this sale returns early until the
    // outcome is known.
    m_model->setBusy(saleId, true);
    updateSpinner();
    // The string the guard hands to the step is left unused, because the post takes the sale id
    // alone. The id is captured by value, so neither step depends on this screen.
    send::SendStep step = [saleId](QString) { return postVerification(saleId); };
    send::CheckStep check = [saleId] { return verificationShows(saleId); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_verifySend->run(send::fingerprint(QByteArray::number(saleId)), step, check);
    // The fingerprint is built from the sale id only: a repeat for the same sale has the same
    // fingerprint, and another sale has a different one.
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Cleared before the live test and for every outcome, otherwise a row could stay busy with its
    // spinner running.
    m_model->setBusy(saleId, false);
    updateSpinner();
    // The screen object can still exist when it is no longer live; then no message is shown and
    // nothing is read again.
    if (!m_live->isLive())
        co_return;
    switch (outcome.kind) {
    case send::Outcome::Kind::Done:
        SnackBar::show(this,
                       (code.isEmpty() ? QStringLiteral("Deal") : code) +
                           QStringLiteral(" verified -- moved to Share Transfer"),
                       SnackBar::Kind::Success);
        // The new state is taken from the server: this read refreshes the row, the chip counts and
        // the visible page together.
        co_await fetch();
        break;
    case send::Outcome::Kind::Unconfirmed:
        // Not settled: the rows show what the server holds before the button can send again.
        co_await fetch();
        break;
    case send::Outcome::Kind::Refused:
    case send::Outcome::Kind::Failed:
        // The rows are not read again here. The row is already free, so the user can try once
        // more.
        SnackBar::show(this, outcome.message, SnackBar::Kind::Error);
        break;
    // These two end quietly, with no message from this method and no reload.
    case send::Outcome::Kind::NotDone:
    case send::Outcome::Kind::Ignored:
        break;
    }
}

// The dialog belongs to the screen, so it may be gone before its result is handled; the guard
// prevents a call on a deleted dialog. The result code is ignored because the dialog only informs.
void SignedDealNoteCheckScreen::openDealInfo(const QJsonObject &row)
{
    auto *dialog = new DealInfoDialog(row, this);
    QPointer<DealInfoDialog> guard(dialog);
    QCoro::connect(recovery_dialogs::run(dialog), this, [guard](int) {
        if (guard)
            guard->deleteLater();
    });
}

// Both strings are taken by value because the click handler passes temporaries and does not wait
// for this coroutine.
QCoro::Task<> SignedDealNoteCheckScreen::openFile(QString address, QString what)
{
    QPointer<SignedDealNoteCheckScreen> self(this);
    QString failure;
    try {
        co_await media_auth::openRemoteDocument(this, address);
    } catch (const std::exception &e) {
        // Only the text is kept here. It is shown after the try block, once the screen is known to
        // exist and be live; an empty text means nothing is reported.
        failure = app_messages::describeApiError(e);
    }
    if (self && m_live->isLive() && !failure.isEmpty())
        SnackBar::show(this,
                       QStringLiteral("Could not open ") + what + QStringLiteral(": ") + failure,
                       SnackBar::Kind::Error);
}
