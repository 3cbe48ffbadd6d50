#pragma once

// The stock screens' look: quantities in Indian grouping, the availability tones and the
// style sheets of the desk's controls.

#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

class StockTheme
{
public:
    StockTheme() = delete;

    // 100000 gives "1,00,000".
    static QString qty(qint64 value);
    // Red at 0 or below, amber from 1 to 19, green from 20.
    static QColor availabilityTone(qint64 available);
    // The stock screens' card shadow, owned by widget.
    // The available stock report's search field look and hint.
    static void inputDecoration(QLineEdit *field);
    // A control box of the filter bar, active or not.
    static QString controlDecoration(bool active = false);

    static QColor blue();   // #2563EB
    static QColor slate();  // labels
    static QColor stripe(); // #FAFBFD
    static QColor colorAt(const QColor &color, qreal alpha);
};
