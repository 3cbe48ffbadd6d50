#pragma once

// The presentation of a dashboard meeting: the card of a list (with Start or Complete when
// the server allows it), the detail sheet with its location check and actions, and their
// helpers. The card and the sheet never change the meeting they were given: after a start,
// completion or cancellation they report its new bucket and the owner reloads.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace meetings_dashboard_widgets {

// The follow-up screen of one lead (leadId, openMeetings, openFollowUps), opened by name.
inline const QString followUpRoute = QStringLiteral("/lms/followups");
inline const QString argLeadId = QStringLiteral("leadId");
inline const QString argOpenMeetings = QStringLiteral("openMeetings");
inline const QString argOpenFollowUps = QStringLiteral("openFollowUps");

// "" for none, "under a minute", "45m", "1h 05m".
QString formatMeetingMinutes(std::optional<int> minutes);
// "Same place (under 50 m apart)", "999 m apart", "1.0 km apart".
QString formatDistance(double metres);
// Haversine distance in metres.
double metresBetween(double lat1, double lng1, double lat2, double lng2);

struct DetailRow
{
    DetailRow(QString label_, QString value_, QString link_ = {}, bool warning_ = false,
              bool muted_ = false)
        : label(std::move(label_)), value(std::move(value_)), link(std::move(link_)),
          warning(warning_), muted(muted_)
    {}
    QString label;
    QString value;
    QString link; // opened through openMeetingLink; empty for none
    bool warning = false;
    bool muted = false;
};
// Where the meeting was planned, started and ended, and how far apart.
QList<DetailRow> meetingLocationRows(const DashboardMeeting &meeting);

// The address a meeting link opens: only http(s); schemeless text gets "https://". Invalid
// for anything else.
QUrl meetingLinkUrl(const QString &link);
// Opens a link; "Could not open it on this device" when it is refused or fails.
bool openMeetingLink(QWidget *context, const QString &link);

// Opens the detail sheet; completes when it is closed. moved gets the new bucket.
QCoro::Task<> showMeetingDetails(QWidget *context, DashboardMeeting meeting,
                                 std::function<void(const QString &bucket)> moved,
                                 bool canOpenLead = true, std::function<void()> onLeadClosed = {},
                                 bool showOwner = true);

} // namespace meetings_dashboard_widgets

// A button that runs an asynchronous action and, until it ends, shows a ring in place of its
// icon and takes no press.
class MeetingBusyButton : public QPushButton
{
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;
    MeetingBusyButton(const QString &text, const QString &icon, QRgb color, bool filled,
                      bool compact, Action action, QWidget *parent = nullptr);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> press();
    void setBusy(bool busy);
    Action m_action;
    QString m_iconName;
    QRgb m_color;
    bool m_filled;
    bool m_busy = false;
    int m_angle = 0;
};

// Drawn in one paint (a month may hold thousands); only its Start or Complete button is a
// child widget.
class DashboardMeetingCard : public QFrame
{
    Q_OBJECT
public:
    DashboardMeetingCard(const DashboardMeeting &meeting, bool showAttendee,
                         QWidget *parent = nullptr);
    const DashboardMeeting &meeting() const { return m_meeting; }

    // The texts of the card.
    static QString withLine(const DashboardMeeting &meeting);
    static QString modeText(const DashboardMeeting &meeting);
    static QString noteLine(const DashboardMeeting &meeting);
    // The facts row: icon name and text of each fact, in order.
    static QList<QPair<QString, QString>> factsOf(const DashboardMeeting &meeting,
                                                  bool showAttendee);
    // Every text the card draws, in order.
    QStringList shownTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped();
    void moved(const QString &bucket);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout
    {
        QRect title, chip, with, note, action;
        QList<QRect> facts;
    };
    int layoutFor(int width, Layout *out) const;
    QCoro::Task<> start();
    QCoro::Task<> complete();
    DashboardMeeting m_meeting;
    QList<QPair<QString, QString>> m_facts;
    MeetingBusyButton *m_action = nullptr;
};
