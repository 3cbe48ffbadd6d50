#pragma once

// What the employees' painted cards share in their looks: the identity fonts and their heights,
// the chip and pill styles, the card surface, icons, the avatar and the flow of chips.

#include "core/widgets/pill.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QPainter;
class QRect;

namespace card_look {

constexpr int kChipIcon = 12; // the icon before a chip's text
constexpr int kPillIcon = 11; // the icon before a pill's text

struct Fonts
{
    QFont name;
    QFont email;
    QFont chip;
    QFont pill;
    int nameHeight = 0;  // as a label of the name font is tall
    int emailHeight = 0;
};
const Fonts &fonts();

// A chip with room for its icon, tinted; a slate chip's text is darker than its tint.
pill::Style chip(const QColor &tint);
// A chip's width for a text (the same for every tint), measured once a text.
int chipWidth(const QString &text);
// A status pill in a colour, with or without room for an icon.
pill::Style statusPill(const QColor &c, bool icon);

// The name (ink) and e-mail (slate) lines, each elided to its rectangle; an empty e-mail
// rectangle draws no e-mail.
void paintIdentity(QPainter &p, const QRect &nameRect, const QString &name, const QRect &emailRect,
                   const QString &email);
// The name and, where there is one, the e-mail, as the card reads them out.
QStringList identityTexts(const QString &name, const QString &email);
// Paints a Material icon centred in rect, from a picture made once per look and size.
void paintIcon(QPainter &p, const QString &name, const QColor &c, int size, const QRect &rect,
               QIcon::Mode mode = QIcon::Normal);
void paintAvatar(QPainter &p, const QRect &rect, const QColor &c, const QString &initials);
// The card's surface at rest, hovered or ticked, extra px taller for its lift.
QPixmap surface(const QSize &size, bool hovered, bool ticked, int extra, qreal dpr);
// Flows items of the given widths (each capped at available) into lines of the given height;
// returns the height taken.
int flowChips(const QList<int> &widths, int available, int height, int gap, QList<QRect> *out);

} // namespace card_look
