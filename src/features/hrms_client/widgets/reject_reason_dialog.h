#pragma once

// Asks an approver why a request is rejected; the answer is the trimmed reason (never empty),
// or nothing when the dialog is cancelled or dismissed.

#include "core/widgets/guarded_dialog.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

class RejectReasonDialog : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 255;

    // note: the line under the field, telling where the reason is read.
    RejectReasonDialog(const QString &title, const QString &subtitle, QWidget *parent = nullptr,
                       const QString &note = defaultNote());
    static QString defaultNote() { return QStringLiteral("The employee will see this on their leave screen."); }

    QString reason() const { return m_reason; }
    QString errorText() const;
    // Closes with the trimmed reason, or shows why it cannot.
    void submit();

private:
    void limitLength();

    QPlainTextEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_counter = nullptr;
    QString m_reason;
};

namespace reject_reason_dialog {

QCoro::Task<std::optional<QString>>
showRejectReasonDialog(QWidget *context, QString title = QStringLiteral("Reject leave"),
                       QString subtitle = {}, QString note = RejectReasonDialog::defaultNote());

} // namespace reject_reason_dialog
