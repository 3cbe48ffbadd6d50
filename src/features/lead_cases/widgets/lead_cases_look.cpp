/*
 * Turns the shared colours and sizes into style sheet text and sizes the case dialogs. Each sheet
 * is built by substitution, and the card and facts sheets select by object name, so a widget must
 * be named ledgerCard or caseFacts to take them.
 */
#include "features/lead_cases/widgets/lead_cases_look.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace case_look {

namespace {

QString hex(QRgb rgb)
{
    // name() gives #rrggbb without alpha, so a translucent colour would come out opaque.
    return color(rgb).name();
}

QString radii(Corners corners)
{
    const QString r = QString::number(buttonRadius) + QStringLiteral("px");
    const QString zero = QStringLiteral("0px");
    // Corners names the side that stays round: for Left the left corners get 9px and the right
    // ones 0px.
    const QString left = corners == Corners::Right ? zero : r;
    const QString right = corners == Corners::Left ? zero : r;
    return QStringLiteral("border-top-left-radius:%1;border-bottom-left-radius:%1;"
                          "border-top-right-radius:%2;border-bottom-right-radius:%2;")
        .arg(left, right);
}

} // namespace

QString buttonSheet(bool primary, Corners corners)
{
    const QString face = primary ? hex(brandFill) : hex(surface);
    const QString edge = primary ? hex(brandBorder) : hex(border);
    return QStringLiteral("QPushButton{background:%1;border:1px solid %2;%3padding:0 12px;}"
                          "QPushButton:hover{background:%4;}"
                          "QPushButton:disabled{background:%5;border:1px solid %6;}")
        .arg(face, edge, radii(corners), hex(palette::blue100), hex(disabledFill), hex(border));
}

QString cardSheet()
{
    return QStringLiteral("#ledgerCard{background:%1;border:1px solid %2;border-radius:%3px;}")
        .arg(hex(surface), hex(border))
        .arg(cardRadius);
}

QString factsSheet()
{
    return QStringLiteral("#caseFacts{background:%1;border:1px solid %2;border-radius:8px;}")
        .arg(hex(soft), hex(border));
}

QString pillSheet(const QColor &tint)
{
    QColor fill = tint;
    fill.setAlpha(30);
    // The checked fill is the tint at alpha 40 of 255, for example rgba(30,64,175,40), with the
    // text and border in the full tint.
    return QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:15px;"
                          "padding:4px 12px;color:%3;}"
                          "QPushButton:checked{background:%4;border:1px solid %5;color:%5;}")
        .arg(hex(surface), hex(border), hex(ink),
             QStringLiteral("rgba(%1,%2,%3,40)").arg(tint.red()).arg(tint.green()).arg(tint.blue()),
             tint.name());
}

QString bandSheet(const QColor &fill)
{
    return QStringLiteral("background:%1;color:white;border-top-left-radius:8px;"
                          "border-top-right-radius:8px;")
        .arg(fill.name());
}

void fitCaseDialog(QWidget *dialog, const QWidget *parent, int width, int maxHeight)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize avail = parent ? parent->window()->size()
                               : (screen ? screen->availableSize() : QSize(1280, 800));
    // For width 700 and maxHeight 760, a 1000 by 800 window gives 700 by 736, since 800 * 0.92 =
    // 736; a height of 400 gives 368, raised to 420. maxHeight must be at least 420, as std::clamp
    // needs ordered bounds.
    if (avail.width() >= dialogWideScreen)
        dialog->resize(width, std::clamp(int(avail.height() * 0.92), 420, maxHeight));
    else
        dialog->resize(avail);
}

} // namespace case_look
