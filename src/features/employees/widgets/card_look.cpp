/*
 * Draws and measures the shared parts of painted cards, keeping costly results so that a repaint
 * mostly copies pixels. The fonts come first: chips, pills and the identity lines all read the one
 * set, and the style heights follow from its metrics. Chip widths, icon pictures and card surfaces
 * are each looked up by key and made on a miss, so whatever changes the result has to be part of
 * the key. The chip flow is plain arithmetic and keeps nothing.
 */
#include "features/employees/widgets/card_look.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

#include <algorithm>

namespace card_look {

namespace {

// Asks a throwaway label for its size hint, so the height includes what QLabel and the style add
// around the text. Like any widget, it needs the application object to exist and must run on the
// GUI thread.
int labelHeight(const QFont &font)
{
    QLabel label(QStringLiteral("Xg"));
    label.setFont(font);
    return label.sizeHint().height();
}

} // namespace

const Fonts &fonts()
{
    // Built on the first call and never deleted, so no font is destroyed during static teardown,
    // after the application has gone.
    static const Fonts *f = [] {
        auto *out = new Fonts;
        out->name = hr_look::font(14, theme::weightBold);
        out->email = hr_look::font(11.5);
        out->chip = hr_look::font(11.5, theme::weightSemiBold);
        out->pill = hr_look::font(9.5, theme::weightBold + 100, 0.4);
        out->nameHeight = labelHeight(out->name);
        out->emailHeight = labelHeight(out->email);
        return out;
    }();
    return *f;
}

pill::Style chip(const QColor &tint)
{
    const QColor slate = hr_look::color(hr_look::slate);
    pill::Style s;
    s.background = hr_look::at(tint.rgba(), 0.07);
    s.border = hr_look::at(tint.rgba(), 0.14);
    // Compares packed 8-bit colours, because QColor's own == also compares the colour spec and the
    // wider channels.
    s.foreground = tint.rgba() == slate.rgba() ? hr_look::color(hr_look::slateDark) : tint;
    s.radius = 8;
    s.padding = 8;
    // Five px above and below the text line: a 15 px line gives a 25 px chip.
    s.height = 10 + QFontMetrics(fonts().chip).height();
    s.leading = kChipIcon + 4;
    return s;
}

int chipWidth(const QString &text)
{
    static QHash<QString, int> widths;
    // One style can measure for every tint, since chip() changes only colours with the tint;
    // padding, height and leading stay the same.
    static const pill::Style style = chip(hr_look::color(hr_look::slate));
    auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    const int w = pill::sizeFor(fonts().chip, text, style).width();
    // A roster of a million distinct texts stops noting them.
    if (widths.size() < (1 << 20))
        widths.insert(text, w);
    return w;
}

pill::Style statusPill(const QColor &c, bool icon)
{
    pill::Style s;
    s.background = hr_look::at(c.rgba(), 0.12);
    s.border = hr_look::at(c.rgba(), 0.22);
    s.foreground = c;
    s.padding = 8;
    s.height = 6 + QFontMetrics(fonts().pill).height();
    // With an icon the text starts 11 + 4 = 15 px further in.
    s.leading = icon ? kPillIcon + 4 : 0;
    return s;
}

QStringList identityTexts(const QString &name, const QString &email)
{
    QStringList out{name};
    if (!email.isEmpty())
        out << email;
    return out;
}

void paintIdentity(QPainter &p, const QRect &nameRect, const QString &name, const QRect &emailRect,
                   const QString &email)
{
    const Fonts &f = fonts();
    p.setFont(f.name);
    p.setPen(hr_look::color(hr_look::ink));
    // The metrics must be of the font just set on the painter, or the text is cut at the wrong
    // width.
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f.name).elidedText(name, Qt::ElideRight, nameRect.width()));
    if (emailRect.isEmpty())
        return;
    p.setFont(f.email);
    p.setPen(hr_look::color(hr_look::slate));
    p.drawText(emailRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f.email).elidedText(email, Qt::ElideRight, emailRect.width()));
}

void paintIcon(QPainter &p, const QString &name, const QColor &c, int size, const QRect &rect, QIcon::Mode mode)
{
    static QHash<QString, QPixmap> pictures;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The pixel ratio is part of the key, so a card moved to a screen of another scale gets its
    // own sharp picture.
    const QString key = QStringLiteral("%1:%2:%3:%4x%5:%6:%7")
                            .arg(name)
                            .arg(c.rgba())
                            .arg(size)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(dpr)
                            .arg(int(mode));
    auto it = pictures.constFind(key);
    if (it == pictures.constEnd())
        it = pictures.insert(key, icons::icon(name, c, size).pixmap(rect.size(), dpr, mode));
    const QPixmap &picture = *it;
    // Back from device pixels to logical ones: a 48 px picture at ratio 2 is centred as 24 px.
    const QSize shown = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    p.drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), picture);
}

void paintAvatar(QPainter &p, const QRect &rect, const QColor &c, const QString &initials)
{
    // The gradient brush must not reach what is drawn after the avatar.
    p.save();
    // Half a pixel in on each side keeps the 1 px outline, which is centred on its path, inside
    // the rectangle.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, hr_look::at(c.rgba(), 0.20));
    g.setColorAt(1, hr_look::at(c.rgba(), 0.08));
    p.setBrush(g);
    p.setPen(QPen(hr_look::at(c.rgba(), 0.30), 1));
    p.drawEllipse(box);
    p.setFont(hr_look::font(rect.width() * 0.34 / theme::textScale, theme::weightBold + 100));
    p.setPen(c);
    p.drawText(rect, Qt::AlignCenter, initials);
    p.restore();
}

QPixmap surface(const QSize &size, bool hovered, bool ticked, int extra, qreal dpr)
{
    const QString key = QStringLiteral("cardGrid:%1x%2+%3:%4:%5%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(extra)
                            .arg(dpr)
                            .arg(int(hovered))
                            .arg(int(ticked));
    QPixmap picture;
    // The cache may drop a picture at any time; a miss simply paints it again.
    if (QPixmapCache::find(key, &picture))
        return picture;
    WfSurface s = Wf::card(hr_look::cardRadius);
    const QColor a = hr_look::color(hr_look::brandBlue);
    if (ticked)
        s.fill = theme::tintOver(a, 0.07);
    if (hovered || ticked)
        s.border = hr_look::at(a.rgba(), 0.35);
    s.borderWidth = ticked ? 1.5 : 1;
    if (hovered) {
        s.shadow = hr_look::at(a.rgba(), 0.14);
        s.shadowOffsetY = 10;
        s.shadowBlur = 20;
    }
    picture = QPixmap(QSize(size.width(), size.height() + extra) * dpr);
    // Set before the painter opens, so that everything below is drawn in logical pixels.
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        // The shadow's blur grows past its card by half the blur on each side; the picture is
        // the card's width, so the shadow is drawn that much narrower and its rounded ends stay
        // inside (cut at the picture's sides, it filled the card's corners square).
        WfSurface shadow = s;
        shadow.fill = Qt::transparent;
        shadow.borderWidth = 0;
        const qreal side = s.shadowBlur / 2.0;
        shadow.paint(p, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(side, 0, -side, 0));
        // The shadow is already in the picture; cleared here, it is not drawn a second time at
        // full width.
        s.shadow = QColor();
        s.paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

// Widths 60, 50, 40 in 120 px with height 20 and gap 8: the second fits (60 + 8 + 50 = 118), the
// third does not (166) and starts a line at y 28, so 48 is returned. A null out only measures.
int flowChips(const QList<int> &widths, int available, int height, int gap, QList<QRect> *out)
{
    int x = 0;
    int y = 0;
    bool first = true;
    for (int w : widths) {
        w = std::min(w, std::max(0, available));
        if (!first && x + gap + w > available) {
            x = 0;
            y += height + gap;
        } else if (!first) {
            x += gap;
        }
        if (out)
            out->append(QRect(x, y, w, height));
        x += w;
        first = false;
    }
    return widths.isEmpty() ? 0 : y + height;
}

} // namespace card_look
