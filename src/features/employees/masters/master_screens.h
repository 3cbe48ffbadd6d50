#pragma once

// The company's masters: departments (name and code, with how many are posted to each) and
// designations (job titles grouped under their departments, with how many hold each).
// Editors add and delete; everybody else reads.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class QLineEdit;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

namespace masters {

// Name -> employees whose trimmed value of key is that name (exact, case kept).
QHash<QString, int> headcount(const QJsonArray &employees, const QString &key);
QString deleteDepartmentMessage(std::optional<int> count, const QString &name);
QString deleteDesignationMessage(std::optional<int> count, const QString &department);
struct Group
{
    QString key;
    QList<QJsonObject> rows;
};
QList<Group> groupDesignations(const QList<QJsonObject> &rows, const QString &query);

} // namespace masters

class MasterScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Departments, Designations };
    explicit MasterScreen(Kind kind, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isEditor() const { return m_editor; }
    LoadedStateView *state() const { return m_state; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    std::optional<QHash<QString, int>> counts() const { return m_counts; }
    // Why the head counts of the list on show could not be read; empty when they were.
    QString countsFailure() const { return m_countsFailure; }
    void setQuery(const QString &q);
    void setDepartment(std::optional<qint64> id);

    QCoro::Task<> load();
    QCoro::Task<> add();
    QCoro::Task<> remove(QJsonObject row);

signals:
    void loaded();
    void changed();

private:
    void render();
    // The section captions and cards under the search field; the field stays as it is.
    void renderList();
    QWidget *addPanel();
    QWidget *card(const QJsonObject &row);
    void message(const QString &text, bool error);
    // The add panel's name or code holds typing: leaving asks first.
    void followTyping();

    Kind m_kind;
    LiveState *m_live = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;     // the entries, inside m_state
    QVBoxLayout *m_noneBody = nullptr; // no entries yet, inside m_state
    LoadedStateView *m_state = nullptr;
    class QScrollArea *m_scroll = nullptr; // the page, kept across rebuilds with its scroll place
    QVBoxLayout *m_addBox = nullptr;
    QLineEdit *m_search = nullptr; // kept across rebuilds: typing keeps its focus
    QVBoxLayout *m_listBox = nullptr;
    QList<QJsonObject> m_rows;
    QList<QJsonObject> m_departments;
    std::optional<QHash<QString, int>> m_counts;
    QString m_countsFailure;
    std::optional<QString> m_error;
    QString m_query;
    QString m_name;
    QString m_code;
    std::optional<qint64> m_department;
    bool m_loading = true;
    bool m_saving = false;
    bool m_editor = false;
    send::SendGuard *m_send = nullptr; // the add
    send::SendGuard *m_delete = nullptr; // one delete at a time
    LeaveGuard *m_leave = nullptr;
};
