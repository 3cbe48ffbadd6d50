#pragma once

// The "Your day" card of the HRMS home: the signed-in employee's clock-in and clock-out,
// lateness and hours for the selected day, and for today the clock and break buttons. It only
// shows and asks; the home sends the requests and hands the new state back.

#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QDate>
#include <QJsonObject>

class QBoxLayout;
class QLabel;
class QPushButton;

class AttendanceClockCard : public DashCard
{
    Q_OBJECT
public:
    explicit AttendanceClockCard(QWidget *parent = nullptr);

    // attendance: the dashboard's me.attendance (empty when nothing is recorded). hold: a note
    // shown instead of live buttons while a punch is unconfirmed (empty when none).
    void setState(const QJsonObject &attendance, const QDate &day, bool today, bool busy,
                  const QString &hold = {});

    QString statusText() const;
    QString headText() const;
    // The figures as shown: "--:--" for a missing time; hours empty when not shown.
    QString clockInText() const;
    QString clockOutText() const;
    QString lateText() const;
    QString hoursText() const;
    QString hoursNoteText() const;
    // The buttons on show (null when not shown).
    QPushButton *clockInButton() const { return m_clockIn; }
    QPushButton *clockOutButton() const { return m_clockOut; }
    QPushButton *breakButton() const { return m_break; }
    QPushButton *resumeButton() const { return m_resume; }
    QString actionNote() const;
    bool sideBySide() const { return m_sideBySide; }

signals:
    void clockInRequested();
    void clockOutRequested();
    void breakRequested(const QString &code);
    void resumeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildActions();
    void rebuildFigures();
    void applyWidth();

    QJsonObject m_attendance;
    QDate m_day;
    bool m_today = true;
    bool m_busy = false;
    QString m_hold;
    bool m_sideBySide = false;

    QLabel *m_head = nullptr;
    QLabel *m_chipDot = nullptr;
    QLabel *m_chip = nullptr;
    QBoxLayout *m_row = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_figures = nullptr;
    QPushButton *m_clockIn = nullptr;
    QPushButton *m_clockOut = nullptr;
    QPushButton *m_break = nullptr;
    QPushButton *m_resume = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_in = nullptr;
    QLabel *m_out = nullptr;
    QLabel *m_late = nullptr;
    QLabel *m_hours = nullptr;
    QLabel *m_hoursNote = nullptr;
};
