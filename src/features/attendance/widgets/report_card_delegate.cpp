/*
 * Paints report rows as cards of equal height. m_describe turns a row's JSON into a ReportCard,
 * and paint places its pills from the right, fits the title into what is left and puts the lines
 * below. Size and painting share the same constants and m_lines, so a change to one must suit the
 * other.
 */
#include "features/attendance/widgets/report_card_delegate.h"

#include "features/attendance/models/json_rows_model.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCardPad = 12;
constexpr int kCardGap = 8;
constexpr int kTitleHeight = 20;
constexpr int kLineHeight = 17;
constexpr qreal kPillTint = 0.15;

} // namespace

ReportCardDelegate::ReportCardDelegate(Describe describe, int lineCount, QObject *parent)
    : QStyledItemDelegate(parent), m_describe(std::move(describe)), m_lines(lineCount)
{}

// Depends on m_lines and not on the content, so a card with fewer lines keeps its empty space.
// Three lines give 24 + 20 + 51 + 8 = 103.
int ReportCardDelegate::rowHeight() const
{
    return kCardPad * 2 + kTitleHeight + m_lines * kLineHeight + kCardGap;
}

ReportCard ReportCardDelegate::cardOf(const QModelIndex &index) const
{
    // A row without a QJsonObject under RowRole yields an empty object, so m_describe must cope
    // with that.
    return m_describe(index.data(JsonRowsModel::RowRole).value<QJsonObject>());
}

QSize ReportCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight()};
}

void ReportCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const ReportCard card = cardOf(index);
    // The view uses the same painter for other rows, so the pen, font and hints changed here are
    // put back by restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap counted in rowHeight is left unpainted at the bottom, which separates the card from
    // the next one.
    const QRectF box = QRectF(option.rect).adjusted(0, 0, 0, -kCardGap);
    Wf::card(12).paint(*painter, box);

    // Pills from the right edge.
    qreal right = box.right() - kCardPad;
    const QFont pillFont = hr_look::font(11, theme::weightSemiBold);
    const QFontMetrics pm(pillFont);
    painter->setFont(pillFont);
    for (const ReportCard::Pill &pill : card.pills) {
        const int w = pm.horizontalAdvance(pill.text) + 16;
        // The first pill ends up rightmost. A text 40 wide makes a pill of 56, and the next one
        // ends 62 further left because of the gap of 6.
        const QRectF r(right - w, box.top() + kCardPad, w, 20);
        QPainterPath path;
        path.addRoundedRect(r, 10, 10);
        QColor tint = pill.color;
        tint.setAlphaF(kPillTint);
        painter->fillPath(path, tint);
        painter->setPen(pill.color);
        painter->drawText(r, Qt::AlignCenter, pill.text);
        right = r.left() - 6;
    }

    const qreal left = box.left() + kCardPad;
    const QFont titleFont = hr_look::font(13.5, theme::weightSemiBold);
    painter->setFont(titleFont);
    painter->setPen(hr_look::color(hr_look::ink));
    // right now lies 6 before the leftmost pill, so the title is shortened instead of running
    // under it.
    const QRectF titleRect(left, box.top() + kCardPad, right - left, kTitleHeight);
    painter->drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, int(titleRect.width())));
    const QFont lineFont = hr_look::font(12);
    painter->setFont(lineFont);
    painter->setPen(hr_look::color(hr_look::slate));
    const QFontMetrics lm(lineFont);
    // The lines use the full inner width: pills are 20 high like the title row and end where the
    // first line starts.
    const qreal width = box.right() - kCardPad - left;
    // Lines beyond m_lines are dropped, since rowHeight reserved no room for them.
    for (int i = 0; i < card.lines.size() && i < m_lines; ++i) {
        const QRectF r(left, titleRect.bottom() + i * kLineHeight, width, kLineHeight);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          lm.elidedText(card.lines.at(i), Qt::ElideRight, int(width)));
    }
    painter->restore();
}
