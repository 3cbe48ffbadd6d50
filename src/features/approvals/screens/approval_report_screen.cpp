/*
 * Builds the report page once and then fills it from the answers that load() fetches as a
 * coroutine. An answer goes into the row model and the member fields first, and refreshContent()
 * copies those into the labels, cards, panel and table. refresh() covers just the download
 * controls, so it also runs before the first answer and around a download. m_generation lets a
 * newer load overrule an older one, and m_downloading holds the format being fetched, which keeps
 * a second download out. The LoadedStateView around the content shows the spinner, the failure and
 * Retry.
 */
#include "features/approvals/screens/approval_report_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/approval_report_rules.h"
#include "features/approvals/models/approvals_inbox_item.h"
#include "features/approvals/models/approval_report_table_model.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace report_screen_local {

namespace look = approvals_inbox_look;

const QString kReportTableId = QStringLiteral("approval_report_screen_v3");

// Adds one "icon, name, value" row to the header card and returns the value label, so the caller
// can name it and fill it later. The name has a fixed width, which lines the values up from row to
// row, and the value takes the remaining width and wraps. The parent must be the widget that
// carries the column layout, since the labels are created as its children.
QLabel *headerLine(QVBoxLayout *column, QWidget *parent, const QString &icon, const QString &label)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *iconLabel = new QLabel(parent);
    iconLabel->setPixmap(icons::icon(icon, look::color(look::grey), 16).pixmap(16, 16));
    row->addWidget(iconLabel);
    QLabel *name = look::label(label, look::grey, look::smallText, theme::weightMedium, parent);
    name->setFixedWidth(look::headerLabelWidth);
    row->addWidget(name);
    QLabel *value = look::label(QString(), look::ink, look::smallText, theme::weightSemiBold, parent);
    value->setWordWrap(true);
    row->addWidget(value, 1);
    column->addLayout(row);
    return value;
}

// Text made of nothing but spaces counts as empty, yet other text comes back untrimmed: "  " gives
// "—", while " A " stays " A ".
QString dashIfEmpty(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

} // namespace report_screen_local
} // namespace

// The order matters here. buildContent() needs m_body, and refresh() writes to the menu button and
// to both download buttons without a null check, so it must come after them. The first load starts
// last, when there is a full set of widgets for its answer to land in.
ApprovalReportScreen::ApprovalReportScreen(approvals_inbox::QueryTexts params, QString scope,
                                           QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_scope(std::move(scope)),
      m_live(new LiveState(this, this)), m_rows(new ApprovalReportTableModel(this))
{
    namespace look = approvals_inbox_look;
    setObjectName(QStringLiteral("approvalReportScreen"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the page colour would be missing.
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("inboxRole", QStringLiteral("page"));
    setStyleSheet(look::styleSheet());

    m_downloadMenu = new QToolButton;
    m_downloadMenu->setObjectName(QStringLiteral("downloadMenuButton"));
    m_downloadMenu->setToolTip(QStringLiteral("Download report"));
    m_downloadMenu->setAutoRaise(true);
    // A click opens the format menu at once; the button has no action of its own.
    m_downloadMenu->setPopupMode(QToolButton::InstantPopup);
    m_downloadMenu->setIcon(icons::icon(QStringLiteral("download"), look::color(look::ink), 22));
    auto *menu = new QMenu(m_downloadMenu);
    menu->addAction(QStringLiteral("Excel (.xlsx)"), this,
                    [this] { detach(download(QStringLiteral("xlsx"))); });
    menu->addAction(QStringLiteral("PDF"), this, [this] { detach(download(QStringLiteral("pdf"))); });
    m_downloadMenu->setMenu(menu);

    CommonAppBar::Options options;
    options.title = QStringLiteral("Approval Report");
    options.onRefresh = [this] { return load(); };
    options.trailingActions = {m_downloadMenu};
    m_bar = new CommonAppBar(options, this);

    m_body = new QStackedWidget;
    buildContent();
    // Loading and a failure with Retry are the loaded state's; the report is its content.
    m_state = new LoadedStateView(m_body, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_state, 1);

    // m_loading starts as true and m_downloadable as false, so this pass hides the download menu
    // until an answer allows downloads.
    refresh();
    detach(load());
}

ApprovalReportScreen::~ApprovalReportScreen() = default;

// Creates the widgets with mostly empty texts. The scope is written here because it does not
// change while the screen lives; what depends on an answer is left to refreshContent(). That split
// lets each later load reuse the same widgets, apart from the figure cards, which are made anew.
void ApprovalReportScreen::buildContent()
{
    namespace look = approvals_inbox_look;
    namespace local = report_screen_local;
    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("reportContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setObjectName(QStringLiteral("sidewaysViewport"));
    m_content = new QWidget(scroll);
    m_content->setObjectName(QStringLiteral("sidewaysContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Header.
    auto *header = new QFrame(m_content);
    header->setProperty("inboxRole", QStringLiteral("card"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 14, 16, 14);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(look::label(QStringLiteral("Approval Report"), look::navy,
                                        look::figureText, theme::weightBold, header));
    QLabel *scope = local::headerLine(headerColumn, header, QStringLiteral("filter_alt"),
                                      QStringLiteral("Scope"));
    scope->setObjectName(QStringLiteral("reportScope"));
    scope->setText(m_scope.isEmpty() ? QStringLiteral("All pending") : m_scope);
    m_generatedAtLabel = local::headerLine(headerColumn, header, QStringLiteral("schedule"),
                                           QStringLiteral("Generated on"));
    m_generatedAtLabel->setObjectName(QStringLiteral("generatedAt"));
    m_generatedByLabel = local::headerLine(headerColumn, header, QStringLiteral("person_outline"),
                                           QStringLiteral("Generated by"));
    m_generatedByLabel->setObjectName(QStringLiteral("generatedBy"));
    m_note = look::label(QString(), look::lightGrey, look::smallText, theme::weightRegular, header);
    m_note->setObjectName(QStringLiteral("recordNote"));
    headerColumn->addWidget(m_note);
    m_downloadButtons = new QWidget(header);
    auto *buttons = new QHBoxLayout(m_downloadButtons);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    m_excelButton = new QPushButton(QStringLiteral("Download Excel"), m_downloadButtons);
    m_excelButton->setObjectName(QStringLiteral("downloadExcel"));
    connect(m_excelButton, &QPushButton::clicked, this,
            [this] { detach(download(QStringLiteral("xlsx"))); });
    m_pdfButton = new QPushButton(QStringLiteral("Download PDF"), m_downloadButtons);
    m_pdfButton->setObjectName(QStringLiteral("downloadPdf"));
    connect(m_pdfButton, &QPushButton::clicked, this,
            [this] { detach(download(QStringLiteral("pdf"))); });
    buttons->addWidget(m_excelButton);
    buttons->addWidget(m_pdfButton);
    buttons->addStretch();
    headerColumn->addWidget(m_downloadButtons);
    column->addWidget(header);

    // Figures.
    m_stats = new QWidget(m_content);
    m_stats->setObjectName(QStringLiteral("summaryStrip"));
    // The layout installs itself on m_stats through its parent argument, and refreshContent() gets
    // it back with m_stats->layout() to fill in the cards.
    new FlowLayout(m_stats, 10, 10);
    column->addWidget(m_stats);

    // Self-approvals.
    m_selfPanel = new QFrame(m_content);
    m_selfPanel->setObjectName(QStringLiteral("selfApprovalPanel"));
    auto *selfRow = new QHBoxLayout(m_selfPanel);
    selfRow->setContentsMargins(14, 12, 14, 12);
    selfRow->setSpacing(10);
    m_selfIcon = new QLabel(m_selfPanel);
    selfRow->addWidget(m_selfIcon, 0, Qt::AlignTop);
    auto *selfText = new QVBoxLayout;
    m_selfLine = look::label(QString(), look::ink, look::bodyText, theme::weightBold, m_selfPanel);
    m_selfLine->setObjectName(QStringLiteral("selfApprovalLine"));
    m_selfNote = look::label(QString(), look::grey, look::smallText, theme::weightRegular, m_selfPanel);
    m_selfNote->setObjectName(QStringLiteral("selfApprovalNote"));
    m_selfNote->setWordWrap(true);
    selfText->addWidget(m_selfLine);
    selfText->addWidget(m_selfNote);
    selfRow->addLayout(selfText, 1);
    m_selfToggle = new QPushButton(m_selfPanel);
    m_selfToggle->setObjectName(QStringLiteral("selfApprovalToggle"));
    m_selfToggle->setFlat(true);
    m_selfToggle->setCursor(Qt::PointingHandCursor);
    connect(m_selfToggle, &QPushButton::clicked, this, &ApprovalReportScreen::toggleSelfOnly);
    selfRow->addWidget(m_selfToggle, 0, Qt::AlignVCenter);
    column->addWidget(m_selfPanel);

    m_truncationNote = new QFrame(m_content);
    m_truncationNote->setObjectName(QStringLiteral("truncationNote"));
    m_truncationNote->setProperty("inboxRole", QStringLiteral("banner"));
    auto *noteRow = new QHBoxLayout(m_truncationNote);
    noteRow->setContentsMargins(12, 8, 12, 8);
    QLabel *noteText = look::label(
        QStringLiteral("Only the most recent matches are included. Narrow the filters for a "
                       "complete report."),
        look::amberText, look::smallText, theme::weightMedium, m_truncationNote);
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText);
    column->addWidget(m_truncationNote);

    // Table.
    m_emptyTable = new QFrame(m_content);
    m_emptyTable->setObjectName(QStringLiteral("emptyTable"));
    m_emptyTable->setProperty("inboxRole", QStringLiteral("card"));
    auto *emptyRow = new QVBoxLayout(m_emptyTable);
    emptyRow->setContentsMargins(16, 24, 16, 24);
    QLabel *emptyText = look::label(QStringLiteral("No requests matched these filters."), look::grey,
                                    look::bodyText, theme::weightRegular, m_emptyTable);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyRow->addWidget(emptyText);
    column->addWidget(m_emptyTable);

    ResizableDataTable::Options tableOptions;
    tableOptions.initialWidths = {110, 90, 150, look::partyCellWidth, 130, 140, 120, 110,
                                  140, 110, 110, 110, 110, look::reasonCellWidth};
    tableOptions.headingRowColor = look::color(palette::grey100);
    m_tableView = new ResizableDataTable(local::kReportTableId, m_rows, tableOptions, m_content);
    m_tableView->setObjectName(QStringLiteral("reportTable"));
    // The table sits inside a scroll area together with the header, figures and panels. The
    // minimum keeps it from being squeezed to a sliver in a low window; the page scrolls instead.
    m_tableView->setMinimumHeight(320);
    m_tableView->view()->setSelectionMode(QAbstractItemView::NoSelection);
    // Selection is off, but clicks still arrive. Clicks outside the code column do nothing; in it,
    // the code is read from the row's JSON object rather than from the displayed text, and the
    // model supplies the label that goes with the copy.
    connect(m_tableView->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != ApprovalReportTableModel::CodeColumn)
            return;
        const QJsonObject item = index.data(ApprovalReportTableModel::ItemRole).toJsonObject();
        copyable_code::copyCodeToClipboard(
            this, json::text(item, QStringLiteral("code")),
            index.data(ApprovalReportTableModel::CopyLabelRole).toString());
    });
    column->addWidget(m_tableView, 1);

    scroll->setWidget(m_content);
    m_body->addWidget(scroll);
}

// Fetches the report for the opening query plus the current self-only choice. It may be called
// while an earlier load is still waiting: that earlier one then ends silently, without
// loadFinished(). On failure the summary and header fields keep their last values, since they are
// written just for an answer that could be read.
QCoro::Task<> ApprovalReportScreen::load()
{
    // Each load takes the next number and compares it after the wait. If load 1 is waiting when
    // Refresh starts load 2, the answer to load 1 finds m_generation at 2 and returns, leaving
    // m_loading true for load 2 to clear.
    const int generation = ++m_generation;
    const approvals_inbox::QueryTexts params = approval_report::requestParams(m_params, m_selfOnly);
    // The report of these choices: the same ones again keep it on show should the load fail;
    // other choices never show the earlier report as their own.
    QStringList view;
    // Turns the query into one text, a "key=value" line for each entry, so that two loads can be
    // compared as the same view or different ones.
    for (const auto &[key, value] : params)
        view << key + QLatin1Char('=') + value;
    const int shown = m_state->beginView(view.join(QLatin1Char('\n')));
    m_loading = true;
    m_error.reset();
    refresh();
    QPointer<ApprovalReportScreen> self(this);
    const CrmObject reply = co_await CRMService::fetchApprovalReport(params);
    // The self test must stay first: if the widget was destroyed during the wait, reading m_live
    // or m_generation would touch freed memory.
    if (!self || !m_live->isLive() || generation != m_generation)
        co_return;
    // m_error was reset before the request, so after this call it tells success from failure for
    // the rest of the method.
    const approvals_inbox::ResultItems read = approvals_inbox::readResults(reply, m_error);
    if (read.ok) {
        const QJsonObject &answer = reply.value;
        m_rows->setItems(read.items);
        m_summary = answer.value(QStringLiteral("summary")).toObject();
        m_generatedAt = date_utils::formatIst(answer.value(QStringLiteral("generated_at")));
        m_generatedBy = json::text(answer, QStringLiteral("generated_by"));
        // Accepts nothing but a JSON true. A missing key, null, 1 or the text "true" all give
        // false, so an unclear answer leaves downloads off.
        const auto exactlyTrue = [&answer](const char *key) {
            const QJsonValue v = answer.value(QString::fromLatin1(key));
            return v.isBool() && v.toBool();
        };
        m_truncated = exactlyTrue("truncated");
        m_downloadable = exactlyTrue("downloadable");
        // Must follow the assignments above, because it reads the rows, summary, stamps and both
        // flags from the members, not from the answer.
        refreshContent();
    }
    m_loading = false;
    if (m_error) {
        // fail() comes before the phase test, since the test reads the phase that this call leaves
        // behind. A stale phase keeps the rows; in the other phases they are emptied.
        m_state->fail(shown, QStringLiteral("Could not generate the report.\n") + *m_error);
        // Kept only as the same report not current; no downloads from it meanwhile.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_rows->setItems({});
    } else { // the report shows its summary and its own empty table
        m_state->succeed(shown, 1, read.skipped);
    }
    refresh();
    emit loadFinished();
}

// Fetches the file in the given format, saves it and reports the outcome in a snack bar. The
// format is taken by value because the coroutine outlives the caller's temporary string. A request
// that is turned away at the start returns without downloadFinished(), so a caller can't count on
// one signal per call.
QCoro::Task<> ApprovalReportScreen::download(QString format)
{
    // One download at a time; none from a report the server does not let go.
    if (!m_downloading.isEmpty() || !m_downloadable)
        co_return;
    // Set before the first co_await, so a second click handled during the wait already finds it
    // filled and is turned away by the test above.
    m_downloading = format;
    refresh();
    QPointer<ApprovalReportScreen> self(this);
    const approvals_inbox::QueryTexts params = approval_report::requestParams(m_params, m_selfOnly);
    const QString scope = m_scope;
    const CrmReply<net::Response> reply =
        co_await CRMService::downloadApprovalReport(params, format, scope);
    if (!self)
        co_return;
    QString failure;
    QString savedName;
    if (!reply.ok) {
        failure = approvals_inbox::failureText(reply.error);
    } else {
        // The name comes from the response header and the format. The saved file may be called
        // something else, as KeepBoth leaves an existing file in place, so the message below takes
        // its name from the path that was really written.
        const QString name = approval_report::downloadFileName(
            reply.value.header("content-disposition"), format);
        const QByteArray bytes = reply.value.body;
        const platform::FileSaver::SaveResult saved = co_await platform::fileSaver().saveToDownloads(
            name, bytes, platform::FileSaver::IfExists::KeepBoth);
        // Saving is a second wait, during which the screen can be destroyed too, so the pointer is
        // tested again.
        if (!self)
            co_return;
        if (saved.ok)
            savedName = QFileInfo(saved.path).fileName();
        else
            failure = saved.error;
    }
    // Only the message depends on the screen being live. The download mark is cleared in either
    // case; otherwise the buttons would stay disabled.
    if (m_live->isLive()) {
        if (failure.isEmpty())
            SnackBar::show(this, QStringLiteral("Downloaded ") + savedName, SnackBar::Kind::Success);
        else
            SnackBar::show(this, QStringLiteral("Download failed. ") + failure, SnackBar::Kind::Error);
    }
    m_downloading.clear();
    refresh();
    emit downloadFinished();
}

// The flag is flipped first because load() reads it when it puts the request together. The
// button's own text follows in refreshContent(), once an answer has been read.
void ApprovalReportScreen::toggleSelfOnly()
{
    m_selfOnly = !m_selfOnly;
    detach(load());
}

// Brings the download controls in line with m_loading, m_error, m_downloadable and m_downloading,
// and leaves the report's content alone. Call it after changing one of these four.
void ApprovalReportScreen::refresh()
{
    const bool shown = !m_loading && !m_error;
    m_downloadMenu->setVisible(shown && m_downloadable);
    m_downloadMenu->setEnabled(m_downloading.isEmpty());
    m_downloadMenu->setToolTip(m_downloading.isEmpty() ? QStringLiteral("Download report")
                                                       : QStringLiteral("Downloading…"));
    m_excelButton->setEnabled(m_downloading.isEmpty());
    m_pdfButton->setEnabled(m_downloading.isEmpty());
    // Marks just the format in progress. With m_downloading at "pdf", the PDF button shows the
    // hourglass and the Excel button keeps its table icon, though both are disabled.
    const auto buttonIcon = [this](const QString &format, const QString &icon) {
        return icons::icon(m_downloading == format ? QStringLiteral("hourglass_top") : icon,
                           approvals_inbox_look::color(approvals_inbox_look::brand), 18);
    };
    m_excelButton->setIcon(buttonIcon(QStringLiteral("xlsx"), QStringLiteral("table_view")));
    m_pdfButton->setIcon(buttonIcon(QStringLiteral("pdf"), QStringLiteral("picture_as_pdf")));
}

// Copies the last answer that was read into the widgets. Apart from the figure cards, which are
// removed and built again, it changes existing widgets in place.
void ApprovalReportScreen::refreshContent()
{
    namespace look = approvals_inbox_look;
    namespace local = report_screen_local;
    namespace ar = approval_report;
    m_generatedAtLabel->setText(local::dashIfEmpty(m_generatedAt));
    m_generatedByLabel->setText(local::dashIfEmpty(m_generatedBy));
    m_note->setText(m_downloadable
                        ? QStringLiteral("This view has been recorded. Downloads are recorded too.")
                        : QStringLiteral("View-only report. This view has been recorded."));
    m_downloadButtons->setVisible(m_downloadable);

    QLayout *strip = m_stats->layout();
    // The old cards go first, or each reload would add another set beside them. They have no click
    // handlers, so none of them can be in the middle of a signal when it is deleted.
    clearLayout(strip, LayoutClear::Delete);
    for (const ar::StatCard &card : ar::statCards(m_summary, m_params)) {
        auto *box = new QFrame(m_stats);
        box->setObjectName(QStringLiteral("stat_") + card.label);
        box->setProperty("inboxRole", QStringLiteral("card"));
        box->setFixedWidth(look::statWidth);
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(12, 10, 12, 10);
        boxColumn->setSpacing(4);
        boxColumn->addWidget(look::label(card.label, look::grey, look::smallText,
                                         theme::weightMedium, box));
        QLabel *value = look::label(card.value, card.tone, look::statText, theme::weightBold, box);
        value->setObjectName(QStringLiteral("statValue"));
        boxColumn->addWidget(value);
        strip->addWidget(box);
    }

    // One count sets the tone of the whole panel: 0 gives green with the verified icon, 1 or more
    // gives orange with the warning icon.
    const bool any = ar::selfApprovedCount(m_summary) > 0;
    const QRgb tone = any ? look::orange : look::green;
    // The selector uses the panel's object name, so the border stays on the frame and is not
    // picked up by the labels inside it. Renaming the panel means changing this text as well.
    m_selfPanel->setStyleSheet(QStringLiteral("QFrame#selfApprovalPanel { background: %1; border: 1px "
                                              "solid %2; border-radius: 12px; }")
                                   .arg(look::tint(tone, 0.08).name(), look::tint(tone, 0.35).name()));
    m_selfIcon->setPixmap(icons::icon(any ? QStringLiteral("gpp_maybe") : QStringLiteral("verified_user"),
                                      look::color(tone), 26)
                              .pixmap(26, 26));
    m_selfLine->setText(ar::selfApprovalLine(m_summary));
    m_selfNote->setText(ar::selfApprovalNote(m_summary));
    // With the self-only filter on and a count of 0, "any" is false but the button remains, as it
    // is the way back to the full report. With the filter off and a count of 0 it is hidden.
    m_selfToggle->setVisible(any || m_selfOnly); // "Show all" stays reachable
    m_selfToggle->setText(m_selfOnly ? QStringLiteral("Show all") : QStringLiteral("Show only these"));

    m_truncationNote->setVisible(m_truncated);
    // Reads the model, so the new rows must already be set when this runs.
    const bool empty = m_rows->rowCount() == 0;
    m_emptyTable->setVisible(empty);
    m_tableView->setVisible(!empty);
}
