#pragma once

// Look of the HR kits (the workforce family, the my-space kit, the pickers and dialogs):
// colours and sizes by name on the core theme roles, plus the few helpers that turn them into
// fonts, labels and style sheets. Widgets of the area use these names, never literal values.

#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;
class QPainterPath;
class QVariantAnimation;
class QPushButton;
class QWidget;

namespace hr_look {

// ---- Palette of the workforce family
inline constexpr QRgb brandBlue = theme::primary;
inline constexpr QRgb ink = palette::slate900;
inline constexpr QRgb slate = palette::slate500;
inline constexpr QRgb slateDark = palette::slate600; // text of slate chips and strong notes
inline constexpr QRgb muted = palette::slate400;
inline constexpr QRgb line = 0xFFE3E9F2; // borders and dividers of the family
inline constexpr QRgb page = 0xFFF4F7FC; // page, field and tab-strip fill
inline constexpr QRgb danger = theme::danger;
inline constexpr QRgb success = 0xFF0E9F6E;
inline constexpr QRgb warning = palette::amber700;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb redAccent = theme::error;
inline constexpr QRgb bone = 0xFFEDF1F7;           // skeleton placeholders
inline constexpr QRgb greyText = palette::grey600; // placeholders of picker fields, e-mail lines
inline constexpr QRgb nameText = palette::slate800;

// The eight accent colours of Wf::tint, in order.
inline constexpr QRgb tints[8] = {palette::blue600,   palette::violet600, success,
                                  palette::amber600,  0xFFDB2777,         0xFF0891B2,
                                  palette::indigo600, 0xFFCA8A04};

// Header gradient (deep blue to green) and the light text on it
inline constexpr QRgb bandText = white;
inline constexpr QRgb auroraStart = palette::brandBlue;
inline constexpr QRgb auroraMiddle = 0xFF1160A8;
inline constexpr QRgb auroraEnd = 0xFF0F8A6E;
inline constexpr qreal auroraMiddleStop = 0.62;

// Card shadow (the softer of the two shadows is what a widget can draw)
inline constexpr QRgb cardShadow = 0x0A0F172A;
inline constexpr int cardShadowOffsetY = 6;
inline constexpr int cardShadowBlur = 18;
inline constexpr int cardRadius = 16;
inline constexpr int contentMaxWidth = 1440;
inline constexpr int gridGap = 10;

// Scaffold
inline constexpr int barHeight = 48;
inline constexpr int statStripHeight = 58;
inline constexpr int subtitleMinWindowWidth = 600;

// Document looks
inline constexpr QRgb docPdf = danger;
inline constexpr QRgb docWord = palette::blue600;
inline constexpr QRgb docImage = 0xFF0891B2;

// Export month dialog
inline constexpr QRgb monthChosen = theme::accent;
inline constexpr QRgb monthBorder = 0xFFE8EDF5;
inline constexpr QRgb monthText = palette::slate800;

// Animation
inline constexpr int cardAnimMs = 150;
inline constexpr int tabAnimMs = 160;
inline constexpr int pulseMs = 1100;

// ---- Helpers

// colour with its opacity replaced by opacity (0..1): "the colour at N %".
QColor at(QRgb argb, qreal opacity);
inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}
// The sans face at a nominal size, weight and letter spacing.
QFont font(qreal size, int weight = theme::weightRegular, qreal letterSpacing = 0);
// A plain-text label in that font and colour.
QLabel *label(const QString &text, qreal size, QRgb argb, int weight = theme::weightRegular,
              QWidget *parent = nullptr);
QLabel *label(const QString &text, qreal size, const QColor &color,
              int weight = theme::weightRegular, QWidget *parent = nullptr);
// A label holding a Material icon glyph at size pixels in colour.
QLabel *iconLabel(const QString &icon, int size, const QColor &color, QWidget *parent = nullptr);

// Style sheets of the area (built here only).
// selector { background; border; border-radius }.
QString boxSheet(const QString &selector, const QColor &fill, const QColor &border, qreal width,
                 int radius);
// A filled button: background colour, white bold 13.5 text, at least 46 high, corner 12.
QString primaryButtonSheet(const QColor &color);
// An outlined button in colour with the colour at 35 % as border.
QString secondaryButtonSheet(const QColor &color);
// A flat text button in colour.
QString textButtonSheet(const QColor &color, bool bold = false);
// A flat text button (push or tool button) on the coloured header band, in the band's light
// text as the labels beside it: a faint light hover, the text faded while disabled.
QString bandButtonSheet(bool bold = false);
// A flat, bold text button in colour with a pointing hand.
QPushButton *textButton(const QString &text, const QString &objectName, const QColor &color);
// A filled field: page fill, line border, brand blue 1.6 when focused, corner 12; greyed and
// quiet while off.
QString fieldSheet(const QString &selector);

// Shows widget faded to opacity over fill, by a veil painted above its content (no graphics
// effect, so it nests with every effect around it). Clicks pass through the veil.
QWidget *dim(QWidget *widget, qreal opacity, const QColor &fill = QColor(theme::surface));

// The press ripple of a tappable surface: a circle of colour that grows from the press point
// and fades, painted by the surface itself (under its children) and kept inside its shape.
//
//     m_ripple = new hr_look::PressRipple(this);          // repaints this while it runs
//     mousePressEvent: m_ripple->start(event->position());
//     paintEvent, after the fill: m_ripple->paint(p, roundedPath, accent);
class PressRipple : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 320;
    explicit PressRipple(QWidget *surface);
    void start(const QPointF &at);
    bool isRunning() const;
    // 0 at the press, 1 when it has spread and faded.
    qreal progress() const { return m_progress; }
    void paint(QPainter &painter, const QPainterPath &shape, const QColor &color) const;

private:
    QWidget *m_surface;
    QVariantAnimation *m_anim;
    QPointF m_at;
    qreal m_progress = 1;
};

} // namespace hr_look
