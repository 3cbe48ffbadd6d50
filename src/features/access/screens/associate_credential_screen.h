#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
struct CheckResult;
} // namespace send

class AssociateCredentialModel;
class AssociateCredentialView;
class ErrorRetryBlock;
class LiveState;
class LoadedStateView;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
struct AssociateCredential;

// The associates' logins: a searchable list with copy buttons, and setting a login id with a
// new password. No password is ever read from the list, shown or copied.
class AssociateCredentialScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssociateCredentialScreen(QWidget *parent = nullptr);
    ~AssociateCredentialScreen() override;

    bool isLoading() const { return m_loading; }
    AssociateCredentialModel *model() const { return m_model; }
    AssociateCredentialView *view() const { return m_view; }

    QCoro::Task<> fetchData();
    void filterData(const QString &text);
    // Opens the edit dialog of the shown row.
    QCoro::Task<> openEditDialog(int row);

private:
    void copyText(const QString &value, const QString &label);
    void refresh();
    void openUploadCentre();
    // True when the update was accepted.
    // Sends through the dialog's guard; true when the update is known to be done.
    QCoro::Task<bool> updateCredential(send::SendGuard *guard, qint64 id, QString loginId,
                                       QString password);
    // After a time-out: the reloaded list shows the login ID sent (a password cannot be read
    // back, so an unchanged login ID settles nothing).
    QCoro::Task<send::CheckResult> checkCredential(qint64 id, QString loginId, QString before);

    LiveState *m_live = nullptr;
    bool m_loading = true;
    AssociateCredentialModel *m_model = nullptr;
    AssociateCredentialView *m_view = nullptr;
    LoadedStateView *m_body = nullptr;
    QStackedWidget *m_listOrEmpty = nullptr;
    QLabel *m_total = nullptr;
    QLineEdit *m_search = nullptr;
};
