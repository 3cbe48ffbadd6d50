/*
 * Shows the book of one bank account for a chosen period: totals in a hero card, a filter bar, and
 * one reply drawn as a smart read, a ledger or a table, with Excel and PDF exports. Control runs
 * in a circle: a handler stores the choice in a member and starts load(), which gathers the
 * filters, fetches and reads the book, replaces m_book and m_bank, then redraws through the
 * refresh methods. Loads can overlap, so each takes a number and an outdated reply is dropped
 * after a wait. m_current tells whether m_book answers the filters last sent, and the exports
 * depend on it.
 */
#include "features/accounting/bank_book/bank_book_detail_screen.h"

#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/export/export_files.h"
#include "core/export/letterhead.h"
#include "core/export/pro_excel_export.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/bank_book/bank_book_export.h"
#include "features/accounting/bank_book/bank_book_insights.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/bank_book/bank_book_models.h"
#include "features/accounting/bank_book/bank_book_page.h"
#include "features/accounting/bank_book/bank_book_period_bar.h"
#include "features/accounting/common/book_format.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <functional>
#include <memory>

namespace look = bank_book_look;
using bank_book::Preset;

namespace {

constexpr int kMessageMs = 4000;
// Shared by the ledger and the table, so switching between the two does not change the length of
// the page.
constexpr int kListHeight = 560;

// Reads one member as display text through the same textOf the entries use, so a value looks alike
// in the hero, the filter lists and the rows.
QString text(const QJsonObject &o, const char *key)
{
    return BankBookEntry::textOf(o.value(QLatin1String(key)));
}

double num(const QJsonObject &o, const char *key)
{
    return book_format::num(o.value(QLatin1String(key)));
}

// A control under its caption.
QWidget *captioned(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    auto *c = look::label(caption, look::muted, 11, QFont::DemiBold, box);
    // refresh() finds this label by the name "caption" to swap "Party" for "Loading…", so the name
    // has to stay as it is.
    c->setObjectName(QStringLiteral("caption"));
    l->addWidget(c);
    // The control becomes a child of the box, so hiding the box hides caption and control
    // together. The filter bar relies on this when it drops Party, Product, Mode or Entered by.
    control->setParent(box);
    l->addWidget(control);
    return box;
}

// Each pair is (value, label): the label is shown and the value is kept as item data. Handlers
// read it back with itemData() and refresh() finds the entry with findData(), so entries may be
// reordered freely, but a changed value changes what is sent to the service.
QComboBox *combo(const QString &name, const QList<QPair<QString, QString>> &items, QWidget *parent)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->setMinimumWidth(130);
    for (const auto &[value, label] : items)
        b->addItem(label, value);
    return b;
}

// A clear button (×) at the field's end while it holds text: it empties the field and runs
// then (typing never does).
QAction *onCleared(QLineEdit *edit, std::function<void()> then)
{
    auto *clear =
        edit->addAction(icons::icon(QStringLiteral("close"), QColor::fromRgba(look::muted), 16),
                        QLineEdit::TrailingPosition);
    // The name is built from the field's own, so the field must be named before this is called:
    // "bankBookSearch" gives "bankBookSearchClear".
    clear->setObjectName(edit->objectName() + QStringLiteral("Clear"));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setVisible(false);
    QObject::connect(edit, &QLineEdit::textChanged, clear,
                     [clear](const QString &t) { clear->setVisible(!t.isEmpty()); });
    // The field is emptied before then() runs, because then() starts a load that reads the field's
    // text. clear() also emits textChanged, which hides this button again.
    QObject::connect(clear, &QAction::triggered, edit, [edit, then] {
        edit->clear();
        then();
    });
    return clear;
}

QLineEdit *field(const QString &name, const QString &hint, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setMinimumWidth(110);
    return e;
}

// The ledger's lines: a thin divider above the period's total.
class LedgerLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Tested for each cell: in a model of 10 rows the line goes above row 8. Each cell draws
        // its own stretch of the top edge, and with the view's grid turned off these stretches
        // join into one rule across the columns.
        if (index.row() == index.model()->rowCount() - 2) {
            // The view hands the same painter to the cells painted after this one, so the pen must
            // not leak out.
            painter->save();
            painter->setPen(QPen(QColor::fromRgba(look::zeroLine), 1));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->restore();
        }
    }
};

} // namespace

// m_given keeps the account as the caller passed it, while m_bank starts as a copy and is replaced
// by the account in each good reply. An empty status falls back to APPROVED, the value
// filtersDirty() treats as unfiltered.
BankBookDetailScreen::BankBookDetailScreen(const QJsonObject &bank, const QDate &from,
                                           const QDate &to, const QString &status, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_given(bank), m_bank(bank), m_from(from),
      m_to(to), m_status(status.isEmpty() ? QStringLiteral("APPROVED") : status)
{
    setObjectName(QStringLiteral("bankBookDetailScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet() +
                  QStringLiteral("#bankBookDetailScreen { background: #F4F6FA; }"));
    // One bad date is enough to drop both: a valid start with an invalid end still becomes the
    // whole preset range, so the period never mixes a caller's date with a default one.
    if (!m_from.isValid() || !m_to.isValid()) {
        const auto range = bank_book::presetRange(Preset::Fy, date_utils::todayIst());
        m_from = range.first;
        m_to = range.second;
    }
    // Works back from the dates to a preset, so that a caller who passes exactly a preset's range
    // sees that preset chosen in the period bar.
    m_preset = bank_book::presetFor(m_from, m_to, date_utils::todayIst());

    const auto action = [this](const QString &name, const QString &icon, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(icons::icon(icon, Qt::white, 20));
        b->setAutoRaise(true);
        // Both export buttons start disabled; refreshActions() enables them once a current book
        // with rows has arrived.
        b->setEnabled(false);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_excel =
        action(QStringLiteral("bankBookExcel"), QStringLiteral("grid_on"), QStringLiteral("Excel"));
    m_pdf = action(QStringLiteral("bankBookPdf"), QStringLiteral("picture_as_pdf"),
                   QStringLiteral("PDF"));
    connect(m_excel, &QToolButton::clicked, this, [this] { detach(exportExcel()); });
    connect(m_pdf, &QToolButton::clicked, this, [this] { detach(exportPdf()); });

    CommonAppBar::Options bar;
    const QString name = text(m_given, "bank_name");
    bar.title = name.isEmpty() ? QStringLiteral("Bank Book") : name;
    // The task itself is handed back rather than detached, so the app bar can follow the reload to
    // its end.
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.backgroundColor = QColor::fromRgba(look::brand);
    bar.leadingActions = {m_excel, m_pdf};
    m_bar = new CommonAppBar(bar, this);

    auto *pageLayout = bank_book_page::newPage(QStringLiteral("bankBookDetailPage"), 14);
    QWidget *page = pageLayout->parentWidget();
    pageLayout->addWidget(buildHero());

    m_receipts = new QPushButton(QStringLiteral("Receipts (in)"));
    m_receipts->setObjectName(QStringLiteral("bankBookReceipts"));
    m_payments = new QPushButton(QStringLiteral("Payments (out)"));
    m_payments->setObjectName(QStringLiteral("bankBookPayments"));
    for (auto [button, value, role] :
         {std::tuple{m_receipts, QStringLiteral("RECEIPT"), QStringLiteral("receipt")},
          std::tuple{m_payments, QStringLiteral("PAYMENT"), QStringLiteral("payment")}}) {
        button->setCheckable(true);
        button->setProperty("bankRole", role);
        button->setCursor(Qt::PointingHandCursor);
        // toggled also fires when code calls setChecked(), unlike clicked. That is why refresh()
        // blocks these two buttons' signals while it writes their state.
        connect(button, &QPushButton::toggled, this,
                [this, value](bool on) { setTxnType(value, on); });
    }
    m_periodBar = bank_book_page::addPeriodCard(page, pageLayout, {m_receipts, m_payments});
    connect(m_periodBar, &BankBookPeriodBar::presetChosen, this,
            &BankBookDetailScreen::applyPreset);
    connect(m_periodBar, &BankBookPeriodBar::periodPicked, this, &BankBookDetailScreen::setPeriod);
    pageLayout->addWidget(buildFilterBar());

    // View switcher.
    auto *switcher = look::card(page, 6);
    switcher->setObjectName(QStringLiteral("bankBookViewSwitcher"));
    auto *tabs = new QHBoxLayout(switcher);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(6);
    const QStringList tabNames{QStringLiteral("Smart read"), QStringLiteral("Ledger"),
                               QStringLiteral("Table")};
    // The tab's index is also the view's number and the page's index in m_views: 0 smart read, 1
    // ledger, 2 table. buildViews() must add its pages in this order.
    for (int i = 0; i < tabNames.size(); ++i) {
        auto *t = new QPushButton(tabNames.at(i), switcher);
        t->setObjectName(QStringLiteral("bankBookTab") + QString::number(i));
        t->setProperty("bankRole", QStringLiteral("tab"));
        t->setCheckable(true);
        t->setCursor(Qt::PointingHandCursor);
        // clicked is not emitted by setChecked(), so refresh() can set the tabs without looping
        // back here. A click on the tab already chosen unchecks it first; setView() then runs
        // refresh(), which puts the check back.
        connect(t, &QPushButton::clicked, this, [this, i] { setView(i); });
        tabs->addWidget(t, 1);
        m_tabs << t;
    }
    // The highlight slides under the chosen tab.
    m_tabIndicator = new QFrame(switcher);
    m_tabIndicator->setObjectName(QStringLiteral("bankBookTabIndicator"));
    m_tabIndicator->setStyleSheet(QStringLiteral(
        "#bankBookTabIndicator { border-radius: 10px; background: qlineargradient(x1:0, y1:0,"
        " x2:1, y2:0, stop:0 #2563EB, stop:1 #004B93); }"));
    // The frame sits in no layout and shares its parent with the tabs, so it has to go to the
    // bottom of the stack or it would cover their captions.
    m_tabIndicator->lower();
    m_tabSlide = new QPropertyAnimation(m_tabIndicator, "geometry", this);
    m_tabSlide->setEasingCurve(QEasingCurve::OutCubic);
    // The tabs get their geometry from the layout, after this constructor has run. eventFilter()
    // watches the switcher so the highlight can be placed once the tabs have a position.
    switcher->installEventFilter(this);
    m_switcher = switcher;
    pageLayout->addWidget(switcher);

    const auto reload = [this] { detach(load()); };
    QWidget *views = buildViews();
    // buildEmpty() runs here and creates the labels that refresh() fills, so this has to come
    // before the first refresh().
    m_state = bank_book_page::addState(this, views, page, pageLayout,
                                       QStringLiteral("Couldn't load this bank book"),
                                       QStringLiteral("bankBookDetailState"), buildEmpty(), reload);
    screen_layout::barOverScrolledPage(this, m_bar, page, reload,
                                       QStringLiteral("bankBookDetailScroll"));

    m_periodBar->setPeriod(m_preset, m_from, m_to);
    refreshFilterOptions(); // none until a reply offers them
    // Touches widgets from the hero, the filter bar, the tabs and the empty page, so it can only
    // run when these are built.
    refresh();
    screen_openers::declare(this, QStringLiteral("to date"),
                            [this] { m_periodBar->toField()->click(); });
    screen_openers::declare(this, QStringLiteral("ledger view"), [this] { setView(Ledger); });
    screen_openers::declare(this, QStringLiteral("table view"), [this] { setView(Table); });
    // A QCoro task starts running at the call, so load() reads the filter fields before this line
    // returns. It therefore stays last, with the fields and the state view in place.
    detach(load());
}

// ---- Building

QWidget *BankBookDetailScreen::buildHero()
{
    // Created without a parent; adding it to the page's layout in the constructor gives it one.
    // The title, subtitle and figures stay blank here and are written by refresh() and
    // refreshHero().
    m_hero = new QFrame;
    m_hero->setObjectName(QStringLiteral("bankBookDetailHero"));
    auto *layout = new QVBoxLayout(m_hero);
    layout->setContentsMargins(22, 18, 22, 18);
    layout->setSpacing(10);
    m_heroTitle = look::label(QString(), look::ink, 20, QFont::Bold, m_hero);
    m_heroTitle->setObjectName(QStringLiteral("bankBookDetailTitle"));
    m_heroSub = look::label(QString(), look::ink, 12, QFont::Medium, m_hero);
    m_heroSub->setObjectName(QStringLiteral("bankBookDetailSub"));
    layout->addWidget(m_heroTitle);
    layout->addWidget(m_heroSub);
    auto *stats = new QWidget(m_hero);
    auto *flow = new FlowLayout(stats, 28, 12);
    flow->setContentsMargins(0, 6, 0, 0);
    // The position in this array is the only link between an icon and its figure. refreshHero()
    // fills the same five places as Opening, Received, Paid out, Closing and Entries, so a stat
    // added or moved here must be changed there too.
    const char *iconsFor[] = {"flag", "south_west", "north_east", "account_balance_wallet",
                              "receipt_long"};
    for (int i = 0; i < 5; ++i) {
        const auto stat = look::heroStat(QString::fromLatin1(iconsFor[i]), 20,
                                         QStringLiteral("bankBookDetailValue"), stats);
        flow->addWidget(stat.box);
        m_heroStats.append(qMakePair(stat.label, stat.value));
    }
    layout->addWidget(stats);
    // Hidden or shown by refreshHero(), depending on the account's has_opening value.
    m_noOpening = new QFrame(m_hero);
    m_noOpening->setObjectName(QStringLiteral("bankBookNoOpeningPanel"));
    auto *note = new QHBoxLayout(m_noOpening);
    note->setContentsMargins(12, 8, 12, 8);
    auto *noteIcon = new QLabel(m_noOpening);
    noteIcon->setPixmap(icons::icon(QStringLiteral("info_outline"), Qt::white, 16).pixmap(16, 16));
    note->addWidget(noteIcon, 0, Qt::AlignTop);
    auto *noteText = look::label(
        QStringLiteral("No opening balance is set on this account, so this book shows movements "
                       "only and will not tie to the passbook. Set it from the payment form's "
                       "bank list."),
        look::ink, 12, QFont::Normal, m_noOpening);
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    layout->addWidget(m_noOpening);

    // The animation keeps no figures: it passes its progress to refreshHero(), which scales the
    // values of m_book. At 0.5 a closing balance of 8000 is shown as 4000.
    m_countUp = look::countUp(this, [this](double progress) { refreshHero(progress); });
    return m_hero;
}

// Builds the filter controls once and lays them out in a CompactFilterBar. The controls outlive
// that bar: resizeEvent() moves the same widgets into a new one when the width class changes, so
// their text and connections are kept.
QWidget *BankBookDetailScreen::buildFilterBar()
{
    auto *card = look::card(nullptr, 14);
    card->setObjectName(QStringLiteral("bankBookFilterCard"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    // Kept so that resizeEvent() can put the new bar into the same card.
    m_filterSlot = cardLayout;

    m_search = field(QStringLiteral("bankBookSearch"),
                     QStringLiteral("Party, voucher no., UTR, deal"), card);
    m_search->setMinimumWidth(260);
    m_search->addAction(icons::icon(QStringLiteral("search"), QColor::fromRgba(look::muted), 16),
                        QLineEdit::LeadingPosition);
    // Enter sends the request. Typing runs refresh() alone, which updates the Clear button and the
    // empty page's hint without a call to the service.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    onCleared(m_search, [this] { detach(load()); });

    m_statusBox = combo(QStringLiteral("bankBookStatus"), bank_book::statuses(), card);
    // activated is emitted for a choice made by the user, not for setCurrentIndex(). refresh() can
    // therefore set the box to match m_status without starting another load; the other combo boxes
    // here rely on the same rule.
    connect(m_statusBox, &QComboBox::activated, this,
            [this](int i) { setStatus(m_statusBox->itemData(i).toString()); });

    // CLIENT, VENDOR and BA open a list of parties to pick from, while TDS and STAMP_DUTY do not.
    // refresh() and loadParties() both test for this, so a new type has to be considered in the
    // two places.
    m_partyTypeBox = combo(QStringLiteral("bankBookPartyType"),
                           {{QString(), QStringLiteral("All parties")},
                            {QStringLiteral("CLIENT"), QStringLiteral("Clients")},
                            {QStringLiteral("VENDOR"), QStringLiteral("Vendors")},
                            {QStringLiteral("BA"), QStringLiteral("Associates")},
                            {QStringLiteral("TDS"), QStringLiteral("TDS")},
                            {QStringLiteral("STAMP_DUTY"), QStringLiteral("Stamp Duty")}},
                           card);
    connect(m_partyTypeBox, &QComboBox::activated, this,
            [this](int i) { setPartyType(m_partyTypeBox->itemData(i).toString()); });

    m_partyDrop = new SearchableDropdown(card);
    m_partyDrop->setObjectName(QStringLiteral("bankBookParty"));
    m_partyDrop->setLabel(QStringLiteral("Party"));
    m_partyDrop->setMinimumWidth(180);
    connect(m_partyDrop, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { setParty(v.toString()); });

    m_dealTypeBox = combo(QStringLiteral("bankBookDealType"),
                          {{QString(), QStringLiteral("All")},
                           {QStringLiteral("SALE"), QStringLiteral("Against sales")},
                           {QStringLiteral("BUY"), QStringLiteral("Against buys")},
                           {QStringLiteral("NONE"), QStringLiteral("No deal attached")}},
                          card);
    connect(m_dealTypeBox, &QComboBox::activated, this,
            [this](int i) { setDealType(m_dealTypeBox->itemData(i).toString()); });

    m_dealCode = field(QStringLiteral("bankBookDealCode"), look::dealCodeHint(), card);
    // textEdited reports the user's edits only, so the setText() below does not call this again.
    // setText() moves the cursor to the end, hence the saved position: a "b" typed between A and C
    // leaves the cursor at 2, and it returns there rather than to 3.
    connect(m_dealCode, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int at = m_dealCode->cursorPosition();
        m_dealCode->setText(t.toUpper());
        m_dealCode->setCursorPosition(at);
    });
    connect(m_dealCode, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    connect(m_dealCode, &QLineEdit::textChanged, this, [this] { refresh(); });
    onCleared(m_dealCode, [this] { detach(load()); });

    // Product and mode start without entries, and their boxes stay hidden until
    // refreshFilterOptions() gets some from a reply.
    m_productBox = combo(QStringLiteral("bankBookProduct"), {}, card);
    connect(m_productBox, &QComboBox::activated, this,
            [this](int i) { setProduct(m_productBox->itemData(i).toString()); });
    m_modeBox = combo(QStringLiteral("bankBookMode"), {}, card);
    connect(m_modeBox, &QComboBox::activated, this,
            [this](int i) { setMode(m_modeBox->itemData(i).toString()); });
    m_enteredDrop = new SearchableDropdown(card);
    m_enteredDrop->setObjectName(QStringLiteral("bankBookEnteredBy"));
    m_enteredDrop->setLabel(QStringLiteral("Entered by"));
    m_enteredDrop->setMinimumWidth(160);
    connect(m_enteredDrop, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { setEnteredBy(v.toString()); });

    m_min = field(QStringLiteral("bankBookMin"), QStringLiteral("0"), card);
    m_max = field(QStringLiteral("bankBookMax"), QStringLiteral("Any"), card);
    for (QLineEdit *e : {m_min, m_max}) {
        // The hint only suggests a keyboard and refuses nothing; readAmounts() checks the typed
        // text when a load starts.
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(e, &QLineEdit::returnPressed, this, [this] { detach(load()); });
        connect(e, &QLineEdit::textChanged, this, [this] { refresh(); });
    }

    auto *apply = new QPushButton(QStringLiteral("Apply"), card);
    apply->setObjectName(QStringLiteral("bankBookApply"));
    apply->setIcon(icons::icon(QStringLiteral("filter_alt"), Qt::white, 16));
    apply->setStyleSheet(QStringLiteral("QPushButton { background: #004B93; color: #FFFFFF;"
                                        " border-radius: 10px; padding: 7px 14px; }"));
    connect(apply, &QPushButton::clicked, this, [this] { detach(load()); });
    m_clear = new QPushButton(QStringLiteral("Clear"), card);
    m_clear->setObjectName(QStringLiteral("bankBookClear"));
    m_clear->setFlat(true);
    m_clear->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(look::muted), 16));
    connect(m_clear, &QPushButton::clicked, this, &BankBookDetailScreen::clearFilters);

    // The choice fields take the height of the typed and drop-down boxes beside them, so that
    // every box of a line stands level under its caption.
    m_min->ensurePolished();
    for (SearchableDropdown *drop : {m_partyDrop, m_enteredDrop})
        drop->setFixedHeight(m_min->sizeHint().height());
    // These four boxes are kept as members because their visibility changes with the party type
    // and with the options in the reply. The other captioned boxes stay visible.
    m_partyBox = captioned(QStringLiteral("Party"), m_partyDrop, card);
    m_productWrap = captioned(QStringLiteral("Product"), m_productBox, card);
    m_modeWrap = captioned(QStringLiteral("Mode"), m_modeBox, card);
    m_enteredWrap = captioned(QStringLiteral("Entered by"), m_enteredDrop, card);
    auto *buttons = new QWidget(card);
    auto *buttonRow = new QHBoxLayout(buttons);
    // The top margin stands in for the caption the buttons don't have, bringing them down beside
    // the input boxes.
    buttonRow->setContentsMargins(0, 14, 0, 0);
    buttonRow->setSpacing(6);
    apply->setParent(buttons);
    m_clear->setParent(buttons);
    buttonRow->addWidget(apply);
    buttonRow->addWidget(m_clear);
    // The order here is the order on screen. The list is also the record of what must be moved out
    // of the old bar before resizeEvent() deletes it, so a control missing from it would be
    // destroyed with that bar.
    m_filterControls = {captioned(QStringLiteral("Search"), m_search, card),
                        captioned(QStringLiteral("Status"), m_statusBox, card),
                        captioned(QStringLiteral("Party type"), m_partyTypeBox, card),
                        m_partyBox,
                        captioned(QStringLiteral("Sale / Buy"), m_dealTypeBox, card),
                        captioned(QStringLiteral("Deal code"), m_dealCode, card),
                        m_productWrap,
                        m_modeWrap,
                        m_enteredWrap,
                        captioned(QStringLiteral("Min ₹"), m_min, card),
                        captioned(QStringLiteral("Max ₹"), m_max, card),
                        buttons};
    // The flag is the narrow layout. The bar starts wide and is rebuilt from resizeEvent() with
    // m_narrow.
    m_filterBar = new CompactFilterBar(m_filterControls, 12, 12, false, card);
    cardLayout->addWidget(m_filterBar);
    return card;
}

// Stacks the three views in the order of the tabs. They are filled by refreshViews() from one
// m_book, so switching views needs no request.
QWidget *BankBookDetailScreen::buildViews()
{
    m_views = new QStackedWidget;
    m_views->setObjectName(QStringLiteral("bankBookViews"));
    m_insights = new BankBookInsightsView(m_views);
    m_views->addWidget(m_insights);

    // Ledger: the heading block over the passbook lines.
    auto *ledgerCard = look::card(m_views, 14);
    ledgerCard->setObjectName(QStringLiteral("bankBookLedger"));
    auto *ledger = new QVBoxLayout(ledgerCard);
    ledger->setContentsMargins(0, 0, 0, 0);
    ledger->setSpacing(4);
    auto *firm = look::label(QStringLiteral("Brevanta Capital Financial Services"), look::brand, 15,
                             QFont::Bold, ledgerCard);
    firm->setAlignment(Qt::AlignHCenter);
    m_ledgerTitle = look::label(QString(), look::ink, 13, QFont::Bold, ledgerCard);
    m_ledgerTitle->setObjectName(QStringLiteral("bankBookLedgerTitle"));
    m_ledgerTitle->setAlignment(Qt::AlignHCenter);
    m_ledgerPeriod = look::label(QString(), look::ink, 12, QFont::Normal, ledgerCard);
    m_ledgerPeriod->setObjectName(QStringLiteral("bankBookLedgerPeriod"));
    m_ledgerPeriod->setAlignment(Qt::AlignHCenter);
    ledger->addWidget(firm);
    ledger->addWidget(m_ledgerTitle);
    ledger->addWidget(m_ledgerPeriod);
    ledger->addSpacing(8);
    m_ledgerModel = new BankBookLedgerModel(this);
    m_ledgerView = new QTableView(ledgerCard);
    m_ledgerView->setObjectName(QStringLiteral("bankBookLedgerView"));
    m_ledgerView->setModel(m_ledgerModel);
    // The view does not take ownership of its delegate, so the delegate is given the view as its
    // parent.
    m_ledgerView->setItemDelegate(new LedgerLineDelegate(m_ledgerView));
    m_ledgerView->setWordWrap(true);
    m_ledgerView->setShowGrid(false);
    m_ledgerView->setSelectionMode(QAbstractItemView::NoSelection);
    m_ledgerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ledgerView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ledgerView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ledgerView->verticalHeader()->hide();
    // Uniform lines of two text rows: a long particulars text wraps once, then ends in "…"
    // (its tooltip holds it whole), so 20,000 lines scroll without measuring each.
    m_ledgerView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // fitLedgerRows() reads this back as the least height of a row.
    m_ledgerView->verticalHeader()->setDefaultSectionSize(32);
    auto *head = m_ledgerView->horizontalHeader();
    head->setSectionResizeMode(QHeaderView::Fixed);
    head->setHighlightSections(false);
    for (int c = 0; c < BankBookLedgerModel::ColumnCount; ++c)
        m_ledgerView->setColumnWidth(c, BankBookLedgerModel::kWidths[c]);
    // The 12px font and the 6px side padding are repeated as numbers in fitLedgerRows(), which
    // measures text without asking the view. Change them together, or long particulars get rows of
    // the wrong height.
    m_ledgerView->setStyleSheet(
        QStringLiteral("QTableView { border: none; font-size: 12px; color: #1E293B; }"
                       "QHeaderView { background: #FFFFFF; border: none; }"
                       "QHeaderView::section { background: #004B93; color: #FFFFFF;"
                       " font-weight: 700; border: none; padding: 6px; }"
                       "QTableView::item { padding: 2px 6px; }"));
    m_ledgerView->setFixedHeight(kListHeight);
    ledger->addWidget(m_ledgerView);
    m_views->addWidget(ledgerCard);

    // Table.
    auto *tableCard = look::card(m_views, 8);
    tableCard->setObjectName(QStringLiteral("bankBookTableCard"));
    auto *tableLayout = new QVBoxLayout(tableCard);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_tableModel = new BankBookTableModel(this);
    ResizableDataTable::Options options;
    options.defaultColumnWidth = 150;
    options.minColumnWidth = 60;
    options.headingRowColor = QColor::fromRgba(look::track);
    m_table = new ResizableDataTable(QStringLiteral("bank_book_screen"), m_tableModel, options,
                                     tableCard);
    m_table->setObjectName(QStringLiteral("bankBookTable"));
    m_table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setFixedHeight(kListHeight);
    connect(m_table->header(), &ResizableHeaderRow::sortTapped, this, [this](const QString &key) {
        // A heading's key is one character followed by the column number, so a key such as "c3"
        // gives 3. Text that is not a number gives 0, and isSortable() has the last word.
        const int column = key.mid(1).toInt();
        if (!bank_book::isSortable(column))
            return;
        // A column not sorted yet starts ascending and a second tap on it reverses the order.
        // After a load m_sortColumn is empty, which differs from any column, so the first tap is
        // ascending again.
        onSort(column, m_sortColumn != column ? true : !m_sortAscending);
    });
    tableLayout->addWidget(m_table);
    m_views->addWidget(tableCard);
    // A stacked widget asks for the size of its largest page. Setting the hidden pages' height to
    // Ignored takes them out of that sum, so a tall smart read leaves no blank space under the
    // ledger.
    connect(m_views, &QStackedWidget::currentChanged, this, [this](int current) {
        // Only the page shown asks for room.
        for (int i = 0; i < m_views->count(); ++i)
            m_views->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == current
                                                                          ? QSizePolicy::Preferred
                                                                          : QSizePolicy::Ignored);
        m_views->adjustSize();
    });
    // The first page became current before the connection above was made, so the two hidden pages
    // get their policy by hand.
    for (int i = 1; i < m_views->count(); ++i)
        m_views->widget(i)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return m_views;
}

// Built once with blank texts. refresh() writes them, since they name the period and depend on
// whether a filter is set.
QWidget *BankBookDetailScreen::buildEmpty()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("bankBookEmpty"));
    auto *l = new QVBoxLayout(empty);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(8);
    auto *icon = new QLabel(empty);
    icon->setPixmap(
        icons::icon(QStringLiteral("menu_book"), QColor::fromRgba(look::muted), 40).pixmap(40, 40));
    l->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyText = look::label(QString(), look::ink, 15, QFont::Bold, empty);
    m_emptyText->setObjectName(QStringLiteral("bankBookEmptyText"));
    m_emptyText->setWordWrap(true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyHint = look::label(QString(), look::muted, 13, QFont::Normal, empty);
    m_emptyHint->setObjectName(QStringLiteral("bankBookEmptyHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyClear = new QPushButton(QStringLiteral("Clear filters"), empty);
    m_emptyClear->setObjectName(QStringLiteral("bankBookEmptyClear"));
    connect(m_emptyClear, &QPushButton::clicked, this, &BankBookDetailScreen::clearFilters);
    l->addWidget(m_emptyText);
    l->addWidget(m_emptyHint);
    l->addWidget(m_emptyClear, 0, Qt::AlignHCenter);
    return empty;
}

// ---- State

QString BankBookDetailScreen::bankId() const
{
    // Taken from m_given and not from m_bank, so the id sent in requests does not change with what
    // a reply holds.
    return text(m_given, "id");
}

QString BankBookDetailScreen::title() const
{
    return document().title();
}

QString BankBookDetailScreen::fileBase() const
{
    return document().fileBase();
}

// Decides whether the Clear buttons are offered. APPROVED is the resting value of the status, so
// any other status counts as a filter, even one passed in by the caller. The period does not
// count, and clearFilters() leaves it alone.
bool BankBookDetailScreen::filtersDirty() const
{
    return !m_txnTypes.isEmpty() || m_status != QStringLiteral("APPROVED") ||
           !m_partyType.isEmpty() || !m_party.isEmpty() || !m_dealType.isEmpty() ||
           !m_product.isEmpty() || !m_mode.isEmpty() || !m_enteredBy.isEmpty() ||
           !m_dealCode->text().isEmpty() || !m_min->text().isEmpty() || !m_max->text().isEmpty() ||
           !m_search->text().isEmpty();
}

// The table has no place in the narrow layout, so the ledger stands in for it. m_view itself is
// left at Table, and widening the window brings the table back.
int BankBookDetailScreen::shownView() const
{
    return m_view == Table && m_narrow ? Ledger : m_view;
}

// Takes a snapshot for the exports, the title and the file name. The rows are copied in their
// present order, so an export made after onSort() follows the sorted order.
BankBookDocument BankBookDetailScreen::document() const
{
    BankBookDocument doc;
    doc.book = m_book;
    doc.bank = m_bank;
    doc.from = m_from;
    doc.to = m_to;
    doc.status = m_status;
    return doc;
}

// Gives the title and subtitle first, then one "label: value" text for each figure, just as the
// labels read at that moment, even halfway through a count-up.
QStringList BankBookDetailScreen::heroTexts() const
{
    QStringList out{m_heroTitle->text(), m_heroSub->text()};
    for (const auto &[label, value] : m_heroStats)
        out << label->text() + QStringLiteral(": ") + value->text();
    return out;
}

// Writes the stored choices back into the controls. It loads nothing and leaves the book's rows
// and figures alone, so it may run at any time after construction; it does so on each keystroke in
// the typed filters.
void BankBookDetailScreen::refresh()
{
    m_periodBar->setPeriod(m_preset, m_from, m_to);
    {
        // Keeps the state written here from coming back through toggled as if the user had pressed
        // the buttons.
        const QSignalBlocker a(m_receipts), b(m_payments);
        m_receipts->setChecked(m_txnTypes.contains(QStringLiteral("RECEIPT")));
        m_payments->setChecked(m_txnTypes.contains(QStringLiteral("PAYMENT")));
    }
    // findData() returns -1 for a value the box does not hold; max() turns that into 0, the first
    // entry. A status unknown to the box is thus still kept in m_status and sent as it is.
    m_statusBox->setCurrentIndex(std::max(0, m_statusBox->findData(m_status)));
    m_partyTypeBox->setCurrentIndex(std::max(0, m_partyTypeBox->findData(m_partyType)));
    m_dealTypeBox->setCurrentIndex(std::max(0, m_dealTypeBox->findData(m_dealType)));
    const bool showParty = !m_partyType.isEmpty() && m_partyType != QStringLiteral("TDS") &&
                           m_partyType != QStringLiteral("STAMP_DUTY");
    m_partyBox->setVisible(showParty);
    if (auto *caption = m_partyBox->findChild<QLabel *>(QStringLiteral("caption")))
        caption->setText(m_partiesLoading ? QStringLiteral("Loading…") : QStringLiteral("Party"));
    // A failed party list is told with its Retry, never offered as a list of "All" alone.
    m_partyDrop->setEnabled(!m_partiesLoading && m_partiesFailure.isEmpty());
    // The line's parent is the card and not the bar, so it survives when resizeEvent() deletes the
    // bar. The last argument sets up a newly made line: its name, its place and a Retry that
    // fetches the parties without reloading the book.
    ErrorRetryBlock::showLine(
        m_partiesFailureLine, m_filterBar->parentWidget(),
        showParty && !m_partiesFailure.isEmpty()
            ? QStringLiteral("Parties could not be loaded: ") + m_partiesFailure
            : QString(),
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("bankBookPartiesFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadParties()); });
            m_filterBar->parentWidget()->layout()->addWidget(line);
        });
    // The first entry has no id, which means no party filter. A party named "North" with code "N7"
    // is listed as "North  (N7)"; without a code the name stands alone.
    QList<DropdownItem> parties{{QString(), QStringLiteral("All"), {}, {}}};
    for (const QJsonObject &p : m_parties) {
        QString label = text(p, "name");
        const QString code = text(p, "code");
        if (!code.isEmpty())
            label += QStringLiteral("  (") + code + QStringLiteral(")");
        parties.append({text(p, "id"), label, {}, {}});
    }
    // The entries go in before the value, so that the chosen id can be matched to a label.
    m_partyDrop->setItems(parties);
    m_partyDrop->setValue(m_party);
    m_clear->setVisible(filtersDirty());
    // Written here and not in refreshHero(), so the new period and status show while the reply is
    // still on its way.
    m_heroSub->setText(book_format::periodLabel(m_from, m_to) + QStringLiteral("  ·  ") +
                       bank_book::statusLabel(m_status));
    const bool narrowTabs = m_narrow;
    // The tab is hidden and the checks are set before placeTabIndicator() runs, because it looks
    // for a checked tab that is visible.
    m_tabs.at(Table)->setVisible(!narrowTabs);
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == m_view && !(narrowTabs && m_view == Table));
    placeTabIndicator(true);
    m_emptyText->setText(QStringLiteral("Nothing moved through this account in ") +
                         book_format::periodLabel(m_from, m_to));
    m_emptyHint->setText(
        filtersDirty() ? QStringLiteral("Clear the filters, or widen the period.")
                       : QStringLiteral("Widen the period, or switch the status filter to All."));
    m_emptyClear->setVisible(filtersDirty());
    refreshActions();
}

// Exports need a book that answers the present filters and has at least one row. After a failed
// reload the old rows may still be shown, but m_current is false, so they cannot be exported under
// filters they may not match.
void BankBookDetailScreen::refreshActions()
{
    const bool can = m_current && !m_loading && !m_book.rows.isEmpty();
    m_excel->setEnabled(can);
    m_pdf->setEnabled(can);
}

// Redraws the figures from m_book, each multiplied by progress: load() passes 1 for the final
// state and 0 at the start of a count-up, and the animation passes the steps between.
void BankBookDetailScreen::refreshHero(double progress)
{
    // The background follows the true closing balance, not the scaled one, so it holds still
    // during the count-up. Below zero it runs from dark red to orange; zero counts as the teal and
    // blue side.
    const double closing = m_book.closingBalance();
    m_hero->setStyleSheet(
        QStringLiteral("#bankBookDetailHero { border-radius: 18px; background:"
                       " qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }"
                       " #bankBookDetailHero QLabel { color: #FFFFFF; background: transparent; }"
                       " #bankBookNoOpeningPanel { background: rgba(255,255,255,38);"
                       " border-radius: 10px; }")
            .arg(closing < 0 ? QStringLiteral("#7F1D1D") : QStringLiteral("#0F766E"),
                 closing < 0 ? QStringLiteral("#EA580C") : QStringLiteral("#1D4ED8")));
    m_heroTitle->setText(title());
    const QString labels[] = {QStringLiteral("Opening"), QStringLiteral("Received (Dr)"),
                              QStringLiteral("Paid out (Cr)"), QStringLiteral("Closing"),
                              QStringLiteral("Entries")};
    // Separates "no figures" from "zero". When the first load fails, m_book was never filled and a
    // dash is shown; during a load, or when a failed reload has kept the old book, the numbers
    // stay.
    const bool shown = m_current || m_loading || m_state->phase() == LoadedStateView::Phase::Stale;
    const double values[] = {m_book.openingBalance(), m_book.cashIn(), m_book.cashOut(), closing};
    for (int i = 0; i < 5; ++i) {
        m_heroStats.at(i).first->setText(labels[i]);
        QString value = QStringLiteral("—");
        if (shown && i < 4)
            value = book_format::compact(values[i] * progress);
        else if (shown)
            value = QString::number(qint64(std::round(num(m_book.totals, "txn_count") * progress)));
        m_heroStats.at(i).second->setText(value);
    }
    const QJsonValue has = m_bank.value(QLatin1String("has_opening"));
    // The note is hidden only by a real boolean true. A missing value, a null or the text "true"
    // leaves it visible.
    m_noOpening->setVisible(!(has.isBool() && has.toBool()));
}

// Rebuilds the choices that depend on the account's book. Each list starts with an entry that sets
// no filter, and a list the reply leaves empty hides its whole box. Refilling a combo box emits no
// activated, so this starts no load.
void BankBookDetailScreen::refreshFilterOptions()
{
    const QJsonObject &o = m_book.filterOptions;
    const QJsonArray products = o.value(QLatin1String("products")).toArray();
    m_productBox->clear();
    m_productBox->addItem(QStringLiteral("All"), QString());
    for (const QJsonValue &v : products)
        m_productBox->addItem(text(v.toObject(), "name"), text(v.toObject(), "id"));
    m_productBox->setCurrentIndex(std::max(0, m_productBox->findData(m_product)));
    m_productWrap->setVisible(!products.isEmpty());

    const QJsonArray modes = o.value(QLatin1String("modes")).toArray();
    m_modeBox->clear();
    m_modeBox->addItem(QStringLiteral("All"), QString());
    for (const QJsonValue &v : modes)
        m_modeBox->addItem(BankBookEntry::textOf(v), BankBookEntry::textOf(v));
    m_modeBox->setCurrentIndex(std::max(0, m_modeBox->findData(m_mode)));
    m_modeWrap->setVisible(!modes.isEmpty());

    const QJsonArray people = o.value(QLatin1String("created_by")).toArray();
    QList<DropdownItem> items{{QString(), QStringLiteral("Anyone"), {}, {}}};
    for (const QJsonValue &v : people)
        items.append({text(v.toObject(), "id"), text(v.toObject(), "name"), {}, {}});
    m_enteredDrop->setItems(items);
    m_enteredDrop->setValue(m_enteredBy);
    m_enteredWrap->setVisible(!people.isEmpty());
}

// Hands m_book to the three views at once, the hidden ones included, so changing tabs shows ready
// content. It must run after m_book is replaced or its rows are reordered.
void BankBookDetailScreen::refreshViews()
{
    m_insights->setNarrow(m_narrow);
    m_insights->setReply(m_book);
    m_ledgerTitle->setText(title());
    m_ledgerPeriod->setText(bank_book::periodLine(m_from, m_to));
    m_ledgerModel->setBook(m_book.rows, m_book.openingBalance(), m_book.openingSide(),
                           m_book.cashIn(), m_book.cashOut(), m_book.closingBalance(),
                           m_book.closingSide());
    // Needs the new rows in the model, since it measures their texts and sets their heights one by
    // one.
    fitLedgerRows();
    m_tableModel->setRows(m_book.rows);
    m_table->setSortIndicator(m_sortColumn, m_sortAscending);
    m_views->setCurrentIndex(shownView());
}

// Runs over the rows after each change of the book. Two tests keep it cheap: a product of length
// and widest letter first, then the width on one line; the costly wrapped layout is left for the
// texts that pass both.
void BankBookDetailScreen::fitLedgerRows()
{
    // Lines are two text rows high; the few whose particulars need more grow to fit. Only a
    // text wider than its cell is measured, so a large book is laid out at once.
    QHeaderView *rows = m_ledgerView->verticalHeader();
    const int base = rows->defaultSectionSize();
    QFont font;
    // Matches the 12px set in the ledger's style sheet.
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // The column's width less the 6px padding on both sides and 4px to spare.
    const int width = BankBookLedgerModel::kWidths[BankBookLedgerModel::Particulars] - 16;
    // A text too short to fill two rows even in its widest letters is not measured.
    for (int r = 0; r < m_ledgerModel->rowCount(); ++r) {
        const QString text = m_ledgerModel->particulars(r);
        int height = base;
        // With a width of 300 and a widest letter of 15, a text of 30 characters comes to 450 at
        // most, below 600, and is skipped. One of 50 could reach 750, so its real width is
        // measured; at 320 it still fits two rows and keeps the base height.
        if (text.size() * fm.maxWidth() > 2 * width && fm.horizontalAdvance(text) > 2 * width)
            height = std::max(
                base,
                fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height() + 10);
        // Also brings a row back to the base height if an earlier book had made it taller. Rows
        // already right are left alone, which spares the header the work.
        if (rows->sectionSize(r) != height)
            rows->resizeSection(r, height);
    }
}

// ---- Loading

std::optional<QPair<QString, QString>> BankBookDetailScreen::readAmounts(QString *refusal)
{
    // Returns the two limits as text for the request, or nothing with the reason in refusal, which
    // must not be null. The field at fault gets the focus. An empty text in the pair means no
    // limit on that side.
    QString sent[2];
    std::optional<qint64> paise[2];
    QLineEdit *fields[2] = {m_min, m_max};
    const QString names[2] = {QStringLiteral("Min ₹"), QStringLiteral("Max ₹")};
    for (int i = 0; i < 2; ++i) {
        const QString typed = fields[i]->text().trimmed();
        // A blank field leaves its paise unset, which also keeps it out of the Min and Max
        // comparison below.
        if (typed.isEmpty())
            continue;
        paise[i] = amount_field::paise(typed);
        if (!paise[i] || *paise[i] < 0) {
            *refusal = names[i] + QStringLiteral(" is not an amount.");
            fields[i]->setFocus();
            return std::nullopt;
        }
        // Whatever was typed is sent in one form: 1500 is read as 150000 paise and sent as
        // "1500.00". Equal amounts therefore give equal texts, and load() sees the same view.
        sent[i] = money::toFixed(money::fromPaise(*paise[i]), 2);
    }
    // Compared in whole paise, so no rounding can tip the result. Equal limits are accepted and
    // ask for one exact amount.
    if (paise[0] && paise[1] && *paise[0] > *paise[1]) {
        *refusal = QStringLiteral("Min ₹ is above Max ₹.");
        m_min->setFocus();
        return std::nullopt;
    }
    return QPair<QString, QString>{sent[0], sent[1]};
}

// Fetches the book for the present filters and shows it. loadFinished is emitted after a success,
// a failure or a refused input, but not by a load that is dropped because the screen has gone or a
// newer load has taken over.
QCoro::Task<> BankBookDetailScreen::load()
{
    // The screen may be destroyed during a wait, and the coroutine then resumes without it. self
    // has to be tested first after a co_await, before any member is touched.
    QPointer<BankBookDetailScreen> self(this);
    QString refusal;
    const auto amounts = readAmounts(&refusal);
    if (!amounts) {
        // Nothing is sent; the rows of other filters are not shown under these.
        const int refused = m_state->begin();
        m_loading = false;
        m_current = false;
        m_error = refusal;
        m_state->fail(refused, refusal);
        SnackBar::show(this, refusal, SnackBar::Kind::Error, kMessageMs);
        refresh();
        refreshHero(1);
        emit loadFinished();
        co_return;
    }
    // The filters are copied before the first wait. What the user changes meanwhile belongs to the
    // next load and does not alter this request.
    CRMService::BankBookFilters f;
    f.bankId = bankId();
    f.dateFrom = bank_book::apiDate(m_from);
    f.dateTo = bank_book::apiDate(m_to);
    // Both buttons pressed give "RECEIPT,PAYMENT", in the order they were pressed. With neither
    // pressed the text is empty and sets no type.
    f.txnType = m_txnTypes.join(QLatin1Char(','));
    f.status = m_status;
    f.partyType = m_partyType;
    f.partyId = m_party;
    f.dealType = m_dealType;
    f.dealCode = m_dealCode->text().trimmed();
    f.productId = m_product;
    f.mode = m_mode;
    f.createdById = m_enteredBy;
    f.minAmount = amounts->first;
    f.maxAmount = amounts->second;
    f.search = m_search->text().trimmed();

    // The same filters again is a reload: its failure keeps the rows and figures, not current.
    const QStringList viewKey{f.bankId,    f.dateFrom,    f.dateTo,    f.txnType,   f.status,
                              f.partyType, f.partyId,     f.dealType,  f.dealCode,  f.productId,
                              f.mode,      f.createdById, f.minAmount, f.maxAmount, f.search};
    // The parts are joined with a control character that typed text would hardly hold. Without a
    // separator, "AB" followed by an empty part and "A" followed by "B" would be the same key, and
    // a different view would pass for a reload.
    const int loadNo = m_state->beginView(viewKey.join(QChar(0x1f)));
    m_loading = true;
    m_current = false;
    m_error.clear();
    refresh();
    // Checked after beginView(), because fail() needs this load's number.
    if (f.bankId.isEmpty()) {
        m_loading = false;
        m_error = QStringLiteral("No bank account was given: open the book from the bank list.");
        m_state->fail(loadNo, m_error);
        refresh();
        refreshHero(1);
        emit loadFinished();
        co_return;
    }
    auto fetching = CRMService::fetchBankBook(f);
    const CrmObject reply = co_await std::move(fetching);
    // The first of two checks, one after each wait: a reply for a closed screen or for older
    // filters ends here without touching what is shown.
    if (!self || !bank_book_page::answerWanted(m_state, loadNo, m_live, m_loading))
        co_return;
    QString failure = reply.ok ? QString() : reply.error;
    std::optional<BankBookReply> book;
    if (reply.ok) {
        // The reply is read in the background, so a large book does not freeze the window. That is
        // a second wait, during which another load may have begun, hence the second check.
        auto reading = readBankBookInBackground(reply.value);
        const BankBookRead read = co_await std::move(reading);
        if (!self || !m_state->isCurrent(loadNo) || !m_live->isLive())
            co_return;
        book = read.book;
        failure = read.error;
    }
    // Reached by the current load alone. A dropped load returns before this line and leaves the
    // flag to the newer one.
    m_loading = false;
    if (book) {
        m_book = std::move(*book);
        // Read from m_book, after the move above has filled it. From here the title and the
        // opening note follow the account in the reply.
        m_bank = m_book.bank;
        // The new rows come in the reply's own order, so the old sort mark must not stay on the
        // heading.
        m_sortColumn.reset();
        m_current = true;
        refreshFilterOptions();
        refreshViews();
        m_state->succeed(loadNo, m_book.rows.size(), m_book.skipped);
    } else {
        // m_book is not touched on this path, so a failed reload still has its rows to show. A
        // blank error gets a general text, so the failure is never told without words.
        m_error = failure.trimmed().isEmpty() ? QStringLiteral("Could not load this bank book.")
                                              : failure;
        m_state->fail(loadNo, m_error);
    }
    refresh();
    // A fingerprint of the figures to two decimals: 1000 in, 250.5 out and 749.5 closing give
    // "1000.00|250.50|749.50". A reload that brings the same figures does not count up again.
    const QString key = QString::number(m_book.cashIn(), 'f', 2) + QLatin1Char('|') +
                        QString::number(m_book.cashOut(), 'f', 2) + QLatin1Char('|') +
                        QString::number(m_book.closingBalance(), 'f', 2);
    const int ms = look::duration(look::countUpMs);
    if (m_current && key != m_countKey && ms > 0) {
        m_countKey = key;
        m_countUp->stop();
        m_countUp->setDuration(ms);
        m_countUp->start();
        // Shows the zero state at once, before the animation's next step.
        refreshHero(0);
    } else {
        // Remembered even when no animation ran. A failed load leaves the key as it was.
        if (m_current)
            m_countKey = key;
        refreshHero(1);
    }
    emit loadFinished();
}

// Fetches the parties of the chosen type. The list, the chosen party and the last error are
// cleared before any wait, so a party of the former type can neither be shown nor sent with the
// new one. partiesLoaded is emitted only after an answer has been taken, good or bad.
QCoro::Task<> BankBookDetailScreen::loadParties()
{
    QPointer<BankBookDetailScreen> self(this);
    // Taken before the early return, so that choosing a type without parties also outdates a list
    // still on its way.
    const int gen = m_partyLoads.begin();
    m_parties.clear();
    m_party.clear();
    m_partiesFailure.clear();
    if (m_partyType.isEmpty() || m_partyType == QStringLiteral("TDS") ||
        m_partyType == QStringLiteral("STAMP_DUTY")) {
        m_partiesLoading = false;
        refresh();
        co_return;
    }
    m_partiesLoading = true;
    refresh();
    auto fetching = CRMService::fetchBankBookParties(bankId(), m_partyType);
    const CrmList reply = co_await std::move(fetching);
    if (!self || !m_partyLoads.isCurrent(gen) || !m_live->isLive())
        co_return;
    m_partiesLoading = false;
    // On failure m_parties stays empty, and refresh() turns the error into a line with Retry and
    // disables the dropdown.
    if (reply.ok)
        m_parties = reply.value;
    else
        m_partiesFailure = reply.error;
    refresh();
    emit partiesLoaded();
}

// ---- Handlers

void BankBookDetailScreen::applyPreset(Preset preset)
{
    // The three members are handed over to be updated together, with today taken in Indian time
    // rather than the machine's own zone.
    bank_book::choosePreset(preset, date_utils::todayIst(), m_preset, m_from, m_to);
    detach(load());
}

void BankBookDetailScreen::setPeriod(const QDate &from, const QDate &to)
{
    // A hand-picked period is marked Custom even when its dates equal a preset's. Only the
    // constructor works back from dates to a preset.
    m_preset = Preset::Custom;
    m_from = from;
    m_to = to;
    detach(load());
}

void BankBookDetailScreen::setTxnType(const QString &type, bool on)
{
    // Nothing to do when the list already agrees. This keeps a type from being listed twice and
    // saves a needless load.
    if (on == m_txnTypes.contains(type))
        return;
    if (on)
        m_txnTypes.append(type);
    else
        m_txnTypes.removeAll(type);
    detach(load());
}

void BankBookDetailScreen::setStatus(const QString &status)
{
    // Like the other setters, this stores the value and leaves the rest to load(), which reads the
    // whole set of filters again.
    m_status = status;
    detach(load());
}

void BankBookDetailScreen::setPartyType(const QString &type)
{
    m_partyType = type;
    // The party goes before the book's request reads the filters.
    detach(loadParties());
    detach(load());
}

void BankBookDetailScreen::setParty(const QString &id)
{
    m_party = id;
    detach(load());
}

void BankBookDetailScreen::setDealType(const QString &type)
{
    m_dealType = type;
    detach(load());
}

void BankBookDetailScreen::setProduct(const QString &id)
{
    m_product = id;
    detach(load());
}

void BankBookDetailScreen::setMode(const QString &mode)
{
    m_mode = mode;
    detach(load());
}

void BankBookDetailScreen::setEnteredBy(const QString &id)
{
    m_enteredBy = id;
    detach(load());
}

// Puts the filters back to their resting values and loads once at the end. The period and the
// chosen view are kept.
void BankBookDetailScreen::clearFilters()
{
    m_txnTypes.clear();
    m_status = QStringLiteral("APPROVED");
    m_partyType.clear();
    m_party.clear();
    m_dealType.clear();
    m_product.clear();
    m_mode.clear();
    m_enteredBy.clear();
    m_parties.clear();
    // A party list still on its way is dropped when it arrives. The dropped task returns before it
    // resets m_partiesLoading, so the next line has to do that.
    m_partyLoads.invalidate();
    m_partiesLoading = false;
    for (QLineEdit *e : {m_search, m_dealCode, m_min, m_max}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    detach(load());
}

void BankBookDetailScreen::setView(int view)
{
    // A number outside the three views is brought to the nearest one: 5 opens the table, -1 the
    // smart read.
    m_view = std::clamp(view, 0, 2);
    m_views->setCurrentIndex(shownView());
    refresh();
}

void BankBookDetailScreen::onSort(int column, bool ascending)
{
    // Sorts m_book.rows in place, so the ledger and later exports follow the same order as the
    // table. If the column is refused, the sort mark stays where it was.
    if (!bank_book::sortEntries(m_book.rows, column, ascending))
        return;
    m_sortColumn = column;
    m_sortAscending = ascending;
    refreshViews();
}

// ---- Exports

QCoro::Task<> BankBookDetailScreen::exportPdf()
{
    // Works in two waits: building the bytes on a worker, then saving them. Errors from both are
    // collected in failure and reported once at the end.
    QPointer<BankBookDetailScreen> self(this);
    // Built on a worker from copies; named before any wait (no temporaries across co_await).
    auto doc = std::make_shared<const BankBookDocument>(document());
    auto head = std::make_shared<const letterhead::Letterhead>(letterhead::current());
    const QString family = letterhead::pdfFamily();
    std::function<QByteArray()> build = [doc, head, family] {
        return bank_book_export::buildPdf(*doc, *head, family);
    };
    const QString name = doc->fileBase() + QStringLiteral(".pdf");
    QString failure;
    auto bytes = std::make_shared<QByteArray>();
    try {
        auto building = export_files::buildOffThread(std::move(build));
        const QByteArray built = co_await std::move(building);
        *bytes = built;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // If the screen has gone or is no longer live once the bytes are ready, the export stops here,
    // without a save dialog or exportFinished.
    if (!self || !m_live->isLive())
        co_return;
    if (failure.isEmpty()) {
        auto saver = bytes_file_saver_io::getBytesFileSaver();
        try {
            auto saving = saver->save(this, *bytes, name);
            const QString path = co_await std::move(saving);
            Q_UNUSED(path);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!self)
        co_return;
    // The message needs a live screen, while exportFinished is emitted as long as the object
    // exists.
    if (!failure.isEmpty() && m_live->isLive())
        SnackBar::show(this, QStringLiteral("PDF failed: ") + failure, SnackBar::Kind::Error,
                       kMessageMs);
    emit exportFinished();
}

QCoro::Task<> BankBookDetailScreen::exportExcel()
{
    // The sheets are built here on the calling thread, before any wait. That is why the first
    // check below tests m_live alone, while the one after co_await must test self first.
    QPointer<BankBookDetailScreen> self(this);
    const BankBookDocument doc = document();
    const QString base = doc.fileBase();
    QString failure;
    QList<XlSheet> sheets;
    try {
        sheets = bank_book_export::buildSheets(doc);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!m_live->isLive())
        co_return;
    if (failure.isEmpty()) {
        try {
            // base and sheets are locals of the coroutine, so they last until the writing has
            // ended.
            auto writing = ProExcelExport::exportSheets(this, base, sheets);
            co_await std::move(writing);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!self)
        co_return;
    if (!failure.isEmpty() && m_live->isLive())
        SnackBar::show(this, QStringLiteral("Export failed: ") + failure, SnackBar::Kind::Error,
                       kMessageMs);
    emit exportFinished();
}

// ---- Layout

void BankBookDetailScreen::placeTabIndicator(bool animate)
{
    // Moves the highlight under the checked tab, or hides it when no visible tab is checked.
    QPushButton *tab = nullptr;
    for (QPushButton *t : std::as_const(m_tabs))
        if (t->isChecked())
            tab = t;
    // isVisibleTo() asks whether the tab would show once the switcher does. This gives the right
    // answer even before the screen itself has been shown, when isVisible() would be false.
    if (!tab || !tab->isVisibleTo(m_switcher)) {
        m_tabSlide->stop();
        m_tabIndicator->hide();
        return;
    }
    const QRect target = tab->geometry();
    const int ms = look::duration(220);
    // The highlight jumps instead of sliding when no animation is wanted, when durations are zero,
    // or when it has no visible place to slide from. A running slide is stopped first, or it would
    // pull the frame away again.
    if (!animate || ms <= 0 || !m_tabIndicator->isVisible() ||
        m_tabIndicator->geometry().isEmpty()) {
        m_tabSlide->stop();
        m_tabIndicator->setGeometry(target);
    } else if (m_tabIndicator->geometry() != target) {
        m_tabSlide->stop();
        m_tabSlide->setDuration(ms);
        // Starts from where the frame is now, so a quick second click turns it around midway
        // without a jump to the old tab.
        m_tabSlide->setStartValue(m_tabIndicator->geometry());
        m_tabSlide->setEndValue(target);
        m_tabSlide->start();
    }
    m_tabIndicator->show();
    m_tabIndicator->lower();
}

bool BankBookDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The move is queued because the layout may not have placed the tabs yet when the switcher
    // gets the event; read now, their geometry could be the old one. It does not slide, so the
    // highlight keeps up with a window being resized.
    if (watched == m_switcher &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show))
        QMetaObject::invokeMethod(
            this, [this] { placeTabIndicator(false); }, Qt::QueuedConnection);
    // The event is only watched and is passed on, so the switcher still handles it.
    return QWidget::eventFilter(watched, event);
}

void BankBookDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // followWidth() is given m_narrow to keep up to date. The rebuilding below runs only when it
    // answers true, not for each pixel of a resize.
    if (!m_periodBar->followWidth(this, m_narrow))
        return;
    // The controls leave the bar before it is deleted. As its children they would be destroyed
    // with it, and m_filterControls and the member pointers would be left dangling.
    for (QWidget *w : m_filterControls)
        w->setParent(this);
    delete m_filterBar;
    auto *card = m_filterSlot->parentWidget();
    m_filterBar = new CompactFilterBar(m_filterControls, 12, 12, m_narrow, card);
    m_filterSlot->addWidget(m_filterBar);
    // Moved controls come back hidden: show them, then apply the visibility rules again.
    for (QWidget *w : m_filterControls)
        w->show();
    // show() has just made the optional boxes visible too. These two calls hide Product, Mode,
    // Entered by and Party again where they don't apply, so they must follow it.
    refreshFilterOptions();
    refresh();
    if (auto *page = findChild<QWidget *>(QStringLiteral("bankBookDetailPage")))
        page->layout()->setContentsMargins(m_narrow ? 14 : 32, 18, m_narrow ? 14 : 32, 24);
    m_insights->setNarrow(m_narrow);
    // Crossing the limit can change the page without a click: a chosen table gives way to the
    // ledger when narrow and returns when wide.
    m_views->setCurrentIndex(shownView());
}
