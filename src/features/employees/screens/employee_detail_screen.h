#pragma once

// One employee's master record: identity card, onboarding review note and seven sections of
// the record, written back in one request from the save bar. HR changes every field; the
// owner of the record only the personal ones; anyone else can read it but not save it.

#include "features/employees/models/employee_record.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class HeaderIconButton;
class LeaveGuard;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchableDropdown;
class WorkforceScaffold;

class EmployeeDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeeDetailScreen(qint64 employeeId, QWidget *parent = nullptr);

    qint64 employeeId() const { return m_id; }
    bool isLoading() const { return m_loading; }
    LoadedStateView *state() const { return m_state; }
    bool isSaving() const { return m_saving; }
    bool isHr() const { return m_hr; }
    bool canSave() const;
    // The record could not be read whole: saving is blocked.
    bool readFailed() const { return m_readFailed; }
    const EmployeeForm &form() const { return m_form; }
    const QJsonObject &record() const { return m_record; }
    // Form changes as the fields make them (tests and the fields use these).
    void setDepartment(std::optional<qint64> id);
    void setDesignation(std::optional<qint64> id);
    void setStatus(const QString &status);
    void setShift(const QString &hhmm);

    QCoro::Task<> load();
    QCoro::Task<> save();
    bool canRecordExit() const { return m_exit; }
    QCoro::Task<> reviseExit();

signals:
    void loadFinished();
    void saveFinished();
    void exitFinished();

private:
    QCoro::Task<> startExit(QString status);
    // The record differs from what was read (or last saved): leaving asks first.
    void followTyping();
    // Reads the record again once typed changes, if any, may go.
    QCoro::Task<> reloadAsking();
    void render();
    void readFields();
    QWidget *identityCard();
    QWidget *onboardingNote();
    QWidget *section(const QString &title, const QString &blurb, const QString &icon,
                     const QColor &accent, const QList<QWidget *> &fields);
    QWidget *pair(QWidget *a, QWidget *b);
    QWidget *textField(const QString &name, const QString &label, const QString &icon,
                       QString EmployeeForm::*value, const QString &help = {}, bool editable = true);
    QWidget *choice(const QString &name, const QString &label, const QString &icon,
                    const QList<std::pair<QVariant, QString>> &items, const QVariant &current,
                    std::function<void(const QVariant &)> onChange, const QString &help = {});
    QWidget *dateField(const QString &name, const QString &label, QString EmployeeForm::*value,
                       bool editable);
    QWidget *timeField(bool editable);
    QWidget *entries(const QString &name, const QString &label, const QString &addLabel,
                     QStringList EmployeeForm::*list);
    QWidget *otherDepartments();
    QWidget *saveBar();
    void message(const QString &text, bool error);

    qint64 m_id = 0;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_exitSend = nullptr; // offboarding
    LeaveGuard *m_leave = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QVBoxLayout *m_body = nullptr; // the record, inside m_state
    QScrollArea *m_scroll = nullptr; // kept across rebuilds with its scroll place
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_bottom = nullptr;
    QPushButton *m_save = nullptr;
    QJsonObject m_record;
    QList<QJsonObject> m_departments;
    QList<QJsonObject> m_designations;
    QList<QJsonObject> m_managers;
    EmployeeForm m_form;
    EmployeeForm m_loadedForm; // as read, or as last saved
    QList<QPair<QLineEdit *, QString EmployeeForm::*>> m_bound;
    bool m_loading = true;
    bool m_saving = false;
    bool m_hr = false;
    bool m_exit = false;
    bool m_edit = false;
    bool m_own = false;
    bool m_readFailed = false;
};
