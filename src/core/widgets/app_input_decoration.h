#pragma once

// The standard look of form fields: an outlined, filled white field with a label that floats
// on its top edge while the field has focus or a value, a hint shown while it is focused and
// empty, an optional prefix icon, and a red outline while the field is marked as failing
// validation (AppTheme::setFieldError).

#include "core/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>

// The inherited fields keep their meaning, except label: here it is the floating label, and
// hint is the placeholder text.
struct AppInputDecoration : AppTheme::InputDecoration
{
    QString hint;
    qreal labelSize = 0;
    QColor floatingLabelColor;
    int floatingLabelWeight = 400;
    QColor hintColor;
    qreal hintSize = 0;
    qreal errorSize = 0;
    QColor errorBorderColor;
    qreal focusedErrorBorderWidth = 0;
    qreal focusedBorderWidthF = 0; // the focused outline; drawn rounded to whole pixels
    int padding = 0;
    int iconSize = 0;
    // The label stays floated while the field is empty and unfocused, so the hint shows at rest.
    bool floatAlways = false;

    bool operator==(const AppInputDecoration &) const = default;

    QFont labelFont() const;
    QFont floatingLabelFont() const;
    QFont hintFont() const;
    // The style of a field's error text under it.
    QFont errorFont() const;
    QColor errorColor() const { return errorBorderColor; }

    // The style sheet of a field of this look; selector names the field's class.
    QString styleSheet(const QString &selector) const;
    // Puts the look on a QLineEdit, QComboBox, QTextEdit, QPlainTextEdit or spin box: style,
    // floating label (child "fieldLabel"), placeholder and prefix icon (child "prefixIcon").
    // Applying again replaces the earlier decoration.
    void apply(QWidget *field) const;
};

namespace app_input_decoration {

// The decoration of a field labelled label; the hint is "Enter " + label when none is given;
// icon is a Material icon name shown before the text.
AppInputDecoration appInputDecoration(const QString &label, const QString &hint = {},
                                      const QString &icon = {});

} // namespace app_input_decoration
