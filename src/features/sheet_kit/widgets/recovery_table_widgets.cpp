/*
 * Formats recovery values for display and builds the table view and the small widgets that show
 * them. The recoveryMoney overloads narrow their input step by step, from variant to JSON value to
 * number or text, and numbers and readable text end in the same paise formatter. Status colours
 * come from a single lookup, which the chip style reuses. The widget builders pass the caller's
 * parent on to what they create.
 */
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "core/utils/variant_kinds.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"
#include "features/sheet_kit/widgets/recovery_tint_box.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

using namespace recovery_look;

namespace recovery_table_widgets {

namespace {

// Text reads with its grouping or rupee sign ("1,50,000", "₹ 500"); other text comes back as
// it is.
QString moneyFromText(const QString &text)
{
    // A text of spaces gives an empty result instead of coming back as it is.
    if (text.trimmed().isEmpty())
        return {};
    if (const auto paise = money::parsePaise(text))
        return currency_format::formatPaiseSymbol(*paise);
    return text;
}

} // namespace

QString recoveryMoney(double value)
{
    // NaN and infinity have no paise value, so they give an empty text before the conversion.
    if (!std::isfinite(value))
        return {};
    // Table amounts show whole paise.
    return currency_format::formatPaiseSymbol(money::toPaise(value));
}

QString recoveryMoney(const QJsonValue &value)
{
    // Null and Undefined are split off so that a missing amount stays empty, unlike a real 0,
    // which takes the Double case and is formatted. Booleans, arrays and objects reach the default
    // and are read through json::text.
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Double:
        return recoveryMoney(value.toDouble());
    case QJsonValue::String:
        return moneyFromText(value.toString());
    default:
        return moneyFromText(json::text(value));
    }
}

QString recoveryMoney(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (variant_kinds::isNumber(value))
        return recoveryMoney(value.toDouble());
    // A variant can hold a JSON value. Unwrapping it lets a JSON null inside end in the Null case
    // and give an empty text.
    if (value.typeId() == QMetaType::QJsonValue)
        return recoveryMoney(value.toJsonValue());
    return moneyFromText(value.toString());
}

QString recoveryPersonName(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    return json::text(value.toObject().value(QStringLiteral("name")));
}

pill::Style recoveryStatusChipStyle(const QString &status, const QFont &font)
{
    const StatusColors colors = recoveryStatusColors(status);
    pill::Style style;
    style.background = colors.background;
    style.foreground = colors.text;
    style.dot = colors.text;
    style.dotSize = recovery_look::dotSize;
    style.dotGap = 6;
    style.padding = recovery_look::chipPadH;
    // The height follows the font: one that measures 16 px gives 16 + 2 * chipPadV, so the chip
    // grows with larger text.
    style.height = QFontMetrics(font).height() + 2 * recovery_look::chipPadV;
    return style;
}

QString recoveryDealName(const QJsonObject &record)
{
    // Trimming comes before the test, so a deal_code of spaces counts as empty and the
    // agreement_code is used.
    const QString code = json::text(record.value(QStringLiteral("deal_code"))).trimmed();
    if (!code.isEmpty())
        return code;
    return json::text(record.value(QStringLiteral("agreement_code"))).trimmed();
}

// Each pair is in the order text colour, background. Case matters, so "approved" falls through to
// amber, as an unknown or empty status does.
StatusColors recoveryStatusColors(const QString &status)
{
    if (status == u"APPROVED" || status == u"ACTIVE")
        return {color(statusGreen), color(statusGreenFill)};
    if (status == u"REJECTED" || status == u"CANCEL")
        return {color(statusRed), color(statusRedFill)};
    if (status == u"AWAITING_CASE")
        return {color(statusGrey), color(statusGreyFill)};
    if (status == u"CLAIMED")
        return {color(statusBlue), color(statusBlueFill)};
    if (status == u"SETTLED" || status == u"CLAIMED_SETTLED")
        return {color(statusViolet), color(statusVioletFill)};
    return {color(statusAmber), color(statusAmberFill)};
}

QTableView *recoveryDataTable(QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    recovery_look::apply(view);
    view->setObjectName(QStringLiteral("recoveryDataTable"));
    setRole(view, "dataTable");
    // The view does not take ownership of the model, so the model must be kept alive elsewhere.
    view->setModel(model);
    // setItemDelegate takes no ownership either; with the view as its parent the delegate is
    // deleted together with it.
    view->setItemDelegate(new RecoveryCellDelegate(tableRowMin, view));
    view->setShowGrid(false);
    view->setWordWrap(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(tableRowMin);
    // Row heights are measured from the cells, so wrapped text makes a row taller, while the
    // minimum section size above keeps a short row at tableRowMin.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *header = view->horizontalHeader();
    header->setFixedHeight(tableHeadingHeight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The other columns are as wide as their content. The last one takes the width left over,
    // which overrides the resize mode set above for that column.
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // Starts from the header's own font so that its family is kept while size, weight and spacing
    // change.
    QFont f = header->font();
    f.setPixelSize(fontPx(textSmall));
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tableHeadingSpacing);
    header->setFont(f);
    return view;
}

QWidget *recoveryDocumentsStatus(std::optional<bool> attached, QWidget *parent)
{
    // An unknown state is shown like false: both nullopt and false give the schedule icon and "Not
    // yet".
    const bool on = attached.value_or(false);
    QWidget *cell = part("documentsStatus", parent);
    QHBoxLayout *row = rowLayout(cell, 6);
    row->addWidget(iconLabel(on ? QStringLiteral("check_circle") : QStringLiteral("schedule"),
                             color(on ? statusGreen : hintGrey), docStatusIcon, cell));
    row->addWidget(label(on ? QStringLiteral("Attached") : QStringLiteral("Not yet"),
                         on ? "docsAttached" : "docsNotYet", "documentsStatusText", cell));
    row->addStretch(1);
    return cell;
}

QLabel *recoveryWrapText(const QString &text, qreal maxWidth, QWidget *parent)
{
    // The test trims, but the label gets the text as given: " A1 " keeps its spaces, while a text
    // of spaces becomes "-" in the blank role.
    const bool blank = text.trimmed().isEmpty();
    QLabel *cell = label(blank ? QStringLiteral("-") : text, blank ? "cellBlank" : "cellText",
                         "wrapText", parent);
    recovery_look::apply(cell);
    cell->setWordWrap(true);
    // The cast drops the fraction: 240.7 becomes 240.
    cell->setMaximumWidth(static_cast<int>(maxWidth));
    return cell;
}

QWidget *recoveryTwoLine(const QString &main, const QString &second, QWidget *parent)
{
    QWidget *cell = part("twoLine", parent);
    cell->setMaximumWidth(twoLineMaxWidth);
    QVBoxLayout *column = columnLayout(cell, 2);
    QLabel *top = label(main, "twoLineMain", "twoLineMain", cell);
    top->setWordWrap(true);
    column->addWidget(top);
    // An empty second text adds no label, so no gap is left below the main line.
    if (!second.isEmpty()) {
        QLabel *bottom = label(second, "twoLineSecond", "twoLineSecond", cell);
        bottom->setWordWrap(true);
        column->addWidget(bottom);
    }
    return cell;
}

QLabel *recoveryCodeText(const QString &text, QWidget *parent)
{
    QLabel *code = label(text, "codeText", "codeText", parent);
    recovery_look::apply(code);
    return code;
}

QWidget *recoveryEmpty(const QString &message, const QString &icon, QWidget *parent)
{
    QWidget *box = part("recoveryEmpty", parent);
    QVBoxLayout *column = columnLayout(box, actionsBelowGap);
    column->setContentsMargins(emptyPadH, emptyPadV, emptyPadH, emptyPadV);
    // A radius of half the box size turns the rounded square into a circle: a 64 px box would get
    // a radius of 32.
    auto *circle = new RecoveryTintBox(icon, color(hintGrey), emptyTint, emptyCircle, emptyIcon,
                                       emptyCircle / 2, box);
    circle->setObjectName(QStringLiteral("recoveryEmptyIcon"));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    QLabel *text = label(message, "emptyMessage", "recoveryEmptyMessage", box);
    // The label takes the column's width so that it can wrap, so the centring is set on its text.
    // The circle has a fixed size and is centred by the layout instead.
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    return box;
}

} // namespace recovery_table_widgets
