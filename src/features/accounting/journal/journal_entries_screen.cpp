/*
 * Shows the journal entries screen: a summary strip over two tabs, the open balances and the
 * entries raised to settle them. The constructor starts three separate loads (the user's rights
 * and choices, the balances, the entries); their answers land in shared members, from which the
 * refresh and rebuild methods redraw tab titles, tiles, chips and cards. A load overtaken by a
 * newer one drops its answer. A decision runs dialog, guarded send, reload; settling a balance
 * runs form, reload. Coroutines that touch the screen after a wait check a QPointer first, since
 * the screen may be destroyed meanwhile.
 */
#include "features/accounting/journal/journal_entries_screen.h"

#include "core/widgets/error_retry_block.h"

#include "core/async.h"
#include "core/json.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/money.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/journal/journal_entry_dialogs.h"
#include "features/accounting/journal/journal_entry_form.h"
#include "features/accounting/journal/journal_look.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

using namespace journal_look;

namespace {

// A card that opens something when clicked anywhere outside its buttons.
class ClickableCard : public QFrame
{
public:
    // The card keeps onClick for its whole life, so what the callback captures must either stay
    // valid that long or be checked inside it. entryCard passes a QPointer to the screen for that
    // reason.
    explicit ClickableCard(std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), m_onClick(std::move(onClick))
    {
        setProperty("journalRole", QStringLiteral("card"));
        setAttribute(Qt::WA_StyledBackground, true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A button inside the card accepts its own mouse events, so its click does not arrive here;
    // labels ignore theirs, so a click on text does. That is what lets Approve sit on a card that
    // opens the detail.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the card: pressing, dragging off and letting go cancels
        // the click. The callback runs before the base handler, so it must not delete the card on
        // the spot.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onClick)
            m_onClick();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// Wraps content in a frameless scroll area that stretches it to the viewport. The scroll area
// takes ownership of content, which is why callers may create it without a parent. Without
// sideways the horizontal bar is off and the content has to fit the width.
QScrollArea *scrolling(QWidget *content, QWidget *parent, bool sideways = false)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setProperty("journalRole", QStringLiteral("plain"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded
                                                  : Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// A tab: its column and, on top (not yet added), the inset band of its filters.
struct TabFrame
{
    QWidget *tab = nullptr;
    QVBoxLayout *layout = nullptr;
    // A child of tab from the start but in no layout until the tab's builder adds it, so the
    // builder must add it before the list for the band to sit on top.
    QWidget *filters = nullptr;
    QVBoxLayout *filterLayout = nullptr;
};

// Builds the shared skeleton of both tabs. The inset is the one in force at build time; setWide
// changes it later on the finished widgets.
TabFrame tabFrame(QWidget *parent, int inset, int filterSpacing)
{
    TabFrame f;
    f.tab = new QWidget(parent);
    f.layout = new QVBoxLayout(f.tab);
    f.layout->setContentsMargins(0, 0, 0, 0);
    f.layout->setSpacing(0);
    f.filters = new QWidget(f.tab);
    // setWide finds the bands to re-pad by this object name. A band without it would keep its
    // first side margins when the window crosses the wide limit.
    f.filters->setObjectName(QStringLiteral("journalInset"));
    f.filterLayout = new QVBoxLayout(f.filters);
    f.filterLayout->setContentsMargins(inset, 10, inset, 6);
    f.filterLayout->setSpacing(filterSpacing);
    return f;
}

// The row of a chip strip: chips 8 apart, no margins.
QHBoxLayout *chipRow(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// A chip row that scrolls sideways, as high as its chips.
QScrollArea *chipStrip(QWidget *row, QWidget *parent)
{
    auto *strip = scrolling(row, parent, true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is taken once, from the row's size hint at this moment, so the chips must already
    // be in the row when this is called.
    strip->setFixedHeight(row->sizeHint().height() + 14);
    return strip;
}

QPushButton *chipButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("journalRole", QStringLiteral("chip"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A chip in its selected look (its colour on a tint, bold) or the plain one.
void paintChip(QPushButton *chip, bool selected, QRgb c, qreal tintOpacity)
{
    // Both the property and the sheet are set on each call, so a chip can be repainted from any
    // earlier state. The empty sheet of the plain look hands the chip back to the screen's own
    // style for its role.
    chip->setProperty("selected", selected);
    chip->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                                  "font-weight: 700; border-radius: 12px; padding: 4px 12px; }")
                       .arg(tint(c, tintOpacity).name(), color(c).name())
                 : QString());
}

// The amount limits of the open balances, in paise; none for "Any".
struct AmountChip
{
    QString label;
    std::optional<qint64> paise;
};

const QList<AmountChip> &amountChips()
{
    // The first limit is 99 and not 100 because the label says "less than": 99 paise is the
    // largest whole-paise amount under ₹1. The list is static, so the references buildBalancesTab
    // takes into it stay valid.
    static const QList<AmountChip> chips{{QStringLiteral("< ₹1"), 99},
                                         {QStringLiteral("≤ ₹10"), 1000},
                                         {QStringLiteral("≤ ₹100"), 10000},
                                         {QStringLiteral("≤ ₹1,000"), 100000},
                                         {QStringLiteral("Any"), std::nullopt}};
    return chips;
}

// The query text of a limit: "0.99", "10", "100".
QString limitText(qint64 paise)
{
    // Formats with two decimals, then drops a ".00" ending: 99 stays "0.99", while 100000 becomes
    // "1000.00" and then "1000". An amount such as 1050 would keep its decimals as "10.50".
    QString text = money::toFixed(money::fromPaise(paise), 2);
    if (text.endsWith(QStringLiteral(".00")))
        text.chop(3);
    return text;
}

QString countText(const QJsonObject &summary, const QString &key)
{
    // A figure that an answered summary leaves out reads as 0. Callers must first check that the
    // summary was answered at all, or a failed load would look like a true zero.
    return QString::number(json::optInteger(summary, key).value_or(0));
}

// After a time-out: decided when the entry is no longer pending.
QCoro::Task<send::CheckResult> findDecided(QJsonObject entry)
{
    // sendDecision has already refused an entry without an id, so the comparison below is against
    // a real one.
    const std::optional<qint64> id = journal::entryId(entry);
    // Searches by entry code with no status filter: with the pending filter on, an entry that has
    // been decided would drop out of the answer and could not be recognised.
    QCoro::Task<CrmObject> task =
        CRMService::fetchJournalEntries(json::text(entry, QStringLiteral("entry_code")), QString());
    const CrmObject reply = co_await std::move(task);
    // A check that fails itself proves nothing about the decision, so the answer is unknown and
    // not "not found", which would invite a second send.
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    for (const QJsonValue &v : json::array(reply.value, QStringLiteral("rows"))) {
        // The search may match other rows too, for instance by a similar code, so the row is
        // picked by id.
        const QJsonObject row = v.toObject();
        if (journal::entryId(row) != id)
            continue;
        // Still pending means the timed-out decision was not recorded; sendDecision then offers
        // the dialog again.
        if (json::text(row, QStringLiteral("status")) == journal::kPending)
            co_return send::CheckResult::notFound();
        co_return send::CheckResult::found(row);
    }
    // A row that is missing is no proof either way, so this too is unknown.
    co_return send::CheckResult::unknown(QStringLiteral("The entry is no longer listed."));
}

// Sends one decision and turns the service's answer into the guard's outcome. The text is the
// remarks when approving and the reason when rejecting. It is taken by value so that the coroutine
// owns it while the request is under way.
QCoro::Task<send::Outcome> decide(qint64 id, bool approving, QString text)
{
    QCoro::Task<CrmOutcome> task = approving ? CRMService::approveJournalEntry(id, text)
                                             : CRMService::rejectJournalEntry(id, text);
    const CrmOutcome result = co_await std::move(task);
    co_return crm_send::outcome(result, net::Typed::Kept,
                                approving ? QStringLiteral("Approval failed")
                                          : QStringLiteral("Reject failed"));
}

} // namespace

// Builds the whole widget tree first, then draws the unanswered state, then starts the loads. That
// order matters: the refresh methods use the tab bar, strip, chips and bucket box without null
// checks, so they must not run before the builders.
JournalEntriesScreen::JournalEntriesScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_entriesDebounce(new QTimer(this)),
      m_balancesDebounce(new QTimer(this))
{
    setObjectName(QStringLiteral("journalEntriesScreen"));
    setProperty("journalRole", QStringLiteral("page"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(journal_look::styleSheet());

    m_decide = new send::SendGuard(this, {QStringLiteral("the decision"),
                                          QStringLiteral("recorded")});
    // sendDecision tells refusals itself and hands their text back to the dialog, so the guard's
    // own error display is turned off. What the guard still has to tell goes through snack, in
    // this screen's colours.
    m_decide->setShowsErrors(false);
    m_decide->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        snack(text, send::toldAsFailure(tone));
    });
    // Approve and Reject take their enabled state from the guard when a card is built, so the
    // cards are rebuilt when it turns busy and again when it is free.
    connect(m_decide, &send::SendGuard::busyChanged, this, [this] { rebuildEntryCards(); });

    m_entriesDebounce->setSingleShot(true);
    m_entriesDebounce->setInterval(debounceMs);
    // The field's text becomes the search only here, once typing has paused. A load started by a
    // chip or a pull in the meantime still uses the last settled search, and this timer then loads
    // again with the new one.
    connect(m_entriesDebounce, &QTimer::timeout, this, [this] {
        m_entriesSearch = m_entriesSearchField->text();
        detach(loadEntries());
    });
    m_balancesDebounce->setSingleShot(true);
    m_balancesDebounce->setInterval(debounceMs);
    connect(m_balancesDebounce, &QTimer::timeout, this, [this] {
        // Same rule as for the entries: m_balancesSearch changes here and not while the user
        // types.
        m_balancesSearch = m_balancesSearchField->text();
        detach(loadBalances());
    });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Journal Entries");
    bar.onRefresh = [this] { return refreshAll(); };
    bar.showNotificationBell = true;
    bar.backgroundColor = color(brand);
    m_bar = new CommonAppBar(bar, this);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("journalTabBar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    // The titles stay blank until refreshTabs writes them below. Two tabs are needed at this point
    // because refreshTabs sets their texts by index.
    m_tabBar->addTab(QString());
    m_tabBar->addTab(QString());
    auto *tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("journalTabRow"));
    tabRow->setStyleSheet(QStringLiteral("QWidget#journalTabRow { background: white; "
                                         "border-bottom: 1px solid %1; }")
                              .arg(color(divider).name()));
    auto *tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(12, 0, 12, 0);
    tabLayout->addWidget(m_tabBar);
    tabLayout->addStretch(1);

    // Pages are shown by index, so the order in which they are added here (loader, message, desk,
    // failure) must match the page constants that showPage uses.
    m_pages = new QStackedWidget(this);
    auto *loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    auto *loader = new AppLoader(40, {}, loadingPage);
    loader->setObjectName(QStringLiteral("journalMetaLoader"));
    loadingLayout->addWidget(loader, 0, Qt::AlignCenter);
    m_pages->addWidget(loadingPage);
    auto *messagePage = message(QStringLiteral("lock"), QString(), m_pages);
    messagePage->setObjectName(QStringLiteral("journalMetaMessage"));
    // The label is looked up under the shared name that message() gives it and then renamed, so
    // this text can be told apart from the empty-list texts built the same way. The lookup has to
    // come before the rename.
    m_messageText = messagePage->findChild<QLabel *>(QStringLiteral("journalMessageText"));
    m_messageText->setObjectName(QStringLiteral("journalMetaError"));
    m_pages->addWidget(messagePage);

    auto *desk = new QWidget(m_pages);
    auto *deskLayout = new QVBoxLayout(desk);
    deskLayout->setContentsMargins(0, 0, 0, 0);
    deskLayout->setSpacing(0);
    deskLayout->addWidget(buildStrip());
    // The stack's order is the tab bar's order, balances first and entries second, since the bar's
    // index is passed straight on to the stack below.
    m_tabs = new QStackedWidget(desk);
    m_tabs->addWidget(buildBalancesTab());
    m_tabs->addWidget(buildEntriesTab());
    deskLayout->addWidget(m_tabs, 1);
    m_pages->addWidget(desk);
    // A meta that failed (not a refusal) shows why with Retry, never a locked page.
    m_metaFailure = new ErrorRetryBlock(QString(), m_pages);
    // This page is separate from the lock page so that a passing failure offers Retry, while a
    // refusal, which a retry would not change, does not.
    m_metaFailure->setObjectName(QStringLiteral("journalMetaFailure"));
    m_metaFailure->setTitle(QStringLiteral("Couldn't load journal entries"));
    connect(m_metaFailure, &ErrorRetryBlock::retryRequested, this, [this] {
        // Disabled at once so that a second press cannot start another round. showPage enables it
        // again when the rights have been answered.
        m_metaFailure->setRetryEnabled(false);
        detach(refreshAll());
    });
    m_pages->addWidget(m_metaFailure);
    // Connected after both tabs and both pages exist. Bar and stack each start on index 0, so they
    // agree before the first signal.
    connect(m_tabBar, &QTabBar::currentChanged, m_tabs, &QStackedWidget::setCurrentIndex);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(tabRow);
    layout->addWidget(m_pages, 1);

    // What the screen walk opens, as a user would.
    const auto pressFirst = [this](const QString &name) {
        // Presses one button and returns at once. The click may start work that replaces the
        // cards, so the rest of the found list must not be used afterwards. Hidden and disabled
        // buttons are passed over.
        for (auto *b : findChildren<QPushButton *>(name))
            if (b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
    };
    screen_openers::declare(this, QStringLiteral("entries tab"),
                            [this] { setCurrentTab(EntriesTab); });
    screen_openers::declare(this, QStringLiteral("entry detail"), [this] {
        setCurrentTab(EntriesTab);
        if (!m_entries.isEmpty())
            detach(openDetail(m_entries.first()));
    });
    screen_openers::declare(this, QStringLiteral("approve"), [this, pressFirst] {
        setCurrentTab(EntriesTab);
        pressFirst(QStringLiteral("journalApprove"));
    });
    screen_openers::declare(this, QStringLiteral("reject"), [this, pressFirst] {
        setCurrentTab(EntriesTab);
        pressFirst(QStringLiteral("journalReject"));
    });
    screen_openers::declare(this, QStringLiteral("settle"), [this, pressFirst] {
        setCurrentTab(BalancesTab);
        pressFirst(QStringLiteral("journalSettle"));
    });

    // Draws the screen once before an answer is there, so the tabs, tiles and chips have their
    // texts and dashes while the loads run.
    showPage();
    refreshTabs();
    refreshStrip();
    refreshChips();
    refreshBalanceFilters();
    // The three loads do not wait for each other, so rows may arrive before the rights. They are
    // then drawn with the rights held so far, and loadMeta rebuilds them when it answers.
    detach(loadMeta());
    detach(loadBalances());
    detach(loadEntries());
}

JournalEntriesScreen::~JournalEntriesScreen() = default;

// True while at least one of the three loads is still out, so it turns false only after the
// slowest of them.
bool JournalEntriesScreen::isLoading() const
{
    return m_metaLoading || m_entriesLoading || m_balancesLoading;
}

int JournalEntriesScreen::page() const
{
    return m_pages->currentIndex();
}

int JournalEntriesScreen::currentTab() const
{
    return m_tabBar->currentIndex();
}

// Goes through the tab bar and not the stack: the bar's change signal moves the stack, and the two
// stay in step.
void JournalEntriesScreen::setCurrentTab(int tab)
{
    m_tabBar->setCurrentIndex(tab);
}

int JournalEntriesScreen::inset() const
{
    return m_wide ? wideInset : narrowInset;
}

void JournalEntriesScreen::snack(const QString &text, bool error)
{
    // Coroutines call this after their waits, when the screen may no longer be live; the message
    // is then dropped.
    if (!m_live->isLive())
        return;
    SnackBar::Options options;
    options.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    options.background = color(error ? rejected : approved);
    options.foreground = Qt::white;
    options.durationMs = messageMs;
    SnackBar::show(this, text, options);
}

// ---- Frame

void JournalEntriesScreen::showPage()
{
    // Loading comes first, so an error is not looked at while the first answer is out. After that
    // an error shows the lock page if access was refused and the Retry page otherwise; with no
    // error the desk is shown.
    if (m_metaLoading)
        m_pages->setCurrentIndex(LoadingPage);
    else if (m_metaError)
        m_pages->setCurrentIndex(m_metaDenied ? MessagePage : FailedPage);
    else
        m_pages->setCurrentIndex(DeskPage);
    // Both error texts are written each time, also for the page that is not shown, so a cleared
    // error leaves no old words behind.
    m_messageText->setText(m_metaError.value_or(QString()));
    m_metaFailure->setMessage(m_metaError.value_or(QString()));
    m_metaFailure->setRetryEnabled(true);
    // Hides the row around the tab bar, not just the bar, so its white band and border go too when
    // there is an error and no desk to switch within.
    m_tabBar->parentWidget()->setVisible(!m_metaError);
}

QString JournalEntriesScreen::tabText(int tab) const
{
    return m_tabBar->tabText(tab);
}

void JournalEntriesScreen::refreshTabs()
{
    // A count that is not known shows a dash: before the first answer, after a failed load whose
    // rows were not kept, or when the summary lacks it. A known 0 shows "Open Balances (0)".
    const std::optional<qint64> count =
        m_balancesAnswered ? json::optInteger(m_balanceSummary, QStringLiteral("count"))
                           : std::nullopt;
    m_tabBar->setTabText(BalancesTab, QStringLiteral("Open Balances (") +
                                          (count ? QString::number(*count) : QStringLiteral("–")) +
                                          QLatin1Char(')'));
    // Here an unknown count is treated as 0, because the title just leaves the figure out: 3 gives
    // "Entries • 3 pending", while 0 or no answer gives plain "Entries".
    const qint64 pending =
        m_entriesAnswered
            ? json::optInteger(m_entrySummary, QStringLiteral("pending_count")).value_or(0)
            : 0;
    m_tabBar->setTabText(EntriesTab,
                         pending > 0 ? QStringLiteral("Entries • ") + QString::number(pending) +
                                           QStringLiteral(" pending")
                                     : QStringLiteral("Entries"));
}

void JournalEntriesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wide flag is settled before the strip is laid out, because layoutStrip works out its
    // room from inset(), which depends on that flag.
    setWide(width() >= wideFrom);
    layoutStrip();
}

// Switches the screen between its wide and narrow forms. Resizes that stay on one side of the
// limit return at once, so dragging the window does not rebuild the lists at each step.
void JournalEntriesScreen::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Covers the strip, the two filter bands and the two lists. Just the side margins change; top
    // and bottom differ between them and are kept.
    for (QWidget *padded : findChildren<QWidget *>(QStringLiteral("journalInset"))) {
        if (QLayout *l = padded->layout()) {
            QMargins m = l->contentsMargins();
            l->setContentsMargins(inset(), m.top(), inset(), m.bottom());
        }
    }
    // Cards and balances are built differently for the two forms, so new side margins alone would
    // not be enough. The rebuild uses the rows already held and asks the server for nothing.
    rebuildEntryCards();
    rebuildBalanceRows();
}

// ---- Summary strip

QWidget *JournalEntriesScreen::buildStrip()
{
    // Makes the empty grid; refreshStrip fills it. It carries the shared inset name so that
    // setWide pads it together with the bands and lists.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("journalInset"));
    m_stripGrid = new QGridLayout(m_strip);
    m_stripGrid->setContentsMargins(inset(), 14, inset(), 4);
    m_stripGrid->setHorizontalSpacing(tileGap);
    m_stripGrid->setVerticalSpacing(tileGap);
    return m_strip;
}

// Throws the tiles away and builds them anew from both summaries and the rights. It runs after
// each of the three loads, since any of them can change a figure or the number of tiles.
void JournalEntriesScreen::refreshStrip()
{
    for (QWidget *tile : std::as_const(m_tiles)) {
        m_stripGrid->removeWidget(tile);
        tile->deleteLater();
    }
    m_tiles.clear();
    struct Tile
    {
        QString label, value, caption;
        QRgb colour;
        QString iconName;
        bool highlighted;
    };
    const QJsonObject &s = m_entrySummary;
    const QJsonObject &b = m_balanceSummary;
    // A summary not had (loading first, or a failed load) tells "—", never 0 or ₹0.00.
    const auto count = [](bool answered, const QJsonObject &summary, const QString &key) {
        // The dash covers a missing answer; a missing key within an answer still reads 0 through
        // countText.
        return answered ? countText(summary, key) : QStringLiteral("—");
    };
    const auto amount = [](bool answered, const QJsonObject &summary, const QString &key) {
        // With no answer the amount is left blank, as the dash beside it already says that the
        // figure is not known.
        return answered ? journal::fmtMoney(summary.value(key)) : QString();
    };
    const bool e = m_entriesAnswered;
    const bool o = m_balancesAnswered;
    QList<Tile> tiles;
    tiles.append({QStringLiteral("Pending approval"), count(e, s, QStringLiteral("pending_count")),
                  amount(e, s, QStringLiteral("pending_amount")), pending,
                  QStringLiteral("hourglass_empty"), true});
    // This tile exists just for users who may approve, so the strip has four or five tiles, and
    // loadMeta has to refresh it when the rights arrive.
    if (m_meta.canApprove)
        tiles.append({QStringLiteral("Waiting on you"), count(e, s, QStringLiteral("awaiting_me")),
                      QStringLiteral("raised by others"), indigo, QStringLiteral("how_to_reg"),
                      false});
    tiles.append({QStringLiteral("Settled this month"),
                  count(e, s, QStringLiteral("approved_month_count")),
                  amount(e, s, QStringLiteral("approved_month_amount")), approved,
                  QStringLiteral("check_circle"), false});
    tiles.append({QStringLiteral("Balances due"), count(o, b, QStringLiteral("short_count")),
                  amount(o, b, QStringLiteral("short_total")), rejected,
                  QStringLiteral("south_west"), false});
    tiles.append({QStringLiteral("Excess"), count(o, b, QStringLiteral("excess_count")),
                  amount(o, b, QStringLiteral("excess_total")), teal, QStringLiteral("north_east"),
                  false});
    for (const Tile &t : tiles) {
        auto *frame = new QFrame(m_strip);
        frame->setObjectName(QStringLiteral("journalTile"));
        frame->setProperty("tileLabel", t.label);
        frame->setAttribute(Qt::WA_StyledBackground, true);
        const QColor c = color(t.colour);
        if (t.highlighted) {
            // The highlighted tile fades from its colour to a darker one with each channel at 78
            // percent: a channel of 200 ends at 156.
            const QColor end = QColor::fromRgbF(c.redF() * 0.78, c.greenF() * 0.78, c.blueF() * 0.78);
            frame->setStyleSheet(
                QStringLiteral("QFrame#journalTile { border-radius: 14px; background: "
                               "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                    .arg(c.name(), end.name()));
        } else {
            frame->setStyleSheet(QStringLiteral("QFrame#journalTile { border-radius: 14px; "
                                                "background: white; border: 1px solid %1; }")
                                     .arg(color(divider).name()));
        }
        auto *h = new QHBoxLayout(frame);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        auto *iconBox = new QLabel(frame);
        iconBox->setFixedSize(34, 34);
        iconBox->setAlignment(Qt::AlignCenter);
        iconBox->setPixmap(
            icons::icon(t.iconName, t.highlighted ? QColor(Qt::white) : c, 20).pixmap(20, 20));
        iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                   .arg(t.highlighted ? QStringLiteral("rgba(255,255,255,51)")
                                                      : tint(t.colour, 0.10).name()));
        h->addWidget(iconBox, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QRgb textColour = t.highlighted ? palette::white : ink;
        auto *name = label(t.label, t.highlighted ? palette::white : muted, smallText,
                           theme::weightMedium, frame);
        name->setObjectName(QStringLiteral("journalTileLabel"));
        auto *valueRow = new QHBoxLayout;
        valueRow->setSpacing(6);
        auto *value = label(t.value, textColour, tileValueText, 800, frame);
        value->setObjectName(QStringLiteral("journalTileValue"));
        auto *caption = label(t.caption, t.highlighted ? palette::white : muted, smallText,
                              theme::weightRegular, frame);
        caption->setObjectName(QStringLiteral("journalTileCaption"));
        if (t.highlighted) {
            name->setStyleSheet(QStringLiteral("color: rgba(255,255,255,179);"));
            caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,179);"));
        }
        valueRow->addWidget(value, 0, Qt::AlignBaseline);
        valueRow->addWidget(caption, 1, Qt::AlignBaseline);
        texts->addWidget(name);
        texts->addLayout(valueRow);
        h->addLayout(texts, 1);
        m_tiles << frame;
    }
    // Zero matches no real column count, so layoutStrip cannot take the early return and places
    // the new tiles.
    m_stripColumns = 0;
    layoutStrip();
}

QStringList JournalEntriesScreen::tileLabels() const
{
    QStringList labels;
    for (QWidget *tile : m_tiles)
        labels << tile->property("tileLabel").toString();
    return labels;
}

// Arranges the existing tiles in the grid for the present width. It creates and deletes none, so
// it is cheap enough to run on each resize.
void JournalEntriesScreen::layoutStrip()
{
    const int available = width() - 2 * inset();
    // Columns follow the width left between the insets: from 1200 the tiles stand in one row, from
    // 700 three to a row, below that two.
    const int columns = available >= 1200 ? int(m_tiles.size()) : available >= 700 ? 3 : 2;
    // Nothing to do when the column count is the same and the tiles are already in the grid. The
    // second test matters after refreshStrip, whose new tiles are in no cell yet.
    if (columns == m_stripColumns && !m_tiles.isEmpty() &&
        m_stripGrid->indexOf(m_tiles.first()) >= 0)
        return;
    m_stripColumns = columns;
    for (QWidget *tile : std::as_const(m_tiles))
        m_stripGrid->removeWidget(tile);
    // A QGridLayout remembers the stretch of columns that have become empty. Going from five
    // columns to two, columns 2 to 4 must go back to 0 or they would still take a share of the
    // width.
    for (int c = 0; c < 8; ++c)
        m_stripGrid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with three columns, tile 4 lands in row 1, column 1, so five tiles make
    // rows of three and two.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_stripGrid->addWidget(m_tiles.at(i), i / columns, i % columns);
}

// ---- Entries tab

QWidget *JournalEntriesScreen::buildEntriesTab()
{
    // Builds the search field, the status chips and the card list. The chips get their texts
    // later, from refreshChips, because the pending chip's label carries a count from the server.
    const TabFrame frame = tabFrame(this, inset(), 10);
    QWidget *tab = frame.tab;
    QVBoxLayout *layout = frame.layout;
    QWidget *filters = frame.filters;
    QVBoxLayout *filterLayout = frame.filterLayout;
    m_entriesSearchField = new QLineEdit(filters);
    m_entriesSearchField->setObjectName(QStringLiteral("journalEntriesSearch"));
    decorate(m_entriesSearchField, QStringLiteral("Search entry no., deal code, party, narration"),
             QStringLiteral("search"));
    // Starting a running timer restarts it, so a burst of typing leads to one load after the last
    // key and not one per key.
    connect(m_entriesSearchField, &QLineEdit::textChanged, this,
            [this] { m_entriesDebounce->start(); });
    filterLayout->addWidget(m_entriesSearchField);
    auto *chips = new QWidget(filters);
    auto *chipLayout = chipRow(chips);
    for (const QString &code : journal::statusChipCodes()) {
        auto *chip = chipButton(QString(), QStringLiteral("journalStatusChip") + code, chips);
        // The code is kept on the chip so that refreshChips can label and paint it without relying
        // on its position in the row.
        chip->setProperty("statusCode", code);
        connect(chip, &QPushButton::clicked, this, [this, code] { setStatusFilter(code); });
        chipLayout->addWidget(chip);
        m_statusChips << chip;
    }
    chipLayout->addStretch(1);
    filterLayout->addWidget(chipStrip(chips, filters));
    layout->addWidget(filters);

    // Created without a parent; the scroll area below takes ownership through scrolling().
    m_entriesList = new QWidget;
    m_entriesList->setObjectName(QStringLiteral("journalInset"));
    m_entriesLayout = new QVBoxLayout(m_entriesList);
    m_entriesLayout->setContentsMargins(inset(), 4, inset(), 28);
    m_entriesLayout->setSpacing(cardGap);
    QScrollArea *entriesScroll = scrolling(m_entriesList, tab);
    pull_to_refresh::attach(entriesScroll, [this] { detach(loadEntries()); });
    m_entriesState = new LoadedStateView(entriesScroll, tab);
    m_entriesState->setObjectName(QStringLiteral("journalEntriesState"));
    auto *empty = message(QStringLiteral("receipt_long"), QString(), tab);
    m_entriesEmptyText = empty->findChild<QLabel *>(QStringLiteral("journalMessageText"));
    // Renamed after the lookup, as on the message page. The pointer is kept because refreshChips
    // words this text to suit the status filter.
    m_entriesEmptyText->setObjectName(QStringLiteral("journalEntriesEmpty"));
    m_entriesState->setEmptyWidget(empty);
    connect(m_entriesState, &LoadedStateView::retryRequested, this, [this] { detach(loadEntries()); });
    layout->addWidget(m_entriesState, 1);
    return tab;
}

void JournalEntriesScreen::refreshChips()
{
    // The label function gets no count at all while the entries are unanswered, which differs from
    // a count of 0 in an answered summary.
    const std::optional<qint64> pendingCount =
        m_entriesAnswered
            ? std::optional<qint64>(
                  json::optInteger(m_entrySummary, QStringLiteral("pending_count")).value_or(0))
            : std::nullopt;
    for (QPushButton *chip : std::as_const(m_statusChips)) {
        const QString code = chip->property("statusCode").toString();
        chip->setText(journal::statusChipLabel(code, pendingCount));
        paintChip(chip, code == m_statusFilter, journal::statusColor(code), 0.14);
    }
    // An empty list means different things: under the pending filter it is good news, under the
    // others there is just nothing yet.
    m_entriesEmptyText->setText(m_statusFilter == journal::kPending
                                    ? QStringLiteral("Nothing waiting for approval")
                                    : QStringLiteral("No entries here yet"));
}

// The chips are repainted before the load starts, so the tap shows at once and does not wait for
// the server.
void JournalEntriesScreen::setStatusFilter(const QString &code)
{
    m_statusFilter = code;
    refreshChips();
    detach(loadEntries());
}

// Loads the entries for the current search and status. Several may be under way at once; the state
// view numbers them, and only the newest may change the screen.
QCoro::Task<> JournalEntriesScreen::loadEntries()
{
    QPointer<JournalEntriesScreen> self(this);
    m_entriesLoading = true;
    // The "all" chip has a code of its own here, but the service is asked for it with an empty
    // status.
    const QString status = m_statusFilter == journal::kAll ? QString() : m_statusFilter;
    // The same search and status again is a reload: its failure keeps the cards, not current.
    const int load = m_entriesState->beginView(m_entriesSearch + QChar(0x1f) + status);
    QCoro::Task<CrmObject> task = CRMService::fetchJournalEntries(m_entriesSearch, status);
    const CrmObject reply = co_await std::move(task);
    // An overtaken load leaves without clearing the loading flag or emitting, since the newer load
    // still has both to do. self is tested first because the members behind the other two tests
    // are gone with the screen.
    if (!self || !m_live->isLive() || !m_entriesState->isCurrent(load))
        co_return;
    m_entriesLoading = false;
    if (!reply.ok) {
        const QString text = QStringLiteral("Could not load entries: ") + reply.error;
        // Must come before the phase is read below: failing is what settles whether the old cards
        // are kept as stale or given up.
        m_entriesState->fail(load, text);
        // The figures stay with entries kept under the not-current notice, which tells the
        // failure; another status or search that fails has none to tell.
        const bool kept = m_entriesState->phase() == LoadedStateView::Phase::Stale;
        // With the cards given up, the figures go as well: the tab title, tiles and chips return
        // to their unanswered look. When nothing had been answered they already have it and need
        // no redraw.
        if (!kept && m_entriesAnswered) {
            m_entriesAnswered = false;
            refreshTabs();
            refreshStrip();
            refreshChips();
        }
        if (!kept)
            snack(text, true);
        emit entriesLoaded();
        co_return;
    }
    // Rows, summary and the answered flag are all set before the first redraw, because the refresh
    // methods read them together.
    m_entries = json::objects(reply.value.value(QStringLiteral("rows")));
    m_entrySummary = json::object(reply.value, QStringLiteral("summary"));
    m_entriesAnswered = true;
    refreshTabs();
    refreshStrip();
    refreshChips();
    rebuildEntryCards();
    // Told last, when the new cards are in place, with the number of rows so that an empty list
    // can be told from a filled one.
    m_entriesState->succeed(load, m_entries.size());
    emit entriesLoaded();
}

// Rebuilds the cards from the entries held, without a load. It also runs when the rights, the
// width form or the guard's busy state change, as the cards depend on all three.
void JournalEntriesScreen::rebuildEntryCards()
{
    clearLayout(m_entriesLayout, LayoutClear::HideAndDeleteLater);
    for (const QJsonObject &entry : std::as_const(m_entries))
        m_entriesLayout->addWidget(entryCard(entry));
    // The stretch takes the spare height at the end, so a few cards stay at the top and are not
    // spread over the page.
    m_entriesLayout->addStretch(1);
}

// Builds one entry's card: texts on the left, amount on the right, and what the user may do about
// it. The three parts are made as loose layouts first and placed at the end, where the wide and
// narrow forms differ.
QWidget *JournalEntriesScreen::entryCard(const QJsonObject &entry)
{
    QPointer<JournalEntriesScreen> self(this);
    // The entry is captured by value, so a click acts on the entry that was drawn even if a reload
    // has replaced m_entries since.
    auto *card = new ClickableCard(
        [self, entry] {
            if (self)
                detach(self->openDetail(entry));
        },
        m_entriesList);
    card->setObjectName(QStringLiteral("journalEntryCard"));
    card->setProperty("entryCode", json::text(entry, QStringLiteral("entry_code")));
    const QJsonObject deal = journal::deal(entry);

    // Text column.
    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *code = label(json::text(entry, QStringLiteral("entry_code")), ink, bodyText + 1,
                       theme::weightBold, card);
    code->setObjectName(QStringLiteral("journalEntryCode"));
    head->addWidget(code);
    head->addWidget(statusPill(json::text(entry, QStringLiteral("status")), card));
    auto *date = label(journal::fmtDate(entry.value(QStringLiteral("entry_date"))), muted,
                       smallText, theme::weightRegular, card);
    date->setObjectName(QStringLiteral("journalEntryDate"));
    head->addWidget(date);
    head->addStretch(1);
    text->addLayout(head);

    auto *chips = new QWidget(card);
    auto *chipFlow = new FlowLayout(chips, 12, 6);
    // An entry may come without a deal; the deal cell here and the party line below are then left
    // out.
    if (!deal.isEmpty())
        chipFlow->addWidget(dealCell(deal, chips));
    chipFlow->addWidget(bucketChip(entry, chips));
    chipFlow->addWidget(reasonLine(json::text(entry, QStringLiteral("reason")),
                                   json::text(entry, QStringLiteral("reason_label")), chips));
    text->addWidget(chips);
    if (!deal.isEmpty()) {
        auto *party = label(journal::partyLine(deal), ink, bodyText - 1, theme::weightRegular, card);
        party->setObjectName(QStringLiteral("journalEntryParty"));
        party->setWordWrap(true);
        text->addWidget(party);
    }
    const QString narration = json::text(entry, QStringLiteral("narration"));
    if (!narration.isEmpty()) {
        auto *n = label(journal::quoted(narration), muted, bodyText - 1, theme::weightRegular, card);
        n->setObjectName(QStringLiteral("journalEntryNarration"));
        QFont f = n->font();
        f.setItalic(true);
        n->setFont(f);
        n->setWordWrap(true);
        text->addWidget(n);
    }
    auto *by = label(QStringLiteral("By ") + json::text(entry, QStringLiteral("created_by")) +
                         QStringLiteral("  •  ") + json::text(entry, QStringLiteral("created_at")),
                     muted, smallText, theme::weightRegular, card);
    by->setObjectName(QStringLiteral("journalEntryBy"));
    text->addWidget(by);

    // Amount block.
    const bool excess = journal::isExcess(entry);
    // isExcess decides both the colour and the caption: an excess is "adjusted", a shortfall is
    // "settled".
    auto *amountBox = new QVBoxLayout;
    amountBox->setSpacing(2);
    auto *amount = label(journal::fmtMoney(entry.value(QStringLiteral("amount"))),
                         excess ? tealDeep : brand, amountText, theme::weightBold, card);
    amount->setObjectName(QStringLiteral("journalEntryAmount"));
    amount->setAlignment(Qt::AlignRight);
    auto *caption = label(excess ? QStringLiteral("excess adjusted") : QStringLiteral("balance settled"),
                          muted, smallText, theme::weightRegular, card);
    caption->setAlignment(Qt::AlignRight);
    amountBox->addWidget(amount, 0, Qt::AlignRight);
    amountBox->addWidget(caption, 0, Qt::AlignRight);
    amountBox->addStretch(1);

    // Actions.
    QHBoxLayout *actions = nullptr;
    // The choice depends on the entry and the user's rights: the two buttons, a note in their
    // place, or nothing, in which case actions stays null and both forms below leave out its
    // space.
    switch (journal::cardActions(entry, m_meta)) {
    case journal::CardActions::Decide: {
        actions = new QHBoxLayout;
        actions->setSpacing(8);
        auto *rejectButton = new QPushButton(QStringLiteral("Reject"), card);
        rejectButton->setObjectName(QStringLiteral("journalReject"));
        rejectButton->setProperty("journalRole", QStringLiteral("reject"));
        rejectButton->setIcon(icons::icon(QStringLiteral("close"), color(rejected), 16));
        auto *approveButton = new QPushButton(QStringLiteral("Approve"), card);
        approveButton->setObjectName(QStringLiteral("journalApprove"));
        approveButton->setProperty("journalRole", QStringLiteral("approve"));
        approveButton->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 16));
        // One guard serves the whole screen, so while a decision is being sent the buttons are
        // disabled on the other cards too.
        const bool busy = m_decide->isBusy();
        rejectButton->setEnabled(!busy);
        approveButton->setEnabled(!busy);
        // this is the context object, so the connection ends with the screen; the entry is copied,
        // as for the card's own click.
        connect(rejectButton, &QPushButton::clicked, this, [this, entry] { detach(reject(entry)); });
        connect(approveButton, &QPushButton::clicked, this,
                [this, entry] { detach(approve(entry)); });
        actions->addWidget(rejectButton);
        actions->addWidget(approveButton);
        break;
    }
    case journal::CardActions::OwnNote: {
        actions = new QHBoxLayout;
        auto *note = label(journal::ownNoteText(), muted, smallText, theme::weightMedium, card);
        note->setObjectName(QStringLiteral("journalOwnNote"));
        actions->addWidget(note);
        break;
    }
    case journal::CardActions::None:
        break;
    }

    // The layout is created on the card and takes over the loose parts. Wide puts texts, amount
    // and actions in one row.
    if (m_wide) {
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
        row->setSpacing(0);
        row->addLayout(text, 1);
        row->addSpacing(16);
        row->addLayout(amountBox);
        if (actions) {
            row->addSpacing(18);
            row->addLayout(actions);
        }
    } else {
        // Narrow keeps the amount beside the texts but gives the actions a line of their own at
        // the right, so the buttons do not squeeze the texts.
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
        column->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->addLayout(text, 1);
        top->addSpacing(12);
        top->addLayout(amountBox);
        column->addLayout(top);
        if (actions) {
            auto *bottom = new QHBoxLayout;
            bottom->addStretch(1);
            bottom->addLayout(actions);
            column->addLayout(bottom);
        }
    }
    return card;
}

// ---- Open balances tab

QWidget *JournalEntriesScreen::buildBalancesTab()
{
    // Builds the search field, the amount chips, the two segment groups, the bucket box and the
    // list. The choices are stored as the very strings sent to the server, with an empty string
    // for no filter.
    const TabFrame frame = tabFrame(this, inset(), 0);
    QWidget *tab = frame.tab;
    QVBoxLayout *layout = frame.layout;
    QWidget *filters = frame.filters;
    QVBoxLayout *filterLayout = frame.filterLayout;
    m_balancesSearchField = new QLineEdit(filters);
    m_balancesSearchField->setObjectName(QStringLiteral("journalBalancesSearch"));
    decorate(m_balancesSearchField,
             QStringLiteral("Search deal code, client, vendor, associate, product"),
             QStringLiteral("search"));
    connect(m_balancesSearchField, &QLineEdit::textChanged, this,
            [this] { m_balancesDebounce->start(); });
    filterLayout->addWidget(m_balancesSearchField);
    filterLayout->addSpacing(10);

    auto *amounts = new QWidget(filters);
    auto *amountLayout = chipRow(amounts);
    amountLayout->addWidget(label(QStringLiteral("Amount"), muted, bodyText - 1, theme::weightBold,
                                  amounts));
    for (int i = 0; i < amountChips().size(); ++i) {
        const AmountChip &c = amountChips().at(i);
        auto *chip = chipButton(c.label, QStringLiteral("journalAmountChip") + QString::number(i),
                                amounts);
        // "Any" has no limit and becomes an empty string, which is both what the query takes for
        // no limit and what refreshBalanceFilters compares to mark the chip.
        const QString value = c.paise ? limitText(*c.paise) : QString();
        chip->setProperty("limitValue", value);
        // value is captured by copy because the loop's own variable is gone by the time the chip
        // is clicked.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            m_maxAmount = value;
            refreshBalanceFilters();
            detach(loadBalances());
        });
        amountLayout->addWidget(chip);
        m_amountChips << chip;
    }
    amountLayout->addStretch(1);
    filterLayout->addWidget(chipStrip(amounts, filters));
    filterLayout->addSpacing(6);

    auto *controls = new QWidget(filters);
    auto *flow = new FlowLayout(controls, 8, 8);
    // Makes a row of joined buttons from pairs of label and value. The buttons are also added to
    // out, so that refreshBalanceFilters can mark the chosen one later. Each connection holds its
    // own copy of choose, which therefore outlives this call.
    const auto segments = [this, controls](const QList<QPair<QString, QString>> &items,
                                           const QString &prefix, QList<QPushButton *> &out,
                                           std::function<void(const QString &)> choose) {
        auto *group = new QWidget(controls);
        auto *h = new QHBoxLayout(group);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QPushButton(items.at(i).first, group);
            b->setObjectName(prefix + QString::number(i));
            b->setProperty("segmentValue", items.at(i).second);
            b->setCursor(Qt::PointingHandCursor);
            const QString value = items.at(i).second;
            connect(b, &QPushButton::clicked, this, [choose, value] { choose(value); });
            h->addWidget(b);
            out << b;
        }
        return group;
    };
    flow->addWidget(segments({{QStringLiteral("All deals"), QString()},
                              {QStringLiteral("Sale"), QStringLiteral("SALE")},
                              {QStringLiteral("Buy"), QStringLiteral("BUY")}},
                             QStringLiteral("journalDealType"), m_dealTypeSegments,
                             [this](const QString &v) {
                                 m_dealType = v;
                                 // The bucket box lists just the buckets of the chosen deal type,
                                 // so a bucket picked under Sale would not belong under Buy. It is
                                 // cleared before the box is refilled and the load starts.
                                 m_bucket.clear();
                                 refreshBalanceFilters();
                                 detach(loadBalances());
                             }));
    flow->addWidget(segments({{QStringLiteral("Both"), QString()},
                              {QStringLiteral("Balance due"), QStringLiteral("SHORT")},
                              {QStringLiteral("Excess"), QStringLiteral("EXCESS")}},
                             QStringLiteral("journalDirection"), m_directionSegments,
                             [this](const QString &v) {
                                 m_direction = v;
                                 refreshBalanceFilters();
                                 detach(loadBalances());
                             }));
    m_bucketBox = new QComboBox(controls);
    m_bucketBox->setObjectName(QStringLiteral("journalBucketFilter"));
    m_bucketBox->setMinimumWidth(170);
    m_bucketBox->setMaximumWidth(260);
    m_bucketBox->setStyleSheet(bucketBoxSheet());
    // activated fires for a user's pick and not for changes made in code. With
    // currentIndexChanged, the refill in refreshBalanceFilters would start loads of its own.
    connect(m_bucketBox, &QComboBox::activated, this, [this](int index) {
        m_bucket = m_bucketBox->itemData(index).toString();
        detach(loadBalances());
    });
    flow->addWidget(m_bucketBox);
    filterLayout->addWidget(controls);
    layout->addWidget(filters);

    m_balancesList = new QWidget;
    m_balancesList->setObjectName(QStringLiteral("journalInset"));
    m_balancesLayout = new QVBoxLayout(m_balancesList);
    m_balancesLayout->setContentsMargins(inset(), 4, inset(), 28);
    m_balancesLayout->setSpacing(cardGap);
    // Sideways scrolling is on here, unlike in the entries tab, because the nine-column table may
    // be wider than the window.
    QScrollArea *balancesScroll = scrolling(m_balancesList, tab, true);
    pull_to_refresh::attach(balancesScroll, [this] { detach(loadBalances()); });
    m_balancesState = new LoadedStateView(balancesScroll, tab);
    m_balancesState->setObjectName(QStringLiteral("journalBalancesState"));
    auto *empty = message(QStringLiteral("celebration"),
                          QStringLiteral("No open balances for these filters -- all settled."), tab);
    // This text is fixed, so it is renamed here and no pointer to it is kept.
    empty->findChild<QLabel *>(QStringLiteral("journalMessageText"))
        ->setObjectName(QStringLiteral("journalBalancesEmpty"));
    m_balancesState->setEmptyWidget(empty);
    connect(m_balancesState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadBalances()); });
    layout->addWidget(m_balancesState, 1);
    return tab;
}

// Brings the filter controls in line with the stored choices. It neither changes a choice nor
// loads, so it can also run after loadMeta, which brings the buckets.
void JournalEntriesScreen::refreshBalanceFilters()
{
    for (QPushButton *chip : std::as_const(m_amountChips))
        paintChip(chip, chip->property("limitValue").toString() == m_maxAmount, brand, 0.14);
    const auto paintSegments = [](const QList<QPushButton *> &buttons, const QString &current) {
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton *b = buttons.at(i);
            const bool on = b->property("segmentValue").toString() == current;
            b->setProperty("selected", on);
            // Just the outer ends are rounded so that a group reads as one control: of three
            // segments, 0 is round on the left, 2 on the right and 1 not at all.
            const QString corners = i == 0 ? QStringLiteral("border-top-left-radius: 14px; "
                                                            "border-bottom-left-radius: 14px;")
                                    : i == buttons.size() - 1
                                        ? QStringLiteral("border-top-right-radius: 14px; "
                                                         "border-bottom-right-radius: 14px;")
                                        : QString();
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px "
                                            "solid %3; padding: 5px 12px; font-weight: 600; %4 }")
                                 .arg(on ? tint(brand, 0.12).name() : QStringLiteral("white"),
                                      color(on ? brand : chipText).name(),
                                      color(palette::slate300).name(), corners));
        }
    };
    paintSegments(m_dealTypeSegments, m_dealType);
    paintSegments(m_directionSegments, m_direction);
    // The box is refilled from scratch, which loses its selection, so the stored bucket has to be
    // looked up again at the end.
    m_bucketBox->clear();
    m_bucketBox->addItem(QStringLiteral("All balances"), QString());
    for (const journal::Bucket &b : std::as_const(m_meta.buckets))
        if (m_dealType.isEmpty() || b.dealType == m_dealType)
            m_bucketBox->addItem(b.label, b.value);
    // Falls back to "All balances" at index 0 when no bucket is chosen or the list does not hold
    // it, for instance before the buckets have been loaded.
    const int at = m_bucketBox->findData(m_bucket);
    m_bucketBox->setCurrentIndex(at >= 0 && !m_bucket.isEmpty() ? at : 0);
}

// Loads the balances for the five filters shown. It follows the same rules as loadEntries: the
// newest load wins, and a failed reload of the same view keeps its rows as stale.
QCoro::Task<> JournalEntriesScreen::loadBalances()
{
    QPointer<JournalEntriesScreen> self(this);
    m_balancesLoading = true;
    // The same filters again is a reload: its failure keeps the balances, not current.
    const QStringList viewKey{m_bucket, m_dealType, m_direction, m_maxAmount, m_balancesSearch};
    // The separator keeps different filters from giving one key. Without it, limit "10" with
    // search "0" and limit "100" with no search would both end in "100", and a failure of one
    // would pass for a reload of the other.
    const int load = m_balancesState->beginView(viewKey.join(QChar(0x1f)));
    QCoro::Task<CrmObject> task = CRMService::fetchJournalOpenBalances(
        m_bucket, m_dealType, m_direction, m_maxAmount, m_balancesSearch);
    const CrmObject reply = co_await std::move(task);
    // As in loadEntries, an overtaken answer changes nothing and emits nothing; that is left to
    // the newer load.
    if (!self || !m_live->isLive() || !m_balancesState->isCurrent(load))
        co_return;
    m_balancesLoading = false;
    const QJsonValue rows = reply.value.value(QStringLiteral("rows"));
    // Missing or null rows count as an empty list. Rows of another type make the load fail even
    // though the request succeeded, so a malformed answer is not shown as "all settled".
    if (!reply.ok || (!rows.isUndefined() && !rows.isNull() && !rows.isArray())) {
        const QString text = QStringLiteral("Could not load balances: ") +
                             (reply.ok ? QStringLiteral("Unexpected response from the server.")
                                       : reply.error);
        m_balancesState->fail(load, text);
        // Balances kept under the not-current notice: the notice tells the failure.
        const bool kept = m_balancesState->phase() == LoadedStateView::Phase::Stale;
        // The figures are dropped together with the rows. Unlike for the entries, the status chips
        // need no redraw, since they show no balance figure.
        if (!kept && m_balancesAnswered) {
            m_balancesAnswered = false;
            refreshTabs();
            refreshStrip();
        }
        if (!kept)
            snack(text, true);
        emit balancesLoaded();
        co_return;
    }
    // The members are replaced before the redraws, and the state view is told last, in the same
    // order as for the entries.
    m_balances = json::objects(rows);
    m_balanceSummary = json::object(reply.value, QStringLiteral("summary"));
    m_balancesAnswered = true;
    refreshTabs();
    refreshStrip();
    rebuildBalanceRows();
    m_balancesState->succeed(load, m_balances.size());
    emit balancesLoaded();
}

// Redraws the balances held: one table when wide, a card for each when narrow. It asks the server
// for nothing, so it also serves changes of width and of rights.
void JournalEntriesScreen::rebuildBalanceRows()
{
    clearLayout(m_balancesLayout, LayoutClear::HideAndDeleteLater);
    if (m_wide) {
        // With no balances the table is left out, as it would otherwise stand there with just its
        // header row.
        if (!m_balances.isEmpty())
            m_balancesLayout->addWidget(balanceTable());
    } else {
        for (const QJsonObject &record : std::as_const(m_balances))
            m_balancesLayout->addWidget(balanceCard(record));
    }
    m_balancesLayout->addStretch(1);
}

// Shows the absolute balance with a word for its direction, since the amount itself carries no
// sign. big picks the larger size used on the narrow cards.
QWidget *JournalEntriesScreen::openAmount(const QJsonObject &record, bool big, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("journalOpenAmount"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const bool excess = journal::isExcess(record);
    const QRgb c = excess ? tealDeep : redDeep;
    auto *amount = label(journal::fmtMoney(record.value(QStringLiteral("abs_balance"))), c,
                         big ? 16 : 13.5, 800, w);
    amount->setObjectName(QStringLiteral("journalOpenAmountValue"));
    amount->setAlignment(Qt::AlignRight);
    // Excess is tested first, so the side is read just for a shortfall: "receivable" is to be
    // received, and any other side, a missing one included, reads as to pay.
    const QString captionText =
        excess ? QStringLiteral("excess")
        : json::text(record, QStringLiteral("side")) == QStringLiteral("receivable")
            ? QStringLiteral("to receive")
            : QStringLiteral("to pay");
    auto *caption = label(captionText, c, smallText, theme::weightMedium, w);
    caption->setObjectName(QStringLiteral("journalOpenAmountCaption"));
    caption->setAlignment(Qt::AlignRight);
    v->addWidget(amount);
    v->addWidget(caption);
    return w;
}

// Gives a balance its action: the Settle button, or a pill in its place when something on the
// balance already waits for approval. Table and cards share it, so the rule is the same in both
// forms.
QWidget *JournalEntriesScreen::settleCell(const QJsonObject &record, QWidget *parent)
{
    // Only a true boolean blocks; a missing value or one of another type counts as not blocked.
    // openSettle applies the same test.
    const QJsonValue blocked = record.value(QStringLiteral("blocked"));
    if (blocked.isBool() && blocked.toBool()) {
        const QString pendingEntry = json::text(record, QStringLiteral("pending_entry"));
        pill::Style style;
        style.foreground = color(pending);
        style.background = tint(pending, 0.14);
        style.leading = 0;
        // The tip sits on a holder: the pill keeps its own for a text it has to cut.
        auto *holder = new QWidget(parent);
        holder->setObjectName(QStringLiteral("journalBlocked"));
        // A blocked balance names the waiting entry when the server gives one. Without a name it
        // is payments that wait, and the pill says "Pending pay".
        holder->setToolTip(pendingEntry.isEmpty()
                               ? QStringLiteral("Payments waiting for approval")
                               : pendingEntry + QStringLiteral(" is waiting for approval"));
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(icon(QStringLiteral("schedule"), pending, 16, holder));
        auto *chip = new PillLabel(pendingEntry.isEmpty() ? QStringLiteral("Pending pay")
                                                          : pendingEntry,
                                   style, holder);
        chip->setObjectName(QStringLiteral("journalBlockedChip"));
        h->addWidget(chip);
        return holder;
    }
    auto *button = new QPushButton(QStringLiteral("Settle"), parent);
    button->setObjectName(QStringLiteral("journalSettle"));
    button->setProperty("journalRole", QStringLiteral("settle"));
    button->setIcon(icons::icon(QStringLiteral("scale"), color(brand), 16));
    // Without the right to raise entries the button stays visible but disabled. loadMeta rebuilds
    // the rows, so the state is corrected when the rights arrive.
    button->setEnabled(m_meta.canCreate);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, record] { detach(openSettle(record)); });
    return button;
}

// Builds the wide form as one grid, so the columns line up across rows. The column numbers used
// below must follow the order of the headers.
QWidget *JournalEntriesScreen::balanceTable()
{
    auto *frame = card(m_balancesList);
    frame->setObjectName(QStringLiteral("journalBalanceTable"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(14, 6, 14, 6);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(0);
    const QStringList headers{QStringLiteral("Deal"),       QStringLiteral("Date"),
                              QStringLiteral("Party"),      QStringLiteral("Product"),
                              QStringLiteral("Balance of"), QStringLiteral("Due"),
                              QStringLiteral("Settled"),    QStringLiteral("Open"),
                              QString()};
    for (int c = 0; c < headers.size(); ++c) {
        auto *h = label(headers.at(c), muted, smallText, theme::weightBold, frame);
        h->setMinimumHeight(36);
        // Columns 5 to 7 are the money columns (Due, Settled, Open), right-aligned like the cells
        // below them. Column 8 holds the action and has a blank header.
        h->setAlignment((c >= 5 && c <= 7 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        grid->addWidget(h, 0, c);
    }
    // Row 0 holds the headers, so the records start at 1.
    int r = 1;
    for (const QJsonObject &record : std::as_const(m_balances)) {
        auto *deal = dealCell(record, frame);
        // The grid has no vertical spacing; this minimum on the first cell is what gives the row
        // its height.
        deal->setMinimumHeight(52);
        grid->addWidget(deal, r, 0);
        grid->addWidget(label(journal::fmtDate(record.value(QStringLiteral("date"))), ink,
                              bodyText - 1, theme::weightRegular, frame),
                        r, 1);
        auto *party = new QWidget(frame);
        party->setMaximumWidth(200);
        auto *pv = new QVBoxLayout(party);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->setSpacing(0);
        pv->addWidget(label(json::text(record, QStringLiteral("party")), ink, bodyText - 1,
                            theme::weightSemiBold, party));
        const QString associate = json::text(record, QStringLiteral("associate"));
        if (!associate.isEmpty())
            pv->addWidget(label(QStringLiteral("via ") + associate, muted, smallText,
                                theme::weightRegular, party));
        grid->addWidget(party, r, 2);
        grid->addWidget(label(json::text(record, QStringLiteral("product")), ink, bodyText - 1,
                              theme::weightRegular, frame),
                        r, 3);
        grid->addWidget(bucketChip(record, frame), r, 4);
        auto *due = label(journal::fmtMoney(record.value(QStringLiteral("due"))), ink,
                          bodyText - 1, theme::weightRegular, frame);
        due->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(due, r, 5);
        auto *settled = label(journal::fmtMoney(record.value(QStringLiteral("settled"))), ink,
                              bodyText - 1, theme::weightRegular, frame);
        settled->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(settled, r, 6);
        grid->addWidget(openAmount(record, false, frame), r, 7, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(settleCell(record, frame), r, 8, Qt::AlignRight | Qt::AlignVCenter);
        ++r;
    }
    // The Party column takes the spare width, so the other columns stay close to their content.
    grid->setColumnStretch(2, 1);
    return frame;
}

// The narrow form of a table row: the same figures and the same helpers for amount and action,
// stacked so that they need no sideways scrolling.
QWidget *JournalEntriesScreen::balanceCard(const QJsonObject &record)
{
    auto *frame = card(m_balancesList);
    frame->setObjectName(QStringLiteral("journalBalanceCard"));
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(dealCell(record, frame), 1);
    top->addWidget(openAmount(record, true, frame));
    v->addLayout(top);
    QString party = json::text(record, QStringLiteral("party"));
    const QString associate = json::text(record, QStringLiteral("associate"));
    // The associate is joined to the party on one wrapping line here, where the table gives it a
    // line of its own.
    if (!associate.isEmpty())
        party += QStringLiteral("  •  via ") + associate;
    auto *partyLabel = label(party, ink, bodyText, theme::weightSemiBold, frame);
    partyLabel->setWordWrap(true);
    v->addWidget(partyLabel);
    v->addWidget(label(json::text(record, QStringLiteral("product")) + QStringLiteral("  •  ") +
                           journal::fmtDate(record.value(QStringLiteral("date"))),
                       muted, smallText, theme::weightRegular, frame));
    auto *row = new QHBoxLayout;
    row->addWidget(bucketChip(record, frame));
    row->addStretch(1);
    row->addWidget(settleCell(record, frame));
    v->addLayout(row);
    v->addWidget(label(QStringLiteral("Due ") +
                           journal::fmtMoney(record.value(QStringLiteral("due"))) +
                           QStringLiteral("  •  Settled ") +
                           journal::fmtMoney(record.value(QStringLiteral("settled"))),
                       muted, smallText, theme::weightRegular, frame));
    return frame;
}

// ---- Meta and refresh

QCoro::Task<> JournalEntriesScreen::loadMeta()
{
    QPointer<JournalEntriesScreen> self(this);
    // Each call gets a new generation, and an answer that is not of the newest is dropped, so a
    // slow early answer cannot undo a later one.
    const int generation = m_metaLoads.begin();
    QCoro::Task<CrmObject> task = CRMService::fetchJournalMeta();
    const CrmObject reply = co_await std::move(task);
    if (!self || !m_live->isLive() || !m_metaLoads.isCurrent(generation))
        co_return;
    // Reset before the answer is judged, so that an ordinary failure after an earlier refusal
    // shows the Retry page and not the lock.
    m_metaDenied = false;
    if (reply.ok) {
        m_meta = journal::Meta::fromJson(reply.value);
        m_metaError.reset();
    } else if (reply.status == 403 || reply.error.contains(QStringLiteral("access"))) {
        // A refusal, told by status 403 or by the word "access" in the error, gets a fixed text
        // and not the server's.
        m_metaError = QStringLiteral("You do not have access to journal entries.");
        m_metaDenied = true;
    } else {
        m_metaError = QStringLiteral("Failed to load: ") + reply.error;
    }
    // Cleared before showPage, which would otherwise keep the loader up. The flag is not raised
    // again in this method, so a retry leaves the failure page in view until the answer comes.
    m_metaLoading = false;
    showPage();
    // The rights and choices feed the approver's tile, the bucket box, the card actions and the
    // Settle buttons, so all of these are redrawn, also when the lists were answered earlier.
    refreshStrip();
    refreshBalanceFilters();
    rebuildEntryCards();
    rebuildBalanceRows();
    emit metaLoaded();
}

// Reloads both lists for the filters in force. The task ends when both are done, so the app bar
// and sendDecision can wait for fresh figures.
QCoro::Task<> JournalEntriesScreen::refreshAll()
{
    QPointer<JournalEntriesScreen> self(this);
    // The rights are asked for again just when the last attempt failed; otherwise those already
    // held are kept. The wait here lets the lists be drawn with the new rights.
    if (m_metaError) {
        QCoro::Task<> meta = loadMeta();
        co_await std::move(meta);
        if (!self)
            co_return;
    }
    // QCoro tasks start running when they are called, so both requests are under way before the
    // first wait and the refresh takes as long as the slower one, not the sum. Nothing of the
    // screen is touched afterwards, so no further check is needed.
    QCoro::Task<> balances = loadBalances();
    QCoro::Task<> entries = loadEntries();
    co_await std::move(balances);
    co_await std::move(entries);
}

// ---- Detail and decisions

QCoro::Task<> JournalEntriesScreen::openDetail(QJsonObject entry)
{
    // Nothing of the screen is used after the wait, so no QPointer is needed here, unlike in the
    // methods below.
    QCoro::Task<> shown = journal_dialogs::showDetail(this, entry);
    co_await std::move(shown);
}

// Asks for remarks and sends the approval, and asks again until it goes through, is cancelled or
// cannot be repeated. The entry is taken by value because it must outlast the card, which may be
// rebuilt while the dialog is open.
QCoro::Task<> JournalEntriesScreen::approve(QJsonObject entry)
{
    if (m_decide->isBusy())
        co_return;
    QPointer<JournalEntriesScreen> self(this);
    QString remarks;
    QString failure;
    // A failed send brings the dialog back with the remarks typed.
    for (;;) {
        QCoro::Task<std::optional<QString>> asking =
            journal_dialogs::askApproval(this, entry, remarks, failure);
        const std::optional<QString> typed = co_await std::move(asking);
        // An empty optional means the dialog was cancelled. The guard is asked again because
        // another decision may have been started while this dialog was open.
        if (!self || !typed || m_decide->isBusy())
            co_return;
        QCoro::Task<std::optional<QString>> sending =
            sendDecision(entry, true, *typed, QStringLiteral(" approved -- balance settled"),
                         QStringLiteral("Approval failed"));
        const std::optional<QString> refused = co_await std::move(sending);
        // No value from sendDecision means there is nothing to ask again; a value is the failure
        // text to show in the next round.
        if (!self || !refused)
            co_return;
        // Carried into the next dialog: if "paid in cash" was typed and the send refused, the
        // dialog opens with those words and the refusal beside them.
        remarks = *typed;
        failure = *refused;
    }
}

// Works like approve, with one more rule: a rejection needs a reason, where an approval may go
// without remarks.
QCoro::Task<> JournalEntriesScreen::reject(QJsonObject entry)
{
    if (m_decide->isBusy())
        co_return;
    QPointer<JournalEntriesScreen> self(this);
    QString typedBefore;
    QString failure;
    // A failed send brings the dialog back with the reason typed.
    for (;;) {
        QCoro::Task<std::optional<QString>> asking =
            journal_dialogs::askRejection(this, entry, typedBefore, failure);
        const std::optional<QString> reason = co_await std::move(asking);
        if (!self || !reason || m_decide->isBusy())
            co_return;
        // An empty reason ends the attempt with a message and is not sent. decisionFinished is
        // emitted here because sendDecision, which does so otherwise, is not reached.
        if (reason->isEmpty()) {
            snack(QStringLiteral("Give a reason for rejecting."), true);
            emit decisionFinished();
            co_return;
        }
        QCoro::Task<std::optional<QString>> sending = sendDecision(
            entry, false, *reason, QStringLiteral(" rejected"), QStringLiteral("Reject failed"));
        const std::optional<QString> refused = co_await std::move(sending);
        if (!self || !refused)
            co_return;
        typedBefore = *reason;
        failure = *refused;
    }
}

// Sends one decision through the guard and reloads where the list may have changed. Returns the
// text to show when the dialog should come back, or nothing when the matter is closed: done,
// ignored, not sendable or not known.
QCoro::Task<std::optional<QString>> JournalEntriesScreen::sendDecision(QJsonObject entry,
                                                                       bool approving, QString text,
                                                                       QString doneText,
                                                                       QString failText)
{
    QPointer<JournalEntriesScreen> self(this);
    const std::optional<qint64> id = journal::entryId(entry);
    // Without an id there is nothing to address the decision to, so it is told as failed and no
    // request goes out. The dialog would not help, so it is not brought back.
    if (!id) {
        snack(failText, true);
        co_return std::nullopt;
    }
    const qint64 entryId = *id;
    // The step captures copies, and decide takes its arguments by value, so a send still under way
    // refers neither to this frame nor to the card.
    send::SendStep step = [entryId, approving, text](QString) {
        return decide(entryId, approving, text);
    };
    // What the guard can run to learn whether a timed-out decision reached the server after all.
    send::CheckStep check = [entry]() { return findDecided(entry); };
    // The action is part of the fingerprint, so approving and rejecting entry 12 are two different
    // sends. The typed text is not, so the same decision with reworded remarks keeps its
    // fingerprint.
    const QString action = approving ? QStringLiteral("approve") : QStringLiteral("reject");
    QCoro::Task<send::Outcome> sending =
        m_decide->run(send::fingerprint(QJsonObject{{action, entryId}}), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // An ignored send did nothing, so there is no message, no reload and no finished signal for
    // it.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return std::nullopt;
    std::optional<QString> again;
    if (outcome.ok()) {
        snack(json::text(entry, QStringLiteral("entry_code")) + doneText);
        // The decision moves the entry to another status and changes the balance and the
        // summaries, so both lists are reloaded and not just this card.
        QCoro::Task<> reload = refreshAll();
        co_await std::move(reload);
    } else if (outcome.timedOut) {
        // Still pending by the check: it may be sent again.
        if (outcome.kind == send::Outcome::Kind::NotDone)
            again = outcome.message;
        // After a time-out the lists are reloaded whatever the check found, since the screen may
        // be behind the server. The reload is awaited, so a dialog that comes back opens over
        // fresh cards.
        QCoro::Task<> reload = refreshAll();
        co_await std::move(reload);
    } else {
        // The server's words are preferred; a blank message falls back to the general text, so the
        // user is not shown an empty notice.
        const QString refusal = outcome.message.trimmed().isEmpty() ? failText : outcome.message;
        snack(refusal, true);
        // The dialog comes back with it; the entry's card stays as it was.
        again = refusal;
    }
    // The reloads above are waits too, so the screen is checked once more before the signal is
    // emitted.
    if (!self)
        co_return std::nullopt;
    emit decisionFinished();
    co_return again;
}

// Opens the form that raises an entry for this balance. The checks repeat what settleCell shows,
// so the rules also hold when this is reached with a balance drawn earlier.
QCoro::Task<> JournalEntriesScreen::openSettle(QJsonObject balance)
{
    QPointer<JournalEntriesScreen> self(this);
    if (!m_meta.canCreate) {
        snack(QStringLiteral("You can approve entries but not raise them."), true);
        co_return;
    }
    const QJsonValue blocked = balance.value(QStringLiteral("blocked"));
    // A second entry on a balance with one already waiting is refused here, before the form opens.
    // The message names the waiting entry if it is known and speaks of payments otherwise.
    if (blocked.isBool() && blocked.toBool()) {
        const QString pendingEntry = json::text(balance, QStringLiteral("pending_entry"));
        snack(pendingEntry.isEmpty()
                  ? QStringLiteral("Payments on this balance are waiting for approval -- clear "
                                   "them first.")
                  : pendingEntry + QStringLiteral(" is already waiting for approval on this "
                                                  "balance."),
              true);
        co_return;
    }
    QCoro::Task<bool> form =
        showJournalEntryForm(this, m_meta.narrationRequired, m_meta.reasons, balance);
    const bool raised = co_await std::move(form);
    if (!self)
        co_return;
    // False means the form closed without raising an entry; filters, tab and lists then stay as
    // they are.
    if (raised) {
        snack(QStringLiteral("Journal entry raised -- waiting for approval"));
        // Set directly and not through setStatusFilter, which would start a load of its own beside
        // the one in refreshAll. The pending filter and the entries tab bring the new entry into
        // view.
        m_statusFilter = journal::kPending;
        refreshChips();
        setCurrentTab(EntriesTab);
        QCoro::Task<> reload = refreshAll();
        co_await std::move(reload);
    }
    // Emitted once the form has closed, whether or not an entry was raised, and after the reload
    // if one was. The two early returns above do not emit it.
    if (self)
        emit settleFinished();
}
