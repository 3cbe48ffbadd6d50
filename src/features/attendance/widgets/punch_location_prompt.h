#pragma once

// The punch loop: capture the location until there are coordinates, asking between attempts
// whether to try again, open the settings or give up. A punch is never sent without them.

#include "features/hrms_client/models/punch_location.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The question shown when a capture brought no coordinates. Closes with one of its answers;
// any other close (Escape) counts as Cancel. A click beside it does nothing.
class MissingLocationPrompt : public QDialog
{
    Q_OBJECT
public:
    enum Answer { Cancel = 0, Retry = 10, Settings = 11 };

    MissingLocationPrompt(const PunchLocation &location, const QString &action,
                          QWidget *parent = nullptr);

    bool isDeniedForm() const { return m_denied; }

private:
    bool m_denied = false;
};

// Coordinates, or none when the user gave up or context went away. action is the punch's verb
// in lower case ("clock in").
QCoro::Task<std::optional<PunchLocation>> resolvePunchLocation(QWidget *context, QString action);
