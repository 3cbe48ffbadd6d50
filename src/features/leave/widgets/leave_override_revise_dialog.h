#pragma once

// HR revises a leave request: its dates, the half-day portion of a one-day request and,
// optionally, the days it charges (blank lets the server recount), with a reason the employee
// is told. A date that did not read from the record stays unpicked until HR picks one.

#include "core/widgets/guarded_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QDate>
#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class LeaveOverrideReviseDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    struct Result
    {
        QString from;
        QString to;
        QString portion;
        std::optional<QString> days;
        QString remarks;
    };

    explicit LeaveOverrideReviseDialog(const QJsonObject &request, QWidget *parent = nullptr);

    std::optional<QDate> from() const { return m_from; }
    std::optional<QDate> to() const { return m_to; }
    QString portion() const { return m_portion; }
    bool showsPortion() const;
    void pickFrom(const QDate &date);
    void pickTo(const QDate &date);
    void setPortion(const QString &portion);
    QString errorText() const;
    void save();
    std::optional<Result> result() const { return m_result; }

    // With send, Save sends while the dialog stays open (leave_override_form::submit).
    static QCoro::Task<std::optional<Result>> ask(QWidget *context, QJsonObject request,
                                                  leave_override_form::Sender<Result> send = {});

private:
    void afterPick();
    void refresh();

    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    QString m_portion;
    QDateEdit *m_fromEdit = nullptr;
    QDateEdit *m_toEdit = nullptr;
    QWidget *m_portionRow = nullptr;
    QComboBox *m_portionBox = nullptr;
    QLineEdit *m_days = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_error = nullptr;
    bool m_refreshing = false;
    std::optional<Result> m_result;
};
