/*
 * Shows the top of the lead pane: avatar, name, status pill, tags, dates and action buttons. The
 * setters store a value and call rebuild(), which compares the set of parts now needed, a Shape,
 * with the one on screen. If they match, refill() finds the widgets by object name and updates
 * them in place; otherwise a new body replaces the old one. setState() holds these calls back and
 * lets one rebuild() run at the end. Presses on the pill and the chip leave as signals with a
 * global position, while the contact and label buttons call the stored actions directly.
 */
#include "features/lead_list/widgets/lead_detail_header.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "features/lead_list/models/lead_fact_cells.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_detail_header_days.h"
#include "features/lead_list/widgets/lead_detail_header_look.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/models/lead_timeline_entry.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace lead_header_look;
using sub_status_look::rgba;

// A box that reports a press with its global position.
class TapFrame : public QFrame
{
public:
    // While this is empty a press goes to QFrame as usual, which is how a pill without a menu
    // behaves.
    std::function<void(const QPoint &)> onTap;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Reacts on the press, not the release, and only to the left button. The handled press is
        // not passed to the base class, which would let it travel on to the parent.
        if (onTap && isEnabled() && event->button() == Qt::LeftButton) {
            onTap(event->globalPosition().toPoint());
            return;
        }
        QFrame::mousePressEvent(event);
    }
};

class Avatar : public QWidget
{
public:
    // In the colour pair the first is used for the letter and the ring, the second for the disc.
    Avatar(const QString &name, const std::pair<QColor, QColor> &colours, int size, QWidget *parent)
        : QWidget(parent), m_colours(colours)
    {
        setObjectName(QStringLiteral("leadAvatar"));
        setFixedSize(size, size);
        // Surrounding spaces are ignored: " ravi" gives "R", and a blank name gives "?".
        const QString trimmed = name.trimmed();
        m_letter = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
        setAccessibleName(m_letter);
    }
    QString letter() const { return m_letter; }
    void set(const QString &name, const std::pair<QColor, QColor> &colours)
    {
        const QString trimmed = name.trimmed();
        const QString letter = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
        // The same letter in the same colours needs no repaint, which is common when the pane
        // steps through leads of one status.
        if (letter == m_letter && colours == m_colours)
            return;
        m_letter = letter;
        m_colours = colours;
        setAccessibleName(m_letter);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ring = m_colours.first;
        ring.setAlphaF(ringOpacity);
        p.setPen(QPen(ring, 1));
        p.setBrush(Qt::NoBrush);
        // The one-pixel pen is centred on the path, so the circle is drawn half a pixel inside. At
        // size 40 it runs from 0.5 to 39.5 and the stroke fills 0 to 40; without the inset its
        // outer half would be cut off.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(m_colours.second);
        p.drawEllipse(QRectF(rect()).adjusted(avatarRing, avatarRing, -avatarRing, -avatarRing));
        p.setPen(m_colours.first);
        // The letter is sized from the widget's width, so the wide and the narrow avatar keep the
        // same proportions.
        p.setFont(ledger::displayFont(width() * avatarTextScale, theme::weightBold));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    std::pair<QColor, QColor> m_colours;
    QString m_letter;
};

// Text cut to about lines lines of width, with an ellipsis.
QString elideLines(const QString &text, const QFont &font, int width, int lines = 2)
{
    // A quarter of a line is held back because word wrap leaves gaps at the line ends. For a width
    // of 240 and two lines the text may be 480 - 60 = 420 pixels long before it is cut.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width * lines - width / 4);
}

QString lastActivityText(const QDateTime &when)
{
    return QStringLiteral("Last activity ") + lead_header_days::istWhen(when);
}

// A style sheet is set only when it differs: setting one polishes the widget again.
void restyle(QWidget *widget, const QString &sheet)
{
    // Accepts null, so the result of findChild() can be passed in without a check.
    if (widget && widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // A QLabel guesses the format by default, and a name containing something like a tag would be
    // shown as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(lead_activity_look::pixmap(icon, color, size));
    return label;
}

QLabel *tag(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent, name);
    label->setFont(ledger::uiFont(11, theme::weightBold));
    label->setMinimumHeight(pillMinHeight);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px;"
                                        " padding: 0 10px; }")
                             .arg(rgba(ledger::color(tagText)), rgba(ledger::color(tagFill))));
    return label;
}

QToolButton *iconButton(const QString &icon, const QString &tip, const QString &name, QSize size,
                        const std::function<void()> &action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFixedSize(size);
    button->setIcon(lead_activity_look::icon(icon, ledger::color(ledger::ink), 18));
    button->setCursor(Qt::PointingHandCursor);
    // A missing action leaves the button visible but disabled.
    button->setEnabled(bool(action));
    // The lambda keeps its own copy of the action. Changing m_actions later does not reach an
    // existing button, which is why setActions() forces a new body.
    QObject::connect(button, &QToolButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

} // namespace

LeadDetailHeader::LeadDetailHeader(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("leadDetailHeader"));
    // rebuild() puts the body into layout(), so the layout must be installed before the call
    // below.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    rebuild();
}

// Unlike the other setters this one does not look for a change first; when the parts are the same,
// rebuild() comes down to a refill.
void LeadDetailHeader::setLead(const Lead &lead, const std::pair<QColor, QColor> &statusColours)
{
    m_lead = lead;
    m_colours = statusColours;
    rebuild();
}

void LeadDetailHeader::setActions(Actions actions)
{
    m_actions = std::move(actions);
    m_shape.reset(); // the buttons hold the actions: built anew
    rebuild();
}

// The lost flag is no part of shape(), so with the same parts this leads to refill(), where the
// pill gains or drops its arrow and its menu.
void LeadDetailHeader::setPaneLost(bool lost)
{
    if (m_paneLost == lost)
        return;
    m_paneLost = lost;
    rebuild();
}

// While a pick is set, the pill shows that status and its colours in place of the lead's own; an
// empty value brings the lead's status back.
void LeadDetailHeader::setOpenPick(const std::optional<QString> &status)
{
    if (m_openPick == status)
        return;
    m_openPick = status;
    rebuild();
}

// Editing is part of shape(), so a change here builds a new body with the other edit button.
void LeadDetailHeader::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    rebuild();
}

void LeadDetailHeader::setTimeline(bool loading, const QList<LeadTimelineEntry> &entries)
{
    // Takes the newest valid time whatever the order of the entries: 09:00, an invalid time, 11:00
    // and 10:00 give 11:00. While the timeline loads, or if no entry has a valid time, there is no
    // last activity and its text disappears.
    std::optional<QDateTime> last;
    if (!loading) {
        for (const LeadTimelineEntry &entry : entries) {
            if (entry.createdAt.isValid() && (!last || entry.createdAt > *last))
                last = entry.createdAt;
        }
    }
    if (last == m_lastActivity)
        return;
    m_lastActivity = last;
    rebuild();
}

void LeadDetailHeader::setStatusBusy(bool busy)
{
    if (m_statusBusy == busy)
        return;
    m_statusBusy = busy;
    rebuild();
}

void LeadDetailHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing the limit matters; other resizes keep the body as it is.
    const bool wide = event->size().width() >= wideFrom;
    if (wide != m_wide) {
        m_wide = wide;
        rebuild();
    }
}

// Called one by one, these setters could build or refill the header several times, with the new
// lead beside the old timeline in between. An open pick and the busy flag are not touched here and
// keep their values.
void LeadDetailHeader::setState(const State &state)
{
    m_batching = true;
    setLead(state.lead, state.statusColours);
    setPaneLost(state.paneLost);
    setEditing(state.editing);
    setTimeline(state.timelineLoading, state.timeline);
    m_batching = false;
    // The mark is read and cleared in one step, so that the next batch starts without a leftover.
    if (std::exchange(m_stale, false))
        rebuild();
}

void LeadDetailHeader::rebuild()
{
    // Inside setState() the call is only noted; the work follows when the batch ends.
    if (m_batching) {
        m_stale = true;
        return;
    }
    // Another lead with the same parts (the usual case): the shown widgets take its texts and
    // colours, rather than a header built anew.
    if (m_body && m_shape == shape()) {
        refill();
        return;
    }
    // Recorded together with the build, because the next call compares against it to decide
    // whether the widgets on screen can be kept.
    m_shape = shape();
    if (m_body) {
        // The old body may be sending the click that led here: let it finish first.
        m_body->hide();
        // Deletion comes later, but the old body must leave the layout now, or it would still take
        // part in it beside the new one.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    // The back button exists only in the narrow layout and only with an action for it, hence both
    // values in shape().
    if (!m_wide && m_actions.back) {
        first->addWidget(iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"),
                                    QStringLiteral("backButton"), QSize(36, 36), m_actions.back,
                                    m_body),
                         0, Qt::AlignTop);
    }
    // The avatar is coloured from the lead's own status, so it does not follow a status that is
    // merely picked in the pill.
    first->addWidget(new Avatar(m_lead.name, LedgerColors::forStatus(m_lead.status),
                                m_wide ? avatarWide : avatarNarrow, m_body),
                     0, Qt::AlignTop);
    // (The texts and colours below are set again in place by refill().)

    auto *who = new QVBoxLayout;
    who->setSpacing(6);
    const QFont nameFont =
        ledger::displayFont(m_wide ? nameWide : nameNarrow, theme::weightSemiBold);
    QLabel *name = plainLabel(m_lead.name, m_body, QStringLiteral("leadName"));
    name->setFont(nameFont);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(ledger::color(ledger::ink))));
    name->setMinimumWidth(80);
    // The widths 360 and 240 are used again in refill(); if they differed, a long name would be
    // cut at another place after the first change of lead. The tooltip keeps the full name.
    name->setText(elideLines(m_lead.name, nameFont, m_wide ? 360 : 240));
    name->setToolTip(m_lead.name);
    who->addWidget(name);
    who->addWidget(tagsRow(m_body, !m_wide));
    // Null when there is no date to show. In the wide layout the line sits under the tags beside
    // the avatar, in the narrow one it takes the full width below.
    QWidget *meta = metaLine(m_body);
    if (meta && m_wide)
        who->addWidget(meta);
    first->addLayout(who, 1);

    if (m_wide) {
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        // A converted lead has no contact buttons in either layout; narrowActions() applies the
        // same rule.
        if (!m_lead.isConverted())
            actions->addWidget(contactGroup(m_body));
        actions->addWidget(iconButton(
            QStringLiteral("label"), QStringLiteral("Label"), QStringLiteral("labelButton"),
            QSize(labelButtonSize, labelButtonSize), m_actions.label, m_body));
        LeadActionButton::Style style;
        style.color = ledger::color(editFill);
        style.primary = true;
        // refill() does not touch this button, so its look is right only because editing is part
        // of shape().
        style.icon = m_editing ? QStringLiteral("close") : QStringLiteral("edit");
        style.label = m_editing ? QStringLiteral("Close") : QStringLiteral("Edit");
        style.tooltip = style.label;
        auto *edit = new LeadActionButton(style, m_body);
        edit->setObjectName(QStringLiteral("editButton"));
        connect(edit, &LeadActionButton::clicked, this, &LeadDetailHeader::editToggled);
        actions->addWidget(edit);
        first->addLayout(actions);
        // The alignment can be set only once the layout has been added to first; before that the
        // call finds nothing to align.
        first->setAlignment(actions, Qt::AlignTop);
    }
    column->addLayout(first);
    if (meta && !m_wide)
        column->addWidget(meta);
    if (!m_wide)
        column->addWidget(narrowActions(m_body));
    // A widget created under a parent that is already visible starts hidden.
    m_body->show();
}

// Lists what decides which widgets exist. A part that is built conditionally must be covered here
// or adjusted by refill(), otherwise it would stay on screen for the next lead. The last activity
// counts only without an "Added" date, since then it alone decides whether there is a meta line.
// The lost flag, the open pick and the busy state are missing on purpose: refill() applies them.
LeadDetailHeader::Shape LeadDetailHeader::shape() const
{
    Shape out;
    out.wide = m_wide;
    out.back = bool(m_actions.back);
    out.converted = m_lead.isConverted();
    out.nurture = m_lead.isNurture;
    out.tlCheck = m_lead.numberCheckPending;
    out.category = !m_lead.leadCategory.value_or(QString()).trimmed().isEmpty();
    out.added = m_lead.createdAtTime().isValid();
    // With "Added" the meta line is there either way: the last activity comes and goes in it.
    out.lastActivity = !out.added && m_lastActivity.has_value();
    out.editing = m_editing;
    return out;
}

// Works on a body whose parts already fit the lead. Widgets are looked up by the names given when
// they were built, and one that was not built is skipped. A new text or colour that depends on the
// lead has to be set here as well as in the build.
void LeadDetailHeader::refill()
{
    // Avatar has no meta-object of its own, so it is looked up as a plain QWidget and then cast.
    if (auto *avatar = dynamic_cast<Avatar *>(m_body->findChild<QWidget *>(
            QStringLiteral("leadAvatar"))))
        avatar->set(m_lead.name, LedgerColors::forStatus(m_lead.status));
    if (auto *name = m_body->findChild<QLabel *>(QStringLiteral("leadName"))) {
        name->setText(elideLines(m_lead.name, name->font(), m_wide ? 360 : 240));
        name->setToolTip(m_lead.name);
    }
    if (auto *box = m_body->findChild<QFrame *>(QStringLiteral("statusPill"))) {
        // The arrow comes first: fillPill() colours it and sets the busy state only if it is
        // there.
        setPillArrow(box, !m_paneLost);
        fillPill(box);
    }
    if (auto *chip = m_body->findChild<QFrame *>(QStringLiteral("categoryChip")))
        fillCategoryChip(chip);
    // The meta line, as metaLine() makes it.
    if (auto *added = m_body->findChild<ElidedLabel *>(QStringLiteral("metaAdded")))
        added->setFullText(QStringLiteral("Added ") +
                           lead_header_days::istShortDate(m_lead.createdAtTime()));
    // The entry is added or removed first, so the label looked up next exists exactly when there
    // is a last activity.
    if (auto *meta = m_body->findChild<QWidget *>(QStringLiteral("headerMeta")))
        syncLastActivityEntry(meta);
    if (auto *last = m_body->findChild<ElidedLabel *>(QStringLiteral("metaLastActivity"));
        last && m_lastActivity)
        last->setFullText(lastActivityText(*m_lastActivity));
}

QWidget *LeadDetailHeader::pill(QWidget *parent)
{
    const auto text = (m_openPick ? LedgerColors::forStatus(*m_openPick) : m_colours).first;
    auto *box = new TapFrame;
    box->setParent(parent);
    box->setObjectName(QStringLiteral("statusPill"));
    box->setMinimumHeight(pillMinHeight);
    box->setMaximumWidth(pillMaxWidth);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    auto *dot = new QLabel(box);
    dot->setObjectName(QStringLiteral("statusPillDot"));
    dot->setFixedSize(7, 7);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    // Left empty here; fillPill() supplies the text and colours, so a new pill and a reused one
    // get them from the same code.
    QLabel *caption = plainLabel(QString(), box, QStringLiteral("statusPillText"));
    caption->setFont(ledger::uiFont(11.5, theme::weightBold));
    caption->setWordWrap(true);
    row->addWidget(caption, 1);
    // A new pill has no arrow yet, so nothing needs to be done for a lost pane.
    if (!m_paneLost)
        setPillArrow(box, true);
    fillPill(box);
    return box;
}

void LeadDetailHeader::setPillArrow(QFrame *box, bool arrow)
{
    auto *tap = static_cast<TapFrame *>(box);
    QLabel *shown = box->findChild<QLabel *>(QStringLiteral("statusPillArrow"));
    // The arrow label itself is the record of the current state; asking for what is already there
    // changes nothing.
    if (arrow == bool(shown))
        return;
    if (arrow) {
        QLabel *label = new QLabel(box);
        label->setObjectName(QStringLiteral("statusPillArrow"));
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        static_cast<QHBoxLayout *>(box->layout())->addWidget(label, 0, Qt::AlignVCenter);
        tap->onTap = [this](const QPoint &at) { emit statusMenuRequested(at); };
        // A label added to a pill on screen starts hidden; in a pill not yet shown it appears
        // together with its parent.
        if (box->isVisible())
            label->show();
        return;
    }
    // As a pill built for a lost pane: no arrow, no tap, no busy state.
    shown->hide();
    // Until the event loop deletes it, the label would still be found by name as a child of the
    // pill, and fillPill() would take the pill for one with an arrow.
    shown->setParent(nullptr);
    shown->deleteLater();
    tap->onTap = nullptr;
    // fillPill() sets the enabled state only on a pill with an arrow. One that was busy when the
    // pane turned lost would otherwise stay disabled.
    box->setEnabled(true);
    box->unsetCursor();
}

// The pill's colours, texts and state for the lead (or the status picked meanwhile); also
// how another lead of the same parts refills it.
void LeadDetailHeader::fillPill(QFrame *box)
{
    // Text and colours must come from the same source, so both prefer the picked status and fall
    // back to the lead's.
    const QString shown = m_openPick.value_or(m_lead.status);
    const auto [text, fill] = m_openPick ? LedgerColors::forStatus(*m_openPick) : m_colours;
    restyle(box, QStringLiteral("#statusPill { background: %1; border: 1px solid %2;"
                                " border-radius: %3px; }")
                     .arg(rgba(fill), rgba(text, ringOpacity))
                     .arg(pillMinHeight / 2));
    restyle(box->findChild<QLabel *>(QStringLiteral("statusPillDot")),
            QStringLiteral("background: %1; border-radius: 3px;").arg(rgba(text)));
    if (auto *caption = box->findChild<QLabel *>(QStringLiteral("statusPillText"))) {
        const QString label = LedgerColors::statusLabel(shown).toUpper();
        // The 60 held back cover what shares the pill with the text: margins of 20, two gaps of 6,
        // the dot of 7 and the arrow of 18 make 57.
        caption->setText(elideLines(label, caption->font(), pillMaxWidth - 60));
        restyle(caption, QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(rgba(text)));
    }
    if (auto *arrow = box->findChild<QLabel *>(QStringLiteral("statusPillArrow"))) {
        lead_activity_look::setPixmap(
            arrow, lead_activity_look::pixmap(QStringLiteral("arrow_drop_down"), text, 18));
        // A disabled TapFrame ignores presses, so the menu cannot be opened again while a status
        // is being logged.
        box->setEnabled(!m_statusBusy);
        box->setCursor(m_statusBusy ? Qt::BusyCursor : Qt::PointingHandCursor);
    }
    // The notes follow the lead's own status, not the picked one. For other statuses the empty
    // text also clears the tip left by a previous lead.
    QString notes;
    if (m_lead.status == QLatin1String("LOST"))
        notes = m_lead.lostNotesHeld().values().join(QLatin1Char('\n'));
    box->setToolTip(notes);
}

// The category chip's colours, icon and text for the lead.
void LeadDetailHeader::fillCategoryChip(QFrame *chip)
{
    const QString raw = m_lead.leadCategory.value_or(QString());
    // A category of blanks counts as none, as in shape() and tagsRow(). The three tests must
    // agree, or a chip could be filled for a state it was not built for.
    const bool set = !raw.trimmed().isEmpty();
    const QString code = raw.toUpper();
    const LeadCategoryStyle style = LeadCategoryStyle::of(set ? code : QString());
    restyle(chip,
            QStringLiteral(
                "#categoryChip { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(rgba(style.background), set ? rgba(style.text, categoryBorderOpacity)
                                           : rgba(ledger::color(categoryUnsetBorder))));
    // The icon is there only in a chip built for a set category; without one the lookup finds
    // nothing and the step is skipped.
    if (auto *icon = chip->findChild<QLabel *>(QStringLiteral("categoryIcon")))
        lead_activity_look::setPixmap(icon, lead_activity_look::pixmap(style.icon, style.text, 14));
    if (auto *label = chip->findChild<QLabel *>(QStringLiteral("categoryText"))) {
        label->setText(set ? code : QStringLiteral("SET CATEGORY"));
        restyle(label, QStringLiteral("color: %1;").arg(rgba(style.text)));
    }
    if (auto *arrow = chip->findChild<QLabel *>(QStringLiteral("categoryArrow")))
        lead_activity_look::setPixmap(
            arrow, lead_activity_look::pixmap(QStringLiteral("arrow_drop_down"), style.text, 16));
}

QWidget *LeadDetailHeader::tagsRow(QWidget *parent, bool wrap)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("headerTags"));
    QLayout *line = nullptr;
    if (wrap) {
        // The narrow layout lets the tags wrap to further lines; the wide one keeps them in a
        // single row.
        line = new FlowLayout(row, tagGap, tagGap);
    } else {
        auto *box = new QHBoxLayout(row);
        box->setSpacing(tagGap);
        line = box;
    }
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(pill(row));
    // The two tags have fixed texts, so refill() has nothing to update in them; their coming and
    // going is handled through shape().
    if (m_lead.isNurture)
        line->addWidget(tag(QStringLiteral("NURTURE"), QStringLiteral("nurtureTag"), row));
    if (m_lead.numberCheckPending) {
        QLabel *check = tag(QStringLiteral("TL CHECK"), QStringLiteral("tlCheckTag"), row);
        check->setToolTip(
            QStringLiteral("The number could not be called: waiting for the TL to check it"));
        line->addWidget(check);
    }

    const bool set = !m_lead.leadCategory.value_or(QString()).trimmed().isEmpty();
    const LeadCategoryStyle style =
        LeadCategoryStyle::of(set ? m_lead.leadCategory->toUpper() : QString());
    auto *chip = new TapFrame;
    chip->setParent(row);
    chip->setObjectName(QStringLiteral("categoryChip"));
    chip->setMinimumHeight(pillMinHeight);
    chip->setCursor(Qt::PointingHandCursor);
    auto *inside = new QHBoxLayout(chip);
    inside->setContentsMargins(8, 2, 4, 2);
    inside->setSpacing(4);
    // A change between set and unset alters shape(), so the icon never has to be added to or
    // removed from an existing chip.
    if (set) {
        QLabel *icon = iconLabel(style.icon, style.text, 14, chip);
        icon->setObjectName(QStringLiteral("categoryIcon"));
        inside->addWidget(icon);
    }
    QLabel *text = plainLabel(QString(), chip, QStringLiteral("categoryText"));
    text->setFont(ledger::uiFont(11, theme::weightBold));
    inside->addWidget(text);
    QLabel *arrow = iconLabel(QStringLiteral("arrow_drop_down"), style.text, 16, chip);
    arrow->setObjectName(QStringLiteral("categoryArrow"));
    inside->addWidget(arrow);
    // Run after the parts are in place, because it finds them by name; the same call updates the
    // chip for the next lead.
    fillCategoryChip(chip);
    // Unlike the pill, the chip keeps its menu for a lost pane too.
    chip->onTap = [this](const QPoint &at) { emit categoryMenuRequested(at); };
    line->addWidget(chip);
    // Without the stretch the tags would spread over the row instead of staying at the left. The
    // cast holds because only the unwrapped case made a QHBoxLayout.
    if (!wrap)
        static_cast<QHBoxLayout *>(line)->addStretch(1);
    return row;
}

namespace {

// One entry of the meta line: a grey icon and its text, at index of the line's row.
void addMetaEntry(QHBoxLayout *row, int index, const QString &icon, const QString &text,
                  const QString &name, QWidget *box)
{
    const QColor grey = ledger::color(meta);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(4);
    entry->addWidget(iconLabel(icon, grey, 13, box));
    // A narrow pane cuts the line rather than its neighbours; the whole text is the tip.
    auto *label = new ElidedLabel(text, box);
    label->setObjectName(name);
    label->setFont(ledger::uiFont(11.5, theme::weightRegular));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(grey)));
    // The text takes the room the icon leaves, and is the part that gives way when the pane is
    // slim.
    entry->addWidget(label, 1);
    row->insertLayout(index, entry);
}

} // namespace

QWidget *LeadDetailHeader::metaLine(QWidget *parent)
{
    const QDateTime added = m_lead.createdAtTime();
    // The same condition is expressed in shape() by its added and lastActivity values, so a
    // refilled body has this line exactly when it is needed.
    if (!added.isValid() && !m_lastActivity)
        return nullptr;
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("headerMeta"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metaGap);
    if (added.isValid())
        addMetaEntry(row, row->count(), QStringLiteral("calendar_today"),
                     QStringLiteral("Added ") + lead_header_days::istShortDate(added),
                     QStringLiteral("metaAdded"), box);
    if (m_lastActivity)
        addMetaEntry(row, row->count(), QStringLiteral("history"),
                     lastActivityText(*m_lastActivity), QStringLiteral("metaLastActivity"), box);
    // Must stay the last item: syncLastActivityEntry() counts on it when it places a new entry.
    row->addStretch(1);
    return box;
}

void LeadDetailHeader::syncLastActivityEntry(QWidget *box)
{
    auto *label = box->findChild<ElidedLabel *>(QStringLiteral("metaLastActivity"));
    // Nothing to do when label and value are both there or both missing; a changed time is written
    // by refill() afterwards.
    if (bool(label) == m_lastActivity.has_value())
        return;
    // metaLine() gave the box this kind of layout, so the cast must change if that does.
    auto *row = static_cast<QHBoxLayout *>(box->layout());
    if (m_lastActivity) {
        // After "Added", before the closing stretch, as metaLine() places it.
        addMetaEntry(row, row->count() - 1, QStringLiteral("history"),
                     lastActivityText(*m_lastActivity), QStringLiteral("metaLastActivity"), box);
        // The icon and the text were created under a visible box and are still hidden. In a box
        // not yet shown they appear with it.
        if (box->isVisible()) {
            for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                w->show();
        }
        return;
    }
    for (int i = 0; i < row->count(); ++i) {
        // Entries are nested layouts. The closing stretch has none, so it is skipped, and the
        // entry holding the label is the one to remove.
        QLayout *entry = row->itemAt(i)->layout();
        if (!entry || entry->indexOf(label) < 0)
            continue;
        // takeAt() hands the entry over to the caller, so it is deleted here once clearLayout()
        // has taken care of its widgets. The loop has to end with it, as the indexes after it have
        // shifted.
        row->takeAt(i);
        clearLayout(entry, LayoutClear::Retire);
        delete entry;
        return;
    }
}

QWidget *LeadDetailHeader::contactGroup(QWidget *parent)
{
    auto *group = new QFrame(parent);
    group->setObjectName(QStringLiteral("contactGroup"));
    group->setStyleSheet(QStringLiteral("#contactGroup { border: 1px solid %1; border-radius: 10px;"
                                        " background: white; }")
                             .arg(rgba(ledger::color(ledger::border))));
    auto *row = new QHBoxLayout(group);
    // One pixel on each side keeps the buttons off the frame's border.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    const QSize size(contactButtonWidth, contactButtonHeight);
    const struct
    {
        const char *icon, *tip, *name;
        std::function<void()> action;
    } buttons[] = {{"call", "Call", "callButton", m_actions.call},
                   {"chat", "WhatsApp", "whatsAppButton", m_actions.whatsApp},
                   {"mail", "Mail", "mailButton", m_actions.mail}};
    bool firstButton = true;
    for (const auto &b : buttons) {
        // The divider goes before a button, except the first, so three buttons get two dividers
        // and none at the edges.
        if (!firstButton) {
            auto *divider = new QFrame(group);
            divider->setFixedWidth(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1;").arg(rgba(ledger::color(ledger::border))));
            row->addWidget(divider);
        }
        firstButton = false;
        row->addWidget(iconButton(QLatin1String(b.icon), QLatin1String(b.tip),
                                  QLatin1String(b.name), size, b.action, group));
    }
    return group;
}

QWidget *LeadDetailHeader::narrowActions(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("narrowActions"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(narrowButtonGap);
    const auto add = [&](const QString &icon, const QString &tip, const QString &name,
                         const std::function<void()> &action) {
        QToolButton *b =
            iconButton(icon, tip, name, QSize(narrowButtonHeight, narrowButtonHeight), action, box);
        // iconButton() fixes both dimensions. Lifting the width limits lets the buttons share the
        // row equally, while the fixed height stays in force.
        b->setMinimumWidth(0);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 10px;"
                                        " background: white; }")
                             .arg(rgba(ledger::color(ledger::border))));
        row->addWidget(b, 1);
    };
    // For a converted lead only "Label" and the edit button remain, and they stretch to fill the
    // row.
    if (!m_lead.isConverted()) {
        add(QStringLiteral("call"), QStringLiteral("Call"), QStringLiteral("callButton"),
            m_actions.call);
        add(QStringLiteral("chat"), QStringLiteral("WhatsApp"), QStringLiteral("whatsAppButton"),
            m_actions.whatsApp);
        add(QStringLiteral("mail"), QStringLiteral("Mail"), QStringLiteral("mailButton"),
            m_actions.mail);
    }
    add(QStringLiteral("label"), QStringLiteral("Label"), QStringLiteral("labelButton"),
        m_actions.label);
    LeadActionButton::Style style;
    style.color = ledger::color(editFill);
    style.primary = true;
    // With no text on the button, the tooltip is what tells "Edit" from "Close".
    style.iconOnly = true;
    style.height = narrowButtonHeight;
    style.icon = m_editing ? QStringLiteral("close") : QStringLiteral("edit");
    style.tooltip = m_editing ? QStringLiteral("Close") : QStringLiteral("Edit");
    auto *edit = new LeadActionButton(style, box);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The header only reports the press. Its own look changes when setEditing() or setState()
    // brings the new value back.
    connect(edit, &LeadActionButton::clicked, this, &LeadDetailHeader::editToggled);
    row->addWidget(edit, 1);
    return box;
}
