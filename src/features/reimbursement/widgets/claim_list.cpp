/*
 * Shows reimbursement claims as a scrolling list of cards whose heads are painted and whose bodies
 * are real widgets built only near the screen. The model holds rows that carry either a claim or a
 * ready widget, and the delegate paints each claim's head into a cached picture. The view keeps
 * open state, bodies and measured heights by claim id, and row heights by row number. Layouts,
 * scrolls, resizes and clicks lead to sync(), which builds and measures bodies within a time
 * budget, asks for a new layout if a height changed, and then places the widgets. A model reset
 * drops everything kept by row.
 */
#include "features/reimbursement/widgets/claim_list.h"

#include <QScopedValueRollback>

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/models/person_name.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {
// The card inside its row, and the room around what stands under its head.
constexpr int kCardInsetX = 4;
constexpr int kCardInsetY = 4;
constexpr int kBodyInsetX = 14;
// Added by rowHeight() only under a body taller than zero, so a card without a body ends right at
// its head.
constexpr int kBodyBottom = 12;
// An open card's body before it is first built.
constexpr int kOpenGuess = 260;
// Cards built beyond the screen's edges, so a short scroll finds them ready.
constexpr int kBuildMargin = 400;
// Building bodies may take this much of each frame; the rest wait for the next frame.
constexpr qint64 kBuildBudgetNs = 2'000'000;
// The length of one building turn in milliseconds, while the budget above is in nanoseconds: 2 ms
// of building in every 16 ms.
constexpr qint64 kFrameMs = 16;
// The drawn cards kept (cost counted in KB of pixels).
constexpr qsizetype kCacheBytes = 24 * 1024 * 1024;
} // namespace

ClaimListModel::ClaimListModel(QObject *parent) : QAbstractListModel(parent) {}

// Replaces the whole list through a model reset, not row by row. The view answers the reset by
// deleting its bodies and indexing the rows again, so row numbers held from before are no longer
// valid.
void ClaimListModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ClaimListModel::setClaims(const QList<QJsonObject> &claims)
{
    QList<Row> rows;
    rows.reserve(claims.size());
    for (const QJsonObject &c : claims)
        rows.append(Row{c, true, nullptr});
    setRows(std::move(rows));
}

// The three lookups by row accept any number: one out of range, such as -1, gives an empty claim,
// a null widget or false. An empty claim also marks a row that has nothing to paint or open.
QJsonObject ClaimListModel::claimAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).claim : QJsonObject();
}

QWidget *ClaimListModel::widgetAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).widget.data() : nullptr;
}

bool ClaimListModel::actionableAt(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).actionable;
}

// Searches from the top, so the first row wins if an id appears twice. Rows that hold a widget or
// an empty claim are passed over, a claim without a readable id never matches, and -1 means not
// found.
int ClaimListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows.at(i).widget && !m_rows.at(i).claim.isEmpty() &&
            reimb::idOf(m_rows.at(i).claim.value(QStringLiteral("id"))) == id)
            return i;
    return -1;
}

int ClaimListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClaimListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || m_rows.at(index.row()).claim.isEmpty())
        return {};
    const QJsonObject &c = m_rows.at(index.row()).claim;
    switch (role) {
    case ClaimRole:
        return c;
    case IdRole:
        return reimb::idOf(c.value(QStringLiteral("id"))).value_or(0);
    case Qt::DisplayRole:
        return reimb::str(c.value(QStringLiteral("title")));
    case Qt::ToolTipRole: {
        const QString status = c.value(QStringLiteral("status")).toString();
        if (status != u"PENDING" && status != u"RETURNED" && status != u"APPROVED")
            return {};
        // The tooltip names the step the claim stands at. A position of 5 is past the last of the
        // five steps, so it must be caught before it is used as an index into the step names.
        const reimb::RoadPosition pos = reimb::roadPosition(c);
        if (pos.position >= 5)
            return QStringLiteral("Paid");
        return (pos.stopped ? QStringLiteral("Sent back at ") : QStringLiteral("At ")) +
               reimb::roadSteps().at(pos.position);
    }
    default:
        return {};
    }
}

ClaimRowDelegate::ClaimRowDelegate(ClaimListView *view) : QStyledItemDelegate(view), m_view(view)
{
    // QCache counts in the unit of the cost given at insert, here KB, so the byte limit is divided
    // by 1024 and becomes 24576.
    m_cache.setMaxCost(kCacheBytes / 1024);
}

// Both the painting and the view use this rectangle, for the hover tint, the click area and the
// top of the body, so they stay aligned. A row 900 wide starting at 0 gives a head from x = 4 that
// is 892 wide.
QRect ClaimRowDelegate::headRect(const QRect &row)
{
    return QRect(row.left() + kCardInsetX, row.top() + kCardInsetY,
                 row.width() - 2 * kCardInsetX, kHead);
}

// The height comes from the view, which alone knows whether a body stands under the head. Without
// a view, as in warmUp(), a row is just the head and its insets.
QSize ClaimRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_view)
        return QSize(option.rect.width(), kHead + 2 * kCardInsetY);
    return QSize(m_view->viewport()->width(), m_view->rowHeight(index.row()));
}

void ClaimRowDelegate::clearCache()
{
    m_cache.clear();
}

// Paints sample cards into a throwaway picture so that fonts, glyphs and icons are loaded before
// the first real card needs them. It runs once per process, so a later call with another font does
// nothing.
void ClaimRowDelegate::warmUp(const QFont &font)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Every status (its pill, icon, progress and approved line) with every printable letter in
    // the title, the facts and the amounts, once with the claimant's initials as the badge.
    QString letters;
    for (char16_t ch = 0x20; ch < 0x7F; ++ch)
        letters += QChar(ch);
    QList<QJsonObject> claims;
    for (const char *status : {"DRAFT", "PENDING", "RETURNED", "APPROVED", "PAID", "REJECTED"})
        claims.append(QJsonObject{{"id", claims.size() + 1},
                                  {"status", QLatin1String(status)},
                                  {"full_name", letters},
                                  {"title", letters},
                                  {"claim_number", letters},
                                  {"category", "TRAVEL"},
                                  {"amount", 1234567.89},
                                  {"approved_amount", 1234567.89},
                                  {"expense_date", "2025-06-10"},
                                  {"items", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"amount", 1}},
                                                       QJsonObject{{"category", "MEALS"}, {"amount", 1},
                                                                   {"flags", QJsonArray{letters}}}}}});
    ClaimListModel model;
    model.setClaims(claims);
    // With no view the delegate can't ask for open state or heights, so paintCard() is called
    // directly with those flags given. This also keeps the sample cards out of any cache.
    ClaimRowDelegate delegate(nullptr);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QStyleOptionViewItem option;
    option.font = font;
    option.rect = QRect(0, 0, 900, kHead + 2 * kCardInsetY);
    // The same kind of picture the cards are drawn into.
    QPixmap picture((QSizeF(option.rect.size()) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    // Two passes cover both sides of the look: first the category icon, no flag pill, closed and
    // not hovered, then initials, the flag pill, open and hovered.
    for (const bool names : {false, true}) {
        ClaimListModel::Look look;
        look.showName = names;
        look.showFlagged = names;
        model.setLook(look);
        for (int row = 0; row < model.rowCount(); ++row) {
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            delegate.paintCard(&p, option, model.index(row, 0), names, names, names);
        }
    }
}

void ClaimRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ClaimListModel *>(index.model());
    // Widget rows draw themselves, so nothing is painted beneath them. The model type checked here
    // is also what lets paintCard() cast without checking again.
    if (!model || model->widgetAt(index.row()))
        return;
    // A card is drawn once into a picture and that is drawn again until it changes.
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool open = m_view && m_view->isOpen(index.row());
    const bool hasBody = m_view && m_view->bodyHeight(index.row()) > 0;
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Everything that changes the picture must be in this key or be followed by clearCache(). The
    // claim itself is not in it, only its row, which is why a model reset empties the cache. The
    // state is packed in bits: hovered and open without a body is 1 + 2 = 3.
    const CardKey key{index.row(), option.rect.size(),
                      quint8((hovered ? 1 : 0) | (open ? 2 : 0) | (hasBody ? 4 : 0)), dpr};
    if (const QPixmap *cached = m_cache.object(key)) {
        p->drawPixmap(option.rect.topLeft(), *cached);
        return;
    }
    QPixmap picture((QSizeF(option.rect.size()) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        // The inner block ends this painter before the picture is used as a source and copied
        // below.
        QPainter pp(&picture);
        QStyleOptionViewItem at = option;
        // The card is painted at the origin, not at its place in the viewport, so the same picture
        // serves wherever the row is scrolled to.
        at.rect = QRect(QPoint(0, 0), option.rect.size());
        paintCard(&pp, at, index, hovered, open, hasBody);
    }
    p->drawPixmap(option.rect.topLeft(), picture);
    // The cache takes ownership and may drop an entry at once if it costs too much, so the drawing
    // above uses the local picture. Four bytes a pixel over 1024 is a division by 256: 1024 by 64
    // pixels costs 256 KB. The cost is at least 1, so that tiny pictures count too.
    m_cache.insert(key, new QPixmap(picture), std::max<qsizetype>(1, picture.width() * picture.height() / 256));
}

void ClaimRowDelegate::paintCard(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index, bool hovered, bool open, bool hasBody) const
{
    const auto *model = static_cast<const ClaimListModel *>(index.model());
    const QJsonObject c = index.data(ClaimListModel::ClaimRole).toJsonObject();
    const ClaimListModel::Look &look = model->look();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect cardRect = option.rect.adjusted(kCardInsetX, kCardInsetY, -kCardInsetX, -kCardInsetY);
    QPainterPath card;
    // The half pixel inset centres the one pixel outline on whole pixels, which keeps the straight
    // edges sharp under antialiasing.
    card.addRoundedRect(QRectF(cardRect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p->fillPath(card, Qt::white);
    const QRect r = headRect(option.rect);
    if (hovered) {
        QPainterPath head;
        head.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 11, 11);
        p->fillPath(head, QColor(0xFFF8FAFC));
    }
    p->setPen(QPen(QColor(0xFFE3E9F2), 1));
    p->drawPath(card);
    // The divider separates the head from a body below it, so a closed card gets none even when it
    // has a body.
    if (hasBody && open)
        p->drawLine(r.left() + kBodyInsetX, r.bottom(), r.right() - kBodyInsetX, r.bottom());

    // The chevron: up while open.
    const QRect chevron(r.right() - 30, r.center().y() - 11, 22, 22);
    p->setFont(icons::font(20));
    p->setPen(QColor(0xFF64748B));
    p->drawText(chevron, Qt::AlignCenter,
                icons::glyph(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));

    const int x0 = r.left() + 10;

    const QString status = c.value(QStringLiteral("status")).toString();
    const QColor statusColor = reimb::statusColor(status);
    // Leading badge: the category icon, or the claimant's initials.
    const QRect badge(x0, r.center().y() - 19, 38, 38);
    if (look.showName) {
        p->setBrush(QColor(0xFF004B93).lighter(180));
        p->setPen(Qt::NoPen);
        p->drawEllipse(badge);
        QFont f = option.font;
        f.setBold(true);
        f.setPixelSize(14);
        p->setFont(f);
        p->setPen(QColor(0xFF004B93));
        p->drawText(badge, Qt::AlignCenter, person_name::personInitials(c));
    } else {
        QColor tint(0xFF004B93);
        tint.setAlphaF(0.08);
        p->setBrush(tint);
        tint.setAlphaF(0.16);
        p->setPen(QPen(tint, 1));
        p->drawRoundedRect(badge, 10, 10);
        p->setFont(icons::font(20));
        p->setPen(QColor(0xFF004B93));
        p->drawText(badge, Qt::AlignCenter,
                    icons::glyph(reimb::categoryIcon(c.value(QStringLiteral("category")))));
    }
    const int x = badge.right() + 12;

    // The amount column.
    QFont amountFont = option.font;
    amountFont.setBold(true);
    amountFont.setPixelSize(14);
    const QString claimed = reimb::moneyOf(c.value(QStringLiteral("amount")));
    QString approvedText;
    // The look decides when the approved line shows. From the status, only APPROVED and PAID
    // claims have it, and a missing approved amount falls back to the claimed one. Otherwise any
    // approved amount present is shown, whatever the status.
    if (look.approvedFromStatus) {
        if (status == u"APPROVED" || status == u"PAID") {
            const QJsonValue a = c.value(QStringLiteral("approved_amount"));
            approvedText = QStringLiteral("approved ") +
                           reimb::moneyOf(a.isNull() || a.isUndefined()
                                              ? c.value(QStringLiteral("amount"))
                                              : a);
        }
    } else {
        const QJsonValue a = c.value(QStringLiteral("approved_amount"));
        if (!a.isNull() && !a.isUndefined())
            approvedText = QStringLiteral("approved ") + reimb::moneyOf(a);
    }
    QFont small = option.font;
    small.setPixelSize(12);
    QFont smallBold = small;
    smallBold.setBold(true);
    // Both texts share one column as wide as the wider of them plus 6: with 70 and 110 pixels it
    // is 116. The approved text is measured in bold because it is drawn in bold.
    const int amountWidth =
        std::max(QFontMetrics(amountFont).horizontalAdvance(claimed),
                 QFontMetrics(smallBold).horizontalAdvance(approvedText)) + 6;
    const QRect amountRect(chevron.left() - 6 - amountWidth, r.top() + 10, amountWidth, r.height() - 20);
    p->setFont(amountFont);
    p->setPen(QColor(0xFF0F172A));
    p->drawText(amountRect, Qt::AlignRight | Qt::AlignTop, claimed);
    if (!approvedText.isEmpty()) {
        small.setBold(true);
        p->setFont(small);
        p->setPen(statusColor);
        p->drawText(amountRect, Qt::AlignRight | Qt::AlignBottom, approvedText);
        // The same font is used further down for the pills and the facts, so the bold must be
        // taken off again.
        small.setBold(false);
    }

    // Title line and the facts line.
    const int textRight = amountRect.left() - 12;
    QFont titleFont = option.font;
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::DemiBold);
    QString title = reimb::str(c.value(QStringLiteral("title")));
    if (look.showName) {
        const QString who = reimb::claimant(c);
        if (!who.isEmpty())
            title += QStringLiteral("  ·  ") + who;
    }
    p->setFont(titleFont);
    p->setPen(QColor(0xFF0F172A));
    const QRect titleRect(x, r.top() + 10, textRight - x, 20);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, titleRect.width()));

    int lx = x;
    const int ly = r.top() + 36;
    p->setFont(small);
    if (look.showStatus) {
        pill::Style st;
        st.height = 20;
        QColor bg = statusColor;
        bg.setAlphaF(0.12);
        st.background = bg;
        st.foreground = statusColor;
        st.leading = 16; // the status icon
        const QString label = reimb::statusLabel(c).toUpper();
        const QRect pr = pill::paint(p, QRect(lx, ly, textRight - lx, 20), label, st);
        p->save();
        p->setFont(icons::font(13));
        p->setPen(statusColor);
        p->drawText(QRect(pr.left() + st.padding - 2, pr.top(), 16, pr.height()), Qt::AlignCenter,
                    icons::glyph(reimb::statusIcon(status)));
        p->restore();
        lx = pr.right() + 8;
    }
    if (status == u"PENDING" || status == u"RETURNED" || status == u"APPROVED") {
        const reimb::RoadPosition pos = reimb::roadPosition(c);
        // Steps before the position are green, the current one is blue, or amber when the claim
        // was stopped there, and later ones are grey. At position 2 bars 0 and 1 are green and bar
        // 2 is current; at position 5 all are green.
        for (int i = 0; i < 5; ++i) {
            QColor col = i < pos.position   ? QColor(0xFF00B853)
                         : i == pos.position ? (pos.stopped ? QColor(0xFFD97706) : QColor(0xFF004B93))
                                             : QColor(0xFFCBD5E1);
            p->fillRect(QRect(lx + i * 17, ly + 8, 14, 4), col);
        }
        // Five bars of 14 with gaps of 3 take 85 pixels, and 6 more keep the facts clear of them.
        lx += 5 * 17 + 6;
    }
    QStringList facts;
    const QString number = reimb::str(c.value(QStringLiteral("claim_number")));
    if (!number.isEmpty())
        facts << number;
    QString category = reimb::str(c.value(QStringLiteral("category_display")));
    if (category.isEmpty())
        category = reimb::str(c.value(QStringLiteral("category")));
    if (!category.isEmpty())
        facts << category;
    const QString spent = reimb::spentOn(c.value(QStringLiteral("expense_date")));
    if (!spent.isEmpty())
        facts << QStringLiteral("spent ") + spent;
    if (reimb::breakdownShows(c))
        facts << reimb::detailsSummary(c);
    // The amber flag pill stands after the facts, at the right of the text column.
    const int flagged = look.showFlagged ? reimb::flaggedCount(c) : 0;
    int factsRight = textRight;
    if (flagged > 0) {
        pill::Style fs;
        fs.height = 20;
        fs.background = QColor(180, 83, 9, 23);
        fs.foreground = QColor(0xFFB45309);
        fs.leading = 15;
        const QString flagText = QString::number(flagged) + QStringLiteral(" flagged");
        const int w = pill::sizeFor(small, flagText, fs, p->device()).width();
        // Right after the facts, or at the column's end when the facts fill it.
        const int factsWidth = pill::textWidth(small, facts.join(QStringLiteral(" · ")), p->device()) + pill::kSlack;
        // With lx 200, a pill of 80 and a column ending at 600, facts of 150 put the pill at 358,
        // while facts of 500 hold it at 520. It never starts left of lx, even when the column is
        // too narrow for it.
        const int at = std::max(lx, std::min(lx + factsWidth + 8, textRight - w));
        const QRect fr = pill::paint(p, QRect(at, ly, w, 20), flagText, fs);
        p->save();
        p->setFont(icons::font(12));
        p->setPen(QColor(0xFFB45309));
        p->drawText(QRect(fr.left() + fs.padding - 2, fr.top(), 15, fr.height()), Qt::AlignCenter,
                    icons::glyph(QStringLiteral("warning_amber")));
        p->restore();
        // The facts give way to the pill: they end 6 pixels before it and are shortened there if
        // need be.
        factsRight = fr.left() - 6;
    }
    p->setPen(QColor(0xFF64748B));
    const QRect factsRect(lx, ly, std::max(0, factsRight - lx), 20);
    p->drawText(factsRect, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(facts.join(QStringLiteral(" · ")), Qt::ElideRight,
                                            factsRect.width()));
    p->restore();
}

// The view paints nothing behind the cards, so the parent's background shows between them. Row
// heights differ, hence no uniform item sizes, and scrolling is by pixel because an open card can
// be taller than the screen.
ClaimListView::ClaimListView(ClaimListModel *model, QWidget *parent)
    : QListView(parent), m_model(model)
{
    ClaimRowDelegate::warmUp(font());
    setModel(model);
    m_delegate = new ClaimRowDelegate(this);
    setItemDelegate(m_delegate);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent through the palette: a style sheet of its own would restyle every body put in.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    // A new set of rows: the built cards of claims that left go, the rest are built again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_delegate->clearCache();
        // Deleting through the guarded pointer is harmless when a body is already gone, since it
        // then reads as null.
        for (Body &b : m_bodies)
            delete b.widget.data();
        m_bodies.clear();
        m_heights.clear();
        m_widgetHeights.clear();
        indexRows();
        // The new rows' heads are laid out and drawn first; their bodies follow a frame later.
        m_frame.start();
        // Marking the budget of a turn just begun as spent makes a sync within the next 16 ms
        // build nothing and queue the rest.
        m_frameSpentNs = kBuildBudgetNs;
        scheduleSync();
    });
    indexRows();
}

// Rebuilds everything that is kept by row number, so it must run after each change of the rows and
// before heights or open states are asked for.
void ClaimListView::indexRows()
{
    const int rows = m_model->rowCount();
    m_widgetRows.clear();
    m_ids.resize(rows);
    for (int row = 0; row < rows; ++row) {
        if (m_model->widgetAt(row))
            m_widgetRows.append(row);
        m_ids[row] = reimb::idOf(m_model->rows().at(row).claim.value(QStringLiteral("id"))).value_or(-1 - row);
    }
    // Here -1 means not worked out yet. Zero can't serve for that, as it is a real answer in both
    // lists: no height, or closed.
    m_rowHeights.fill(-1, rows);
    m_rowOpen.fill(-1, rows);
}

// Layout asks for this often, so the sum is kept until something sets the entry back to -1. A body
// of 260 adds 272 to the head and its insets, and a body of 0 adds nothing.
int ClaimListView::rowHeight(int row) const
{
    if (row < 0 || row >= m_rowHeights.size())
        return 0;
    int &h = m_rowHeights[row];
    if (h < 0) {
        if (m_model->widgetAt(row)) {
            h = widgetRowHeight(row);
        } else {
            const int body = bodyHeight(row);
            h = 2 * kCardInsetY + ClaimRowDelegate::kHead + (body > 0 ? body + kBodyBottom : 0);
        }
    }
    return h;
}

// Takes new rules for building cards, so bodies and heights made under the old ones are dropped.
// The open map is shared with the caller, who can hand the same one in again to keep cards as the
// user left them; a null map is replaced by a fresh one. Heights of widget rows stay, since the
// factory has no part in them.
void ClaimListView::setCards(OpenCards open, StartsOpen startsOpen, BodyFactory body)
{
    m_open = open ? std::move(open) : std::make_shared<QHash<qint64, bool>>();
    m_startsOpen = std::move(startsOpen);
    m_factory = std::move(body);
    for (Body &b : m_bodies)
        delete b.widget.data();
    m_bodies.clear();
    m_heights.clear();
    m_rowHeights.fill(-1);
    m_rowOpen.fill(-1);
    scheduleDelayedItemsLayout();
    scheduleSync();
}

qint64 ClaimListView::idAt(int row) const
{
    return row >= 0 && row < m_ids.size() ? m_ids.at(row) : -1 - row;
}

// An entry in the shared map wins over the starting rule, and with neither the card is closed. The
// answer is kept per row, so whoever changes the map must also update or reset that row's entry,
// as setOpen() does.
bool ClaimListView::isOpen(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const ClaimListModel::Row &r = m_model->rows().at(row);
    if (r.widget || r.claim.isEmpty())
        return false;
    qint8 &known = m_rowOpen[row];
    if (known < 0) {
        // Kept by claim once the card is built; until then worked out from the claim.
        const auto it = m_open->constFind(idAt(row));
        known = it != m_open->constEnd() ? it.value()
                                         : m_startsOpen && m_startsOpen(r.claim, r.actionable);
    }
    return known > 0;
}

void ClaimListView::setOpen(int row, bool open)
{
    if (m_model->widgetAt(row) || m_model->claimAt(row).isEmpty() || isOpen(row) == open)
        return;
    const qint64 id = idAt(row);
    m_open->insert(id, open);
    m_rowOpen[row] = open;
    // The measured height belongs to the body in its former state. Without this the row would keep
    // that height until the new body is measured.
    m_heights.remove(id);
    m_rowHeights[row] = -1;
    // What the user opened is built at once.
    m_frame.invalidate();
    sync();
    // The rows below move by the new height.
    scheduleDelayedItemsLayout();
}

QWidget *ClaimListView::bodyOf(qint64 id) const
{
    const auto it = m_bodies.constFind(id);
    return it == m_bodies.constEnd() ? nullptr : it->widget.data();
}

// The width a body gets in place(): a viewport of 900 leaves 900 - 2 * (4 + 14) = 864. The two
// must agree, or bodies would be measured for one width and shown at another.
int ClaimListView::innerWidth() const
{
    return std::max(0, viewport()->width() - 2 * (kCardInsetX + kBodyInsetX));
}

// Wrapping content is asked for its height at the real width, and a negative answer falls back to
// the size hint. The result is never below the minimum size hint.
int ClaimListView::measure(QWidget *w) const
{
    w->ensurePolished();
    const int width = innerWidth();
    int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
    if (h < 0)
        h = w->sizeHint().height();
    return std::max(h, w->minimumSizeHint().height());
}

// A measured height comes first, and a measured 0 counts, meaning the card has no body. Until then
// an open card is guessed at 260, a closed one with actions at the closed guess, and others at 0,
// so the scroll range is roughly right before bodies exist.
int ClaimListView::bodyHeight(int row) const
{
    const qint64 id = idAt(row);
    const auto it = m_heights.constFind(id);
    if (it != m_heights.constEnd())
        return it.value();
    if (isOpen(row))
        return kOpenGuess;
    return m_model->actionableAt(row) ? m_closedGuess : 0;
}

// Gives a height even before sync() has recorded one, but doesn't store it. Recording is left to
// sync(), which compares with the stored value to learn that the layout must change.
int ClaimListView::widgetRowHeight(int row) const
{
    QWidget *w = m_model->widgetAt(row);
    if (!w)
        return 0;
    const auto it = m_widgetHeights.constFind(w);
    if (it != m_widgetHeights.constEnd())
        return it.value();
    w->ensurePolished();
    const int width = std::max(0, viewport()->width() - 2 * kCardInsetX);
    int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
    return std::max(h < 0 ? w->sizeHint().height() : h, 0) + 2 * kCardInsetY;
}

// Many requests in one turn of the event loop become a single sync. The flag is cleared before the
// call so that a request made during it is queued anew rather than lost.
void ClaimListView::scheduleSync()
{
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_syncQueued = false;
        sync();
    }, Qt::QueuedConnection);
}

// Asking the view for a row's rectangle can run a waiting layout, which calls back here through
// updateGeometries(). The guard turns such a nested call away while bodies are being built and
// measured.
void ClaimListView::sync()
{
    if (m_syncing || !m_model)
        return;
    m_syncing = true;
    bool changed = false;
    if (innerWidth() != m_heightsWidth) {
        // Only what was measured depends on the width; a guessed height stays.
        m_heightsWidth = innerWidth();
        if (!m_heights.isEmpty())
            for (int row = 0; row < m_ids.size(); ++row)
                if (m_heights.contains(m_ids.at(row)))
                    m_rowHeights[row] = -1;
        for (int row : std::as_const(m_widgetRows))
            m_rowHeights[row] = -1;
        m_heights.clear();
        m_widgetHeights.clear();
        changed = true;
    }
    const int rows = m_model->rowCount();
    // The widget rows are few: each is placed wherever it is.
    for (int row : std::as_const(m_widgetRows)) {
        QWidget *w = m_model->widgetAt(row);
        if (!w)
            continue;
        if (w->parent() != viewport()) {
            // Setting a parent hides a widget, so it has to be shown again. The filter reports
            // later changes of its content, and the parent check keeps this to the first time.
            w->setParent(viewport());
            w->installEventFilter(this);
            w->show();
        }
        w->ensurePolished();
        const int width = std::max(0, viewport()->width() - 2 * kCardInsetX);
        int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
        h = std::max(h < 0 ? w->sizeHint().height() : h, 0) + 2 * kCardInsetY;
        if (m_widgetHeights.value(w, -1) != h) {
            m_widgetHeights.insert(w, h);
            m_rowHeights[row] = -1;
            changed = true;
        }
    }
    // Cards are built from a little above the screen to a little below it, those on screen
    // first; once the turn's budget is spent the rest wait for the next turn.
    QSet<qint64> wanted;
    bool pending = false;
    if (m_factory && rows > 0) {
        QModelIndex top = indexAt(QPoint(kCardInsetX + 1, 0));
        int first = top.isValid() ? top.row() : 0;
        // Walks up from the top row until one ends 400 pixels or more above the screen, or the
        // list begins. Downwards, a viewport of 800 takes in rows that start at 1200 or less.
        while (first > 0 && visualRect(m_model->index(first, 0)).bottom() > -kBuildMargin)
            --first;
        const int limit = viewport()->height() + kBuildMargin;
        QList<int> onScreen, near;
        for (int row = first; row < rows; ++row) {
            const QRect rect = visualRect(m_model->index(row, 0));
            if (row > first && rect.top() > limit)
                break;
            if (m_model->widgetAt(row))
                continue;
            // Noted before the budget is looked at, so a card that has to wait for its turn
            // doesn't lose the body it already has in the clean-up below.
            wanted.insert(idAt(row));
            (rect.bottom() >= 0 && rect.top() < viewport()->height() ? onScreen : near).append(row);
        }
        for (const QList<int> *part : {&onScreen, &near}) {
            for (int row : *part) {
                const qint64 id = idAt(row);
                const bool open = isOpen(row);
                // Fixes the starting state by claim id, so the card stays as it is across a model
                // reset even if the starting rule would by then answer differently.
                if (!m_open->contains(id))
                    m_open->insert(id, open);
                auto it = m_bodies.find(id);
                if (it == m_bodies.end() || it->open != open) {
                    if (!m_frame.isValid() || m_frame.elapsed() >= kFrameMs) {
                        m_frame.start();
                        m_frameSpentNs = 0;
                    }
                    // Checked before each build, so a turn can run over by one body: with builds
                    // of 1.5 ms the second still starts at 1.5, and the third waits at 3. The loop
                    // goes on rather than stopping, because cards already built still need their
                    // row and height brought up to date.
                    if (m_frameSpentNs >= kBuildBudgetNs) {
                        pending = true;
                        continue;
                    }
                    QElapsedTimer building;
                    building.start();
                    if (it != m_bodies.end())
                        delete it->widget.data();
                    QWidget *w = m_factory(m_model->claimAt(row), open, m_model->actionableAt(row));
                    if (w) {
                        w->setParent(viewport());
                        w->installEventFilter(this);
                        w->show();
                    }
                    // Recorded even when the factory gives no widget, so it isn't asked again on
                    // every sync. Such a card then measures 0, which replaces the guess.
                    it = m_bodies.insert(id, Body{w, open, row});
                    m_frameSpentNs += building.nsecsElapsed();
                }
                it->row = row;
                const int h = it->widget ? measure(it->widget) : 0;
                // The default of -1 differs from every real height, so the first measurement
                // always counts as a change, even when it is 0.
                if (m_heights.value(id, -1) != h) {
                    m_heights.insert(id, h);
                    m_rowHeights[row] = -1;
                    changed = true;
                }
            }
        }
    }
    // Bodies outside the range are deleted to keep the number of live widgets small. Their heights
    // stay in m_heights, so the rows don't jump and the scroll position holds. With no factory or
    // no rows nothing is wanted, and every body goes.
    for (auto it = m_bodies.begin(); it != m_bodies.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it->widget.data();
        it = m_bodies.erase(it);
    }
    m_syncing = false;
    m_buildPending = pending;
    // Only on a real change: a layout ends in updateGeometries(), which calls sync() again, so
    // asking for one every time would never come to rest.
    if (changed)
        scheduleDelayedItemsLayout();
    place();
    if (pending && !m_nextFrameQueued) {
        // The rest once this frame is over.
        m_nextFrameQueued = true;
        // Waits out what is left of the turn, so 5 ms in it is 11 ms more, and at least 1 when the
        // turn is already over. The next sync then starts with a fresh budget.
        const int wait = int(std::max<qint64>(1, kFrameMs - m_frame.elapsed()));
        QTimer::singleShot(wait, this, [this] {
            m_nextFrameQueued = false;
            sync();
        });
    }
}

// Moves the widgets to where the layout has put their rows, using the row numbers and heights that
// sync() has just brought up to date.
void ClaimListView::place()
{
    for (int row : std::as_const(m_widgetRows)) {
        if (QWidget *w = m_model->widgetAt(row)) {
            const QRect rect = visualRect(m_model->index(row, 0));
            w->setGeometry(rect.adjusted(kCardInsetX, kCardInsetY, -kCardInsetX, -kCardInsetY));
        }
    }
    for (auto it = m_bodies.begin(); it != m_bodies.end(); ++it) {
        QWidget *w = it->widget;
        if (!w)
            continue;
        const QRect head = ClaimRowDelegate::headRect(visualRect(m_model->index(it->row, 0)));
        // QRect's bottom() is the last row of pixels inside the head, so the body starts one below
        // it.
        w->setGeometry(head.left() + kBodyInsetX, head.bottom() + 1,
                       head.width() - 2 * kBodyInsetX, m_heights.value(it.key(), 0));
    }
}

// A restyle (the view, or a widget it stands in, put under another parent) lays the rows out
// on the next turn, once for every restyle until then, not at once each time.
bool ClaimListView::event(QEvent *event)
{
    if (event->type() != QEvent::StyleChange)
        return QListView::event(event);
    // The base class lays the items out at once on a style change. The flag lets doItemsLayout()
    // put that off, and the rollback restores it when the handler returns.
    const QScopedValueRollback<bool> restyling(m_restyling, true);
    return QListView::event(event);
}

void ClaimListView::doItemsLayout()
{
    if (m_restyling) {
        scheduleDelayedItemsLayout();
        return;
    }
    QListView::doItemsLayout();
}

void ClaimListView::updateGeometries()
{
    QListView::updateGeometries();
    // Runs after the base class has set the scroll bars for the new layout, so the bodies are
    // placed by the final positions.
    sync();
}

void ClaimListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // In a viewport of 800 a scroll of 900 counts as a jump, and its new bodies wait. A shorter
    // one goes on with the present budget, often finding cards already built in the margin.
    if (std::abs(dy) > viewport()->height()) {
        // A jump past the screen: the heads there are drawn first, their bodies a frame later.
        m_frame.start();
        m_frameSpentNs = kBuildBudgetNs;
    }
    sync();
}

void ClaimListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    scheduleSync();
}

void ClaimListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && !m_model->widgetAt(index.row())) {
        // Only the painted head opens and closes a card. A release elsewhere in the row, or on a
        // widget row, goes to the base class.
        if (ClaimRowDelegate::headRect(visualRect(index)).contains(pos)) {
            toggle(index.row());
            event->accept();
            return;
        }
    }
    QListView::mouseReleaseEvent(event);
}

bool ClaimListView::eventFilter(QObject *watched, QEvent *event)
{
    // A card or a widget row whose content changed size (details opened) is measured again.
    if (event->type() == QEvent::LayoutRequest)
        scheduleSync();
    return QListView::eventFilter(watched, event);
}
