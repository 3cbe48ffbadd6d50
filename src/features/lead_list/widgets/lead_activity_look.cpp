/*
 * Turns the pane's colour, size and weight constants into fonts, labels, pictures and snack bars,
 * so that its widgets share one look. Text goes through font and label, pictures through icon and
 * the cache in pixmap, messages through showSuccess and showFailure. The cache is a static map
 * without a lock and holds pixmaps, so these helpers belong on the GUI thread.
 */
#include "features/lead_list/widgets/lead_activity_look.h"

#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/widgets/ledger_look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>

namespace lead_activity_look {

QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

QFont font(qreal size, int weight, qreal letterSpacing)
{
    return ledger::uiFont(size, weight, letterSpacing);
}

QLabel *label(const QString &text, QRgb textColor, qreal size, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Left to itself QLabel guesses the format, and a text with tags in it would be drawn as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(size, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color(textColor));
    l->setPalette(p);
    return l;
}

namespace {

// Name "call" in opaque black at size 16 gives "call|ff000000|16". The alpha is part of the key,
// so a translucent tone gets its own picture.
QString iconKey(const QString &name, const QColor &color, int size)
{
    return name + u'|' + QString::number(color.rgba(), 16) + u'|' + QString::number(size);
}

} // namespace

QIcon icon(const QString &name, const QColor &iconColor, int size)
{
    return icons::icon(name, iconColor, size); // kept there
}

QPixmap pixmap(const QString &name, const QColor &iconColor, int size)
{
    // Per device pixel ratio: the icon picks its picture by the application's.
    static QHash<QString, QPixmap> drawn;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Without the ratio, a picture drawn at 1 would be reused, blurred, at 2. Entries are kept as
    // long as the program runs, one for each combination of name, colour, size and ratio.
    const QString key = iconKey(name, iconColor, size) + u'@' + QString::number(ratio);
    const auto it = drawn.constFind(key);
    if (it != drawn.constEnd())
        return *it;
    return *drawn.insert(key, icon(name, iconColor, size).pixmap(size, size));
}

void setPixmap(QLabel *label, const QPixmap &pixmap)
{
    // Copies of one pixmap share their cacheKey, so a picture taken from the cache again is
    // recognised and the label is left alone.
    if (label->pixmap().cacheKey() != pixmap.cacheKey())
        label->setPixmap(pixmap);
}

QLabel *iconLabel(const QString &name, const QColor &iconColor, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(pixmap(name, iconColor, size));
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget *caption(const QString &text, qreal size, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    auto *l = label(text.toUpper(), faint, size, 800, row);
    // Set a second time because label() takes no letter spacing.
    l->setFont(font(size, 800, captionSpacing));
    l->setObjectName(QStringLiteral("captionText"));
    auto *line = new QFrame(row);
    line->setFixedHeight(1);
    // The line is just the frame's background: without this the Window colour set below would not
    // be painted.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, color(rule));
    line->setPalette(p);
    layout->addWidget(l);
    layout->addWidget(line, 1, Qt::AlignVCenter);
    return row;
}

void showSuccess(QWidget *anchor, const QString &text)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Success;
    options.background = color(green);
    options.foreground = Qt::white;
    SnackBar::show(anchor, text, options);
}

void showFailure(QWidget *anchor, const QString &text)
{
    showFailure(anchor, text, redAccent);
}

void showFailure(QWidget *anchor, const QString &text, QRgb background)
{
    SnackBar::Options options;
    options.kind = SnackBar::Kind::Error;
    options.background = color(background);
    options.foreground = Qt::white;
    SnackBar::show(anchor, text, options);
}

QString failureText(const std::exception &error)
{
    return failureText(QString::fromUtf8(error.what()));
}

// Takes its own copy, as remove() edits in place. Each occurrence goes, not just a leading one:
// "Exception: no network" becomes "Failed: no network".
QString failureText(QString message)
{
    return QStringLiteral("Failed: ") + message.remove(QStringLiteral("Exception: "));
}

} // namespace lead_activity_look
