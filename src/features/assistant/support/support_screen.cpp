/*
 * Shows the support desk's tickets as cards under a strip of counts, a search box and filter
 * pills. Replies land in m_meta through loadMeta() and in m_tickets through load(), and both end
 * in render(), which redraws from those members. A filter setter changes its member, redraws the
 * pills and starts a visible load; the timer, a pull and a changed ticket reload silently. The
 * number m_load ties a reply to its request, so a late answer to older filters is dropped.
 * Coroutines that use the screen after an await hold it in a QPointer and test that first.
 */
#include "features/assistant/support/support_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/wrapped_label.h"
#include "features/assistant/assistant_routes.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Shared by all support screens. The constructor reads it once for its timer, so a change reaches
// screens built afterwards, not one already open.
int g_pollMs = 30000;
constexpr int kCardBatch = 30; // cards built at a time, as the list scrolls
const QColor kInk(0x16, 0x23, 0x3A);
const QColor kGrey(0x6B, 0x7A, 0x90);

// One status filter. code is what goes to the list request and is compared with m_status; countKey
// names the entry of m_meta.counts shown on the pill, and an empty key means no count.
struct StatusPill
{
    QString code;
    QString label;
    QString icon;
    QColor color;
    QString countKey;
};

// The pills in the order they are shown. "All" has an empty code, so choosing it sends an empty
// status; "unresolved" is the state that clearFilters() goes back to and hasFilters() treats as
// unfiltered.
const QList<StatusPill> &statusPills()
{
    static const QList<StatusPill> p{
        {QStringLiteral("unresolved"), QStringLiteral("Unresolved"), QStringLiteral("inbox"), SupportColors::blue, {}},
        {QStringLiteral("open"), QStringLiteral("Open"), {}, QColor(0x00, 0x4B, 0x93), QStringLiteral("open")},
        {QStringLiteral("in_progress"), QStringLiteral("Working"), {}, QColor(0xE0, 0x87, 0x00), QStringLiteral("in_progress")},
        {QStringLiteral("resolved"), QStringLiteral("Resolved"), {}, QColor(0x00, 0xB8, 0x53), QStringLiteral("resolved")},
        {QString(), QStringLiteral("All"), {}, SupportColors::blue, {}},
    };
    return p;
}

// Turns a caught exception into text for the user. An AppError gives its own message, anything
// else its what() read as UTF-8; both then pass through AppError::userText().
QString errorMessage(const std::exception &e)
{
    QString text = dynamic_cast<const AppError *>(&e) ? static_cast<const AppError &>(e).message()
                                                      : QString::fromUtf8(e.what());
    // The prefix is 11 characters long with its trailing space, so "Exception: No network" becomes
    // "No network".
    if (text.startsWith(QLatin1String("Exception: ")))
        text = text.mid(11);
    return AppError::userText(text);
}

QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

// A figure of the hero strip: counts from the shown value to a new one in 550 ms.
class HeroFigure : public QWidget
{
public:
    // The number starts at 0 and is moved only by setValue() and setUnknown(); the animation
    // belongs to the figure and ends with it.
    HeroFigure(const QString &caption, const QColor &color, QWidget *parent) : QWidget(parent)
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(8, 0, 8, 0);
        v->setSpacing(0);
        m_number = new QLabel(QStringLiteral("0"), this);
        m_number->setObjectName(QStringLiteral("heroNumber"));
        m_number->setAlignment(Qt::AlignCenter);
        m_number->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 800; background: transparent;").arg(color.name()));
        auto *cap = new QLabel(caption, this);
        cap->setAlignment(Qt::AlignCenter);
        cap->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 12px; background: transparent;"));
        v->addWidget(m_number);
        v->addWidget(cap);
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        // m_shown follows each animation step, so a new value that arrives halfway counts on from
        // the number on screen and does not jump back.
        QObject::connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &x) {
            m_shown = x.toReal();
            m_number->setText(QString::number(qRound(m_shown)));
        });
    }
    // A count that could not be had: a dash, never 0.
    void setUnknown()
    {
        m_animation->stop();
        // No real count is −1, so the next setValue() passes its equality test even when the same
        // number returns: 7, then a dash, then 7 again is treated as a change.
        m_target = -1;
        m_shown = 0;
        m_number->setText(QStringLiteral("–"));
    }
    // Starts a count towards value. render() calls this on every redraw, so an unchanged target
    // returns at once and leaves a running count alone. If 5 is on screen on the way from 3 to 8
    // and 10 arrives, the new run goes from 5 to 10.
    void setValue(int value)
    {
        if (value == m_target)
            return;
        if (m_target < 0)
            m_shown = 0;
        m_target = value;
        m_animation->stop();
        const int ms = support_motion::scaled(550);
        // With durations scaled to 0 the end value is written directly; m_shown is set as well,
        // because the next count starts from it.
        if (ms <= 0) {
            m_shown = value;
            m_number->setText(QString::number(value));
            return;
        }
        m_animation->setDuration(ms);
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(qreal(value));
        m_animation->start();
    }

private:
    QLabel *m_number = nullptr;
    QVariantAnimation *m_animation = nullptr;
    qreal m_shown = 0;
    int m_target = 0;
};

// The blue strip of counts.
class HeroStrip : public QWidget
{
public:
    // Builds the three figures once and keeps them by key; set() later only feeds them numbers.
    // The unread section stands at the end with a divider of its own, and both are hidden until
    // there is something unread.
    explicit HeroStrip(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("supportCounts"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(12, 12, 12, 12);
        h->setSpacing(0);
        // The first entry of each row must match a key of the counts map given to set(), since the
        // figures are looked up by it.
        const QList<std::tuple<QString, QString, QColor>> figures{
            {QStringLiteral("open"), QStringLiteral("Open"), QColor(0x7D, 0xD3, 0xFC)},
            {QStringLiteral("in_progress"), QStringLiteral("Working"), QColor(0xFC, 0xD3, 0x4D)},
            {QStringLiteral("resolved"), QStringLiteral("Resolved"), QColor(0x86, 0xEF, 0xAC)}};
        for (const auto &[key, caption, color] : figures) {
            // A divider goes before each figure except the first, so none stands at the left edge.
            if (!m_figures.isEmpty())
                h->addWidget(divider());
            auto *f = new HeroFigure(caption, color, this);
            f->setObjectName(QStringLiteral("hero_") + key);
            m_figures.insert(key, f);
            h->addWidget(f, 1);
        }
        m_unreadDivider = divider();
        h->addWidget(m_unreadDivider);
        m_unread = new QWidget(this);
        m_unread->setObjectName(QStringLiteral("heroUnread"));
        auto *uv = new QVBoxLayout(m_unread);
        uv->setContentsMargins(8, 0, 8, 0);
        uv->setSpacing(2);
        auto *word = new QLabel(QStringLiteral("unread"), m_unread);
        word->setAlignment(Qt::AlignCenter);
        word->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 12px; background: transparent;"));
        // The stretch and the word fill the column from the top; set() inserts the badge at index
        // 0, above both.
        uv->addStretch(1);
        uv->addWidget(word);
        h->addWidget(m_unread, 1);
        m_unread->hide();
        m_unreadDivider->hide();
    }
    void setUnknown()
    {
        for (QWidget *figure : std::as_const(m_figures))
            static_cast<HeroFigure *>(figure)->setUnknown();
    }
    // Feeds the figures and the unread section. A key that is absent from counts reads as 0, the
    // default of QMap::value().
    void set(const QMap<QString, int> &counts, int unread)
    {
        for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
            static_cast<HeroFigure *>(it.value())->setValue(counts.value(it.key()));
        // The badge takes its number when it is constructed, so a new number means a new badge. It
        // is rebuilt only on a change, which spares the work on redraws with the same count.
        if (unread != m_unreadCount) {
            m_unreadCount = unread;
            auto *uv = static_cast<QVBoxLayout *>(m_unread->layout());
            // Deleting a widget also takes it out of its layout, and deleting null does nothing,
            // so the first call and a fall to 0 need no extra test.
            delete m_badge;
            m_badge = nullptr;
            if (unread > 0) {
                m_badge = new UnreadBadge(unread, m_unread);
                m_badge->setObjectName(QStringLiteral("heroUnreadBadge"));
                uv->insertWidget(0, m_badge, 0, Qt::AlignHCenter);
            }
        }
        m_unread->setVisible(unread > 0);
        m_unreadDivider->setVisible(unread > 0);
    }

protected:
    // The gradient is painted here, and the labels on top have transparent backgrounds so that it
    // shows through them.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor(0x00, 0x40, 0x8A));
        g.setColorAt(1, QColor(0x2C, 0x63, 0xC7));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }

private:
    QWidget *divider()
    {
        auto *d = new QFrame(this);
        d->setFixedWidth(1);
        d->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.28);"));
        return d;
    }
    // Holds HeroFigure objects only, put in by the constructor; the static_casts in set() and
    // setUnknown() depend on that.
    QMap<QString, QWidget *> m_figures;
    QWidget *m_unread = nullptr;
    QWidget *m_unreadDivider = nullptr;
    UnreadBadge *m_badge = nullptr;
    int m_unreadCount = 0;
};

// One ticket as a card; a tap opens it.
class TicketCard : public QWidget
{
public:
    // Builds the card from one ticket as it is now. Nothing here updates later: a changed ticket,
    // or the age text at the bottom right, gets a new card when renderCards() runs again.
    TicketCard(const SupportTicket &t, bool manager, std::function<void()> onOpen, QWidget *parent)
        : QWidget(parent), m_unread(t.unreadCount > 0), m_stripe(SupportColors::category(t.category)),
          m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("ticketCard"));
        setProperty("ticketId", t.id);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(t.code + QLatin1Char(' ') + t.subject);
        auto *v = new QVBoxLayout(this);
        // The wider left margin keeps the text clear of the 4-pixel category stripe that
        // paintEvent() draws along that edge.
        v->setContentsMargins(18, 12, 14, 12);
        v->setSpacing(6);

        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(iconLabel(SupportColors::categoryIcon(t.category), m_stripe, 16, this));
        auto *code = new QLabel(t.code, this);
        code->setObjectName(QStringLiteral("ticketCode"));
        code->setStyleSheet(QStringLiteral("color: #6B7A90; font-size: 11px; font-weight: 700; letter-spacing: 0.6px;"));
        top->addWidget(code);
        if (m_unread) {
            auto *badge = new UnreadBadge(t.unreadCount, this);
            badge->setObjectName(QStringLiteral("ticketUnread"));
            top->addWidget(badge);
        }
        top->addStretch(1);
        // The raw status code stands in when no display text came with the ticket; the priority
        // flag below does the same.
        auto *status = new StatusChip(t.status, t.statusDisplay.isEmpty() ? t.status : t.statusDisplay, this);
        status->setObjectName(QStringLiteral("ticketStatus"));
        status->setFixedSize(status->sizeHint());
        top->addWidget(status);
        v->addLayout(top);

        auto *subject = new ElidedLabel(t.subject, this);
        subject->setObjectName(QStringLiteral("ticketSubject"));
        // Unread tickets are set apart by weight here (800 against 600), in the last message (600
        // against 400) and by the border in paintEvent().
        subject->setStyleSheet(QStringLiteral("color: #16233A; font-size: 14px; font-weight: %1;").arg(m_unread ? 800 : 600));
        v->addWidget(subject);

        if (!t.lastMessage.isEmpty()) {
            // simplified() turns line breaks and runs of spaces into single spaces, so the
            // preview's two lines are not spent on blank ones.
            auto *last = wrappedLabel(t.lastMessage.simplified(), QStringLiteral("color: #475569; font-size: 12.5px; font-weight: %1;").arg(m_unread ? 600 : 400), QStringLiteral("ticketLastMessage"), this);
            // Two lines of text plus 2 pixels: with a line spacing of 16 the label stops at 34
            // pixels and a longer message is cut there.
            last->setMaximumHeight(last->fontMetrics().lineSpacing() * 2 + 2);
            v->addWidget(last);
        }

        auto *bottom = new QHBoxLayout;
        bottom->setSpacing(6);
        auto *flag = new PriorityFlag(t.priority, t.priorityDisplay.isEmpty() ? t.priority : t.priorityDisplay,
                                      t.isOverdue, this);
        flag->setObjectName(QStringLiteral("ticketPriority"));
        if (PriorityFlag::shows(t.priority, t.isOverdue))
            bottom->addWidget(flag);
        // Appends an icon and a text to the bottom row, so the order of the calls below is the
        // order on the card.
        const auto small = [this, bottom](const QString &icon, const QColor &color, const QString &text,
                                          const QString &name) {
            bottom->addWidget(iconLabel(icon, color, 14, this));
            auto *l = new QLabel(text, this);
            l->setObjectName(name);
            l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(color.name()));
            bottom->addWidget(l);
        };
        // A single message is not worth a count, so the number appears from 2 upwards.
        if (t.messageCount > 1)
            small(QStringLiteral("forum"), kGrey, QString::number(t.messageCount), QStringLiteral("ticketMessages"));
        // The name of whoever raised the ticket is shown to managers only.
        if (manager && !t.raisedByName.isEmpty())
            small(QStringLiteral("person"), kGrey, t.raisedByName, QStringLiteral("ticketRaisedBy"));
        if (t.rating > 0)
            small(QStringLiteral("star"), QColor(0xF5, 0x9E, 0x0B), QString::number(t.rating), QStringLiteral("ticketRating"));
        bottom->addStretch(1);
        auto *when = new QLabel(supportAgo(t.lastActivityAt), this);
        when->setObjectName(QStringLiteral("ticketWhen"));
        when->setStyleSheet(QStringLiteral("color: #6B7A90; font-size: 11.5px;"));
        bottom->addWidget(when);
        v->addLayout(bottom);
    }

protected:
    // Paints the white body, the category stripe and the border, in that order, so that the border
    // lies over the stripe's outer edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is drawn centred on this path, at most 1.3 pixels wide; the inset of 1 keeps
        // its outer half inside the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(r, 16, 16);
        p.fillPath(path, Qt::white);
        p.save();
        // The clip makes the straight stripe follow the rounded corners. It is undone by restore()
        // before the border is drawn, since it would cut off the outline's outer half.
        p.setClipPath(path);
        p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), m_stripe);
        p.restore();
        QColor border = m_unread ? QColor(0x00, 0x4B, 0x93) : QColor(0xE2, 0xE8, 0xF2);
        if (m_unread)
            border.setAlphaF(0.45);
        p.setPen(QPen(border, m_unread ? 1.3 : 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // Opens on release, not on press, and only if the left button comes up inside the card;
    // dragging off the card before letting go cancels the tap.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onOpen)
            m_onOpen();
    }

private:
    bool m_unread;
    QColor m_stripe;
    std::function<void()> m_onOpen;
};

} // namespace

int SupportScreen::pollMs()
{
    return g_pollMs;
}

// Zero or a negative number puts back the 30-second default. Call it before the screen is built,
// because the interval is taken in the constructor.
void SupportScreen::setPollMs(int ms)
{
    g_pollMs = ms > 0 ? ms : 30000;
}

// Builds the widgets once, wires them to the loads and starts the first read. An empty portal
// becomes "crm" and any other is lower-cased; it is handed on to the new-ticket screen.
SupportScreen::SupportScreen(QString portal, QWidget *parent)
    : QWidget(parent), m_portal(portal.isEmpty() ? QStringLiteral("crm") : portal.toLower())
{
    setObjectName(QStringLiteral("supportScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#supportScreen { background: #F3F6FC; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Help & Support");
    QPointer<SupportScreen> me(this);
    // The counts are read alongside, but only the list is awaited, so the bar's refresh ends when
    // the list has finished loading.
    bar.onRefresh = [me]() -> QCoro::Task<> {
        if (!me)
            co_return;
        detach(me->loadMeta());
        auto loading = me->load();
        co_await std::move(loading);
    };
    outer->addWidget(new CommonAppBar(bar, this));
    auto *root = new QVBoxLayout;
    root->setContentsMargins(16, 12, 16, 0);
    root->setSpacing(10);
    outer->addLayout(root, 1);

    m_hero = new HeroStrip(this);
    root->addWidget(m_hero);
    FadeSlideIn::apply(m_hero, 0, 340, -8);
    // Counts and list fail separately: this block reports a failed loadMeta() and its retry reads
    // just that, while the tickets stay as they are.
    m_metaFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_metaFailure->setObjectName(QStringLiteral("supportCountsFailure"));
    m_metaFailure->hide();
    connect(m_metaFailure, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadMeta()); });
    root->addWidget(m_metaFailure);

    // Filter bar: the search box over one sideways row of pills.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("supportSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search ticket no., title or message"));
    m_search->addAction(icons::icon(QStringLiteral("search"), kGrey, 18), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid #E2E8F2; border-radius: "
                       "12px; padding: 8px 8px; color: #16233A; }") +
        theme::offFieldRule(QStringLiteral("QLineEdit")));
    QAction *clear = m_search->addAction(icons::icon(QStringLiteral("close"), kGrey, 18), QLineEdit::TrailingPosition);
    // clearFilters() finds the action by this name, so the two strings must stay the same.
    clear->setObjectName(QStringLiteral("supportSearchClear"));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setVisible(false);
    // clear() runs the textChanged handler before it returns, so the pills are already redrawn
    // when load() reads the now empty text.
    connect(clear, &QAction::triggered, this, [this] {
        m_search->clear();
        detach(load());
    });
    // Typing does not search; Return does. The pills are redrawn because the text decides whether
    // "Clear" is among them, and with no tickets loaded a full render also switches the empty
    // panel's wording.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &t) {
        clear->setVisible(!t.isEmpty());
        renderFilters();
        if (m_tickets.isEmpty())
            render();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(load()); });
    root->addWidget(m_search);

    auto *pillScroll = new QScrollArea(this);
    pillScroll->setObjectName(QStringLiteral("supportPills"));
    pillScroll->setFrameShape(QFrame::NoFrame);
    pillScroll->setWidgetResizable(true);
    pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pillScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pillScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *pillRow = new QWidget;
    m_pills = new QHBoxLayout(pillRow);
    m_pills->setContentsMargins(0, 0, 0, 0);
    m_pills->setSpacing(6);
    pillScroll->setWidget(pillRow);
    pillScroll->setFixedHeight(46);
    root->addWidget(pillScroll);

    m_errorBar = new QLabel(this);
    m_errorBar->setObjectName(QStringLiteral("supportError"));
    m_errorBar->setWordWrap(true);
    m_errorBar->setStyleSheet(QStringLiteral("background: #FDECEA; color: #8C1D18; padding: 6px 10px; border-radius: 6px;"));
    m_errorBar->hide();
    root->addWidget(m_errorBar);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ticketList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *column = new QWidget;
    m_cards = new QVBoxLayout(column);
    m_cards->setContentsMargins(2, 2, 2, 96); // room for the floating button
    m_cards->setSpacing(10);
    // This stretch must stay the last item: cards are inserted just before it and renderCards()
    // leaves it in place.
    m_cards->addStretch(1);
    m_scroll->setWidget(column);
    // Builds the next batch before the reader reaches the end. With a scroll maximum of 3000 that
    // starts at 2600; the new cards lengthen the list, which moves the mark further down.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - 400)
            buildMoreCards();
    });

    m_state = new LoadedStateView(m_scroll, this);
    m_state->setLoadingWidget(new TicketSkeleton(5));
    m_empty = new SupportEmptyState(QStringLiteral("support_agent"), QStringLiteral("No tickets yet 🎉"),
                                    QStringLiteral("Hit a problem in the app? Raise a ticket and IT is emailed straight away."));
    m_state->setEmptyWidget(m_empty);
    m_state->setFailureTitle(QStringLiteral("Could not load tickets"));
    m_state->setFailureIcon(QStringLiteral("wifi_off"));
    m_state->setRetryText(QStringLiteral("Retry"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A failed load shows the support desk's own red panel with Retry (never the earlier rows:
    // the loaded-state block hides them behind its failure).
    m_failure = new SupportEmptyState(QStringLiteral("wifi_off"), QStringLiteral("Could not load tickets"), QString(),
                                      QColor(0xDC, 0x26, 0x26));
    m_failure->setObjectName(QStringLiteral("supportFailure"));
    m_failure->setAction(QStringLiteral("Retry"), QStringLiteral("refresh"), true, [this] { detach(load()); });
    // m_state keeps the loading, empty and list phases; the red panel takes its place only while
    // the phase is Failed.
    m_body = new QStackedWidget(this);
    m_body->addWidget(m_state);
    m_body->addWidget(m_failure);
    // The panel gets the current message before it is shown, and leaving the Failed phase, as a
    // retry does, brings m_state back.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        const bool failed = phase == LoadedStateView::Phase::Failed;
        if (failed)
            m_failure->setContent(QStringLiteral("wifi_off"), QStringLiteral("Could not load tickets"), m_state->message(),
                                  QColor(0xDC, 0x26, 0x26));
        m_body->setCurrentWidget(failed ? static_cast<QWidget *>(m_failure) : m_state);
    });
    root->addWidget(m_body, 1);
    // Pulling the shown list down reads it again quietly, then the counts.
    pull_to_refresh::attach(m_scroll, [this] {
        // A silent load does not take a number of its own, so beside a visible one the two replies
        // could not be told apart; a pull during a load is therefore ignored.
        if (!m_tickets.isEmpty() && !m_loading)
            detach(pullRefresh());
    });

    // The button is in no layout. It floats over the list, and resizeEvent() gives it its place.
    m_new = new QPushButton(QStringLiteral("Raise ticket"), this);
    m_new->setObjectName(QStringLiteral("newTicket"));
    m_new->setCursor(Qt::PointingHandCursor);
    m_new->setIcon(icons::icon(QStringLiteral("add_comment"), Qt::white, 20));
    m_new->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #00408A, stop:1 #2C63C7);"
        " color: white; padding: 12px 20px; border-radius: 16px; font-weight: 700; font-size: 14px; }"));
    m_new->adjustSize();
    m_new->raise();
    connect(m_new, &QPushButton::clicked, this, [this] { detach(openNewTicket()); });

    m_timer = new QTimer(this);
    m_timer->setInterval(g_pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(poll()); });
    m_timer->start();

    // Named ways into the screen's actions. The first clicks the real button; the second opens the
    // first loaded ticket and does nothing while the list is empty.
    screen_openers::declare(this, QStringLiteral("new ticket"), [this] { m_new->click(); });
    screen_openers::declare(this, QStringLiteral("first ticket"), [this] {
        if (!m_tickets.isEmpty())
            detach(openTicket(m_tickets.first().id));
    });
    // Drawn once before any reply, so the status pills and the strip are there while the first
    // read runs.
    renderFilters();
    renderHero();
    QPointer<SupportScreen> self(this);
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, whereas the captures of this temporary lambda would be gone after the
    // first suspension. The list is read after the meta, and also when that failed, because
    // loadMeta() catches the error itself.
    detach([](QPointer<SupportScreen> self) -> QCoro::Task<> {
        auto meta = self->loadMeta();
        co_await std::move(meta);
        if (!self)
            co_return;
        auto loading = self->load();
        co_await std::move(loading);
    }(self));
}

SupportScreen::~SupportScreen()
{
    m_timer->stop();
}

// Keeps the button 20 pixels from the right and bottom edges. On a 400 by 700 screen a 150 by 44
// button lands at 230, 636. raise() keeps it above the list.
void SupportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_new->adjustSize();
    m_new->move(width() - m_new->width() - 20, height() - m_new->height() - 20);
    m_new->raise();
}

// Follows the canManage flag, so it can change after a reply; render() copies it into the app bar.
QString SupportScreen::title() const
{
    return m_meta.canManage ? QStringLiteral("Support Queue") : QStringLiteral("Help & Support");
}

// An empty status means all tickets. As in the other filter setters, the pills are redrawn first
// so that the choice shows at once, and the visible load that follows outdates any earlier one.
void SupportScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    renderFilters();
    detach(load());
}

void SupportScreen::setCategoryFilter(const QString &category)
{
    m_category = category;
    renderFilters();
    detach(load());
}

void SupportScreen::setPriorityFilter(const QString &priority)
{
    m_priority = priority;
    renderFilters();
    detach(load());
}

void SupportScreen::setMineOnly(bool on)
{
    m_mine = on;
    renderFilters();
    detach(load());
}

// Fills the box as typing does: the pills follow, but no load starts here.
void SupportScreen::setSearch(const QString &text)
{
    m_search->setText(text);
}

// Resets all filters first and loads once, so there is one request and not one for each filter.
void SupportScreen::clearFilters()
{
    m_status = QStringLiteral("unresolved");
    m_category.clear();
    m_priority.clear();
    m_mine = false;
    // Holds back textChanged until the method returns, which saves a second redraw. That handler
    // also hides the clear icon, so it is hidden by hand below.
    const QSignalBlocker quiet(m_search);
    m_search->clear();
    if (QAction *clear = m_search->findChild<QAction *>(QStringLiteral("supportSearchClear")))
        clear->setVisible(false);
    renderFilters();
    detach(load());
}

// "unresolved" is the resting state and does not count as a filter, while "All", with its empty
// status, does. A search of nothing but spaces does not count either.
bool SupportScreen::hasFilters() const
{
    return m_status != QLatin1String("unresolved") || !m_category.isEmpty() || !m_priority.isEmpty() ||
           m_mine || !m_search->text().trimmed().isEmpty();
}

// The cards that exist now, which can be fewer than the loaded tickets until the list is scrolled.
int SupportScreen::builtCards() const
{
    return m_built;
}

// Reads rights, counts and filter options. On failure the previous m_meta stays, so the pills keep
// their options, and the error text makes renderHero() show dashes. Success redraws the cards too,
// since canManage decides whether they name who raised the ticket.
QCoro::Task<> SupportScreen::loadMeta()
{
    QPointer<SupportScreen> self(this);
    try {
        auto loading = SupportService::meta();
        // The reply goes into a local first; the screen may have been closed during the wait, so
        // it is tested before a member is written.
        const SupportMeta meta = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_meta = meta;
        self->m_metaError.clear();
        self->render();
    } catch (const std::exception &e) {
        // The list stands without the meta, but its counts are not known: never 0.
        if (!self)
            co_return;
        self->m_metaError = errorMessage(e);
        self->render();
    }
}

// Reads the list with the current filters. A visible load takes a new number and shows the loading
// state; a silent one keeps the shown cards and borrows the current number. If a poll starts at
// number 4 and a pill is tapped, m_load becomes 5, and the poll's reply, still holding 4, is
// dropped.
QCoro::Task<> SupportScreen::load(bool silent)
{
    QPointer<SupportScreen> self(this);
    const int load = silent ? m_load : ++m_load;
    // The view's own token for this load, to be handed back to succeed() or fail(). A silent load
    // never uses the −1, as it calls neither.
    const int viewLoad = silent ? -1 : m_state->begin();
    if (!silent)
        m_loading = true;
    try {
        auto loading = SupportService::list(m_status, m_category, m_priority, m_mine, m_search->text());
        const SupportList got = co_await std::move(loading);
        if (!self || load != self->m_load)
            co_return;
        self->m_tickets = got.tickets;
        // The list reply carries the canManage flag too, so the title and the manager's pills can
        // follow it even when the meta read failed.
        self->m_meta = self->m_meta.copyWith(got.canManage);
        self->m_error.clear(); // any successful load clears an old error
        self->m_built = 0;
        // A silent load opened no phase with begin(), so it reports only its number of rows.
        if (!silent)
            self->m_state->succeed(viewLoad, got.tickets.size());
        else
            self->m_state->setRowCount(got.tickets.size());
    } catch (const std::exception &e) {
        if (!self || load != self->m_load)
            co_return;
        // m_tickets is left untouched. After a silent failure the cards stay and render() puts
        // this text in the bar above them.
        self->m_error = errorMessage(e);
        if (!silent)
            self->m_state->fail(viewLoad, self->m_error);
    }
    if (!self)
        co_return;
    // A reply that was overtaken has returned by now, so the flag stays set until the newest
    // visible load has ended, and poll() and pulls wait for that.
    if (!silent)
        self->m_loading = false;
    self->render();
}

// The quiet refresh behind both a pull and the timer: the list, then the counts. load() catches
// its own errors, so the counts are read even when the list failed.
QCoro::Task<> SupportScreen::pullRefresh()
{
    QPointer<SupportScreen> self(this);
    auto listing = load(true);
    co_await std::move(listing);
    if (!self)
        co_return;
    auto meta = self->loadMeta();
    co_await std::move(meta);
}

// Skips this tick while a visible load runs; the timer keeps going and the next tick tries again.
QCoro::Task<> SupportScreen::poll()
{
    if (m_loading)
        co_return;
    auto refreshing = pullRefresh();
    co_await std::move(refreshing);
}

void SupportScreen::renderHero()
{
    auto *hero = static_cast<HeroStrip *>(m_hero);
    hero->set(m_meta.counts, m_meta.unreadTickets);
    // Must come after set(), which would write numbers over the dashes; setUnknown() also stops
    // the count that set() may just have started.
    if (!m_metaError.isEmpty())
        hero->setUnknown();
    m_metaFailure->setMessage(QStringLiteral("Counts could not be loaded: ") + m_metaError);
    m_metaFailure->setVisible(!m_metaError.isEmpty());
}

// Throws all pills away and builds them again from the filter members and m_meta, so a pill keeps
// no state of its own. Call it after a change to any of these.
void SupportScreen::renderFilters()
{
    clearLayout(m_pills, LayoutClear::Delete);
    QWidget *row = m_pills->parentWidget();
    for (const StatusPill &s : statusPills()) {
        // The pill whose code equals m_status is drawn as chosen. With counts of open = 4 the
        // "Open" pill carries 4, while "All" has no key and gets 0.
        auto *p = new SupportPill(s.label, m_status == s.code, s.color, s.icon,
                                  s.countKey.isEmpty() ? 0 : m_meta.counts.value(s.countKey), row);
        p->setObjectName(QStringLiteral("filter_") + (s.code.isEmpty() ? QStringLiteral("all") : s.code));
        connect(p, &QAbstractButton::clicked, this, [this, code = s.code] { setStatusFilter(code); });
        m_pills->addWidget(p);
    }
    // "Mine only" and the priority menu are for managers; the category menu further down is for
    // everyone once categories have arrived.
    if (m_meta.canManage) {
        auto *div = new QFrame(row);
        div->setFixedSize(1, 20);
        div->setStyleSheet(QStringLiteral("background: #D5DCE6;"));
        m_pills->addWidget(div);
        auto *mine = new SupportPill(QStringLiteral("Mine only"), m_mine, QColor(0x6C, 0x4C, 0xE0),
                                     QStringLiteral("person"), 0, row);
        mine->setObjectName(QStringLiteral("mineOnly"));
        connect(mine, &QAbstractButton::clicked, this, [this] { setMineOnly(!m_mine); });
        m_pills->addWidget(mine);
        if (!m_meta.priorities.isEmpty()) {
            QString label = QStringLiteral("Priority");
            // The pill bears the chosen option's label. If the value is not among the options it
            // keeps the word "Priority" but is still drawn as chosen.
            for (const SupportOption &o : m_meta.priorities)
                if (!m_priority.isEmpty() && o.value == m_priority)
                    label = o.label;
            auto *pri = new SupportPill(label, !m_priority.isEmpty(),
                                        m_priority.isEmpty() ? SupportColors::blue : SupportColors::priority(m_priority),
                                        QStringLiteral("flag"), 0, row);
            pri->setObjectName(QStringLiteral("priorityMenu"));
            connect(pri, &QAbstractButton::clicked, this, [this, pri] {
                QMenu menu(pri);
                menu.addAction(QStringLiteral("Any priority"), this, [this] { setPriorityFilter({}); });
                for (const SupportOption &o : m_meta.priorities)
                    menu.addAction(icons::icon(QStringLiteral("flag"), SupportColors::priority(o.value), 16), o.label, this,
                                   [this, v = o.value] { setPriorityFilter(v); });
                menu.exec(pri->mapToGlobal(QPoint(0, pri->height())));
            });
            m_pills->addWidget(pri);
        }
    }
    if (!m_meta.categories.isEmpty()) {
        QString label = QStringLiteral("Category");
        for (const SupportOption &o : m_meta.categories)
            if (!m_category.isEmpty() && o.value == m_category)
                label = o.label;
        auto *cat = new SupportPill(label, !m_category.isEmpty(),
                                    m_category.isEmpty() ? SupportColors::blue : SupportColors::category(m_category),
                                    QStringLiteral("label"), 0, row);
        cat->setObjectName(QStringLiteral("categoryMenu"));
        connect(cat, &QAbstractButton::clicked, this, [this, cat] {
            QMenu menu(cat);
            menu.addAction(QStringLiteral("All categories"), this, [this] { setCategoryFilter({}); });
            for (const SupportOption &o : m_meta.categories)
                menu.addAction(icons::icon(SupportColors::categoryIcon(o.value), SupportColors::category(o.value), 16),
                               o.label, this, [this, v = o.value] { setCategoryFilter(v); });
            menu.exec(cat->mapToGlobal(QPoint(0, cat->height())));
        });
        m_pills->addWidget(cat);
    }
    // Offered only while something differs from the resting state.
    if (hasFilters()) {
        auto *clear = new SupportPill(QStringLiteral("Clear"), false, SupportColors::blue, QStringLiteral("clear_all"), 0, row);
        clear->setObjectName(QStringLiteral("clearFilters"));
        connect(clear, &QAbstractButton::clicked, this, [this] { clearFilters(); });
        m_pills->addWidget(clear);
    }
    m_pills->addStretch(1);
}

// Redraws the whole screen from the members. Both loads end here, so it runs on each poll and has
// to give the same result when nothing has changed.
void SupportScreen::render()
{
    if (auto *t = findChild<ElidedLabel *>(QStringLiteral("appBarTitle")))
        t->setFullText(title());
    renderHero();
    renderFilters();
    // A failed poll keeps the tickets shown and says so above them.
    const bool showBar = !m_error.isEmpty() && m_state->phase() != LoadedStateView::Phase::Failed;
    // After a failed visible load the red panel already carries the message, so the bar stays
    // hidden then.
    m_errorBar->setText(m_error);
    m_errorBar->setVisible(showBar);
    // The empty panel is prepared even while tickets are shown, so it has the right words whenever
    // the list turns out empty.
    if (hasFilters()) {
        m_empty->setContent(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing matches these filters"),
                            QStringLiteral("Try widening the search."));
        // The button is made once and kept over later redraws; the other branch removes it by
        // passing an empty text.
        if (!m_empty->action())
            m_empty->setAction(QStringLiteral("Clear filters"), QStringLiteral("clear_all"), false,
                               [this] { clearFilters(); });
    } else {
        m_empty->setContent(QStringLiteral("support_agent"), QStringLiteral("No tickets yet 🎉"),
                            QStringLiteral("Hit a problem in the app? Raise a ticket and IT is emailed straight away."));
        m_empty->setAction({}, {}, false, {});
    }
    renderCards();
}

// Cards are not updated in place: all are removed, the closing stretch stays, and the first batch
// is built from m_tickets.
void SupportScreen::renderCards()
{
    clearLayoutItems(m_cards, LayoutClear::Delete, 0, 1);
    m_built = 0;
    buildMoreCards();
}

// Adds up to 30 cards after those already built. With 70 tickets the calls stop at 30, 60 and 70;
// a further call finds nothing to add, so the scroll handler may call it freely.
void SupportScreen::buildMoreCards()
{
    const int upTo = std::min<int>(m_built + kCardBatch, int(m_tickets.size()));
    QWidget *column = m_scroll->widget();
    for (int i = m_built; i < upTo; ++i) {
        const SupportTicket &t = m_tickets.at(i);
        // The tap keeps a copy of the id, not the ticket reference, because a reload replaces
        // m_tickets.
        auto *card = new TicketCard(t, m_meta.canManage, [this, id = t.id] { detach(openTicket(id)); }, column);
        m_cards->insertWidget(m_cards->count() - 1, card);
        // An urgent ticket that is overdue glows red, and red wins when it is unread as well;
        // other unread tickets glow blue. Overdue without urgent gives no glow of its own.
        const bool alarm = t.isOverdue && t.priority == QLatin1String("urgent");
        if (t.unreadCount > 0 || alarm)
            new Pulse(card, alarm ? QColor(0xE1, 0x1D, 0x48) : SupportColors::blue, true);
        // m_entered outlives the cards, so a ticket slides in the first time it is shown and does
        // not do so again when a poll rebuilds the list.
        if (!m_entered.contains(t.id)) {
            m_entered.insert(t.id);
            // Each card starts 28 ms after the one above, up to 252 ms from the tenth on; without
            // the cap the thirtieth would wait 812 ms.
            FadeSlideIn::apply(card, 28 * std::min(i, 9), 340, 18);
        }
    }
    m_built = upTo;
}

// Opens the form and waits until it closes. An invalid result means that no ticket was raised, and
// the list is left alone; otherwise the toast names the new code, and counts and list are read
// again.
QCoro::Task<> SupportScreen::openNewTicket()
{
    QPointer<SupportScreen> self(this);
    auto pushing = supportRoute(this, assistant_routes::newTicket(),
                                {{assistant_routes::argPortal(), m_portal}, {QStringLiteral("meta"), QVariant::fromValue(m_meta)}});
    const QVariant result = co_await std::move(pushing);
    if (!self || !result.isValid())
        co_return;
    supportToast(self, QStringLiteral("Ticket ") + result.toMap().value(QStringLiteral("code")).toString() +
                           QStringLiteral(" raised — IT has been emailed. 🚀"),
                 false, true);
    detach(self->loadMeta());
    auto reloading = self->load();
    co_await std::move(reloading);
}

// Opens one ticket and waits for it to close; an id of 0 or less is ignored. The screen returns
// whether something changed, and an invalid result reads as false.
QCoro::Task<> SupportScreen::openTicket(qint64 id)
{
    QPointer<SupportScreen> self(this);
    if (id <= 0)
        co_return;
    auto pushing = supportRoute(this, assistant_routes::ticket(), {{assistant_routes::argTicket(), id}, {QStringLiteral("meta"), QVariant::fromValue(m_meta)}});
    const QVariant changed = co_await std::move(pushing);
    if (!self)
        co_return;
    if (changed.toBool()) {
        // A silent load, so that the reader comes back to the cards and not to the loading
        // placeholders; the counts follow once the list is in.
        auto reloading = self->load(true);
        co_await std::move(reloading);
        if (self)
            detach(self->loadMeta());
    }
}
