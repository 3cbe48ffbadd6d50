#pragma once

// Readers of a training programme record (a decoded JSON object): schedule texts, day times,
// first and last day, room and meeting link, and the looks of phases, marks and modes. None
// throws on a malformed record. Also the file items of reports and learning material.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

namespace training_ui {

struct DayTime
{
    QDate date;
    QTime start;
    QTime end;
};

struct Look
{
    QString label;
    QColor color;
    QString icon;
};

// The India wall clock of a stored instant as a plain (UTC-spec) date-time; none when unreadable.
std::optional<QDateTime> istWallClock(const QJsonValue &value);
// The instant itself (for sorting); none when unreadable.
std::optional<QDateTime> instant(const QJsonValue &value);

QString text(const QJsonObject &o, const char *key);
bool flag(const QJsonObject &o, const char *key);
double number(const QJsonObject &o, const char *key);

QString trainingWhen(const QJsonObject &record);
QList<DayTime> trainingDayTimes(const QJsonObject &record);
std::optional<QTime> trainingClock(const QJsonValue &value);
QString trainingTimeLabel(QTime time);
std::optional<QString> trainingSlotOn(const QJsonObject &record, QDate date);
std::optional<QDate> trainingDay(const QJsonObject &record);
std::optional<QDate> trainingLastDay(const QJsonObject &record);
int trainingDayCount(const QJsonObject &record);
bool trainingRunsOn(const QJsonObject &record, QDate date);
bool trainingIsDaily(const QJsonObject &record);
QString trainingRoom(const QJsonObject &record);
// The trainers' names joined by ", "; an older record without trainers gives its trimmed "trainer".
QString trainingTrainerNames(const QJsonObject &record);
QString trainingLink(const QJsonObject &record);
bool trainingIsLink(const QString &text);
QString trainingLinkTyped(const QString &text);
void openTrainingLink(QWidget *screen, const QString &text);
Look trainingPhaseLook(const QString &value);
Look trainingAttendanceLook(const QString &value);
QString trainingModeIcon(const QString &value);

// Programmes in the order of their start instant, earliest first (unreadable ones last, in
// the order they had).
void sortByStart(QList<QJsonObject> &programmes, bool latestFirst = false);

// The sample meeting address used by the editor's hint and its link error.
QString sampleMeetingLink();

// ---- File items

QList<QJsonObject> trainingFiles(const QJsonObject &item);
Look trainingFileLook(const QString &extension);
QString trainingFileMeta(const QJsonObject &entry);
// Extensions the document opener may open with the system's application; others are saved.
bool trainingOpensInPlace(const QString &extension);

} // namespace training_ui

namespace training_ui {
// "1023 B", "1 KB", "1.0 MB".
QString sizeText(qint64 bytes);
} // namespace training_ui
