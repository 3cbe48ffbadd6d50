/*
 * Shows one of the three client queues as cards, in a grid when the window is wide and a list when
 * it is narrow. The controller holds the rows and the filters; tabs, search box and filter hub
 * change them there, and its changed signal brings the screen back to render, which copies the
 * filtered rows into the model and updates chips, count and page. The delegate turns a row into
 * texts with partsOf and places them by QueueGeometry. applyLayout switches between grid and list
 * and has to tell the delegate before the view lays out again.
 */
#include "features/approval_queues/screens/client_queue_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/sheet_host.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/client_queue_controller.h"
#include "features/lms_dashboards/widgets/list_entrance.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariantAnimation>

using queue_rules::Queue;

// Holds its own copy of the rows that pass the filters, so a row number here counts shown cards,
// not the controller's rows.
class QueueRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // The whole list is replaced by a reset. The screen starts the cards' entrance on modelReset,
    // so a call replays that animation even when the rows are the same.
    void setRows(QList<QJsonObject> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QJsonObject &at(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return m_rows.at(index.row()).value(QStringLiteral("lead_name")).toString();
        return {};
    }

private:
    QList<QJsonObject> m_rows;
};

namespace {

// A header tab between its plain (0) and selected (1) look: light fill, white border, bold label.
QString tabCss(qreal fill)
{
    // fill runs from 0 to 1 and may be in between during the animation. At 0 the background alpha
    // is 30, the border 60 and the weight 400; at 1 they are 70, 255 and 700. The weight cannot
    // blend, so it jumps at 0.5, where the alphas are 50 and 157.
    return QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,%1);border:1px solid rgba(255,255,255,%2);"
                          "border-radius:12px;padding:5px 14px;font-weight:%3;}")
        .arg(int(30 + 40 * fill))
        .arg(int(60 + 195 * fill))
        .arg(fill >= 0.5 ? 700 : 400);
}

// The order is that of the chips in the header, the strip and the hub. The values go to the
// controller unchanged and become part of the chips' object names; on screen they are shown in
// upper case.
const QStringList kCategories{queue_rules::kAll, QStringLiteral("client"), QStringLiteral("associate"),
                              QStringLiteral("associate-client")};

QColor typeColor(Queue queue, const QString &type)
{
    if (type == u"associate")
        return QColor(0xF5, 0x7C, 0x00);
    if (type == u"associate-client")
        return QColor(0x7B, 0x1F, 0xA2);
    // Plain clients take the approved queue's green there and the brand blue in the other two,
    // while the associate colours above are the same in the three queues.
    return queue == Queue::Approved ? QColor(0xFF00B853) : QColor(0xFF004B93);
}

// The queue's main colour as style sheet text, used for the strip, the loader and the empty page's
// button. The return after the switch is reached just for a value outside the enum.
QString accent(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("#004B93");
    case Queue::Approved: return QStringLiteral("#00B853");
    case Queue::Rejected: return QStringLiteral("#DC143C");
    }
    return {};
}

QString titleOf(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("Pending Client List");
    case Queue::Approved: return QStringLiteral("Approved Clients");
    case Queue::Rejected: return QStringLiteral("Rejected Clients");
    }
    return {};
}

QLabel *plain(const QString &t, const QString &style, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(t, parent);
    // Plain text, so that characters such as < are shown as written instead of being read as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

namespace queue_card {

Parts partsOf(Queue queue, const QJsonObject &row)
{
    Parts c;
    c.type = queue_rules::resolveType(row);
    c.badge = c.type.toUpper();
    c.name = row.value(QStringLiteral("lead_name")).toString();
    if (c.name.isEmpty())
        c.name = queue == Queue::Rejected ? QStringLiteral("Anonymous") : QStringLiteral("N/A");
    const QString code = row.value(QStringLiteral("client_code")).toString();
    // A row without a code reads "CODE: N/A" in the rejected queue and "N/A" in the other two.
    c.code = (queue == Queue::Rejected ? QStringLiteral("CODE: ") : QString()) + (code.isEmpty() ? QStringLiteral("N/A") : code);
    c.product = queue_rules::productLabel(row);
    // productLabel answers "N/A" for a product without a label, and that exact text is what gets
    // replaced here; a change of it there would have to be made here as well.
    if (queue == Queue::Rejected && c.product == u"N/A")
        c.product = QStringLiteral("No Product");
    const QString requested = date_utils::formatIst(row.value(QStringLiteral("requested_at")));
    switch (queue) {
    case Queue::Pending:
        c.footerIcon = QStringLiteral("schedule");
        // An empty requested means there is no date to show, so the footer falls back to a
        // sentence. The zone is added by hand, as the formatted time is used without one.
        c.footer = requested.isEmpty() ? QStringLiteral("Awaiting Approval") : QStringLiteral("Requested: ") + requested + QStringLiteral(" IST");
        c.pill = QStringLiteral("DETAILS");
        break;
    case Queue::Approved: {
        const QString approved = date_utils::formatIst(row.value(QStringLiteral("approved_at")));
        c.footerIcon = QStringLiteral("verified_user");
        c.footer = approved.isEmpty() ? QStringLiteral("Approved") : QStringLiteral("Approved: ") + approved + QStringLiteral(" IST");
        c.pill = QStringLiteral("VIEW FILE");
        break;
    }
    case Queue::Rejected:
        c.footerIcon = QStringLiteral("schedule");
        c.footer = requested.isEmpty() ? QStringLiteral("Request date not recorded")
                                       : QStringLiteral("Requested: ") + requested + QStringLiteral(" IST");
        c.pill = QStringLiteral("REJECTED");
        break;
    }
    return c;
}

} // namespace queue_card

// Where the cards stand. Pending and approved: a grid of cards at most 450 wide, 32 between
// them and around the grid; a list 16 at the sides, 8 above and below, 20 under each card.
// Rejected: a grid of cards at most 400 wide and 1.4 times as wide as high, 24 between, 40
// around; a list 20 around, 16 under each card.
struct QueueGeometry
{
    int maxWidth;
    int gap;
    int around;
    qreal aspect; // width to height; 0: a fixed height
    // Read when aspect is 0. The rejected queue leaves it at 0 because its card height comes from
    // the width.
    int gridHeight;
    int listHeight;
    QMargins listCard; // a list card inside its row
    int listPadding;

    // The values follow the order of the fields above, so a new field in between shifts the ones
    // after it.
    static QueueGeometry of(Queue queue)
    {
        if (queue == Queue::Rejected)
            return {400, 24, 40, 1.4, 0, 168, QMargins(0, 0, 0, 16), 20};
        return {450, 32, 32, 0, 196, 180, QMargins(16, 8, 16, 20), 0};
    }
};

// Sizes and paints the cards. It measures by the view's viewport rather than by the option's
// rectangle, and takes the row's data straight from the model, not through data().
class QueueCardDelegate : public QStyledItemDelegate
{
public:
    QueueCardDelegate(Queue queue, QueueRowsModel *model, QListView *view, ListEntrance *entrance)
        : QStyledItemDelegate(view), m_queue(queue), m_model(model), m_view(view), m_entrance(entrance) {}

    // Just stores the flag. The view does not notice that sizeHint now answers differently, so the
    // caller must have the items laid out again, as applyLayout does.
    void setGrid(bool grid) { m_grid = grid; }

    // The width of a grid card for the viewport's width: as many columns as cards of at most
    // the maximum width need. The list puts half the gap on each side of a card and pads the
    // viewport by the rest of the margin around the grid.
    static int gridCardWidth(const QueueGeometry &g, int viewportWidth)
    {
        // The number of columns is the viewport's width over a cell, rounded up, so cards shrink
        // below the maximum rather than grow past it. Pending at 1200: a cell is 450 + 32 = 482,
        // (1200 + 481) / 482 gives 3 columns, and 1200 / 3 - 32 - 1 = 367. The 1 taken off keeps
        // the row under the full width: 3 × (367 + 32) = 1197.
        const int cell = g.maxWidth + g.gap;
        const int columns = std::max(1, (viewportWidth + cell - 1) / cell);
        return std::max(1, viewportWidth / columns - g.gap - 1);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QueueGeometry g = QueueGeometry::of(m_queue);
        const int width = m_view->viewport()->width();
        if (m_grid) {
            // At a viewport of 1200 a pending card is 367 by 196. A rejected one is 1200 / 3 - 24
            // - 1 = 375 wide and 375 / 1.4, rounded to 268, high.
            const int w = gridCardWidth(g, width);
            return {w, g.aspect > 0 ? qRound(w / g.aspect) : g.gridHeight};
        }
        // The margins above and below belong to the row, and paint takes them off again: 168 + 16
        // = 184 for rejected, 180 + 8 + 20 = 208 for the others.
        return {width, g.listHeight + g.listCard.top() + g.listCard.bottom()};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const queue_card::Parts c = queue_card::partsOf(m_queue, m_model->at(index.row()));
        const QColor tone = typeColor(m_queue, c.type);
        // begin and end enclose the whole card, and the save and restore of this method lie inside
        // them, so the pairs must stay nested in this order.
        m_entrance->begin(p, index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QMargins m = QueueGeometry::of(m_queue).listCard;
        // In the grid the view's spacing parts the cards, so the card fills its rectangle. In the
        // list the row includes the margins that sizeHint added.
        const QRect cardRect = m_grid ? option.rect : option.rect.marginsRemoved(m);
        p->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
        p->drawRoundedRect(cardRect, 14, 14);
        const QRect inner = cardRect.adjusted(16, 14, -16, -12);
        if (m_queue == Queue::Rejected)
            paintRejected(p, c, tone, inner);
        else
            paintDecided(p, c, tone, inner);
        p->restore();
        ListEntrance::end(p);
    }

private:
    static QFont face(int px, bool bold)
    {
        QFont f;
        f.setPixelSize(px);
        f.setBold(bold);
        return f;
    }
    // Leaves the icon font and the colour on the painter, so text drawn afterwards needs its own
    // font and pen set again, as the callers do.
    static void glyph(QPainter *p, const QString &name, const QRect &box, const QColor &colour, int px)
    {
        p->setFont(icons::font(px));
        p->setPen(colour);
        p->drawText(box, Qt::AlignCenter, icons::glyph(name));
    }
    // The text has the full colour and the fill the same colour at alpha 30, about 12%.
    static pill::Style tinted(const QColor &c, int height = 22)
    {
        pill::Style st;
        st.background = QColor(c.red(), c.green(), c.blue(), 30);
        st.foreground = c;
        st.height = height;
        return st;
    }
    static void line(QPainter *p, int left, int right, int y)
    {
        p->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p->drawLine(left, y, right, y);
    }
    // The clock (or shield) with the label at the left, the pill at the right.
    static QRect footer(QPainter *p, const queue_card::Parts &c, const QRect &row, const QColor &labelColour, const pill::Style &pillStyle)
    {
        // The pill is painted first because its left edge decides how much room the label has.
        // With a pill that starts 255 from the row's left, the label gets 255 - 8 - 24 = 223 and
        // is cut with an ellipsis beyond that.
        p->setFont(face(10, true));
        const QRect pillRect = pill::paint(p, row, c.pill, pillStyle, Qt::AlignRight);
        glyph(p, c.footerIcon, QRect(row.left(), row.top(), 18, row.height()), labelColour, 16);
        p->setFont(face(12, false));
        p->setPen(labelColour);
        const int textLeft = row.left() + 24;
        const int textWidth = pillRect.left() - 8 - textLeft;
        p->drawText(QRect(textLeft, row.top(), textWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.footer, Qt::ElideRight, textWidth));
        return pillRect;
    }

    // Pending and approved: the person tile beside the name and code, the product panel with
    // the type badge, then the footer.
    void paintDecided(QPainter *p, const queue_card::Parts &c, const QColor &tone, const QRect &inner) const
    {
        // The tile is 44 square and sets the lines beside it: the name 2 below its top, the code
        // 24 below it, both cut at the card's inner right edge.
        const QRect tile(inner.left(), inner.top(), 44, 44);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(tone.red(), tone.green(), tone.blue(), 28));
        p->drawRoundedRect(tile, 12, 12);
        glyph(p, QStringLiteral("person"), tile, tone, 24);
        const int textLeft = tile.right() + 12;
        const int textWidth = inner.right() - textLeft;
        p->setFont(face(15, true));
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        p->drawText(QRect(textLeft, tile.top() + 2, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.name, Qt::ElideRight, textWidth));
        p->setFont(face(12, false));
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(QRect(textLeft, tile.top() + 24, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.code, Qt::ElideRight, textWidth));
        const QRect panel(inner.left(), tile.bottom() + 12, inner.width(), 54);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xF8, 0xFA, 0xFC));
        p->drawRoundedRect(panel, 10, 10);
        const QRect panelInner = panel.adjusted(12, 8, -12, -8);
        p->setFont(face(11, true));
        // Painted before the product texts, as they end 8 short of the badge. A longer type, such
        // as ASSOCIATE-CLIENT, therefore leaves the product label less room.
        const QRect badge = pill::paint(p, panelInner, c.badge, tinted(tone), Qt::AlignRight);
        const int labelWidth = badge.left() - 8 - panelInner.left();
        p->setFont(face(10, true));
        p->setPen(QColor(0x94, 0xA3, 0xB8));
        p->drawText(QRect(panelInner.left(), panelInner.top(), labelWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("PRODUCT"));
        p->setFont(face(13, true));
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        p->drawText(QRect(panelInner.left(), panelInner.top() + 16, labelWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.product, Qt::ElideRight, labelWidth));
        // In the grid the footer is tied to the bottom of the card; in the list it follows the
        // panel. Measured from the inner top, the list's starts at 43 + 12 + 53 + 14 = 122, while
        // in a grid card 196 high, with 170 inside the padding, it starts at 145. The divider
        // stands 6 above in both.
        const int footTop = m_grid ? inner.bottom() - 24 : panel.bottom() + 14;
        line(p, inner.left(), inner.right(), footTop - 6);
        const bool approved = m_queue == Queue::Approved;
        const QColor label = approved ? QColor(0xFF00B853) : QColor(0x64, 0x74, 0x8B);
        footer(p, c, QRect(inner.left(), footTop, inner.width(), 24), label, tinted(approved ? QColor(0xFF00B853) : QColor(0xFF004B93)));
    }

    // Rejected: the type badge and a chevron, the name, the code, a divider, the product with
    // its "REJECTED" pill, then when it was requested.
    void paintRejected(QPainter *p, const queue_card::Parts &c, const QColor &tone, const QRect &inner) const
    {
        p->setFont(face(11, true));
        // The box is 24 narrower than the card's inside, which keeps the badge clear of the
        // chevron at the right.
        pill::paint(p, QRect(inner.left(), inner.top(), inner.width() - 24, 22), c.badge, tinted(tone), Qt::AlignLeft);
        glyph(p, QStringLiteral("chevron_right"), QRect(inner.right() - 20, inner.top(), 20, 22), QColor(0x94, 0xA3, 0xB8), 20);
        p->setFont(face(15, true));
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        p->drawText(QRect(inner.left(), inner.top() + 28, inner.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.name, Qt::ElideRight, inner.width()));
        p->setFont(face(12, false));
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(QRect(inner.left(), inner.top() + 52, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.code, Qt::ElideRight, inner.width()));
        line(p, inner.left(), inner.right(), inner.top() + 78);
        // The offsets in this card are fixed from the top, in grid and list alike. The product row
        // covers 86 to 109 and the date line below 117 to 136, which fits the 142 that a list card
        // 168 high has inside its padding.
        const QRect productRow(inner.left(), inner.top() + 86, inner.width(), 24);
        p->setFont(face(10, true));
        // The pill comes before the product name because the name ends 8 short of it, after 24 at
        // the left for the icon.
        const QRect rejected = pill::paint(p, productRow, c.pill, tinted(QColor(0xDC, 0x14, 0x3C)), Qt::AlignRight);
        glyph(p, QStringLiteral("inventory_2"), QRect(productRow.left(), productRow.top(), 18, productRow.height()), QColor(0x64, 0x74, 0x8B), 16);
        p->setFont(face(13, true));
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        const int productWidth = rejected.left() - 8 - (productRow.left() + 24);
        p->drawText(QRect(productRow.left() + 24, productRow.top(), productWidth, productRow.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.product, Qt::ElideRight, productWidth));
        const QRect when(inner.left(), productRow.bottom() + 8, inner.width(), 20);
        glyph(p, c.footerIcon, QRect(when.left(), when.top(), 18, when.height()), QColor(0x64, 0x74, 0x8B), 16);
        p->setFont(face(12, false));
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(when.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(c.footer, Qt::ElideRight, when.width() - 24));
    }

    Queue m_queue;
    QueueRowsModel *m_model;
    QListView *m_view;
    ListEntrance *m_entrance;
    // Set from applyLayout; it decides the size of a card, whether the list margins are taken off
    // and where the footer stands.
    bool m_grid = false;
};


// Builds the widgets, connects them to the controller and ends with applyLayout and render. Both
// use the tabs, strip, list, delegate, entrance and state view, so they come after these have been
// made.
ClientQueueScreen::ClientQueueScreen(Queue queue, QWidget *parent) : QWidget(parent), m_queue(queue)
{
    setObjectName(QStringLiteral("clientQueue"));
    // The controller may already hold rows and filters when the screen opens, so the code below
    // takes its starting state from it instead of assuming an empty queue.
    m_controller = client_queues::obtain(queue);
    m_model = new QueueRowsModel(this);
    // Made without a parent, because its holder differs: the rejected queue puts it straight into
    // this screen, the other two pass it to the portal shell at the end.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("queueContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("queueHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // Pending: brand blue to 0xFF1E3C72; approved: green to 0xFF006400; rejected: 0xFF8B0000
    // to crimson.
    const QString gradient = queue == Queue::Pending    ? QStringLiteral("stop:0 #004B93,stop:1 #1E3C72")
                             : queue == Queue::Approved ? QStringLiteral("stop:0 #00B853,stop:1 #006400")
                                                        : QStringLiteral("stop:0 #8B0000,stop:1 #DC143C");
    header->setStyleSheet(QStringLiteral("#queueHeader{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,%1);} QLabel{color:white;}")
                              .arg(gradient));
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(20, 14, 20, 14);
    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *caption = new QLabel(queue == Queue::Pending    ? QStringLiteral("Approvals")
                               : queue == Queue::Approved ? QStringLiteral("Management")
                                                          : QStringLiteral("MANAGEMENT"),
                               header);
    auto *title = new QLabel(titleOf(queue), header);
    title->setStyleSheet(QStringLiteral("color:white;font-size:20px;font-weight:800;"));
    titles->addWidget(caption);
    titles->addWidget(title);
    if (queue == Queue::Rejected) {
        // A back arrow at the left closes the screen.
        auto *back = new QPushButton(header);
        back->setObjectName(QStringLiteral("queueBack"));
        back->setToolTip(QStringLiteral("Back"));
        back->setIcon(icons::icon(QStringLiteral("arrow_back"), Qt::white, 22));
        page_back::attach(back);
        back->setIconSize(QSize(22, 22));
        back->setFlat(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;padding:4px;}"));
        // The navigator is looked up at the click, not while the screen is being built; without
        // one the click does nothing.
        connect(back, &QPushButton::clicked, this, [this] {
            if (Navigator *nav = Navigator::of(this))
                nav->closeRoute(this);
        });
        top->addWidget(back, 0, Qt::AlignVCenter);
    }
    top->addLayout(titles);
    top->addStretch(1);
    // The category tabs stand in the header when wide; the strip under it takes their place
    // when narrow.
    m_tabsBox = new QWidget(header);
    auto *tabs = new QHBoxLayout(m_tabsBox);
    tabs->setContentsMargins(0, 0, 0, 0);
    for (const QString &c : kCategories) {
        auto *chip = new QPushButton(c.toUpper(), m_tabsBox);
        // render tells the header tabs from the strip's chips by this prefix, since both are in
        // m_chips and just the tabs are animated. The category property is what it compares with
        // the filter.
        chip->setObjectName(QStringLiteral("category_") + c);
        chip->setProperty("category", c);
        chip->setCheckable(true);
        // How far the tab is towards the selected look. It has to match the style sheet set next,
        // because the first animation starts from it.
        chip->setProperty("fill", 0.0);
        chip->setStyleSheet(tabCss(0));
        connect(chip, &QPushButton::clicked, this, [this, c] { m_controller->setCategoryFilter(c); });
        m_chips.append(chip);
        tabs->addWidget(chip);
    }
    top->addWidget(m_tabsBox);
    auto *hub = new QPushButton(QStringLiteral("⚙ Filter Hub"), header);
    hub->setObjectName(QStringLiteral("queueFilterHub"));
    hub->setToolTip(QStringLiteral("Filter Hub"));
    hub->setStyleSheet(QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,40);border:none;border-radius:10px;padding:6px 12px;font-weight:700;}"));
    connect(hub, &QPushButton::clicked, this, [this] { detach(openFilterHub()); });
    top->addWidget(hub);
    hl->addLayout(top);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("queueSearch"));
    m_search->setPlaceholderText(queue_rules::searchHint(queue));
    m_search->setStyleSheet(
        QStringLiteral(
            "QLineEdit{background:white;border-radius:10px;padding:8px;color:#1E293B;}") +
        theme::offFieldRule(QStringLiteral("QLineEdit")));
    // Set before textChanged is connected, so that restoring the held search does not send it back
    // to the controller.
    m_search->setText(m_controller->filters().search);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { m_controller->setSearchQuery(t); });
    // Typing filters the rows already held, while Enter loads them again. The rejected queue has
    // no reload on Enter.
    if (queue != Queue::Rejected)
        connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(m_controller->refreshData()); });
    searchRow->addWidget(m_search, 1);
    m_clear = new QPushButton(QStringLiteral("✕"), header);
    m_clear->setObjectName(QStringLiteral("queueClear"));
    m_clear->setToolTip(queue == Queue::Rejected ? QStringLiteral("Clear Filters") : QStringLiteral("Clear All"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_controller->clearFilters(); });
    searchRow->addWidget(m_clear);
    hl->addLayout(searchRow);
    col->addWidget(header);
    auto *sub = new QHBoxLayout;
    sub->setContentsMargins(20, 10, 16, 4);
    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("queueCount"));
    // The rejected count is a red pill.
    m_count->setStyleSheet(queue == Queue::Rejected
                               ? QStringLiteral("color:#DC143C;background:rgba(220,20,60,0.10);border-radius:11px;padding:3px 10px;"
                                                "font-weight:800;font-size:11px;")
                               : QStringLiteral("color:#334155;font-weight:700;"));
    sub->addWidget(m_count);
    sub->addStretch(1);
    m_stripBox = new QWidget(content);
    auto *strip = new QHBoxLayout(m_stripBox);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(6);
    for (const QString &c : kCategories) {
        auto *chip = new QPushButton(c.toUpper(), m_stripBox);
        chip->setObjectName(QStringLiteral("strip_") + c);
        chip->setProperty("category", c);
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#64748B;border:1px solid #E2E8F0;border-radius:12px;padding:4px 10px;font-size:11px;}"
                                           "QPushButton:checked{background:%1;color:white;border-color:%1;font-weight:700;}").arg(accent(queue)));
        connect(chip, &QPushButton::clicked, this, [this, c] { m_controller->setCategoryFilter(c); });
        // Joins the header tabs in m_chips, so one loop in render keeps both sets checked alike
        // and a change between wide and narrow needs no update of the selection.
        m_chips.append(chip);
        strip->addWidget(chip);
    }
    sub->addWidget(m_stripBox);
    col->addLayout(sub);
    m_stack = new QStackedWidget(content);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("queueRows"));
    m_list->setModel(m_model);
    // This timing is replaced when applyLayout runs at the end of the constructor. The entrance
    // has to exist before the delegate, which calls it for each card it paints.
    m_entrance = new ListEntrance(m_list, {400, 0, -1, 20});
    connect(m_model, &QAbstractItemModel::modelReset, m_entrance, [this] { m_entrance->start(); });
    m_delegate = new QueueCardDelegate(queue, m_model, m_list, m_entrance);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setStyleSheet(QStringLiteral("QListView{background:#F8FAFC;}"));
    pull_to_refresh::attach(m_list, [this] { detach(m_controller->refreshData()); });
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { detach(openRow(i.row())); });
    // The order of the three pages matters: 0 is the rows, 1 the empty queue, 2 rows held but
    // filtered out. render sets the page by number and shownState reads it back the same way.
    m_stack->addWidget(m_list);
    auto *empty = new QWidget;
    {
        auto *l = new QVBoxLayout(empty);
        l->addStretch(1);
        QString t, b;
        switch (queue) {
        case Queue::Pending:
            t = QStringLiteral("All Caught Up");
            b = QStringLiteral("There are no pending approvals at the moment. You're completely up to date!");
            break;
        case Queue::Approved:
            t = QStringLiteral("No Approved Clients");
            b = QStringLiteral("No clients have been approved yet. Check the pending list to start approving!");
            break;
        case Queue::Rejected:
            t = QStringLiteral("No Rejected Clients");
            b = QStringLiteral("All good! There are no rejected clients recorded.");
            break;
        }
        if (queue == Queue::Pending) {
            // A large sparkle in a grey circle.
            auto *sparkle = new QLabel(icons::glyph(QStringLiteral("auto_awesome")), empty);
            sparkle->setObjectName(QStringLiteral("queueEmptyIcon"));
            sparkle->setFont(icons::font(48));
            sparkle->setAlignment(Qt::AlignCenter);
            sparkle->setFixedSize(104, 104);
            sparkle->setStyleSheet(QStringLiteral("color:#94A3B8;background:#EEF2F7;border-radius:52px;"));
            l->addWidget(sparkle, 0, Qt::AlignHCenter);
            l->addSpacing(12);
        }
        l->addWidget(plain(t, QStringLiteral("font-size:18px;font-weight:800;color:#1E293B;"), empty, QStringLiteral("queueEmptyTitle")));
        l->addWidget(plain(b, QStringLiteral("color:#64748B;"), empty));
        l->addSpacing(12);
        // Outlined with a back arrow; the rejected queue's with a dashboard icon.
        auto *back = new QPushButton(queue == Queue::Rejected ? QStringLiteral("Back to Dashboard") : QStringLiteral("BACK TO DASHBOARD"), empty);
        back->setObjectName(QStringLiteral("queueEmptyBack"));
        back->setIcon(icons::icon(queue == Queue::Rejected ? QStringLiteral("dashboard") : QStringLiteral("arrow_back"),
                                  QColor(accent(queue)), 18));
        page_back::attach(back);
        back->setCursor(Qt::PointingHandCursor);
        back->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:white;border:1.5px solid %1;border-radius:10px;"
                                           "padding:8px 16px;font-weight:700;}").arg(accent(queue)));
        connect(back, &QPushButton::clicked, this, [this] {
            if (Navigator *nav = Navigator::of(this))
                nav->closeRoute(this);
        });
        l->addWidget(back, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_stack->addWidget(empty);
    // Kept apart from the empty page because the way out differs: here there are rows, and
    // clearing the filters brings them back.
    auto *excluded = new QWidget;
    {
        auto *l = new QVBoxLayout(excluded);
        l->addStretch(1);
        l->addWidget(plain(QStringLiteral("No request matches these filters"), QStringLiteral("font-size:16px;font-weight:700;color:#1E293B;"),
                           excluded, QStringLiteral("queueExcluded")));
        auto *clear = new QPushButton(QStringLiteral("Clear"), excluded);
        clear->setObjectName(QStringLiteral("queueExcludedClear"));
        connect(clear, &QPushButton::clicked, this, [this] { m_controller->clearFilters(); });
        l->addWidget(clear, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_stack->addWidget(excluded);
    // A load shows the loading animation (40, in the queue's accent) in the middle, alone.
    m_state = new LoadedStateView(m_stack, content);
    m_state->setObjectName(QStringLiteral("queueState"));
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("queueLoading"));
    auto *ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new AppLoader(40, QColor(accent(queue)), loading), 0, Qt::AlignCenter);
    ll->addStretch(1);
    m_state->setLoadingWidget(loading);
    // A reload of the rows held shows the animation too, except on the rejected queue, which
    // keeps its rows on show; a failed one brings them back under the not-current notice.
    m_state->setReloadShowsLoading(queue != Queue::Rejected);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(m_controller->refreshData()); });
    col->addWidget(m_state, 1);
    // The rows the queue holds from before this screen are an answer of its view.
    if (!m_controller->clients().isEmpty())
        m_state->succeed(m_state->begin(), 1);
    // With this screen as the receiver the connection ends when it is destroyed, so a controller
    // that lives on does not call into it.
    connect(m_controller.get(), &ClientQueueController::changed, this, &ClientQueueScreen::render);
    // The state block's notice or error carries the failure.
    connect(m_controller.get(), &ClientQueueController::failed, this,
            [this](const QString &m) { m_state->fail(m_stateLoad, m); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (queue == Queue::Rejected) {
        // A page of its own: the notification strip, then the header with its back arrow.
        root->addWidget(new NotificationCategoryBar(this));
        // The content gets this screen as parent here; in the other branch the shell's builder
        // takes it over.
        content->setParent(this);
        root->addWidget(content, 1);
    } else {
        PortalPageShell::Options o;
        o.title = titleOf(queue);
        o.builder = lms_frame::holding(content);
        o.onRefresh = [this]() -> QCoro::Task<> { return m_controller->refreshData(); };
        root->addWidget(new PortalPageShell(o, this));
    }
    // openRow checks the range itself, so with no cards shown this does nothing.
    screen_openers::declare(this, QStringLiteral("first request"), [this] { detach(openRow(0)); });
    screen_openers::declare(this, QStringLiteral("filter hub"), [this] { detach(openFilterHub()); });
    // Needed once by hand, since resizeEvent acts just on a change between narrow and wide. It
    // also sets the timing and sizes before render puts the first rows into the model.
    applyLayout(false);
    render();
}

// Shared by the screens of this class and read when an animation starts, so a new value does not
// alter one already running.
int ClientQueueScreen::s_tabAnimationMs = 200;

void ClientQueueScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The whole window is measured, not this widget: 899 gives the list, 900 the grid. Comparing
    // with m_wide keeps the layout from being redone at each step of a resize on the same side of
    // the limit.
    const bool wide = window()->width() >= 900;
    if (wide != m_wide)
        applyLayout(wide);
}

void ClientQueueScreen::applyLayout(bool wide)
{
    m_wide = wide;
    // Only the pending queue has category tabs (wide) or the strip of chips (narrow).
    m_tabsBox->setVisible(wide && m_queue == Queue::Pending);
    m_stripBox->setVisible(!wide && m_queue == Queue::Pending);
    // Goes before doItemsLayout below, which asks the delegate for sizes under the new mode.
    m_delegate->setGrid(wide);
    // Pending and approved: the grid from 30 below, 400 ms plus 100 ms per card before; the list
    // from 20 below, 400 ms. Rejected, both: from 30 below, 400 ms plus 50 per card (at most
    // 400 more), easing out quintic.
    if (m_queue == Queue::Rejected)
        m_entrance->setTiming({400, 50, 400, 30, QEasingCurve::OutQuint});
    else
        m_entrance->setTiming(wide ? ListEntrance::Timing{400, 100, -1, 30} : ListEntrance::Timing{400, 0, -1, 20});
    const QueueGeometry g = QueueGeometry::of(m_queue);
    m_list->setFlow(wide ? QListView::LeftToRight : QListView::TopToBottom);
    m_list->setWrapping(wide);
    // The view puts the spacing on all sides of a card, so half the gap from each of two
    // neighbours makes the whole. Pending has 16 + 16 = 32 between cards and 16 of spacing plus 16
    // of padding around the grid; rejected has 12 + 12 = 24 between and 12 + 28 = 40 around.
    m_list->setSpacing(wide ? g.gap / 2 : 0);
    m_list->setStyleSheet(QStringLiteral("QListView{background:#F8FAFC;padding:%1px;}")
                              .arg(wide ? g.around - g.gap / 2 : g.listPadding));
    // A grid card's width follows the list's width, so its size is asked each layout.
    m_list->setUniformItemSizes(!wide);
    // Lays the items out now, as nothing else tells the view that the delegate's answers have
    // changed.
    m_list->doItemsLayout();
}

// Opens the filter hub and waits until it is closed. Choices take effect at once through the
// controller; the Apply button merely closes the hub, and closing it another way does not undo
// them. m_hub is set while it is open, so a second call returns without opening another.
QCoro::Task<> ClientQueueScreen::openFilterHub()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || m_hub)
        co_return;
    QPointer<ClientQueueScreen> self(this);
    auto *hub = new QWidget;
    hub->setObjectName(QStringLiteral("filterHub"));
    m_hub = hub;
    auto *col = new QVBoxLayout(hub);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Filter Hub"), hub);
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:800;color:#1E293B;"));
    head->addWidget(title);
    head->addStretch(1);
    auto *reset = new QPushButton(QStringLiteral("Reset All"), hub);
    reset->setObjectName(QStringLiteral("hubReset"));
    reset->setFlat(true);
    connect(reset, &QPushButton::clicked, this, [this] { m_controller->clearFilters(); });
    head->addWidget(reset);
    col->addLayout(head);
    auto *catTitle = new QLabel(QStringLiteral("Client Category"), hub);
    catTitle->setStyleSheet(QStringLiteral("font-weight:700;color:#334155;"));
    col->addWidget(catTitle);
    auto *chips = new QHBoxLayout;
    QList<QPushButton *> hubChips;
    for (const QString &c : kCategories) {
        auto *chip = new QPushButton(c.toUpper(), hub);
        chip->setObjectName(QStringLiteral("hub_") + c);
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#334155;border:1px solid #E2E8F0;border-radius:12px;padding:5px 12px;}"
                                           "QPushButton:checked{background:#004B93;color:white;border-color:#004B93;font-weight:700;}"));
        connect(chip, &QPushButton::clicked, this, [this, c] { m_controller->setCategoryFilter(c); });
        hubChips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    auto *typeTitle = new QLabel(QStringLiteral("Filter by Type"), hub);
    typeTitle->setStyleSheet(QStringLiteral("font-weight:700;color:#334155;"));
    col->addWidget(typeTitle);
    auto *type = new QComboBox(hub);
    type->setObjectName(QStringLiteral("typeFilter"));
    type->setToolTip(QStringLiteral("Select Type"));
    // The empty value means no type filter, the same as an empty Filters::type.
    type->addItem(QStringLiteral("All Types"), QString());
    type->addItem(QStringLiteral("Client"), QStringLiteral("client"));
    type->addItem(QStringLiteral("Associate"), QStringLiteral("associate"));
    type->addItem(QStringLiteral("Associate + Client"), QStringLiteral("associate-client"));
    // activated comes from the user's choice and not from setCurrentIndex, so the sync below can
    // move the box without writing the filter back.
    connect(type, &QComboBox::activated, this, [this, type](int i) { m_controller->setTypeFilter(type->itemData(i).toString()); });
    col->addWidget(type);
    col->addSpacing(8);
    auto *apply = new QPushButton(QStringLiteral("Apply Filters"), hub);
    apply->setObjectName(QStringLiteral("hubApply"));
    apply->setMinimumHeight(40);
    // Its own padding: the application's button padding would leave the text no room in 40 px.
    apply->setStyleSheet(QStringLiteral("QPushButton{background:#004B93;color:white;border:none;border-radius:10px;"
                                        "font-weight:700;padding:8px 16px;}"));
    col->addWidget(apply);
    // The hub follows the filters while it is open ("Reset All" shows at once).
    const auto sync = [this, hubChips, type] {
        const auto &f = m_controller->filters();
        for (QPushButton *chip : hubChips)
            chip->setChecked(chip->objectName() == QStringLiteral("hub_") + f.category);
        // findData answers -1 for a type that is not in the box, and max turns that into 0, "All
        // Types".
        type->setCurrentIndex(std::max(0, type->findData(f.type)));
    };
    sync();
    // The hub is the context, so the connection, and with it the captured chips and box, is not
    // used after the hub is destroyed.
    connect(m_controller.get(), &ClientQueueController::changed, hub, sync);
    // Wide windows show the hub as a dialog of at most 500, narrow ones as a sheet. Both branches
    // wait here for it to close, and each ties Apply to its own way of closing.
    if (m_wide) {
        auto *dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("filterHubDialog"));
        dialog->setWindowTitle(QStringLiteral("Filter Hub"));
        dialog->setMaximumWidth(500);
        dialog->resize(500, dialog->sizeHint().height());
        auto *dl = new QVBoxLayout(dialog);
        dl->setContentsMargins(0, 0, 0, 0);
        // From here the dialog owns the hub, which was made without a parent.
        hub->setParent(dialog);
        dl->addWidget(hub);
        connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
        QCoro::Task<int> showing = nav->showDialog(dialog, QStringLiteral("filterHub"));
        co_await std::move(showing);
    } else {
        SheetHost *sheet = SheetHost::open(this, hub);
        connect(apply, &QPushButton::clicked, sheet, [sheet] { sheet->done(); });
        QCoro::Task<QVariant> waiting = sheet->result();
        co_await std::move(waiting);
    }
    // The screen can be gone by the time the hub closes; its members may then no longer be
    // touched.
    if (self)
        m_hub = nullptr;
}

bool ClientQueueScreen::isLoading() const
{
    return m_controller->isLoading();
}

// Loading is tested first, because the stack keeps a page number of its own underneath the loading
// animation. A reload that leaves the rows on show reports the page, not "loading".
QString ClientQueueScreen::shownState() const
{
    if (m_state->phase() == LoadedStateView::Phase::Loading && !m_state->showsRows())
        return QStringLiteral("loading");
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("rows");
    case 1: return QStringLiteral("empty");
    default: return QStringLiteral("excluded");
    }
}

QString ClientQueueScreen::countText() const
{
    // isHidden tells whether the label itself was hidden by render. isVisible would also be false
    // while the window is not shown yet, and the text would then be lost.
    return m_count->isHidden() ? QString() : m_count->text();
}

// Rebuilds what is on show from the controller, whatever has changed there. It runs on each
// changed signal, so the steps below leave alone what already fits, such as a running tab
// animation or the search text.
void ClientQueueScreen::render()
{
    const auto &f = m_controller->filters();
    // Comes before the animation loop, which takes its goal from isChecked.
    for (QPushButton *chip : m_chips)
        chip->setChecked(chip->property("category").toString() == f.category);
    // The selected look moves between the header tabs over 200 ms.
    for (QPushButton *tab : m_chips) {
        if (!tab->objectName().startsWith(QLatin1String("category_")))
            continue;
        const qreal target = tab->isChecked() ? 1.0 : 0.0;
        // A tab already heading for this look is left alone; otherwise each render during the
        // animation would start it again. On the first pass the property is not set yet, so the
        // tab goes on.
        if (tab->property("target").isValid() && tab->property("target").toReal() == target)
            continue;
        // Starts from the look the tab has now: one turned back at 0.4 fades from 0.4 to 0,
        // without a jump.
        const qreal from = tab->property("fill").toReal();
        tab->setProperty("target", target);
        // Stops an animation still under way, so that two do not write the same tab. Deleting null
        // when there is none is harmless.
        delete tab->findChild<QVariantAnimation *>(QStringLiteral("tabAnimation"));
        // On the first render this ends it for the unselected tabs, which stand at 0 with a target
        // of 0; the selected one animates from 0 to 1.
        if (from == target)
            continue;
        auto *anim = new QVariantAnimation(tab);
        anim->setObjectName(QStringLiteral("tabAnimation"));
        anim->setDuration(s_tabAnimationMs);
        anim->setStartValue(from);
        anim->setEndValue(target);
        connect(anim, &QVariantAnimation::valueChanged, tab, [tab](const QVariant &v) {
            tab->setProperty("fill", v.toReal());
            tab->setStyleSheet(tabCss(v.toReal()));
        });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Written just when it differs. During typing the two already agree, and setting the text
    // again would move the cursor to the end; after the filters are cleared they differ and the
    // box is emptied.
    if (m_search->text() != f.search)
        m_search->setText(f.search);
    m_clear->setVisible(f.any());
    const QList<QJsonObject> shown = m_controller->filteredClients();
    m_model->setRows(shown);
    // The controller's load is the state block's: over rows of an earlier answer it is a reload
    // of them (the queue's filters apply in memory), so its failure keeps them, not current.
    const bool loading = m_state->phase() == LoadedStateView::Phase::Loading;
    // Carries the controller's loading flag over to the state view when the two disagree, so a
    // render in the middle of a load, after a filter change for instance, does not begin a second
    // one. The ticket is kept in m_stateLoad for the matching succeed or fail. succeed is given 1
    // even for an empty answer, as the choice between rows, empty and excluded is made on m_stack
    // below.
    if (m_controller->isLoading() && !loading)
        m_stateLoad = m_controller->clients().isEmpty() ? m_state->begin() : m_state->beginReload();
    else if (!m_controller->isLoading() && loading)
        m_state->succeed(m_stateLoad, 1);
    // The phase is read again here, because begin, beginReload or succeed above may have changed
    // it.
    const bool spinner =
        m_state->phase() == LoadedStateView::Phase::Loading && !m_state->showsRows();
    // With 12 rows held and none passing the filters the page is 2; with none held at all it is 1,
    // whatever the filters say.
    int page = 0;
    if (shown.isEmpty())
        page = m_controller->clients().isEmpty() ? 1 : 2;
    m_stack->setCurrentIndex(page);
    const qsizetype n = shown.size();
    // Hidden on the empty and excluded pages and under the loading animation, so the number shown
    // belongs to cards in view. It counts the rows that pass: 3 of 12 gives "Found 3 results" on
    // the pending queue.
    m_count->setVisible(page == 0 && !spinner);
    switch (m_queue) {
    case Queue::Pending: m_count->setText(QStringLiteral("Found %1 results").arg(n)); break;
    case Queue::Approved: m_count->setText(QStringLiteral("Found %1 approved clients").arg(n)); break;
    case Queue::Rejected: m_count->setText(QStringLiteral("%1 REJECTED").arg(n)); break;
    }
}

// Opens the review of a shown card and waits until it is closed. row counts the filtered rows of
// the model, and one out of range is ignored.
QCoro::Task<> ClientQueueScreen::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    const QJsonObject r = m_model->at(row);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QPointer<ClientQueueScreen> self(this);
    // By way of a variant, so that a product sent as a number gives text too: 42 becomes "42",
    // where toString on the JSON value would give an empty string.
    const QString product = r.value(QStringLiteral("product")).toVariant().toString();
    // client_id may be a number or digits in a string; a missing one becomes 0. The product code
    // is put in upper case for the pending queue and passed as it is for the others.
    QVariantMap args{{approval_queues_routes::argClientId, r.value(QStringLiteral("client_id")).toVariant().toLongLong()},
                     {approval_queues_routes::argProduct, m_queue == Queue::Pending ? product.toUpper() : product},
                     {approval_queues_routes::argStatus, r.value(QStringLiteral("status")).toString()}};
    QCoro::Task<QVariant> pushing = nav->push(approval_queues_routes::review, args);
    co_await std::move(pushing);
    // The screen may have been closed while the review was open, so this check comes before
    // m_queue and m_controller are used.
    if (!self)
        co_return;
    // A decision taken in the review can change the pending and approved rows, so they are loaded
    // again; the rejected queue keeps the rows it has.
    if (m_queue != Queue::Rejected)
        detach(m_controller->refreshData());
}
