/*
 * Builds and refills the card's small rounded tags and composes the style sheet of its buttons.
 * tag() names only the text label, and fillTag() later uses that object name to tell text from
 * icon. Both take their sheets from the same two helpers, so refilling with unchanged colours
 * compares equal and sets nothing.
 */
#include "features/lead_list/widgets/lead_facts_look.h"

#include "features/lead_list/widgets/lead_activity_look.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lead_facts_look {

QColor color(QRgb argb)
{
    // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
    return QColor::fromRgba(argb);
}

namespace {

// A style sheet is set only when it differs: setting one polishes the widget again.
void restyle(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

QString tagSheet(const QColor &background)
{
    return QStringLiteral("background:%1;border-radius:%2px;")
        .arg(background.name(QColor::HexArgb))
        .arg(tagRadius);
}

QString tagTextSheet(const QColor &foreground)
{
    return QStringLiteral("color:%1;background:transparent;").arg(foreground.name(QColor::HexArgb));
}

} // namespace

QWidget *tag(const QString &text, const QColor &foreground, const QColor &background,
             const QString &icon, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(tagSheet(background));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(6, 2, 6, 2);
    h->setSpacing(4);
    // Whether a tag has an icon is settled here: fillTag() only changes labels that exist.
    if (!icon.isEmpty())
        h->addWidget(lead_activity_look::iconLabel(icon, foreground, tagIconSize, w));
    auto *l = new QLabel(text, w);
    l->setObjectName(QStringLiteral("tagText"));
    l->setTextFormat(Qt::PlainText);
    l->setFont(lead_activity_look::font(tagTextSize, theme::weightSemiBold));
    l->setStyleSheet(tagTextSheet(foreground));
    h->addWidget(l);
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return w;
}

void fillTag(QWidget *tag, const QString &text, const QColor &foreground,
             const QColor &background, const QString &icon)
{
    restyle(tag, tagSheet(background));
    for (QLabel *l : tag->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // The name test decides, so any other direct QLabel child is taken for the icon. With an
        // empty icon name that label keeps its present picture and colour.
        if (l->objectName() == u"tagText") {
            l->setText(text);
            restyle(l, tagTextSheet(foreground));
        } else if (!icon.isEmpty()) {
            lead_activity_look::setPixmap(l, lead_activity_look::pixmap(icon, foreground, tagIconSize));
        }
    }
}

QString actionSheet()
{
    // Plain name() writes #rrggbb, so an alpha in these colours would be dropped, unlike in the
    // tag sheets.
    return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                          "border-radius:6px;padding:3px 8px;font-size:%4pt;font-weight:600;}"
                          "QPushButton:hover{background:%5;}")
        .arg(color(surface).name(), color(link).name(), color(rule).name())
        .arg(actionTextSize)
        .arg(color(productFill).name());
}

} // namespace lead_facts_look
