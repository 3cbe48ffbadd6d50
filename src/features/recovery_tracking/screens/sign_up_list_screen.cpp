/*
 * Shows sign-up deals as a paged table with status tiles and filters, and lets a row's case status
 * be changed in place. load() fetches the whole list and has a SignUpListIndex built on the thread
 * pool; tiles, filters, search text and paging then work on that index in memory. Choices in the
 * filter box gather in m_pending and reach the table through m_applied, which search(), reset()
 * and pickTile() set. The screen can close or its session end while a coroutine waits, so those
 * that use the screen afterwards test a QPointer and m_live first. A status change locks only its
 * own row, by row key, until the answer is in.
 */
#include "features/recovery_tracking/screens/sign_up_list_screen.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/register/parallel.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery_tracking/models/sign_up_list_index.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/services/sign_up_list_service.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/recovery_tracking/widgets/sign_up_list_columns.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/recovery_tracking/services/tracking_http.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/wrapped_label.h"
#include "features/recovery_tracking/widgets/tracking_table_fit.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/shell/models/notification_routes.h"

#include <QComboBox>
#include <QDialog>
#include <QFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace look = recovery_tracking_look;
using recovery_approval_widgets::integerId;
using recovery_approval_widgets::valueText;

namespace {

// The table's click handler tells columns apart by title, so both titles come from
// sign_up_list_columns and are not spelled out again here.
const QString kStatusColumn = sign_up_list_columns::statusTitle();
const QString kDealColumn = sign_up_list_columns::dealTitle();

// An unset date gives the lower-case pattern as placeholder text, while 5 March 2024 gives
// 05-03-2024. Callers pass the field a separate flag that says which of the two it is showing.
QString signUpDateText(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("dd-mm-yyyy");
}

// Keeps the order of the answer, which becomes the order of the tiles, the drop-down and the row
// menu. A missing or non-array value gives an empty list; the screen then has no tiles and
// showStatusMenu() opens nothing.
QList<SignUpCaseStatus> signUpStatusesOf(const QJsonObject &answer)
{
    QList<SignUpCaseStatus> statuses;
    for (const QJsonValue &v : answer.value(QStringLiteral("case_statuses")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        statuses.append({valueText(o.value(QStringLiteral("value"))),
                         valueText(o.value(QStringLiteral("label")))});
    }
    return statuses;
}

} // namespace

// What the client and company drop-downs offer, as plain data without widgets. That lets of() run
// on a pool thread during load(), while fillFilterOptions() hands the result to the widgets on the
// window's own thread.
struct SignUpListScreen::FilterItems
{
    QList<DropdownItem> clients;
    // Client id to client code, kept apart from the items because the client drop-down asks for
    // its search keywords by item value.
    QHash<qint64, QString> clientCodes;
    QList<DropdownItem> companies;

    // Called from the pool thread in load(), and directly in changeStatus() when a replaced row
    // changes what the drop-downs must offer.
    static FilterItems of(const SignUpListIndex &index)
    {
        FilterItems items;
        items.clients.reserve(index.clients().size());
        for (const SignUpClientOption &c : index.clients()) {
            items.clients.append({c.id, c.name, c.code, {}});
            items.clientCodes.insert(c.id, c.code);
        }
        // A company has no id here: its name is both value and label, and the same text ends up in
        // m_pending.company.
        items.companies.reserve(index.companies().size());
        for (const QString &c : index.companies())
            items.companies.append({c, c, {}, {}});
        return items;
    }
};

// The index starts empty, not null, so rows() and the counts can be read before the first answer.
// Order matters: buildContent() must make m_content before LoadedStateView wraps it, and refresh()
// needs both the app bar and m_view.
SignUpListScreen::SignUpListScreen(QWidget *parent)
    : QWidget(parent), m_index(std::make_unique<SignUpListIndex>())
{
    setObjectName(QStringLiteral("signUpListScreen"));
    recovery_look::apply(this);
    // setStyleSheet() replaces the whole sheet, so the tracking rules are appended to what the
    // widget already carries.
    setStyleSheet(styleSheet() + look::styleSheet());
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Goes null when the screen is destroyed, so callbacks held by other objects can tell that it
    // is gone.
    QPointer<SignUpListScreen> self(this);
    m_appBar = recovery_form_widgets::recoveryAppBar(
        QStringLiteral("Sign Up List"),
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->load();
        },
        this);
    root->addWidget(m_appBar);
    buildContent();
    m_view = new LoadedStateView(m_content, this);
    m_view->setObjectName(QStringLiteral("signUpState"));
    connect(m_view, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });
    root->addWidget(m_view, 1);
    refresh();
    // The first load waits for the event loop, so it starts after the constructor has returned.
    // With this as context, Qt drops the call if the screen is destroyed before then.
    QTimer::singleShot(0, this, [self] {
        if (self)
            detach(self->load());
    });
}

SignUpListScreen::~SignUpListScreen() = default;

// All rows of the last good answer, before filters and search. The reference holds only until the
// next successful load() swaps the index, so don't keep it across a co_await.
const QList<QJsonObject> &SignUpListScreen::rows() const
{
    return m_index->rows();
}

// Makes the lasting widgets once and wires their signals; the data comes later through refresh().
// The tiles and the empty-list block are not made here, since showTiles() and showRows() rebuild
// them as the data changes.
void SignUpListScreen::buildContent()
{
    QPointer<SignUpListScreen> self(this);

    // Heading
    m_export = new QPushButton(QStringLiteral("Export to Excel"));
    m_export->setObjectName(QStringLiteral("signUpExport"));
    m_export->setIcon(
        recovery_look::iconLabel(QStringLiteral("download"), Qt::white, 18)->pixmap());
    pelliton_widgets::pellitonFilledStyle(m_export, recovery_look::color(look::teal));
    connect(m_export, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->exportList());
    });
    auto *header = new PellitonHeader(QStringLiteral("Sign Up List"), QString(), {m_export});
    // The subtitle depends on the answer, so its label is looked up here and filled by refresh().
    // It may stay null, which is why refresh() tests it before writing.
    m_subtitle = header->findChild<QLabel *>(QStringLiteral("pellitonSubtitle"));
    if (!m_subtitle) {
        // The header keeps its subtitle in its second label.
        const QList<QLabel *> labels = header->findChildren<QLabel *>();
        m_subtitle = labels.size() > 1 ? labels.at(1) : nullptr;
    }
    if (m_subtitle)
        m_subtitle->setObjectName(QStringLiteral("signUpSubtitle"));

    // Tiles
    m_tilesBox = new QWidget;
    m_tilesBox->setObjectName(QStringLiteral("signUpTiles"));
    m_tilesGrid = new QGridLayout(m_tilesBox);
    m_tilesGrid->setContentsMargins(0, 0, 0, 0);
    m_tilesGrid->setSpacing(look::tileGap);

    // Filter box
    m_clientBox = new SearchableDropdown;
    m_clientBox->setObjectName(QStringLiteral("filterClient"));
    m_clientBox->setHint(QStringLiteral("All clients"));
    m_clientBox->setLabel(QStringLiteral("Client name"));
    m_clientBox->setSearchHint(QStringLiteral("Search client name or code"));
    m_clientBox->setSuffix({.clearable = true});
    m_clientBox->setDetailInField(false);
    m_clientBox->setEmptyTexts(
        {QStringLiteral("No client matches \u201c%1\u201d"), QStringLiteral("No clients")});
    // Writes to m_pending only, so the table stays as it is until Search. A cleared field sends an
    // invalid value, and the ok test keeps a failed conversion, which gives 0, from being taken as
    // client id 0.
    connect(m_clientBox, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        bool ok = false;
        const qint64 id = v.toLongLong(&ok);
        m_pending.clientId = v.isValid() && ok ? std::optional<qint64>(id) : std::nullopt;
    });
    m_companyBox = new SearchableDropdown;
    m_companyBox->setObjectName(QStringLiteral("filterCompany"));
    m_companyBox->setHint(QStringLiteral("All companies"));
    m_companyBox->setLabel(QStringLiteral("Company name"));
    m_companyBox->setSearchHint(QStringLiteral("Search company"));
    m_companyBox->setSuffix({.clearable = true});
    m_companyBox->setEmptyTexts(
        {QStringLiteral("No company matches \u201c%1\u201d"), QStringLiteral("No companies")});
    // As with the client, a cleared field means no company filter, and the choice waits in
    // m_pending for Search.
    connect(m_companyBox, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        m_pending.company = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    // A plain drop-down (no search box) over the few case statuses, with a clear button.
    m_statusBox = new QComboBox;
    m_statusBox->setObjectName(QStringLiteral("filterStatus"));
    m_statusBox->setPlaceholderText(QStringLiteral("All statuses"));
    recovery_form_widgets::recoveryInput({.dropdown = true, .hint = QStringLiteral("All statuses")})
        .apply(m_statusBox);
    // activated fires only when the user picks an entry. showFilterBox() sets the index from code,
    // and with currentIndexChanged that would lead back into this handler.
    connect(m_statusBox, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_statusBox->itemData(index);
        m_pending.caseStatus = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        showFilterBox();
    });
    // A child of the drop-down, so it moves along with it; eventFilter() places it and
    // showFilterBox() decides when it shows.
    m_statusClear = new QToolButton(m_statusBox);
    m_statusClear->setObjectName(QStringLiteral("filterStatusClear"));
    m_statusClear->setText(QStringLiteral("\u2715"));
    m_statusClear->setToolTip(QStringLiteral("Clear"));
    m_statusClear->setAutoRaise(true);
    m_statusClear->setCursor(Qt::PointingHandCursor);
    m_statusClear->hide();
    // Clears the pending choice only. showFilterBox() then sets index -1, which brings back the
    // placeholder and hides this button; the table follows on the next Search.
    connect(m_statusClear, &QToolButton::clicked, this, [this] {
        m_pending.caseStatus.reset();
        showFilterBox();
    });
    // Brings the drop-down's resize events to eventFilter(), which keeps the clear button in
    // place.
    m_statusBox->installEventFilter(this);
    // Builds either date field with its clear button. fromEnd is true for the From date and false
    // for the To date, here and in pickDate().
    const auto dateField = [this, self](bool fromEnd) {
        auto *field = new RecoveryTapField(
            fromEnd ? QStringLiteral("From date") : QStringLiteral("To date"), signUpDateText({}),
            {.placeholder = true,
             .onTap =
                 [self, fromEnd] {
                     if (self)
                         detach(self->pickDate(fromEnd));
                 },
             .icon = QStringLiteral("calendar_today")});
        field->setObjectName(fromEnd ? QStringLiteral("filterFrom") : QStringLiteral("filterTo"));
        // Parented to the field because showFilterBox() finds the button there by its object name.
        auto *clear = new QToolButton(field);
        clear->setObjectName(fromEnd ? QStringLiteral("filterFromClear")
                                     : QStringLiteral("filterToClear"));
        clear->setText(QStringLiteral("\u2715"));
        clear->setToolTip(QStringLiteral("Clear"));
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, [this, fromEnd] {
            (fromEnd ? m_pending.from : m_pending.to).reset();
            showFilterBox();
        });
        // The button goes under the field if the field lays itself out in a column. The lookup by
        // name works either way, since it depends on the parent and not on the layout.
        if (auto *column = qobject_cast<QVBoxLayout *>(field->layout()))
            column->addWidget(clear, 0, Qt::AlignRight);
        return field;
    };
    m_fromField = dateField(true);
    m_toField = dateField(false);
    auto *searchButton = new QPushButton(QStringLiteral("Search"));
    searchButton->setObjectName(QStringLiteral("filterSearch"));
    pelliton_widgets::pellitonFilledStyle(searchButton, recovery_look::color(look::teal));
    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
    auto *resetButton = new QPushButton(QStringLiteral("Reset"));
    resetButton->setObjectName(QStringLiteral("filterReset"));
    pelliton_widgets::pellitonOutlinedStyle(resetButton);
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    auto *buttons = recovery_look::wrapGroup({searchButton, resetButton}, nullptr);
    auto *filterColumn = new QWidget;
    auto *filterLayout = recovery_look::columnLayout(filterColumn, look::boxPadding);
    filterLayout->addWidget(
        new RecoveryGrid({{new RecoveryField(QStringLiteral("Client name"), m_clientBox), 3},
                          {new RecoveryField(QStringLiteral("Company name"), m_companyBox), 3},
                          {new RecoveryField(QStringLiteral("Case status"), m_statusBox), 2},
                          {m_fromField, 2},
                          {m_toField, 2}}));
    filterLayout->addWidget(buttons);
    auto *filterBox = new PellitonBox(filterColumn, QMargins(look::boxPadding, look::boxPadding,
                                                             look::boxPadding, look::boxPadding));

    // List box
    auto *listColumn = new QWidget;
    auto *listLayout = recovery_look::columnLayout(listColumn, look::boxPadding);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(recovery_look::label(QStringLiteral("Show"), "label", listColumn));
    m_pageSizeBox = new QComboBox(listColumn);
    m_pageSizeBox->setObjectName(QStringLiteral("signUpPageSize"));
    // The size is stored as item data beside its text, and showRows() selects the entry by that
    // data. A size set through setPageSize() that is not listed here leaves the box with no
    // selection.
    for (int size : {10, 25, 50, 100})
        m_pageSizeBox->addItem(QString::number(size), size);
    connect(m_pageSizeBox, &QComboBox::activated, this,
            [this](int index) { setPageSize(m_pageSizeBox->itemData(index).toInt()); });
    toolbar->addWidget(m_pageSizeBox);
    toolbar->addWidget(recovery_look::label(QStringLiteral("records"), "label", listColumn));
    toolbar->addStretch(1);
    m_searchField = new QLineEdit(listColumn);
    m_searchField->setObjectName(QStringLiteral("signUpSearch"));
    m_searchField->setFixedWidth(look::listSearchWidth);
    recovery_form_widgets::recoveryDecoration(QStringLiteral("Search in list"),
                                              {.icon = QStringLiteral("search")})
        .apply(m_searchField);
    m_searchField->setPlaceholderText(QStringLiteral("Search in list"));
    // Unlike the filter box, this search narrows the table on each change of the text, without the
    // Search button.
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { setSearchText(text); });
    toolbar->addWidget(m_searchField);
    listLayout->addLayout(toolbar);

    m_model = new TrackingRowsModel(this);
    // Goes by column title and not by number, since the columns are rebuilt from the statuses and
    // the user's scope. onControl separates a click on the deal link or status pill from one
    // elsewhere in the cell; whatever is not such a click opens the agreement.
    m_table = trackingRowsTable(m_model, [self](int row, int column, bool onControl) {
        if (!self)
            return;
        const QJsonObject record = self->m_model->row(row);
        const QString title = self->m_model->columnTitle(column);
        if (title == kDealColumn && onControl) {
            detach(self->openDeal(record));
        } else if (title == kStatusColumn && onControl) {
            // Finds the pill's own rectangle so that the menu opens at its lower left corner.
            // visualRect() answers in viewport coordinates, hence the mapping through the viewport
            // and not the table.
            const QModelIndex index = self->m_model->index(row, column);
            const QRect pill = tracking_cells::controlRect(self->m_table->visualRect(index), index,
                                                           self->m_table->font());
            detach(self->showStatusMenu(record,
                                        self->m_table->viewport()->mapToGlobal(pill.bottomLeft())));
        } else {
            detach(self->openAgreement(record));
        }
    });
    // Turns the spinners of the pills whose change is in flight.
    m_spin = new QTimer(this);
    // Repaints about 16 times a second while it runs. showRows() starts it when m_changing gets
    // its first row and stops it when the set is empty, so an idle list is not repainted.
    m_spin->setInterval(60);
    connect(m_spin, &QTimer::timeout, this, [this] { m_table->viewport()->update(); });
    m_table->setObjectName(QStringLiteral("signUpTable"));
    sign_up_list_columns::setUpTable(m_table);
    m_skippedNote = recovery_form_widgets::recoveryPopupNote(QString(), listColumn);
    m_skippedNote->setObjectName(QStringLiteral("signUpSkipped"));
    m_skippedNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_skippedNote->hide();
    listLayout->addWidget(m_skippedNote);
    // The table must stay at index 0: showRows() switches back to it by that number and adds the
    // empty block after it.
    m_listBody = new QStackedWidget(listColumn);
    m_listBody->addWidget(new RecoveryTableBox(m_table));
    listLayout->addWidget(m_listBody, 1);

    auto *pagerRow = new QHBoxLayout;
    m_pager = new QLabel(listColumn);
    m_pager->setObjectName(QStringLiteral("signUpPager"));
    m_pager->setProperty("trackingRole", QStringLiteral("pager"));
    m_pager->setTextFormat(Qt::PlainText);
    pagerRow->addWidget(m_pager, 1);
    m_previous = new QPushButton(QStringLiteral("Previous"), listColumn);
    m_previous->setObjectName(QStringLiteral("signUpPrevious"));
    pelliton_widgets::pellitonOutlinedStyle(m_previous);
    connect(m_previous, &QPushButton::clicked, this, [this] { previousPage(); });
    m_next = new QPushButton(QStringLiteral("Next"), listColumn);
    m_next->setObjectName(QStringLiteral("signUpNext"));
    pelliton_widgets::pellitonOutlinedStyle(m_next);
    connect(m_next, &QPushButton::clicked, this, [this] { nextPage(); });
    pagerRow->addWidget(m_previous);
    pagerRow->addWidget(m_next);
    listLayout->addLayout(pagerRow);
    auto *listBox = new PellitonBox(listColumn, QMargins(look::boxPadding, look::boxPadding,
                                                         look::boxPadding, look::boxPadding));

    m_content = recovery_form_widgets::recoveryPage({header, m_tilesBox, filterBox, listBox});
    m_content->setObjectName(QStringLiteral("signUpContent"));
}

// Each call takes a new generation, and after each wait only the newest may go on. If Refresh
// starts generation 2 while 1 is waiting, 1 returns without touching m_loading or the rows, and 2
// finishes the job. Filters, search text and page are left alone, so a reload keeps the user's
// place.
QCoro::Task<> SignUpListScreen::load()
{
    QPointer<SignUpListScreen> self(this);
    const int generation = ++m_loadGeneration;
    // The one list again (its filters narrow it in memory): a failed reload keeps it on show,
    // not current.
    const int shown = m_view->beginReload();
    // Both flags are set before refresh() because drawsRows() reads them: a first load leaves the
    // area to the loaded state, a reload keeps the old rows drawn.
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        const QJsonObject answer = co_await SignUpListService::fetch();
        if (!self || !m_live->isLive() || generation != m_loadGeneration)
            co_return;
        // Rows that are no list fail the load; a row without a whole-number id is counted.
        const QJsonValue rowsValue = answer.value(QStringLiteral("rows"));
        // A missing rows value is a failure, while an empty array is a good answer with nothing in
        // it. Throwing here leads to the same handling as a failed request.
        if (!rowsValue.isArray())
            throw tracking_http::TrackingUnreadable();
        QJsonArray readable;
        int skipped = 0;
        for (const QJsonValue &row : rowsValue.toArray()) {
            // toObject() on something that is no object gives an empty one, so such entries are
            // counted as well. With ids 12, 0 and none at all, one row is kept and two are
            // skipped.
            if (integerId(row.toObject().value(QStringLiteral("id"))).value_or(0) > 0)
                readable.append(row);
            else
                ++skipped;
        }
        // The rows, their search texts and filter fields, the tile counts and the drop-downs'
        // options are made on the thread pool: a large list would otherwise hold the window
        // still.
        QList<SignUpCaseStatus> statuses = signUpStatusesOf(answer);
        // The shared pointer keeps this result copyable, so passing it through the future copies a
        // pointer and not the index.
        struct SignUpRowsRead
        {
            std::shared_ptr<SignUpListIndex> index;
            FilterItems items;
        };
        // Captures copies of the rows and statuses and touches no member, so the work can run to
        // its end even if the screen is destroyed meanwhile.
        std::function<SignUpRowsRead()> readRows = [rows = QJsonValue(readable), statuses] {
            SignUpRowsRead read;
            read.index = std::make_shared<SignUpListIndex>(
                SignUpListIndex::build(json::objects(rows), statuses));
            read.items = FilterItems::of(*read.index);
            return read;
        };
        QFuture<SignUpRowsRead> reading = QtConcurrent::run(std::move(readRows));
        SignUpRowsRead read = co_await reading;
        // Building the index was a second wait, so the same three conditions are tested again
        // before any member is written.
        if (!self || !m_live->isLive() || generation != m_loadGeneration)
            co_return;
        // Set only once this load is known to be the newest, so the count belongs to the rows
        // shown with it.
        m_skipped = skipped;
        applyAnswer(answer, std::move(statuses),
                    std::make_unique<SignUpListIndex>(std::move(*read.index)), read.items);
        // The page holds its own empty texts; the count of unread rows is said above the table.
        m_view->succeed(shown, 1);
    } catch (...) {
        const QString message = trackingFailureText(std::current_exception());
        if (!self || !m_live->isLive() || generation != m_loadGeneration)
            co_return;
        // When older rows are still on show the view goes stale, not failed, and m_error stays
        // unset so that drawsRows() keeps them drawn. Only a failure with no rows to fall back on
        // sets m_error.
        m_view->fail(shown, message);
        if (m_view->phase() != LoadedStateView::Phase::Stale)
            m_error = message;
    }
    // Reached after success and failure alike, but only by the newest load, so the refresh button
    // comes back once nothing is running.
    m_loading = false;
    refresh();
}

// Puts a checked answer in place without waiting in between, so statuses, rows and options change
// together. The statuses must be stored before fillStatusOptions(), which reads them from
// m_statuses.
void SignUpListScreen::applyAnswer(const QJsonObject &answer, QList<SignUpCaseStatus> statuses,
                                   std::unique_ptr<SignUpListIndex> index, const FilterItems &items)
{
    m_scope = valueText(answer.value(QStringLiteral("scope")));
    const QJsonValue canExport = answer.value(QStringLiteral("can_export"));
    // Only a JSON true shows the export button; a missing value, a text or a number counts as no.
    m_canExport = canExport.isBool() && canExport.toBool();
    const QJsonValue manager = answer.value(QStringLiteral("manager"));
    m_managerName = manager.isObject() ? valueText(manager.toObject().value(QStringLiteral("name")))
                                       : QString();
    m_statuses = std::move(statuses);
    // The old rows are freed on the thread pool.
    register_core::releaseInBackground(std::exchange(m_index, std::move(index)));
    fillFilterOptions(items);
    fillStatusOptions();
}

// False after a failed first load and while a first load runs; true during a reload with rows on
// show. refresh() and setPendingFilters() use it to leave the page alone when it is not visible.
bool SignUpListScreen::drawsRows() const
{
    // A reload of the rows on show keeps them drawn until its answer.
    return !m_error && (!m_loading || m_view->showsRows());
}

// Brings the whole page in line with the members. The refresh button is set before the early
// return, because it has to follow m_loading even when no rows are drawn.
void SignUpListScreen::refresh()
{
    recoveryShowRefresh(m_appBar, !m_loading);
    if (!drawsRows())
        return; // the loaded state shows the spinner, or the failure with Retry
    if (m_subtitle)
        m_subtitle->setText(sawAll()
                                ? QStringLiteral("Every deal, whichever Service Manager it is with")
                                : QStringLiteral("Service Manager: ") + m_managerName +
                                      QStringLiteral(" \u00b7 All clients assigned to you"));
    m_export->setVisible(m_canExport);
    showTiles();
    showFilterBox();
    showRows();
}

// Makes one tile per case status, in the order of the answer. counts() takes no filters, so the
// numbers stay the same while the table is narrowed, and a status without rows shows 0.
void SignUpListScreen::showTiles()
{
    // Deletes the old tiles at once, which also takes them out of the grid. It must therefore not
    // run from a tile's own click: pickTile() calls showRows(), which only restyles the tiles.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const QMap<QString, int> &counts = m_index->counts();
    for (const SignUpCaseStatus &s : std::as_const(m_statuses)) {
        auto *tile = new QPushButton(m_tilesBox);
        tile->setObjectName(QStringLiteral("tile_") + s.value);
        tile->setFlat(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setProperty("trackingRole", QStringLiteral("tile"));
        // An unset filter compares unequal to any value, so no tile is marked then.
        tile->setProperty("selected", m_applied.caseStatus == s.value);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(look::tilePadding, look::tilePadding, look::tilePadding,
                                   look::tilePadding);
        auto *count = new QLabel(QString::number(counts.value(s.value)), tile);
        count->setObjectName(QStringLiteral("tileCount"));
        count->setProperty("trackingRole", QStringLiteral("tileCount"));
        // Lets clicks pass through the labels to the button beneath; the dot and the text below
        // are set the same way.
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(count);
        auto *line = new QHBoxLayout;
        auto *dot = recovery_look::iconLabel(
            QStringLiteral("circle"), recovery_table_widgets::recoveryStatusColors(s.value).text,
            look::tileDot, tile);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(dot);
        auto *label = new QLabel(s.label, tile);
        label->setTextFormat(Qt::PlainText);
        label->setProperty("trackingRole", QStringLiteral("tileLabel"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label, 1);
        column->addLayout(line);
        const QString value = s.value;
        connect(tile, &QPushButton::clicked, this, [this, value] { pickTile(value); });
        // A push button's size hint comes from its own text and icon, not from a layout placed
        // inside it, so the height is worked out here. The paddings are for top, bottom and the
        // gap between the lines: 28 and 16 high with padding 12 make 80.
        tile->setMinimumHeight(count->sizeHint().height() + label->sizeHint().height() +
                               3 * look::tilePadding);
        m_tiles.append(tile);
    }
    layoutTiles();
}

// Chooses how many tiles go on a line from the width: all of them, three or two. It runs after a
// rebuild and on each resize, which may come before the grid exists. With three a line, the tile
// at index 5 goes to row 1, column 2 (5 / 3 and 5 % 3).
void SignUpListScreen::layoutTiles()
{
    if (!m_tilesGrid)
        return;
    const int width = m_tilesBox->width() > 0 ? m_tilesBox->width() : this->width();
    // At least 1 even without tiles, so the divisor in the loop below is never 0.
    const int perLine = width >= look::tilesAllWidth ? std::max<int>(1, int(m_tiles.size()))
                                                     : (width >= look::tilesThreeWidth ? 3 : 2);
    // All tiles leave the grid first, since a new number per line gives most of them another cell.
    for (QWidget *tile : std::as_const(m_tiles))
        m_tilesGrid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tilesGrid->addWidget(m_tiles[i], i / perLine, i % perLine);
        m_tiles[i]->show();
    }
}

void SignUpListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

// Acts on the status drop-down's resizes only and doesn't consume them, so the drop-down still
// handles each one itself.
bool SignUpListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The status clear button sits inside the drop-down, before its arrow.
    if (watched == m_statusBox && event->type() == QEvent::Resize) {
        const QSize size = m_statusClear->sizeHint();
        const QRect box = m_statusBox->rect();
        m_statusClear->move(box.right() - look::statusClearInset - size.width(),
                            box.center().y() - size.height() / 2 + 1);
    }
    return QWidget::eventFilter(watched, event);
}

// The keyword function keeps its own copy of the codes, because items may be gone by the time the
// user types. An id without a code gives an empty keyword.
void SignUpListScreen::fillFilterOptions(const FilterItems &items)
{
    m_clientBox->setItems(items.clients);
    m_clientBox->setItemKeywords([clientCodes = items.clientCodes](const QVariant &v) {
        return clientCodes.value(v.toLongLong());
    });
    m_companyBox->setItems(items.companies);
}

// clear() also drops the selection, so showFilterBox() runs last to put the pending status back
// after a reload.
void SignUpListScreen::fillStatusOptions()
{
    m_statusBox->clear();
    for (const SignUpCaseStatus &s : std::as_const(m_statuses))
        m_statusBox->addItem(s.label, s.value);
    showFilterBox();
}

// Writes m_pending into the filter fields. Code that changes m_pending itself, such as the clear
// buttons, pickDate() and pickTile(), calls this so the fields follow. They show what is chosen,
// which can differ from what m_applied has put in the table until Search.
void SignUpListScreen::showFilterBox()
{
    m_clientBox->setValue(m_pending.clientId ? QVariant(*m_pending.clientId) : QVariant());
    m_companyBox->setValue(m_pending.company ? QVariant(*m_pending.company) : QVariant());
    m_statusBox->setCurrentIndex(m_pending.caseStatus ? m_statusBox->findData(*m_pending.caseStatus)
                                                      : -1);
    m_statusClear->setVisible(m_statusBox->currentIndex() >= 0);
    // The second argument marks the text as a placeholder, which it is when no date is set.
    m_fromField->setText(signUpDateText(m_pending.from), !m_pending.from);
    m_toField->setText(signUpDateText(m_pending.to), !m_pending.to);
    if (auto *clear = m_fromField->findChild<QToolButton *>(QStringLiteral("filterFromClear")))
        clear->setVisible(m_pending.from.has_value());
    if (auto *clear = m_toField->findChild<QToolButton *>(QStringLiteral("filterToClear")))
        clear->setVisible(m_pending.to.has_value());
}

// The rows that pass the applied filters and the search text, across all pages. exportList() uses
// this, pageRows() gives only the page on show.
QList<QJsonObject> SignUpListScreen::visibleRows() const
{
    return m_index->visibleRows(m_applied, m_searchText);
}

// visible() gives positions in the index's rows, so only one page of rows is copied out. Pages
// count from 0: page 2 at 25 a page takes entries 50 to 74, and mid() returns fewer at the end of
// the list.
QList<QJsonObject> SignUpListScreen::pageRows() const
{
    const QList<int> &all = m_index->visible(m_applied, m_searchText);
    const int shown = sign_up_rows::shownPage(m_page, int(all.size()), m_pageSize);
    QList<QJsonObject> out;
    // The cast makes the product a 64-bit one on 64-bit platforms, so a large page number times
    // the size doesn't overflow int.
    for (int i : all.mid(qsizetype(shown) * m_pageSize, m_pageSize))
        out.append(m_index->rows().at(i));
    return out;
}

// Goes by row key and not by position, since a reload during the change may move the row.
bool SignUpListScreen::isChanging(const QJsonObject &row) const
{
    return m_changing.contains(sign_up_rows::rowKey(row));
}

// Redraws the table, pager and tile marks from the current filters, page and rows in flight;
// whatever changes one of these ends here. m_page itself is not corrected: shownPage() gives the
// page to draw, and the pager buttons go by that.
void SignUpListScreen::showRows()
{
    const int total = int(m_index->visible(m_applied, m_searchText).size());
    m_skippedNote->setText(LoadedStateView::skippedText(m_skipped));
    m_skippedNote->setVisible(m_skipped > 0);
    const int shown = sign_up_rows::shownPage(m_page, total, m_pageSize);
    // The columns are set again each time because they depend on m_changing, from which the pills
    // in flight are drawn.
    m_model->setTrackingContent(sign_up_list_columns::columns(m_statuses, m_changing, sawAll()),
                                pageRows());
    if (m_changing.isEmpty())
        m_spin->stop();
    else if (!m_spin->isActive())
        m_spin->start();
    tracking_table_fit::fitToRows(m_table);
    m_pager->setText(sign_up_rows::pagerText(m_page, total, m_pageSize));
    m_previous->setEnabled(shown > 0);
    // Pages count from 0, so with three pages Next works on pages 0 and 1 and is off on page 2. An
    // empty list turns both buttons off.
    m_next->setEnabled(shown < sign_up_rows::pageCount(total, m_pageSize) - 1);
    m_pageSizeBox->setCurrentIndex(m_pageSizeBox->findData(m_pageSize));
    // Only the mark on the existing tiles changes here, found through the status in the object
    // name. Nothing is deleted, so this can run from a tile's own click.
    for (QWidget *tile : std::as_const(m_tiles)) {
        const bool selected = m_applied.caseStatus &&
                              tile->objectName() == QStringLiteral("tile_") + *m_applied.caseStatus;
        recovery_look::setState(tile, "selected", selected);
    }

    // The block is made anew on each empty result, because its text depends on why nothing is
    // shown.
    if (m_empty) {
        m_listBody->removeWidget(m_empty);
        m_empty->setParent(nullptr);
        m_empty->deleteLater();
    }
    if (total > 0) {
        m_listBody->setCurrentIndex(0);
        return;
    }
    // If the index has rows, the filters or the search text have hidden them. If it has none, the
    // text depends on whether the user sees every deal or only their own.
    if (!m_index->isEmpty())
        m_empty = recovery_table_widgets::recoveryEmpty(
            QStringLiteral("No sign-up matches these filters."), QStringLiteral("search_off"));
    else if (sawAll())
        m_empty = recovery_table_widgets::recoveryEmpty(
            QStringLiteral("No deal has a Deal Code yet."), QStringLiteral("assignment"));
    else
        m_empty = recovery_table_widgets::recoveryEmpty(
            QStringLiteral("No deal is assigned to you yet."), QStringLiteral("assignment"));
    m_empty->setObjectName(QStringLiteral("signUpEmpty"));
    m_listBody->addWidget(m_empty);
    m_listBody->setCurrentWidget(m_empty);
}

// Sets the choices without applying them, so the table waits for search(). While no rows are drawn
// the fields are left alone, and refresh() fills them once the load is done.
void SignUpListScreen::setPendingFilters(const SignUpFilters &filters)
{
    m_pending = filters;
    if (drawsRows())
        showFilterBox();
}

void SignUpListScreen::search()
{
    // Tested only when both dates are set, and the same day twice is allowed. On an error
    // m_applied is untouched, so the table keeps its last filters.
    if (m_pending.from && m_pending.to && *m_pending.from > *m_pending.to) {
        app_messages::showErrorMessage(QStringLiteral("From date cannot be after To date."));
        return;
    }
    m_applied = m_pending;
    // The old page number belonged to another set of rows, so a new filter starts from the first
    // page.
    m_page = 0;
    showRows();
}

// Clears both the chosen and the applied filters, so the table widens at once without Search. The
// search text and the page size stay as they are.
void SignUpListScreen::reset()
{
    m_pending = {};
    m_applied = {};
    ++m_pickerGeneration;
    m_page = 0;
    showFilterBox();
    showRows();
}

// A tile applies at once and works as a switch: a second click on the selected one removes the
// filter. Only the status is copied to m_pending, so a client or date chosen but not yet searched
// for stays in its field and is not applied.
void SignUpListScreen::pickTile(const QString &status)
{
    if (m_applied.caseStatus == status)
        m_applied.caseStatus.reset();
    else
        m_applied.caseStatus = status;
    m_pending.caseStatus = m_applied.caseStatus;
    ++m_pickerGeneration;
    m_page = 0;
    showFilterBox();
    showRows();
}

// Reached from typing and from code. The comparison ends the loop between the two: setText() emits
// textChanged, which calls this again with the same text, and then the field already matches.
void SignUpListScreen::setSearchText(const QString &text)
{
    m_searchText = text;
    m_page = 0;
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    showRows();
}

// A size of 0 or less keeps the old one, which also covers a box entry without data, read as 0.
// The first page is shown again because the same page number would now begin at another row.
void SignUpListScreen::setPageSize(int size)
{
    if (size > 0)
        m_pageSize = size;
    m_page = 0;
    showRows();
}

// Counts on from the page on show and not from m_page, which may point past the end once a filter
// or reload has shortened the list.
void SignUpListScreen::nextPage()
{
    const int total = int(m_index->visible(m_applied, m_searchText).size());
    const int shown = sign_up_rows::shownPage(m_page, total, m_pageSize);
    if (shown < sign_up_rows::pageCount(total, m_pageSize) - 1)
        m_page = shown + 1;
    showRows();
}

// Goes back from the page on show: if m_page is 4 but shownPage() answers 1, one click leads to
// page 0 and not to 3.
void SignUpListScreen::previousPage()
{
    const int shown = sign_up_rows::shownPage(
        m_page, int(m_index->visible(m_applied, m_searchText).size()), m_pageSize);
    if (shown > 0)
        m_page = shown - 1;
    showRows();
}

// Opens on the pending date, or on today if none is set. Cancelling leaves that date as it was,
// and a picked one only fills the field until Search.
QCoro::Task<> SignUpListScreen::pickDate(bool fromEnd)
{
    QPointer<SignUpListScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QString title = fromEnd ? QStringLiteral("From date") : QStringLiteral("To date");
    const QDate initial = (fromEnd ? m_pending.from : m_pending.to).value_or(today);
    // Dates run from 1 January 2000 to 1 January five years ahead, so during 2025 the last one is
    // 1 January 2030. Naming the task keeps this call's temporaries out of the co_await.
    auto picking = date_pick::pickDate(this, initial, QDate(2000, 1, 1),
                                       QDate(today.year() + 5, 1, 1), {title, {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !self || !m_live->isLive())
        co_return;
    (fromEnd ? m_pending.from : m_pending.to) = *picked;
    showFilterBox();
}

// Asks a question in a dialog and gives true only for the confirm button; Cancel or closing the
// dialog gives false. Callers must test the screen again afterwards, as it may have gone while the
// question stood open.
QCoro::Task<bool> SignUpListScreen::ask(QString confirmLabel, QString message, QString title)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("signUpAsk"));
    const auto frame = recovery_dialogs::buildFrame(dialog, title, nullptr, look::askMessageWidth);
    auto *text = wrappedLabel(message, {}, QStringLiteral("signUpAskText"), dialog);
    frame.content->addWidget(text);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("signUpAskCancel"));
    // Keeps Cancel from becoming the dialog's default button, the one Enter presses.
    cancel->setAutoDefault(false);
    pelliton_widgets::pellitonOutlinedStyle(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *confirm = new QPushButton(recovery_look::plainButtonText(confirmLabel), dialog);
    confirm->setObjectName(QStringLiteral("signUpAskConfirm"));
    pelliton_widgets::pellitonFilledStyle(confirm, recovery_look::color(look::teal));
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(confirm);
    // The dialog is a child of the screen and is destroyed with it, so deleteLater() is called
    // only if it still exists after the wait.
    QPointer<QDialog> shown(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    if (shown)
        shown->deleteLater();
    co_return code == QDialog::Accepted;
}

// Opens nothing while the row's last change is in flight or when there are no statuses to offer.
// popup() returns at once, so the menu outlives this call and deletes itself on closing.
QCoro::Task<> SignUpListScreen::showStatusMenu(QJsonObject row, QPoint at)
{
    if (isChanging(row) || m_statuses.isEmpty())
        co_return;
    QPointer<SignUpListScreen> self(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("signUpStatusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString current = valueText(row.value(QStringLiteral("case_status")));
    for (const SignUpCaseStatus &s : std::as_const(m_statuses)) {
        QAction *action = menu->addAction(
            recovery_look::iconLabel(QStringLiteral("circle"),
                                     recovery_table_widgets::recoveryStatusColors(s.value).text,
                                     look::menuDot)
                ->pixmap(),
            s.label);
        action->setCheckable(true);
        // The current status is ticked but can still be chosen; changeStatus() then returns
        // without asking or sending.
        action->setChecked(s.value == current);
        const QString value = s.value;
        // The action holds its own copies of the row and the value, since it may fire long after
        // this function has ended and the list has been reloaded.
        connect(action, &QAction::triggered, this, [self, row, value] {
            if (self)
                detach(self->changeStatus(row, value));
        });
    }
    menu->popup(at);
    co_return;
}

namespace {

// Turns the service call into an outcome, with a failure text in place of an exception. It uses
// copies of its arguments and knows nothing of the screen.
QCoro::Task<send::Outcome> sendCaseStatus(qint64 saleId, QString dealCode, QString caseStatus)
{
    return recovery_send::savedOutcome(
        [saleId, dealCode, caseStatus] {
            return SignUpListService::setCaseStatus(saleId, dealCode, caseStatus);
        },
        [](std::exception_ptr error) {
            return trackingSaveFailureText(error, net::Typed::Nothing);
        });
}

// After a change timed out: the list read again shows the row with the new case status.
QCoro::Task<send::CheckResult> findCaseStatus(QString rowKey, QString caseStatus)
{
    const QJsonObject answer = co_await SignUpListService::fetch();
    for (const QJsonObject &row : json::objects(answer.value(QStringLiteral("rows")))) {
        if (sign_up_rows::rowKey(row) != rowKey)
            continue;
        // Found means the row already has the status that was asked for, and the fresh row goes
        // back with the result.
        if (valueText(row.value(QStringLiteral("case_status"))) == caseStatus)
            co_return send::CheckResult::found(row);
        // The row was there with another status, so the rest is not searched and the change counts
        // as not found, just as when no row has the key.
        break;
    }
    co_return send::CheckResult::notFound();
}

} // namespace

// Does nothing without an id, for the status the row already has, or while the row is changing. A
// deal without a Status Update is sent to that screen; any other is confirmed, locked by its key,
// sent and then replaced in the index by the reply.
QCoro::Task<> SignUpListScreen::changeStatus(QJsonObject row, QString status)
{
    const std::optional<qint64> id = integerId(row.value(QStringLiteral("id")));
    if (!id || status == valueText(row.value(QStringLiteral("case_status"))) || isChanging(row))
        co_return;
    QPointer<SignUpListScreen> self(this);
    const QString code = valueText(row.value(QStringLiteral("deal_code")));
    const QString label = sign_up_rows::statusLabel(m_statuses, status);
    const std::optional<qint64> updates = integerId(row.value(QStringLiteral("updates")));
    // A missing or unreadable count is treated as 0, so such a row is sent to the Status Update
    // screen and not changed from here.
    if (updates.value_or(0) == 0) {
        const bool open = co_await ask(
            QStringLiteral("Open Status Update"),
            code +
                QStringLiteral(" has no Status Update yet. Its case status is set with its "
                               "first, which also needs the RTA Level Status. Open Status "
                               "Update for it, with the case status set to ") +
                label + QStringLiteral("?"),
            QStringLiteral("No Status Update yet"));
        if (open && self && m_live->isLive())
            co_await openDeal(row, status);
        co_return;
    }
    const bool confirmed = co_await ask(
        QStringLiteral("Mark ") + label,
        valueText(row.value(QStringLiteral("client_name"))) + QStringLiteral(" \u00b7 ") +
            valueText(row.value(QStringLiteral("company"))) +
            QStringLiteral("\n\nThis records a Status Update dated today: ") + code +
            QStringLiteral("'s last one carried forward, with the case status set to ") + label +
            QStringLiteral("."),
        QStringLiteral("Mark ") + code + QStringLiteral(" as ") + label + QStringLiteral("?"));
    if (!confirmed || !self || !m_live->isLive())
        co_return;
    const QString key = sign_up_rows::rowKey(row);
    // A reference into m_rowSends, so creating the guard also stores it under the row's key. Each
    // row has its own, which lets several rows change at the same time; the screen is their
    // parent.
    send::SendGuard *&guard = m_rowSends[key];
    if (!guard)
        guard = new send::SendGuard(this,
                                    {QStringLiteral("the case status"), QStringLiteral("changed")});
    // The isChanging() test above ran before the question was asked, so the row is tested again
    // now that the user has answered.
    if (guard->isBusy())
        co_return;
    // The key goes in before showRows(), so the pill is drawn as changing and the spin timer
    // starts before the request is sent.
    m_changing.insert(key);
    showRows();
    const qint64 saleId = *id;
    // This step and the check below capture values and not the screen, so neither depends on it
    // while the request runs.
    send::SendStep step = [saleId, code, status](QString) {
        return sendCaseStatus(saleId, code, status);
    };
    send::CheckStep check = [key, status] { return findCaseStatus(key, status); };
    // The fingerprint covers the deal code and the new status, so choosing another status for the
    // same deal gives a different one.
    const QJsonObject body{{QStringLiteral("deal_code"), code},
                           {QStringLiteral("case_status"), status}};
    const QByteArray fingerprint = send::fingerprint(body);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<send::Outcome> sending = guard->run(fingerprint, step, check);
    const send::Outcome outcome = co_await sending;
    if (!self || !m_live->isLive())
        co_return;
    // The row is looked up by its key once more, since a reload may have swapped the index during
    // the wait and its old position would no longer count.
    if (outcome.ok()) {
        // The tile counts follow the row; the options only when its client or companies
        // changed.
        if (m_index->replaceRow(m_index->indexOfKey(key), outcome.reply))
            fillFilterOptions(FilterItems::of(*m_index));
        app_messages::showSuccessMessage(code + QStringLiteral(" is now ") + label +
                                         QStringLiteral("."));
    }
    // Runs after a failure too, so the spinner stops and the row can be changed again. The tiles
    // are rebuilt as well because a success moves a deal from one count to another.
    m_changing.remove(key);
    showTiles();
    showFilterBox();
    showRows();
}

// Opens the Status Update screen on this deal and reads the list again afterwards, since an update
// saved there can change the row. Without a whole-number id or a navigator nothing opens.
QCoro::Task<> SignUpListScreen::openDeal(QJsonObject row, std::optional<QString> caseStatus)
{
    const std::optional<qint64> id = integerId(row.value(QStringLiteral("id")));
    Navigator *nav = Navigator::of(this);
    if (!id || !nav)
        co_return;
    QPointer<SignUpListScreen> self(this);
    QVariantMap args{
        {notification_routes::argDealId, *id},
        {notification_routes::argDealCode, valueText(row.value(QStringLiteral("deal_code")))}};
    // The argument is left out when no status was chosen, so a plain click on the deal link passes
    // no preset.
    if (caseStatus)
        args.insert(notification_routes::argCaseStatus, *caseStatus);
    co_await nav->push(notification_routes::physicalShareStatusUpdate, args);
    if (self && m_live->isLive())
        co_await load();
}

// Opens the sale's detail page by id alone. Unlike openDeal(), it doesn't read the list again
// afterwards.
QCoro::Task<> SignUpListScreen::openAgreement(QJsonObject row)
{
    const std::optional<qint64> id = integerId(row.value(QStringLiteral("id")));
    Navigator *nav = Navigator::of(this);
    if (!id || !nav)
        co_return;
    const QVariantMap args{{notification_routes::argDealId, *id}};
    co_await nav->push(notification_routes::physicalShareSaleDetail, args);
}

// Exports the filtered rows of all pages, not just the one on show. The right to export is tested
// here too, because hiding the button doesn't stop a call from code.
QCoro::Task<> SignUpListScreen::exportList()
{
    if (!m_canExport)
        co_return;
    const QList<QJsonObject> rows = visibleRows();
    if (rows.isEmpty()) {
        app_messages::showErrorMessage(QStringLiteral("There is nothing to export."));
        co_return;
    }
    // A failed export ends in a message. Nothing after the wait uses the screen, so no test of it
    // is needed here.
    try {
        co_await ReportExportHelper::exportExcel(
            this, sign_up_rows::exportHeaders(sawAll()), QStringLiteral("Sign_Up_List"),
            sign_up_rows::exportRows(rows, m_statuses, sawAll()));
    } catch (...) {
        app_messages::showErrorMessage(trackingFailureText(std::current_exception()));
    }
}
