#include "core/widgets/control_look.h"

#include <QWidget>

#include "core/theme/theme_css.h"

namespace controls {

using theme::css;

QString textColorSheet(const QColor &color)
{
    return QStringLiteral("color: %1;").arg(css(color));
}

QString labelsColorSheet(const QString &objectName, const QColor &fg)
{
    return QStringLiteral("#%1 QLabel { color: %2; }").arg(objectName, css(fg));
}

QString selfSelector(QWidget *widget)
{
    // Unique to the widget, so that neither its children nor a renaming change what it picks.
    const QString token = QString::number(quintptr(widget), 16);
    widget->setProperty("selfStyle", token);
    return QStringLiteral("*[selfStyle=\"%1\"]").arg(token);
}

QString boxSheet(const QString &selector, const QColor &fill, const QColor &border, int radius,
                 int borderWidth)
{
    return QStringLiteral("%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(selector, css(fill))
        .arg(borderWidth)
        .arg(css(border))
        .arg(radius);
}

QString borderlessBoxSheet(const QString &selector, int radius)
{
    return QStringLiteral("%1 { border: none; border-radius: %2px; }").arg(selector).arg(radius);
}

QString unpaddedSheet()
{
    return QStringLiteral("padding: 0; border: none;");
}

QString transparentSheet()
{
    return QStringLiteral("background: transparent; border: none; padding: 0;");
}

QString hoverRowButtonSheet(const QColor &hover)
{
    return QStringLiteral("QPushButton { border: none; background: transparent; "
                          "text-align: left; } QPushButton:hover { background: %1; }")
        .arg(css(hover));
}

QString entryButtonSheet()
{
    return QStringLiteral("text-align: left; padding: %1px %2px;")
        .arg(tokens::spacingM)
        .arg(tokens::spacingL);
}

QString keyCapSheet(const QColor &fill, const QColor &text, const QColor &border)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px "
                          "solid %3; border-radius: 4px; padding: 1px 5px; }")
        .arg(css(fill), css(text), css(border));
}

QString outlinedSearchSheet(const QColor &fill, const QColor &border, const QColor &focus,
                            int radius, int padding)
{
    const QString background = fill.isValid() ? css(fill) : QStringLiteral("transparent");
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: %3px; "
                          "padding: %4px %4px %4px 4px; } QLineEdit:focus { border-color: %5; }")
        .arg(background, css(border))
        .arg(radius)
        .arg(padding)
        .arg(css(focus));
}

QString filledSearchSheet(const QColor &fill, int radius)
{
    return QStringLiteral("QLineEdit { background: %1; border: none; "
                          "border-radius: %2px; padding: 8px; }")
        .arg(css(fill))
        .arg(radius);
}

QString handleSheet(const QColor &color)
{
    return QStringLiteral("background: %1; border-radius: 2px;").arg(css(color));
}

QString copyButtonSheet()
{
    return QStringLiteral("QToolButton { padding: %1px; border: none; border-radius: %2px; }")
        .arg(copyPadding)
        .arg(copyRadius);
}

QString phoneBoxSheet()
{
    return QStringLiteral("QFrame#phoneFieldBox { background-color: %1; border: %2px solid %3; "
                          "border-radius: %4px; }"
                          "QFrame#phoneFieldBox[focused=\"true\"] { border: %5px solid %6; }"
                          "QFrame#phoneFieldBox[fieldError=\"true\"] { border-color: %7; }")
        .arg(css(color(phoneFill)))
        .arg(theme::borderWidth)
        .arg(css(color(phoneBorder)))
        .arg(phoneRadius)
        .arg(theme::focusBorderWidth)
        .arg(css(color(phoneFocusBorder)))
        .arg(css(color(inputError)));
}

QString phoneCountrySheet()
{
    return QStringLiteral("QToolButton { border: none; background: transparent; color: %1; "
                          "padding: 0 %2px 0 %3px; }")
        .arg(css(color(phoneText)))
        .arg(phoneCountryPaddingAfter)
        .arg(phoneCountryPaddingBefore);
}

QString phoneNumberSheet()
{
    return QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; "
                          "padding: %2px 0; margin: 0; }")
        .arg(css(color(phoneText)))
        .arg(phonePaddingV);
}

QString compactFilterSheet()
{
    const int text = int(std::lround(filterTextSize * theme::textScale));
    const int input = int(std::lround(filterInputTextSize * theme::textScale));
    return QStringLiteral(
               "QLabel, QCheckBox, QRadioButton, QPushButton, QToolButton { font-size: %1px; }"
               "QLineEdit, QComboBox, QAbstractSpinBox { font-size: %2px; padding: %3px; }"
               "QComboBox QLineEdit, QAbstractSpinBox QLineEdit { padding: 0; }")
        .arg(text)
        .arg(input)
        .arg(filterInputPadding);
}

} // namespace controls
