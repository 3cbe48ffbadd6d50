#include "core/theme/app_theme.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QResource>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initFontResources()
{
    Q_INIT_RESOURCE(norvane_fonts);
}

namespace {

using namespace theme;

// Installed fallbacks, in order, after the designed family.
const QStringList kSerifFallbacks = {QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif"),
                                     QStringLiteral("Liberation Serif")};
const QStringList kSansFallbacks = {QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Noto Sans")};

constexpr int kPrefixIconGap = 8;
constexpr int kDropdownItemHeight = 40; // a row of a drop-down list
// More rows than any screen holds: the screen's height is what limits a drop-down list.
constexpr int kDropdownMaxRows = 1000;

// Drop-down lists open under their field with every option, up to the screen's height: not
// over the chosen option, where the list gets cut under a scroll arrow.
class DropdownListStyle : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        // Qt's default of 10 rows; a count that a screen set stays.
        auto *box = qobject_cast<QComboBox *>(widget);
        if (box && box->maxVisibleItems() == 10)
            box->setMaxVisibleItems(kDropdownMaxRows);
    }
};

QString pickFamily(const QString &designed, const QStringList &fallbacks, QFont::StyleHint hint)
{
    AppTheme::loadFonts();
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : QStringList{designed} + fallbacks) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    QFont font;
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

// A tone of the primary colour's hue: lightness 0 (black) to 1 (white).
QColor primaryTone(qreal lightness)
{
    const QColor seed = color(primary);
    return QColor::fromHslF(seed.hslHueF(), seed.hslSaturationF(), lightness);
}

// A glyph as an image file, for the style sheet's image properties (which take files only).
// Drawn once per run into a private temporary folder, with a double-density "@2x" variant.
QString glyphImage(const QString &name, QRgb colour, int size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString base = dir.filePath(
        QStringLiteral("%1_%2_%3").arg(name).arg(colour, 8, 16, QLatin1Char('0')).arg(size));
    const QString path = base + QStringLiteral(".png");
    if (!QFileInfo::exists(path)) {
        const QIcon icon = icons::icon(name, color(colour), size);
        icon.pixmap(QSize(size, size), 2.0).save(base + QStringLiteral("@2x.png"));
        icon.pixmap(QSize(size, size), 1.0).save(path);
    }
    return path;
}

// Replaces every {name} in text with its value.
QString fill(QString text, const QList<std::pair<QString, QString>> &values)
{
    for (const auto &[name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return text;
}

TextStyle textStyle(const QString &family, QFont::StyleHint hint, int pixelSize, int weight,
                    QRgb colour)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(textPx(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return {font, color(colour)};
}

QPalette lightPalette()
{
    QPalette p;
    const QColor text = color(textPrimary);
    p.setColor(QPalette::Window, color(pageBackground));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, color(surface));
    p.setColor(QPalette::AlternateBase, primaryTone(0.97));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, color(textSecondary));
    p.setColor(QPalette::Button, color(surface));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, color(surface));
    p.setColor(QPalette::Highlight, color(primary));
    p.setColor(QPalette::HighlightedText, color(onPrimary));
    p.setColor(QPalette::Link, color(primary));
    p.setColor(QPalette::LinkVisited, primaryTone(0.25));
    p.setColor(QPalette::ToolTipBase, text);
    p.setColor(QPalette::ToolTipText, color(surface));
    p.setColor(QPalette::Light, color(surface));
    p.setColor(QPalette::Midlight, primaryTone(0.95));
    p.setColor(QPalette::Mid, color(fieldBorder));
    p.setColor(QPalette::Dark, color(textSecondary));
    p.setColor(QPalette::Shadow, text);
    const QColor disabledText = color(textPrimary, disabledTextOpacity);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, color(pageBackground));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText,
               color(textSecondary, disabledTextOpacity));
    return p;
}

QString componentStyleSheet(const QString &serif, const QString &sans)
{
    static const QString tpl = QStringLiteral(R"(
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox {
    background-color: {surface}; color: {text};
    border: {border}px solid {fieldBorder}; border-radius: {radius}px; padding: {padding}px;
    font-family: "{sans}"; font-size: {bodyLarge}px;
    selection-background-color: {primary}; selection-color: {onPrimary};
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus {
    border: {focusBorder}px solid {primary}; padding: {focusPadding}px;
}
QLineEdit[{error}="true"], QTextEdit[{error}="true"], QPlainTextEdit[{error}="true"],
QComboBox[{error}="true"], QAbstractSpinBox[{error}="true"] {
    border-color: {errorColor};
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled,
QAbstractSpinBox:disabled {
    background-color: {offFill}; color: {disabledText}; border-color: {offBorder};
}
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right;
    width: {iconSize}px; border: none; background: transparent;
}
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: padding; width: {iconSize}px; border: none; background: transparent;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QComboBox::down-arrow, QAbstractSpinBox::down-arrow {
    image: url("{arrowDown}"); width: {arrowSize}px; height: {arrowSize}px;
}
QComboBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:disabled {
    image: url("{arrowDownOff}");
}
QComboBox QAbstractItemView {
    background-color: {surface}; color: {text}; border: {border}px solid {fieldBorder};
    outline: 0; font-family: "{sans}"; font-size: {bodyLarge}px;
}
QComboBox QAbstractItemView::item {
    min-height: {dropdownItem}px; padding: 0 {padding}px; border: none; color: {text};
}
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {
    background-color: {primaryWash};
}
QAbstractSpinBox::up-arrow { image: url("{arrowUp}"); width: {arrowSize}px; height: {arrowSize}px; }
QAbstractSpinBox::up-arrow:disabled { image: url("{arrowUpOff}"); }
QComboBox QLineEdit, QAbstractSpinBox QLineEdit {
    border: none; border-radius: 0; padding: 0; background: transparent;
}
QAbstractItemView QLineEdit, QAbstractItemView QAbstractSpinBox, QAbstractItemView QComboBox {
    border-radius: 0; padding: 0 4px;
}
QPushButton {
    background-color: {primary}; color: {onPrimary}; border: none;
    border-radius: {radius}px; padding: {buttonPadV}px {buttonPadH}px;
    font-family: "{sans}"; font-size: {buttonText}px; font-weight: {semiBold};
}
QPushButton:hover { background-color: {primaryHover}; }
QPushButton:pressed { background-color: {primaryPressed}; }
QPushButton:disabled { background-color: {disabledFill}; color: {disabledText}; }
QPushButton[{variant}="{outlined}"] {
    background-color: transparent; color: {primary};
    border: {outlinedBorder}px solid {primary};
}
QPushButton[{variant}="{textVariant}"] {
    background-color: transparent; color: {primary}; border: none;
    padding: {textPadV}px {textPadH}px;
}
QPushButton[{variant}="{outlined}"]:hover, QPushButton[{variant}="{textVariant}"]:hover {
    background-color: {primaryWash};
}
QPushButton[{variant}="{outlined}"]:disabled, QPushButton[{variant}="{textVariant}"]:disabled {
    background-color: transparent; color: {disabledText}; border-color: {disabledFill};
}
QPushButton[flat="true"] {
    background-color: transparent; color: {primary}; border: none;
    padding: {textPadV}px {textPadH}px;
}
QPushButton[flat="true"]:hover { background-color: {primaryWash}; }
QPushButton[flat="true"]:disabled { background-color: transparent; color: {disabledText}; }
QPushButton[{variant}="{chip}"] {
    background-color: {primaryWash}; color: {primary}; border: {border}px solid {primaryWash};
    padding: {textPadV}px {textPadH}px;
}
QPushButton[{variant}="{chip}"]:hover { border-color: {primary}; }
QPushButton[{variant}="{chip}"]:checked {
    background-color: {primary}; color: {onPrimary}; border-color: {primary};
}
QPushButton[{variant}="{chip}"]:disabled {
    background-color: {disabledFill}; color: {disabledText}; border-color: {disabledFill};
}
QScrollBar:vertical { width: {sbThick}px; background: transparent; margin: 0; }
QScrollBar:horizontal { height: {sbThick}px; background: transparent; margin: 0; }
QScrollBar::handle { background: {sbThumb}; border-radius: {sbRadius}px; }
QScrollBar::handle:vertical { min-height: {sbMin}px; }
QScrollBar::handle:horizontal { min-width: {sbMin}px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: {sbThumbHover}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolButton[popupMode="2"]::menu-indicator { image: none; width: 0; }
*[{role}="{appBar}"] { background-color: {primary}; color: {onPrimary}; }
*[{role}="{appBar}"] QToolButton { background: transparent; border: none; color: {onPrimary}; }
QLabel[{role}="{appBarTitle}"] {
    background: transparent; color: {onPrimary};
    font-family: "{serif}"; font-size: {appBarTitleSize}px; font-weight: {semiBold};
}
)");
    return fill(
        tpl,
        {
            {QStringLiteral("surface"), css(surface)},
            {QStringLiteral("text"), css(textPrimary)},
            {QStringLiteral("fieldBorder"), css(fieldBorder)},
            {QStringLiteral("hint"), css(textSecondary)},
            {QStringLiteral("arrowSize"), QString::number(dropArrowSize)},
            {QStringLiteral("arrowDown"),
             glyphImage(QStringLiteral("expand_more"), textSecondary, dropArrowSize)},
            {QStringLiteral("arrowDownOff"),
             glyphImage(QStringLiteral("expand_more"),
                        color(textSecondary, disabledTextOpacity).rgba(), dropArrowSize)},
            {QStringLiteral("offFill"), css(disabledFieldFill)},
            {QStringLiteral("offBorder"), css(disabledFieldBorder)},
            {QStringLiteral("arrowUp"),
             glyphImage(QStringLiteral("expand_less"), textSecondary, dropArrowSize)},
            {QStringLiteral("arrowUpOff"),
             glyphImage(QStringLiteral("expand_less"),
                        color(textSecondary, disabledTextOpacity).rgba(), dropArrowSize)},
            {QStringLiteral("primary"), css(primary)},
            {QStringLiteral("sbThick"), QString::number(scrollbarThickness)},
            {QStringLiteral("sbRadius"), QString::number(scrollbarThickness / 2)},
            {QStringLiteral("sbMin"), QString::number(scrollbarThickness * 4)},
            {QStringLiteral("sbThumb"), css(color(textPrimary, scrollbarThumbOpacity))},
            {QStringLiteral("sbThumbHover"), css(color(textPrimary, scrollbarThumbHoverOpacity))},
            {QStringLiteral("onPrimary"), css(onPrimary)},
            {QStringLiteral("errorColor"), css(error)},
            {QStringLiteral("primaryHover"), css(color(primary).lighter(115))},
            {QStringLiteral("primaryPressed"), css(color(primary).darker(115))},
            {QStringLiteral("primaryWash"), css(color(primary, 0.08))},
            {QStringLiteral("disabledFill"), css(color(textPrimary, disabledFillOpacity))},
            {QStringLiteral("disabledText"), css(color(textPrimary, disabledTextOpacity))},
            {QStringLiteral("border"), QString::number(borderWidth)},
            {QStringLiteral("focusBorder"), QString::number(focusBorderWidth)},
            {QStringLiteral("outlinedBorder"), QString::number(outlinedButtonBorderWidth)},
            {QStringLiteral("radius"), QString::number(controlRadius)},
            {QStringLiteral("padding"), QString::number(fieldPadding)},
            // The wider focus border takes its room from the padding.
            {QStringLiteral("focusPadding"),
             QString::number(fieldPadding - (focusBorderWidth - borderWidth))},
            {QStringLiteral("buttonPadV"), QString::number(buttonPaddingV)},
            {QStringLiteral("buttonPadH"), QString::number(buttonPaddingH)},
            {QStringLiteral("textPadV"), QString::number(textButtonPaddingV)},
            {QStringLiteral("textPadH"), QString::number(textButtonPaddingH)},
            {QStringLiteral("iconSize"), QString::number(iconSize)},
            {QStringLiteral("dropdownItem"), QString::number(kDropdownItemHeight)},
            {QStringLiteral("bodyLarge"), QString::number(textPx(bodyLargeSize))},
            {QStringLiteral("buttonText"), QString::number(textPx(buttonTextSize))},
            {QStringLiteral("appBarTitleSize"), QString::number(textPx(appBarTitleSize))},
            {QStringLiteral("semiBold"), QString::number(weightSemiBold)},
            {QStringLiteral("sans"), sans},
            {QStringLiteral("serif"), serif},
            {QStringLiteral("error"), QLatin1String(errorProperty)},
            {QStringLiteral("variant"), QLatin1String(variantProperty)},
            {QStringLiteral("outlined"), QLatin1String(variantOutlined)},
            {QStringLiteral("textVariant"), QLatin1String(variantText)},
            {QStringLiteral("chip"), QLatin1String(variantChip)},
            {QStringLiteral("role"), QLatin1String(roleProperty)},
            {QStringLiteral("appBar"), QLatin1String(roleAppBar)},
            {QStringLiteral("appBarTitle"), QLatin1String(roleAppBarTitle)},
        });
}

} // namespace

void AppTheme::loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    initFontResources();
    const QDir dir(QStringLiteral(":/fonts"));
    const QStringList files = dir.entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff2")}, QDir::Files);
    for (const QString &file : files) {
        const int id = addResourceFont(dir.filePath(file));
        if (id < 0)
            qWarning("Could not load the bundled font %s", qPrintable(file));
    }
}

int AppTheme::addResourceFont(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.data() &&
        resource.compressionAlgorithm() == QResource::NoCompression)
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), resource.size()));
    return QFontDatabase::addApplicationFont(path);
}

QString AppTheme::serifFamily()
{
    static const QString family =
        pickFamily(QLatin1String(serifFamilyName), kSerifFallbacks, QFont::Serif);
    return family;
}

QString AppTheme::sansFamily()
{
    static const QString family =
        pickFamily(QLatin1String(sansFamilyName), kSansFallbacks, QFont::SansSerif);
    return family;
}

AppTheme::Theme AppTheme::lightTheme()
{
    const QString serif = serifFamily();
    const QString sans = sansFamily();
    const auto heading = [&](int size, int weight) {
        return textStyle(serif, QFont::Serif, size, weight, textPrimary);
    };
    const auto text = [&](int size, int weight, QRgb colour = textPrimary) {
        return textStyle(sans, QFont::SansSerif, size, weight, colour);
    };

    Theme t;
    t.palette = lightPalette();
    t.displayLarge = heading(displayLargeSize, weightBold);
    t.displayMedium = heading(displayMediumSize, weightBold);
    t.displaySmall = heading(displaySmallSize, weightBold);
    t.headlineLarge = heading(headlineLargeSize, weightSemiBold);
    t.headlineMedium = heading(headlineMediumSize, weightSemiBold);
    t.headlineSmall = heading(headlineSmallSize, weightSemiBold);
    t.titleLarge = text(titleLargeSize, weightSemiBold);
    t.titleMedium = text(titleMediumSize, weightSemiBold);
    t.titleSmall = text(titleSmallSize, weightMedium);
    t.bodyLarge = text(bodyLargeSize, weightRegular);
    t.bodyMedium = text(bodyMediumSize, weightRegular);
    t.bodySmall = text(bodySmallSize, weightRegular, textSecondary);
    t.labelLarge = text(labelLargeSize, weightBold, primary);
    t.labelMedium = text(labelMediumSize, weightRegular, textSecondary);
    t.labelSmall = text(labelSmallSize, weightRegular, textSecondary);
    t.styleSheet = componentStyleSheet(serif, sans);
    return t;
}

AppTheme::InputDecoration AppTheme::premiumInputDecoration()
{
    InputDecoration d;
    d.label = QStringLiteral("Select Type");
    d.labelColor = color(textSecondary);
    d.labelWeight = weightRegular;
    d.prefixIcon = QStringLiteral("category_rounded");
    d.prefixIconColor = color(primary);
    d.filled = true;
    d.fillColor = color(grey50);
    d.radius = choiceFieldRadius;
    d.enabledBorderWidth = borderWidth;
    d.enabledBorderColor = color(grey200);
    d.focusedBorderWidth = focusBorderWidth;
    d.focusedBorderColor = color(primary);
    return d;
}

QString AppTheme::InputDecoration::styleSheet(const QString &selector) const
{
    const int leftPadding = fieldPadding + (prefixIcon.isEmpty() ? 0 : iconSize + kPrefixIconGap);
    const int widthChange = focusedBorderWidth - enabledBorderWidth;
    static const QString tpl = QStringLiteral(R"(
{sel} {
    background-color: {fill}; border: {width}px solid {border}; border-radius: {radius}px;
    padding: {pad}px {pad}px {pad}px {padLeft}px;
}
{sel}:focus {
    border: {focusWidth}px solid {focusBorder};
    padding: {focusPad}px {focusPad}px {focusPad}px {focusPadLeft}px;
}
{sel} QLineEdit { border: none; border-radius: 0; padding: 0; background: transparent; }
)");
    return fill(
        tpl, {
                 {QStringLiteral("sel"), selector},
                 {QStringLiteral("fill"), filled ? css(fillColor) : QStringLiteral("transparent")},
                 {QStringLiteral("width"), QString::number(enabledBorderWidth)},
                 {QStringLiteral("border"), css(enabledBorderColor)},
                 {QStringLiteral("radius"), QString::number(radius)},
                 {QStringLiteral("pad"), QString::number(fieldPadding)},
                 {QStringLiteral("padLeft"), QString::number(leftPadding)},
                 {QStringLiteral("focusWidth"), QString::number(focusedBorderWidth)},
                 {QStringLiteral("focusBorder"), css(focusedBorderColor)},
                 {QStringLiteral("focusPad"), QString::number(fieldPadding - widthChange)},
                 {QStringLiteral("focusPadLeft"), QString::number(leftPadding - widthChange)},
             });
}

void AppTheme::InputDecoration::apply(QWidget *field) const
{
    if (!field)
        return;
    auto *edit = qobject_cast<QLineEdit *>(field);
    auto *box = qobject_cast<QComboBox *>(field);
    const QString selector = box    ? QStringLiteral("QComboBox")
                             : edit ? QStringLiteral("QLineEdit")
                                    : QString::fromLatin1(field->metaObject()->className());
    field->setStyleSheet(styleSheet(selector));

    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, labelColor);
    field->setPalette(pal);
    if (edit)
        edit->setPlaceholderText(label);
    else if (box)
        box->setPlaceholderText(label);

    if (!prefixIcon.isEmpty() && (edit || box) && !field->layout()) {
        auto *icon = new QLabel(field);
        icon->setObjectName(QStringLiteral("prefixIcon"));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
        icon->setPixmap(icons::icon(prefixIcon, prefixIconColor, iconSize)
                            .pixmap(QSize(iconSize, iconSize), field->devicePixelRatioF()));
        auto *layout = new QHBoxLayout(field);
        layout->setContentsMargins(fieldPadding, 0, 0, 0);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
        layout->addStretch();
    }
}

QString AppTheme::applicationStyleSheet()
{
    return lightTheme().styleSheet;
}

void AppTheme::apply(QApplication &app)
{
    loadFonts();
    // Fusion follows the palette on every platform; the native styles ignore parts of it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new DropdownListStyle(fusion));
    const Theme theme = lightTheme();
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.bodyMedium.font);
    app.setStyleSheet(theme.styleSheet);
}

void AppTheme::setFieldError(QWidget *field, bool error)
{
    if (!field || field->property(errorProperty).toBool() == error)
        return;
    field->setProperty(errorProperty, error);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

namespace theme {

QFont sansFont(int pixelSize, int weight)
{
    QFont f(AppTheme::sansFamily());
    f.setPixelSize(qMax(1, pixelSize));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont scaledFont(QFont font, qreal factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(1.0, font.pointSizeF() * factor));
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    return font;
}

QLabel *plainLabel(const QString &text, const QColor &color, const QFont &font, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace theme
