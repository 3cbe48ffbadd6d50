#pragma once

// "Team Management" of the LMS: the signed-in team leader's or administrator's team, read-only.

#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class TeamListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TeamListScreen(QWidget *parent = nullptr);

    enum class State { ReadingRole, Denied, Loading, Failed, Loaded };
    State state() const { return m_state; }
    const QList<QJsonObject> &members() const { return m_members; }

    // The avatar colour of an LMS role: blue for USER and OFFICER, deep purple for TL, else grey.
    static QRgb roleColor(const QString &role);

    // Reads the role and loads the team; an answer to an earlier load is dropped.
    QCoro::Task<> load();

signals:
    void changed();

private:
    QWidget *body();

    // The loaded-state block around content, in the phase of m_state.
    QWidget *loaded(QWidget *content);

    State m_state = State::ReadingRole;
    QList<QJsonObject> m_members;
    int m_skipped = 0;
    QString m_failure;
    int m_run = 0;
};
