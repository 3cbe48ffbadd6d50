#pragma once

// The look of the task and forms screens: their colours, the page bar, buttons, cards, pills
// and messages, built once here.

#include "core/widgets/layout_clear.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <exception>

class PillLabel;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QMenu;
class QToolButton;

namespace tasks_look {

inline constexpr QRgb indigo = 0xFF6366F1;
inline constexpr QRgb rose = 0xFFF43F5E;
inline constexpr QRgb green = 0xFF10B981;
inline constexpr QRgb sky = 0xFF0EA5E9;
inline constexpr QRgb amber = 0xFFF59E0B;
inline constexpr QRgb slate = 0xFF64748B;
inline constexpr QRgb slateLight = 0xFF94A3B8;
inline constexpr QRgb violet = 0xFF7C3AED;
inline constexpr QRgb ink = 0xFF1E293B;
inline constexpr QRgb border = 0xFFE2E8F0;
inline constexpr QRgb page = 0xFFF4F7FC;
inline constexpr QRgb primary = 0xFF004B93;
inline constexpr QRgb formsGreen = 0xFF00B853;
inline constexpr QRgb redAccent = 0xFFFF5252;
inline constexpr QRgb orange = 0xFFFF9800;

QColor tint(QRgb color, qreal alpha);
QString css(const QColor &color);

// A text for a button label: "&" shown as written, never as a shortcut mark.
QString buttonText(const QString &text);

// A label showing plain text.
QLabel *text(const QString &text, int px, bool bold, QRgb color, QWidget *parent = nullptr);
QPushButton *filledButton(const QString &text, QRgb color, const QString &icon = {},
                          QWidget *parent = nullptr);
QPushButton *outlinedButton(const QString &text, QRgb color, const QString &icon = {},
                            QWidget *parent = nullptr);
QPushButton *flatButton(const QString &text, QRgb color, QWidget *parent = nullptr);
// The style sheets of those buttons in another colour.
QString filledCss(QRgb color);
QString flatCss(QRgb color);
QToolButton *iconButton(const QString &icon, const QString &tooltip, QRgb color,
                        QWidget *parent = nullptr);
// An icon button that opens menu at a press, drawn without a drop-down arrow.
QToolButton *menuButton(const QString &icon, const QString &tooltip, QRgb color, QMenu *menu,
                        QWidget *parent = nullptr);
// A pill of the colour's text on the colour at 12 %.
PillLabel *pill(const QString &text, QRgb color, QWidget *parent = nullptr);
void setPill(PillLabel *label, const QString &text, QRgb color);
// A white card with a light border and rounded corners.
QFrame *card(QWidget *parent = nullptr);

// The user's text of a failure (a leading "Exception: " removed).
QString errorText(std::exception_ptr error);
// The outline of the text fields.
QString fieldCss();
// The sheet of the text fields named by selector: fieldCss, greyed and quiet while off.
QString fieldSheet(const QString &selector);

// A floating message over the window: red for errors, green otherwise.
void snack(QWidget *anchor, const QString &text, bool error);

// A floating action button over page: in its bottom right corner, 24 px in, its size hint but
// at least least, above page's other children.
void placeFloating(QWidget *button, const QWidget *page, const QSize &least);

} // namespace tasks_look

// The bar at the top of the task and forms pages: back, the title and trailing actions.
class TasksPageBar : public QWidget
{
    Q_OBJECT
public:
    explicit TasksPageBar(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    void addAction(QWidget *action);
    QToolButton *backButton() const { return m_back; }

private:
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_row = nullptr;
};
