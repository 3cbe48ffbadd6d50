/*
 * Draws the small building blocks of the workforce pages: empty states, notes, pills, chips,
 * amounts, avatars and name blocks. Each widget settles its colours, font and texts in its
 * constructor, and those with their own painting only read them back later. The wf_pill functions
 * hold the pill's measures once, so that WfPill and code painting a pill straight onto a painter
 * get the same look. Pills and chips let PillLabel draw first and then add the icon in the room
 * that their style's leading keeps free.
 */
#include "features/hrms_client/widgets/workforce_controls.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using namespace hr_look;

// The widest an empty state's text runs before it wraps.
constexpr int kEmptyTextWidth = 460;

// An invalid colour, such as a default-constructed QColor, counts as not given and takes the
// fallback.
QColor orDefault(const QColor &c, QRgb fallback)
{
    return c.isValid() ? c : hr_look::color(fallback);
}

} // namespace

// Info leaves the switch for the last return, which also covers a value outside the named tones.
// It is the one look that is not boxed.
WfToneLook WfToneLook::of(WfTone tone)
{
    switch (tone) {
    case WfTone::Warn:
        return {hr_look::color(warning), QStringLiteral("error_outline"), true,
                hr_look::color(slateDark), theme::weightMedium};
    case WfTone::Ok:
        return {hr_look::color(success), QStringLiteral("check_circle_outline"), true,
                hr_look::color(slateDark), theme::weightMedium};
    case WfTone::Info:
        break;
    }
    return {hr_look::color(muted), QStringLiteral("info_outline"), false, hr_look::color(slate),
            theme::weightRegular};
}

WfEmpty::WfEmpty(const QString &icon, const QString &title, const QString &text, QWidget *action,
                 const QColor &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wfEmpty"));
    const QColor tone = orDefault(c, brandBlue);
    auto *column = new QVBoxLayout(this);
    // Centred up and down only: a wrapped text takes the width it is given, not the narrow
    // width of its own size hint.
    column->setAlignment(Qt::AlignVCenter);
    column->setSpacing(8);
    auto *disc = new QLabel;
    disc->setFixedSize(66, 66);
    disc->setAlignment(Qt::AlignCenter);
    disc->setPixmap(icons::icon(icon, at(tone.rgba(), 0.7), 30).pixmap(30, 30));
    // The radius is half of the 66 side, which makes the square label a circle; change the two
    // together.
    disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 33px;")
                            .arg(theme::css(at(tone.rgba(), 0.08))));
    column->addWidget(disc, 0, Qt::AlignHCenter);
    auto *head = label(title, 15, ink, theme::weightBold);
    head->setObjectName(QStringLiteral("wfEmptyTitle"));
    head->setAlignment(Qt::AlignCenter);
    column->addWidget(head);
    if (!text.isEmpty()) {
        auto *body = label(text, 12.5, slate);
        body->setObjectName(QStringLiteral("wfEmptyText"));
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        body->setMaximumWidth(kEmptyTextWidth);
        // Centred across by the room either side, as wide as it may be.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        // The stretches share the row 1 : 100 : 1, so at 300 wide the text gets about 294. Once it
        // reaches its maximum of 460, the rest of the width goes to the two sides equally.
        row->addWidget(body, 100);
        row->addStretch(1);
        column->addLayout(row);
    }
    if (action)
        column->addWidget(action, 0, Qt::AlignHCenter);
}

WfNote::WfNote(const QString &text, WfTone tone, const QString &icon, const QMargins &margin,
               QWidget *parent)
    : QWidget(parent), m_tone(tone)
{
    setObjectName(QStringLiteral("wfNote"));
    const WfToneLook look = WfToneLook::of(tone);
    // An icon given by the caller replaces the tone's own, while the colour still follows the
    // tone.
    m_icon = icon.isEmpty() ? look.icon : icon;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(margin);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("wfNoteBox"));
    auto *row = new QHBoxLayout(box);
    row->setSpacing(8);
    if (look.boxed) {
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(boxSheet(QStringLiteral("#wfNoteBox"), at(look.color.rgba(), 0.07),
                                    at(look.color.rgba(), 0.22), 1, 10));
        row->setContentsMargins(12, 9, 12, 9);
    } else {
        // Without a box there is no inner margin, so icon and text start right at the outer margin
        // the caller chose.
        row->setContentsMargins(0, 0, 0, 0);
    }
    // Held to the top, the icon stays by the first line when the text wraps.
    row->addWidget(iconLabel(m_icon, 14, look.color), 0, Qt::AlignTop);
    auto *words = label(text, 11.5, look.textColor, look.textWeight);
    words->setObjectName(QStringLiteral("wfNoteText"));
    words->setWordWrap(true);
    row->addWidget(words, 1);
    outer->addWidget(box);
}

namespace wf_pill {

// Measuring and painting both take the font from here; a different font in either would make the
// text miss the computed size.
QFont font(bool compact)
{
    return hr_look::font(compact ? 9.5 : 10.5, theme::weightBold + 100, 0.4);
}

int iconSize(bool compact)
{
    return compact ? 11 : 13;
}

pill::Style style(const QColor &c, bool compact, bool withIcon)
{
    pill::Style style;
    style.background = at(c.rgba(), 0.12);
    style.border = at(c.rgba(), 0.22);
    style.foreground = c;
    style.padding = compact ? 8 : 10;
    // The height follows the font: metrics of 14 give 20 when compact and 24 otherwise.
    style.height = (compact ? 6 : 10) + QFontMetrics(font(compact)).height();
    // Room for the icon and a gap of 4 before the text: 15 when compact, 17 otherwise, and none
    // without an icon.
    style.leading = withIcon ? iconSize(compact) + 4 : 0;
    return style;
}

QSize sizeFor(const QString &text, const QColor &color, const QString &icon, bool compact,
              const QPaintDevice *device)
{
    // Measured in upper case because paint draws it so; the text as given would usually come out
    // too narrow.
    return pill::sizeFor(font(compact), text.toUpper(), style(color, compact, !icon.isEmpty()),
                         device);
}

QRect paint(QPainter *painter, const QRect &area, const QString &text, const QColor &color,
            const QString &icon, bool compact, Qt::Alignment alignment)
{
    // Font changes made here are undone by the restore below, so the caller's painter comes back
    // as it was.
    painter->save();
    painter->setFont(font(compact));
    const pill::Style look = style(color, compact, !icon.isEmpty());
    const QRect box = pill::paint(painter, area, text.toUpper(), look, alignment);
    if (!icon.isEmpty() && !box.isEmpty()) {
        // The icon sits in the room the style leaves before the text.
        const int size = iconSize(compact);
        // Centred by whole pixels: a 13 icon in a box 24 high starts 5 below its top.
        icons::icon(icon, color, size)
            .paint(painter, QRect(box.left() + look.padding, box.top() + (box.height() - size) / 2,
                                  size, size));
    }
    painter->restore();
    // The box actually covered, which can differ from area, so a caller can place something next
    // to it.
    return box;
}

} // namespace wf_pill

WfPill::WfPill(const QString &text, const QColor &c, const QString &icon, bool compact,
               QWidget *parent)
    : PillLabel(text.toUpper(), parent), m_icon(icon), m_color(c),
      m_iconSize(wf_pill::iconSize(compact))
{
    setObjectName(QStringLiteral("wfPill"));
    setFont(wf_pill::font(compact));
    // Room is kept for an icon on the same test that paintEvent uses to draw it, so text and icon
    // do not overlap.
    setPillStyle(wf_pill::style(c, compact, !icon.isEmpty()));
}

void WfPill::paintEvent(QPaintEvent *event)
{
    // The base paints first, since its background would cover an icon drawn earlier. Its painter
    // must also be finished before another one opens on this widget.
    PillLabel::paintEvent(event);
    if (m_icon.isEmpty() || text().isEmpty())
        return;
    // The icon sits in the room the style leaves before the text.
    QPainter p(this);
    const QRect box((pillStyle().padding), (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
    icons::icon(m_icon, m_color, m_iconSize).paint(&p, box);
}

namespace {
// Used for both the room kept in the style and the square painted, so the two stay equal.
constexpr int kMetaIcon = 12;
} // namespace

WfMetaChip::WfMetaChip(const QString &text, const QString &icon, const QColor &c, QWidget *parent)
    : PillLabel(text, parent), m_icon(icon)
{
    setObjectName(QStringLiteral("wfMetaChip"));
    m_color = orDefault(c, slate);
    // The neutral chip gets darker text than its icon; any other colour is used for both. An
    // invalid c has become slate by now and counts as neutral.
    m_textColor =
        m_color.rgba() == hr_look::color(slate).rgba() ? hr_look::color(slateDark) : m_color;
    const QFont face = hr_look::font(11.5, theme::weightSemiBold);
    setFont(face);
    pill::Style style;
    style.background = at(m_color.rgba(), 0.07);
    style.border = at(m_color.rgba(), 0.14);
    style.foreground = m_textColor;
    style.radius = 8;
    style.padding = 8;
    style.height = 10 + QFontMetrics(face).height();
    style.leading = icon.isEmpty() ? 0 : kMetaIcon + 4;
    setPillStyle(style);
    // Maximum lets a layout shrink the chip down to minimumSizeHint but not stretch it past its
    // size hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize WfMetaChip::minimumSizeHint() const
{
    // Room for the icon and an ellipsis: a narrow card elides the text rather than overflow.
    const pill::Style &style = pillStyle();
    // Both side paddings, the icon's room, one ellipsis character and the pill's slack; the text's
    // own length plays no part.
    return {2 * style.padding + pill::leadFor(style) + fontMetrics().horizontalAdvance(QChar(0x2026)) +
                pill::kSlack,
            style.height};
}

void WfMetaChip::paintEvent(QPaintEvent *event)
{
    PillLabel::paintEvent(event);
    if (m_icon.isEmpty())
        return;
    QPainter p(this);
    const QRect box(pillStyle().padding, (height() - kMetaIcon) / 2, kMetaIcon, kMetaIcon);
    icons::icon(m_icon, m_color, kMetaIcon).paint(&p, box);
}

WfAmount::WfAmount(const QString &value, const QString &caption, qreal size, const QColor &c,
                   Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wfAmount"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *figure = new QLabel(value);
    // Plain text keeps a value containing "<" from being read as markup.
    figure->setTextFormat(Qt::PlainText);
    figure->setObjectName(QStringLiteral("wfAmountValue"));
    figure->setFont(hr_look::font(size, theme::weightBold + 100, -0.4));
    figure->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(orDefault(c, ink))));
    figure->setAlignment(alignment);
    auto *under = label(caption.toUpper(), 9, muted, theme::weightBold);
    under->setObjectName(QStringLiteral("wfAmountCaption"));
    under->setAlignment(alignment);
    column->addWidget(figure);
    column->addWidget(under);
}

QColor WfAvatar::colorFor(const person_name::Person &person)
{
    // Without a person the tint is that of an empty string, so such avatars share one colour.
    if (!person)
        return Wf::tint(QString());
    // The user name when it is there at all (even empty), else the full name; untrimmed.
    QJsonValue v = person->value(QStringLiteral("username"));
    // Only a missing or null user name falls through: an empty one with the full name "Ann" still
    // tints by the empty string.
    if (v.isNull() || v.isUndefined())
        v = person->value(QStringLiteral("full_name"));
    return Wf::tint(person_name::text(v));
}

// Colour and initials are worked out once here, so painting needs no access to the person.
WfAvatar::WfAvatar(const person_name::Person &person, int size, const QColor &c, QWidget *parent)
    : QWidget(parent), m_size(size), m_color(c.isValid() ? c : colorFor(person)),
      m_initials(person_name::personInitials(person))
{
    setObjectName(QStringLiteral("wfAvatar"));
    setFixedSize(size, size);
}

QSize WfAvatar::sizeHint() const
{
    return {m_size, m_size};
}

void WfAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-wide outline inside the widget: at size 40 the
    // ellipse runs from 0.5 to 39.5 and its stroke from 0 to 40.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, at(m_color.rgba(), 0.20));
    g.setColorAt(1, at(m_color.rgba(), 0.08));
    p.setBrush(g);
    p.setPen(QPen(at(m_color.rgba(), 0.30), 1));
    p.drawEllipse(box);
    // The letters are sized from the disc: an avatar of 40 gives 13.6, divided by the text scale
    // before hr_look::font gets it.
    QFont f = hr_look::font(m_size * 0.34 / theme::textScale, theme::weightBold + 100);
    p.setFont(f);
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_initials);
}

namespace {
// A label's colour through its palette: a style sheet per label is costly where cards are many.
void setTextColor(QLabel *label, const QColor &c)
{
    // Changing one role on a copy of the label's palette leaves its other colours as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c);
    label->setPalette(pal);
}
} // namespace

WfIdentity::WfIdentity(const person_name::Person &person, qreal size, const QString &fallback,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wfIdentity"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *name = new ElidedLabel(person_name::personName(person, QStringLiteral("full_name"),
                                                         QStringLiteral("username"), fallback));
    name->setObjectName(QStringLiteral("wfIdentityName"));
    name->setFont(hr_look::font(size, theme::weightBold));
    setTextColor(name, hr_look::color(ink));
    column->addWidget(name);
    const QString email = person_name::personEmail(person);
    // With no e-mail the column holds the name alone, and no empty second line takes up height.
    if (!email.isEmpty()) {
        auto *mail = new ElidedLabel(email);
        mail->setObjectName(QStringLiteral("wfIdentityEmail"));
        mail->setFont(hr_look::font(11.5));
        setTextColor(mail, hr_look::color(slate));
        column->addWidget(mail);
    }
}

// The layout comes back without a parent: the caller must add it to a layout or set it on a
// widget, which then takes over the avatar and the name block.
QHBoxLayout *wfPersonHead(const person_name::Person &person, int avatarSize, qreal nameSize)
{
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new WfAvatar(person, avatarSize));
    // The stretch gives the name block all the width the avatar leaves, and its labels elide
    // within that.
    head->addWidget(new WfIdentity(person, nameSize), 1);
    return head;
}

