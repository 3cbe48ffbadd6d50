#include "features/recovery_tracking/widgets/tracking_cells.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QDateTime>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>

namespace look = recovery_tracking_look;
using tracking_cells::Look;

namespace {

constexpr int kCellPadV = 8;
constexpr int kPillGap = 6;
constexpr int kLinkGap = 4;
constexpr int kSpinnerPeriodMs = 900;
// Text widths are measured rounded; the cells are drawn with exact widths and elide what does
// not fit, so a measured cell keeps this much over.
constexpr int kTextSlack = 6;
// Sizes a table keeps before it starts afresh (a few pages of every list).
constexpr qsizetype kKeptSizes = 8192;

Look lookOf(const QModelIndex &index)
{
    const QVariant v = index.data(tracking_cells::LookRole);
    return v.isValid() ? static_cast<Look>(v.toInt()) : Look::Plain;
}

bool enabledOf(const QModelIndex &index)
{
    const QVariant v = index.data(tracking_cells::EnabledRole);
    return !v.isValid() || v.toBool();
}

QFont trackingFont(const QFont &base, qreal size, int weight)
{
    QFont f = base;
    f.setPixelSize(recovery_look::fontPx(size));
    f.setWeight(static_cast<QFont::Weight>(weight));
    // Every property fixed here, so that the painter does not take the view's where this one
    // leaves them open: measured and drawn texts then agree.
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}

int weightOf(const QModelIndex &index)
{
    return index.data(tracking_cells::WeightRole).toInt();
}

// A Text cell's model gives "-" for a blank text already; other models may not.
QString shownText(const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    return lookOf(index) == Look::Text && text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QFont codeFont(const QFont &base, int weight)
{
    QFont f = trackingFont(base, look::textCell, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, recovery_look::pellitonCodeSpacing);
    return f;
}

int textMaxWidth(const QModelIndex &index)
{
    const int max = index.data(tracking_cells::MaxWidthRole).toInt();
    return max > 0 ? max : recovery_look::wrapTextMaxWidth;
}

QRect contentArea(const QRect &cell, const QModelIndex &index)
{
    const int last = index.model() ? index.model()->columnCount(index.parent()) - 1 : 0;
    const int left =
        index.column() == 0 ? recovery_look::tableOuterMargin : recovery_look::tableColumnGap / 2;
    const int right = index.column() == last ? recovery_look::tableOuterMargin
                                             : recovery_look::tableColumnGap / 2;
    return cell.adjusted(left, kCellPadV, -right, -kCellPadV);
}

// limit: the width the cell's content may take, for wrapping text; 0 when not known.
QSize controlSize(const QModelIndex &index, const QFont &font, int limit = 0)
{
    const QString text = shownText(index);
    switch (lookOf(index)) {
    case Look::Code: {
        const QFontMetrics main(codeFont(font, weightOf(index)));
        const QFontMetrics second(trackingFont(font, look::textSmall, QFont::Normal));
        const QString sub = index.data(recovery_table_widgets::SecondLineRole).toString();
        int width = main.horizontalAdvance(text);
        int height = main.height();
        if (!sub.isEmpty()) {
            width = std::max(width, second.horizontalAdvance(sub));
            height += look::codeLineGap + second.height();
        }
        return {width + kTextSlack, height};
    }
    case Look::Text: {
        const QFontMetrics fm(trackingFont(font, look::textCell, weightOf(index)));
        const int width = limit > 0 ? std::min(limit, textMaxWidth(index)) : textMaxWidth(index);
        const QRect r = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
        return {std::min(r.width() + kTextSlack, width), r.height()};
    }
    case Look::StatusPill: {
        // Measured as the pill painter draws it: the label, the arrow, the slack.
        const QFont f = trackingFont(font, look::textPill, QFont::DemiBold);
        pill::Style style;
        style.padding = look::pillPadH;
        style.trailing = kPillGap + look::pillArrow;
        style.minWidth = look::pillMinWidth;
        style.height = QFontMetrics(f).height() + 2 * look::pillPadV + 4;
        return pill::sizeFor(f, text, style);
    }
    case Look::OpenButton: {
        const QFontMetrics fm(trackingFont(font, look::textCell, QFont::DemiBold));
        return {2 * look::openButtonPadH + fm.horizontalAdvance(QStringLiteral("Open")),
                look::openButtonHeight};
    }
    case Look::DocumentLink: {
        const QFontMetrics fm(trackingFont(font, look::textCell, QFont::Medium));
        if (!enabledOf(index))
            return {fm.horizontalAdvance(QStringLiteral("-")), fm.height()};
        return {std::min(look::linkMaxWidth,
                         look::linkIcon + kLinkGap + fm.horizontalAdvance(text) + 4),
                std::max(fm.height(), look::linkIcon) + 8};
    }
    case Look::Plain:
        break;
    }
    return {};
}

// Everything a cell's size follows: its place (the first and last columns have wider margins),
// its column's width, its kinds, weight, widest width and its texts.
QString cellSizeKey(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    const int last = model ? model->columnCount(index.parent()) - 1 : 0;
    const QChar sep(0x1f);
    const QVariant kind = index.data(recovery_table_widgets::CellKindRole);
    const QVariant look = index.data(tracking_cells::LookRole);
    QString key = QString::number(index.column() == 0 ? 0 : (index.column() == last ? 2 : 1));
    key += sep + QString::number(option.rect.width());
    key += sep + (kind.isValid() ? QString::number(kind.toInt()) : QString());
    key += sep + (look.isValid() ? QString::number(look.toInt()) : QString());
    key += sep + (enabledOf(index) ? QLatin1Char('1') : QLatin1Char('0'));
    key += sep + QString::number(weightOf(index));
    key += sep + QString::number(index.data(tracking_cells::MaxWidthRole).toInt());
    key += sep + index.data(Qt::DisplayRole).toString();
    key += sep + index.data(recovery_table_widgets::SecondLineRole).toString();
    return key;
}

// Presses on a table's viewport, so that a click can tell whether it hit a cell's control. It
// compares the viewport it was given and never calls the view: the viewport still sends events
// while the view is being destroyed.
class PressRecorder : public QObject
{
public:
    explicit PressRecorder(QTableView *view) : QObject(view), m_viewport(view->viewport())
    {
        view->viewport()->installEventFilter(this);
    }
    QPoint lastPress() const { return m_press; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::MouseButtonPress)
            m_press = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    }

private:
    const QObject *m_viewport; // only compared, never dereferenced
    QPoint m_press;
};

} // namespace

QRect tracking_cells::controlRect(const QRect &cell, const QModelIndex &index, const QFont &font)
{
    if (lookOf(index) == Look::Plain || lookOf(index) == Look::Text)
        return {};
    const QRect area = contentArea(cell, index);
    const QSize size = controlSize(index, font);
    return {area.left(), area.center().y() - size.height() / 2 + 1,
            std::min(size.width(), area.width()), size.height()};
}

// ---- TrackingRowsModel

void TrackingRowsModel::setTrackingContent(const QList<TrackingColumn> &columns,
                                           QList<QJsonObject> rows)
{
    QList<RecoveryColumn> plain;
    plain.reserve(columns.size());
    for (const TrackingColumn &c : columns)
        plain.append(c.column);
    m_looks = columns;
    setContent(std::move(plain), std::move(rows));
}

QVariant TrackingRowsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() < m_looks.size() &&
        m_looks[index.column()].look == Look::Text) {
        const QString text = RecoveryRowsModel::data(index, role).toString();
        return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
    }
    if (role == Qt::ToolTipRole && index.isValid() && index.column() < m_looks.size() &&
        !m_looks[index.column()].toolTip.isEmpty())
        return m_looks[index.column()].toolTip;
    if (role < tracking_cells::LookRole || role > tracking_cells::MaxWidthRole)
        return RecoveryRowsModel::data(index, role);
    if (!index.isValid() || index.column() >= m_looks.size() || index.row() >= rows().size())
        return {};
    const TrackingColumn &c = m_looks[index.column()];
    const QJsonObject &r = rows()[index.row()];
    switch (role) {
    case tracking_cells::LookRole:
        return c.look == Look::Plain ? QVariant() : QVariant(int(c.look));
    case tracking_cells::ColorRole:
        if (c.color) {
            if (const std::optional<QColor> color = c.color(r))
                return *color;
        }
        if (c.look == Look::Code)
            return recovery_look::color(look::teal);
        if (c.look == Look::Text)
            return recovery_look::color(c.column.text(r).trimmed().isEmpty() ? look::muted
                                                                             : look::ink);
        return {};
    case tracking_cells::BusyRole:
        return c.busy ? QVariant(c.busy(r)) : QVariant();
    case tracking_cells::EnabledRole:
        return c.enabled ? QVariant(c.enabled(r)) : QVariant();
    case tracking_cells::SemiBoldRole:
        return c.semiBold;
    case tracking_cells::WeightRole:
        if (c.weight > 0)
            return c.weight;
        if (c.look == Look::Code)
            return int(QFont::DemiBold);
        return c.look == Look::Text ? QVariant(int(QFont::Normal)) : QVariant();
    case tracking_cells::MaxWidthRole:
        return c.look == Look::Text
                   ? QVariant(c.maxWidth > 0 ? c.maxWidth : recovery_look::wrapTextMaxWidth)
                   : QVariant();
    default:
        return {};
    }
}

// ---- TrackingCellDelegate

TrackingCellDelegate::TrackingCellDelegate(QObject *parent)
    : RecoveryCellDelegate(recovery_look::tableRowMin, parent)
{}

bool TrackingCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.data(Qt::ToolTipRole).isValid() &&
        !tracking_cells::controlRect(option.rect, index, option.font).contains(event->pos())) {
        QToolTip::hideText();
        return true;
    }
    return RecoveryCellDelegate::helpEvent(event, view, option, index);
}

QSize TrackingCellDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (option.font != m_sizesFont) {
        m_sizes.clear();
        m_sizesFont = option.font;
    }
    const QString key = cellSizeKey(option, index);
    if (const auto found = m_sizes.constFind(key); found != m_sizes.cend())
        return *found;
    if (m_sizes.size() >= kKeptSizes)
        m_sizes.clear();
    const QSize size = measure(option, index);
    m_sizes.insert(key, size);
    ++m_measured;
    return size;
}

QSize TrackingCellDelegate::measure(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize size = RecoveryCellDelegate::sizeHint(option, index);
    size.rwidth() += kTextSlack;
    if (lookOf(index) == Look::Plain)
        return size;
    const QRect area = contentArea(QRect(QPoint(0, 0), size), index);
    const QRect cellArea = contentArea(option.rect, index);
    const QSize control =
        controlSize(index, option.font, option.rect.width() > 0 ? cellArea.width() : 0);
    size.setWidth(size.width() - area.width() + control.width());
    size.setHeight(std::max(size.height(), control.height() + 2 * kCellPadV));
    return size;
}

void TrackingCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (index.row() % 2 == 1)
        painter->fillRect(option.rect, recovery_look::color(look::rowTint));
    const Look kind = lookOf(index);
    const QVariant colorValue = index.data(tracking_cells::ColorRole);
    if (kind == Look::Plain && !colorValue.isValid()) {
        RecoveryCellDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, recovery_look::color(recovery_look::choiceFill));
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      recovery_look::color(recovery_look::quietBorder));
    const QRect area = contentArea(option.rect, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool enabled = enabledOf(index);

    switch (kind) {
    case Look::Plain: {
        // Text in its own colour, wrapped like the kit's wrap cells.
        const bool semiBold = index.data(tracking_cells::SemiBoldRole).toBool();
        painter->setFont(
            trackingFont(option.font, look::textCell, semiBold ? QFont::DemiBold : QFont::Normal));
        painter->setPen(colorValue.value<QColor>());
        QRect r = area;
        r.setWidth(std::min(area.width(), recovery_look::wrapTextMaxWidth));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        break;
    }
    case Look::StatusPill: {
        const recovery_table_widgets::StatusColors colors =
            recovery_table_widgets::recoveryStatusColors(
                index.data(recovery_table_widgets::StatusRole).toString());
        const QRect control = tracking_cells::controlRect(option.rect, index, option.font);
        painter->setFont(trackingFont(option.font, look::textPill, QFont::DemiBold));
        pill::Style style;
        style.background = colors.background;
        if (!enabled)
            style.background.setAlphaF(0.6);
        style.foreground = colors.text;
        style.padding = look::pillPadH;
        style.trailing = kPillGap + look::pillArrow; // the arrow or the spinner
        style.minWidth = look::pillMinWidth;
        style.height = control.height();
        style.radius = look::pillRadius;
        // As wide as the label needs (wider than the measured control when the painter needs
        // it), within the cell.
        const QRect pill = pill::paint(
            painter,
            QRect(control.left(), control.top(), area.right() - control.left() + 1,
                  control.height()),
            text, style, Qt::AlignLeft);
        const QRect right(pill.right() - look::pillPadH - look::pillArrow,
                          pill.center().y() - look::pillArrow / 2, look::pillArrow,
                          look::pillArrow);
        if (index.data(tracking_cells::BusyRole).toBool()) {
            const QRectF ring = QRectF(right).adjusted(2, 2, -2, -2);
            const int angle = int(QDateTime::currentMSecsSinceEpoch() % kSpinnerPeriodMs) * 360 /
                              kSpinnerPeriodMs;
            painter->setPen(QPen(colors.text, 2, Qt::SolidLine, Qt::RoundCap));
            painter->drawArc(ring, -angle * 16, 270 * 16);
        } else {
            painter->setFont(icons::font(look::pillArrow));
            painter->setPen(colors.text);
            painter->drawText(right, Qt::AlignCenter, icons::glyph(QStringLiteral("expand_more")));
        }
        break;
    }
    case Look::Code: {
        const QFont mainFont = codeFont(option.font, weightOf(index));
        const QFont subFont = trackingFont(option.font, look::textSmall, QFont::Normal);
        const QString sub = index.data(recovery_table_widgets::SecondLineRole).toString();
        const QFontMetrics mf(mainFont);
        const QFontMetrics sf(subFont);
        const int total = mf.height() + (sub.isEmpty() ? 0 : look::codeLineGap + sf.height());
        int y = area.top() + (area.height() - total) / 2;
        painter->setFont(mainFont);
        painter->setPen(colorValue.value<QColor>());
        painter->drawText(QRect(area.left(), y, area.width(), mf.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          mf.elidedText(text, Qt::ElideRight, area.width()));
        if (!sub.isEmpty()) {
            y += mf.height() + look::codeLineGap;
            painter->setFont(subFont);
            painter->setPen(recovery_look::color(look::muted));
            painter->drawText(QRect(area.left(), y, area.width(), sf.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              sf.elidedText(sub, Qt::ElideRight, area.width()));
        }
        break;
    }
    case Look::Text: {
        painter->setFont(trackingFont(option.font, look::textCell, weightOf(index)));
        painter->setPen(colorValue.value<QColor>());
        QRect r = area;
        r.setWidth(std::min(area.width(), textMaxWidth(index)));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shownText(index));
        break;
    }
    case Look::OpenButton: {
        const QRectF button = QRectF(tracking_cells::controlRect(option.rect, index, option.font))
                                  .adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor ink = recovery_look::color(enabled ? look::teal : look::muted);
        painter->setPen(QPen(ink, 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(button, look::openButtonRadius, look::openButtonRadius);
        painter->setFont(trackingFont(option.font, look::textCell, QFont::DemiBold));
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("Open"));
        break;
    }
    case Look::DocumentLink: {
        const QFont font = trackingFont(option.font, look::textCell, QFont::Medium);
        painter->setFont(font);
        if (!enabled) {
            painter->setPen(recovery_look::color(look::muted));
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
            break;
        }
        const QRect link = tracking_cells::controlRect(option.rect, index, option.font);
        const QColor ink = recovery_look::color(look::linkBlue);
        const QRect icon(link.left(), link.center().y() - look::linkIcon / 2, look::linkIcon,
                         look::linkIcon);
        painter->setFont(icons::font(look::linkIcon));
        painter->setPen(ink);
        painter->drawText(icon, Qt::AlignCenter, icons::glyph(QStringLiteral("visibility")));
        painter->setFont(font);
        const QRect label(icon.right() + kLinkGap, link.top(),
                          link.right() - icon.right() - kLinkGap, link.height());
        painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, label.width()));
        break;
    }
    }
    painter->restore();
}

QTableView *trackingRowsTable(TrackingRowsModel *model, std::function<void(int, int, bool)> onClick,
                              QWidget *parent)
{
    QTableView *view = nullptr;
    auto recorder = std::make_shared<PressRecorder *>(nullptr);
    view = recoveryRowsTable(
        model,
        [model, recorder, onClick](int row, int column) {
            if (!onClick)
                return;
            bool onControl = false;
            if (*recorder) {
                auto *table = static_cast<QTableView *>((*recorder)->parent());
                const QModelIndex index = model->index(row, column);
                onControl =
                    tracking_cells::controlRect(table->visualRect(index), index, table->font())
                        .contains((*recorder)->lastPress());
            }
            onClick(row, column, onControl);
        },
        parent);
    view->setItemDelegate(new TrackingCellDelegate(view));
    *recorder = new PressRecorder(view);
    return view;
}
