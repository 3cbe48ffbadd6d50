#pragma once

// One asset on one page: what it is, its photos, status and condition, who holds it, who held
// it before, where it is while at repair, what happened when it was handed back, notes and its
// damage and loss history. Creates, saves and deletes through the send guard; without the
// asset edit right everything is read-only.

#include "features/assets/models/asset_form.h"
#include "platform/file_selector.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LoadedStateView;
class PerfSaveBar;
class QScrollArea;
class QVBoxLayout;
class HeaderIconButton;
class WorkforceScaffold;
namespace send {
class SendGuard;
}
class Navigator;

class AssetDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssetDetailScreen(std::optional<qint64> assetId = {}, QWidget *parent = nullptr);
    ~AssetDetailScreen() override;

    bool isLoading() const { return m_loading; }
    bool canEdit() const { return m_canEdit; }
    const asset_form::Form &form() const { return m_form; }
    QString blocker() const;
    int photoCount() const;
    QJsonArray keptPhotos() const { return m_kept; }
    int newPhotoCount() const { return int(m_new.size()); }
    PerfSaveBar *saveBar() const { return m_bar; }
    WorkforceScaffold *scaffold() const { return m_scaffold; }

    // As the status drop-down does.
    void chooseStatus(const QString &status);
    void chooseAssignee(std::optional<qint64> employee);
    // Checks picked files and takes those that pass, as the photo picker does.
    void takePhotos(const QList<platform::PickedFile> &files);
    void dropSavedPhoto(const QJsonObject &photo);

    QCoro::Task<> reload() { return load(); }
    QCoro::Task<> save();
    // The repair-done step with the dialog's answers.
    QCoro::Task<> completeRepair(QString destination, QString cameBack, QString cost,
                                 std::optional<qint64> employee);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> resolveRight();
    QCoro::Task<> load();
    // Who holds which assets, read again after it failed.
    QCoro::Task<> reloadHoldings();
    // The employee list, read again after it failed.
    QCoro::Task<> reloadEmployees();
    // The failure of the holdings, shown where an assignee is picked; null when none.
    QWidget *holdingsFailure(bool retry);
    QCoro::Task<> deleteAsset();
    QCoro::Task<> routeReturned();
    QCoro::Task<> openRepairDone();
    QCoro::Task<> choosePhotos();
    QCoro::Task<> addIncident();
    QCoro::Task<> deleteIncident(QJsonObject incident);
    void rebuild();
    void refreshBar();
    // The form differs from what was read (photos included): leaving asks first.
    void followTyping();
    void refreshFrame();
    QWidget *detailsSection();
    QWidget *photoSection();
    QWidget *statusSection();
    QWidget *assignmentSection();
    QWidget *handedBackSection();
    QWidget *repairSection();
    QWidget *notesSection();
    QWidget *summaryCard();
    QWidget *incidentSection();
    QWidget *previousOwners();
    std::optional<qint64> departmentOf(std::optional<qint64> employee) const;
    bool editing() const { return m_id.has_value(); }
    QString storedStatus() const;

    std::optional<qint64> m_id;
    asset_form::Form m_form;
    asset_form::Form m_loadedForm;
    std::optional<QJsonObject> m_record;
    QList<QJsonObject> m_employees;
    QString m_employeesError; // the employee list failed: told where an assignee is picked
    bool m_employeesLoading = false;
    QHash<qint64, QStringList> m_holdings;
    QString m_holdingsError; // the holdings failed to load: the picker cannot warn
    QJsonArray m_kept;
    QList<platform::PickedFile> m_new;
    QSet<qint64> m_removed;
    bool m_loading = true;
    bool m_saving = false;
    bool m_canEdit = false;
    bool m_loadedOnce = false;
    int m_loadSerial = 0;
    bool m_wide = false;
    QString m_error;

    WorkforceScaffold *m_scaffold = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
    PerfSaveBar *m_bar = nullptr;
    HeaderIconButton *m_delete = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
};

namespace asset_detail {
// Opens the detail page of an asset (or a new one) and returns when it closes.
void registerRoutes(Navigator &navigator);
} // namespace asset_detail
