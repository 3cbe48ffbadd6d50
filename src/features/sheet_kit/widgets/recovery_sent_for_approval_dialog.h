#pragma once

#include <QDialog>

// The confirmation after a deal was sent for approval. Only its "OK" closes it (Escape does
// not).
class RecoverySentForApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    RecoverySentForApprovalDialog(const QString &approvers, const QString &what,
                                  const QString &title, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
