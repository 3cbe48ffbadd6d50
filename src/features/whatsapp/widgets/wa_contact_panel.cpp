/*
 * Builds a scrolling column about one chat's contact: an identity card, an optional summary card,
 * a lead block, and ad and bot blocks when the thread has them. Each setThread discards the blocks
 * and builds them again from the given thread; only the summary card, handed in through
 * setSummaryCard, is carried over. The constructor runs the same build with a default thread, so
 * the column has content before setThread is called. The convert and stop buttons run coroutines
 * that report success by signal and leave the blocks as they are until the next setThread.
 */
#include "features/whatsapp/widgets/wa_contact_panel.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/wrapped_label.h"
#include "features/leads/leads_routes.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/whatsapp/models/wa_thread.h"
#include "features/whatsapp/widgets/wa_contact_banners.h"
#include "features/whatsapp/widgets/wa_convert_to_lead_sheet.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTopBarHeight = 60;
constexpr int kContactAvatar = 96;
constexpr int kAdPillWidth = 300;
constexpr QRgb kPanelBack = 0xFFF0F2F5;

QString mutedStyle(int px)
{
    return QStringLiteral("color: %1; font-size: %2px;")
        .arg(QColor(tokens::textMuted).name())
        .arg(px);
}

// Returns the block and hands its new layout back through the reference parameter. The caller must
// place the block in a layout. The style selects by name, so the white does not spread to child
// widgets.
QWidget *whiteBlock(const QString &name, QWidget *parent, QVBoxLayout *&layout)
{
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    block->setAttribute(Qt::WA_StyledBackground, true);
    block->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(name));
    layout = new QVBoxLayout(block);
    layout->setContentsMargins(16, 12, 16, 12);
    return block;
}

// A white block with its title in grey; rows go into the returned layout.
QVBoxLayout *section(const QString &name, const QString &title, QVBoxLayout *into, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    // The call to whiteBlock sets layout, so it has to come before the title is added. The block
    // goes to the end of the column, which makes the order of the section calls the order on
    // screen.
    into->addWidget(whiteBlock(name, parent, layout));
    layout->addWidget(wrappedLabel(title, mutedStyle(13), {}, parent));
    return layout;
}

// A row: the label in small grey over the value, "-" for an empty value.
void kv(QVBoxLayout *into, const QString &label, const QString &value)
{
    // The layout was created on its block, so this is the block itself and the labels get the
    // right parent at once.
    QWidget *parent = into->parentWidget();
    into->addWidget(wrappedLabel(label, mutedStyle(11), {}, parent));
    QLabel *shown = wrappedLabel(value.isEmpty() ? QStringLiteral("-") : value, {}, {}, parent);
    // Lets the user select a value with the mouse, for instance to copy it.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    into->addWidget(shown);
}

// Leaves the row out for an empty value, where kv would show "-". Use kv for rows that should stay
// visible even when nothing is known.
void kvIfAny(QVBoxLayout *into, const QString &label, const QString &value)
{
    if (!value.isEmpty())
        kv(into, label, value);
}

QPushButton *actionButton(const QString &name, const QString &icon, const QString &text,
                          bool filled, QWidget *parent)
{
    const QColor brand(wa_style::brand);
    auto *button =
        new QPushButton(icons::icon(icon, filled ? QColor(Qt::white) : brand, 18), text, parent);
    button->setObjectName(name);
    // In the outlined style one arg call fills both %1 markers, so text and border share the brand
    // colour.
    button->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background: %1; color: white; border-radius: 4px;"
                                " padding: 6px 14px; }")
                     .arg(brand.name())
               : QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius:"
                                " 4px; padding: 6px 14px; background: white; }")
                     .arg(brand.name()));
    return button;
}

} // namespace

// The top bar and the scroll area are made once here; later updates touch only what is inside
// m_sections.
WaContactPanel::WaContactPanel(QString phone, QString title, QWidget *parent)
    : QWidget(parent), m_phone(std::move(phone)), m_title(std::move(title)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("waContactPanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#waContactPanel { background: %1; }").arg(QColor(kPanelBack).name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("waContactTop"));
    top->setFixedHeight(kTopBarHeight);
    top->setAttribute(Qt::WA_StyledBackground, true);
    top->setStyleSheet(QStringLiteral("#waContactTop { background: white; }"));
    auto *topRow = new QHBoxLayout(top);
    auto *close = new QToolButton(top);
    close->setObjectName(QStringLiteral("waContactClose"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &WaContactPanel::closeRequested);
    topRow->addWidget(close);
    auto *heading = wrappedLabel(QStringLiteral("Contact info"), {}, {}, top);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    topRow->addWidget(heading, 1);
    outer->addWidget(top);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_sections = new QVBoxLayout(m_body);
    m_sections->setContentsMargins(0, 8, 0, 8);
    m_sections->setSpacing(8);
    scroll->setWidget(m_body);
    outer->addWidget(scroll, 1);

    // Needs m_body and m_sections in place. It also puts the contact card at index 0, which
    // setSummaryCard relies on when it inserts at index 1.
    rebuild(WaThread{});
}

void WaContactPanel::setThread(const WaThread &thread)
{
    rebuild(thread);
}

// Replaces the card, deleting the earlier one unless it is the same widget; null just removes it.
// The panel takes ownership, since the new card becomes a child of m_body.
void WaContactPanel::setSummaryCard(QWidget *card)
{
    if (m_summary && m_summary != card)
        m_summary->deleteLater();
    m_summary = card;
    if (card) {
        card->setParent(m_body);
        m_sections->insertWidget(1, card);
        // Giving a widget a new parent hides it, so visibility is set last, from the permission
        // noted by the latest rebuild.
        card->setVisible(m_summaryAllowed);
    }
}

// Reads the thread only during the call. Whatever a button needs later is copied, into
// m_shownTitle or into the lambda, because the reference may be invalid by the time of a press.
void WaContactPanel::rebuild(const WaThread &thread)
{
    // Everything but the summary card is built afresh.
    for (int i = m_sections->count() - 1; i >= 0; --i) {
        // Walks from the end so that taking an item out does not shift the indexes still to be
        // visited.
        QLayoutItem *item = m_sections->itemAt(i);
        // The second test matters when there is no summary card: the stretch item has no widget,
        // so null would equal null, the stretch would be kept, and one more would pile up with
        // each rebuild.
        if (item->widget() == m_summary && m_summary)
            continue;
        m_sections->takeAt(i);
        if (QWidget *w = item->widget()) {
            // Hidden at once so the old block does not show among the new ones, and deleted later
            // because a rebuild may be running from a signal of one of its own buttons.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, which must be deleted here; deleting it does not
        // delete the widget it held.
        delete item;
    }

    const std::optional<WaLeadBrief> &lead = thread.lead;
    // A lead's name wins over the title the panel was opened with, which is the fallback when
    // there is no lead or its name is empty.
    const QString title = lead && !lead->name.isEmpty() ? lead->name : m_title;
    m_shownTitle = title;

    QVBoxLayout *card = nullptr;
    // Inserted at the front, not appended: a summary card that was kept is now at index 0 and
    // moves to 1. All later blocks are appended after it.
    m_sections->insertWidget(0, whiteBlock(QStringLiteral("waContactCard"), m_body, card));
    card->addWidget(new WaAvatar(title, m_phone, kContactAvatar, m_body), 0, Qt::AlignHCenter);
    QLabel *name = wrappedLabel(title, {}, {}, m_body);
    name->setObjectName(QStringLiteral("waContactTitle"));
    name->setAlignment(Qt::AlignCenter);
    QFont large = name->font();
    large = theme::scaledFont(large, 1.4);
    large.setBold(true);
    name->setFont(large);
    card->addWidget(name);
    QLabel *phone = wrappedLabel(waPrettyPhone(m_phone), {}, {}, m_body);
    phone->setAlignment(Qt::AlignCenter);
    card->addWidget(phone);
    // Shown only when it adds something: with the title "Corner Shop", a profile name "Corner
    // Shop" gives no line, while "Shop" gives "~Shop".
    if (!thread.profileName.isEmpty() && thread.profileName != title) {
        QLabel *profile =
            wrappedLabel(QStringLiteral("~") + thread.profileName, mutedStyle(12), {}, m_body);
        profile->setAlignment(Qt::AlignCenter);
        card->addWidget(profile);
    }

    // Remembered as well as applied, so a summary card handed in after this rebuild gets the same
    // visibility.
    m_summaryAllowed = thread.canAiSummary;
    if (m_summary)
        m_summary->setVisible(m_summaryAllowed);

    QVBoxLayout *leadRows =
        section(QStringLiteral("waLeadSection"), QStringLiteral("Lead"), m_sections, m_body);
    if (!lead) {
        leadRows->addWidget(waLeadPill(WaLeadStage::notLead, {}, m_body), 0, Qt::AlignLeft);
        QPushButton *convert =
            actionButton(QStringLiteral("waContactConvert"), QStringLiteral("person_add"),
                         QStringLiteral("Convert to lead"), true, m_body);
        // this-> is needed because the local button is also called convert and hides the method's
        // name.
        connect(convert, &QPushButton::clicked, this, [this] { detach(this->convert()); });
        leadRows->addWidget(convert, 0, Qt::AlignLeft);
    } else {
        leadRows->addWidget(waLeadPill(waLeadStage(true, lead->status), lead->owner, m_body), 0,
                            Qt::AlignLeft);
        // Name and status keep their rows even when empty; the other lead rows are dropped when
        // there is nothing to show.
        kv(leadRows, QStringLiteral("Name"), lead->name);
        kvIfAny(leadRows, QStringLiteral("Lead owner"), lead->owner);
        kvIfAny(leadRows, QStringLiteral("Team leader"), lead->tl);
        kvIfAny(leadRows, QStringLiteral("Lead since"), lead->since);
        kv(leadRows, QStringLiteral("Status"), LedgerColors::statusLabel(lead->status));
        kvIfAny(leadRows, QStringLiteral("Product"), lead->products.join(QStringLiteral(", ")));
        auto *timeline =
            new QPushButton(icons::icon(QStringLiteral("timeline"), QColor(wa_style::brand), 18),
                            QStringLiteral("Open lead timeline"), m_body);
        timeline->setObjectName(QStringLiteral("waOpenTimeline"));
        timeline->setFlat(true);
        const QVariantMap args{{leads_routes::argLeadId, lead->id},
                               {leads_routes::argLeadName, lead->name},
                               {leads_routes::argOwner, lead->owner}};
        // args is captured by value, since lead refers into the caller's thread. The navigator is
        // looked up at the press, when the panel has its place in the window; if none is found,
        // the press does nothing.
        connect(timeline, &QPushButton::clicked, this, [this, args] {
            if (Navigator *nav = Navigator::of(this))
                detach(nav->push(leads_routes::leadTimeline, args));
        });
        leadRows->addWidget(timeline, 0, Qt::AlignLeft);
    }

    if (const std::optional<WaAdSource> &ad = thread.adSource) {
        QVBoxLayout *rows =
            section(QStringLiteral("waAdSection"), QStringLiteral("Came from"), m_sections, m_body);
        rows->addWidget(new WaAdPill(*ad, kAdPillWidth, m_body), 0, Qt::AlignLeft);
        kvIfAny(rows, QStringLiteral("Campaign"), ad->campaign);
        kvIfAny(rows, QStringLiteral("Ad set"), ad->adset);
        kvIfAny(rows, QStringLiteral("Ad"), ad->adName);
        // The ad id stands in only when the campaign has no name; with a campaign named, the id is
        // left out.
        if (ad->campaign.isEmpty())
            kvIfAny(rows, QStringLiteral("Meta ad id"), ad->adId);
        kvIfAny(rows, QStringLiteral("Tracking code"), ad->code);
        kvIfAny(rows, QStringLiteral("Ad headline"), ad->headline);
    }

    if (const std::optional<WaBotBrief> &bot = thread.bot) {
        QVBoxLayout *rows = section(QStringLiteral("waBotSection"), QStringLiteral("WhatsApp bot"),
                                    m_sections, m_body);
        rows->addWidget(wa_contact::botPill(*bot, m_body), 0, Qt::AlignLeft);
        kvIfAny(rows, QStringLiteral("Flow"), bot->flowName);
        // A score of zero or less gets no row.
        if (bot->score > 0)
            kv(rows, QStringLiteral("Score"), QString::number(bot->score));
        // Goes through kv, so a question with an empty answer still shows, with "-" under it.
        for (const auto &[label, value] : bot->answers)
            kv(rows, label, value);
        if (bot->answers.isEmpty())
            rows->addWidget(
                wrappedLabel(QStringLiteral("No answers yet."), mutedStyle(12), {}, m_body));
        // A bot that is no longer active keeps its pill and answers but offers no stop button.
        if (bot->isActive()) {
            QPushButton *stop =
                actionButton(QStringLiteral("waContactStopBot"), QStringLiteral("front_hand"),
                             QStringLiteral("Stop bot & take over"), false, m_body);
            connect(stop, &QPushButton::clicked, this, [this] { detach(stopBot()); });
            rows->addWidget(stop, 0, Qt::AlignLeft);
        }
    }
    // Takes up the spare height so the blocks stay at the top. It has to be the last item, and the
    // next rebuild removes it with the rest.
    m_sections->addStretch(1);
}

QCoro::Task<> WaContactPanel::convert()
{
    QPointer<WaContactPanel> self(this);
    // Copied before the wait, since a setThread during it can change the member.
    const QString title = m_shownTitle;
    const std::optional<qint64> lead = co_await wa_convert::convertChat(this, m_phone, title);
    // No lead id means nothing was converted and no signal goes out. self is tested first because
    // m_live belongs to the panel and goes with it.
    if (lead && self && m_live->isLive())
        emit converted(*lead);
}

// Uses the same shared action as the bot banner. The signal goes out only on success; otherwise
// the button stays for another try.
QCoro::Task<> WaContactPanel::stopBot()
{
    QPointer<WaContactPanel> self(this);
    const bool stopped = co_await wa_contact::stopBot(this, m_phone);
    if (stopped && self && m_live->isLive())
        emit botStopped();
}
