/*
 * Shows a card per bank account with its opening, movements and closing for a chosen period and
 * status, under a banner of totals. A change of preset, dates or status updates the members and
 * starts load, which fetches, checks the whole answer and only then replaces m_banks and m_totals.
 * rebuildGrid turns m_banks into cards, while showTotals and paintHero write the banner from
 * m_totals, m_totalsCurrent and the phase of m_state. Loads may overlap, and just the newest one's
 * answer is used. A tap on a card goes through openBank to the account's own page with the same
 * period and status.
 */
#include "features/accounting/bank_book/bank_book_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/screen_layout.h"
#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/bank_book/bank_book_page.h"
#include "features/accounting/bank_book/bank_book_period_bar.h"
#include "features/accounting/bank_book/bank_book_routes_ids.h"
#include "features/accounting/common/book_format.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace look = bank_book_look;
using bank_book::Preset;

namespace {

double num(const QJsonObject &o, const char *key)
{
    return book_format::num(o.value(QLatin1String(key)));
}

QString text(const QJsonObject &o, const char *key)
{
    return BankBookEntry::textOf(o.value(QLatin1String(key)));
}

// A card that is one tap target.
class TapCard : public QFrame
{
public:
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    // Taps fire on release, inside the card and with the left button, so dragging off the card
    // before letting go cancels the tap. An unset onTap is skipped, as calling an empty
    // std::function throws.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

QLabel *iconLabel(const QString &name, QRgb colour, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(name, QColor::fromRgba(colour), size).pixmap(size, size));
    return l;
}

} // namespace

// Order matters here: showTotals reads m_state and the labels made by buildHero, and load needs
// m_state and the period, so both run after the page is built and the dates are set.
BankBookScreen::BankBookScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("bankBookScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet() + QStringLiteral("#bankBookScreen { background: #F4F6FA; }"));

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Bank Book");
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = QColor::fromRgba(look::brand);
    m_bar = new CommonAppBar(bar, this);

    auto *pageLayout = bank_book_page::newPage(QStringLiteral("bankBookPage"), 16);
    QWidget *page = pageLayout->parentWidget();
    pageLayout->addWidget(buildHero());

    // Period bar with the status choice.
    m_statusBox = new QComboBox;
    m_statusBox->setObjectName(QStringLiteral("bankBookStatus"));
    m_statusBox->setToolTip(QStringLiteral("Status"));
    for (const auto &[value, label] : bank_book::statuses())
        m_statusBox->addItem(label, value);
    // activated reports the user's own choices, not setCurrentIndex, so setStatus can update the
    // box without being called again.
    connect(m_statusBox, &QComboBox::activated, this,
            [this](int i) { setStatus(m_statusBox->itemData(i).toString()); });
    auto *statusBox = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusBox);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    statusLayout->addWidget(new QLabel(QStringLiteral("Status")));
    statusLayout->addWidget(m_statusBox);
    m_periodBar = bank_book_page::addPeriodCard(page, pageLayout, {statusBox});
    connect(m_periodBar, &BankBookPeriodBar::presetChosen, this, &BankBookScreen::applyPreset);
    connect(m_periodBar, &BankBookPeriodBar::periodPicked, this, &BankBookScreen::setPeriod);

    // The bank cards, or the loading, failure or empty state in their place.
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("bankBookGrid"));
    auto *flow = new FlowLayout(m_grid, 14, 14);
    flow->setContentsMargins(0, 0, 0, 0);
    // Adding back the page's side margins (14 or 32 on each side) gives the page width that the
    // column count is judged by. For example, 936 available on a wide screen gives w = 1000, so
    // two columns of (936 - 14) / 2 = 461; 1136 gives w = 1200 and three columns of (1136 - 28) /
    // 3 = 369, the fraction dropped.
    flow->setWidthRule([this](int available, QWidget *) {
        const int w = available + (m_narrow ? 28 : 64);
        const int columns = w < 760 ? 1 : (w < 1180 ? 2 : 3);
        return columns == 1 ? available : (available - 14 * (columns - 1)) / columns;
    });
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(iconLabel(QStringLiteral("account_balance"), look::muted, 40, empty), 0,
                           Qt::AlignHCenter);
    emptyLayout->addWidget(
        look::label(QStringLiteral("No bank accounts yet"), look::ink, 16, QFont::Bold, empty), 0,
        Qt::AlignHCenter);
    auto *emptyNote =
        look::label(QStringLiteral("Add one from the payment form's bank list and its book "
                                   "appears here."),
                    look::muted, 13, QFont::Normal, empty);
    emptyNote->setWordWrap(true);
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyNote);
    const auto reload = [this] { detach(load()); };
    m_state = bank_book_page::addState(this, m_grid, page, pageLayout,
                                       QStringLiteral("Couldn't load the bank list"),
                                       QStringLiteral("bankBookState"), empty, reload);
    screen_layout::barOverScrolledPage(this, m_bar, page, reload, QStringLiteral("bankBookScroll"));

    const auto range = bank_book::presetRange(Preset::Fy, date_utils::todayIst());
    m_from = range.first;
    m_to = range.second;
    m_periodBar->setPeriod(m_preset, m_from, m_to);
    showTotals();
    screen_openers::declare(this, QStringLiteral("first bank's book"), [this] { openBank(0); });
    screen_openers::declare(this, QStringLiteral("from date"),
                            [this] { m_periodBar->fromField()->click(); });
    detach(load());
}

// Creates the banner with an empty heading and pill; the texts come later from showTotals and
// paintHero. The order of the four stats must match the labels and values arrays in paintHero,
// which fills m_heroStats by index.
QWidget *BankBookScreen::buildHero()
{
    auto *hero = new QFrame;
    hero->setObjectName(QStringLiteral("bankBookHero"));
    hero->setStyleSheet(QStringLiteral(
        "#bankBookHero { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 #0F2A4A, stop:1 #2563EB); } #bankBookHero QLabel { color: #FFFFFF;"
        " background: transparent; }"));
    auto *layout = new QVBoxLayout(hero);
    layout->setContentsMargins(22, 18, 22, 18);
    layout->setSpacing(14);
    auto *top = new QHBoxLayout;
    m_heading = look::label(QString(), look::ink, 20, QFont::Bold, hero);
    m_heading->setObjectName(QStringLiteral("bankBookHeading"));
    m_periodPill = look::label(QString(), look::ink, 12, QFont::DemiBold, hero);
    m_periodPill->setObjectName(QStringLiteral("bankBookPeriodPill"));
    m_periodPill->setStyleSheet(QStringLiteral(
        "background: rgba(255,255,255,40); border-radius: 11px; padding: 3px 10px;"));
    top->addWidget(m_heading);
    top->addSpacing(10);
    top->addWidget(m_periodPill);
    top->addStretch(1);
    layout->addLayout(top);
    auto *stats = new QWidget(hero);
    auto *flow = new FlowLayout(stats, 28, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    const char *iconsFor[] = {"south_west", "north_east", "trending_up", "account_balance_wallet"};
    for (int i = 0; i < 4; ++i) {
        const auto stat = look::heroStat(QString::fromLatin1(iconsFor[i]), 22,
                                         QStringLiteral("bankBookHeroValue"), stats);
        flow->addWidget(stat.box);
        m_heroStats.append(qMakePair(stat.label, stat.value));
        // The third stat is the net flow, whose icon paintHero swaps with the sign, so its label
        // is kept.
        if (i == 2)
            m_trendIcon = stat.icon;
    }
    layout->addWidget(stats);
    m_countUp = look::countUp(this, [this](double progress) { paintHero(progress); });
    return hero;
}

// Refreshes the banner after a load and after a change of period. The heading and pill change at
// once; the figures either count up from zero or are painted in full.
void BankBookScreen::showTotals()
{
    // The count of an answer for the period and status on show, or one kept not current after
    // a failed reload of them; without one the heading is the name alone, never 0.
    const qint64 n = qint64(std::round(num(m_totals, "bank_count")));
    const bool counted = m_totalsCurrent || m_state->phase() == LoadedStateView::Phase::Stale;
    m_heading->setText(counted ? QString::number(n) + QStringLiteral(" bank ") +
                                     (n == 1 ? QStringLiteral("account")
                                             : QStringLiteral("accounts"))
                               : QStringLiteral("Bank accounts"));
    m_periodPill->setText(book_format::periodLabel(m_from, m_to));
    // The count-up replays when the received and paid-out pair differs from the last one animated.
    // With "500|200" on record, a refresh that returns the same pair paints the final figures
    // directly, even if the closing balance moved.
    const QString key = BankBookEntry::textOf(m_totals.value(QLatin1String("cash_in"))) +
                        QLatin1Char('|') +
                        BankBookEntry::textOf(m_totals.value(QLatin1String("cash_out")));
    if (key != m_countKey && m_totalsCurrent) {
        m_countKey = key;
        const int ms = look::duration(look::countUpMs);
        if (ms > 0) {
            m_countUp->stop();
            m_countUp->setDuration(ms);
            m_countUp->start();
            paintHero(0);
            return;
        }
    }
    paintHero(1);
}

// progress runs from 0 to 1 and scales the amounts alone; labels and icon follow the real sign of
// net_flow at once. With net_flow at -2500 and progress 0.5, the third stat reads "Net outflow"
// and 1250 is handed to compact. Zero counts as inflow.
void BankBookScreen::paintHero(double progress)
{
    const double flow = num(m_totals, "net_flow");
    const QString labels[] = {QStringLiteral("Received"), QStringLiteral("Paid out"),
                              flow >= 0 ? QStringLiteral("Net inflow")
                                        : QStringLiteral("Net outflow"),
                              QStringLiteral("Closing (all banks)")};
    const double values[] = {num(m_totals, "cash_in"), num(m_totals, "cash_out"), std::fabs(flow),
                             num(m_totals, "closing_balance")};
    if (auto *trend = qobject_cast<QLabel *>(m_trendIcon))
        trend->setPixmap(
            icons::icon(flow >= 0 ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                        Qt::white, 14)
                .pixmap(14, 14));
    for (int i = 0; i < 4; ++i) {
        m_heroStats.at(i).first->setText(labels[i]);
        // A failed load shows no figures: the last ones belong to another period or status,
        // unless a reload of the same ones failed and they stay, not current.
        const bool shown =
            m_totalsCurrent || m_loading || m_state->phase() == LoadedStateView::Phase::Stale;
        m_heroStats.at(i).second->setText(shown ? book_format::compact(values[i] * progress)
                                                : QStringLiteral("—"));
    }
}

// Reads the labels as they stand, so during a count-up it returns the partial figures.
QStringList BankBookScreen::heroTexts() const
{
    QStringList out{m_heading->text()};
    for (const auto &[label, value] : m_heroStats)
        out << label->text() + QStringLiteral(": ") + value->text();
    return out;
}

// Builds one card from the server's object. The tap handler keeps the position, not the object, so
// cards and m_banks must change together, as load does by calling rebuildGrid right after
// replacing the list.
QWidget *BankBookScreen::buildBankCard(const QJsonObject &bank, int index)
{
    auto *card = new TapCard(m_grid);
    card->setObjectName(QStringLiteral("bankBookCard"));
    card->setCursor(Qt::PointingHandCursor);
    const double closing = num(bank, "closing_balance");
    // Zero counts as not negative, so it gets the green strip and the plain border.
    const bool negative = closing < 0;
    card->setProperty("negative", negative);
    card->setStyleSheet(QStringLiteral("#bankBookCard { background: #FFFFFF; border: 1px solid %1;"
                                       " border-radius: 14px; }")
                            .arg(negative ? QStringLiteral("#FCA5A5") : QStringLiteral("#E2E8F0")));
    card->onTap = [this, index] { openBank(index); };
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(iconLabel(QStringLiteral("account_balance"), look::brand, 22, card), 0,
                    Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = look::elided(text(bank, "bank_name"), look::ink, 15, QFont::Bold, card);
    name->setObjectName(QStringLiteral("bankBookCardName"));
    // The Ignored policy lets the name shrink below its natural width, so a long bank name cannot
    // widen the card.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    QString account = QStringLiteral("A/C ") + text(bank, "account_number");
    const QString branch = text(bank, "branch").trimmed();
    if (!branch.isEmpty())
        account += QStringLiteral("  ·  ") + branch;
    auto *accountLabel = look::elided(account, look::muted, 12, QFont::Normal, card);
    accountLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(accountLabel);
    head->addLayout(names, 1);
    const QJsonValue active = bank.value(QLatin1String("is_active"));
    // Only an explicit false marks the account retired; a missing or null is_active leaves the
    // card without the badge.
    if (active.isBool() && !active.toBool()) {
        auto *retired =
            look::label(QStringLiteral("Retired"), look::muted, 11, QFont::DemiBold, card);
        retired->setObjectName(QStringLiteral("bankBookRetired"));
        retired->setStyleSheet(
            QStringLiteral("background: #F1F5F9; border-radius: 9px; padding: 2px 8px;"));
        head->addWidget(retired, 0, Qt::AlignTop);
    }
    layout->addLayout(head);

    auto *minis = new QHBoxLayout;
    const struct
    {
        const char *label, *key;
        QRgb colour;
    } mini[] = {{"Opening", "opening_balance", look::muted},
                {"In", "cash_in", look::moneyIn},
                {"Out", "cash_out", look::moneyOut}};
    for (const auto &m : mini) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(
            look::label(QString::fromLatin1(m.label), look::muted, 11, QFont::Medium, card));
        auto *v =
            look::label(book_format::compact(num(bank, m.key)), m.colour, 13, QFont::Bold, card);
        v->setObjectName(QStringLiteral("bankBookMini"));
        box->addWidget(v);
        minis->addLayout(box, 1);
    }
    layout->addLayout(minis);

    auto *strip = new QFrame(card);
    strip->setObjectName(QStringLiteral("bankBookClosingStrip"));
    strip->setStyleSheet(
        QStringLiteral("#bankBookClosingStrip { background: %1; border-radius: 10px; }")
            .arg(negative ? QStringLiteral("#FEE2E2") : QStringLiteral("#DCFCE7")));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 8, 12, 8);
    const QRgb tone = negative ? look::moneyOut : look::moneyIn;
    stripLayout->addWidget(
        look::label(QStringLiteral("Closing balance"), tone, 12, QFont::DemiBold, strip));
    stripLayout->addStretch(1);
    auto *closingText = look::label(bank_book::balanceText(closing, text(bank, "closing_side")),
                                    tone, 14, QFont::Bold, strip);
    closingText->setObjectName(QStringLiteral("bankBookClosing"));
    stripLayout->addWidget(closingText);
    layout->addWidget(strip);

    auto *foot = new QHBoxLayout;
    foot->setSpacing(6);
    foot->addWidget(iconLabel(QStringLiteral("receipt_long"), look::muted, 14, card));
    auto *count = look::label(QString::number(qint64(std::round(num(bank, "txn_count")))) +
                                  QStringLiteral(" entries"),
                              look::muted, 12, QFont::Medium, card);
    count->setObjectName(QStringLiteral("bankBookCount"));
    foot->addWidget(count);
    const QJsonValue hasOpening = bank.value(QLatin1String("has_opening"));
    // The opposite default to is_active: anything but a true has_opening shows the hint, so an
    // absent value is treated as no opening set.
    if (!(hasOpening.isBool() && hasOpening.toBool())) {
        auto *hint = iconLabel(QStringLiteral("info_outline"), look::muted, 14, card);
        hint->setObjectName(QStringLiteral("bankBookNoOpening"));
        hint->setToolTip(QStringLiteral(
            "No opening balance set on this account, so the book shows movements only. Set it "
            "from the payment form's bank list."));
        foot->addWidget(hint);
    }
    foot->addStretch(1);
    foot->addWidget(iconLabel(QStringLiteral("arrow_forward"), look::brand, 16, card));
    layout->addLayout(foot);
    return card;
}

// Replaces all cards, yet animates just those whose id and closing balance were not there before.
// If the last keys were "7|1500" and "8|200" and the new ones are "7|1500" and "8|350", the second
// card alone enters with motion.
void BankBookScreen::rebuildGrid()
{
    QStringList keys;
    for (const QJsonObject &bank : m_banks)
        keys << text(bank, "id") + QLatin1Char('|') + text(bank, "closing_balance");
    auto *flow = m_grid->layout();
    clearLayout(flow, LayoutClear::Delete);
    m_cards.clear();
    for (int i = 0; i < m_banks.size(); ++i) {
        QWidget *card = buildBankCard(m_banks.at(i), i);
        flow->addWidget(card);
        m_cards << card;
        // Later cards ask for longer times: 340, 430, then 520 for the first three. A result of 0
        // leaves the card in place without motion.
        const int ms = look::duration(340 + 90 * i);
        if (ms > 0 && !m_cardKeys.contains(keys.at(i)))
            effects::enter(card, 0, ms, QPoint(0, 16));
    }
    // Stored after the loop, because the loop compares with the keys of the previous build.
    m_cardKeys = keys;
}

// Fetches the banks for the current period and status and puts the result on show. The answer is
// gathered in local variables first, so a rejected one leaves m_banks and m_totals as they were.
QCoro::Task<> BankBookScreen::load()
{
    QPointer<BankBookScreen> self(this);
    const QString from = bank_book::apiDate(m_from), to = bank_book::apiDate(m_to);
    // The same period and status again is a reload: its failure keeps the cards and totals.
    const int loadNo =
        m_state->beginView(from + QLatin1Char('|') + to + QLatin1Char('|') + m_status);
    m_loading = true;
    m_error.clear();
    auto fetching = CRMService::fetchBankBookBanks(from, to, m_status);
    const CrmObject reply = co_await std::move(fetching);
    // self is tested first, since the screen may be gone after the wait and answerWanted takes its
    // members. Leaving here emits no loadFinished.
    if (!self || !bank_book_page::answerWanted(m_state, loadNo, m_live, m_loading))
        co_return;
    QString failure = reply.ok ? QString() : reply.error;
    QList<QJsonObject> banks;
    QJsonObject totals;
    if (reply.ok) {
        const QJsonValue list = reply.value.value(QLatin1String("banks"));
        const QJsonValue sums = reply.value.value(QLatin1String("totals"));
        // A missing or null banks or totals passes as empty; another type, such as a string,
        // rejects the answer.
        const bool listOk = list.isUndefined() || list.isNull() || list.isArray();
        const bool sumsOk = sums.isUndefined() || sums.isNull() || sums.isObject();
        if (!listOk || !sumsOk) {
            failure = QStringLiteral("Unexpected response from the server.");
        } else {
            for (const QJsonValue &v : list.toArray()) {
                // One entry that is not an object rejects the whole list, rather than showing a
                // list with a bank left out.
                if (!v.isObject()) {
                    failure = QStringLiteral("Unexpected response from the server.");
                    break;
                }
                banks << v.toObject();
            }
            totals = sums.toObject();
        }
    }
    // Cleared before showTotals, because paintHero shows figures while m_loading is set and a
    // failed load would then keep those of another period.
    m_loading = false;
    // reply.ok is tested as well, because a failed reply may carry an empty error text; it then
    // ends below with the standard message.
    if (failure.isEmpty() && reply.ok) {
        m_banks = banks;
        m_totals = totals;
        m_totalsCurrent = true;
        rebuildGrid();
        m_state->succeed(loadNo, m_banks.size());
    } else {
        m_error =
            failure.trimmed().isEmpty() ? QStringLiteral("Could not load the bank list.") : failure;
        // The old totals stay in m_totals but no longer count as current; the banner shows them
        // again only if fail has left m_state in the Stale phase, so showTotals must run after
        // fail.
        m_totalsCurrent = false;
        m_state->fail(loadNo, m_error);
    }
    showTotals();
    // Sent after success and failure alike, once the screen shows the outcome.
    emit loadFinished();
}

// choosePreset writes the new preset and dates into the members, which the bar, the banner and
// load then read, so it has to come first.
void BankBookScreen::applyPreset(Preset preset)
{
    bank_book::choosePreset(preset, date_utils::todayIst(), m_preset, m_from, m_to);
    m_periodBar->setPeriod(m_preset, m_from, m_to);
    showTotals();
    detach(load());
}

// Any picked range counts as Custom, even one equal to a preset's, which also brings the Custom
// chip into view.
void BankBookScreen::setPeriod(const QDate &from, const QDate &to)
{
    m_preset = Preset::Custom;
    m_from = from;
    m_to = to;
    m_periodBar->setPeriod(m_preset, m_from, m_to);
    showTotals();
    detach(load());
}

// The selection is set here so that a call from code moves the box too. findData gives -1 for a
// status not in the list, which leaves the box with nothing selected.
void BankBookScreen::setStatus(const QString &status)
{
    m_status = status;
    m_statusBox->setCurrentIndex(m_statusBox->findData(status));
    detach(load());
}

// An index outside the list does nothing, which covers openBank(0) before the first answer or with
// no banks.
void BankBookScreen::openBank(int index)
{
    if (index < 0 || index >= m_banks.size())
        return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // The argument names are the ones the route's factory reads back; the whole bank object
    // travels with the period and status on show.
    detach(nav->push(bank_book_routes::detail(),
                     {{bank_book_routes::argBank(), m_banks.at(index).toVariantMap()},
                      {bank_book_routes::argFrom(), m_from},
                      {bank_book_routes::argTo(), m_to},
                      {bank_book_routes::argStatus(), m_status}}));
}

// Runs on every resize but acts just when followWidth reports a crossing of the narrow limit; by
// then m_narrow has its new value.
void BankBookScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_periodBar->followWidth(this, m_narrow))
        return;
    if (auto *page = findChild<QWidget *>(QStringLiteral("bankBookPage")))
        page->layout()->setContentsMargins(m_narrow ? 14 : 32, 18, m_narrow ? 14 : 32, 24);
    // The cards' width rule reads m_narrow, so the flow layout has to measure again even if its
    // own size stays the same.
    m_grid->layout()->invalidate();
}
