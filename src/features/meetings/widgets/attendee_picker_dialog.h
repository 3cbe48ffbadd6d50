#pragma once

// "Who is attending?": the staff the server offers, filtered by a search text, with a
// selection that starts from the form's attendees. Accepted (Done) gives selection().

#include "features/meetings/models/meeting_records.h"

#include <QDialog>
#include <QList>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

class AttendeePickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AttendeePickerDialog(const QList<CrmMeetingAttendee> &initial,
                                  QWidget *parent = nullptr);

    // In selection order.
    QList<CrmMeetingAttendee> selection() const { return m_selected; }
    void toggle(const CrmMeetingAttendee &member);

private:
    QCoro::Task<> load();
    void refresh();
    int indexOf(qint64 id) const;

    LiveState *m_live = nullptr;
    QList<CrmMeetingAttendee> m_staff;
    QList<CrmMeetingAttendee> m_selected;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_count = nullptr;
};
