#pragma once

// "My To-Do" of the HRMS home: the day's personal checklist, kept on the server. For today
// the user can add, tick and delete; other days are read-only. Ticks and deletes show at once
// and are undone (a delete by reloading) when the server refuses; every failure stays visible
// in the card, and a failed load shows the error with a retry instead of an empty list.

#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QHash>
#include <QJsonArray>

#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

class DashboardTodoCard : public DashCard
{
    Q_OBJECT
public:
    // day: "yyyy-MM-dd"; editable: the day is today.
    DashboardTodoCard(const QString &day, bool editable, QWidget *parent = nullptr);

    // A different day reloads; the editable flag alone does not.
    void setDay(const QString &day, bool editable);

    void add();
    void toggle(qint64 id);
    void remove(qint64 id);
    void reload();

    QString day() const { return m_day; }
    QJsonArray todos() const { return m_todos; }
    bool isLoading() const;
    bool isAdding() const;
    // The failure on show (load, add, tick or delete); empty when none.
    QString failure() const { return m_failure; }
    bool loadFailed() const;
    // The day's list on show is no answer of its last load (failed, or kept not current).
    bool needsReload() const;
    QLineEdit *input() const { return m_input; }
    // "done/all", or empty for an empty list.
    QString countText() const;
    // The body's text ("Nothing yet — add your first task.", ...); empty when rows show.
    QString bodyMessage() const;

    // The day tag of a to-do listed on day: "5 Mar"; empty when none.
    static QString dayTag(const QJsonObject &todo, const QString &day);

private:
    QCoro::Task<> load();
    QCoro::Task<> create(QString text);
    QCoro::Task<> sendTick(qint64 id, bool done, QJsonValue oldDate);
    QCoro::Task<> sendDelete(qint64 id);
    send::SendGuard *rowGuard(qint64 id);
    void setFailure(const QString &message);
    void rebuild();
    qsizetype indexOf(qint64 id) const;

    QString m_day;
    bool m_editable;
    LiveState *m_live = nullptr;
    QJsonArray m_todos;
    LoadedStateView *m_state = nullptr;
    send::SendGuard *m_addGuard = nullptr;
    QHash<qint64, send::SendGuard *> m_rowGuards; // a tick or delete of one task at a time
    QString m_failure;

    QLabel *m_count = nullptr;
    QWidget *m_inputRow = nullptr;
    QLineEdit *m_input = nullptr;
    QToolButton *m_addButton = nullptr;
    QLabel *m_failureLabel = nullptr;
    QVBoxLayout *m_body = nullptr;
    QLabel *m_message = nullptr;
};
