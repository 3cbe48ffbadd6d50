#pragma once

// The location evidence of a punch: its look, the tile that shows it, the banner of a day HR
// entered by hand, and the map link.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>

class QJsonValue;

struct PunchLocationLook
{
    QColor color;
    QString icon;
    QString label;
};

// Look of one punch evidence object (null or absent: "Not punched").
PunchLocationLook punchLocationLook(const QJsonValue &punch);
// Look of a day's evidence flag (OK, COARSE, PARTIAL, MISSING, MANUAL).
PunchLocationLook attendanceLocationFlagLook(const QJsonValue &flag);
// "±12 m", "±1.5 km"; "" when not a number above 0.
QString punchAccuracyLabel(const QJsonValue &metres);
// "12.97160, 77.59460" when lat and lng are numbers; else "".
QString punchCoords(const QJsonObject &punch);
// Opens the punch's "map_url" when it is a web link; reports "Could not open the map" otherwise.
void openPunchOnMap(QWidget *context, const QJsonObject &punch);

// A tinted tile of one end of the day; device and IP only with showTechnical.
class PunchLocationTile : public QWidget
{
    Q_OBJECT
public:
    PunchLocationTile(const QString &title, const QString &icon,
                      const std::optional<QJsonObject> &punch, bool showTechnical,
                      QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// Who entered a day by hand: the map's "by", "HR" when it is absent or blank.
QString manualEntryBy(const QJsonObject &manual);

// "Entered by …" of a day HR entered by hand; nothing without a map.
class ManualEntryBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ManualEntryBanner(const std::optional<QJsonObject> &manual, QWidget *parent = nullptr);
};
