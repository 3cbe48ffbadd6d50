/*
 * Builds the styled widgets, style sheet texts and messages that the task and forms screens share,
 * and the page bar made from them. Colours come in as QRgb; tint gives them an alpha and css
 * writes them for a style sheet, so lighter shades derive from one base colour. The builders
 * return widgets owned by the parent passed in, and keep no state between calls. TasksPageBar
 * holds its back button, title label and row, and appends actions after the title.
 */
#include "features/tasks/common/tasks_look.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/page_back.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QSize>
#include <QToolButton>

namespace tasks_look {

// alpha runs from 0 to 1 and replaces whatever alpha color carried.
QColor tint(QRgb color, qreal alpha)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(alpha));
    return c;
}

// Keeps the alpha, which QColor::name() would drop. The alpha is written on the 0 to 255 scale:
// primary tinted at 0.45 becomes "rgba(0,75,147,115)".
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Works on a copy because replace changes the string in place. "R&D" becomes "R&&D", which Qt
// draws as "R&D". The button builders below pass their label on unchanged, so this step is the
// caller's.
QString buttonText(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel *text(const QString &value, int px, bool bold, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    // Without this, QLabel guesses the format and would render a value that looks like markup
    // instead of showing it.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                             .arg(px)
                             .arg(bold ? 700 : 400)
                             .arg(QColor::fromRgba(color).name()));
    return label;
}

QPushButton *filledButton(const QString &label, QRgb color, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, Qt::white, 18));
    const QColor c = QColor::fromRgba(color);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    Q_UNUSED(c);
    b->setStyleSheet(filledCss(color));
    return b;
}

// Setting this sheet on an existing button recolours it, as it replaces the whole previous sheet.
// The disabled look is the same colour at 45 % alpha.
QString filledCss(QRgb color)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                          "border-radius: 8px; padding: 6px 14px; font-weight: 600; }"
                          "QPushButton:disabled { background: %2; }")
        .arg(QColor::fromRgba(color).name(), css(tint(color, 0.45)));
}

QString flatCss(QRgb color)
{
    return QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 10px; "
                          "font-weight: 600; }")
        .arg(QColor::fromRgba(color).name());
}

QPushButton *outlinedButton(const QString &label, QRgb color, const QString &icon,
                            QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, QColor::fromRgba(color), 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px "
                                    "solid %2; border-radius: 8px; padding: 6px 14px; "
                                    "font-weight: 600; } QPushButton:disabled { color: %3; }")
                         .arg(QColor::fromRgba(color).name(), css(tint(color, 0.5)),
                              css(tint(color, 0.4))));
    return b;
}

QPushButton *flatButton(const QString &label, QRgb color, QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(flatCss(color));
    return b;
}

QToolButton *iconButton(const QString &icon, const QString &tooltip, QRgb color, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icons::icon(icon, QColor::fromRgba(color), 20));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// QToolButton::setMenu does not take ownership of menu, so the caller gives it a parent or deletes
// it.
QToolButton *menuButton(const QString &icon, const QString &tooltip, QRgb color, QMenu *menu,
                        QWidget *parent)
{
    QToolButton *b = iconButton(icon, tooltip, color, parent);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(menu);
    // The icon says it opens a menu: no drop-down arrow beside it.
    b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    return b;
}

PillLabel *pill(const QString &value, QRgb color, QWidget *parent)
{
    auto *p = new PillLabel(value, parent);
    setPill(p, value, color);
    return p;
}

// Sets colours, size, text and font together, so the same call serves a new pill and one whose
// value has changed. The font starts from the label's current one, which keeps its family.
void setPill(PillLabel *label, const QString &value, QRgb color)
{
    pill::Style style;
    style.background = tint(color, 0.12);
    style.foreground = QColor::fromRgba(color);
    style.height = 22;
    style.padding = 9;
    label->setPillStyle(style);
    label->setText(value);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(11);
    label->setFont(f);
}

QFrame *card(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("tasksCard"));
    // The object name in the selector keeps the border off frames inside the card; QLabel is a
    // QFrame too and would otherwise get one. Renaming the card loses its look.
    f->setStyleSheet(QStringLiteral("QFrame#tasksCard { background: white; border: 1px solid %1; "
                                    "border-radius: 10px; }")
                         .arg(QColor::fromRgba(border).name()));
    return f;
}

QString errorText(std::exception_ptr error)
{
    return app_messages::userErrorText(error, QStringLiteral("Something went wrong."));
}

// Bare declarations without a selector; fieldSheet wraps them in one.
QString fieldCss()
{
    return QStringLiteral("background: white; border: 1px solid %1; border-radius: 8px; padding: 6px;")
        .arg(QColor::fromRgba(border).name());
}

QString fieldSheet(const QString &selector)
{
    return QStringLiteral("%1 { %2 }\n").arg(selector, fieldCss()) + theme::offFieldRule(selector);
}

void snack(QWidget *anchor, const QString &value, bool error)
{
    // Without an anchor the message is dropped silently.
    if (!anchor)
        return;
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    SnackBar::show(anchor, value, o);
}

// Uses page's size at the moment of the call, so it has to run again after each resize. The
// position is in page's coordinates, which fits a button that is a direct child of page. With a
// page of 800 x 600, a hint of 120 x 40 and least 140 x 48, the button lands at 636, 528.
void placeFloating(QWidget *button, const QWidget *page, const QSize &least)
{
    const QSize s = button->sizeHint().expandedTo(least);
    button->setGeometry(page->width() - s.width() - 24, page->height() - s.height() - 24,
                        s.width(), s.height());
    button->raise();
}

} // namespace tasks_look

TasksPageBar::TasksPageBar(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tasksPageBar"));
    // A QWidget subclass does not paint its style sheet background without this attribute. The
    // selector below matches the class name that Q_OBJECT supplies.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TasksPageBar { background: white; border-bottom: 1px solid %1; }")
                      .arg(QColor::fromRgba(tasks_look::border).name()));
    setFixedHeight(52);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 12, 0);
    m_back = tasks_look::iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"),
                                    tasks_look::ink, this);
    m_back->setObjectName(QStringLiteral("pageBack"));
    // The navigator is looked up at the click, not here, because the bar may not yet sit inside
    // one while it is being built. With none found the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(m_back);
    m_row->addWidget(m_back);
    m_title = tasks_look::text(title, 17, true, tasks_look::ink, this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    // The stretch gives the title all spare width, which pushes the widgets from addAction to the
    // right edge.
    m_row->addWidget(m_title, 1);
}

void TasksPageBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TasksPageBar::title() const
{
    return m_title->text();
}

// Actions stand left to right in the order they are added, and the layout makes them children of
// the bar.
void TasksPageBar::addAction(QWidget *action)
{
    m_row->addWidget(action);
}
