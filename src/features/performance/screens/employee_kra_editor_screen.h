#pragma once

// One employee's KRA scorecard for one cycle: loads what the server proposes (the saved
// scorecard, a draft prefilled from a template, or nothing), edits it and saves it whole, or
// removes it. Figures the employee has reported survive every edit.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class KraSheet;
class LeaveGuard;
class LiveState;
class LoadedStateView;
class PerfSaveBar;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

class EmployeeKraEditorScreen : public QWidget
{
    Q_OBJECT
public:
    EmployeeKraEditorScreen(qint64 employeeId, QString fullName, qint64 cycleId,
                            QString cycleName, QWidget *parent = nullptr);

    QCoro::Task<> load(std::optional<qint64> templateId = std::nullopt);
    QCoro::Task<> startFromTemplate();
    QCoro::Task<> save();
    QCoro::Task<> unassign();

    // The first reason the scorecard cannot be saved; empty when it can.
    QString blocker() const;
    // The body the save sends.
    QJsonObject body() const;

    KraSheet *sheet() const { return m_sheet; }
    QString source() const { return m_source; }
    bool isAssigned() const { return m_assigned; }
    bool isEditable() const { return m_editable; }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    bool isChanged() const;
    LoadedStateView *state() const { return m_state; }
    PerfSaveBar *saveBar() const { return m_bar; }

private:
    void render();
    void changed();
    QWidget *headerPanel();
    QWidget *emptyCard();
    QString leaveText() const;

    qint64 m_employee;
    QString m_fullName;
    qint64 m_cycle;
    QString m_cycleName;

    QString m_source = QStringLiteral("blank");
    QString m_templateName;
    bool m_assigned = false;
    bool m_editable = true;
    bool m_loading = true;
    bool m_loaded = false; // a load has succeeded
    bool m_saving = false;
    bool m_templatesLoading = false;
    QString m_templatesFailure; // the template list's last failure, told under its button
    std::optional<QJsonObject> m_employeeRecord;

    KraSheet *m_sheet = nullptr;
    LeaveGuard *m_leave = nullptr;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_holder = nullptr;
    QWidget *m_body = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QVBoxLayout *m_root = nullptr;
    PerfSaveBar *m_bar = nullptr;
};
