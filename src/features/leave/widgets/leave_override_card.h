#pragma once

// One leave request or short leave in an employee's year: the type's icon, title, dates and
// length, the status pill, the reason, an amber note, the approver's note, the corrections
// made to it and HR's action buttons.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class LeaveOverrideCard : public QWidget
{
    Q_OBJECT
public:
    struct Action
    {
        QString label;
        QString icon;
        QColor color;
        std::function<void()> run;
    };
    struct Fields
    {
        QString icon;
        QColor accent;
        QString title;
        QString dateLabel;
        QString lengthLabel;
        QString reason;
        QString status;
        std::optional<QString> note;
        QJsonObject record; // the decision note's source
        QStringList history;
        QList<Action> actions;
    };

    explicit LeaveOverrideCard(const Fields &fields, QWidget *parent = nullptr);

    // The card of a leave request and of a short leave; no actions when actions is empty.
    static Fields requestFields(const QJsonObject &request);
    static Fields shortLeaveFields(const QJsonObject &shortLeave);

    const Fields &fields() const { return m_fields; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fields m_fields;
};
