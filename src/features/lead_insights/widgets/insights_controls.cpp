/*
 * Draws and drives the filter controls of the insights page and its row of summary tiles. The
 * chips and the column trigger size themselves through the same pill styles they paint with, so
 * measured and drawn widths have to change together. The filter panel keeps no choice of its own:
 * it asks one callback for the chosen values, hands the next list to another, then refills its
 * rows from the first. The tiles are laid out by one rectangle function, and the height reported
 * to the layout is worked out from the same tile height and gap.
 */
#include "features/lead_insights/widgets/insights_controls.h"
#include <algorithm>

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/lead_insights/widgets/insights_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kBorder(0xE2, 0xE8, 0xF0);
const QColor kMutedText(0x94, 0xA3, 0xB8);
const QColor kSlate(0x64, 0x74, 0x8B);
constexpr int kChipHeight = 30;
constexpr int kTileHeight = 96;
constexpr int kGap = 12;

// Replaces the alpha rather than scaling it. The colour comes in by value, so the caller's copy
// keeps its own.
QColor tint(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

// The fixed size policy holds the chip at exactly its sizeHint(), so a setter that alters the
// width has to call updateGeometry() as well as update().
InsightsChip::InsightsChip(Kind kind, const QString &label, const QColor &color, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_label(label), m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

// A repaint is enough here: selection alters colours but none of the paddings or reserved widths,
// so the chip keeps its size.
void InsightsChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// A negative count means no number: countText() is then empty and the chip is never muted. Going
// from 9 to 10 widens the text, hence the new geometry.
void InsightsChip::setCount(qint64 count)
{
    m_count = count;
    updateGeometry();
    update();
}

void InsightsChip::setIcon(const QString &icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

// Grey is for a count of exactly 0 that is not chosen. A chosen chip stays coloured at 0, so an
// active filter with no results can still be seen and switched off.
bool InsightsChip::isMuted() const
{
    return m_kind == Kind::Count && m_count == 0 && !m_selected;
}

QString InsightsChip::countText() const
{
    return m_count >= 0 ? QString::number(m_count) : QString();
}

namespace {

// Shared by sizeHint() and paintEvent(), so a width set here counts in both. Applied and Range
// return early; what follows them is the Count style, which shows either an icon or a 7 wide dot
// in front of the label.
pill::Style chipStyle(InsightsChip::Kind kind, const QColor &color, bool selected, bool muted,
                      bool hasIcon, int trailing)
{
    pill::Style s;
    s.height = kChipHeight;
    s.padding = 12;
    s.trailing = trailing;
    if (kind == InsightsChip::Kind::Applied) {
        s.background = tint(color, 0.12);
        s.foreground = color;
        return s;
    }
    if (kind == InsightsChip::Kind::Range) {
        s.background = selected ? color : QColor(Qt::white);
        s.foreground = selected ? QColor(Qt::white) : kSlate;
        s.border = selected ? color : kBorder;
        s.leading = hasIcon ? 20 : 0;
        return s;
    }
    s.background = selected ? tint(color, 0.12) : QColor(Qt::white);
    s.border = selected ? color : kBorder;
    s.foreground = selected ? color : (muted ? kMutedText : kSlate);
    if (hasIcon)
        s.leading = 19;
    else
        s.dot = muted ? kMutedText : color, s.dotSize = 7;
    return s;
}

} // namespace

// Room kept at the right end: the count plus 8 of space, or 16 for the cross of an applied filter.
// The count is measured in bold because it is painted in bold; the plain font would give too
// narrow a slot.
int InsightsChip::trailingWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    if (m_kind == Kind::Count)
        return pill::textWidth(bold, countText()) + 8;
    if (m_kind == Kind::Applied)
        return 16;
    return 0;
}

QSize InsightsChip::sizeHint() const
{
    const int trailing = trailingWidth();
    const pill::Style s =
        chipStyle(m_kind, m_color, m_selected, isMuted(), !m_icon.isEmpty(), trailing);
    return pill::sizeFor(font(), m_label, s);
}

void InsightsChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont bold = font();
    bold.setBold(true);
    const bool muted = isMuted();
    const int trailing = trailingWidth();
    const pill::Style s = chipStyle(m_kind, m_color, m_selected, muted, !m_icon.isEmpty(), trailing);
    p.setFont(font());
    const QRect box = pill::paint(&p, rect(), m_label, s);
    if (!m_icon.isEmpty()) {
        // A range icon takes the text colour, which turns white on the filled background when
        // selected. In the chip's own colour it would vanish there.
        const QColor ic = m_kind == Kind::Range ? s.foreground : (muted ? kMutedText : m_color);
        icons::icon(m_icon, ic, 14).paint(&p, QRect(box.left() + 10, box.center().y() - 7, 14, 14));
    }
    // QRect::right() is the last pixel inside, hence the + 1. With a box from 0 to 99, padding 12
    // and trailing 16, the tail starts at 99 - 12 - 16 + 1 = 72 and ends at 87, leaving 12 free.
    const QRect tail(box.right() - s.padding - trailing + 1, box.top(), trailing, box.height());
    if (m_kind == Kind::Count) {
        p.setFont(bold);
        p.setPen(muted ? kMutedText : m_color);
        p.drawText(tail, Qt::AlignRight | Qt::AlignVCenter, countText());
    } else if (m_kind == Kind::Applied) {
        p.setPen(QPen(m_color, 1.6));
        // The cross reaches 4 each way from this centre. For a tail of 72 to 87 the centre is 82
        // and the strokes run from 78 to 86, inside the slot.
        const QPoint c(tail.right() - 5, tail.center().y());
        p.drawLine(c + QPoint(-4, -4), c + QPoint(4, 4));
        p.drawLine(c + QPoint(-4, 4), c + QPoint(4, -4));
    }
}

// Counts as a click only if the left button is let go over the chip, so sliding off before release
// cancels it.
void InsightsChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr int kArrow = 18;
constexpr int kTriggerGap = 6;
const QColor kTriggerAccent(0x00, 0x4B, 0x93);

pill::Style badgeStyle()
{
    pill::Style s;
    s.background = kTriggerAccent;
    s.foreground = Qt::white;
    s.height = 16;
    s.padding = 5;
    s.minWidth = 16;
    return s;
}
} // namespace

// The head is stored in upper case, so measuring, eliding and the accessible name all use that
// form, as in "STATUS, 2 picked".
ColumnFilterTrigger::ColumnFilterTrigger(const QString &head, int picked, QWidget *parent)
    : QAbstractButton(parent), m_head(head.toUpper()), m_picked(picked)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(picked > 0 ? m_head + QStringLiteral(", %1 picked").arg(picked) : m_head);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColumnFilterTrigger::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    update();
}

// The one source of the head's font for sizeHint() and paintEvent(). The letter spacing widens the
// text, so measuring with the plain widget font would cut the head too early.
QFont ColumnFilterTrigger::headFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

// The width at which the head shows uncut: text, gap and arrow, plus badge and gap when something
// is picked. The badge font drops the letter spacing, just as in paintEvent().
QSize ColumnFilterTrigger::sizeHint() const
{
    const QFont f = headFont();
    int w = pill::textWidth(f, m_head, this) + pill::kSlack + kTriggerGap + kArrow;
    if (m_picked > 0) {
        QFont bf = f;
        bf.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        w += pill::sizeFor(bf, QString::number(m_picked), badgeStyle(), this).width() + kTriggerGap;
    }
    return {w, 24};
}

// Lets a narrow column squeeze the trigger to 42 wide; paintEvent() then shortens the head and
// keeps the arrow.
QSize ColumnFilterTrigger::minimumSizeHint() const
{
    return {kArrow + 24, 24};
}

void ColumnFilterTrigger::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = (m_picked > 0 || m_open) ? kTriggerAccent : kSlate;
    const QFont f = headFont();
    QFont bf = f;
    bf.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const int badgeWidth = m_picked > 0 ? pill::sizeFor(bf, QString::number(m_picked), badgeStyle(), this).width() + kTriggerGap : 0;
    // The head takes what the badge and the arrow leave, cut with an ellipsis.
    const int textRoom = std::max(0, width() - badgeWidth - kTriggerGap - kArrow);
    p.setFont(f);
    p.setPen(tone);
    const QString shown = QFontMetrics(f, this).elidedText(m_head, Qt::ElideRight, textRoom);
    const QRect textRect(0, 0, textRoom, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
    // Badge and arrow follow the text as drawn, not the right edge. At width 120 with a 16 wide
    // badge, textRoom is 120 - 22 - 6 - 18 = 74; a head that fills it puts the badge at 80 and the
    // arrow at 102, ending exactly at 120.
    int x = std::min(textRoom, pill::textWidth(f, shown, this) + pill::kSlack) + kTriggerGap;
    if (m_picked > 0) {
        p.setFont(bf);
        const QRect drawn = pill::paint(&p, QRect(x, 0, badgeWidth - kTriggerGap, height()), QString::number(m_picked),
                                        badgeStyle(), Qt::AlignLeft);
        x = drawn.right() + 1 + kTriggerGap;
    }
    const QIcon arrow = icons::icon(m_open ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"), tone, kArrow);
    arrow.paint(&p, QRect(x, (height() - kArrow) / 2, kArrow, kArrow));
}

FilterPanel::FilterPanel(const QString &title, QList<FilterSection> sections,
                         std::function<QStringList()> selected,
                         std::function<void(QStringList)> onChange, bool searchable,
                         QWidget *parent)
    : QFrame(parent, Qt::Popup), m_title(title), m_sections(std::move(sections)),
      m_selected(std::move(selected)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("insightsFilterPanel"));
    // The popup deletes itself once closed, so it must be created with new, and a plain pointer to
    // it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(256);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#insightsFilterPanel{background:white;border:1px solid #E2E8F0;"
                                 "border-radius:10px;}"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    auto *head = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    QFont f = titleLabel->font();
    f.setBold(true);
    titleLabel->setFont(f);
    head->addWidget(titleLabel, 1);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, &FilterPanel::clear);
    head->addWidget(m_clear);
    col->addLayout(head);
    // Counts m_sections because the sections parameter has already been moved from. Eight options
    // get no search field, nine do; without one m_search stays null, which is checked before the
    // focus is set.
    if (searchable && optionCount(m_sections) > 8) {
        m_search = new QLineEdit(this);
        m_search->setPlaceholderText(title == QLatin1String("User") ? QStringLiteral("Search user...")
                                         : QStringLiteral("Search ") + title.toLower()
                                               + QStringLiteral("..."));
        connect(m_search, &QLineEdit::textChanged, this, &FilterPanel::setQuery);
        col->addWidget(m_search);
    }
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    col->addWidget(line);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMaximumHeight(380);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The value is copied out before toggle(), whose rebuild() clears the list and deletes
        // this item. Section titles carry no value, so they come back as a null string and are
        // skipped.
        const QString value = item->data(Qt::UserRole).toString();
        if (!value.isNull())
            toggle(value);
    });
    col->addWidget(m_list);
    m_noMatch = new QLabel(QStringLiteral("No match."), this);
    m_noMatch->setStyleSheet(QStringLiteral("color:#94A3B8;"));
    col->addWidget(m_noMatch);
    rebuild();
    if (m_search)
        m_search->setFocus();
}

int FilterPanel::optionCount(const QList<FilterSection> &sections)
{
    int n = 0;
    for (const FilterSection &s : sections)
        n += s.options.size();
    return n;
}

// Values in the order of the rows now listed, with section titles left out.
QStringList FilterPanel::shownValues() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QVariant v = m_list->item(i)->data(Qt::UserRole);
        if (!v.isNull())
            out.append(v.toString());
    }
    return out;
}

// Trimmed and lower-cased once here; rebuild() lower-cases the labels to match, so the search
// ignores case and outer spaces.
void FilterPanel::setQuery(const QString &text)
{
    m_query = text.trimmed().toLower();
    rebuild();
}

// Starts from the current choice each time: with a and b chosen, toggling a passes on b alone, and
// toggling c passes a, b, c. m_onChange must have updated what m_selected returns by the time it
// comes back, or rebuild() ticks the old state. It must not delete the panel either, since
// rebuild() still runs on it.
void FilterPanel::toggle(const QString &value)
{
    QStringList next = m_selected();
    if (next.contains(value))
        next.removeAll(value);
    else
        next.append(value);
    m_onChange(next);
    rebuild();
}

// Drops the whole choice, including values the current search does not list.
void FilterPanel::clear()
{
    m_onChange({});
    rebuild();
}

// Refills the list from the callback's choice and the query. Items built with m_list as parent
// append themselves, so the order of construction is the order of the rows.
void FilterPanel::rebuild()
{
    const QStringList chosen = m_selected();
    m_clear->setVisible(!chosen.isEmpty());
    m_list->clear();
    for (const FilterSection &section : m_sections) {
        QList<InsightsOption> shown;
        // Chosen options stay listed whatever the query, so they can be unticked without clearing
        // the search. A section left with no options loses its title too.
        for (const InsightsOption &o : section.options)
            if (m_query.isEmpty() || chosen.contains(o.value) || o.label.toLower().contains(m_query))
                shown.append(o);
        if (shown.isEmpty())
            continue;
        if (!section.title.isEmpty()) {
            auto *t = new QListWidgetItem(section.title.toUpper(), m_list);
            t->setFlags(Qt::NoItemFlags);
            t->setForeground(kSlate);
        }
        for (const InsightsOption &o : shown) {
            auto *item = new QListWidgetItem(o.label, m_list);
            item->setData(Qt::UserRole, o.value);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            const bool on = chosen.contains(o.value);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            QFont f = item->font();
            f.setBold(on);
            item->setFont(f);
            if (section.color) {
                QPixmap dot(10, 10);
                dot.fill(Qt::transparent);
                QPainter p(&dot);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(section.color(o.value));
                p.drawEllipse(1, 1, 8, 8);
                item->setIcon(QIcon(dot));
            }
        }
    }
    m_noMatch->setVisible(m_list->count() == 0);
    m_list->setVisible(m_list->count() > 0);
    // Allows 30 per row, titles included, plus 4: five rows give 154, while thirteen would give
    // 394 and are held at 380, where the list scrolls. adjustSize() then fits the popup to the new
    // height.
    m_list->setFixedHeight(std::min(380, m_list->count() * 30 + 4));
    adjustSize();
}

// ---------------------------------------------------------------------------------------------

SummaryTilesView::SummaryTilesView(QList<insights_figures::Tile> tiles, QWidget *parent)
    : QWidget(parent), m_tiles(std::move(tiles))
{
    setObjectName(QStringLiteral("insightsSummaryTiles"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth(), and tiles wrapped onto a further
    // line would get no room.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QList<QRect> SummaryTilesView::tileRects(int width, int count)
{
    const int n = insights_figures::tilesPerLine(width);
    const int w = insights_figures::tileWidth(width, n);
    QList<QRect> out;
    for (int i = 0; i < count; ++i) {
        const int line = i / n;
        const int col = i % n;
        out.append(QRect(col * (w + kGap), line * (kTileHeight + kGap), w, kTileHeight));
    }
    return out;
}

int SummaryTilesView::heightForWidth(int width) const
{
    const int n = insights_figures::tilesPerLine(width);
    // Rounds up to whole lines: 5 tiles at 3 per line give (5 + 2) / 3 = 2 lines, so 2 * 96 + 12 =
    // 204 high. With no tiles the lines are 0, and the max keeps the gap term from going negative.
    const int lines = (int(m_tiles.size()) + n - 1) / n;
    return lines * kTileHeight + std::max(0, lines - 1) * kGap;
}

QSize SummaryTilesView::sizeHint() const
{
    return {1000, heightForWidth(1000)};
}

void SummaryTilesView::paintEvent(QPaintEvent *)
{
    // Paired with the tiles by position, so reordering the tiles means reordering this list. The
    // variable shares its name with the icons namespace; a lookup before :: skips variables, so
    // icons::icon still resolves.
    static const QStringList icons{QStringLiteral("groups"), QStringLiteral("pending_actions"),
                                   QStringLiteral("verified"), QStringLiteral("cancel"),
                                   QStringLiteral("trending_up")};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> rects = tileRects(width(), m_tiles.size());
    for (int i = 0; i < m_tiles.size(); ++i) {
        const insights_figures::Tile &t = m_tiles.at(i);
        const QRect r = rects.at(i);
        p.setPen(QPen(kBorder, 1));
        p.setBrush(Qt::white);
        // The half pixel inset centres the 1 wide pen on whole pixels, which keeps the straight
        // edges crisp and the border inside the tile.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(t.accent);
        p.drawRoundedRect(QRect(r.left(), r.top() + 10, 4, r.height() - 20), 2, 2);
        const QRect inner = r.adjusted(16, 12, -14, -12);
        QFont small = font();
        small = insights_font::scaled(small, 0.85, small.bold());
        small.setBold(true);
        p.setFont(small);
        p.setPen(kSlate);
        const QFontMetrics sm(small);
        // The 24 taken off keeps the elided label clear of the 18 wide icon in the same corner.
        p.drawText(QRect(inner.left(), inner.top(), inner.width() - 24, sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(t.label.toUpper(), Qt::ElideRight, inner.width() - 24));
        QColor ic = t.accent;
        ic.setAlphaF(0.55);
        // value() gives an empty name past the end of the list, where at() would assert on a sixth
        // tile.
        icons::icon(icons.value(i), ic, 18).paint(&p, QRect(inner.right() - 18, inner.top() - 2, 18, 18));
        QFont big = font();
        big.setBold(true);
        // The step limit ends the shrinking even if the value never fits, as in a very narrow
        // tile. The loop's own i hides the tile index and merely counts steps.
        big = insights_font::scaled(big, 1.9, big.bold());
        // Shrinks to fit the tile's width.
        for (int i = 0; i < 20 && QFontMetrics(big).horizontalAdvance(t.value) > inner.width(); ++i)
            big = insights_font::scaled(big, 0.93);
        p.setFont(big);
        p.setPen(QColor(0x1E, 0x29, 0x3B));
        const QFontMetrics bm(big);
        p.drawText(QRect(inner.left(), inner.top() + sm.height() + 4, inner.width(), bm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, t.value);
        QFont sub = font();
        sub = insights_font::scaled(sub, 0.85, sub.bold());
        p.setFont(sub);
        p.setPen(kMutedText);
        const QFontMetrics subm(sub);
        // Placed up from the bottom edge, while label and value are placed down from the top, so
        // this line stays put when the value's font shrinks.
        p.drawText(QRect(inner.left(), inner.bottom() - subm.height(), inner.width(), subm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   subm.elidedText(t.sub, Qt::ElideRight, inner.width()));
    }
}

// Same rule as the chips: the left button has to be released inside the row.
void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
