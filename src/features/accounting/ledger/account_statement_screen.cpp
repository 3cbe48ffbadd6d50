/*
 * Shows an account statement under filters for kind, party and period, and offers it as Excel and
 * PDF. Choosing a kind clears the view and fetches its parties; choosing a party loads at once,
 * while a changed date reloads only when a statement or a failure is already on show. Fetches are
 * coroutines, so after each wait the code checks that the screen still exists and that no newer
 * request has replaced this one. The dates of the loaded statement are kept apart from the chosen
 * ones, and the files are offered only while the two agree.
 */
#include "features/accounting/ledger/account_statement_screen.h"

#include "core/async.h"
#include "core/export/letterhead.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/entity_search_field.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/accounting/ledger/account_statement.h"
#include "features/accounting/ledger/book_cell_delegate.h"
#include "features/accounting/ledger/book_files.h"
#include "features/accounting/ledger/statement_export.h"
#include "features/accounting/ledger/statement_table_model.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"
#include "core/utils/date_utils.h"
#include "core/widgets/wrapped_label.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

const QColor kBrand(0x00, 0x4B, 0x93);
const QColor kLoad(0x00, 0xB8, 0x53);
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

QString apiDate(const std::optional<QDate> &date)
{
    // The date is dereferenced unchecked, so callers must pass one that is set. The service gets
    // this year-first form, while the filter buttons use kDateFormat.
    return date->toString(QStringLiteral("yyyy-MM-dd"));
}

QLabel *plainLabel(const QString &text, int px, bool bold, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Titles and messages from outside pass through here; as plain text a "<" or "&" in them
    // prints as it stands instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The first arg fills %1; the two-argument arg then fills %2 and %3 in one pass, leaving %3
    // empty for a label that is not bold.
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; color: %2; %3")
            .arg(px)
            .arg(colour.name(), bold ? QStringLiteral("font-weight: bold;") : QString()));
    return label;
}

// The letterhead above the statement: the logo at the left, the four lines centred.
QWidget *letterheadRow(QWidget *parent)
{
    const letterhead::Letterhead head = letterhead::current();
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("statementLetterhead"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *logo = new QLabel(row);
    logo->setFixedWidth(56);
    logo->setAlignment(Qt::AlignCenter);
    if (!head.logo.isNull())
        logo->setPixmap(QPixmap::fromImage(head.logo.scaledToHeight(38, Qt::SmoothTransformation)));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(plainLabel(head.name, 15, true, kBrand, row));
    lines->addWidget(plainLabel(head.address, 10, false, Qt::black, row));
    lines->addWidget(plainLabel(head.contactLine(), 10, false, Qt::black, row));
    lines->addWidget(plainLabel(head.cinLine(), 11, true, kBrand, row));
    // An empty box as wide as the logo column balances the row. Without it the centred lines would
    // sit some 28 pixels, half of 56, to the right of the middle.
    auto *spare = new QWidget(row);
    spare->setFixedWidth(56);
    layout->addWidget(logo, 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
    layout->addWidget(spare);
    return row;
}

} // namespace

AccountStatementScreen::AccountStatementScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_model(new StatementTableModel(this))
{
    setObjectName(QStringLiteral("accountStatementScreen"));
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes the grey below appear.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#accountStatementScreen { background: #F5F5F5; }"));

    // Application bar: the bell, then Excel and PDF while a statement is shown as loaded.
    m_excel = new HeaderIconButton(QStringLiteral("table_view"), Qt::white);
    m_excel->setObjectName(QStringLiteral("statementExcelAction"));
    m_excel->setToolTip(QStringLiteral("Excel"));
    // A slot cannot await, so the coroutine is detached and the path it returns is dropped here.
    connect(m_excel, &QAbstractButton::clicked, this, [this] { detach(exportExcel()); });
    m_pdf = new HeaderIconButton(QStringLiteral("picture_as_pdf"), Qt::white);
    m_pdf->setObjectName(QStringLiteral("statementPdfAction"));
    m_pdf->setToolTip(QStringLiteral("PDF"));
    connect(m_pdf, &QAbstractButton::clicked, this, [this] { detach(exportPdf()); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Account Statement");
    bar.backgroundColor = kBrand;
    bar.titleColor = Qt::white;
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    // Both buttons stay in the bar for good; refreshActions only shows or hides them.
    bar.trailingActions = {m_excel, m_pdf};
    auto *appBar = new CommonAppBar(bar, this);

    // Filters.
    auto *filters = new QFrame(this);
    filters->setObjectName(QStringLiteral("statementFilters"));
    filters->setStyleSheet(QStringLiteral("#statementFilters { background: white; }"));
    m_kindPicker = new QComboBox(filters);
    m_kindPicker->setObjectName(QStringLiteral("statementKind"));
    m_kindPicker->setToolTip(QStringLiteral("Type"));
    // The label is what the user sees and the code travels as item data, so the handler below
    // never has to match on a label.
    for (const statement::Kind &k : statement::kinds())
        m_kindPicker->addItem(k.label, k.code);
    // The activated signal comes only from the user, so the setCurrentIndex call in chooseKind
    // does not lead back here. It also fires when the same kind is picked again, which clears the
    // view and fetches the parties anew.
    connect(m_kindPicker, &QComboBox::activated, this,
            [this](int index) { chooseKind(m_kindPicker->itemData(index).toString()); });
    m_partyField = new EntitySearchField(filters);
    m_partyField->setObjectName(QStringLiteral("statementParty"));
    // The field reports a cleared choice as an empty id, which becomes no party at all from here
    // on.
    connect(m_partyField, &EntitySearchField::changed, this, [this](const QString &id) {
        chooseParty(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    // Under the field: the party list's failure with Retry (the one failure block, on one
    // line), or the count of parties that could not be read.
    m_partyFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), filters);
    m_partyFailure->setObjectName(QStringLiteral("statementPartyFailure"));
    m_partyFailure->hide();
    connect(m_partyFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadParties()); });
    m_partySkippedLabel = wrappedLabel({}, QStringLiteral("color: #C62828; font-size: 12px;"), QStringLiteral("statementPartySkipped"), filters);

    auto *kindBox = new QWidget(filters);
    auto *kindLayout = new QVBoxLayout(kindBox);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->setSpacing(2);
    auto *kindCaption = new QLabel(QStringLiteral("Type"), kindBox);
    kindCaption->setStyleSheet(QStringLiteral("color: #616161; font-size: 12px;"));
    kindLayout->addWidget(kindCaption);
    kindLayout->addWidget(m_kindPicker);
    // The two boxes stand level: the Type box as tall as the party box, both on the line's foot.
    m_partyField->ensurePolished();
    // The size hint is read once and then fixed, so the party field has to be polished first;
    // otherwise the hint could lack its style and the two boxes would differ in height.
    m_kindPicker->setFixedHeight(m_partyField->sizeHint().height());
    m_kindPicker->setStyleSheet(
        QStringLiteral("QComboBox { padding-top: 0px; padding-bottom: 0px; }"));
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(12);
    firstLine->addWidget(kindBox, 1, Qt::AlignBottom);
    firstLine->addWidget(m_partyField, 2, Qt::AlignBottom);
    auto *errorLine = new QHBoxLayout;
    errorLine->addWidget(m_partyFailure, 1);
    errorLine->addWidget(m_partySkippedLabel, 1);

    // Builds one end of the period and hands its button and clear button back through the two
    // pointers, which are the addresses of members. The click handlers capture only this and from,
    // by value, because the parameters and other locals are gone once the constructor has
    // returned.
    const auto dateField = [&](const QString &label, bool from, QPushButton **button,
                               QToolButton **clear) {
        auto *box = new QWidget(filters);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto *caption = new QLabel(label, box);
        caption->setStyleSheet(QStringLiteral("color: #616161; font-size: 12px;"));
        *button = new QPushButton(box);
        (*button)->setObjectName(from ? QStringLiteral("statementFrom")
                                      : QStringLiteral("statementTo"));
        (*button)->setMinimumHeight(36);
        (*button)->setMinimumWidth(130);
        (*button)->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: #212121; border: 1px solid #BDBDBD;"
            " border-radius: 6px; text-align: left; padding: 0 10px; font-size: 13px; }"
            "QPushButton:hover { border-color: #004B93; }"));
        connect(*button, &QPushButton::clicked, this, [this, from] { detach(pickDate(from)); });
        *clear = new QToolButton(box);
        (*clear)->setObjectName(from ? QStringLiteral("statementFromClear")
                                     : QStringLiteral("statementToClear"));
        (*clear)->setIcon(icons::icon(QStringLiteral("close"), QColor(0x61, 0x61, 0x61), 16));
        (*clear)->setToolTip(QStringLiteral("Clear"));
        (*clear)->setAutoRaise(true);
        connect(*clear, &QToolButton::clicked, this, [this, from] {
            if (from)
                setFromDate(std::nullopt);
            else
                setToDate(std::nullopt);
        });
        row->addWidget(caption);
        row->addWidget(*button, 1);
        row->addWidget(*clear);
        return box;
    };
    m_loadButton = new QPushButton(QStringLiteral("Load"), filters);
    m_loadButton->setObjectName(QStringLiteral("statementLoad"));
    m_loadButton->setIcon(icons::icon(QStringLiteral("search"), Qt::white, 18));
    m_loadButton->setMinimumHeight(36);
    m_loadButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
            " padding: 0 16px; font-weight: bold; }"
            "QPushButton:disabled { background: #A5D6A7; }")
            .arg(kLoad.name()));
    // Load may be pressed without a party; load() then shows the message asking for one.
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        if (!m_loading)
            detach(load());
    });
    auto *secondLine = new QHBoxLayout;
    secondLine->setSpacing(12);
    secondLine->addWidget(dateField(QStringLiteral("From"), true, &m_fromButton, &m_fromClear), 1);
    secondLine->addWidget(dateField(QStringLiteral("To"), false, &m_toButton, &m_toClear), 1);
    secondLine->addWidget(m_loadButton);

    auto *filterLayout = new QVBoxLayout(filters);
    filterLayout->setContentsMargins(12, 10, 12, 10);
    filterLayout->setSpacing(8);
    filterLayout->addLayout(firstLine);
    filterLayout->addLayout(errorLine);
    filterLayout->addLayout(secondLine);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));

    // The statement: letterhead, title, period and the table, scrolling.
    m_sheet = new QWidget;
    m_sheet->setObjectName(QStringLiteral("statementSheet"));
    auto *sheetLayout = new QVBoxLayout(m_sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 24);
    sheetLayout->setSpacing(0);
    auto *head = new QFrame(m_sheet);
    head->setObjectName(QStringLiteral("statementHead"));
    head->setStyleSheet(QStringLiteral("#statementHead { background: white; }"));
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(8, 8, 8, 0);
    headLayout->setSpacing(0);
    headLayout->addWidget(letterheadRow(head));
    headLayout->addSpacing(6);
    m_title = plainLabel(QString(), 13, true, Qt::black, head);
    m_title->setObjectName(QStringLiteral("statementTitle"));
    m_period = plainLabel(QString(), 11, false, Qt::black, head);
    m_period->setObjectName(QStringLiteral("statementPeriod"));
    headLayout->addWidget(m_title);
    headLayout->addWidget(m_period);
    headLayout->addSpacing(6);
    sheetLayout->addWidget(head);

    m_table = new QTableView(m_sheet);
    m_table->setObjectName(QStringLiteral("statementTable"));
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is passed as its parent to have
    // it deleted along with the table.
    m_table->setItemDelegate(
        new BookCellDelegate(6, 6, StatementTableModel::DividerAboveRole, m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    // Only fitTable sets the column widths. If the user could drag them, their sum would no longer
    // match the fixed width given to the table.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    // The table never scrolls by itself: fitTable makes it tall enough for all its rows, and the
    // outer scroll area moves letterhead and table together.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setStyleSheet(
        QStringLiteral("QTableView { border: none; background: white; font-size: 12px; }"
                       "QHeaderView::section { background: %1; color: white; font-weight: bold;"
                       " font-size: 12px; border: none; padding: 0 6px; }")
            .arg(kBrand.name()));
    // The table has a fixed width, so it is pinned to the left edge rather than centred when the
    // sheet is wider.
    sheetLayout->addWidget(m_table, 0, Qt::AlignLeft);
    sheetLayout->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("statementScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the sheet fill the viewport when there is room, while its minimum size still brings up
    // scroll bars for a larger table.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_sheet);

    // The empty state.
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("statementEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 48, 24, 24);
    emptyLayout->setSpacing(8);
    auto *icon = new QLabel(empty);
    icon->setPixmap(
        icons::icon(QStringLiteral("receipt_long"), QColor(0x9E, 0x9E, 0x9E), 48).pixmap(48, 48));
    m_emptyTitle = plainLabel(QString(), 15, true, QColor(0x42, 0x42, 0x42), empty);
    m_emptyTitle->setObjectName(QStringLiteral("statementEmptyText"));
    m_emptyNote = plainLabel(QStringLiteral("You can search by code (QX24BA5817) or by name"), 12,
                             false, QColor(0x75, 0x75, 0x75), empty);
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyNote);
    emptyLayout->addStretch(1);

    m_state = new LoadedStateView(m_scroll, this);
    m_state->setObjectName(QStringLiteral("statementState"));
    m_state->setEmptyWidget(empty);
    // Retry loads what the filters say now, which need not be what the failed request asked for.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(filters);
    layout->addWidget(divider);
    layout->addWidget(m_state, 1);

    screen_openers::declare(this, QStringLiteral("from date"), [this] { m_fromButton->click(); });
    screen_openers::declare(this, QStringLiteral("party picker"),
                            [this] { detach(m_partyField->open()); });

    // These calls come last because they touch nearly every widget built above, m_state included.
    // The detached loadParties also runs at once up to its first wait, not at some later turn of
    // the event loop.
    clearStatement();
    refreshFilters();
    detach(loadParties());
}

AccountStatementScreen::~AccountStatementScreen() = default;

// ---- Loading

QCoro::Task<> AccountStatementScreen::loadParties()
{
    // The screen can be closed during the wait below. The QPointer lives in the coroutine and
    // turns null then, so it can be tested when this no longer may be used.
    QPointer<AccountStatementScreen> self(this);
    // Each call takes a new number and only the latest may apply its reply. If Client took 1 and
    // Vendor then took 2, the late Client list finds 2 in m_partyLoad and is dropped. The number
    // is taken before the early return, so a switch to TDS also voids a list still on its way.
    const int ticket = ++m_partyLoad;
    m_partyError.clear();
    m_partySkipped = 0;
    if (!statement::needsParty(m_kind)) {
        // A fetch voided by the new number returns without touching this flag, so it has to be
        // cleared here or the field would go on showing that it is loading.
        m_partiesLoading = false;
        m_partyField->setOptions({});
        refreshFilters();
        emit partiesLoaded();
        co_return;
    }
    m_partiesLoading = true;
    // The chosen party belongs to the list being replaced, so it is dropped before the fetch, also
    // when Retry asks for the same kind again.
    m_party.reset();
    m_partyField->setOptions({});
    m_partyField->setSelectedId(std::nullopt);
    refreshFilters();
    // The coroutine keeps its own copy, so the kind asked for stays fixed even if m_kind changes
    // during the wait.
    const QString kind = m_kind;
    auto task = CRMService::fetchStatementParties(kind);
    const CrmList reply = co_await std::move(task);
    // The pointer is tested first because the other two conditions read members.
    if (!self || !m_live->isLive() || ticket != m_partyLoad)
        co_return;
    if (reply.ok) {
        m_partyField->setOptions(statement::toOptions(reply.value));
        m_partySkipped = reply.skipped; // counted aloud under the field
    } else {
        m_partyField->setOptions({});
        const QString label = statement::kindOf(kind).label;
        // The label is lowered to fit inside the sentence: without a server text, a failed vendor
        // list reads "Could not load the vendor list. Please try again."
        m_partyError = QStringLiteral("Could not load the %1 list. ").arg(label.toLower()) +
                       (reply.error.isEmpty() ? QStringLiteral("Please try again.") : reply.error);
    }
    m_partiesLoading = false;
    refreshFilters();
    // Sent after success and failure alike. A superseded call sends nothing and leaves the signal
    // to the newer one.
    emit partiesLoaded();
}

// Fetches the statement for the present filters and puts the outcome into m_state: the sheet, a
// failure, or the old rows marked stale. A ticket from m_state ties the reply to its request. A
// newer load may start while one is waiting, as when another party is chosen.
QCoro::Task<> AccountStatementScreen::load()
{
    QPointer<AccountStatementScreen> self(this);
    const statement::Kind kind = statement::kindOf(m_kind);
    // Answered without asking the server: the old statement goes and a text such as "Please select
    // a Vendor" shows as a failure. loadFinished is still sent, so a listener hears of this
    // outcome too.
    if (kind.needsParty && !m_party) {
        m_statement.reset();
        m_model->clear();
        m_errorShown = true;
        m_state->fail(m_state->begin(), QStringLiteral("Please select a ") + kind.label);
        refreshActions();
        emit loadFinished();
        co_return;
    }
    // The same kind, party and period again is a reload: its failure keeps the statement on
    // show, not current, without its files.
    const QStringList viewKey{kind.code, kind.needsParty ? m_party.value_or(QString()) : QString(),
                              m_from ? apiDate(m_from) : QString(),
                              m_to ? apiDate(m_to) : QString()};
    const int ticket = m_state->beginView(viewKey.join(QChar(0x1f)));
    m_loading = true;
    m_errorShown = false;
    // Rows of the same view may stay during a reload. For any other view they go now, so that one
    // party's entries never stand under another's filters.
    if (!m_state->showsRows()) {
        m_statement.reset();
        m_model->clear();
    }
    // Has to follow the setting of m_loading, which exportsShown and the Load button's state both
    // read.
    refreshActions();
    refreshFilters();
    // The dates can be changed during the wait. These copies record what was really asked for, and
    // they become m_loadedFrom and m_loadedTo on success.
    const std::optional<QDate> from = m_from;
    const std::optional<QDate> to = m_to;
    // Named arguments and a named task: no temporaries inside the co_await (GCC 12).
    const QString code = kind.code;
    std::optional<QString> party;
    // m_party can still hold a choice from an earlier kind when the present one needs none, so it
    // is passed on only for kinds with a party.
    if (kind.needsParty)
        party = m_party;
    std::optional<QString> fromText;
    if (from)
        fromText = apiDate(from);
    std::optional<QString> toText;
    if (to)
        toText = apiDate(to);
    auto task = CRMService::fetchPartyStatement(code, party, fromText, toText);
    const CrmObject reply = co_await std::move(task);
    if (!self || !m_live->isLive())
        co_return;
    // m_loading is left alone on this path: either it now belongs to the newer load, or
    // clearStatement has already reset it.
    if (!m_state->isCurrent(ticket)) {
        // A newer load, or a change of kind or party, took over.
        co_return;
    }
    m_loading = false;
    if (!reply.ok) {
        // A refusal says so with the server's own words; the raw body is never shown.
        // The status says what kind of failure it was (a refusal, the server, a gateway).
        QString text = reply.status > 0
                           ? QStringLiteral("Failed to load statement (%1).").arg(reply.status)
                           : QStringLiteral("Failed to load statement.");
        // Only a refusal carries the server's text: 403 with "Not allowed" reads "Failed to load
        // statement (403). Not allowed", while 500 shows just the number.
        if (reply.status == 403 && !reply.error.isEmpty())
            text += QLatin1Char(' ') + reply.error;
        m_errorShown = true;
        // fail() comes before the phase test because it settles whether the view turns stale. A
        // stale view keeps its statement and rows on the sheet; in any other phase both are
        // dropped.
        m_state->fail(ticket, text);
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            m_statement.reset();
            m_model->clear();
        }
    } else {
        // The statement and the dates it was asked for are replaced together, since exports take
        // their file name from those dates. showStatement reads m_statement, so it has to come
        // after this.
        m_statement = reply.value;
        m_loadedFrom = from;
        m_loadedTo = to;
        showStatement();
        int skipped = 0;
        statement::rows(*m_statement, &skipped);
        // The count is 1 for the statement itself, not its number of rows. A period without
        // entries still has a sheet to show, whereas 0 would bring up the empty state, as in
        // clearStatement.
        m_state->succeed(ticket, 1, skipped);
    }
    refreshFilters();
    // Runs once m_loading and the phase are final, because exportsShown depends on both.
    refreshActions();
    emit loadFinished();
}

// ---- Filters

void AccountStatementScreen::chooseKind(const QString &code)
{
    // kindOf turns an unknown code into the first kind, so m_kind is always a listed code and
    // findData below finds its item.
    const statement::Kind kind = statement::kindOf(code);
    m_kind = kind.code;
    m_kindPicker->setCurrentIndex(m_kindPicker->findData(kind.code));
    // Needs the new m_kind for its prompt, and it retires any load still running for the old kind
    // before the new parties are fetched.
    clearStatement();
    detach(loadParties());
}

// Applies a choice of party. Having none empties the view; having one loads without waiting for
// the Load button, and even during another load, whose reply is then ignored as outdated.
void AccountStatementScreen::chooseParty(const std::optional<QString> &id)
{
    m_party = id;
    m_partyField->setSelectedId(id);
    if (!id) {
        clearStatement();
        refreshFilters();
        return;
    }
    detach(load());
}

// No date means the period is open at this end. The order of the two ends is kept by the bounds in
// pickDate, not checked here.
void AccountStatementScreen::setFromDate(const std::optional<QDate> &date)
{
    m_from = date;
    refreshFilters();
    applyFilter();
}

void AccountStatementScreen::setToDate(const std::optional<QDate> &date)
{
    m_to = date;
    refreshFilters();
    applyFilter();
}

// Decides what a changed date does. With a statement or a failure on show it loads again; before
// the first load it waits for the button. During a load it does nothing: the reply arrives for the
// old dates, filterDirty then holds, and the files stay hidden until the next load.
void AccountStatementScreen::applyFilter()
{
    if (m_loading)
        return;
    if (statement::needsParty(m_kind) && !m_party)
        return;
    if (m_statement || m_errorShown)
        detach(load());
    else
        refreshActions();
}

QCoro::Task<> AccountStatementScreen::pickDate(bool from)
{
    QPointer<AccountStatementScreen> self(this);
    const QDate floor(2015, 1, 1);
    const QDate ceiling(2100, 1, 1);
    // Each picker is bounded by the other end, so the period cannot be turned round: with From on
    // 1 April 2024, To offers that day up to 1 January 2100.
    const QDate first = from ? floor : m_from.value_or(floor);
    const QDate last = from ? m_to.value_or(ceiling) : ceiling;
    // Opens on the date already set, else on today, moved into the allowed range. With To on 31
    // March 2020 and no From, the From picker opens on 31 March 2020. std::clamp requires that
    // first is not after last.
    QDate start = (from ? m_from : m_to).value_or(date_utils::todayIst());
    start = std::clamp(start, first, last);

    auto picking = date_pick::pickDate(this, start, first, last,
                                       {from ? QStringLiteral("From") : QStringLiteral("To"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled dialog gives no date and leaves the filter as it was; clearing is done by the
    // separate button.
    if (!self || !picked)
        co_return;
    if (from)
        setFromDate(*picked);
    else
        setToDate(*picked);
}

// ---- Showing

bool AccountStatementScreen::filterDirty() const
{
    // The comparison covers open ends as well: two unset dates are equal, and an unset one differs
    // from any date.
    return m_from != m_loadedFrom || m_to != m_loadedTo;
}

bool AccountStatementScreen::exportsShown() const
{
    // A file has to match both the sheet and the filter buttons. There must be a statement, loaded
    // for the dates now chosen, with no load running, and not left over from a failed reload.
    return m_statement.has_value() && !filterDirty() && !m_loading &&
           m_state->phase() != LoadedStateView::Phase::Stale;
}

void AccountStatementScreen::refreshActions()
{
    // Nothing calls this by itself, so it has to run after each change to the statement, the
    // dates, m_loading or the phase.
    const bool shown = exportsShown();
    m_excel->setVisible(shown);
    m_pdf->setVisible(shown);
}

// Returns the view to its prompt for the present kind and drops whatever was shown or on its way.
// The chosen party, the dates and the party list are left alone.
void AccountStatementScreen::clearStatement()
{
    m_statement.reset();
    m_model->clear();
    m_errorShown = false;
    // A load that is still waiting will find its ticket outdated and return without resetting this
    // flag, which would leave the Load button disabled.
    m_loading = false;
    const statement::Kind kind = statement::kindOf(m_kind);
    // For Vendor this reads "Search a Vendor above to open its statement", for TDS "Press Load to
    // open the TDS statement".
    m_emptyTitle->setText(kind.needsParty ? QStringLiteral("Search a ") + kind.label +
                                                QStringLiteral(" above to open its statement")
                                          : QStringLiteral("Press Load to open the ") + kind.label +
                                                QStringLiteral(" statement"));
    m_emptyNote->setVisible(kind.needsParty);
    // Starting a new ticket outdates the one held by a running load, and finishing it at once with
    // a count of 0 shows the empty widget.
    m_state->succeed(m_state->begin(), 0);
    refreshActions();
}

void AccountStatementScreen::showStatement()
{
    // m_statement must be set before this is called. fitTable comes last because the table's
    // height follows from the model's new row count.
    m_title->setText(statement::title(*m_statement));
    m_period->setText(statement::periodLine(*m_statement));
    m_model->setStatement(*m_statement);
    fitTable();
}

// Redraws the filter widgets from the members and changes no member state itself, so it may be
// called as often as needed after any change to them.
void AccountStatementScreen::refreshFilters()
{
    const statement::Kind kind = statement::kindOf(m_kind);
    m_partyField->setVisible(kind.needsParty);
    m_partyField->setLabel(kind.label);
    m_partyField->setHint(QStringLiteral("Tap to search ") + kind.label);
    m_partyField->setLoading(m_partiesLoading);
    // After a failed fetch the open list gives the error, rather than claiming that no party has
    // any activity.
    m_partyField->setEmptyText(m_partyError.isEmpty()
                                   ? QStringLiteral("No ") + kind.label +
                                         QStringLiteral(" has approved ledger activity yet")
                                   : m_partyError);
    const bool failed = kind.needsParty && !m_partyError.isEmpty();
    const bool skipped = kind.needsParty && m_partySkipped > 0;
    m_partyFailure->setMessage(m_partyError);
    m_partyFailure->setVisible(failed);
    m_partySkippedLabel->setText(LoadedStateView::skippedText(m_partySkipped));
    // The failure takes precedence, so at most one of the two notes stands under the field.
    m_partySkippedLabel->setVisible(!failed && skipped);
    m_fromButton->setText(m_from ? m_from->toString(kDateFormat) : QStringLiteral("All"));
    m_toButton->setText(m_to ? m_to->toString(kDateFormat) : QStringLiteral("All"));
    const QIcon calendar =
        icons::icon(QStringLiteral("calendar_today"), QColor(0x61, 0x61, 0x61), 16);
    m_fromButton->setIcon(m_from ? QIcon() : calendar);
    m_toButton->setIcon(m_to ? QIcon() : calendar);
    m_fromClear->setVisible(m_from.has_value());
    m_toClear->setVisible(m_to.has_value());
    m_loadButton->setEnabled(!m_loading);
}

QString AccountStatementScreen::emptyText() const
{
    return m_emptyTitle->text();
}

int AccountStatementScreen::particularsWidth(int available)
{
    // The column takes what is left of the width, but at least 240: 1200 available gives 406,
    // while 1000 would leave 206 and so gives 240. The minimum applies below 1034.
    return std::max(240, available - 794);
}

void AccountStatementScreen::fitTable()
{
    // Measures the viewport, not the table, since the table's own width is the result of this
    // calculation.
    const int available = m_scroll->viewport()->width();
    int width = 0;
    for (int c = 0; c < StatementTableModel::ColumnCount; ++c) {
        const int w = c == StatementTableModel::ParticularsColumn
                          ? particularsWidth(available)
                          : StatementTableModel::fixedWidth(c);
        m_table->setColumnWidth(c, w);
        width += w;
    }
    m_table->setFixedWidth(width + 2);
    // The full height is fixed so that the table needs no scroll bar: with the header of 30 and
    // rows of 24 set in the constructor, ten rows give 30 + 240 + 2 = 272.
    m_table->setFixedHeight(m_table->horizontalHeader()->height() +
                            m_model->rowCount() * m_table->verticalHeader()->defaultSectionSize() +
                            2);
}

void AccountStatementScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The particulars column depends on the viewport's width, so the table is measured again
    // whenever the screen changes size.
    fitTable();
}

// ---- Files

QCoro::Task<QString> AccountStatementScreen::exportPdf()
{
    return exportFile(true);
}

QCoro::Task<QString> AccountStatementScreen::exportExcel()
{
    return exportFile(false);
}

QCoro::Task<QString> AccountStatementScreen::exportFile(bool pdf)
{
    // One flag covers both formats, so a second click, or the other button, does nothing while a
    // file is being made. The result is then an empty path, as it is when no current statement is
    // on show.
    if (!exportsShown() || m_exporting)
        co_return QString();
    QPointer<AccountStatementScreen> self(this);
    // Copied because the screen may load another statement, or be closed, while the file is being
    // made; name, period and contents then still belong together.
    const QJsonObject shown = *m_statement;
    const QString name =
        statement::exportName(statement::title(shown), m_loadedFrom, m_loadedTo,
                              pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
    const QString period = statement::periodLine(shown);
    const letterhead::Letterhead head = letterhead::current();
    letterhead::pdfFamily(); // the bundled faces are registered on the UI thread
    m_exporting = true;
    // Declared empty and filled by either branch, so that both formats share the one wait and
    // clean-up below.
    QCoro::Task<QString> task;
    if (pdf) {
        // The builder holds copies and not this, so it reads no member of the screen and can
        // finish after the screen is gone. The same goes for the workbook writer below.
        std::function<QByteArray()> build = [shown, period, head] {
            return statement_export::pdf(shown, period, head);
        };
        task = book_files::buildSaveAndOpen(this, name, std::move(build),
                                            QStringLiteral("Could not build the statement PDF."));
    } else {
        std::function<void(QString)> write = [shown, period, head](QString path) {
            statement_export::writeWorkbook(shown, head.logoPng, period, head, path);
        };
        task =
            book_files::writeSaveAndOpen(this, name, std::move(write),
                                         QStringLiteral("Could not build the statement workbook."));
    }
    const QString path = co_await std::move(task);
    // Only the flag needs the screen; the path is returned even if the screen was closed in the
    // meantime.
    if (self)
        m_exporting = false;
    co_return path;
}
