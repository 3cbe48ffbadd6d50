#pragma once

// The LMS bell's departed-leads pop-up: the leads of colleagues who have left are offered for
// hand-over once a day; what is not settled is asked again the next day. The check runs at
// most once every 5 minutes.

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class DepartedLeadsPopup
{
public:
    DepartedLeadsPopup() = delete;
    // True when the dialog was shown.
    static QCoro::Task<bool> maybeShow(QWidget *context);
    // "<id>@yyyy-MM-dd".
    static QString snoozeKey(const QJsonObject &person, const QDate &day);

    // Tests: the clock; the last attempt is forgotten.
    static void setClock(std::function<QDateTime()> now);
    static void resetForTests();
};

class DepartedLeadsDialog : public QDialog
{
    Q_OBJECT
public:
    using HandOver = std::function<QCoro::Task<qint64>(qint64 fromUser, qint64 toUser)>;
    using FetchAssignees = std::function<QCoro::Task<QList<QJsonObject>>()>;
    // assigneesFailed: the assignee list could not be loaded (nobody can be offered until
    // Retry loads it through fetchAssignees).
    DepartedLeadsDialog(QList<QJsonObject> people, QList<QJsonObject> assignees,
                        std::optional<QString> me, bool assigneesFailed, HandOver handOver,
                        FetchAssignees fetchAssignees = {}, QWidget *parent = nullptr);

    QList<QJsonObject> waiting() const;
    QString doneText(qint64 personId) const { return m_done.value(personId); }
    QString title() const { return m_title; }
    // Entries offered for a person: "Me (keep them)" first when the user is known.
    QList<QPair<QString, qint64>> itemsFor(const QJsonObject &person) const;
    std::optional<qint64> myId() const { return m_myId; }
    QCoro::Task<> handOver(qint64 personId, qint64 toUser);
    QCoro::Task<> reloadAssignees();
    // "Last working day today", "Last working day 3 Mar 2026", "Has left".
    static QString whenText(const QJsonObject &person);

signals:
    void changed();

private:
    void render();
    void findMyId();
    void showAssigneesFailure(const QString &why);

    QList<QJsonObject> m_people;
    QList<QJsonObject> m_assignees;
    std::optional<QString> m_me;
    std::optional<qint64> m_myId;
    bool m_assigneesFailed = false;
    bool m_assigneesLoading = false;
    HandOver m_handOver;
    FetchAssignees m_fetchAssignees;
    ErrorRetryBlock *m_assigneesLine = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHash<qint64, QString> m_done;
    QHash<qint64, QString> m_errors;
    QHash<qint64, bool> m_busy;
    QHash<qint64, qint64> m_chosen;
    QString m_title;
    QVBoxLayout *m_cards = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_close = nullptr;
};
