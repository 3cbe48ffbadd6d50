/*
 * Runs the IEPF desk: a search form, a paged grid with a frozen left edge, CSV and workbook
 * exports, and the upload of a new file. A changed filter, sort or page size goes through
 * clearCacheAndLoad() to fetchData(), which answers from the page cache or the server; showPage()
 * then fills the model and updateControls() the figures. The cache is keyed by page number alone,
 * so it must be emptied when the query changes. Coroutines that touch the screen after a wait
 * first test a QPointer to it, as it may have been closed meanwhile.
 */
#include "features/iepf/screens/iepf_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/net/query.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/iepf/models/iepf_csv.h"
#include "features/iepf/models/iepf_records_model.h"
#include "features/iepf/services/iepf_service.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

#include <memory>

namespace {

constexpr std::chrono::milliseconds kDefaultPoll{2000};
// Shared by all screens and read again before each wait, so a change reaches a poll that is
// already running.
std::chrono::milliseconds g_poll = kDefaultPoll;

// Goes into the export file names, so that saving the same page again later gives a new name.
QString nowMs()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

std::chrono::milliseconds IEPFScreen::pollInterval()
{
    return g_poll;
}

// Zero or a negative interval brings back the default of 2000 ms; a zero wait would make the
// progress loop ask without a pause.
void IEPFScreen::setPollInterval(std::chrono::milliseconds interval)
{
    g_poll = interval.count() > 0 ? interval : kDefaultPoll;
}

// The order of building matters. query() reads the search form, and updateControls() reads the
// selection, m_state and the pager, so all of these must exist before the two calls at the end.
IEPFScreen::IEPFScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("iepfScreen"));
    m_live = new LiveState(this, this);
    // Restarted by each edit, so the search goes out half a second after the last keystroke and
    // not once per letter.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(500);
    connect(m_debounce, &QTimer::timeout, this, [this] { clearCacheAndLoad(1); });

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The bar is light: its icons are drawn dark, as the bar draws its own.
    const QColor ink = theme::color(palette::black);
    m_upload = new HeaderIconButton(QStringLiteral("upload_file"), ink);
    m_upload->setObjectName(QStringLiteral("iepfUpload"));
    m_download = new HeaderIconButton(QStringLiteral("download"), ink);
    m_download->setObjectName(QStringLiteral("iepfDownloadPage"));
    m_exportSelected = new HeaderIconButton(QStringLiteral("check_box"), ink);
    m_exportSelected->setObjectName(QStringLiteral("iepfExportSelected"));
    m_serverExport = new HeaderIconButton(QStringLiteral("table_view"), ink);
    m_serverExport->setObjectName(QStringLiteral("iepfServerExport"));
    connect(m_upload, &QAbstractButton::clicked, this, [this] { detach(uploadFile()); });
    connect(m_download, &QAbstractButton::clicked, this, [this] { detach(exportCurrentPage()); });
    connect(m_exportSelected, &QAbstractButton::clicked, this,
            [this] { detach(exportSelectedRows()); });
    connect(m_serverExport, &QAbstractButton::clicked, this,
            [this] { detach(exportSearchResult()); });
    m_uploadGuard = new send::SendGuard(this, {QStringLiteral("the IEPF file"),
                                               QStringLiteral("received")});
    m_uploadGuard->addControl(m_upload);
    m_uploadGuard->setShowsErrors(true);
    const QPointer<IEPFScreen> self(this);
    // Captures the QPointer and not a bare this, so a call that comes after the screen is gone
    // does nothing.
    m_uploadGuard->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            self->showMessage(text, send::toldAsFailure(tone));
    });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("IEPF Data");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    // This task ends before the rows arrive, because refresh() starts its load detached.
    bar.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            self->refresh();
        co_return;
    };
    bar.trailingActions = {m_upload, m_download, m_exportSelected, m_serverExport};
    col->addWidget(new CommonAppBar(bar, this));

    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(12, 10, 12, 8);
    bodyCol->setSpacing(8);
    bodyCol->addWidget(buildSearchPanel());

    m_model = new IEPFDataSource(this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("iepfGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode a plain click toggles a row and leaves the others selected, which is how the
    // check column is expected to behave.
    m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    m_grid->setWordWrap(true);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(42);
    m_grid->horizontalHeader()->setFixedHeight(45);
    // The check column is narrower than the record columns' minimum, kept on resize below.
    m_grid->horizontalHeader()->setMinimumSectionSize(50);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_grid->setStyleSheet(QStringLiteral("QTableView { font-size: 12px; }"
                                         "QTableView::item { padding: 0 8px; }"));
    // Must come after setModel(), which gives the view a new selection model; one fetched earlier
    // would no longer be the view's.
    m_model->setSelectionModel(m_grid->selectionModel());
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateControls(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &IEPFScreen::onHeaderClicked);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // The check column has no name and therefore no remembered width.
                const QString name = m_model->columnName(section);
                if (name.isEmpty())
                    return;
                // A drag below 80 is pushed back to 80. resizeSection() fires this handler again,
                // and that second call stores the width.
                if (size < iepf_columns::kMinWidth) {
                    m_grid->horizontalHeader()->resizeSection(section, iepf_columns::kMinWidth);
                    return;
                }
                // Kept by name and not by position, so a width survives a switch between the root
                // and non-root column sets.
                m_widths.insert(name, size);
            });

    // The check column and the first record column stay at the left when scrolling sideways:
    // a second view over the grid's left edge, sharing its model, selection and rows.
    m_frozen = new QTableView(m_grid);
    m_frozen->setObjectName(QStringLiteral("iepfFrozenColumns"));
    m_frozen->setModel(m_model);
    // With one selection model for both views, a click in either selects the row in both, and the
    // count and export button follow without a second connection.
    m_frozen->setSelectionModel(m_grid->selectionModel());
    m_frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frozen->setSelectionMode(QAbstractItemView::MultiSelection);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height and header height must equal the grid's 42 and 45, or the rows of the two views
    // no longer line up.
    m_frozen->verticalHeader()->setDefaultSectionSize(42);
    m_frozen->horizontalHeader()->setFixedHeight(45);
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setSectionsClickable(true);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bars pass raw values to each other below, and these count rows or pixels
    // depending on the mode, so both views need the same one.
    m_frozen->setVerticalScrollMode(m_grid->verticalScrollMode());
    m_frozen->setStyleSheet(m_grid->styleSheet() +
                            QStringLiteral("QTableView { border: none; border-right: 1px solid #CBD5E1; }"));
    // The grid's viewport and the frozen view are both children of the grid; the viewport has to
    // lie underneath or it would cover the strip.
    m_grid->viewport()->stackUnder(m_frozen);
    // Each bar drives the other. This does not loop, as setting a value the bar already has emits
    // nothing.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged,
            m_grid->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_grid->verticalScrollBar(), &QAbstractSlider::valueChanged,
            m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &IEPFScreen::onHeaderClicked);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFrozen(); });
    // The grid's own resize and show events lead to eventFilter(), which puts the frozen strip
    // back in place.
    m_grid->installEventFilter(this);

    // Index 0 is the grid and index 1 the loader; setExporting() switches by these numbers, so the
    // order must stay.
    m_gridStack = new QStackedWidget;
    m_gridStack->addWidget(m_grid);
    m_gridStack->addWidget(new AppLoader(40));
    m_state = new LoadedStateView(m_gridStack);
    m_state->setEmptyText(QStringLiteral("No Data Found"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load IEPF records"));
    // Retries the page asked for, not the one last shown: after a failed step from 3 to 4,
    // m_askedPage is 4 while m_page is still 3.
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(fetchData(m_askedPage)); });
    bodyCol->addWidget(m_state, 1);
    bodyCol->addWidget(buildPagination());
    col->addWidget(body, 1);

    updateControls();
    detach(fetchData(1));
}

// Stops the pending search, the page request and the progress poll. A workbook export has its own
// token, which it ties to destroyed().
IEPFScreen::~IEPFScreen()
{
    m_debounce->stop();
    m_cancel.cancel();
    m_pollCancel.cancel();
}

// autoSearch ties the box to the debounce timer. The value boxes pass false, since a half-typed
// number could fail valueProblem() and raise a message while the user is still typing. Enter
// searches at once in either case.
QLineEdit *IEPFScreen::buildSearchField(const QString &label, const QString &name, bool autoSearch)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setFixedWidth(180);
    field->setClearButtonEnabled(true);
    if (autoSearch)
        connect(field, &QLineEdit::textEdited, this, &IEPFScreen::handleAutoSearch);
    connect(field, &QLineEdit::returnPressed, this, &IEPFScreen::search);
    return field;
}

QWidget *IEPFScreen::buildSearchPanel()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("iepfSearchPanel"));
    card->setStyleSheet(QStringLiteral(
        "#iepfSearchPanel { background: white; border: 1px solid #E2E8F0; border-radius: 8px; }"));
    auto *flow = new FlowLayout(card, 10, 10);
    flow->setContentsMargins(10, 10, 10, 10);
    m_company = buildSearchField(QStringLiteral("Company"), QStringLiteral("iepfCompany"), true);
    m_investor = buildSearchField(QStringLiteral("Investor"), QStringLiteral("iepfInvestor"), true);
    m_fh = buildSearchField(QStringLiteral("Father/Husband"), QStringLiteral("iepfFh"), true);
    m_address = buildSearchField(QStringLiteral("Address"), QStringLiteral("iepfAddress"), true);
    m_pincode = buildSearchField(QStringLiteral("Pincode"), QStringLiteral("iepfPincode"), true);
    m_folio = buildSearchField(QStringLiteral("Folio"), QStringLiteral("iepfFolio"), true);
    for (QLineEdit *f : {m_company, m_investor, m_fh, m_address, m_pincode, m_folio})
        flow->addWidget(f);

    m_op = new QComboBox;
    m_op->setObjectName(QStringLiteral("iepfValueOp"));
    m_op->setFixedWidth(180);
    // The item's data, not its label, is what query() sends as the operator; empty data means no
    // value filter.
    m_op->addItem(QStringLiteral("Value Filter"), QString());
    m_op->addItem(QStringLiteral("Equal"), QStringLiteral("eq"));
    m_op->addItem(QStringLiteral("Greater Than"), QStringLiteral("gt"));
    m_op->addItem(QStringLiteral("Less Than"), QStringLiteral("lt"));
    m_op->addItem(QStringLiteral("Between"), QStringLiteral("between"));
    flow->addWidget(m_op);
    m_value = buildSearchField(QStringLiteral("Value"), QStringLiteral("iepfValue"), false);
    m_min = buildSearchField(QStringLiteral("Min Value"), QStringLiteral("iepfValueMin"), false);
    m_max = buildSearchField(QStringLiteral("Max Value"), QStringLiteral("iepfValueMax"), false);
    for (QLineEdit *f : {m_value, m_min, m_max}) {
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        flow->addWidget(f);
    }
    // Shows either the single value or the two bounds. Hiding a box keeps its text, and query()
    // still reads it.
    const auto showValueFields = [this] {
        const bool between = m_op->currentData().toString() == QLatin1String("between");
        m_value->setVisible(!between);
        m_min->setVisible(between);
        m_max->setVisible(between);
    };
    connect(m_op, &QComboBox::currentIndexChanged, this, showValueFields);
    // Run once by hand, because the index does not change at the start and all three boxes would
    // stay in view.
    showValueFields();

    auto *searchButton = new QPushButton(QStringLiteral("Search"));
    searchButton->setObjectName(QStringLiteral("iepfSearch"));
    searchButton->setIcon(icons::icon(QStringLiteral("search"), Qt::white));
    connect(searchButton, &QPushButton::clicked, this, &IEPFScreen::search);
    auto *clearButton = new QPushButton(QStringLiteral("Clear"));
    clearButton->setObjectName(QStringLiteral("iepfClear"));
    clearButton->setIcon(icons::icon(QStringLiteral("clear"), Qt::white));
    connect(clearButton, &QPushButton::clicked, this, &IEPFScreen::clearFilters);
    flow->addWidget(searchButton);
    flow->addWidget(clearButton);
    return card;
}

QWidget *IEPFScreen::buildPagination()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("iepfPagination"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const auto label = [](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_total = label("iepfTotal");
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    m_showing = label("iepfShowing");
    m_selected = label("iepfSelected");
    m_import = label("iepfImport");
    m_import->hide();
    m_pageLabel = label("iepfPageLabel");
    m_pageLabel->setFont(bold);
    // The captions are read as UTF-8, since ‹ and › lie outside Latin-1.
    const auto nav = [this](const char *name, const char *text, auto go) {
        auto *b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(34);
        connect(b, &QPushButton::clicked, this, go);
        return b;
    };
    // These steps test no range themselves; updateControls() disables the buttons at either end.
    // m_page and m_pages are read at the click, not when the button is built.
    m_first = nav("iepfFirst", "«", [this] { detach(fetchData(1)); });
    m_prev = nav("iepfPrev", "‹", [this] { detach(fetchData(m_page - 1)); });
    m_next = nav("iepfNext", "›", [this] { detach(fetchData(m_page + 1)); });
    m_last = nav("iepfLast", "»", [this] { detach(fetchData(m_pages)); });
    m_jump = new QLineEdit;
    m_jump->setObjectName(QStringLiteral("iepfPageJump"));
    m_jump->setPlaceholderText(QStringLiteral("Page"));
    m_jump->setFixedWidth(80);
    connect(m_jump, &QLineEdit::returnPressed, this, &IEPFScreen::goToTypedPage);
    m_go = new QPushButton(QStringLiteral("Go"));
    m_go->setObjectName(QStringLiteral("iepfGo"));
    connect(m_go, &QPushButton::clicked, this, &IEPFScreen::goToTypedPage);
    m_size = new QComboBox;
    m_size->setObjectName(QStringLiteral("iepfPageSize"));
    for (int s : {20, 50, 100})
        m_size->addItem(QString::number(s), s);
    // activated fires for a user's choice alone, so the setCurrentIndex() in setPageSize() does
    // not start a second load.
    connect(m_size, &QComboBox::activated, this,
            [this](int index) { setPageSize(m_size->itemData(index).toInt()); });

    for (QWidget *w : std::initializer_list<QWidget *>{m_total, m_showing, m_selected, m_import})
        line->addWidget(w);
    line->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_prev, m_pageLabel, m_next, m_last,
                                                       m_jump, m_go, m_size})
        line->addWidget(w);

    // The scroll area lets a narrow window move the row sideways instead of being forced as wide
    // as all its controls together.
    auto *scroll = new QScrollArea;
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(row->sizeHint().height() + 14);
    return scroll;
}

// A snapshot of the form, so later typing does not alter a request under way. The texts go in
// untrimmed; IepfQuery trims them when it builds the parts.
IepfQuery IEPFScreen::query() const
{
    IepfQuery q;
    q.company = m_company->text();
    q.investor = m_investor->text();
    q.fhName = m_fh->text();
    q.address = m_address->text();
    q.pincode = m_pincode->text();
    q.folio = m_folio->text();
    q.valueOp = m_op->currentData().toString();
    q.value = m_value->text();
    q.valueMin = m_min->text();
    q.valueMax = m_max->text();
    q.sortBy = m_sortBy;
    q.sortOrder = m_sortOrder;
    q.pageSize = m_pageSize;
    return q;
}

// Loads one page from the cache or the server. Each new request cancels the one before and takes
// the next m_request number, and an answer is dropped unless its number is still the current one,
// so of two quick steps just the later is shown. The page, totals and rows on show stay as they
// are until an answer is there.
QCoro::Task<> IEPFScreen::fetchData(int page)
{
    // The page and filters asked for: the same again (a refresh) keeps its rows on a failure,
    // not current; another page or filter fails to the error block.
    const QString viewKey = net::encodeQuery(query().pageParts(page));
    // The cache holds the records alone; m_pages, m_count and m_root stay as the last answer left
    // them.
    if (const auto cached = m_cache.constFind(page); cached != m_cache.cend()) {
        // The cached page supersedes a request in flight for another page.
        m_cancel.cancel();
        // Raised as well as cancelled, so that a reply which had already arrived when the cancel
        // came is also taken as outdated.
        ++m_request;
        m_page = page;
        m_askedPage = page;
        showPage(*cached);
        const int load = m_state->beginView(viewKey);
        m_state->succeed(load, m_results.size());
        updateControls();
        co_return;
    }
    const IepfQuery q = query();
    // Tested before the running request is cancelled, so a bad number leaves that request and the
    // rows on show alone.
    if (const QString problem = q.valueProblem(); !problem.isEmpty()) {
        showMessage(problem, true);
        co_return;
    }
    m_cancel.cancel();
    m_cancel = net::CancelToken::create();
    const net::CancelToken cancel = m_cancel;
    const int request = ++m_request;
    const int load = m_state->beginView(viewKey);
    m_load = load;
    m_askedPage = page;
    const QPointer<IEPFScreen> self(this);

    // Stays empty until a reply has been read. A failure is therefore told by the missing answer
    // and not by the error text, which could be empty.
    std::unique_ptr<IepfPage> answer;
    QString failure;
    bool cancelled = false;
    try {
        auto fetching = IepfService::fetchPage(q, page, cancel);
        IepfPage got = co_await std::move(fetching);
        answer = std::make_unique<IepfPage>(std::move(got));
    } catch (const net::CancelledError &) {
        cancelled = true;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // self comes first in the test: with the screen gone, m_request can no longer be read.
    if (!self || request != m_request || cancelled)
        co_return;
    if (!answer) {
        // m_page and the cache are untouched by a failure; m_askedPage alone has moved, and a
        // retry uses it.
        m_state->fail(load, failure.isEmpty() ? QStringLiteral("Request failed") : failure);
        updateControls();
        co_return;
    }
    m_cache.insert(page, answer->results);
    m_page = answer->page;
    m_pages = answer->pages;
    m_count = answer->count;
    // Must be set before showPage(), which compares it with the model's flag and picks the columns
    // by it.
    m_root = answer->isRoot;
    showPage(answer->results);
    m_state->succeed(load, m_results.size());
    updateControls();
}

void IEPFScreen::showPage(const QList<IepfRecord> &records)
{
    m_results = records;
    // Read before updateData() overwrites the model's flag; afterwards the two would agree and a
    // change could not be seen.
    const bool columnsChange = m_model->isRoot() != m_root || m_model->columnCount() <= 1;
    m_model->updateData(m_results, m_root);
    m_grid->clearSelection();
    // A section number means another column once the set changes: Value is section 16 for a root
    // user and section 10 for others. The remembered section is dropped, while the sort sent to
    // the server stays.
    if (columnsChange)
        m_sortSection = -1;
    applyColumnWidths();
}

// Watches without consuming: the grid still gets its event after the strip has been moved.
bool IEPFScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeFrozen();
    return QWidget::eventFilter(watched, event);
}

// Copies widths, size and sort mark from the grid to the frozen strip. It has to run after each
// change of the grid's size, widths or columns, as nothing else ties the geometry of the two views
// together.
void IEPFScreen::placeFrozen()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int columns = m_model->columnCount();
    // Columns are hidden anew each time, because a wider column set brings sections the strip has
    // not hidden yet.
    for (int c = 0; c < columns; ++c) {
        m_frozen->setColumnHidden(c, c > 1);
        if (c <= 1)
            m_frozen->setColumnWidth(c, header->sectionSize(c));
    }
    // With the check column at 50 and a first record column of 240, the strip is 290 wide, placed
    // just inside the grid's frame.
    const int width = header->sectionSize(0) + (columns > 1 ? header->sectionSize(1) : 0);
    const int frame = m_grid->frameWidth();
    m_frozen->setGeometry(frame, frame, width,
                          m_grid->viewport()->height() + header->height());
    // The strip shows the mark just for its own two sections; a sort by a later column is marked
    // in the grid's header.
    m_frozen->horizontalHeader()->setSortIndicatorShown(header->isSortIndicatorShown() &&
                                                        header->sortIndicatorSection() <= 1);
    m_frozen->horizontalHeader()->setSortIndicator(header->sortIndicatorSection(),
                                                   header->sortIndicatorOrder());
}

void IEPFScreen::applyColumnWidths()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // Blocks the sectionResized handlers while the widths are set, so placeFrozen() runs once at
    // the end and not once per column.
    const QSignalBlocker block(header);
    header->resizeSection(0, 50);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    const QList<IepfColumn> &columns = m_model->columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const IepfColumn &c = columns.at(i);
        // A remembered width wins over the table's default: Address starts at 350 and, once
        // dragged to 280, opens at 280 on the next page.
        const int width = m_widths.value(c.name, c.width);
        m_widths.insert(c.name, width);
        header->resizeSection(static_cast<int>(i) + 1, width);
    }
    // Goes from section to name and back to a section. With no sort section the name is empty, no
    // column matches, and the resulting -1 hides the mark.
    const int sortColumn = m_model->columnOf(m_sortSection >= 0 ? m_model->columnName(m_sortSection)
                                                                : QString());
    header->setSortIndicatorShown(sortColumn > 0);
    if (sortColumn > 0)
        header->setSortIndicator(sortColumn, m_sortOrder == QLatin1String("asc")
                                                 ? Qt::AscendingOrder
                                                 : Qt::DescendingOrder);
    placeFrozen();
}

// Serves the grid's header and the frozen strip's alike; section numbers agree because both views
// share one model.
void IEPFScreen::onHeaderClicked(int section)
{
    if (section == 0) {
        // The check column's header selects every row, or clears a full selection.
        if (m_model->rowCount() > 0 &&
            m_grid->selectionModel()->selectedRows().size() == m_model->rowCount())
            m_grid->clearSelection();
        else
            m_grid->selectAll();
        return;
    }
    const QString name = m_model->columnName(section);
    if (iepf_columns::sortKeyFor(name).isEmpty()) {
        applyColumnWidths(); // keeps the indicator where it was
        return;
    }
    // The first click on a column sorts ascending, the next on the same column descending, and so
    // on in turn; another column starts ascending again.
    const QString order = section == m_sortSection && m_sortOrder == QLatin1String("asc")
                              ? QStringLiteral("desc")
                              : QStringLiteral("asc");
    m_sortSection = section;
    // Queued after the click, as the grid's sort request.
    const QPointer<IEPFScreen> self(this);
    // Hands over the column's name and not its section, since a page arriving in between may bring
    // another column set.
    QTimer::singleShot(0, this, [self, name, order] {
        if (self)
            self->handleColumnSortFromGrid(name, order);
    });
}

void IEPFScreen::handleColumnSortFromGrid(const QString &columnName, const QString &order)
{
    const QString key = iepf_columns::sortKeyFor(columnName);
    if (key.isEmpty())
        return;
    // Looked up afresh from the name, in case the sections have moved since the click.
    m_sortSection = m_model->columnOf(columnName);
    handleSort(key, order);
}

void IEPFScreen::handleSort(const QString &sortKey, const QString &order)
{
    m_sortBy = sortKey;
    // Anything other than asc counts as desc, so no third word reaches the query.
    m_sortOrder = order == QLatin1String("asc") ? QStringLiteral("asc") : QStringLiteral("desc");
    clearCacheAndLoad(1);
}

void IEPFScreen::handleAutoSearch()
{
    m_debounce->start();
}

// The way to load after the query has changed: pages cached under the old filters would otherwise
// be shown for the new ones. Stopping the timer keeps a pending automatic search from sending the
// same request again.
void IEPFScreen::clearCacheAndLoad(int page)
{
    m_debounce->stop();
    m_cache.clear();
    detach(fetchData(page));
}

void IEPFScreen::search()
{
    clearCacheAndLoad(1);
}

void IEPFScreen::clearFilters()
{
    // clear() does not emit textEdited, so emptying the boxes starts no timer and a single load
    // follows. The sort and the page size are kept.
    for (QLineEdit *f :
         {m_company, m_investor, m_fh, m_address, m_pincode, m_folio, m_value, m_min, m_max})
        f->clear();
    m_op->setCurrentIndex(0);
    clearCacheAndLoad(1);
}

// Stays on the current page, unlike a changed filter or sort, which starts again at page 1.
void IEPFScreen::refresh()
{
    clearCacheAndLoad(m_page);
}

// Blanks, words and numbers outside 1 to m_pages are ignored without a message: with 7 pages,
// typing 8 does nothing. showsAnswer() is asked because m_pages means something only beside an
// answer.
void IEPFScreen::goToTypedPage()
{
    bool ok = false;
    const int page = m_jump->text().trimmed().toInt(&ok);
    if (ok && page >= 1 && page <= m_pages && m_state->showsAnswer())
        detach(fetchData(page));
}

// Goes back to page 1, as a page number means other rows under a new size: row 41 is on page 3 at
// 20 a page, but on page 1 at 50. Zero and negative sizes are ignored.
void IEPFScreen::setPageSize(int size)
{
    if (size <= 0)
        return;
    m_pageSize = size;
    // Keeps the box in step when the size comes from a caller; a size that is not in the list is
    // used all the same and leaves the box as it was.
    const int index = m_size->findData(size);
    if (index >= 0)
        m_size->setCurrentIndex(index);
    clearCacheAndLoad(1);
}

// The rows come in the selection model's order, which need not be the order on screen.
QList<int> IEPFScreen::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
        rows.append(i.row());
    return rows;
}

// Page 3 at 20 a page with 7 rows gives 41 - 47, and an empty page 0 - 0. The conversion to qint64
// comes before the multiplication, so a high page number does not overflow an int.
QString IEPFScreen::showingText() const
{
    const qint64 first = m_results.isEmpty() ? 0 : qint64(m_page - 1) * m_pageSize + 1;
    const qint64 last = m_results.isEmpty() ? 0 : first + m_results.size() - 1;
    return QStringLiteral("Showing : %1 - %2").arg(first).arg(last);
}

// isVisible() is also false while a parent is not shown, whereas isHidden() tells whether the
// label itself was hidden. The text is thus available before the window appears.
QString IEPFScreen::importText() const
{
    return m_import->isVisible() || !m_import->isHidden() ? m_import->text() : QString();
}

// Works out the controls from the current members and keeps nothing of its own, so it can be
// called repeatedly, and has to be called after a change of page, selection or load state.
void IEPFScreen::updateControls()
{
    // The figures of the page on show (kept under the not-current notice); none while a first
    // load runs or after a failed one, nor another page's figures beside its failure.
    const bool answered = m_state->showsAnswer();
    m_total->setText(answered ? QStringLiteral("Total : %1").arg(m_count)
                              : QStringLiteral("Total : —"));
    m_showing->setText(answered ? showingText() : QStringLiteral("Showing : —"));
    const qsizetype selected = m_grid->selectionModel()->selectedRows().size();
    m_selected->setText(QStringLiteral("Selected : %1").arg(selected));
    m_pageLabel->setText(answered ? QStringLiteral("Page %1 / %2").arg(m_page).arg(m_pages)
                                  : QStringLiteral("Page — / —"));
    // Steps and the page jump count from the page on show: off while none is.
    m_first->setEnabled(answered && m_page >= 2);
    m_prev->setEnabled(answered && m_page >= 2);
    m_next->setEnabled(answered && m_page < m_pages);
    m_last->setEnabled(answered && m_page < m_pages);
    m_jump->setEnabled(answered);
    m_go->setEnabled(answered);
    m_exportSelected->setVisible(selected > 0);
    // m_root comes from the last answer; exportSearchResult() tests it again on its own.
    m_serverExport->setVisible(m_root);
}

// Counts running exports, so that two overlapping ones keep the loader up until both are done: 0,
// 1, 2, 1, 0. qMax keeps a surplus release from taking the count below zero.
void IEPFScreen::setExporting(int delta)
{
    m_exporting = qMax(0, m_exporting + delta);
    m_gridStack->setCurrentIndex(m_exporting > 0 ? 1 : 0);
}

void IEPFScreen::showMessage(const QString &text, bool error)
{
    if (!m_live->isLive())
        return;
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Takes the rows and the name by value, as the coroutine needs them after its first wait, when a
// caller's own variables may be gone.
QCoro::Task<> IEPFScreen::saveCsv(QList<QStringList> rows, QString fileName)
{
    const QPointer<IEPFScreen> self(this);
    setExporting(1);
    QString failure;
    try {
        const QByteArray bytes = iepf_csv::write(rows);
        auto saving =
            bytes_file_saver_io::saveWithMessage(this, bytes, fileName, QStringLiteral("Saved : "));
        co_await std::move(saving);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the loader comes down either way; that is why
    // the error is kept as text and not shown in the catch.
    setExporting(-1);
    if (!failure.isEmpty())
        showMessage(failure, true);
}

QCoro::Task<> IEPFScreen::exportCurrentPage()
{
    if (m_results.isEmpty())
        co_return;
    // Built before the first wait, so stepping to another page during the save does not change the
    // file.
    const QList<QStringList> rows = iepf_csv::pageRows(m_results, m_root);
    co_await saveCsv(rows, QStringLiteral("iepf_page_%1_%2.csv").arg(m_page).arg(nowMs()));
}

QCoro::Task<> IEPFScreen::exportSelectedRows()
{
    QList<int> rows = selectedRows();
    if (rows.isEmpty())
        co_return;
    QList<IepfRecord> picked;
    for (int r : rows) {
        if (r >= 0 && r < m_model->records().size())
            picked.append(m_model->records().at(r));
    }
    // Records and flag both come from the model, so the columns written match the rows that were
    // selected. Here too the lines are finished before the first wait.
    const QList<QStringList> lines = iepf_csv::selectedRows(picked, m_model->isRoot());
    co_await saveCsv(lines, QStringLiteral("iepf_selected_rows_%1.csv").arg(nowMs()));
}

// Asks the server for a workbook of the whole search, using the filters as the form holds them at
// the click and not the page on show.
QCoro::Task<> IEPFScreen::exportSearchResult()
{
    if (!m_root)
        co_return;
    const QPointer<IEPFScreen> self(this);
    setExporting(1);
    const net::CancelToken cancel = net::CancelToken::create();
    // Closing the screen while the server is working cancels the request. The lambda holds its own
    // copy of the token and no pointer to the screen, so it can run during destruction.
    const QMetaObject::Connection closing =
        connect(this, &QObject::destroyed, [cancel] { cancel.cancel(); });
    QString failure;
    bool cancelled = false;
    try {
        auto fetching = IepfService::exportWorkbook(query(), cancel);
        const QByteArray bytes = co_await std::move(fetching);
        // The reply may come after the screen has gone, and this could then no longer be passed
        // on.
        if (self) {
            auto saving = bytes_file_saver_io::saveWithMessage(
                this, bytes, QStringLiteral("iepf_export_%1.xlsx").arg(nowMs()),
                QStringLiteral("File saved:\n"));
            co_await std::move(saving);
        }
    } catch (const net::CancelledError &) {
        cancelled = true;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // In this method the token is cancelled by the screen's end alone, so after a cancel there is
    // no loader left to take down.
    if (!self || cancelled)
        co_return;
    // Without this, each export would leave one more connection behind until the screen closes.
    disconnect(closing);
    setExporting(-1);
    if (!failure.isEmpty())
        showMessage(failure, true);
}

// Picks a file, sends it through the guard and then follows the import on the server. Picking and
// sending both wait, so the screen is tested again after each.
QCoro::Task<> IEPFScreen::uploadFile()
{
    const QPointer<IEPFScreen> self(this);
    // Tested before the dialog opens, so no second file is picked while one is still being sent.
    if (m_uploadGuard->isBusy())
        co_return;
    platform::PickOptions options;
    options.title = QStringLiteral("IEPF records (Excel)");
    options.extensions = {QStringLiteral("xlsx")};
    std::optional<platform::PickedFile> file;
    try {
        auto picking = platform::fileSelector().pickFile(options);
        file = co_await std::move(picking);
    } catch (const std::exception &e) {
        if (self)
            showMessage(app_messages::userErrorText(e), true);
        co_return;
    }
    if (!self || !file || file->path.isEmpty())
        co_return;
    // Shared with the step below, which fills it in: run() gives back just an Outcome, so the
    // session id needs this second way out.
    auto answer = std::make_shared<IepfUploadAnswer>();
    const QString path = file->path;
    const QString name = file->name;
    // Captures no pointer to the screen. A coroutine lambda reads its captures from the closure
    // object, so step has to stay alive in this frame until run() has finished.
    send::SendStep step = [answer, path, name](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto sending = IepfService::upload(path, name);
            const IepfUploadAnswer got = co_await std::move(sending);
            *answer = got;
        } catch (...) {
            // The error is turned into an Outcome here, so a failed send reaches the code below
            // through outcome.ok() and not as an exception.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done({}, answer->status);
    };
    auto running = m_uploadGuard->run(send::fingerprint(path.toUtf8()), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || !outcome.ok())
        co_return;
    m_uploadGuard->reset();
    // Without a session id there is nothing to ask the server about, so the message is all the
    // user gets.
    if (!answer->sessionId) {
        showMessage(QStringLiteral("File received, import started."), false);
        co_return;
    }
    detach(checkUploadProgress(*answer->sessionId));
}

// Asks for the import's state until it has completed or failed, a reading fails, or the poll is
// cancelled. A later upload cancels the token of the poll before it, so a single poll owns the
// label.
QCoro::Task<> IEPFScreen::checkUploadProgress(qint64 sessionId)
{
    const QPointer<IEPFScreen> self(this);
    m_pollCancel.cancel();
    m_pollCancel = net::CancelToken::create();
    // A copy, because the next upload replaces m_pollCancel and this loop must go on testing its
    // own token.
    const net::CancelToken cancel = m_pollCancel;
    m_import->setText(QStringLiteral("Import running…"));
    m_import->show();
    while (true) {
        // The wait comes before the first request too: at 2000 ms the state is first asked for two
        // seconds after the upload.
        co_await QCoro::sleepFor(pollInterval());
        if (!self || cancel.isCancelled())
            co_return;
        IepfProgress progress;
        QString failure;
        try {
            auto polling = IepfService::progress(sessionId, cancel);
            const IepfProgress got = co_await std::move(polling);
            progress = got;
        } catch (const net::CancelledError &) {
            co_return;
        } catch (const std::exception &e) {
            failure = app_messages::userErrorText(e);
        }
        if (!self || cancel.isCancelled())
            co_return;
        // One failed reading ends the poll. The label says unknown and not failed, since the
        // import itself may still be going on.
        if (!failure.isEmpty()) {
            m_import->setText(QStringLiteral("Import status unknown"));
            showMessage(QStringLiteral("Could not read the import's progress: ") + failure, true);
            co_return;
        }
        // A state other than Completed or Failed falls through both tests and goes round the loop
        // again.
        if (progress.state == IepfProgress::State::Completed) {
            m_import->setText(QStringLiteral("Import completed"));
            showMessage(QStringLiteral("Import completed."), false);
            // The cached pages date from before the import, so they are dropped and the current
            // page is read anew.
            clearCacheAndLoad(m_page);
            co_return;
        }
        if (progress.state == IepfProgress::State::Failed) {
            m_import->setText(QStringLiteral("Import failed"));
            showMessage(QStringLiteral("Import failed: ") + progress.message, true);
            co_return;
        }
    }
}
