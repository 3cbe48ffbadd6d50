#include "features/deal_reports/frame/report_cell_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/deal_reports/frame/report_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 132;
constexpr int kPadH = 8;

bool isAction(const QModelIndex &index)
{
    return index.data(report_cells::ActionRole).toBool();
}

} // namespace

ReportCellDelegate::ReportCellDelegate(TableColumnSizes *sizes, QObject *parent)
    : CopyCellDelegate(sizes, parent)
{}

QRect ReportCellDelegate::buttonRect(const QRect &rect)
{
    const int width = std::min(kButtonWidth, rect.width() - 2 * kPadH);
    const int height = std::min(kButtonHeight, rect.height() - 4);
    return {rect.left() + kPadH, rect.center().y() - height / 2 + 1, std::max(0, width), height};
}

void ReportCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (index.data(report_cells::BadgeRole).toBool()) {
        paintFrame(painter, option, index);
        const QVariant tone = index.data(report_cells::ToneRole);
        const QVariant colour = index.data(report_cells::PillColorRole);
        const QRect inner = option.rect.adjusted(8, 0, -8, 0);
        painter->save();
        if (colour.isValid()) {
            const QColor ink = colour.value<QColor>();
            pill::Style style;
            style.foreground = ink;
            style.background = QColor(ink.red(), ink.green(), ink.blue(), 31);
            painter->setFont(report_look::font(report_look::badgeText, theme::weightBold));
            pill::paint(painter, inner, index.data().toString(), style);
        } else if (!tone.isValid()) {
            painter->setFont(report_look::font(report_look::cellText));
            painter->setPen(report_look::color(report_look::faint));
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
        } else {
            const int t = tone.toInt();
            pill::Style style;
            const QRgb ink = t < 0 ? report_look::loss : t > 0 ? report_look::profit
                                                               : report_look::muted;
            style.foreground = report_look::color(ink);
            style.background = theme::color(ink, 0.12);
            painter->setFont(report_look::font(report_look::badgeText, theme::weightBold));
            pill::paint(painter, inner, index.data().toString(), style);
        }
        painter->restore();
        paintDivider(painter, option.rect);
        return;
    }
    if (!isAction(index)) {
        CopyCellDelegate::paint(painter, option, index);
        return;
    }
    paintFrame(painter, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool enabled = index.data(report_cells::EnabledRole).toBool();
    const QColor ink = report_look::color(enabled ? report_look::brand : report_look::faint);
    const QRect button = buttonRect(opt.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->setFont(report_look::font(report_look::cellText, theme::weightSemiBold));
    const QRect textRect = button.adjusted(10, 0, -24, 0);
    QString label = index.data(report_cells::ActionTextRole).toString();
    if (label.isEmpty())
        label = QStringLiteral("Select Action");
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(label, Qt::ElideRight, textRect.width()));
    const QRect arrow(button.right() - 20, button.center().y() - 8, 16, 16);
    icons::icon(QStringLiteral("arrow_drop_down"), ink, 16).paint(painter, arrow);
    painter->restore();
    paintDivider(painter, opt.rect);
}

bool ReportCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (isAction(index) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect button = buttonRect(option.rect);
        if (mouse->button() == Qt::LeftButton && button.contains(mouse->position().toPoint())) {
            if (index.data(report_cells::EnabledRole).toBool())
                emit actionClicked(index, button);
            return true;
        }
    }
    return CopyCellDelegate::editorEvent(event, model, option, index);
}
