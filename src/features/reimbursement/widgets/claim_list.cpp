#include "features/reimbursement/widgets/claim_list.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/models/person_name.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace {
constexpr int kRowHeight = 68;
}

ClaimListModel::ClaimListModel(QObject *parent) : QAbstractListModel(parent) {}

void ClaimListModel::setClaims(QList<QJsonObject> claims)
{
    beginResetModel();
    m_claims = std::move(claims);
    endResetModel();
}

QJsonObject ClaimListModel::claimAt(int row) const
{
    return row >= 0 && row < m_claims.size() ? m_claims.at(row) : QJsonObject();
}

int ClaimListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_claims.size(); ++i)
        if (reimb::idOf(m_claims.at(i).value(QStringLiteral("id"))) == id)
            return i;
    return -1;
}

void ClaimListModel::setTicks(QSet<qint64> *selection, std::function<void()> onTicked)
{
    m_selection = selection;
    m_onTicked = std::move(onTicked);
}

int ClaimListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_claims.size());
}

QVariant ClaimListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_claims.size())
        return {};
    const QJsonObject &c = m_claims.at(index.row());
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
        const reimb::RoadPosition pos = reimb::roadPosition(c);
        if (pos.position >= 5)
            return QStringLiteral("Paid");
        return (pos.stopped ? QStringLiteral("Sent back at ") : QStringLiteral("At ")) +
               reimb::roadSteps().at(pos.position);
    }
    case Qt::CheckStateRole: {
        if (!m_selection)
            return {};
        const auto id = reimb::idOf(c.value(QStringLiteral("id")));
        return id && m_selection->contains(*id) ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return {};
    }
}

bool ClaimListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_selection || !index.isValid())
        return false;
    const auto id = reimb::idOf(m_claims.at(index.row()).value(QStringLiteral("id")));
    if (!id)
        return false;
    if (value.toInt() == Qt::Checked)
        m_selection->insert(*id);
    else
        m_selection->remove(*id);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (m_onTicked)
        m_onTicked();
    return true;
}

Qt::ItemFlags ClaimListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (m_selection)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QRect ClaimRowDelegate::tickRect(const QRect &row)
{
    return QRect(row.left() + 10, row.center().y() - 9, 18, 18);
}

QSize ClaimRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

bool ClaimRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!tickRect(option.rect).adjusted(-6, -6, 6, 6).contains(me->position().toPoint()))
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return false;
}

void ClaimRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ClaimListModel *>(index.model());
    if (!model)
        return;
    const QJsonObject c = index.data(ClaimListModel::ClaimRole).toJsonObject();
    const ClaimListModel::Look &look = model->look();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect r = option.rect.adjusted(4, 3, -4, -3);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath card;
    card.addRoundedRect(r, 12, 12);
    p->fillPath(card, selected ? QColor(0xFFEFF6FF) : (hovered ? QColor(0xFFF8FAFC) : Qt::white));
    p->setPen(QPen(selected ? QColor(0xFF004B93) : QColor(0xFFE3E9F2), 1));
    p->drawPath(card);

    int x = r.left() + 10;
    if (index.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionButton box;
        box.rect = tickRect(option.rect);
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                          : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
        x = box.rect.right() + 10;
    }

    const QString status = c.value(QStringLiteral("status")).toString();
    const QColor statusColor = reimb::statusColor(status);
    // Leading badge: the category icon, or the claimant's initials.
    const QRect badge(x, r.center().y() - 19, 38, 38);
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
    x = badge.right() + 12;

    // The amount column.
    QFont amountFont = option.font;
    amountFont.setBold(true);
    amountFont.setPixelSize(14);
    const QString claimed = reimb::moneyOf(c.value(QStringLiteral("amount")));
    QString approvedText;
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
    const int amountWidth =
        std::max(QFontMetrics(amountFont).horizontalAdvance(claimed),
                 QFontMetrics(smallBold).horizontalAdvance(approvedText)) + 6;
    const QRect amountRect(r.right() - 12 - amountWidth, r.top() + 10, amountWidth, r.height() - 20);
    p->setFont(amountFont);
    p->setPen(QColor(0xFF0F172A));
    p->drawText(amountRect, Qt::AlignRight | Qt::AlignTop, claimed);
    if (!approvedText.isEmpty()) {
        small.setBold(true);
        p->setFont(small);
        p->setPen(statusColor);
        p->drawText(amountRect, Qt::AlignRight | Qt::AlignBottom, approvedText);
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
        const QString label = reimb::statusLabel(c).toUpper();
        const QRect pr = pill::paint(p, QRect(lx, ly, textRight - lx, 20), label, st);
        lx = pr.right() + 8;
    }
    if (status == u"PENDING" || status == u"RETURNED" || status == u"APPROVED") {
        const reimb::RoadPosition pos = reimb::roadPosition(c);
        for (int i = 0; i < 5; ++i) {
            QColor col = i < pos.position   ? QColor(0xFF00B853)
                         : i == pos.position ? (pos.stopped ? QColor(0xFFD97706) : QColor(0xFF004B93))
                                             : QColor(0xFFCBD5E1);
            p->fillRect(QRect(lx + i * 17, ly + 8, 14, 4), col);
        }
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
    if (look.showFlagged) {
        const int flagged = reimb::flaggedCount(c);
        if (flagged > 0)
            facts << QString::number(flagged) + QStringLiteral(" flagged");
    }
    p->setPen(QColor(0xFF64748B));
    const QRect factsRect(lx, ly, std::max(0, textRight - lx), 20);
    p->drawText(factsRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(facts.join(QStringLiteral(" · ")), Qt::ElideRight,
                                               factsRect.width()));
    p->restore();
}

ClaimListView::ClaimListView(ClaimListModel *model, QWidget *parent)
    : QListView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new ClaimRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}
