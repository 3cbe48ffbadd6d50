/*
 * Draws a combo box whose text is shortened to fit before the style paints it. paintEvent and the
 * public shownText share one calculation, so what is reported matches what is drawn.
 */
#include "features/deals/widgets/purchase_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

constexpr int kIconGap = 4;

} // namespace

PurchaseComboBox::PurchaseComboBox(QWidget *parent) : QComboBox(parent) {}

QString PurchaseComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return shownText(option);
}

QString PurchaseComboBox::shownText(const QStyleOptionComboBox &option) const
{
    const QString text =
        currentIndex() < 0 && !placeholderText().isEmpty() ? placeholderText() : option.currentText;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width();
    // The icon takes its share first: a field 100 wide with a 16 wide icon leaves 100 - 16 - 4 =
    // 80 for text. A negative rest counts as 0.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + kIconGap;
    return fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room));
}

void PurchaseComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    // Changed only in this paint's option; the item keeps its full text.
    option.currentText = shownText(option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
