#pragma once

// "Targets": a manager's month of campaigns and people with their targets and achievements;
// with the edit right, targets are given, changed and removed here. Only the newest month
// asked for is shown: a later answer for another month is dropped, and a failed month load
// shows its error instead of the previous month's targets. A failed reload of the month on show
// keeps it, not current, and its targets cannot be changed until it loads again.

#include "core/widgets/guarded_dialog.h"
#include "features/campaigns/services/target_service.h"
#include "features/leads/models/campaign.h"

#include <QDate>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

// An assignee's id: a whole number, or text holding one; none otherwise.
std::optional<qint64> targetAssigneeId(const QJsonObject &assignee);

class TargetDialog : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    // editing: the target being changed; preset: the person whose card opened it.
    TargetDialog(QList<QJsonObject> assignees, int year, int month,
                 std::optional<LmsTarget> editing, std::optional<qint64> preset,
                 QWidget *parent = nullptr);

    QComboBox *personBox() const { return m_person; }
    QComboBox *metricBox() const { return m_metric; }
    QLineEdit *targetField() const { return m_target; }
    QLineEdit *achievedField() const { return m_achieved; }
    QLabel *note() const { return m_note; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    TargetMetric metric() const;
    // "5000", "1234.5".
    static QString plainFigure(double value);

    QCoro::Task<> save();
    QCoro::Task<> remove();

signals:
    void saved();
    void removed();

private:
    void updateMetric();

    QList<QJsonObject> m_assignees;
    int m_year;
    int m_month;
    std::optional<LmsTarget> m_editing;
    QComboBox *m_person = nullptr;
    QComboBox *m_metric = nullptr;
    QLabel *m_targetLabel = nullptr;
    QLineEdit *m_target = nullptr;
    QLabel *m_achievedLabel = nullptr;
    QLineEdit *m_achieved = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
    send::SendGuard *m_guard = nullptr;
};

class TargetScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TargetScreen(QWidget *parent = nullptr);

    QCoro::Task<> fullLoad();
    QCoro::Task<> reloadTargets();
    void stepMonth(int delta);
    // Shows another month and loads its targets.
    void showMonth(int year, int month);
    QCoro::Task<> openDialog(std::optional<LmsTarget> editing, std::optional<qint64> person);

    int year() const { return m_year; }
    int month() const { return m_month; }
    bool isLoading() const { return m_loading; }
    bool mayEdit() const { return m_mayEdit; }
    std::optional<QString> role() const { return m_role; }
    QString loadError() const { return m_loadError; }
    QString targetsError() const { return m_targetsError; }
    const QList<Campaign> &campaigns() const { return m_campaigns; }
    const QList<QJsonObject> &assignees() const { return m_assignees; }
    const QList<LmsTarget> &targets() const { return m_targets; }
    QString monthTitle() const;

    // Bucket first, then by lead count, larger first.
    static QList<Campaign> sortCampaigns(QList<Campaign> campaigns);

signals:
    void loaded();
    void targetsLoaded();

private:
    void render();
    void syncEditable();
    QString monthKey() const;
    QWidget *campaignsPanel(QWidget *parent);
    QWidget *targetPanel(QWidget *parent);
    bool isManager() const;

    LiveState *m_live = nullptr;
    int m_year = 0;
    int m_month = 0;
    bool m_loading = true;
    bool m_mayEdit = false;
    std::optional<QString> m_role;
    QString m_loadError;
    QString m_targetsError;
    bool m_targetsLoading = false;
    bool m_answered = false; // the screen holds an answer (campaigns, people, targets)
    QString m_shownMonth;    // the month of the targets on show
    QList<Campaign> m_campaigns;
    QList<QJsonObject> m_assignees;
    QList<LmsTarget> m_targets;
    quint64 m_targetsRequest = 0;
    quint64 m_fullRequest = 0;
    QWidget *m_content = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_monthBar = nullptr;
    QLabel *m_monthLabel = nullptr;
    QVBoxLayout *m_column = nullptr;
};
