#pragma once

// One lead of the follow-up dashboard: its follow-up and meeting states, priority score and
// next action; tapping opens its follow-up history or its meetings; the action bar calls,
// mails, logs a follow-up, schedules a meeting or asks for an AI brief. Expansion, the
// details tab and the saving mark live in the controller.

#include <QFrame>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class FollowUpController;
class QVBoxLayout;

namespace followup_card {
// The upper-cased first letters of the first two words; "?" for none.
QString initials(const QString &name);
// Phone, company, "BA: " associate and "👤 " assigned user, those present, joined by "  ·  ".
QString contactLine(const QJsonObject &lead);
// "1 follow-up · 0 meetings".
QString historyText(const QJsonObject &lead);
// "Logged 05 Mar 2025, 10:00 AM  ·  by Ravi  ·  → next on 05 Mar 2025, 02:30 PM".
QString historyMeta(const QJsonObject &followUp);
// The follow-up chip's text: the label, and " · dd MMM" of the date when there is one.
QString followUpChipText(const QJsonObject &lead);
inline constexpr auto kScoreTip =
    "AI priority score (0–100): follow-up due date, meetings and lead rating";
} // namespace followup_card

class FollowUpLeadCard : public QFrame
{
    Q_OBJECT
public:
    struct Rights
    {
        bool editFollowUps = false;
        bool editMeetings = false;
    };
    FollowUpLeadCard(const QJsonObject &lead, FollowUpController *controller, Rights rights,
                     std::function<void(const QJsonObject &)> aiBrief, QWidget *parent = nullptr);

    qint64 leadId() const { return m_id; }
    const QJsonObject &lead() const { return m_lead; }

    void call();
    void email();
    void whatsApp();
    QCoro::Task<> openFollowUpForm();
    QCoro::Task<> openMeetingForm();

protected:
    void mouseReleaseEvent(class QMouseEvent *event) override;

private:
    void rebuild();
    QWidget *details();
    QWidget *actionBar();
    void toast(const QString &message);

    QJsonObject m_lead;
    qint64 m_id = 0;
    QPointer<FollowUpController> m_controller;
    Rights m_rights;
    std::function<void(const QJsonObject &)> m_aiBrief;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_head = nullptr;
    QPointer<QWidget> m_details;
    bool m_shownExpanded = false;
};

// The card's expand arrow, turned by `angle` degrees (0 down, 180 up).
class CardArrow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal angle READ angle WRITE setAngle)
public:
    explicit CardArrow(qreal angle, QWidget *parent = nullptr);
    qreal angle() const { return m_angle; }
    void setAngle(qreal angle);
    // Turns to angle in 250 ms.
    void turnTo(qreal angle);

protected:
    void paintEvent(class QPaintEvent *event) override;

private:
    qreal m_angle = 0;
};
