#pragma once

// The look of the WhatsApp screens: label colours, lead stages and their badges, delivery
// marks, time and day labels, pretty phone numbers, initials and avatar colours, and the badge
// (WaPill), ad badge (WaAdPill) and round avatar (WaAvatar). Plain functions of their inputs.

#include "core/utils/date_utils.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

struct WaAdSource;
class PillLabel;
class QLabel;

namespace wa_style {
inline constexpr QRgb brand = 0xFF00A884; // also the colour of an unreadable hex text
inline constexpr QRgb adMeta = 0xFF1877F2;
inline constexpr QRgb adGoogle = 0xFF188038;
inline constexpr QRgb adOther = 0xFF667781;
inline constexpr QRgb notLead = 0xFF667781;
inline constexpr QRgb lead = 0xFF027EB5;
inline constexpr QRgb converted = 0xFF008069;
inline constexpr QRgb lost = 0xFFC0392B;
inline constexpr QRgb tickRead = 0xFF53BDEB;
inline constexpr QRgb tickGrey = 0xFF8696A0;
inline constexpr QRgb tickFailed = 0xFFEA0038;
inline constexpr QRgb avatarBlank = 0xFFDFE5E7;
inline constexpr QRgb avatarIcon = 0xFFFFFFFF;
inline constexpr int pillAlphaPercent = 12;
inline constexpr int avatarAlphaPercent = 18;
inline constexpr int pillIconSize = 11;
inline constexpr int adPillIconSize = 12;
inline constexpr int pillIconGap = 3;
inline constexpr qreal pillFontSize = 10.5;
inline constexpr int tickSize = 15;
} // namespace wa_style

enum class WaLeadStage { notLead, lead, converted, lost };

QColor waColorFromHex(const QString &hex);
WaLeadStage waLeadStage(bool isLead, const std::optional<QString> &leadStatus);

// In India time: "h:mm a" today, "Yesterday", the weekday within a week, else "dd/MM/yy"; fallback
// when the text is no date and time.
QString waListTime(const QString &time, const QString &fallback,
                   const QDateTime &now = date_utils::nowUtc());
// "Today", "Yesterday" (by the India day of now), the weekday within a week, else "d MMMM y";
// unreadable text unchanged.
QString waDayLabel(const QString &day, const QDateTime &now = date_utils::nowUtc());
// India time "3:07 PM", with withDate "5 Mar, 3:07 PM"; unreadable text unchanged.
QString formatWaTime(const QString &time, bool withDate = false);
QString waPrettyPhone(const QString &phone);
QString waInitials(const QString &name);

// The style of a row of filter chips (QPushButton and QToolButton children of the row): pale
// rounded chips, the checked one green.
QString waChipRowStyle(const QString &rowName);

namespace WaColors {
inline constexpr std::array<QRgb, 8> avatars{0xFF00A884, 0xFF53BDEB, 0xFFFF7A6B, 0xFFA17FE0,
                                             0xFFFFB02E, 0xFF02A698, 0xFFE26AB6, 0xFF6C8EEF};
QColor avatarFor(const QString &key);
} // namespace WaColors

// The delivery mark of a message status: icon name, colour and size.
struct WaTickMark
{
    QString icon;
    QColor color;
    int size = 0;
};
std::optional<WaTickMark> waTickMark(const QString &status, int size = wa_style::tickSize);
// The mark as a small icon; an empty box of no size for an unknown status.
QWidget *waStatusTick(const QString &status, int size = wa_style::tickSize,
                      QWidget *parent = nullptr);

// A compact rounded badge: the colour at 12 % behind bold text in the colour.
class WaPill : public QWidget
{
    Q_OBJECT
public:
    WaPill(const QString &text, const QColor &color, const QString &icon = {},
           QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QString icon() const { return m_icon; }

protected:
    WaPill(const QString &text, const QColor &color, const QString &icon, int iconSize,
           int maxWidth, QWidget *parent);
    PillLabel *m_label = nullptr;

private:
    QString m_text;
    QColor m_color;
    QString m_icon;
};

// The badge of a lead stage, " · owner" after the text for any stage but notLead.
WaPill *waLeadPill(WaLeadStage stage, const QString &owner = {}, QWidget *parent = nullptr);

// The badge of the ad behind a chat, at most maxWidth wide, its summary as the tooltip.
class WaAdPill : public WaPill
{
    Q_OBJECT
public:
    WaAdPill(const WaAdSource &ad, int maxWidth, QWidget *parent = nullptr);
};

// A round avatar: initials of the name on its colour, else a person on grey.
class WaAvatar : public QWidget
{
    Q_OBJECT
public:
    WaAvatar(const QString &name, const QString &colorKey, int size, QWidget *parent = nullptr);

    QString initials() const { return m_initials; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
    QColor m_color;
    int m_size = 0;
};
