/*
 * Measures how widgets are painted and returns any mismatch as text. The button check compares the
 * room the style leaves inside the button with the size its font needs. The off check grabs a
 * widget twice, on and then off, and compares figures taken from the pixels. The scope object
 * saves the application-wide look before applying the theme, so checks made during its life
 * measure the themed look.
 */
#include "support/app_look.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <algorithm>

namespace norvane::test {

QString buttonTextRoomFault(QPushButton *button)
{
    // Polishing brings in the style sheet's font and padding, so it has to come before any
    // measuring.
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics = button->fontMetrics();
    if (room.height() < metrics.height() || room.width() < metrics.horizontalAdvance(button->text()))
        return QStringLiteral("room %1x%2 for text %3x%4")
            .arg(room.width())
            .arg(room.height())
            .arg(metrics.horizontalAdvance(button->text()))
            .arg(metrics.height());
    return {};
}

namespace {

struct FieldLook
{
    int darkest = 255;
    QRgb fill = 0;
};

// Skips 4 pixels along each edge to keep the border out of the figures. An image 8 pixels or less
// in either direction leaves darkest at 255 and fill at 0.
FieldLook fieldLook(QWidget *field)
{
    QApplication::processEvents();
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    FieldLook look;
    QHash<QRgb, int> counts;
    const int inset = 4;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            const QRgb px = image.pixel(x, y);
            look.darkest = std::min(look.darkest, qGray(px));
            ++counts[px];
        }
    }
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.fill = it.key();
        }
    }
    return look;
}

} // namespace

QString offLookFault(QWidget *field, QWidget *box)
{
    if (!box)
        box = field;
    // Greyed text is at least this much lighter than the text of the field that is on.
    constexpr int greyedBy = 40;
    // This attribute holds the field's own setting, not a state inherited from a disabled parent,
    // so it is what must be put back.
    const bool wasOff = field->testAttribute(Qt::WA_ForceDisabled);
    field->setEnabled(true);
    const FieldLook on = fieldLook(box);
    field->setEnabled(false);
    const FieldLook off = fieldLook(box);
    field->setEnabled(!wasOff);
    QStringList faults;
    // With a darkest pixel of 30 when on, 70 when off passes and 69 is a fault.
    if (off.darkest < on.darkest + greyedBy)
        faults << QStringLiteral("darkest pixel %1 off, %2 on").arg(off.darkest).arg(on.darkest);
    if (off.fill == on.fill)
        faults
            << QStringLiteral("the same fill %1 on and off").arg(QColor::fromRgb(on.fill).name());
    return faults.join(QStringLiteral("; "));
}

AppLookScope::AppLookScope()
    : m_style(QApplication::style()->name()), m_sheet(qApp->styleSheet()),
      m_palette(QApplication::palette()), m_font(QApplication::font())
{
    AppTheme::apply(*qApp);
}

AppLookScope::~AppLookScope()
{
    qApp->setStyleSheet(m_sheet);
    // The application takes ownership of the new style object. The palette follows because
    // changing the style can change it.
    QApplication::setStyle(QStyleFactory::create(m_style));
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
}

} // namespace norvane::test
