/*
 * Runs the stock desk: a header with totals, a filter bar, a table of batches and the selected
 * batch's details. load() fetches the batches, has them read off the UI thread, fetches the users,
 * and puts both on show together. rebuild() redraws from the members; refreshRows() and
 * refreshSelection() redo smaller parts. Many methods are coroutines, so after a wait they check
 * that the desk still exists, and load() also that no newer load has begun. A movement goes from
 * the panel through a check of rights to a sheet, whose action calls the server and reloads the
 * desk.
 */
#include "features/stock/screens/stock_dashboard.h"

#include "core/net/error_text.h"
#include "core/screen_openers.h"

#include "core/navigator.h"
#include "core/register/row_reader.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/stock/models/stock_rows.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/screens/available_stock_report_screen.h"
#include "features/stock/services/stock_export_helper.h"
#include "features/stock/stock_theme.h"
#include "features/stock/widgets/stock_action_sheets.h"
#include "features/stock/widgets/stock_detail_panel.h"
#include "features/stock/widgets/stock_filter_bar.h"
#include "features/stock/widgets/stock_table.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <qcoro/qcorofuture.h>

using namespace stock_models;

namespace {

const QString kManageAllStock = QStringLiteral("manage_all_stock");

QString successMessage(const CrmOutcome &outcome, const QString &fallback)
{
    const QString message = outcome.message.trimmed();
    return message.isEmpty() ? fallback : message;
}

// The check of a desk that is gone: nothing can be told.
QCoro::Task<send::CheckResult> unknownCheck()
{
    co_return send::CheckResult::unknown(QStringLiteral("the desk was closed"));
}

// A refused movement: the server's text, with the right it lacks when it names one.
QString refusalMessage(const CrmOutcome &outcome, const QString &fallback)
{
    const QString message = outcome.message.trimmed();
    const QString permission = textOf(outcome.reply.value(QStringLiteral("permission"))).trimmed();
    // With both texts present, the refusal is packed as a JSON object again so that
    // readableError() can word it from the error, permission and role together. If the permission
    // is missing, the server's message stands alone; if the message is blank, the fallback is
    // used.
    if (!message.isEmpty() && !permission.isEmpty()) {
        QJsonObject refusal;
        refusal.insert(QStringLiteral("error"), message);
        refusal.insert(QStringLiteral("permission"), permission);
        refusal.insert(QStringLiteral("role"), outcome.reply.value(QStringLiteral("role")));
        return readableError(QString::fromUtf8(QJsonDocument(refusal).toJson()));
    }
    return message.isEmpty() ? fallback : message;
}

// A movement's body: its batch and quantity over the parties' own fields.
QJsonObject stockMoveBody(qint64 batchId, qint64 quantity, QJsonObject fields)
{
    // Inserting replaces a field of the same name, so the batch and quantity given here win over
    // anything in the passed fields.
    fields.insert(QStringLiteral("batch"), batchId);
    fields.insert(QStringLiteral("quantity"), quantity);
    return fields;
}

QJsonValue stockMoveRate(std::optional<double> rate)
{
    // A missing rate is sent as an explicit null, so the key is still in the body.
    return rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null);
}

// "12 stock allocated successfully"
QString stockMovedText(qint64 quantity, const QString &moved)
{
    return QString::number(quantity) + QStringLiteral(" stock ") + moved + QStringLiteral(" successfully");
}

// "Could not allocate stock. Please try again."
QString stockMoveFailedText(const QString &move)
{
    return QStringLiteral("Could not ") + move + QStringLiteral(" stock. Please try again.");
}

} // namespace

StockDashboard::StockDashboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockDashboard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#stockDashboard { background: %1; }")
                      .arg(QColor(palette::slate50).name()));
    m_live = new LiveState(this, this);
    // The reader is kept for the desk's lifetime; load() gives it a fresh filter and sort key
    // before each read.
    m_reader = std::make_unique<register_core::RowReader<StockRecord>>(stock_rows::readFields,
                                                                       stock_rows::haystackOf);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NotificationCategoryBar(this));

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("stockTopBar"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("QWidget#stockTopBar { background: white; border-bottom: "
                                      "1px solid %1; }")
                           .arg(QColor(palette::slate200).name()));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(16, 12, 16, 12);
    topLayout->setSpacing(12);
    m_header = new StockDashboardHeader(top);
    m_filterBar = new StockFilterBar(top);
    topLayout->addWidget(m_header);
    topLayout->addWidget(m_filterBar);
    layout->addWidget(top);

    m_area = new QWidget;
    m_areaLayout = new QHBoxLayout(m_area);
    m_areaLayout->setSpacing(12);
    m_table = new StockTable(m_area);
    m_areaLayout->addWidget(m_table, 1);
    m_state = new LoadedStateView(m_area, this);
    m_state->setLoadingText(QStringLiteral("Loading stock..."));
    m_state->setEmptyText(QStringLiteral("No stock batches found"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    layout->addWidget(m_state, 1);

    connect(m_header, &StockDashboardHeader::backRequested, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
    });
    // A search changes only the rows. The header totals count all records and the filter bar keeps
    // its state, so the full rebuild() of the other filters is not needed.
    connect(m_filterBar, &StockFilterBar::searchChanged, this, [this](const QString &text) {
        m_search = text;
        refreshRows();
    });
    connect(m_filterBar, &StockFilterBar::filterChanged, this, [this](const QString &key) {
        m_filter = key;
        rebuild();
    });
    connect(m_filterBar, &StockFilterBar::userChanged, this,
            [this](const std::optional<QString> &name) {
                m_userFilter = name;
                rebuild();
            });
    connect(m_filterBar, &StockFilterBar::showSoldOutChanged, this, [this](bool on) {
        // A user who manages all stock has this switch ignored, so m_showSoldOut keeps its value
        // for them.
        if (m_canManageAll)
            return;
        m_showSoldOut = on;
        rebuild();
    });
    connect(m_filterBar, &StockFilterBar::refreshRequested, this, [this] { load(); });
    connect(m_filterBar, &StockFilterBar::exportRequested, this, [this] { exportWorkbook(); });
    connect(m_table, &StockTable::batchTapped, this,
            [this](const StockBatch &batch) { select(batch); });

    auto *find = new QShortcut(QKeySequence::Find, this);
    // The find key works while the focus is on the desk or a widget inside it, and not from
    // elsewhere in the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this,
            [this] { m_filterBar->searchField()->setFocus(Qt::ShortcutFocusReason); });
    setFocusPolicy(Qt::StrongFocus);
    setFocus();

    // The openers click the same tiles a user would, so a disabled stock tile or a hidden user
    // tile does nothing here either.
    screen_openers::declare(this, QStringLiteral("stock filter"), [this] {
        if (StockFilterTile *tile = m_filterBar->stockTile(); tile && tile->isEnabled())
            tile->click();
    });
    screen_openers::declare(this, QStringLiteral("user filter"), [this] {
        if (StockFilterTile *tile = m_filterBar->userTile(); tile && tile->isVisible())
            tile->click();
    });

    // The first rebuild puts the header and filter bar in a defined state before start() reaches
    // its first wait. Up to then m_canManageAll has its initial value.
    rebuild();
    start();
}

StockDashboard::~StockDashboard()
{
    // The sheet is opened through SheetHost and not held in the desk's layout, so it is dismissed
    // here rather than left showing a desk that is gone.
    if (m_panelSheet)
        m_panelSheet->dismiss();
}

QCoro::Task<> StockDashboard::start()
{
    QPointer<StockDashboard> self(this);
    // The right is read before the first load because currentFilter() carries it, and the rows are
    // filtered with it while they are read.
    const bool held = co_await TokenStorage::hasCrmPermission(kManageAllStock);
    if (!self)
        co_return;
    m_canManageAll = held;
    co_await load();
    if (!self || !m_live->isLive())
        co_return;
    rebuild();
}

int StockDashboard::page() const
{
    switch (m_state->phase()) {
    case LoadedStateView::Phase::Idle:
        return LoadingPage;
    case LoadedStateView::Phase::Loading:
        // A reload keeps the desk on show while it runs.
        return m_state->showsRows() ? StockPage : LoadingPage;
    case LoadedStateView::Phase::Failed:
        return ErrorPage;
    case LoadedStateView::Phase::Empty:
    case LoadedStateView::Phase::Rows:
    case LoadedStateView::Phase::Stale:
        break;
    }
    // An empty answer and a stale one both count as the stock page; the state view shows their
    // text or notice there.
    return StockPage;
}

StockDetailPanel *StockDashboard::detailPanel() const
{
    return m_panel.data();
}

QCoro::Task<> StockDashboard::load()
{
    QPointer<StockDashboard> self(this);
    // Each load takes a number, and after every wait it stops if a newer load has begun. Two quick
    // refreshes thus end with the second one's answer, even if the first one's arrives later.
    const int generation = m_loads.begin();
    // The filters narrow the rows in memory: every load is the desk again.
    const int shown = m_state->beginReload();
    m_loading = true;
    m_error.reset();
    // Redraws at once, so the header and filter bar match the loading state during the request.
    rebuild();

    const CrmBody body = co_await CRMService::fetchBatchStockBody();
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    std::optional<QString> failure;
    register_core::ReadRows<StockRecord> rows;
    StockFilter readWith;
    if (!body.ok) {
        failure = body.error;
    } else {
        // Records, search indexes, the filters' answers and the sort keys on the thread pool.
        readWith = currentFilter();
        // The filter is captured by value because this runs off the UI thread, where the desk's
        // members may change meanwhile. The sort field below is captured for the same reason.
        m_reader->setAccept(
            [readWith](const StockRecord &r) { return stock_rows::passesFilters(r, readWith); });
        const StockSortField field = m_table->model()->sortField();
        m_reader->setSortKey(m_table->model()->columnOf(field), [field](const StockRecord &r, int) {
            return StockTableModel::sortKeyOf(r, field);
        });
        rows = co_await m_reader->read(body.value);
        // A read overtaken by a newer one is marked stale and dropped without touching the model
        // or the error.
        if (!self || rows.stale || !m_loads.isCurrent(generation))
            co_return;
        // The records keep their batches' texts in the answer rather than copies.
        bool read = rows.ok;
        if (read)
            read = co_await stock_rows::shareTextsInBackground(rows.records, body.value);
        if (!self || !m_loads.isCurrent(generation))
            co_return;
        if (!read)
            failure = QStringLiteral("Unexpected answer: the stock list is not a list.");
    }
    CrmList users;
    if (!failure) {
        // The users are fetched only when the batches could be read, and a failure here fails the
        // whole load. The model is not changed until both have arrived, so rows and users come
        // from the same load.
        users = co_await CRMService::fetchCRMUsers();
        if (!self || !m_loads.isCurrent(generation))
            co_return;
        if (!users.ok)
            failure = users.error;
    }
    m_loading = false;
    if (failure) {
        m_error = readableError(*failure);
        // On failure the model, users and selection stay as they were, so rows from an earlier
        // load are still there to show.
        m_state->fail(shown, *m_error);
    } else {
        StockTableModel *model = m_table->model();
        // The user may have changed a filter during the waits. If one of the four values compared
        // here differs from those the rows were read with, the accepted set belongs to the old
        // filter and is emptied. An example is the user filter being cleared while the answer was
        // on its way.
        const StockFilter now = currentFilter();
        model->setFilter(now);
        const bool sameFilters =
            now.filter == readWith.filter && now.userFilter == readWith.userFilter &&
            now.showSoldOut == readWith.showSoldOut && now.canManageAll == readWith.canManageAll;
        if (!sameFilters)
            rows.accepted = register_core::RowSet();
        model->setRows(std::move(rows));
        m_users = users.value;
        // The selection holds a batch of the previous answer, so it is looked up again by id to
        // show the new figures. It becomes empty if the batch is gone, and also if it had no id to
        // look for.
        if (m_selected) {
            const std::optional<qint64> id = m_selected->batchId();
            std::optional<StockBatch> again;
            for (const StockRecord &r : model->records()) {
                if (id && r.batchId == id) {
                    again = r.batch();
                    break;
                }
            }
            m_selected = again;
        }
        m_state->succeed(shown, model->records().size(), rows.skipped);
    }
    // Runs after the state view has been told the result, since the header asks it whether there
    // is an answer to total.
    rebuild();
    // An overtaken load returns before this point, so the signal comes from loads that ran to
    // their end, failed ones included.
    emit loadFinished();
}

StockFilter StockDashboard::currentFilter() const
{
    StockFilter filter;
    filter.query = m_search;
    filter.filter = m_filter;
    filter.userFilter = m_userFilter;
    filter.showSoldOut = m_showSoldOut;
    filter.canManageAll = m_canManageAll;
    return filter;
}

const QList<StockRecord> &StockDashboard::records() const
{
    return m_table->model()->records();
}

QList<QJsonObject> StockDashboard::batches() const
{
    // The texts are parsed on the calling thread, which takes longer the more batches there are;
    // openAvailableReport() does the same work on the pool.
    QList<QByteArray> texts;
    texts.reserve(records().size());
    for (const StockRecord &r : records())
        texts.append(r.json());
    return stock_rows::mapsOf(texts);
}

// Returns the rows that pass the current filters, in the model's order, unlike batches(), which
// covers all records.
QList<StockBatch> StockDashboard::filteredBatches() const
{
    QList<StockBatch> shown;
    for (const StockRecord *r : m_table->model()->shownRecords())
        shown.append(r->batch());
    return shown;
}

qint64 StockDashboard::totalAllocated() const
{
    // Sums all loaded records, so filters and search do not change the figure. totalAvailable()
    // works the same way.
    qint64 sum = 0;
    for (const StockRecord &r : records())
        sum += r.allocated;
    return sum;
}

qint64 StockDashboard::totalAvailable() const
{
    qint64 sum = 0;
    for (const StockRecord &r : records())
        sum += r.available;
    return sum;
}

std::optional<QJsonObject> StockDashboard::getUserById(qint64 id) const
{
    return userById(m_users, id);
}

void StockDashboard::rebuild()
{
    // The totals of the batches on show (kept with them under the not-current notice); a first
    // load or a failed one has none to tell.
    if (m_state->showsAnswer())
        m_header->setValues(records().size(), totalAvailable(), totalAllocated());
    else
        m_header->setNoValues();
    QList<StockHeaderAction> actions;
    actions.append(
        {QStringLiteral("people"),
         m_canManageAll ? QStringLiteral("User Allocations") : QStringLiteral("My Allocations"),
         [this] { pushRoute(notification_routes::allocationList, {}); },
         notification_routes::allocationList});
    // The report covers stock of all users, so its button is added only with the right to manage
    // all stock.
    if (m_canManageAll)
        actions.append({QStringLiteral("assessment"), QStringLiteral("Available Stock Report"),
                        [this] { openAvailableReport(); }, crm_desk_routes::availableStockReport});
    m_header->setActions(actions);
    m_filterBar->setState(m_canManageAll, m_filter, m_userFilter, m_users, m_showSoldOut);
    refreshRows();
}

void StockDashboard::refreshRows()
{
    // The filter, selection and right go to the table together. The panel is placed afterwards
    // because it also depends on the selection and the right.
    m_table->showFiltered(currentFilter(), m_selected, m_canManageAll);
    placePanel();
}

void StockDashboard::refreshSelection()
{
    // Only the marked row changes here, so tapping a batch does not filter and sort the table
    // again. A null id clears the mark.
    m_table->model()->setSelectedId(m_selected ? m_selected->batchId() : std::nullopt);
    placePanel();
}

void StockDashboard::select(const std::optional<StockBatch> &batch)
{
    // The member is set first because refreshSelection() and the listeners of the signal read it.
    // Passing nothing closes the details.
    m_selected = batch;
    refreshSelection();
    emit selectionChanged();
}

// Decides where the selected batch's details go and builds the panel anew each time. An open sheet
// keeps them whatever the width; otherwise an area of 1200 px gets a side panel of 440 px, and one
// of 1000 px or less gets a sheet.
void StockDashboard::placePanel()
{
    const int inset = m_area->width() >= 700 ? 16 : 8;
    m_areaLayout->setContentsMargins(inset, inset, inset, inset);
    if (m_panelSheet) {
        if (!m_selected) {
            // Only asks the sheet to close. openNarrowSheet() is waiting for that and clears the
            // pointers when it resumes.
            m_panelSheet->dismiss();
            return;
        }
        // The open sheet shows the current selection, under the not-current notice when the
        // desk it covers is (the wide panel has the desk's own).
        QWidget *content = m_panelSheet->content();
        // The content widget is fetched before the old panel is dropped, as the new panel goes
        // into the same one.
        dropPanel();
        if (m_sheetNotice) {
            const bool stale = m_state->phase() == LoadedStateView::Phase::Stale;
            m_sheetNotice->setMessage(stale ? m_state->message() : QString());
            m_sheetNotice->setVisible(stale);
        }
        m_panel = new StockDetailPanel(*m_selected, m_canManageAll, content);
        content->layout()->addWidget(m_panel);
        wirePanel();
        return;
    }
    dropPanel();
    if (!m_selected)
        return;
    if (m_area->width() > 1000) {
        m_panel = new StockDetailPanel(*m_selected, m_canManageAll, m_area);
        m_panel->setFixedWidth(440);
        m_areaLayout->addWidget(m_panel);
        wirePanel();
    } else {
        // The sheet opens in the next turn of the event loop, not inside the resize or signal
        // being handled. Several calls may queue up, for instance from a rebuild and a resize;
        // openNarrowSheet() lets the later ones go once a sheet is there.
        QTimer::singleShot(0, this, [this] { openNarrowSheet(); });
    }
}

void StockDashboard::dropPanel()
{
    // The panel may be the sender of the signal being handled: it goes once that returns.
    if (!m_panel)
        return;
    // Hidden and taken out of its layout at once, because the deletion comes later and the old
    // panel would otherwise stand beside its successor.
    m_panel->hide();
    if (QWidget *holder = m_panel->parentWidget())
        if (holder->layout())
            holder->layout()->removeWidget(m_panel);
    m_panel->deleteLater();
    // Cleared right away, so detailPanel() does not give out a panel that is waiting to be
    // deleted.
    m_panel = nullptr;
}

void StockDashboard::wirePanel()
{
    // Connected afresh for each new panel; the connections of the dropped one end when it is
    // deleted.
    connect(m_panel, &StockDetailPanel::closeRequested, this, [this] {
        if (m_panelSheet)
            m_panelSheet->dismiss();
        select(std::nullopt);
    });
    connect(m_panel, &StockDetailPanel::assignRequested, this, [this] { openAssign(); });
    connect(m_panel, &StockDetailPanel::sellRequested, this, [this] { sell(); });
    connect(m_panel, &StockDetailPanel::transferRequested, this,
            [this](const StockUserAllocation &a) { openTransfer(a); });
    connect(m_panel, &StockDetailPanel::returnRequested, this,
            [this](const StockUserAllocation &a) { openReturn(a); });
}

QCoro::Task<> StockDashboard::openNarrowSheet()
{
    // The call was queued, so things may have changed since: the selection may be cleared, a sheet
    // already open, or the window widened past 1000 px, where the side panel takes over.
    if (!m_live->isLive() || !m_selected || m_panelSheet || m_area->width() > 1000)
        co_return;
    QPointer<StockDashboard> self(this);
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    m_sheetNotice = new NotCurrentNotice(content);
    m_sheetNotice->setObjectName(QStringLiteral("stockSheetNotCurrent"));
    m_sheetNotice->hide();
    connect(m_sheetNotice, &NotCurrentNotice::retryRequested, this, [this] { load(); });
    box->addWidget(m_sheetNotice);
    SheetOptions options;
    options.heightFactor = 0.9;
    // Over the desk's page, so that a page opened from it (Sell Shares) covers it too.
    m_panelSheet = SheetHost::open(this, content, options);
    // m_panelSheet is set now, so this call takes the open-sheet path and fills the content with
    // the panel and the notice.
    placePanel();
    QPointer<SheetHost> sheet = m_panelSheet;
    co_await sheet->result();
    if (!self)
        co_return;
    // Both pointers are cleared before select(), whose placePanel() would otherwise still treat
    // the closed sheet as open.
    m_panelSheet = nullptr;
    m_panel = nullptr;
    // Closing the sheet by hand also ends the selection. If it was cleared already, there is
    // nothing more to signal.
    if (m_live->isLive() && m_selected)
        select(std::nullopt);
}

void StockDashboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new width may change the margins or cross the 1000 px limit between side panel and
    // sheet.
    placePanel();
}

QCoro::Task<send::Outcome> StockDashboard::finishAction(CrmOutcome outcome, QString done,
                                                        QString failed)
{
    // A failed outcome with status 200 is passed on as 0, while a 403 stays 403. The desk is not
    // reloaded on this path.
    if (!outcome.ok) {
        // A 2xx whose answer could not be read confirms nothing.
        const int status = outcome.status >= 200 && outcome.status < 300 ? 0 : outcome.status;
        // Unsent: the sheet stays open with what was typed.
        const QString text = outcome.unanswered ? net::unsentText(net::Typed::Kept)
                                                : refusalMessage(outcome, failed);
        co_return send::Outcome::fromStatus(status, text, outcome.kind);
    }
    QPointer<StockDashboard> self(this);
    // The reload comes before the message, so the figures on show already include the movement
    // when success is announced. If the reload fails, the movement still counts as done, because
    // the server had confirmed it.
    co_await load();
    if (self && m_live->isLive())
        SnackBar::show(this, successMessage(outcome, done), SnackBar::Kind::Success);
    // The sheet gets its answer even if the desk was closed during the reload.
    co_return send::Outcome::done(outcome.reply);
}

QCoro::Task<send::Outcome> StockDashboard::allocate(qint64 batchId, qint64 userId, qint64 quantity,
                                                    std::optional<double> rate, QString key)
{
    // The body is complete before the first wait. The key is handed on to the service unchanged,
    // as in the other two movements.
    const QJsonObject body = stockMoveBody(
        batchId, quantity, {{QStringLiteral("user"), userId}, {QStringLiteral("rate"), stockMoveRate(rate)}});
    const CrmOutcome outcome = co_await CRMService::allocateBatch(body, key);
    co_return co_await finishAction(outcome, stockMovedText(quantity, QStringLiteral("allocated")),
                                    stockMoveFailedText(QStringLiteral("allocate")));
}

QCoro::Task<send::Outcome> StockDashboard::transferStock(qint64 batchId, qint64 fromUserId,
                                                         qint64 toUserId, qint64 quantity,
                                                         std::optional<double> rate,
                                                         QString key)
{
    // A transfer names both parties, from_user and to_user, where an allocation has the single
    // field user.
    const QJsonObject body = stockMoveBody(batchId, quantity,
                                           {{QStringLiteral("from_user"), fromUserId},
                                            {QStringLiteral("to_user"), toUserId},
                                            {QStringLiteral("rate"), stockMoveRate(rate)}});
    const CrmOutcome outcome = co_await CRMService::transferStock(body, key);
    co_return co_await finishAction(outcome, stockMovedText(quantity, QStringLiteral("transferred")),
                                    stockMoveFailedText(QStringLiteral("transfer")));
}

QCoro::Task<send::Outcome> StockDashboard::returnStock(qint64 batchId, qint64 userId,
                                                       qint64 quantity, QString key)
{
    // A return sends its user as user_id, not user as an allocation does, and carries no rate.
    const QJsonObject body = stockMoveBody(batchId, quantity, {{QStringLiteral("user_id"), userId}});
    const CrmOutcome outcome = co_await CRMService::returnStock(body, key);
    co_return co_await finishAction(outcome, stockMovedText(quantity, QStringLiteral("returned")),
                                    stockMoveFailedText(QStringLiteral("return")));
}

// Finds out whether a movement took effect by loading the desk again and comparing the user's
// current stock in the batch with the expected figure. With 40 expected, 40 held means found and
// 28 means not found.
QCoro::Task<send::CheckResult> StockDashboard::movementLanded(qint64 batchId, qint64 userId,
                                                              qint64 expected)
{
    QPointer<StockDashboard> self(this);
    co_await load();
    if (!self)
        co_return send::CheckResult::unknown(QStringLiteral("the desk was closed"));
    // A failed load leaves old records in the model, which say nothing about the movement, so the
    // result is unknown rather than not found.
    if (m_error)
        co_return send::CheckResult::unknown(*m_error);
    for (const StockRecord &r : records()) {
        if (r.batchId != batchId)
            continue;
        // A user missing from the batch's list counts as holding 0, so returning the whole
        // holding, with 0 expected, is found.
        qint64 held = 0;
        for (const StockUserAllocation &a : r.batch().users())
            if (a.userId() == userId)
                held = a.currentStock();
        if (held != expected)
            co_return send::CheckResult::notFound();
        if (m_live->isLive())
            SnackBar::show(this, QStringLiteral("The stock movement was made."),
                           SnackBar::Kind::Success);
        co_return send::CheckResult::found();
    }
    // A missing batch proves neither outcome, so it is not reported as not found.
    co_return send::CheckResult::unknown(QStringLiteral("the batch is no longer listed"));
}

stock_sheets::MoveCheck StockDashboard::moveCheck()
{
    // The check is handed to a sheet on the window, which may outlast the desk, so it holds a
    // pointer that turns null and then answers unknown.
    QPointer<StockDashboard> self(this);
    return [self](qint64 batchId, qint64 userId, qint64 expected) {
        if (self)
            return self->movementLanded(batchId, userId, expected);
        return unknownCheck();
    };
}

QCoro::Task<bool> StockDashboard::holdsRight()
{
    // Asks the storage again instead of using m_canManageAll, which start() read once, so a change
    // of rights since then counts.
    co_return co_await TokenStorage::hasCrmPermission(kManageAllStock);
}

QCoro::Task<bool> StockDashboard::ownsAllocation(StockUserAllocation allocation)
{
    const std::optional<qint64> owner = allocation.userId();
    // An allocation without a positive user id belongs to nobody, so the names are not even
    // compared.
    if (!owner || *owner <= 0)
        co_return false;
    const std::optional<QString> username = co_await TokenStorage::getUsername();
    const std::optional<QString> display = co_await TokenStorage::getDisplayName();
    // Ignores case and outer blanks, so "sales1" equals " SALES1 ". A missing or blank first name
    // matches nothing, not even another blank.
    const auto same = [](const std::optional<QString> &a, const QString &b) {
        return a && !a->trimmed().isEmpty() &&
               a->trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // When the owner is in the user list with a login name, that name alone decides. A matching
    // display name does not help then, as two users may share one.
    if (const auto user = getUserById(*owner)) {
        const QString login = textOf(user->value(QStringLiteral("username")));
        if (!login.trimmed().isEmpty())
            co_return same(username, login);
    }
    // Without a known login, the allocation's own user name is compared with both the signed-in
    // display name and the username.
    co_return same(display, allocation.userName()) || same(username, allocation.userName());
}

QCoro::Task<send::Outcome> StockDashboard::nothing()
{
    // Stands in for a movement when the desk is gone before the sheet sends it: status 0 and a
    // message, with no request made.
    co_return send::Outcome::fromStatus(0, QStringLiteral("The stock desk was closed."));
}

QCoro::Task<send::Outcome> StockDashboard::relay(QPointer<StockDashboard> self,
                                                 std::shared_ptr<QPointer<SheetHost>> sheet,
                                                 QCoro::Task<send::Outcome> action)
{
    // The action is passed on to its end even if the sheet is closed meanwhile, and its answer
    // always goes back to the caller.
    const send::Outcome answer = co_await std::move(action);
    // The sheet was closed meanwhile: its failure is shown on the desk.
    const bool failed =
        answer.kind == send::Outcome::Kind::Refused || answer.kind == send::Outcome::Kind::Failed;
    // An open sheet receives the answer itself, so the desk speaks up only when the holder is
    // empty or its sheet has closed. Successes are left out because finishAction() announces them.
    if (failed && self && self->m_live->isLive() && !(*sheet && (*sheet)->isOpen())) {
        // Nothing typed is kept once the sheet has gone.
        const QString text = answer.message == net::unsentText(net::Typed::Kept)
                                 ? net::unsentText(net::Typed::Nothing)
                                 : answer.message;
        SnackBar::show(self, text, SnackBar::Kind::Error);
    }
    co_return answer;
}

// Decides whether a movement may start. No allocation means stock is being allocated, which needs
// the right; a transfer or return is also open to the owner of the allocation.
QCoro::Task<bool> StockDashboard::mayMove(std::optional<StockUserAllocation> allocation)
{
    if (!m_selected)
        co_return false;
    QPointer<StockDashboard> self(this);
    bool allowed = co_await holdsRight();
    // Without the right, only one's own stock moves; allocating needs the right.
    if (!allowed && allocation)
        allowed = co_await ownsAllocation(*allocation);
    // The selection is checked again because it may have been cleared during the waits, and the
    // sheets to be opened read it.
    if (!self || !m_selected)
        co_return false;
    if (!allowed)
        AccessRight::showRefusal(this);
    co_return allowed;
}

QCoro::Task<std::shared_ptr<QPointer<SheetHost>>>
StockDashboard::movementSheet(std::optional<StockUserAllocation> allocation)
{
    QPointer<StockDashboard> self(this);
    // An empty result tells the caller to stop; mayMove() has by then shown any refusal due.
    const bool allowed = co_await mayMove(allocation);
    if (!allowed || !self)
        co_return std::shared_ptr<QPointer<SheetHost>>();
    // The action has to be built before its sheet exists. Both share this holder, which is empty
    // at first and gets the sheet once it is open, so relay() can later see whether it still is.
    co_return std::make_shared<QPointer<SheetHost>>();
}

stock_sheets::UserLookup StockDashboard::userLookup()
{
    QPointer<StockDashboard> self(this);
    // Looks the user up at the time of the call, so users from a later reload are found. Once the
    // desk is gone it finds nobody.
    return [self](qint64 id) { return self ? self->getUserById(id) : std::nullopt; };
}

QCoro::Task<> StockDashboard::openAssign()
{
    QPointer<StockDashboard> self(this);
    // No allocation is passed, so owning stock is not enough to open this sheet.
    const auto sheet = co_await movementSheet(std::nullopt);
    if (!sheet)
        co_return;
    // The desk is checked when the sheet sends, not when it opens, since it may have been closed
    // in between.
    stock_sheets::AllocateAction action = [self, sheet](qint64 b, qint64 u, qint64 q,
                                                        std::optional<double> r, QString key) {
        return relay(self, sheet, self ? self->allocate(b, u, q, r, key) : nothing());
    };
    *sheet = stock_sheets::showAllocationBottomSheet(window(), *m_selected, userLookup(), action,
                                                     m_users, moveCheck());
}

QCoro::Task<> StockDashboard::openTransfer(StockUserAllocation allocation)
{
    QPointer<StockDashboard> self(this);
    // Passing the allocation lets its owner transfer it without the right to manage all stock.
    const auto sheet = co_await movementSheet(allocation);
    if (!sheet)
        co_return;
    stock_sheets::TransferAction action = [self, sheet](qint64 b, qint64 from, qint64 to, qint64 q,
                                                        std::optional<double> r, QString key) {
        return relay(self, sheet,
                     self ? self->transferStock(b, from, to, q, r, key) : nothing());
    };
    *sheet = stock_sheets::showTransferBottomSheet(window(), *m_selected, allocation, userLookup(),
                                                   action, m_users, moveCheck());
}

QCoro::Task<> StockDashboard::openReturn(StockUserAllocation allocation)
{
    QPointer<StockDashboard> self(this);
    const auto sheet = co_await movementSheet(allocation);
    if (!sheet)
        co_return;
    stock_sheets::ReturnAction action = [self, sheet](qint64 b, qint64 u, qint64 q, QString key) {
        // The movement starts as soon as its coroutine is called; relay() then waits for the
        // answer and decides where a failure is shown.
        return relay(self, sheet, self ? self->returnStock(b, u, q, key) : nothing());
    };
    *sheet =
        stock_sheets::showReturnBottomSheet(window(), *m_selected, allocation, action, moveCheck());
}

QCoro::Task<> StockDashboard::sell()
{
    if (!m_selected)
        co_return;
    QVariantMap args;
    args.insert(sales_routes::argStockBatch(), m_selected->raw().toVariantMap());
    QPointer<StockDashboard> self(this);
    // The desk loads again after this wait whether or not a sale was made, as the route's result
    // is not looked at.
    co_await pushRoute(sales_routes::saleForm(), args);
    if (self)
        load();
}

QCoro::Task<> StockDashboard::openAvailableReport()
{
    // Without an answer on show the report gets no batches, and says so.
    if (!m_state->showsAnswer()) {
        co_await pushRoute(crm_desk_routes::availableStockReport, {});
        co_return;
    }
    // Every batch's map, read on the thread pool.
    QPointer<StockDashboard> self(this);
    // The texts are gathered here, on the UI thread, since the model may get new records while the
    // pool is parsing. The job then works on its own list.
    QList<QByteArray> texts;
    texts.reserve(records().size());
    for (const StockRecord &r : records())
        texts.append(r.json());
    const auto readMaps = [texts = std::move(texts)] { return stock_rows::mapsOf(texts); };
    QFuture<QList<QJsonObject>> reading =
        QtConcurrent::run(register_core::backgroundPool(), readMaps);
    QList<QJsonObject> maps = co_await reading;
    if (!self)
        co_return;
    QVariantMap args;
    // The list is stored under the name the report itself defines, wrapped in a variant with its
    // exact type. With the argument absent, the report says that the list has not loaded.
    args.insert(AvailableStockReportScreen::argBatches(), QVariant::fromValue(maps));
    co_await pushRoute(crm_desk_routes::availableStockReport, args);
}

// Route and arguments are taken by value, so they live in the coroutine while it waits, even when
// the caller does not wait for it.
QCoro::Task<> StockDashboard::pushRoute(QString route, QVariantMap args)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    co_await nav->push(route, args);
}

QCoro::Task<> StockDashboard::exportWorkbook()
{
    // A second request during an export is dropped, not queued.
    if (m_exporting)
        co_return;
    QPointer<StockDashboard> self(this);
    m_exporting = true;
    m_filterBar->setExportBusy(true);
    // The shown batches' JSON texts, shared with the answer; the workbook reads them off the
    // UI thread.
    QList<StockJsonSpan> shownBatches;
    // Only the rows on show are exported, in the table's order, so filters and search shape the
    // workbook.
    const QList<const StockRecord *> shown = m_table->model()->shownRecords();
    shownBatches.reserve(shown.size());
    for (const StockRecord *r : shown)
        shownBatches.append(r->span());
    // A copy of the search is passed along, so typing during the export does not affect it.
    const QString search = m_search;
    co_await StockExportHelper::exportBatches(this, std::move(shownBatches), search);
    if (!self)
        co_return;
    // Reached only if the desk still exists; it lets the next export start and ends the busy state
    // of the filter bar.
    m_exporting = false;
    m_filterBar->setExportBusy(false);
}
