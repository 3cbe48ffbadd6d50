#pragma once

// The one pill, badge and chip painter. A pill is as wide as its text needs (measured with the
// font and device it is drawn with, plus slack for rounding and hinting) and never cuts a text
// that fits; only a pill squeezed into less room than its text needs is elided, and then the
// pill label shows the whole text as its tool tip.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;
class QPaintDevice;
class QRect;
class QRectF;

namespace pill {

struct Style
{
    QColor background{0xEF, 0xF6, 0xFF};
    QColor foreground{0x1D, 0x4E, 0xD8};
    QColor border = Qt::transparent;
    int height = 22;
    int padding = 8; // each side of the text
    int radius = -1; // -1: half the height
    QColor dot = Qt::transparent; // a dot before the text, unless transparent
    int dotSize = 6;
    int dotGap = 6; // between the dot and the text
    int leading = 0;  // room before the text for a mark the caller paints (an icon)
    int trailing = 0; // room after the text for a mark the caller paints (an arrow)
    int minWidth = 0;
};

// The room a style takes before the text besides its padding: the dot's and the leading.
inline int leadFor(const Style &style)
{
    return (style.dot.alpha() > 0 ? style.dotSize + style.dotGap : 0) + style.leading;
}

// Extra width beyond the measured text, so a pill drawn on another device still fits it.
inline constexpr int kSlack = 2;

// The width text needs in font on device (the screen when null).
int textWidth(const QFont &font, const QString &text, const QPaintDevice *device = nullptr);
QSize sizeFor(const QFont &font, const QString &text, const Style &style,
              const QPaintDevice *device = nullptr);

// Draws text in area (left, centred vertically) with the painter's font, which must be font: the
// whole text where it fits, else cut with an ellipsis and then the whole text is owner's tool tip.
void drawLabel(QPainter *painter, QWidget *owner, const QRectF &area, const QFont &font,
               const QString &text);

// Paints a pill for text inside area, at its own width and aligned by alignment (left, right
// or centre; always centred vertically), with the painter's font. Returns the pill's rectangle.
QRect paint(QPainter *painter, const QRect &area, const QString &text, const Style &style,
            Qt::Alignment alignment = Qt::AlignLeft);
// The text a pill of pillWidth shows: the whole text when it fits, else elided.
QString shownText(const QFont &font, const QString &text, const Style &style, int pillWidth,
                  const QPaintDevice *device = nullptr);
// Whether a pill for text in area would show its whole text.
bool fits(const QFont &font, const QString &text, const Style &style, int areaWidth,
          const QPaintDevice *device = nullptr);

} // namespace pill

// A pill as a widget: its size is its text's, its minimum too, so layouts never squeeze it.
class PillLabel : public QWidget
{
    Q_OBJECT
public:
    explicit PillLabel(const QString &text = {}, QWidget *parent = nullptr);
    PillLabel(const QString &text, const pill::Style &style, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Every text the pill shows, in reading order (a pill that paints a mark in its leading
    // room adds that mark's text).
    virtual QStringList shownTexts() const { return {m_text}; }
    const pill::Style &pillStyle() const { return m_style; }
    void setPillStyle(const pill::Style &style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QString m_text;
    pill::Style m_style;
};
