#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class AppLoader;
class HeaderIconButton;
class LeaveGuard;
class LiveState;
class PermissionCatalogueModel;
class PermissionCatalogueView;
class PermissionDetailsSheet;
class PermissionEditorState;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Spinner;

namespace send {
class SendGuard;
struct CheckResult;
} // namespace send

// The permission editor of one role of a portal: the portal's catalogue grouped by category,
// ticks with implied codes locked, a review of the difference, and a save of the explicitly
// granted codes (codes the catalogue does not list go back unchanged). Closes with true after
// a save.
class RolePermissionScreen : public QWidget
{
    Q_OBJECT
public:
    RolePermissionScreen(qint64 roleId, QString roleName, QStringList permissions, QString portal,
                         QWidget *parent = nullptr);
    ~RolePermissionScreen() override;

    const PermissionEditorState &state() const { return *m_state; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const;
    LeaveGuard *leaveGuard() const { return m_leave; }

    QCoro::Task<> loadPermissions();
    QCoro::Task<> review();

signals:
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar(QVBoxLayout *column);
    void buildCategoryControls();
    void rebuild();
    void updateToolbar();
    void updateSaveBar();
    void toggle(const QString &code, bool on);
    void groupAction(const QString &categoryKey);
    void setCategory(const std::optional<QString> &key);
    void updateWide();
    // Slides the save bar in or out (200 ms).
    void slideSaveBar(bool shown);
    QCoro::Task<> save();
    // After a time-out: the role as the server holds it now carries the codes sent.
    QCoro::Task<send::CheckResult> checkSaved(QStringList granted);
    QCoro::Task<> showDetails(QString code);
    QCoro::Task<> showLegend();

    qint64 m_roleId;
    QString m_roleName;
    QString m_portalArg;
    std::unique_ptr<PermissionEditorState> m_state;
    LiveState *m_live = nullptr;
    bool m_loading = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    bool m_received = false;
    bool m_wide = false;

    QLabel *m_subtitle = nullptr;
    HeaderIconButton *m_reload = nullptr;
    LoadedStateView *m_body = nullptr;
    QWidget *m_catalogue = nullptr;
    QWidget *m_rail = nullptr;
    QVBoxLayout *m_railItems = nullptr;
    QWidget *m_chipRow = nullptr;
    QHBoxLayout *m_chipItems = nullptr;
    QList<QPair<std::optional<QString>, QPushButton *>> m_chips;
    QList<QPair<std::optional<QString>, QPushButton *>> m_railButtons;
    QLineEdit *m_search = nullptr;
    QButtonGroup *m_segment = nullptr;
    QToolButton *m_riskChip = nullptr;
    QToolButton *m_typeChip = nullptr;
    QPushButton *m_clearFilters = nullptr;
    QPushButton *m_unsavedLink = nullptr;
    QWidget *m_noMatches = nullptr;
    PermissionCatalogueModel *m_model = nullptr;
    PermissionCatalogueView *m_view = nullptr;
    QFrame *m_saveBar = nullptr;
    QPropertyAnimation *m_saveBarSlide = nullptr;
    bool m_saveBarShown = false;
    QLabel *m_saveCount = nullptr;
    QLabel *m_saveDetail = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_reviewButton = nullptr;
    Spinner *m_saveSpinner = nullptr;
    QPointer<PermissionDetailsSheet> m_details;
};
