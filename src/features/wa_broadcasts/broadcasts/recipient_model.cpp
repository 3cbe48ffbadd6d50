/*
 * Holds the recipients as a flat list and draws each as a row of two or three lines. The model
 * turns a recipient into display values through its roles, and the delegate reads only those
 * roles, not the recipient itself. sizeHint() and paint() share one layout, so a line added to one
 * has to be added to the other, or text falls outside its row.
 */
#include "features/wa_broadcasts/broadcasts/recipient_model.h"

#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/theme/app_theme.h"
#include <QPainter>

using namespace wa_bc_look;
using wa_broadcast::RecipientRow;

int RecipientModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has to report 0, as Qt expects of a list model.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The delivery state counts only once the status is SENT. SENT with a FAILED delivery reads "Not
// delivered", while a status of FAILED reads "Failed". Any status not named here reads "Waiting".
QString RecipientModel::stateLabel(const RecipientRow &r)
{
    if (r.status == QLatin1String("SENT")) {
        if (r.delivery == QLatin1String("FAILED"))
            return QStringLiteral("Not delivered");
        if (r.delivery == QLatin1String("READ"))
            return QStringLiteral("Read");
        if (r.delivery == QLatin1String("DELIVERED"))
            return QStringLiteral("Delivered");
        return QStringLiteral("Sent");
    }
    if (r.status == QLatin1String("FAILED"))
        return QStringLiteral("Failed");
    if (r.status == QLatin1String("SKIPPED"))
        return QStringLiteral("Skipped");
    return QStringLiteral("Waiting");
}

// Follows the branches of stateLabel(), so a new state belongs in both. Skipped and waiting
// recipients share the light grey.
QRgb RecipientModel::stateColour(const RecipientRow &r)
{
    if (r.status == QLatin1String("SENT")) {
        if (r.delivery == QLatin1String("FAILED"))
            return failRed;
        if (r.delivery == QLatin1String("READ"))
            return leaf;
        if (r.delivery == QLatin1String("DELIVERED"))
            return sky;
        return grey;
    }
    if (r.status == QLatin1String("FAILED"))
        return failRed;
    return lightGrey;
}

QVariant RecipientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RecipientRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        // A recipient without a name is titled by phone number.
        return r.name.isEmpty() ? r.phone : r.name;
    case SubtitleRole:
        // With a name in the title, the phone goes below it. Without one the phone is already the
        // title, so this line shows the time sent, or stays blank if there is none.
        if (!r.name.isEmpty())
            return r.phone;
        return r.sentAt.isEmpty() ? QString() : meta_display::shortDateTime(r.sentAt);
    case ErrorRole:
        return r.error;
    case StateRole:
        return stateLabel(r);
    case StateColourRole:
        return QColor::fromRgba(stateColour(r));
    case RepliedRole:
        return r.replied;
    default:
        return {};
    }
}

// A reset makes views drop all they hold about the old rows, which suits a first page that
// replaces everything.
void RecipientModel::setRows(QList<RecipientRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecipientModel::appendRows(const QList<RecipientRow> &rows)
{
    // An empty page would give beginInsertRows() a last row before its first, which is not a valid
    // range.
    if (rows.isEmpty())
        return;
    // The last row is inclusive: 50 new rows after 50 held ones are rows 50 to 99. The call has to
    // come before the list changes.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

namespace {
constexpr int kPad = 8;
}

// Two lines, or three with an error, plus the padding above and below. At a font height of 16 that
// is 48 or 64.
QSize RecipientDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QFontMetrics fm(option.font);
    int lines = 2;
    if (!index.data(RecipientModel::ErrorRole).toString().isEmpty())
        ++lines;
    return {200, lines * fm.height() + 2 * kPad};
}

void RecipientDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    p->save();
    const QRect r = option.rect.adjusted(kPad, kPad, -kPad, -kPad);
    QFont semi = option.font;
    semi.setWeight(QFont::DemiBold);
    QFont small = option.font;
    small = theme::scaledFont(option.font, 0.9);
    const QFontMetrics fm(option.font);
    const int h = fm.height();

    QFont boldFont = option.font;
    boldFont.setBold(true);
    const QString state = index.data(RecipientModel::StateRole).toString();
    const int stateWidth = QFontMetrics(boldFont).horizontalAdvance(state) + 4;
    // The right column is wide enough for both the state and "Replied", even on rows without a
    // reply. With a state 60 wide and "Replied" 50, it takes 60, and in a row 300 wide inside its
    // padding the left part gets 300 - 60 - 8 = 232.
    const int rightWidth = qMax(stateWidth, QFontMetrics(small).horizontalAdvance(
                                                QStringLiteral("Replied")) + 4);
    const QRect left(r.left(), r.top(), r.width() - rightWidth - kPad, r.height());

    p->setFont(semi);
    p->setPen(QColor::fromRgba(slate));
    const QString title = index.data(RecipientModel::TitleRole).toString();
    p->drawText(QRect(left.left(), left.top(), left.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(semi).elidedText(title, Qt::ElideRight, left.width()));
    p->setFont(small);
    p->setPen(QColor::fromRgba(grey));
    const QString sub = index.data(RecipientModel::SubtitleRole).toString();
    // Each line is h high, the height of the normal font, even where the smaller font is used;
    // sizeHint() counts in the same unit.
    p->drawText(QRect(left.left(), left.top() + h, left.width(), h),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(sub, Qt::ElideRight, left.width()));
    const QString error = index.data(RecipientModel::ErrorRole).toString();
    // Uses the third line, which sizeHint() reserves under the same condition.
    if (!error.isEmpty()) {
        p->setPen(QColor::fromRgba(failRed));
        p->drawText(QRect(left.left(), left.top() + 2 * h, left.width(), h),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(error, Qt::ElideRight, left.width()));
    }
    const QRect right(r.right() - rightWidth, r.top(), rightWidth, r.height());
    p->setFont(boldFont);
    p->setPen(index.data(RecipientModel::StateColourRole).value<QColor>());
    p->drawText(QRect(right.left(), right.top(), right.width(), h),
                Qt::AlignRight | Qt::AlignVCenter, state);
    if (index.data(RecipientModel::RepliedRole).toBool()) {
        p->setFont(small);
        p->setPen(QColor::fromRgba(purple));
        p->drawText(QRect(right.left(), right.top() + h, right.width(), h),
                    Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Replied"));
    }
    p->setPen(QColor::fromRgba(border));
    // Drawn on the full item rectangle and not the padded one, so the separator runs from edge to
    // edge.
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    // The view uses the same painter for the next rows, so the pen and font set here must not
    // carry over.
    p->restore();
}
