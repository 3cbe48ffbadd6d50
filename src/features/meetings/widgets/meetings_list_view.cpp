/*
 * Shows a meetings list with its heading, count, loading and failure states, and row buttons. The
 * controller holds the data: its changed() signal leads to refreshState(), which rebuilds the row
 * model when the meetings are out of date, then updates highlight, heading and state block. A
 * delegate paints the rows without child widgets, so an event filter catches the clicks and works
 * out the same rectangles as the painting. Row actions are coroutines that can outlast the view;
 * they test a guarded pointer before using it again, then reload the list and tell the owner.
 */
#include "features/meetings/widgets/meetings_list_view.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/models/meeting_views.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_list_hooks.h"
#include "features/meetings/widgets/meetings_list_model.h"
#include "features/meetings/widgets/meetings_send.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kHeaderHeight = 32;
// A plain meeting row is this height plus the gap. The note's height and 34 px for buttons below
// the meta line are added by sizeHint(), and the offsets in meetingRowRects() have to match these
// sums.
constexpr int kRowHeight = 104;
constexpr int kNoteHeight = 18;
constexpr int kRowGap = 8;
// Pixels from the end of the scroll range at which the next page is asked for.
constexpr int kLoadMoreDistance = 300;

const QColor kInk(0xFF1E293B);
const QColor kMuted(0xFF64748B);
const QColor kLine(0xFFE2E8F0);
const QColor kBrand(0xFF004B93);
const QColor kGreen(0xFF00B853);
const QColor kRed(0xFFDC2626);

// Where the parts of a meeting row sit inside its card.
struct MeetingRowRects
{
    QRect card;
    QRect date;
    QRect content;
    // This and the two button rectangles stay null when the row has no such button. A null
    // rectangle is not valid and contains no point, which is how painting and clicks pass over it.
    QRect more;
    QRect join;
    QRect action;
    bool buttonsBelow = false;
    int noteTop = 0;
};

// The content column of a row in a list cell of the given width.
int meetingContentWidth(int cellWidth)
{
    // Takes off the 12-px padding on both sides, the 54-px date block and 11 px between date and
    // content. A 400-px cell leaves 311, so Join with an action drops below; from a 469-px cell
    // on, which leaves 380, the two stay beside the meta line.
    return cellWidth - 12 - 54 - 11 - 12;
}

bool meetingButtonsBelow(int cellWidth, const CrmMeetingsListModel::Item &item)
{
    // The row height in sizeHint() and the rectangles in meetingRowRects() both ask here. If they
    // decided differently, buttons would be drawn outside the card or leave an empty band in it.
    return crmMeetingButtonsBelow(meetingContentWidth(cellWidth), item.facts.canJoin,
                                  !item.facts.action.isEmpty());
}

MeetingRowRects meetingRowRects(const QRect &cell, const CrmMeetingsListModel::Item &item)
{
    MeetingRowRects r;
    // The gap is part of the cell but not of the card, so a click between two cards opens neither.
    r.card = cell.adjusted(0, 0, 0, -kRowGap);
    const QRect inner = r.card.adjusted(12, 10, -12, -10);
    r.date = QRect(inner.left(), inner.top(), 54, 62);
    // QRect::right() is the last pixel inside, not the edge after it. The content therefore starts
    // after 10 free pixels, and taking 10 off the width makes it end exactly on the padded right
    // edge.
    r.content = QRect(r.date.right() + 11, inner.top(), inner.right() - r.date.right() - 10,
                      inner.height());
    if (item.facts.hasMenu)
        r.more = QRect(r.content.right() - 27, r.content.top(), 28, 24);
    r.buttonsBelow = meetingButtonsBelow(cell.width(), item);
    // Beside the meta line the buttons share its offset of 44. Below it they start at 78, and the
    // difference is the 34 px that sizeHint() adds.
    const int buttonsTop = r.content.top() + (r.buttonsBelow ? 78 : 44);
    int right = r.content.right();
    // Buttons are placed from the right edge inwards, the action first. With content ending at 387
    // the action covers 292 to 387 and Join 217 to 286; without an action Join itself ends at 387.
    if (!item.facts.action.isEmpty()) {
        r.action = QRect(right - 95, buttonsTop, 96, 26);
        right = r.action.left() - 6;
    }
    if (item.facts.canJoin)
        r.join = QRect(right - 69, buttonsTop, 70, 26);
    // Four pixels under the 26-px buttons or meta line: 78 + 26 + 4 = 108, or 44 + 26 + 4 = 74.
    r.noteTop = r.content.top() + (r.buttonsBelow ? 108 : 74);
    return r;
}

QFont meetingsFont(qreal pixelSize, int weight = QFont::Normal, bool italic = false)
{
    QFont f;
    // QFont takes whole pixels, so half sizes are rounded: 11.5 draws at 12 and 9.5 at 10.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

void drawMeetingButton(QPainter *p, const QRect &rect, const QString &text, const QString &icon,
                       const QColor &color, bool filled, bool enabled)
{
    // Being disabled changes just the colour here; eventFilter() is what turns away the click on a
    // busy row.
    const QColor c = enabled ? color : QColor(0xFF94A3B8);
    p->setPen(filled ? Qt::NoPen : QPen(QColor(c.red(), c.green(), c.blue(), 102), 1));
    p->setBrush(filled ? c : Qt::transparent);
    // Half a pixel inwards puts the 1-px outline on pixel centres, which keeps it sharp and inside
    // the rectangle.
    p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QColor fg = filled ? QColor(Qt::white) : c;
    p->setPen(fg);
    p->setFont(icons::font(14));
    const QRect iconRect(rect.left() + 8, rect.top(), 16, rect.height());
    p->drawText(iconRect, Qt::AlignCenter, icons::glyph(icon));
    p->setFont(meetingsFont(12, QFont::DemiBold));
    p->drawText(rect.adjusted(26, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Draws headers and meetings straight from the model's items, beyond what the item roles offer.
// The view passed in is also the parent and so frees the delegate; the model is merely used and
// has to stay alive while the view can paint.
class MeetingRowDelegate : public QStyledItemDelegate
{
public:
    MeetingRowDelegate(CrmMeetingsListModel *model, QListView *view)
        : QStyledItemDelegate(view), m_model(model), m_view(view)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // No width of their own: the list makes each row as wide as its viewport, so a
        // vertical scroll bar narrows the rows instead of pushing them under a sideways one.
        Q_UNUSED(option);
        const auto &item = m_model->item(index.row());
        if (item.kind == CrmMeetingsListModel::Kind::Header)
            return {0, kHeaderHeight};
        const int width = m_view->viewport()->width();
        // A plain meeting row takes 104 + 8 = 112 px; one with a note and its buttons below takes
        // 104 + 34 + 18 + 8 = 164.
        return {0, kRowHeight + (meetingButtonsBelow(width, item) ? 34 : 0) +
                       (item.facts.note.isEmpty() ? 0 : kNoteHeight) + kRowGap};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto &item = m_model->item(index.row());
        // The view paints its rows with one painter, so pen, brush, font and antialiasing have to
        // be put back for the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (item.kind == CrmMeetingsListModel::Kind::Header)
            paintHeader(p, option.rect, item);
        else
            paintRow(p, option.rect, item);
        p->restore();
    }

private:
    static void paintHeader(QPainter *p, const QRect &rect, const CrmMeetingsListModel::Item &item)
    {
        // Matched by text, so it must stay equal to the label crmMeetingGroupLabel() gives; the
        // capitals are applied afterwards.
        const bool overdue = item.label == QLatin1String("Overdue");
        p->setFont(meetingsFont(11.5, QFont::Bold));
        p->setPen(overdue ? kRed : kMuted);
        const QString label = item.label.toUpper();
        const QRect text = rect.adjusted(0, 8, 0, -6);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label);
        // Both widths are measured while the bold header font is set, because the line below fills
        // what label and count leave free, 8 px clear of each.
        const int labelWidth = p->fontMetrics().horizontalAdvance(label);
        const QString count = QString::number(item.count);
        const int countWidth = p->fontMetrics().horizontalAdvance(count);
        p->drawText(text, Qt::AlignRight | Qt::AlignVCenter, count);
        p->setPen(QPen(kLine, 1));
        const int y = text.center().y();
        p->drawLine(text.left() + labelWidth + 8, y, text.right() - countWidth - 8, y);
    }

    // The meta line: the campaign chip in its priority's colour, then the mode, owner,
    // attendees and duration, each muted behind its icon, 12 px apart, each at most its width;
    // an item cut for want of room is the last.
    static void paintMeta(QPainter *p, const QRect &rect, const CrmMeetingsListModel::Item &item)
    {
        const CrmMeetingRowFacts &f = item.facts;
        int x = rect.left();
        if (!f.campaign.isEmpty()) {
            const QColor c = QColor::fromRgba(crmCampaignPriorityColor(item.meeting.campaignPriority));
            pill::Style chip;
            chip.background = QColor(c.red(), c.green(), c.blue(), 20);
            chip.foreground = c;
            chip.border = QColor(c.red(), c.green(), c.blue(), 64);
            chip.height = 20;
            chip.padding = 6;
            chip.radius = 6;
            p->setFont(meetingsFont(11.5, QFont::DemiBold));
            // A leading em space keeps the flag's room inside the chip.
            const QString text = QString(QChar(0x2003)) + f.campaign;
            // The smallest of three limits wins: 220 px, the room left in the line, and what the
            // text needs with its padding. A short name thus gets a short chip, and a long one
            // cannot run into the buttons.
            const int width = std::min({220, rect.right() - x,
                                        pill::sizeFor(p->font(), text, chip, p->device()).width()});
            const QRect drawn = pill::paint(p, QRect(x, rect.top(), width, rect.height()), text,
                                            chip, Qt::AlignLeft);
            p->setPen(c);
            p->setFont(icons::font(12));
            p->drawText(QRect(drawn.left() + 5, drawn.top(), 14, drawn.height()), Qt::AlignCenter,
                        icons::glyph(QStringLiteral("flag")));
            // The last pixel of the chip plus one is its outer edge, and 12 more is the gap to the
            // next item.
            x = drawn.right() + 1 + 12;
        }
        struct Part
        {
            QString icon;
            QString text;
            int max;
        };
        // Room is given out in this order, so the mode is served first and the duration is the
        // first to go when the line is narrow.
        QList<Part> parts;
        const bool online = item.meeting.meetingType == QLatin1String("ONLINE");
        parts.append({online ? QStringLiteral("videocam") : QStringLiteral("place"), f.mode, 180});
        if (!f.owner.isEmpty())
            parts.append({QStringLiteral("badge"), f.owner, 200});
        if (!f.attending.isEmpty())
            parts.append({QStringLiteral("group"), f.attending, 200});
        if (!f.duration.isEmpty())
            parts.append({QStringLiteral("timer"), f.duration, 200});
        const QFont textFont = meetingsFont(11.5);
        const QFontMetrics fm(textFont, p->device());
        p->setPen(kMuted);
        for (const Part &part : parts) {
            const int room = rect.right() - x + 1;
            // 13 px for the icon and 4 px between it and the text; the same 17 px are taken off
            // again when the text is drawn.
            const int needed = 13 + 4 + fm.horizontalAdvance(part.text);
            // A venue whose text measures 300 px needs 317. It gets 180, its own maximum, while
            // there is room, and 120 if just 120 px are left.
            const int width = std::min({part.max, room, needed});
            if (width < 13 + 4 + fm.horizontalAdvance(QStringLiteral("…")) * 3)
                break;
            p->setFont(icons::font(13));
            p->drawText(QRect(x, rect.top(), 13, rect.height()), Qt::AlignCenter,
                        icons::glyph(part.icon));
            p->setFont(textFont);
            const QRect textRect(x + 17, rect.top(), width - 17, rect.height());
            p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(part.text, Qt::ElideRight, textRect.width()));
            x += width + 12;
            // An item shortened by its own maximum leaves room behind it, so the loop goes on; one
            // shortened by the room ends the line.
            if (width < needed && width == room)
                break; // out of room: nothing after it would show
        }
    }

    static void paintRow(QPainter *p, const QRect &cell, const CrmMeetingsListModel::Item &item)
    {
        // eventFilter() computes these rectangles again from the same cell and item, so the places
        // that are drawn are the places that react.
        const MeetingRowRects r = meetingRowRects(cell, item);
        const CrmMeetingRowFacts &f = item.facts;
        const QColor status = QColor::fromRgba(f.status.color);

        p->setPen(item.selected ? QPen(kBrand, 1.5) : QPen(kLine, 1));
        p->setBrush(item.selected ? QColor(0, 0x4B, 0x93, 10) : QColor(Qt::white));
        p->drawRoundedRect(QRectF(r.card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

        // Date block in India time.
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(status.red(), status.green(), status.blue(), 20));
        p->drawRoundedRect(r.date, 12, 12);
        const QDateTime at = item.meeting.scheduledDatetime;
        p->setPen(status);
        p->setFont(meetingsFont(10, QFont::Bold));
        p->drawText(QRect(r.date.left(), r.date.top() + 6, r.date.width(), 14), Qt::AlignCenter,
                    date_utils::formatIst(at, QStringLiteral("MMM")).toUpper());
        p->setFont(meetingsFont(18, QFont::ExtraBold));
        p->drawText(QRect(r.date.left(), r.date.top() + 20, r.date.width(), 22), Qt::AlignCenter,
                    date_utils::formatIst(at, QStringLiteral("d")));
        p->setPen(kMuted);
        p->setFont(meetingsFont(9.5, QFont::DemiBold));
        p->drawText(QRect(r.date.left(), r.date.top() + 43, r.date.width(), 14), Qt::AlignCenter,
                    date_utils::formatIst(at, QStringLiteral("hh:mm a")));

        // Title, status chip and the menu button.
        int right = r.more.isValid() ? r.more.left() - 4 : r.content.right();
        p->setFont(meetingsFont(10.5, QFont::Bold));
        // The status chip takes the width it needs and the title is elided into the rest, so the
        // chip is measured first. The 28 px hold the icon's 22-px column and the space after the
        // label. The font set above must be the one the label is drawn with, or the width is
        // wrong.
        const int chipWidth = p->fontMetrics().horizontalAdvance(f.status.label) + 28;
        const QRect chip(right - chipWidth, r.content.top() + 1, chipWidth, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(status.red(), status.green(), status.blue(), 26));
        p->drawRoundedRect(chip, 10, 10);
        p->setPen(status);
        p->setFont(icons::font(12));
        p->drawText(QRect(chip.left() + 6, chip.top(), 14, chip.height()), Qt::AlignCenter,
                    icons::glyph(f.status.icon));
        // The icon changed the painter's font; this brings back the one the chip was measured
        // with.
        p->setFont(meetingsFont(10.5, QFont::Bold));
        p->drawText(chip.adjusted(22, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, f.status.label);
        if (r.more.isValid()) {
            p->setPen(kMuted);
            p->setFont(icons::font(18));
            p->drawText(r.more, Qt::AlignCenter, icons::glyph(QStringLiteral("more_horiz")));
        }
        p->setPen(kInk);
        p->setFont(meetingsFont(13.5, QFont::Bold));
        const QRect title(r.content.left(), r.content.top(), chip.left() - r.content.left() - 8,
                          22);
        p->drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(f.title, Qt::ElideRight, title.width()));

        p->setPen(kMuted);
        p->setFont(meetingsFont(12));
        const QRect with(r.content.left(), r.content.top() + 22, r.content.width(), 18);
        p->drawText(with, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(f.withLine, Qt::ElideRight, with.width()));

        // Meta line, left of the buttons.
        int metaRight = r.content.right();
        // When both buttons are there Join is the left one, so it is tested first and sets where
        // the meta line must stop. With the buttons below, the line keeps the full content width.
        if (!r.buttonsBelow && r.join.isValid())
            metaRight = r.join.left() - 8;
        else if (!r.buttonsBelow && r.action.isValid())
            metaRight = r.action.left() - 8;
        const QRect metaRect(r.content.left(), r.content.top() + 44, metaRight - r.content.left(),
                             26);
        paintMeta(p, metaRect, item);

        if (r.join.isValid())
            drawMeetingButton(p, r.join, QStringLiteral("Join"), QStringLiteral("videocam"), kBrand,
                              false, true);
        if (r.action.isValid()) {
            const bool start = f.action == QLatin1String("Start");
            drawMeetingButton(p, r.action, f.action,
                              start ? QStringLiteral("play_arrow") : QStringLiteral("check"),
                              start ? kBrand : kGreen, true, !item.busy);
        }
        // sizeHint() leaves out the note's 18 px on the same test, so the two conditions have to
        // change together.
        if (!f.note.isEmpty()) {
            p->setPen(kMuted);
            p->setFont(meetingsFont(11.5, QFont::Normal, true));
            // Under the buttons when they stand below the meta line.
            const QRect note(r.content.left(), r.noteTop, r.content.width(), kNoteHeight);
            p->drawText(note, Qt::AlignVCenter | Qt::AlignLeft,
                        p->fontMetrics().elidedText(f.note, Qt::ElideRight, note.width()));
        }
    }

    CrmMeetingsListModel *m_model;
    QListView *m_view;
};

QLabel *meetingsLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Builds the page once, from top to bottom: heading row, reload bar, state block around the rows
// or the empty page, and the spinner for further pages. Later changes go through refreshState().
// The controller has to stay alive as long as the view, whose signal handlers and coroutines call
// it.
CrmMeetingsListView::CrmMeetingsListView(CrmMeetingsListController *controller, bool wide,
                                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_wide(wide),
      m_model(new CrmMeetingsListModel(this))
{
    setObjectName(QStringLiteral("crmMeetingsListView"));
    // Everything sits on one page; with a header the page scrolls as a whole (header, heading
    // and rows), else the rows scroll under the heading.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("meetingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width, and its height as well while the content fits, so
    // the list can fill what the heading leaves.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("meetingsPage"));
    page->setAutoFillBackground(false);
    m_scroll->setWidget(page);
    outer->addWidget(m_scroll);
    // Loads further pages when the page itself scrolls, which needs a header. With a maximum of
    // 2000 it asks from 1701 on, and again at each further move of the bar inside that distance.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_header && value > m_scroll->verticalScrollBar()->maximum() - kLoadMoreDistance)
            detach(m_controller->loadMore());
    });
    m_layout = new QVBoxLayout(page);
    m_layout->setContentsMargins(14, 12, 14, 0);
    m_layout->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_headingIcon = meetingsLabel(QStringLiteral("meetingsHeadingIcon"), this);
    m_headingIcon->setFont(icons::font(18));
    m_headingIcon->setFixedSize(30, 30);
    m_headingIcon->setAlignment(Qt::AlignCenter);
    m_headingText = meetingsLabel(QStringLiteral("meetingsHeading"), this);
    m_headingText->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#1E293B;"));
    m_badge = meetingsLabel(QStringLiteral("meetingsCount"), this);
    m_badge->setStyleSheet(QStringLiteral(
        "background:#EEF2F7;color:#334155;border-radius:9px;padding:1px 8px;font-size:11.5px;"));
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("meetingsRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setIcon(icons::icon(QStringLiteral("refresh")));
    // Ties the button to the platform's standard refresh key.
    m_refresh->setShortcut(QKeySequence::Refresh);
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { detach(m_controller->refreshList()); });
    heading->addWidget(m_headingIcon);
    heading->addWidget(m_headingText);
    heading->addStretch(1);
    heading->addWidget(m_badge);
    heading->addWidget(m_refresh);
    m_layout->addLayout(heading);

    m_reloadBar = new QProgressBar(this);
    m_reloadBar->setObjectName(QStringLiteral("meetingsReloadBar"));
    // An empty range makes the bar show endless activity instead of a percentage.
    m_reloadBar->setRange(0, 0);
    m_reloadBar->setTextVisible(false);
    m_reloadBar->setFixedHeight(2);
    m_layout->addWidget(m_reloadBar);

    // The list's body: the rows or the empty state, inside the loaded state's block (spinner,
    // failure with Retry, the count of meetings that could not be read).
    m_stack = new QStackedWidget;
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("meetingsList"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate; the list given as parent is what frees it.
    m_list->setItemDelegate(new MeetingRowDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The highlight is drawn from the item's selected flag, which follows the controller's
    // selectedId(), so Qt's own selection stays off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Rows are laid out again at a new width: their buttons may move under the meta line.
    m_list->setResizeMode(QListView::Adjust);
    // Mouse events arrive at the viewport and not at the list widget, so the filter has to be
    // installed there.
    m_list->viewport()->installEventFilter(this);
    m_list->viewport()->setMouseTracking(true);
    // Loads further pages when the list scrolls by itself. Once a header is set, fitList() gives
    // the list its full height and this bar has nothing left to scroll.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value > m_list->verticalScrollBar()->maximum() - kLoadMoreDistance)
            detach(m_controller->loadMore());
    });

    m_empty = new MtgEmpty(QStringLiteral("event_busy"), QString(), QString(), m_stack);
    m_empty->titleLabel()->setObjectName(QStringLiteral("meetingsEmptyTitle"));
    m_empty->messageLabel()->setObjectName(QStringLiteral("meetingsEmptyMessage"));
    auto *emptyPage = new QWidget(m_stack);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(0, 24, 0, 0);
    emptyLayout->addWidget(m_empty);
    emptyLayout->addStretch(1);

    // The order is relied on: refreshState() picks page 0 for the rows and page 1 for the empty
    // state.
    m_stack->addWidget(m_list);
    m_stack->addWidget(emptyPage);
    m_state = new LoadedStateView(m_stack, this);
    m_state->setObjectName(QStringLiteral("meetingsState"));
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(m_controller->refreshList()); });
    m_layout->addWidget(m_state, 1);

    m_moreSpinner = new Spinner(this);
    m_moreSpinner->setObjectName(QStringLiteral("meetingsMoreSpinner"));
    m_layout->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);

    // The signal is used as a bare hint that something moved. refreshState() reads the
    // controller's whole state again, so several signals in a row end in the same display as one.
    connect(m_controller, &CrmMeetingsListController::changed, this,
            &CrmMeetingsListView::refreshState);
    connect(m_controller, &CrmMeetingsListController::errorRaised, this,
            [this](const QString &text) {
                SnackBar::Options options;
                options.kind = SnackBar::Kind::Error;
                options.title = QStringLiteral("Error");
                options.background = QColor(0xFFFF5252);
                options.foreground = Qt::white;
                SnackBar::show(this, text, options);
            });
    // Shows what the controller holds already, without waiting for its next changed().
    refreshState();
}

CrmMeetingsListView::~CrmMeetingsListView() = default;

void CrmMeetingsListView::setHeader(QWidget *header)
{
    // Deferred deletion lets the old header finish an event it may still be handling.
    if (m_header)
        m_header->deleteLater();
    m_header = header;
    if (header) {
        m_layout->insertWidget(0, header);
        m_layout->addSpacing(14);
        m_layout->setContentsMargins(16, 12, 16, 0);
        setStyleSheet(QStringLiteral("#crmMeetingsListView{background:#F5F7FA;}"
                                     "#meetingsPage{background:transparent;}"));
        // The scroll bar moves from the list to the page. The two must not both scroll, so the
        // list loses its bar and is then given the height of all its rows.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fitList();
    }
}

void CrmMeetingsListView::fitList()
{
    // Without a header the list keeps the height the layout gives it and scrolls by itself.
    if (!m_header)
        return;
    // The rows take the height they need: the page scrolls, not the list.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, m_list->viewport()->width(), 0);
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_list->itemDelegate()->sizeHint(option, m_model->index(row, 0)).height();
    // For one header and two plain meetings the rows sum up to 32 + 112 + 112 = 256. The frame
    // adds nothing, since the list has none, and 80 px of space follow the last row, giving 336.
    m_list->setFixedHeight(height + 2 * m_list->frameWidth() + 80);
}

void CrmMeetingsListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can move buttons below the meta line, which changes row heights and so the
    // height of the whole list.
    fitList();
}

// Replaces an earlier callback; an empty one means that nobody is told. It is awaited after a row
// action has changed something and the list has been reloaded.
void CrmMeetingsListView::setOnChanged(std::function<QCoro::Task<>()> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void CrmMeetingsListView::rebuild()
{
    const auto &hooks = meetings_list_hooks::rowActions();
    // Start and Complete are offered together or not at all: with either hook unset, the model
    // clears the action of each row. The hooks are read at this moment, so setting them later
    // shows up at the next rebuild.
    m_model->setMeetings(m_controller->meetings(), m_controller->canFilterEmployees(),
                         m_controller->fixedCampaignId().has_value(),
                         hooks.start && hooks.complete);
    // Remembers what the rows were built from, so that refreshState() can skip the model reset
    // while neither value has moved.
    m_shownRevision = m_controller->meetingsRevision();
    m_shownCanFilter = m_controller->canFilterEmployees();
    fitList();
}

void CrmMeetingsListView::refreshState()
{
    if (m_shownRevision != m_controller->meetingsRevision() ||
        m_shownCanFilter != m_controller->canFilterEmployees())
        rebuild();
    // Has to follow the rebuild, because new items start with both flags off. A view that is not
    // wide highlights no meeting, and the ids in m_running get their action button drawn as busy.
    m_model->setHighlight(m_wide ? m_controller->selectedId() : std::nullopt, m_running);

    const bool inCampaign = m_controller->fixedCampaignId().has_value();
    const CrmMeetingView view = crmMeetingView(m_controller->when(), inCampaign);
    const QColor color = QColor::fromRgba(view.color);
    m_headingIcon->setText(icons::glyph(view.icon));
    m_headingIcon->setStyleSheet(
        QStringLiteral("color:%1;background:rgba(%2,%3,%4,26);border-radius:8px;")
            .arg(color.name())
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue()));
    m_headingText->setText(view.label + QStringLiteral(" meetings"));
    const bool loading = m_controller->loading();
    // No answer for this view (a failed load) has no total to tell, never 0.
    m_badge->setText(loading                    ? QStringLiteral("Loading…")
                     : m_controller->answered() ? QString::number(m_controller->total())
                                                : QStringLiteral("–"));

    const bool hasRows = !m_controller->meetings().isEmpty();
    // The thin bar stands for a load running over rows already on show; without rows the state
    // block alone tells of the loading.
    m_reloadBar->setVisible(loading && hasRows);
    // The block follows the controller's newest first-page load, keyed by the view it asks for:
    // a failed reload of the view on show keeps its meetings under the not-current notice.
    const QString key = m_controller->requestKey();
    const LoadedStateView::Phase phase = m_state->phase();
    if (loading) {
        // changed() can come several times during one load, so a view is begun only if none is
        // loading or the key has moved. Beginning anew each time would replace the token in
        // m_stateLoad, with which the end of the load is reported.
        if (phase != LoadedStateView::Phase::Loading || key != m_stateKey) {
            // Meetings on show stay under the reload bar while any load runs; a failure of
            // another view's load hides them.
            m_state->setKeepsRowsWhileLoading(hasRows);
            m_stateKey = key;
            m_stateLoad = m_state->beginView(key);
        }
    } else if (const std::optional<QString> failure = m_controller->failure()) {
        // A load on show ends with its own token. A failure already shown with the same message is
        // left alone. Otherwise the block has no load to fail, so one is begun for the current key
        // and failed at once.
        if (phase == LoadedStateView::Phase::Loading) {
            m_state->fail(m_stateLoad, *failure);
        } else if ((phase != LoadedStateView::Phase::Failed &&
                    phase != LoadedStateView::Phase::Stale) ||
                   m_state->message() != *failure) {
            m_stateKey = key;
            m_state->fail(m_state->beginView(key), *failure);
        }
    } else if (phase != LoadedStateView::Phase::Rows ||
               m_state->skipped() != m_controller->skipped()) {
        // Rows, or the list's own empty state: both are the block's content.
        if (phase != LoadedStateView::Phase::Loading) {
            m_stateKey = key;
            m_stateLoad = m_state->beginView(key);
        }
        // An empty answer is passed on as 1, so that zero meetings still count as content for the
        // block and the stack below can show the list's own empty page.
        m_state->succeed(m_stateLoad, qMax<qsizetype>(1, m_controller->meetings().size()),
                         m_controller->skipped());
    }
    if (hasRows) {
        m_stack->setCurrentIndex(0);
    } else {
        m_stack->setCurrentIndex(1);
        QString message;
        // A chosen period decides the hint before the campaign does: in a campaign with a period
        // set, the advice is to try another period.
        if (const auto period = m_controller->period())
            message = QStringLiteral("Nothing in ") + period->label() +
                      QStringLiteral(". Try another period.");
        else if (inCampaign)
            message = QStringLiteral("Add meetings to this campaign, or schedule one.");
        else
            message = QStringLiteral("Try another filter, or schedule a meeting.");
        m_empty->setTexts(crmMeetingsEmptyTitle(m_controller->when()), message);
    }
    m_moreSpinner->setVisible(m_controller->loadingMore());
}

bool CrmMeetingsListView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, which happens for a left click on a meeting's card.
    // Returning false for headers, gaps, empty space and other buttons leaves the event to the
    // list.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return false;
        const auto &item = m_model->item(index.row());
        if (item.kind != CrmMeetingsListModel::Kind::Meeting)
            return false;
        // Copied because item is a reference into the model. A row action refreshes the view at
        // once, and a rebuild would replace the items while the meeting is still needed.
        const CrmMeeting meeting = item.meeting;
        const MeetingRowRects r = meetingRowRects(m_list->visualRect(index), item);
        if (!r.card.contains(pos))
            return false;
        if (r.join.contains(pos)) {
            join(meeting);
        } else if (r.action.contains(pos)) {
            // On a busy row the click is used up without effect: it neither starts a second run
            // nor falls through to opening the details.
            if (!item.busy)
                detach(item.facts.action == QLatin1String("Start") ? runStart(meeting)
                                                                   : runComplete(meeting));
        } else if (r.more.contains(pos)) {
            showMenu(meeting, m_list->viewport()->mapToGlobal(r.more.bottomLeft()));
        } else {
            emit openRequested(meeting);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QStringList CrmMeetingsListView::menuEntries(const CrmMeeting &meeting) const
{
    // The row's menu button depends on the same flag through hasMenu, so a meeting without the
    // right has neither button nor entries.
    if (!meeting.canManage)
        return {};
    QStringList entries{QStringLiteral("Open details")};
    if (meetings_list_hooks::rowActions().moveToCampaign)
        entries.append(meeting.campaign ? QStringLiteral("Move to another campaign")
                                        : QStringLiteral("Add to campaign"));
    // Needs no hook, unlike the entry above: the removal is sent by this view itself through
    // meetings_send.
    if (meeting.campaign)
        entries.append(QStringLiteral("Remove from campaign"));
    return entries;
}

void CrmMeetingsListView::showMenu(const CrmMeeting &meeting, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("meetingRowMenu"));
    // popup() returns at once and the menu stays open after this method has ended, so the menu has
    // to free itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &entry : menuEntries(meeting)) {
        // Entry and meeting are captured by value, as the choice is made after this method has
        // returned. Entries are told apart by their text, and the last branch takes both wordings
        // of the campaign move, so a new entry needs a branch of its own before it.
        menu->addAction(entry, this, [this, entry, meeting] {
            if (entry == QLatin1String("Open details"))
                emit openRequested(meeting);
            else if (entry == QLatin1String("Remove from campaign"))
                detach(removeFromCampaign(meeting));
            else
                detach(moveToCampaign(meeting));
        });
    }
    menu->popup(globalPos);
}

void CrmMeetingsListView::join(const CrmMeeting &meeting)
{
    // Only a web link goes to the system.
    if (!link_helper::openWebLink(meeting.meetingLink))
        SnackBar::show(this, QStringLiteral("This meeting link cannot be opened."),
                       SnackBar::Kind::Error);
}

// Takes the meeting by value: a coroutine keeps its own copy of such a parameter while it waits,
// whereas a reference could outlive the caller's meeting.
QCoro::Task<> CrmMeetingsListView::runStart(CrmMeeting meeting)
{
    co_await runAction(meeting, true);
}

QCoro::Task<> CrmMeetingsListView::runComplete(CrmMeeting meeting)
{
    co_await runAction(meeting, false);
}

QCoro::Task<> CrmMeetingsListView::runAction(CrmMeeting meeting, bool start)
{
    const auto &hooks = meetings_list_hooks::rowActions();
    // A copy, so that setRowActions() can replace the stored function while this one is still
    // running.
    const meetings_list_hooks::MeetingAction action = start ? hooks.start : hooks.complete;
    // One run at a time for each meeting; different meetings may run side by side.
    if (!action || m_running.contains(meeting.id))
        co_return;
    QPointer<CrmMeetingsListView> self(this);
    // Marked and shown before the first wait, so a second click on the row already finds it busy.
    m_running.insert(meeting.id);
    refreshState();
    // Stays false when the action throws: there is no reload then, but the row is still released
    // at the end.
    bool changed = false;
    try {
        changed = co_await action(this, meeting);
    } catch (const std::exception &) {
        // The action reports its own failures.
    }
    // The view may be gone once the action's dialogs have closed, so self is tested after the
    // waits and before any member is used. The meeting stays marked until the reload and the
    // owner's callback are through, which keeps its button off while the row still shows the old
    // state.
    if (self && changed) {
        co_await m_controller->refreshList();
        if (self)
            co_await notifyChanged();
    }
    if (self) {
        m_running.remove(meeting.id);
        refreshState();
    }
}

QCoro::Task<> CrmMeetingsListView::notifyChanged()
{
    if (m_onChanged) {
        // The local copy lives in the coroutine, so the function and what it has captured survive
        // until it finishes, even if the view is destroyed or another callback is set meanwhile.
        const auto onChanged = m_onChanged;
        co_await onChanged();
    }
}

QCoro::Task<> CrmMeetingsListView::afterCampaignChange()
{
    QPointer<CrmMeetingsListView> self(this);
    // A QCoro task starts running when its function is called, so both loads are under way before
    // the first wait and the campaigns do not have to wait for the list. Both are finished before
    // the owner is told.
    QCoro::Task<> list = m_controller->refreshList();
    QCoro::Task<> campaigns = m_controller->loadCampaigns();
    co_await list;
    co_await campaigns;
    if (self)
        co_await notifyChanged();
}

QCoro::Task<> CrmMeetingsListView::moveToCampaign(CrmMeeting meeting)
{
    // Copied for the same reason as in runAction(): the function has to last through the wait
    // below.
    const auto move = meetings_list_hooks::rowActions().moveToCampaign;
    if (!move)
        co_return;
    QPointer<CrmMeetingsListView> self(this);
    const QList<qint64> ids{meeting.id};
    const bool moved = co_await move(this, meeting.campaign, ids);
    if (self && moved)
        co_await afterCampaignChange();
}

QCoro::Task<> CrmMeetingsListView::removeFromCampaign(CrmMeeting meeting)
{
    QPointer<CrmMeetingsListView> self(this);
    const qint64 id = meeting.id;
    QCoro::Task<send::Outcome> sending = meetings_send::takeOutOfCampaign(this, id);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !outcome.ok())
        co_return;
    // A missing or empty name is replaced by general words, so the message still reads as a
    // sentence.
    const QString name = meeting.campaignName && !meeting.campaignName->isEmpty()
                             ? *meeting.campaignName
                             : QStringLiteral("the campaign");
    SnackBar::show(this, QStringLiteral("Taken out of ") + name);
    // Comes last because it waits for two loads; the message above is shown without that delay.
    co_await afterCampaignChange();
}
