/*
 * Turns conversation data such as colours, lead statuses, times, phones, names and delivery states
 * into the texts, colours and small widgets of the WhatsApp screens. The functions are free of
 * shared state: those that name a day take the current moment as an argument, and text that cannot
 * be read gives a fallback or comes back unchanged. The widgets build on them, so a lead pill goes
 * from stage to look to WaPill, and an avatar takes its initials and colour once, when it is made,
 * and paints from those.
 */
#include "features/whatsapp/widgets/whatsapp_look.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "features/whatsapp/models/wa_conversation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Expects 0 to 100 and rounds to the nearest step: 50 percent gives an alpha of 128.
QColor withAlphaPercent(const QColor &color, int percent)
{
    QColor c = color;
    c.setAlpha(qRound(255.0 * percent / 100.0));
    return c;
}

// The C locale gives English names whatever the system's language.
QString weekday(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dddd"));
}

QString pillStyle(const QColor &color)
{
    // By type: a pill keeps its tint whatever object name it is given.
    return QStringLiteral("WaPill { background: %1; border-radius: 9px; }")
        .arg(theme::css(withAlphaPercent(color, wa_style::pillAlphaPercent)));
}

// The texts are string literals, which live as long as the program, so a look can be copied and
// returned freely.
struct StageLook
{
    const char *text;
    QRgb color;
    const char *icon;
};

// There is no default case, so a compiler can warn about a stage that is not handled. Until it
// gets a case, a new stage would be shown as lost.
StageLook stageLook(WaLeadStage stage)
{
    switch (stage) {
    case WaLeadStage::notLead:
        return {"Not a lead", wa_style::notLead, "person_outline"};
    case WaLeadStage::lead:
        return {"Lead", wa_style::lead, "person_pin"};
    case WaLeadStage::converted:
        return {"Converted", wa_style::converted, "verified"};
    case WaLeadStage::lost:
        break;
    }
    return {"Lost", wa_style::lost, "person_off"};
}

} // namespace

// "#1A2B3C" gives that colour, fully opaque. The pattern is checked as well as the number, because
// toUInt() also accepts other lengths: "FFF" would read as 000FFF, nearly blue-black instead of
// white.
QColor waColorFromHex(const QString &hex)
{
    QString rest = hex;
    rest.remove(QLatin1Char('#'));
    rest = rest.trimmed();
    bool ok = false;
    const uint value = rest.toUInt(&ok, 16);
    static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!ok || !sixHex.match(rest).hasMatch())
        return QColor(wa_style::brand);
    return QColor(QRgb(0xFF000000u | value));
}

// isLead decides first: without it the status is not looked at. Statuses are compared exactly, and
// a missing or unknown one counts as a plain lead. The onboarding and approval steps already count
// as converted.
WaLeadStage waLeadStage(bool isLead, const std::optional<QString> &leadStatus)
{
    if (!isLead)
        return WaLeadStage::notLead;
    const QString status = leadStatus.value_or(QString());
    if (status == QLatin1String("CONVERTED") || status == QLatin1String("LMS_ONBOARDING") ||
        status == QLatin1String("PENDING_ONBOARDING") ||
        status == QLatin1String("PENDING_APPROVAL"))
        return WaLeadStage::converted;
    if (status == QLatin1String("LOST"))
        return WaLeadStage::lost;
    return WaLeadStage::lead;
}

// Shortens a moment for the chat list by age: the clock time today, then "Yesterday", then the
// weekday, then the date.
QString waListTime(const QString &time, const QString &fallback, const QDateTime &now)
{
    const QDateTime read = date_utils::parseMoment(time);
    if (time.isEmpty() || !read.isValid())
        return fallback;
    const QDateTime ist = date_utils::toIst(read);
    const QDate today = date_utils::istDate(now);
    if (ist.date() == today)
        return QLocale::c().toString(ist.time(), QStringLiteral("h:mm AP"));
    if (ist.date() == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // Counts full spans of 24 hours, not calendar days. Seen on a Wednesday at 10:00, a message
    // from 11:00 on the Wednesday before is 6 full days old and still shows its weekday.
    if (ist.secsTo(now) / (24 * 3600) >= 7)
        return QLocale::c().toString(ist.date(), QStringLiteral("dd/MM/yy"));
    return weekday(ist.date());
}

QString waDayLabel(const QString &day, const QDateTime &now)
{
    // The date as written, in its own offset.
    const QDate date = date_utils::parseMoment(day).isValid()
                           ? QDate::fromString(day.trimmed().left(10), Qt::ISODate)
                           : QDate();
    // Text that is not a date is shown as it came.
    if (!date.isValid())
        return day;
    const QDate today = date_utils::istDate(now);
    if (date == today)
        return QStringLiteral("Today");
    if (date == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // Counts calendar days: six days back still gives the weekday, seven gives the full date.
    if (date.daysTo(today) >= 7)
        return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy"));
    return weekday(date);
}

// Empty text stays empty and unreadable text is returned as it is, so the caller needs no check.
QString formatWaTime(const QString &time, bool withDate)
{
    if (time.isEmpty())
        return {};
    const QDateTime read = date_utils::parseMoment(time);
    if (!read.isValid())
        return time;
    const QDateTime ist = date_utils::toIst(read);
    const int hour = ist.time().hour();
    // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM" and 13:05 becomes "1:05 PM".
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    const QString clock = QStringLiteral("%1:%2 %3")
                              .arg(h12)
                              .arg(ist.time().minute(), 2, 10, QLatin1Char('0'))
                              .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    if (!withDate)
        return clock;
    return QStringLiteral("%1 %2, %3")
        .arg(ist.date().day())
        .arg(QLocale::c().monthName(ist.date().month(), QLocale::ShortFormat), clock);
}

// Only the digits decide the grouping, so spaces and signs in the input do not matter.
// "911234567890" and "1234567890" both give "+91 12345 67890"; any other length returns the input
// untouched.
QString waPrettyPhone(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (digits.size() == 12 && digits.startsWith(QLatin1String("91")))
        return QStringLiteral("+91 ") + digits.mid(2, 5) + QLatin1Char(' ') + digits.mid(7, 5);
    if (digits.size() == 10)
        return QStringLiteral("+91 ") + digits.left(5) + QLatin1Char(' ') + digits.mid(5, 5);
    return phone;
}

// Takes the first letters of the first and last words: "Front Desk Team" gives "FT", "Support"
// gives "S". A blank name or a bare number gives nothing, which makes WaAvatar draw its person
// icon.
QString waInitials(const QString &name)
{
    const QString trimmed = name.trimmed();
    static const QRegularExpression numberOnly(QStringLiteral("^[0-9+\\- ]+$"));
    if (trimmed.isEmpty() || numberOnly.match(trimmed).hasMatch())
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = trimmed.split(blanks, Qt::SkipEmptyParts);
    if (parts.size() == 1)
        return parts.first().left(1).toUpper();
    return (parts.first().left(1) + parts.last().left(1)).toUpper();
}

// The same key gives the same colour in every run. The mask keeps the value within 31 bits, so the
// multiplication cannot overflow; "AB" gives 65 * 31 + 66 = 2081, and the remainder picks the
// colour.
QColor WaColors::avatarFor(const QString &key)
{
    quint64 h = 0;
    for (const QChar c : key)
        h = (h * 31 + c.unicode()) & 0x7FFFFFFFu;
    return QColor(avatars[h % avatars.size()]);
}

// Read and delivered share an icon and differ by colour alone. A pending mark is 2 pixels smaller
// than asked, and an unknown status has no mark.
std::optional<WaTickMark> waTickMark(const QString &status, int size)
{
    if (status == QLatin1String("READ"))
        return WaTickMark{QStringLiteral("done_all"), QColor(wa_style::tickRead), size};
    if (status == QLatin1String("DELIVERED"))
        return WaTickMark{QStringLiteral("done_all"), QColor(wa_style::tickGrey), size};
    if (status == QLatin1String("SENT"))
        return WaTickMark{QStringLiteral("done"), QColor(wa_style::tickGrey), size};
    if (status == QLatin1String("FAILED"))
        return WaTickMark{QStringLiteral("error"), QColor(wa_style::tickFailed), size};
    if (status == QLatin1String("PENDING"))
        return WaTickMark{QStringLiteral("schedule"), QColor(wa_style::tickGrey), size - 2};
    return std::nullopt;
}

// Returns a widget even without a mark, one of no size, so a caller can add the result to a layout
// unchecked.
QWidget *waStatusTick(const QString &status, int size, QWidget *parent)
{
    const std::optional<WaTickMark> mark = waTickMark(status, size);
    if (!mark) {
        auto *none = new QWidget(parent);
        none->setFixedSize(0, 0);
        return none;
    }
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(mark->icon, mark->color, mark->size).pixmap(mark->size));
    label->setFixedSize(mark->size, mark->size);
    return label;
}

// A maxWidth of 0 means no cap.
WaPill::WaPill(const QString &text, const QColor &color, const QString &icon, QWidget *parent)
    : WaPill(text, color, icon, wa_style::pillIconSize, 0, parent)
{}

WaPill::WaPill(const QString &text, const QColor &color, const QString &icon, int iconSize,
               int maxWidth, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_icon(icon)
{
    setObjectName(QStringLiteral("waPill"));
    // A subclass of QWidget does not paint its style sheet background without this.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pillStyle(color));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(7, 2, 7, 2);
    row->setSpacing(wa_style::pillIconGap);
    if (!icon.isEmpty()) {
        auto *mark = new QLabel(this);
        mark->setPixmap(icons::icon(icon, color, iconSize).pixmap(iconSize));
        row->addWidget(mark);
    }
    // The text through the pill painter: whole whenever it fits; the tint is this widget's.
    QFont font = this->font();
    // Size and weight are set before the font is measured, so the height given to the painter is
    // that of the text as drawn.
    font.setPointSizeF(wa_style::pillFontSize);
    font.setBold(true);
    pill::Style look;
    look.background = Qt::transparent;
    look.foreground = color;
    look.padding = 0;
    look.height = QFontMetrics(font).height();
    auto *label = new PillLabel(text, look, this);
    label->setObjectName(QStringLiteral("waPillText"));
    label->setFont(font);
    if (maxWidth > 0) {
        // Capped: squeezed below its text it is cut, with the whole text as its tool tip.
        setMaximumWidth(maxWidth);
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    m_label = label;
    row->addWidget(label);
}

// The owner is added for leads only: "Lead · Team A", but plain "Not a lead" even when an owner is
// given.
WaPill *waLeadPill(WaLeadStage stage, const QString &owner, QWidget *parent)
{
    const StageLook look = stageLook(stage);
    QString text = QString::fromLatin1(look.text);
    if (stage != WaLeadStage::notLead && !owner.isEmpty())
        text += QStringLiteral(" · ") + owner;
    return new WaPill(text, QColor(look.color), QString::fromLatin1(look.icon), parent);
}

// Falls back to the channel's name when the ad has no label, and to the label when there is no
// summary for the tip.
WaAdPill::WaAdPill(const WaAdSource &ad, int maxWidth, QWidget *parent)
    : WaPill(ad.label.isEmpty() ? ad.channelLabel : ad.label, ad.color(),
             QStringLiteral("campaign"), wa_style::adPillIconSize, maxWidth, parent)
{
    setToolTip(ad.summary.isEmpty() ? ad.label : ad.summary);
}

// The colour comes from its own key and not from the name, so a changed name keeps its colour as
// long as the key stays.
WaAvatar::WaAvatar(const QString &name, const QString &colorKey, int size, QWidget *parent)
    : QWidget(parent), m_initials(waInitials(name)), m_color(WaColors::avatarFor(colorKey)),
      m_size(size)
{
    setFixedSize(size, size);
}

void WaAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF box(0, 0, m_size, m_size);
    if (m_initials.isEmpty()) {
        p.setBrush(QColor(wa_style::avatarBlank));
        p.drawEllipse(box);
        // The icon is a character of the icon font, drawn as text at 62 percent of the size: 25
        // for an avatar of 40.
        p.setFont(icons::font(qRound(m_size * 0.62)));
        p.setPen(QColor(wa_style::avatarIcon));
        p.drawText(box, Qt::AlignCenter, icons::glyph(QStringLiteral("person")));
        return;
    }
    p.setBrush(withAlphaPercent(m_color, wa_style::avatarAlphaPercent));
    p.drawEllipse(box);
    QFont font = this->font();
    font.setBold(true);
    // At least 1, since Qt refuses a pixel size of zero. An avatar of 40 gets letters of 14.
    font.setPixelSize(qMax(1, qRound(m_size * 0.36)));
    p.setFont(font);
    // Set again because the circle was drawn without a pen, and text is drawn with the pen's
    // colour.
    p.setPen(m_color);
    p.drawText(box, Qt::AlignCenter, m_initials);
}

// The rules apply inside the widget that carries rowName as its object name. A height of 20 plus
// twice 4 of padding makes 28, so the radius of 14 rounds the ends fully. The last rule hides the
// arrow on a chip that has a menu.
QString waChipRowStyle(const QString &rowName)
{
    return QStringLiteral(
               "#%1 { background: white; } "
               "#%1 QPushButton, #%1 QToolButton { background: %2; color: %3; border: none; "
               "border-radius: 14px; padding: 4px 12px; min-height: 20px; font-size: 13px; } "
               "#%1 QPushButton:checked { background: %4; color: %5; font-weight: 600; } "
               "#%1 QToolButton::menu-indicator { image: none; width: 0; }")
        .arg(rowName, QColor::fromRgba(0xFFF0F2F5).name(), QColor::fromRgba(0xFF54656F).name(),
             QColor::fromRgba(0xFFD9FDD3).name(), QColor::fromRgba(wa_style::converted).name());
}
