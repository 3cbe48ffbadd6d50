#pragma once

// The follow-up form of one lead: a note, the next date and an optional time. It does not
// send anything itself: the save callback does, and the form closes after it succeeded.

#include "core/widgets/guarded_dialog.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace send {
class SendGuard;
}

class FollowUpFormSheet : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    // Throws to report a failed save; the idempotency key is for the create.
    using SaveFn = std::function<QCoro::Task<>(QString note, QDate date, std::optional<QTime> time,
                                               QString idempotencyKey)>;
    FollowUpFormSheet(const QString &leadName, SaveFn onSave, QWidget *parent = nullptr);

    void setDate(const QDate &date);
    void setTime(const QTime &time);
    QString errorText() const;
    QPushButton *saveButton() const { return m_save; }
    QPlainTextEdit *noteField() const { return m_note; }

    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();
    QCoro::Task<> save();

private:
    void showError(const QString &text);
    void refreshFields();

    SaveFn m_onSave;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_dateField = nullptr;
    QPushButton *m_timeField = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    send::SendGuard *m_send = nullptr;
    std::optional<QDate> m_date;
    std::optional<QTime> m_time;
};

namespace follow_up_form_sheet {
// Opens the form over context; true when the follow-up was saved, none otherwise.
QCoro::Task<std::optional<bool>> showFollowUpFormSheet(QWidget *context, QString leadName,
                                                       FollowUpFormSheet::SaveFn onSave);
} // namespace follow_up_form_sheet
