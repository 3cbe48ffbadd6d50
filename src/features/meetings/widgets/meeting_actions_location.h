#pragma once

// Capturing where a meeting starts or completes: the device position through the attendance
// capture, a request to turn on or allow location when an in-person meeting has none, and the
// confirmation of the captured place.

#include "features/meetings/services/crm_meetings_service.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
struct PunchLocation;

// The dialog frame of the location questions: tinted icon and bold title, the body, then the
// actions: up to two in a right-aligned row, more in a full-width column, the last on top.
class MtgDialog : public QDialog
{
    Q_OBJECT
public:
    MtgDialog(const QString &icon, const QColor &color, const QString &title,
              const QList<QWidget *> &body, const QList<QAbstractButton *> &actions,
              QWidget *parent = nullptr);
};

namespace meeting_location_capture {

// Answers of the turn-on-location dialog (its result codes).
enum Choice { Cancel = 0, Retry = 10, Settings = 11 };

// The dialog asking to turn on or allow location; objectName "mtgTurnOnLocation".
MtgDialog *turnOnDialog(const PunchLocation &capture, const QString &actionWord);
// The confirmation of a captured place; objectName "mtgConfirmLocation". Accepted = confirm.
MtgDialog *confirmDialog(const PunchLocation &capture, const QString &actionWord);

} // namespace meeting_location_capture

// None when the user gave up or context went away; otherwise the place: latitude, longitude
// and the web map link of the two, or all three none when no location was required and none
// could be read. actionWord is "Start" or "Complete"; required for every meeting that is not
// ONLINE.
QCoro::Task<std::optional<CrmMeetingPlace>>
captureMeetingLocation(QWidget *context, QString actionWord, bool required);
