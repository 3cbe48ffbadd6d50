/*
 * Paints the roster's employee cards directly on one scrolling view instead of building a widget
 * for each. setRows keeps the JSON rows, and card() turns a row into texts and chips when it is
 * first needed. layout() places the parts of a card, and painting, hit tests and tooltips all take
 * their rectangles from it, so what is drawn is also what can be pressed. Selection mode changes
 * both the layout and the meaning of a tap. Taps leave as signals; the ticks and the downloading
 * state are set from outside.
 */
#include "features/employees/vault/roster_card_view.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"
#include "features/employees/widgets/card_look.h"
#include "features/employees/widgets/pill_cache.h"
#include "features/employees/models/document_vault.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kPad = 16;     // the card's padding
constexpr int kLead = 42;    // avatar or check box
constexpr int kGap = 12;     // between the card's parts
constexpr int kTextGap = 6;  // name block to chips
constexpr int kChipGap = 6;  // between chips, across and down
constexpr int kChevron = 20;
constexpr int kMetaIcon = card_look::kChipIcon;
constexpr int kPillIcon = card_look::kPillIcon;
constexpr int kHoverLift = 2;

// The values index chip, chipIconColor and kChipIcons, and the colour list in Metrics follows the
// same order. Left is 4, so it takes the fifth colour and "logout". A new kind needs an entry at
// the same place in each, and the array sizes and loop bound of 5 raised.
enum ChipKind { Code, Department, Documents, NoDocuments, Left };

// Sizes and looks shared by every card, measured once from the controls the cards stand for.
struct Metrics
{
    const card_look::Fonts &fonts = card_look::fonts();
    QSize button;
    int buttonIcon = 16;
    pill::Style chip[5];
    QColor chipIconColor[5];
    pill::Style pending = card_look::statusPill(QColor::fromRgba(0xFFB45309), true);
    // Widths already measured, by pill text. Many employees share a text such as "1 PENDING", so
    // the font is asked once for each distinct one.
    QHash<QString, int> pillWidth;
    QCheckBox *checkBox = nullptr; // draws the check box as the styled control would

    // Takes the download button's size from a real QToolButton that lives only for this
    // constructor. The painted button then matches the styled control without fixed numbers here.
    Metrics()
    {
        QToolButton tool;
        tool.setAutoRaise(true);
        tool.setIcon(icons::icon(QStringLiteral("download"), hr_look::color(hr_look::brandBlue), 20));
        button = tool.sizeHint();
        buttonIcon = tool.iconSize().width();
        const QColor colours[5] = {hr_look::color(hr_look::slate), hr_look::color(hr_look::slate),
                                   hr_look::color(hr_look::brandBlue), QColor(0x94A3B8), hr_look::color(hr_look::slate)};
        for (int k = 0; k < 5; ++k) {
            chip[k] = card_look::chip(colours[k]);
            chipIconColor[k] = colours[k];
        }
        // Never shown; it only lends its style and palette to the painting. The object name is set
        // before polishing so that style rules written for that name apply to it.
        checkBox = new QCheckBox;
        checkBox->setObjectName(QStringLiteral("rosterCheck"));
        checkBox->ensurePolished();
    }

    // Only the width depends on the text. The height comes from the style, which is why
    // measureCard can use pending.height without a text.
    QSize pillSize(const QString &t)
    {
        auto it = pillWidth.constFind(t);
        if (it == pillWidth.constEnd())
            it = pillWidth.insert(t, pill::sizeFor(fonts.pill, t, pending).width());
        return {*it, pending.height};
    }
};

// Made on first use, which must come after the QApplication exists because widgets are created.
// Never deleted on purpose: a static object would destroy its QCheckBox at program exit, when the
// application object may already be gone.
Metrics &metrics()
{
    static Metrics *m = new Metrics;
    return *m;
}

// In ChipKind order. Documents and NoDocuments share the folder and differ in colour.
const char *const kChipIcons[5] = {"badge", "apartment", "folder", "folder", "logout"};

} // namespace

RosterCardView::RosterCardView(QWidget *parent) : CardGridView(Options{kHoverLift, false}, parent)
{
    setObjectName(QStringLiteral("rosterGrid"));
}

RosterCardView::~RosterCardView() = default;

void RosterCardView::setRows(const QList<QJsonObject> &rows)
{
    m_rows = rows;
    // One pointer a row, built as its card comes into view (a large roster allocates little).
    m_cards.clear();
    // The clear before it matters: resize alone would keep the cards of the old rows at the places
    // that remain. Both lists have their new size before the base class hears of the rows, since
    // measuring a row calls card().
    m_cards.resize(m_rows.size());
    resetRows(int(m_rows.size()));
}

// Anything below one column counts as one. A call that changes nothing returns early, so it can be
// repeated on each resize without laying the lines out again.
void RosterCardView::setColumns(int columns, const QMargins &padding)
{
    columns = std::max(1, columns);
    if (columns == this->columns() && padding == m_padding)
        return;
    m_padding = padding;
    setColumnCount(columns);
    resetLines();
}

void RosterCardView::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    // The check box stands where the avatar was and the buttons go: every card is measured again.
    forgetHeights();
    resetLines();
}

// Repaints only: the button keeps its place and size and just turns grey. tapped() tests the same
// flag, so a press sends no request meanwhile.
void RosterCardView::setDownloading(bool downloading)
{
    m_downloading = downloading;
    viewport()->update();
}

// Kept by employee id and not by row, so ticks stay with their people when setRows brings another
// order. paintCard shows them only in selection mode.
void RosterCardView::setSelected(const QList<qint64> &ids)
{
    m_selected = QSet<qint64>(ids.begin(), ids.end());
    viewport()->update();
}

// Builds the card on first use and keeps it until the next setRows. Each Card has its own
// allocation, so a returned reference stays valid while other rows are built. chips and chipKinds
// grow in pairs, because paintCard looks up the look of chip k in chipKinds at k.
const RosterCardView::Card &RosterCardView::card(int row) const
{
    std::unique_ptr<Card> &slot = m_cards[size_t(row)];
    if (slot)
        return *slot;
    const QJsonObject &r = m_rows.at(row);
    Card c;
    c.id = document_vault::idOf(r.value(QStringLiteral("id")));
    c.docs = document_vault::idOf(r.value(QStringLiteral("doc_count")));
    c.pending = document_vault::idOf(r.value(QStringLiteral("pending_count")));
    const person_name::Person person(r);
    c.name = person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"), {});
    c.email = person_name::personEmail(person);
    c.initials = person_name::personInitials(person);
    c.tint = WfAvatar::colorFor(person);
    if (const QString code = person_name::text(r.value(QStringLiteral("employee_code"))); !code.isEmpty()) {
        c.chips << code;
        c.chipKinds << Code;
    }
    if (const QString dep = person_name::text(r.value(QStringLiteral("department"))); !dep.isEmpty()) {
        c.chips << dep;
        c.chipKinds << Department;
    }
    // There is a chip in either case: "1 document", "3 documents" or "No documents". measureCard
    // relies on this when it asks for the first chip.
    if (c.docs > 0) {
        c.chips << QStringLiteral("%1 document%2").arg(c.docs).arg(c.docs == 1 ? "" : "s");
        c.chipKinds << Documents;
    } else {
        c.chips << QStringLiteral("No documents");
        c.chipKinds << NoDocuments;
    }
    const QString status = person_name::text(r.value(QStringLiteral("status")));
    if (status == u"RESIGNED" || status == u"TERMINATED") {
        c.chips << QStringLiteral("Left");
        c.chipKinds << Left;
    }
    if (c.pending > 0)
        c.pill = QStringLiteral("%1 pending").arg(c.pending).toUpper();
    slot = std::make_unique<Card>(std::move(c));
    return *slot;
}

// Divides the card from both ends: the side parts take their room from the right, the lead stands
// at the left, and the texts get what remains. Parts that do not apply keep an empty rectangle,
// which paintCard skips and which contains no point for targetAt.
RosterCardView::Parts RosterCardView::layout(int row, const QRect &cardRect) const
{
    Metrics &m = metrics();
    const Card &c = card(row);
    Parts parts;
    parts.card = cardRect;
    const QRect inner = cardRect.adjusted(kPad, kPad, -kPad, -kPad);
    // Right to left: chevron, download button, pending pill; each centred down the card.
    int right = inner.right() + 1;
    // Places one part against the moving right edge, then moves the edge by the part and a gap. In
    // a card 400 wide at x 0 the edge starts at 384, since QRect::right() is 383. The 20 wide
    // chevron lands at 364 and the next part ends at 352.
    const auto place = [&](const QSize &s) {
        const QRect r(right - s.width(), inner.top() + (inner.height() - s.height()) / 2, s.width(), s.height());
        right -= s.width() + kGap;
        return r;
    };
    if (!m_selecting)
        parts.chevron = place(QSize(kChevron, kChevron));
    if (!m_selecting && c.docs > 0)
        parts.download = place(m.button);
    if (!c.pill.isEmpty())
        parts.pill = place(m.pillSize(c.pill));
    parts.lead = QRect(inner.left(), inner.top() + (inner.height() - kLead) / 2, kLead, kLead);
    const int left = inner.left() + kLead + kGap;
    // With only the chevron in that 400 wide card, the texts start at 16 + 42 + 12 = 70 and get
    // 352 - 70 = 282. On a very narrow card the difference can turn negative, hence the floor at
    // 0.
    const int width = std::max(0, right - left);
    parts.name = QRect(left, inner.top(), width, m.fonts.nameHeight);
    int y = parts.name.bottom() + 1;
    if (!c.email.isEmpty()) {
        parts.email = QRect(left, y + 1, width, m.fonts.emailHeight);
        y = parts.email.bottom() + 1;
    }
    y += kTextGap;
    QList<int> widths;
    for (int k = 0; k < c.chips.size(); ++k)
        widths << card_look::chipWidth(c.chips.at(k));
    // The chips are flowed from the origin within the text width and then moved under the name
    // block, so long chips wrap instead of running below the parts at the right.
    card_look::flowChips(widths, width, m.chip[0].height, kChipGap, &parts.chips);
    for (QRect &r : parts.chips)
        r.translate(left, y);
    return parts;
}

// Works out the height for width w. The layout is run with height 0 because only its widths and
// chip wrapping matter here; the vertical centring it yields is meaningless and not used. The sums
// repeat layout()'s vertical steps, such as the 1 pixel above the email, so a change to one needs
// the same change in the other.
int RosterCardView::measureCard(int row, int w) const
{
    Metrics &m = metrics();
    const Card &c = card(row);
    const Parts parts = layout(row, QRect(0, 0, w, 0));
    int texts = m.fonts.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.fonts.emailHeight) + kTextGap;
    int chipsBottom = 0;
    // Measured from the top of the first chip, as layout() has already moved them all down. Two
    // lines of chips 22 high and 6 apart give 50.
    for (const QRect &r : parts.chips)
        chipsBottom = std::max(chipsBottom, r.bottom() + 1 - parts.chips.first().top());
    texts += chipsBottom;
    // The tallest part decides. No card is lower than the lead with its padding, 42 + 32 = 74;
    // texts 70 high make it 102.
    int tallest = std::max(kLead, texts);
    if (!m_selecting)
        tallest = std::max(tallest, kChevron);
    if (!m_selecting && c.docs > 0)
        tallest = std::max(tallest, m.button.height());
    if (!c.pill.isEmpty())
        tallest = std::max(tallest, m.pending.height);
    return tallest + 2 * kPad;
}

// Draws from the back forward: surface, ripple, then the parts. index is the place in the grid,
// used for hover, lift and ripple, while rowOf gives the row that holds the data.
void RosterCardView::paintCard(QPainter &p, int index, const QRect &rect)
{
    Metrics &m = metrics();
    const int row = rowOf(index);
    const Card &c = card(row);
    const bool ticked = m_selecting && m_selected.contains(c.id);
    const bool hover = index == hovered();
    p.save();
    // A card draws inside its own rectangle: lifted, it brings the rest of its picture up.
    p.setClipRect(rect);
    // Comes after the clip, so the clip stays where the card rests while all that follows moves up
    // with the lift.
    p.translate(0, -kHoverLift * liftOf(index));
    p.drawPixmap(rect.topLeft(), card_look::surface(rect.size(), hover, ticked, kHoverLift, devicePixelRatioF()));
    paintRipple(p, index, rect);
    const Parts parts = layout(row, rect);
    if (!m_selecting) {
        card_look::paintAvatar(p, parts.lead, c.tint, c.initials);
    } else if (c.docs > 0) {
        QStyleOptionButton o;
        o.initFrom(m.checkBox);
        const QSize box(m.checkBox->style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, m.checkBox),
                        m.checkBox->style()->pixelMetric(QStyle::PM_IndicatorHeight, &o, m.checkBox));
        o.rect = QRect(QPoint(parts.lead.left(), parts.lead.center().y() - box.height() / 2), box);
        // Replaces the state that initFrom took from the hidden check box. Ticked and hovered must
        // come from this card, not from the control that lends its style.
        o.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        if (hover && hoverTarget() == int(Target::Check))
            o.state |= QStyle::State_MouseOver;
        m.checkBox->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, m.checkBox);
    } else {
        const QRect icon(parts.lead.left(), parts.lead.center().y() - 11, 22, 22);
        card_look::paintIcon(p, QStringLiteral("folder_off"), QColor(0xCBD5E1), 22, icon);
    }
    card_look::paintIdentity(p, parts.name, c.name, parts.email, c.email);
    p.setFont(m.fonts.chip);
    for (int k = 0; k < parts.chips.size(); ++k) {
        const int kind = c.chipKinds.at(k);
        const QRect r = parts.chips.at(k);
        employee_ui::paintPillCached(p, r, c.chips.at(k), m.chip[kind]);
        const QRect icon(r.left() + m.chip[kind].padding, r.top() + (r.height() - kMetaIcon) / 2, kMetaIcon, kMetaIcon);
        card_look::paintIcon(p, QLatin1String(kChipIcons[kind]), m.chipIconColor[kind], kMetaIcon, icon);
    }
    if (!parts.pill.isEmpty()) {
        p.setFont(m.fonts.pill);
        employee_ui::paintPillCached(p, parts.pill, c.pill, m.pending);
        const QRect icon(parts.pill.left() + m.pending.padding, parts.pill.top() + (parts.pill.height() - kPillIcon) / 2,
                         kPillIcon, kPillIcon);
        card_look::paintIcon(p, QStringLiteral("hourglass_empty"), m.pending.foreground, kPillIcon, icon);
    }
    if (!parts.download.isEmpty()) {
        const bool hot = hover && hoverTarget() == int(Target::Download) && !m_downloading;
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(hr_look::at(hr_look::brandBlue, 0.08));
            p.drawRoundedRect(QRectF(parts.download), 6, 6);
            // Reset so that the hover fill does not carry over into whatever is drawn next with
            // this painter.
            p.setBrush(Qt::NoBrush);
        }
        const int side = m.buttonIcon;
        const QRect icon(parts.download.left() + (parts.download.width() - side) / 2,
                         parts.download.top() + (parts.download.height() - side) / 2, side, side);
        card_look::paintIcon(p, QStringLiteral("download"), hr_look::color(hr_look::brandBlue), 20, icon,
                  m_downloading ? QIcon::Disabled : QIcon::Normal);
    }
    if (!parts.chevron.isEmpty())
        card_look::paintIcon(p, QStringLiteral("chevron_right"), QColor(0x94A3B8), kChevron, parts.chevron);
    p.restore();
}

// Takes the point in content coordinates, to match contentRect. The inner targets are tested
// before Card because they lie within it. While selecting, the download rectangle is empty and
// cannot match.
int RosterCardView::targetAt(int index, const QPoint &point) const
{
    const QRect r = contentRect(index);
    if (!r.contains(point))
        return int(Target::None);
    const Parts parts = layout(rowOf(index), r);
    if (parts.download.contains(point))
        return int(Target::Download);
    if (m_selecting && card(rowOf(index)).docs > 0 && parts.lead.contains(point))
        return int(Target::Check);
    return int(Target::Card);
}

bool RosterCardView::ripplesOn(int target) const
{
    return target == int(Target::Card) || target == int(Target::Check);
}

RosterCardView::Hit RosterCardView::hitAt(const QPoint &pos) const
{
    const int index = indexAt(pos);
    if (index < 0)
        return {};
    // pos is in the viewport, so the scroll offset is added for targetAt: y 50 in a view scrolled
    // by 300 becomes 350.
    return {index, Target(targetAt(index, pos + QPoint(0, verticalScrollBar()->value())))};
}

// Gives viewport coordinates, unlike the rectangles in targetAt. The result is empty where the
// card does not offer the target, such as Check outside selection mode or for an employee without
// documents.
QRect RosterCardView::targetRect(int index, Target target)
{
    const QRect r = cardRect(index);
    if (r.isEmpty())
        return {};
    const Parts parts = layout(rowOf(index), r);
    switch (target) {
    case Target::Card:
        return r;
    case Target::Download:
        return parts.download;
    case Target::Check:
        return m_selecting && card(rowOf(index)).docs > 0 ? parts.lead : QRect();
    case Target::None:
        break;
    }
    return {};
}

void RosterCardView::scrollToCard(int index)
{
    const QRect r = cardRect(index);
    if (r.isEmpty())
        return;
    // Into view by the gap, where it is not already.
    QScrollBar *bar = verticalScrollBar();
    // A card 30 above the top edge scrolls back by 30 and the gap. One whose bottom is at 650 in a
    // view 600 high scrolls on by 50 and the gap. The scroll bar limits the value to its range, so
    // the first and last cards need no special case.
    if (r.top() < 0)
        bar->setValue(bar->value() + r.top() - hr_look::gridGap);
    else if (r.bottom() > viewport()->height())
        bar->setValue(bar->value() + r.bottom() + hr_look::gridGap - viewport()->height());
}

// Gives a card's texts in reading order: identity, chips, then the pending pill. An index out of
// range gives an empty list.
QStringList RosterCardView::cardTexts(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Card &c = card(rowOf(index));
    QStringList out = card_look::identityTexts(c.name, c.email);
    out << c.chips;
    if (!c.pill.isEmpty())
        out << c.pill;
    return out;
}

// Goes only through the cards within the scrolled viewport, so rows out of view are not built for
// it.
QStringList RosterCardView::shownTexts() const
{
    QStringList out;
    const int top = verticalScrollBar()->value();
    for (int index : indicesIn(top, top + viewport()->height()))
        out << cardTexts(index);
    return out;
}

bool RosterCardView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        // The button is painted, so Qt has no child widget to take a tooltip from. Passing the
        // button's rectangle makes the tip vanish once the pointer leaves it, and elsewhere a tip
        // still showing is hidden.
        if (hit.target == Target::Download)
            QToolTip::showText(help->globalPos(), QStringLiteral("Download all as zip"), viewport(),
                               targetRect(hit.index, Target::Download));
        else
            QToolTip::hideText();
        return true;
    }
    return CardGridView::viewportEvent(event);
}

// Outside selection mode a tap opens the card and sends its row. While selecting, the whole card
// toggles and not just its check box, and the id is sent. Cards without documents ignore the tap,
// in line with their missing check box.
void RosterCardView::tapped(int index, int pressedTarget, int releasedTarget)
{
    const int row = rowOf(index);
    const Card &c = card(row);
    // A tap on the download button never falls through to the card.
    if (pressedTarget == int(Target::Download)) {
        // Press and release must both be on the button, so sliding off it before letting go
        // cancels the download.
        if (releasedTarget == int(Target::Download) && !m_downloading)
            emit downloadRequested(c.id);
        return;
    }
    if (!m_selecting)
        emit openRequested(row);
    else if (c.docs > 0)
        emit toggleRequested(c.id);
}
