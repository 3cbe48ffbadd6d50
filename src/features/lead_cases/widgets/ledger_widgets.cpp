/*
 * Draws the cards of the case ledger and the buttons, chips and menus set on them. A button's
 * setters store their value and redraw from the stored state, so its look follows from whether it
 * has an action and whether it is busy. Cards take an action widget and a body, and replacing
 * either deletes the old one later, on return to the event loop. The dropdown is a button whose
 * action opens a menu of drawn entries, and the split places two widgets by hand.
 */
#include "features/lead_cases/widgets/ledger_widgets.h"

#include "core/theme/icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/pill.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/leads/widgets/ledger_type.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace case_look;

namespace {

QPixmap iconPixmap(const QString &name, const QColor &color, int size = buttonIcon)
{
    return icons::icon(name, color, size).pixmap(size, size);
}

} // namespace

// ---- LedgerButton

LedgerButton::LedgerButton(const Options &options, QWidget *parent)
    : QPushButton(parent), m_options(options)
{
    setFixedHeight(buttonHeight);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(buttonSheet(options.primary, options.corners));
    // Icon, text and arrow are child widgets in a layout, not the button's own text and icon, so
    // the spinner can take the icon's place and each part has its own colour.
    auto *row = new QHBoxLayout(this);
    const bool iconOnly = options.label.isEmpty();
    row->setContentsMargins(iconOnly ? 0 : 12, 0, iconOnly ? 0 : 12, 0);
    row->setSpacing(0);
    if (iconOnly)
        row->addStretch();
    m_spinner = new Spinner(14, 2, color(brand), this);
    m_spinner->hide();
    m_icon = new QLabel(this);
    row->addWidget(m_spinner);
    row->addWidget(m_icon);
    if (!iconOnly) {
        m_text = new QLabel(options.label, this);
        m_text->setTextFormat(Qt::PlainText);
        QFont f = m_text->font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        m_text->setFont(f);
        row->addSpacing(7);
        row->addWidget(m_text);
    }
    m_trail = new QLabel(this);
    row->addSpacing(2);
    row->addWidget(m_trail);
    row->addStretch();
    // The mouse passes through the drawn parts, so the button itself gets every press, release and
    // hover over them.
    for (QWidget *w : {static_cast<QWidget *>(m_spinner), static_cast<QWidget *>(m_icon),
                       static_cast<QWidget *>(m_trail)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_text)
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (iconOnly)
        setFixedWidth(iconButtonWidth);
    if (!options.tooltip.isEmpty())
        setToolTip(options.tooltip);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action && !m_busy)
            m_action();
    });
    refresh();
}

// An empty function is allowed and greys the button out; a new button is disabled until an action
// is set.
void LedgerButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    refresh();
}

// The action is kept while busy, so ending the busy state enables the button again with no further
// call.
void LedgerButton::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void LedgerButton::setIconName(const QString &icon, const QColor &color)
{
    m_options.icon = icon;
    m_options.iconColor = color;
    refresh();
}

void LedgerButton::setTrailing(const QString &icon)
{
    m_options.trailing = icon;
    refresh();
}

// Brings the whole look in line with m_action, m_busy and m_options; the setters end here.
void LedgerButton::refresh()
{
    const bool enabled = bool(m_action) && !m_busy;
    setEnabled(enabled);
    const QColor iconColor = !enabled ? color(faint)
                             : m_options.iconColor.isValid() ? m_options.iconColor
                                                             : color(brand);
    m_spinner->setVisible(m_busy);
    m_icon->setVisible(!m_busy && !m_options.icon.isEmpty());
    if (!m_options.icon.isEmpty())
        m_icon->setPixmap(iconPixmap(m_options.icon, iconColor));
    if (m_text) {
        const QColor textColor =
            !enabled ? color(faint) : m_options.primary ? color(brand) : color(ink);
        m_text->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                  .arg(textColor.name()));
    }
    m_trail->setVisible(!m_options.trailing.isEmpty());
    if (!m_options.trailing.isEmpty())
        m_trail->setPixmap(iconPixmap(m_options.trailing, enabled ? color(muted) : color(faint)));
    // Showing or hiding a part changes sizeHint, so the parent layout, or LedgerSplit, has to
    // measure again.
    updateGeometry();
}

QSize LedgerButton::sizeHint() const
{
    // QPushButton's own hint knows nothing of the child widgets, so the width comes from their
    // layout: 120 pixels inside give 124, and an icon-only button is 36.
    const QSize inner = layout() ? layout()->sizeHint() : QSize();
    const int width = m_options.label.isEmpty() ? iconButtonWidth : inner.width() + 4;
    return {width, buttonHeight};
}

QSize LedgerButton::minimumSizeHint() const
{
    return sizeHint();
}

// ---- LedgerStateChip

LedgerStateChip::LedgerStateChip(const QString &text, bool done, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_pill = new PillLabel(QString(), this);
    m_pill->setObjectName(QStringLiteral("ledgerStateChip"));
    row->addWidget(m_pill);
    setState(text, done);
}

// Text "Done" with done set shows as a check mark, a space and "DONE"; without done, "Pending"
// shows as "PENDING".
void LedgerStateChip::setState(const QString &text, bool done)
{
    m_done = done;
    pill::Style style;
    style.height = chipHeight;
    style.background = done ? color(case_look::doneFill) : color(disabledFill);
    style.foreground = done ? color(case_look::done) : color(palette::slate600);
    QFont f = m_pill->font();
    f.setPixelSize(10);
    f.setBold(true);
    m_pill->setFont(f);
    m_pill->setPillStyle(style);
    m_pill->setText((done ? QStringLiteral("\u2713 ") : QString()) + text.toUpper());
}

QString LedgerStateChip::text() const
{
    QString t = m_pill->text();
    // Takes off the mark and its space, two characters, but the capitals stay: after "Done" this
    // returns "DONE".
    if (t.startsWith(QStringLiteral("\u2713 ")))
        t = t.mid(2);
    return t;
}

// ---- LedgerCard

LedgerCard::LedgerCard(const QString &icon, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *frame = new QWidget(this);
    // The name has to match the #ledgerCard selector of cardSheet, which keeps the border off the
    // child widgets.
    frame->setObjectName(QStringLiteral("ledgerCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(cardSheet());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_layout = new QVBoxLayout(frame);
    m_layout->setContentsMargins(cardPadH, cardPadV, cardPadH, cardPadV);
    m_layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto *tileLabel = new QLabel(frame);
    tileLabel->setFixedSize(cardTile, cardTile);
    tileLabel->setAlignment(Qt::AlignCenter);
    tileLabel->setStyleSheet(
        QStringLiteral("background:%1;border-radius:8px;").arg(color(tile).name()));
    tileLabel->setPixmap(iconPixmap(icon, color(brand), 18));
    titleRow->addWidget(tileLabel, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QWidget(frame);
    auto *flow = new FlowLayout(heading, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new QLabel(title, heading);
    titleLabel->setObjectName(QStringLiteral("ledgerCardTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    // Wraps when narrow, beside the action, rather than holding the card wider than its room.
    titleLabel->setWordWrap(true);
    QFont tf = titleLabel->font();
    tf.setBold(true);
    tf.setPixelSize(14);
    titleLabel->setFont(tf);
    titleLabel->setStyleSheet(QStringLiteral("color:%1;").arg(color(ink).name()));
    flow->addWidget(titleLabel);
    m_chip = new LedgerStateChip(QStringLiteral("Pending"), false, heading);
    flow->addWidget(m_chip);
    texts->addWidget(heading);
    m_subtitle = wrappedLabel({}, QStringLiteral("color:%1;").arg(color(muted).name()), QStringLiteral("ledgerCardSubtitle"), frame);
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    titleRow->addLayout(texts, 1);

    m_actionSlot = new QWidget(frame);
    auto *slot = new QHBoxLayout(m_actionSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_actionSlot->hide();
    titleRow->addWidget(m_actionSlot, 0, Qt::AlignTop);
    m_layout->addLayout(titleRow);
}

void LedgerCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString LedgerCard::subtitle() const
{
    return m_subtitle->text();
}

// The card takes over the widget and disposes of the former one, so pass a new widget, not the
// current one. deleteLater lets a click handler of the old button, which may have led here, finish
// first.
void LedgerCard::setAction(QWidget *action)
{
    if (m_action)
        m_action->deleteLater();
    m_action = action;
    if (action)
        m_actionSlot->layout()->addWidget(action);
    m_actionSlot->setVisible(action != nullptr);
}

void LedgerCard::setBody(QWidget *body)
{
    // The holder owns the old body, so deleting it deletes the body too. Taking it out of the
    // layout first keeps it from holding space until the deletion.
    if (m_bodyHolder) {
        m_layout->removeWidget(m_bodyHolder);
        m_bodyHolder->deleteLater();
        m_bodyHolder = nullptr;
    }
    m_body = body;
    if (!body)
        return;
    // The body stands under the title, indented past the icon tile on a wide card.
    m_bodyHolder = new QWidget;
    auto *h = new QHBoxLayout(m_bodyHolder);
    // 44 pixels are the 32 pixel tile and the 12 pixel gap, which lines the body up with the
    // title; under 480 pixels wide there is no indent.
    h->setContentsMargins(width() >= wideCard ? bodyIndent : 0, 0, 0, 0);
    h->addWidget(body);
    m_layout->addWidget(m_bodyHolder);
}

void LedgerCard::resizeEvent(QResizeEvent *event)
{
    // The indent is worked out again here because setBody may run before the card has its final
    // width.
    QWidget::resizeEvent(event);
    if (m_bodyHolder)
        m_bodyHolder->layout()->setContentsMargins(
            event->size().width() >= wideCard ? bodyIndent : 0, 0, 0, 0);
}

// ---- LedgerDropdown

LedgerDropdown::LedgerDropdown(const QString &icon, const QString &label, Corners corners,
                               QWidget *parent)
    : LedgerButton(Options{icon, label, {}, false, QStringLiteral("keyboard_arrow_down"), {},
                           corners},
                   parent)
{
    m_menu = new QMenu(this);
    m_menu->setStyleSheet(
        QStringLiteral("QMenu{background:white;border:1px solid %1;border-radius:10px;"
                       "padding:4px;}QMenu::item{padding:6px 14px;}"
                       "QMenu::item:selected{background:%2;}")
            .arg(color(border).name(), color(brandFill).name()));
    // The arrow follows the menu's own signals, so it also turns back when the menu is closed by a
    // click elsewhere.
    connect(m_menu, &QMenu::aboutToShow, this,
            [this] { setTrailing(QStringLiteral("keyboard_arrow_up")); });
    connect(m_menu, &QMenu::aboutToHide, this,
            [this] { setTrailing(QStringLiteral("keyboard_arrow_down")); });
    // Opens the menu 2 pixels below the button; having an action is also what enables the button.
    setAction([this] {
        if (m_menu->isVisible())
            m_menu->hide();
        else
            m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
    });
}

namespace {

// One drawn menu entry: the icon, the text and, under it, the hint in small grey letters cut
// with an ellipsis. A click triggers the action and closes the menu.
class MenuEntry : public QWidget
{
public:
    MenuEntry(QAction *action, const QPixmap &icon, const QString &text, const QString &hint,
              QWidget *parent)
        : QWidget(parent), m_action(action)
    {
        setObjectName(QStringLiteral("ledgerMenuEntry"));
        setAttribute(Qt::WA_StyledBackground, true);
        setAttribute(Qt::WA_Hover, true);
        setMouseTracking(true);
        // The enabled state is read once here, for the cursor and title colour too, so the action
        // must be enabled or disabled before its entry is built.
        setEnabled(action->isEnabled());
        setCursor(action->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(10);
        auto *glyph = new QLabel(this);
        glyph->setPixmap(icon);
        glyph->setFixedSize(16, 16);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        auto *lines = new QVBoxLayout;
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        auto *title = new QLabel(text, this);
        title->setObjectName(QStringLiteral("ledgerMenuText"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                 .arg(case_look::color(isEnabled() ? ink : faint).name()));
        lines->addWidget(title);
        if (!hint.isEmpty()) {
            auto *line = new ElidedLabel(hint, this);
            line->setObjectName(QStringLiteral("ledgerMenuHint"));
            line->setFont(theme::scaledFont(line->font(), 0.85));
            line->setMaxTextWidth(280);
            line->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                    .arg(case_look::color(muted).name()));
            lines->addWidget(line);
        }
        row->addLayout(lines, 1);
        setStyleSheet(QStringLiteral("#ledgerMenuEntry{border-radius:6px;background:transparent;}"
                                     "#ledgerMenuEntry:hover{background:%1;}")
                          .arg(case_look::color(brandFill).name()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_action || !m_action->isEnabled())
            return;
        // Hiding the menu can run handlers that clear the entries, so a local pointer to the
        // action is used afterwards, not a member of this widget.
        QPointer<QAction> action(m_action);
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->hide();
        if (action)
            action->trigger();
    }

private:
    QPointer<QAction> m_action;
};

} // namespace

// The entry belongs to the menu, so the returned pointer is good until clearEntries. An empty
// action gives a greyed entry that cannot be chosen. The parameter color hides case_look::color,
// which is why that is written in full here.
QAction *LedgerDropdown::addEntry(const QString &icon, const QColor &color, const QString &text,
                                  std::function<void()> action, const QString &hint)
{
    auto *entry = new QWidgetAction(m_menu);
    entry->setText(text);
    entry->setEnabled(bool(action));
    entry->setProperty("hint", hint);
    if (!hint.isEmpty())
        entry->setToolTip(hint);
    entry->setDefaultWidget(new MenuEntry(
        entry, iconPixmap(icon, action ? color : case_look::color(faint), 16), text, hint, m_menu));
    if (action)
        connect(entry, &QAction::triggered, this, [action] { action(); });
    m_menu->addAction(entry);
    return entry;
}

void LedgerDropdown::clearEntries()
{
    // QMenu deletes the actions it owns that no other widget shows, and their drawn entries go
    // with them.
    m_menu->clear();
}

void LedgerDropdown::setDropdownBusy(bool busy)
{
    setBusy(busy);
    // An open menu would still take a choice although the button is disabled.
    if (busy)
        m_menu->hide();
}

// ---- LedgerSplit

LedgerSplit::LedgerSplit(QWidget *left, QWidget *right, QWidget *parent)
    : QWidget(parent), m_left(left), m_right(right)
{
    // The split becomes the parent of both, so they are destroyed with it; neither may be null.
    m_left->setParent(this);
    m_right->setParent(this);
    m_right->raise(); // its border is the one shown where the two meet
    place();
}

QSize LedgerSplit::sizeHint() const
{
    const QSize l = m_left->sizeHint(), r = m_right->sizeHint();
    // The two overlap by one pixel so that their borders share a line: widths 150 and 36 give 185.
    return {l.width() + r.width() - 1, std::max(l.height(), r.height())};
}

QSize LedgerSplit::minimumSizeHint() const
{
    return sizeHint();
}

void LedgerSplit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool LedgerSplit::event(QEvent *event)
{
    // There is no layout here, so a child whose hint changes, such as a LedgerButton after
    // refresh, posts this request; the split passes the new size up and moves its halves.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void LedgerSplit::place()
{
    // Both keep their hinted width whatever room the split has: a left half of 150 starts the
    // right one at 149, and extra room stays empty at the right.
    const int lw = m_left->sizeHint().width();
    const int h = std::max(m_left->sizeHint().height(), m_right->sizeHint().height());
    m_left->setGeometry(0, 0, lw, h);
    m_right->setGeometry(lw - 1, 0, m_right->sizeHint().width(), h);
}

// ---- CaseFormCard

CaseFormCard::CaseFormCard(const QString &title, QWidget *parent)
    : LedgerCard(QStringLiteral("assignment"), title, parent)
{
}

// May be called again whenever the case changes: the button and facts box are made anew and the
// former ones dropped.
void CaseFormCard::setState(const QString &subtitle, bool started, bool complete,
                            const Facts &facts, std::function<void()> open)
{
    setSubtitle(subtitle);
    // complete is tested first, so a case that is both started and complete shows Done, yet its
    // button still reads Edit Case Form.
    chip()->setState(complete  ? QStringLiteral("Done")
                     : started ? QStringLiteral("In progress")
                               : QStringLiteral("Pending"),
                     complete);
    LedgerButton::Options options;
    options.icon = started ? QStringLiteral("edit_note") : QStringLiteral("assignment");
    options.label = started ? QStringLiteral("Edit Case Form") : QStringLiteral("Fill Case Form");
    options.primary = !started;
    m_open = new LedgerButton(options);
    m_open->setObjectName(QStringLiteral("caseFormOpen"));
    m_open->setAction(std::move(open));
    setAction(m_open);

    // No facts means no box at all, and a box from an earlier call is removed.
    if (facts.isEmpty()) {
        setBody(nullptr);
        return;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("caseFacts"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(factsSheet());
    auto *flow = new FlowLayout(box, 24, 10);
    flow->setContentsMargins(12, 10, 12, 10);
    for (const auto &fact : facts) {
        auto *cell = new QWidget(box);
        // Each fact is at most 260 pixels wide, so a long value wraps and short ones stand side by
        // side as far as they fit.
        cell->setMaximumWidth(factWidth);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *caption = new QLabel(fact.first.toUpper(), cell);
        caption->setTextFormat(Qt::PlainText);
        caption->setStyleSheet(
            QStringLiteral("color:%1;font-size:10px;font-weight:600;").arg(color(muted).name()));
        auto *value = wrappedLabel(fact.second, {}, QStringLiteral("caseFact"), cell);
        value->setMaximumWidth(factWidth);
        value->setStyleSheet(QStringLiteral("color:%1;").arg(color(ink).name()));
        v->addWidget(caption);
        v->addWidget(value);
        flow->addWidget(cell);
    }
    setBody(box);
}
