/*
 * Shows the party ledger: type and name pickers, the lines of the picked group, and a summary
 * under them. loadLedger() fetches the answer into m_book, which holds the selection; the pickers
 * change m_book, and refresh() then redraws everything from it, so the widgets never hold state of
 * their own that matters. fitColumns() keeps the summary cells under the table columns. Exports
 * copy the book's current figures and are refused while a load or another export runs or after a
 * failed load. Loads and exports are coroutines that may outlive the screen, so they check a
 * QPointer after waiting.
 */
#include "features/accounting/ledger/ledger_screen.h"

#include "core/widgets/pull_to_refresh.h"
#include "core/async.h"
#include "core/export/letterhead.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/money.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/screen_layout.h"
#include "features/accounting/accounting_routes.h"
#include "features/accounting/ledger/book_cell_delegate.h"
#include "features/accounting/ledger/book_files.h"
#include "features/accounting/ledger/ledger_export.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor kHeader(0x00, 0x43, 0x46);
const QColor kPage(0xE9, 0xF1, 0xF2);

// Read as plain text, so no character in it is taken for markup.
QLabel *summaryCell(const QString &text, bool bold, Qt::Alignment align, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-size: 13px; color: rgba(0,0,0,222); %1")
                             .arg(bold ? QStringLiteral("font-weight: bold;") : QString()));
    return label;
}

// A summary line: the label over the Date and Particular columns, then Dr and Cr; the cells
// take the widths of the columns (cells receives label, Dr, Cr and the Balance spare).
QWidget *summaryLine(const QString &text, bool bold, QLabel **debit, QLabel **credit,
                     QList<QWidget *> &cells, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    auto *label = summaryCell(text, bold, Qt::AlignRight, line);
    label->setContentsMargins(0, 0, 8, 0);
    *debit = summaryCell(QString(), bold, Qt::AlignRight, line);
    *credit = summaryCell(QString(), bold, Qt::AlignRight, line);
    (*debit)->setContentsMargins(0, 0, 10, 0);
    (*credit)->setContentsMargins(0, 0, 10, 0);
    // Holds the width of the Balance column, so Dr and Cr end where their table columns end.
    auto *spare = new QWidget(line);
    row->addWidget(label);
    row->addWidget(*debit);
    row->addWidget(*credit);
    row->addWidget(spare);
    row->addStretch(1);
    // fitColumns() walks this list in steps of four and relies on exactly this order.
    cells << label << *debit << *credit << spare;
    return line;
}

} // namespace

// Builds the widgets from top to bottom, then shows the empty book and starts the first load.
// refresh() has to come after the table, the stack and the summary exist, because it writes to all
// of them.
LedgerScreen::LedgerScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_lines(new LedgerLinesModel(this))
{
    setObjectName(QStringLiteral("ledgerScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ledgerScreen { background: %1; }").arg(kPage.name()));

    // Application bar: the bell, then Account Statement, refresh, Excel and PDF.
    auto *statement = new HeaderIconButton(QStringLiteral("receipt_long"), Qt::white);
    statement->setObjectName(QStringLiteral("ledgerStatementAction"));
    statement->setToolTip(QStringLiteral("Account Statement"));
    route_gate::bind(statement, accounting_routes::accountStatement(),
                     QStringLiteral("Account Statement: ") + route_gate::defaultReason());
    connect(statement, &QAbstractButton::clicked, this,
            [this] { detach(Navigator::of(this)->push(accounting_routes::accountStatement())); });
    m_refresh = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    m_refresh->setObjectName(QStringLiteral("ledgerRefreshAction"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(loadLedger()); });
    m_excel = new HeaderIconButton(QStringLiteral("download"), Qt::white);
    m_excel->setObjectName(QStringLiteral("ledgerExcelAction"));
    m_excel->setToolTip(QStringLiteral("Excel"));
    connect(m_excel, &QAbstractButton::clicked, this, [this] { detach(exportExcel()); });
    m_pdf = new HeaderIconButton(QStringLiteral("picture_as_pdf"), Qt::white);
    m_pdf->setObjectName(QStringLiteral("ledgerPdfAction"));
    m_pdf->setToolTip(QStringLiteral("PDF"));
    connect(m_pdf, &QAbstractButton::clicked, this, [this] { detach(exportPdf()); });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Ledger");
    bar.backgroundColor = kHeader;
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.trailingActions = {statement, m_refresh, m_excel, m_pdf};
    auto *appBar = new CommonAppBar(bar, this);

    // Pickers.
    auto *pickers = new QFrame(this);
    pickers->setObjectName(QStringLiteral("ledgerPickers"));
    pickers->setStyleSheet(QStringLiteral("#ledgerPickers { background: white; }"));
    m_typePicker = new QComboBox(pickers);
    m_typePicker->setObjectName(QStringLiteral("ledgerTypePicker"));
    m_typePicker->setPlaceholderText(QStringLiteral("Select Type"));
    m_namePicker = new QComboBox(pickers);
    m_namePicker->setObjectName(QStringLiteral("ledgerNamePicker"));
    m_namePicker->setPlaceholderText(QStringLiteral("Select Name"));
    for (QComboBox *picker : {m_typePicker, m_namePicker}) {
        // The width follows the minimum length below instead of the longest entry, so a long party
        // name cannot force the window wider.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(12);
        picker->setMinimumHeight(36);
    }
    auto *pickerLayout = new QVBoxLayout(pickers);
    pickerLayout->setContentsMargins(12, 10, 12, 10);
    pickerLayout->setSpacing(8);
    pickerLayout->addWidget(m_typePicker);
    pickerLayout->addWidget(m_namePicker);
    connect(m_typePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // fillPickers() changes the index itself and sets m_filling meanwhile; without this test a
        // refill would be taken for a user's choice. A negative index means nothing is picked.
        if (m_filling || index < 0)
            return;
        m_book.selectType(m_typePicker->itemText(index));
        refresh();
    });
    connect(m_namePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        // The item data is the index into groups(), not the row in the picker, since the picker
        // lists just the groups of one type.
        m_book.selectGroup(m_namePicker->itemData(index).toInt());
        refresh();
    });

    // Lines.
    m_view = new QTableView(this);
    pull_to_refresh::attach(m_view, [this] { detach(loadLedger()); });
    m_view->setObjectName(QStringLiteral("ledgerLines"));
    m_view->setModel(m_lines);
    m_view->setItemDelegate(new BookCellDelegate(8, 10, 0, m_view));
    m_view->verticalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    // fitColumns() shares out the visible width, so sideways scrolling is not offered.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->verticalHeader()->setDefaultSectionSize(34);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Fixed keeps the user from dragging a column away from the summary cells below it.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setFixedHeight(40);
    m_view->setStyleSheet(
        QStringLiteral("QTableView { border: none; background: white; font-size: 13px;"
                       " color: rgba(0,0,0,222); }"
                       "QHeaderView::section { background: %1; color: white; font-weight: bold;"
                       " font-size: 13px; border: none; padding-left: 8px; padding-right: 10px; }")
            .arg(kHeader.name()));
    // The viewport is watched rather than the screen, because it also changes width when the
    // vertical scroll bar comes or goes.
    m_view->viewport()->installEventFilter(this);

    auto *noData = new QLabel(QStringLiteral("No Data"), this);
    noData->setObjectName(QStringLiteral("ledgerNoData"));
    noData->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noData->setContentsMargins(0, 120, 0, 0);
    noData->setStyleSheet(QStringLiteral("background: white; font-size: 14px;"));
    m_listStack = new QStackedWidget(this);
    // The order matters: refresh() and showsNoData() take page 0 for the lines and page 1 for the
    // "No Data" text.
    m_listStack->addWidget(m_view);
    m_listStack->addWidget(noData);

    // Summary.
    auto *summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("ledgerSummary"));
    summary->setStyleSheet(QStringLiteral("#ledgerSummary { background: white; }"));
    // Its cells take the widths of the columns, which follow the window: the summary asks for
    // no width of its own, or the window could never be made narrower again.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(0, 4, 0, 4);
    summaryLayout->setSpacing(0);
    // Each call appends four cells, so Total owns entries 0 to 3 of m_summaryCells and Closing
    // Balance 4 to 7.
    summaryLayout->addWidget(summaryLine(QStringLiteral("Total"), false, &m_totalDebit,
                                         &m_totalCredit, m_summaryCells, summary));
    auto *divider = new QFrame(summary);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    summaryLayout->addWidget(divider);
    summaryLayout->addWidget(summaryLine(QStringLiteral("Closing Balance"), true, &m_closingDebit,
                                         &m_closingCredit, m_summaryCells, summary));
    m_totalDebit->setObjectName(QStringLiteral("ledgerTotalDebit"));
    m_totalCredit->setObjectName(QStringLiteral("ledgerTotalCredit"));
    m_closingDebit->setObjectName(QStringLiteral("ledgerClosingDebit"));
    m_closingCredit->setObjectName(QStringLiteral("ledgerClosingCredit"));

    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(pickers);
    contentLayout->addWidget(m_listStack, 1);
    contentLayout->addWidget(summary);

    // The state view wraps pickers, lines and summary together, so loading and failure apply to
    // the body as a whole while the application bar stays outside.
    m_state = new LoadedStateView(content, this);
    m_state->setObjectName(QStringLiteral("ledgerState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadLedger()); });

    screen_layout::barOverBody(this, appBar, m_state);

    setExportsEnabled(false);
    refresh();
    detach(loadLedger());
}

LedgerScreen::~LedgerScreen() = default;

// Fetches the ledger, replaces the groups in m_book and redraws. A reply that has been overtaken
// by a newer load ends without touching the screen and without loadFinished; a failure or a
// success emits it.
QCoro::Task<> LedgerScreen::loadLedger()
{
    // The screen may be destroyed during the co_await, and the coroutine would then resume with a
    // dangling this.
    QPointer<LedgerScreen> self(this);
    // The ledger is one view: every load is a reload, and its failure keeps the groups on show,
    // not current, with the exports off.
    const int load = m_state->beginReload();
    // Stays false until the new groups are in, so after a failed reload exportsEnabled() refuses
    // although the old lines are still on show.
    m_loaded = false;
    setExportsEnabled(false);
    auto task = CRMService::fetchLedger();
    const CrmObject reply = co_await std::move(task);
    // self is tested first, because m_live and m_state are members of the screen. isCurrent()
    // drops the reply of an older load, so two quick refreshes cannot end with the earlier answer
    // on top.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        // A refusal says so; other failures keep the short text and never the raw body.
        // The status says what kind of failure it was (a refusal, the server, a gateway).
        QString text = reply.status > 0
                           ? QStringLiteral("Failed to load ledger (%1).").arg(reply.status)
                           : QStringLiteral("Failed to load ledger.");
        // A 403 reads "Failed to load ledger (403)." followed by the server's own reason; a 500
        // stops after the number.
        if (reply.status == 403 && !reply.error.isEmpty())
            text += QLatin1Char(' ') + reply.error;
        m_state->fail(load, text);
        emit loadFinished();
        co_return;
    }
    const QJsonValue list = reply.value.value(QStringLiteral("ledger"));
    // A missing or null "ledger" passes as an empty ledger; any other value that is not an array
    // is a malformed answer and fails, leaving the old groups in place.
    if (!list.isUndefined() && !list.isNull() && !list.isArray()) {
        m_state->fail(load, QStringLiteral("Failed to load ledger."));
        emit loadFinished();
        co_return;
    }
    int skipped = 0;
    // setGroups() keeps the user's pick where the answer still holds it, so refresh() must come
    // after it to show the right selection.
    m_book.setGroups(LedgerBook::parse(reply.value, &skipped));
    refresh();
    m_loaded = true;
    setExportsEnabled(true);
    // The pickers and the summary stay in view over an empty ledger, which says "No Data".
    m_state->succeed(load, 1, skipped);
    emit loadFinished();
}

// Rebuilds both pickers from m_book and selects what the book has picked. It runs inside the
// pickers' own change handlers, so m_filling must be set before the first clear() and reset only
// after the last setCurrentIndex().
void LedgerScreen::fillPickers()
{
    m_filling = true;
    m_typePicker->clear();
    const QStringList types = m_book.types();
    m_typePicker->addItems(types);
    // indexOf() gives -1 for a type not in the list, which leaves the picker on its placeholder.
    m_typePicker->setCurrentIndex(types.indexOf(m_book.selectedType()));
    m_namePicker->clear();
    int current = -1;
    for (const LedgerBook::NameEntry &entry : m_book.names()) {
        // Compared by group index, since two groups may share a name. count() is read before the
        // entry is added and so is the row it is about to take. With no group picked, current
        // stays -1 and the placeholder shows.
        if (entry.group == m_book.selectedGroup())
            current = m_namePicker->count();
        m_namePicker->addItem(entry.label, entry.group);
    }
    m_namePicker->setCurrentIndex(current);
    m_filling = false;
}

// Redraws everything that depends on m_book and has to be called after each change to it. It reads
// the book and never changes it.
void LedgerScreen::refresh()
{
    fillPickers();
    m_lines->setLines(m_book.lines());
    // Reads the row count after setLines(), so the page matches the new lines. Choosing a type
    // alone picks no group, and that shows "No Data" as well.
    m_listStack->setCurrentIndex(m_lines->rowCount() > 0 ? 0 : 1);
    const LedgerTotals totals = m_book.totals();
    m_totalDebit->setText(ledger_text::cell(totals.debit));
    m_totalCredit->setText(ledger_text::cell(totals.credit));
    // A closing of -2500 shows 2,500.00 under Cr and nothing under Dr. Unlike in the exported
    // files, a zero closing is blank on both sides, because cell() returns no text for zero.
    const bool credit = money::toPaise(totals.closing) < 0;
    m_closingDebit->setText(credit ? QString() : ledger_text::cell(totals.closing));
    m_closingCredit->setText(credit ? ledger_text::cell(-totals.closing) : QString());
    fitColumns();
}

// Divides the viewport's width by the flex shares, which add up to 19. At 960 pixels the first
// four columns get 151, 303, 151 and 151, rounded down, and Balance takes the remaining 204, so no
// gap is left at the right edge.
void LedgerScreen::fitColumns()
{
    const int width = m_view->viewport()->width();
    int total = 0;
    for (int c = 0; c < LedgerLinesModel::ColumnCount; ++c)
        total += LedgerLinesModel::flex(c);
    int used = 0;
    for (int c = 0; c < LedgerLinesModel::ColumnCount; ++c) {
        const int w = c + 1 == LedgerLinesModel::ColumnCount
                          ? width - used
                          : width * LedgerLinesModel::flex(c) / total;
        m_view->setColumnWidth(c, std::max(40, w));
        used += w;
    }
    // Each summary line: label over Date and Particular, then Dr, Cr and the Balance spare.
    for (int i = 0; i + 3 < m_summaryCells.size(); i += 4) {
        // Widths are read back from the table, so the cells also follow the 40 pixel minimum. In
        // the 960 pixel example the label is 151 + 303 = 454 wide.
        m_summaryCells.at(i)->setFixedWidth(m_view->columnWidth(0) + m_view->columnWidth(1));
        m_summaryCells.at(i + 1)->setFixedWidth(m_view->columnWidth(2));
        m_summaryCells.at(i + 2)->setFixedWidth(m_view->columnWidth(3));
        m_summaryCells.at(i + 3)->setFixedWidth(m_view->columnWidth(4));
    }
}

bool LedgerScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Refits the columns and lets the event go on, so the table still handles its own resize.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

// Changes only the two buttons and their tips. Whether an export may run is decided by
// exportsEnabled(), which exportFile() asks again.
void LedgerScreen::setExportsEnabled(bool enabled)
{
    for (HeaderIconButton *b : {m_excel, m_pdf}) {
        b->setEnabled(enabled);
        b->setToolTip(enabled ? (b == m_pdf ? QStringLiteral("PDF") : QStringLiteral("Excel"))
                              : QStringLiteral("Load the ledger first"));
    }
}

bool LedgerScreen::exportsEnabled() const
{
    // m_loaded says that the last load delivered its groups; the phase also rules out a load that
    // is still running.
    return m_loaded && m_state->phase() != LoadedStateView::Phase::Failed &&
           m_state->phase() != LoadedStateView::Phase::Loading;
}

QStringList LedgerScreen::summaryTexts() const
{
    // In the order Total Dr, Total Cr, Closing Dr, Closing Cr, exactly as displayed, so a blank
    // cell gives an empty string.
    return {m_totalDebit->text(), m_totalCredit->text(), m_closingDebit->text(),
            m_closingCredit->text()};
}

bool LedgerScreen::showsNoData() const
{
    return m_listStack->currentIndex() == 1;
}

QCoro::Task<QString> LedgerScreen::exportPdf()
{
    return exportFile(true);
}

QCoro::Task<QString> LedgerScreen::exportExcel()
{
    return exportFile(false);
}

// Builds, saves and opens one file and returns the path that book_files reports. It returns an
// empty string at once when exporting is not allowed or another export is still running, so a
// second click cannot start a second file.
QCoro::Task<QString> LedgerScreen::exportFile(bool pdf)
{
    if (!exportsEnabled() || m_exporting)
        co_return QString();
    QPointer<LedgerScreen> self(this);
    // Title, lines and totals are copied together before any waiting. Picking another name or
    // reloading during the export cannot mix two accounts in one file.
    const ledger_export::Input input{m_book.accountTitle(), m_book.lines(), m_book.totals()};
    const letterhead::Letterhead head = letterhead::current();
    letterhead::pdfFamily(); // the bundled faces are registered on the UI thread
    m_exporting = true;
    setExportsEnabled(false);
    QCoro::Task<QString> task;
    if (pdf) {
        // Captures copies and not this, so the build does not depend on the screen still being
        // there.
        std::function<QByteArray()> build = [input, head] {
            return ledger_export::pdf(input, head);
        };
        task = book_files::buildSaveAndOpen(this, ledger_export::kPdfName, std::move(build),
                                            QStringLiteral("Could not build the ledger PDF."));
    } else {
        std::function<void(QString)> write = [input, head](QString path) {
            ledger_export::writeWorkbook(input, head, path);
        };
        task = book_files::writeSaveAndOpen(this, ledger_export::kWorkbookName, std::move(write),
                                            QStringLiteral("Could not build the ledger workbook."));
    }
    const QString path = co_await std::move(task);
    // The screen may have been closed while the file was written; its members are then left alone,
    // but the path is still returned.
    if (self) {
        m_exporting = false;
        // Worked out anew rather than set to true, since a reload may have started or failed
        // during the export and the buttons must then stay off.
        setExportsEnabled(exportsEnabled());
    }
    co_return path;
}
