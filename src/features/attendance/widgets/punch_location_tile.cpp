/*
 * Turns the location fields of a punch into colours, texts and widgets. punchLocationLook sorts a
 * punch into a look, which gives PunchLocationTile its badge and the m_color that paintEvent tints
 * the background with. attendanceLocationFlagLook does the same for a whole day's flag. The text
 * formatters return an empty string for values they cannot use. Both widgets build their content
 * once in the constructor, so changed data needs a new widget.
 */
#include "features/attendance/widgets/punch_location_tile.h"

#include "features/hrms_client/models/person_name.h"

#include "core/utils/link_helper.h"
#include "features/attendance/models/attendance_day_rules.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// QRgb is laid out as alpha, red, green, blue. The leading FF makes the colour opaque, and
// fromRgba would carry over any other alpha.
constexpr QRgb kLookGrey = 0xFF6B7A90;
constexpr QRgb kLookAmber = 0xFFB77400;
constexpr QRgb kLookGreen = 0xFF1B9C6B;
constexpr QRgb kLookIndigo = 0xFF4C5FD5;
constexpr QRgb kLookRed = 0xFFC0392B;
constexpr int kTileRadius = 12;

PunchLocationLook look(QRgb color, const char *icon, const char *label)
{
    // fromLatin1 reads one byte per character, so icon and label must stay within Latin-1; a UTF-8
    // character beyond ASCII would come out garbled.
    return {QColor::fromRgba(color), QString::fromLatin1(icon), QString::fromLatin1(label)};
}

QWidget *lookBadge(const PunchLocationLook &l)
{
    // Created without a parent; the layout it is added to hands it to the tile, which then owns
    // it.
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(hr_look::iconLabel(l.icon, 14, l.color));
    row->addWidget(hr_look::label(l.label, 11.5, l.color, theme::weightSemiBold));
    return w;
}

QLabel *smallGrey(const QString &text, const QString &name = {})
{
    auto *l = hr_look::label(text, 11.5, hr_look::slate);
    // The object name is set only when one is given, so unnamed labels cannot be looked up by
    // name.
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

PunchLocationLook punchLocationLook(const QJsonValue &punch)
{
    // Null, absent and non-object values all end here, so the reads below work on a real object.
    if (!punch.isObject())
        return look(kLookGrey, "remove", "Not punched");
    const QJsonObject p = punch.toObject();
    const bool fix = p.value(QStringLiteral("has_fix")).toBool();
    // Tested before the plain fix, otherwise a coarse position would show as "Located". is_coarse
    // counts only together with has_fix.
    if (fix && p.value(QStringLiteral("is_coarse")).toBool())
        return look(kLookAmber, "blur_on", "Approximate");
    if (fix)
        return look(kLookGreen, "location_on", "Located");
    // The source matters only without a fix: a MANUAL punch that has one still shows as "Located".
    // An unknown or absent source falls through to "No location".
    const QString source = p.value(QStringLiteral("source")).toString();
    if (source == QLatin1String("MANUAL"))
        return look(kLookIndigo, "edit_calendar", "Entered by HR");
    if (source == QLatin1String("DENIED"))
        return look(kLookRed, "location_disabled", "Refused");
    return look(kLookRed, "location_off", "No location");
}

PunchLocationLook attendanceLocationFlagLook(const QJsonValue &flag)
{
    // A value that is not a string becomes empty text and falls through to "Not punched". Unknown
    // flags end there too, whereas an unknown source in punchLocationLook gives "No location".
    const QString f = flag.toString();
    if (f == QLatin1String("OK"))
        return look(kLookGreen, "location_on", "Located");
    if (f == QLatin1String("COARSE"))
        return look(kLookAmber, "blur_on", "Approximate");
    if (f == QLatin1String("PARTIAL"))
        return look(kLookAmber, "location_searching", "One end only");
    if (f == QLatin1String("MISSING"))
        return look(kLookRed, "location_off", "No location");
    if (f == QLatin1String("MANUAL"))
        return look(kLookIndigo, "edit_calendar", "Entered by HR");
    return look(kLookGrey, "remove", "Not punched");
}

QString punchAccuracyLabel(const QJsonValue &metres)
{
    // A number sent as a string, such as "12", is refused as well, because isDouble looks at the
    // JSON type.
    if (!metres.isDouble() || !std::isfinite(metres.toDouble()) || metres.toDouble() <= 0)
        return {};
    const double m = metres.toDouble();
    // 1520 gives "±1.5 km" with one decimal, and 12.4 gives "±12 m" rounded to whole metres.
    if (m >= 1000)
        return QStringLiteral("±") + QString::number(m / 1000, 'f', 1) + QStringLiteral(" km");
    return QStringLiteral("±%1 m").arg(std::llround(m));
}

QString punchCoords(const QJsonObject &punch)
{
    const QJsonValue lat = punch.value(QStringLiteral("lat"));
    const QJsonValue lng = punch.value(QStringLiteral("lng"));
    // Both values must be JSON numbers; half a pair gives an empty string. Absent values are not
    // read as 0, which would be a real place.
    if (!lat.isDouble() || !lng.isDouble())
        return {};
    return QString::number(lat.toDouble(), 'f', 5) + QStringLiteral(", ") +
           QString::number(lng.toDouble(), 'f', 5);
}

void openPunchOnMap(QWidget *context, const QJsonObject &punch)
{
    // Null and absent values become empty text, and an empty link returns without a message.
    const QString url = punch.value(QStringLiteral("map_url")).toVariant().toString().trimmed();
    if (url.isEmpty())
        return;
    // The link is tried first, so it opens even with a null context; the context is needed only to
    // show the failure.
    if (!link_helper::openWebLink(url) && context && context->isVisible())
        workforce_ui::wfSnack(context, QStringLiteral("Could not open the map"), true);
}

PunchLocationTile::PunchLocationTile(const QString &title, const QString &icon,
                                     const std::optional<QJsonObject> &punch, bool showTechnical,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("punchLocationTile"));
    // An absent punch becomes a JSON null, which punchLocationLook reads as "Not punched".
    const QJsonValue punchValue = punch ? QJsonValue(*punch) : QJsonValue();
    const PunchLocationLook l = punchLocationLook(punchValue);
    // Set before the early return below, because paintEvent uses it for the empty tile too.
    m_color = l.color;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *head = new QHBoxLayout;
    head->addWidget(hr_look::iconLabel(icon, 14, hr_look::color(hr_look::slate)));
    head->addWidget(hr_look::label(title.toUpper(), 11, hr_look::slate, theme::weightBold));
    head->addStretch();
    head->addWidget(lookBadge(l));
    column->addLayout(head);

    // The tile ends here without a punch, so showTechnical has no effect in that case.
    if (!punch) {
        column->addWidget(smallGrey(QStringLiteral("Nothing was punched at this end of the day.")));
        return;
    }
    const QJsonObject p = *punch;
    if (p.value(QStringLiteral("has_fix")).toBool()) {
        auto *row = new QHBoxLayout;
        auto *coords = hr_look::label(punchCoords(p), 13, hr_look::ink, theme::weightSemiBold);
        coords->setObjectName(QStringLiteral("punchCoords"));
        coords->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(coords, 1);
        auto *map = new QPushButton(QStringLiteral("Map"));
        map->setObjectName(QStringLiteral("punchMapButton"));
        map->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::brandBlue), true));
        // p is captured by value because the button is clicked long after the constructor and its
        // punch reference are gone.
        connect(map, &QPushButton::clicked, this, [this, p] { openPunchOnMap(this, p); });
        row->addWidget(map);
        column->addLayout(row);
        // Empty parts are left out before joining, so no separator stands alone; with neither part
        // there is no label at all.
        QStringList meta;
        const QString accuracy = punchAccuracyLabel(p.value(QStringLiteral("accuracy_m")));
        if (!accuracy.isEmpty())
            meta << accuracy;
        const QString source = p.value(QStringLiteral("source_label")).toString();
        if (!source.isEmpty())
            meta << source;
        if (!meta.isEmpty())
            column->addWidget(
                smallGrey(meta.join(QStringLiteral("  ·  ")), QStringLiteral("punchMeta")));
    } else {
        const QString note = p.value(QStringLiteral("note")).toString();
        column->addWidget(smallGrey(
            note.isEmpty() ? QStringLiteral("No coordinates were recorded for this punch.") : note,
            QStringLiteral("punchNote")));
    }
    if (showTechnical) {
        QStringList tech;
        // The order of the keys is the order on screen. toVariant also lets a number through as
        // text, where QJsonValue::toString would give an empty string.
        for (const char *key : {"device", "ip"}) {
            const QString v = p.value(QLatin1String(key)).toVariant().toString();
            if (!v.isEmpty())
                tech << v;
        }
        if (!tech.isEmpty())
            column->addWidget(
                smallGrey(tech.join(QStringLiteral("  ·  ")), QStringLiteral("punchTechnical")));
    }
}

void PunchLocationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fill and border share the colour of the look and differ only in opacity, 6 and 28 percent,
    // so the tile always matches its badge.
    QColor fill = m_color;
    fill.setAlphaF(0.06);
    QColor border = m_color;
    border.setAlphaF(0.28);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A pen one pixel wide is centred on the path. The half-pixel inset puts it on whole pixels
    // inside the widget: a 200 by 80 tile is outlined from 0.5 to 199.5 and from 0.5 to 79.5.
    // Without it the outer half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius,
                            kTileRadius);
}

QString manualEntryBy(const QJsonObject &manual)
{
    // "by" may be a plain name or a person object. Other types and names of blanks only leave name
    // empty and give "HR".
    const QJsonValue by = manual.value(QStringLiteral("by"));
    QString name = by.isString() ? by.toString().trimmed() : QString();
    if (by.isObject())
        name = person_name::personName(by.toObject()).trimmed();
    return name.isEmpty() ? QStringLiteral("HR") : name;
}

ManualEntryBanner::ManualEntryBanner(const std::optional<QJsonObject> &manual, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("manualEntryBanner"));
    // Without an entry the banner gets no layout or children. It is hidden and has a fixed size of
    // zero, so it takes no room even if shown later.
    if (!manual) {
        hide();
        setFixedSize(0, 0);
        return;
    }
    const QColor indigo = QColor::fromRgba(kLookIndigo);
    // A QWidget subclass does not paint a style sheet background without this attribute. The sheet
    // selects by object name, so the name set above and the selector must stay the same.
    setAttribute(Qt::WA_StyledBackground);
    QColor fill = indigo;
    fill.setAlphaF(0.08);
    QColor border = indigo;
    border.setAlphaF(0.3);
    setStyleSheet(hr_look::boxSheet(QStringLiteral("#manualEntryBanner"), fill, border, 1, 10));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(hr_look::iconLabel(QStringLiteral("edit_calendar"), 18, indigo), 0,
                   Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    const QString by = manualEntryBy(*manual);
    auto *who =
        hr_look::label(QStringLiteral("Entered by ") + by, 13, hr_look::ink, theme::weightBold);
    who->setObjectName(QStringLiteral("manualEntryBy"));
    column->addWidget(who);
    const QString reason = manual->value(QStringLiteral("reason")).toString();
    if (!reason.isEmpty()) {
        auto *r = hr_look::label(reason, 12.5, hr_look::ink);
        r->setWordWrap(true);
        column->addWidget(r);
    }
    column->addWidget(
        smallGrey(QStringLiteral("No device punched this day, so there is no location to show.")));
    // The stretch of 1 gives the text column the remaining width, while the icon keeps its own
    // size at the top.
    row->addLayout(column, 1);
}
