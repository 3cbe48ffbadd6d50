#pragma once

// HR revises a short leave: its day, whether the employee arrived late or left early, and how
// long (15 minutes to 2 hours), with a reason the employee is told.

#include "core/widgets/guarded_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QDate>
#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class LeaveOverrideShortDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    struct Result
    {
        QString date;
        QString kind;
        int minutes = 0;
        QString remarks;
    };

    explicit LeaveOverrideShortDialog(const QJsonObject &shortLeave, QWidget *parent = nullptr);

    QString kind() const { return m_kind; }
    int minutes() const { return m_minutes; }
    std::optional<QDate> date() const { return m_date; }
    // The minute chips on offer, ascending.
    QList<int> minuteChips() const { return m_options; }
    void setKind(const QString &kind);
    void setMinutes(int minutes);
    void pickDate(const QDate &date);
    QString errorText() const;
    void save();
    std::optional<Result> result() const { return m_result; }

    // With send, Save sends while the dialog stays open (leave_override_form::submit).
    static QCoro::Task<std::optional<Result>> ask(QWidget *context, QJsonObject shortLeave,
                                                  leave_override_form::Sender<Result> send = {});

private:
    void refresh();
    void setError(const QString &error);

    std::optional<QDate> m_date;
    QString m_kind;
    int m_minutes = 60;
    QList<int> m_options;
    QDateEdit *m_dateEdit = nullptr;
    QPushButton *m_late = nullptr;
    QPushButton *m_early = nullptr;
    QLabel *m_caption = nullptr;
    QList<QPushButton *> m_chips;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_error = nullptr;
    bool m_refreshing = false;
    std::optional<Result> m_result;
};
