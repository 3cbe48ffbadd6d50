#pragma once

// The organisations list of the salary structure screen: add, rename, and delete after the
// people have been moved. Keeps its own copies of the records; the answer says whether
// anything changed.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace send {
class SendGuard;
struct Outcome;
}

class ManageOrganisationsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ManageOrganisationsDialog(const QList<QJsonObject> &organisations,
                                       QWidget *parent = nullptr);

    const QList<QJsonObject> &organisations() const { return m_orgs; }
    bool hasChanged() const { return m_changed; }
    bool isRefreshing() const { return m_refreshing; }
    bool isAdding() const { return m_adding; }
    std::optional<qint64> busyId() const { return m_busyId; }
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<> refresh();
    QCoro::Task<> add();
    QCoro::Task<> rename(QJsonObject organisation);
    QCoro::Task<> remove(QJsonObject organisation);

signals:
    // After every refresh, add, rename or delete has ended.
    void operationFinished();

private:
    send::SendGuard *guard(bool adding);
    // A refused or failed send's words in the error box.
    void showOutcome(const send::Outcome &outcome);
    void renderList();
    // Marks the organisation whose rename or delete runs (none: it ended) and redraws.
    void setBusy(std::optional<qint64> id);
    void renderStatus();
    QWidget *row(const QJsonObject &organisation);
    bool gone() const;

    QList<QJsonObject> m_orgs;
    bool m_changed = false;
    bool m_closed = false;
    std::optional<qint64> m_busyId;
    bool m_adding = false;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    send::SendGuard *m_addSend = nullptr;
    send::SendGuard *m_rowSend = nullptr;

    QLineEdit *m_name = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_addSpinner = nullptr;
    QWidget *m_errorBox = nullptr;
    QString m_loadError; // why the list could not be loaded, told under it with Retry
    class ErrorRetryBlock *m_loadFailure = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_divider = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_listContent = nullptr;
};

namespace manage_organisations_dialog {

// Shows the dialog over context's window; true when an organisation was added, renamed or
// deleted.
QCoro::Task<bool> showManageOrganisationsDialog(QWidget *context,
                                                QList<QJsonObject> organisations);

// Asks for a new name; the trimmed text on "Save" or Enter, none when cancelled.
QCoro::Task<std::optional<QString>> askOrganisationName(QWidget *context, QString current);

} // namespace manage_organisations_dialog
