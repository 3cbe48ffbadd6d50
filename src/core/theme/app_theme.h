#pragma once

// The application's brand look: deep blue primary, green accent, a serif face for large
// headings and a sans-serif face for the rest, rounded controls and white, filled fields.
// Colours and sizes come from theme_tokens.h.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QLabel;
class QWidget;

// A font with the colour it is drawn in.
struct TextStyle
{
    QFont font;
    QColor color;

    bool operator==(const TextStyle &) const = default;
};

class AppTheme
{
public:
    // A complete light theme: palette, text styles and the style sheet of the components
    // (fields, buttons, application bar).
    struct Theme
    {
        QPalette palette;
        TextStyle displayLarge, displayMedium, displaySmall;
        TextStyle headlineLarge, headlineMedium, headlineSmall;
        TextStyle titleLarge, titleMedium, titleSmall;
        TextStyle bodyLarge, bodyMedium, bodySmall;
        TextStyle labelLarge, labelMedium, labelSmall;
        QString styleSheet;

        bool operator==(const Theme &) const = default;
    };

    // The look of one input field, put on a QLineEdit or QComboBox with apply().
    struct InputDecoration
    {
        QString label; // placeholder text
        QColor labelColor;
        int labelWeight = 400;
        QString prefixIcon; // Material icon name
        QColor prefixIconColor;
        bool filled = false;
        QColor fillColor;
        int radius = 0;
        int enabledBorderWidth = 1;
        QColor enabledBorderColor;
        int focusedBorderWidth = 2;
        QColor focusedBorderColor;

        bool operator==(const InputDecoration &) const = default;

        // The style sheet of a field of this look; selector names the field's class.
        QString styleSheet(const QString &selector) const;
        // Puts the look, the label and the prefix icon on a QLineEdit or (editable or not)
        // QComboBox; other widgets get the style sheet only.
        void apply(QWidget *field) const;
    };

    // A new light theme on every call.
    static Theme lightTheme();
    // A new decoration for the "Select Type" choice fields of filter panels on every call;
    // the caller keeps or replaces the label.
    static InputDecoration premiumInputDecoration();

    // Registers the bundled fonts with the font database; later calls do nothing. Needs a
    // QGuiApplication.
    static void loadFonts();
    // Registers the font at a resource path (QFontDatabase::addApplicationFont's id, -1 when
    // unreadable). Stored uncompressed, the face is read from the program's bytes in place; a
    // font added by its resource path is copied onto the heap, and again for each face engine.
    static int addResourceFont(const QString &path);
    // The families in use: the designed ones, or an installed fallback where one is missing.
    static QString serifFamily();
    static QString sansFamily();

    // The style sheet that apply() installs: the light theme's component styles.
    static QString applicationStyleSheet();
    // Installs fonts, palette, default font and style sheet on the application; the host
    // calls it once at start-up.
    static void apply(QApplication &app);

    // Marks a themed field as failing validation (error outline) or clears it.
    static void setFieldError(QWidget *field, bool error);
};

namespace theme {

// The sans-serif face at pixelSize (already scaled) and weight.
QFont sansFont(int pixelSize, int weight);
// font at factor times its size, whether it is sized in points or in pixels (the theme's
// fonts are pixel-sized: their point size reads -1).
QFont scaledFont(QFont font, qreal factor);
// A label that shows text as plain text (never markup) in font and colour.
QLabel *plainLabel(const QString &text, const QColor &color, const QFont &font,
                   QWidget *parent = nullptr);

} // namespace theme
