#pragma once

// Meeting campaigns: the form sheet (new or edit), the options menu, the delete confirmation,
// the picker that moves meetings into or out of a campaign and the dialog that adds meetings.

#include "features/meetings/models/meeting_campaign.h"

#include <QAbstractButton>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class MtgPickerField;
class MtgToggle;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class QVariantAnimation;

// A priority choice of the campaign form: the priority's icon over its label; the chosen look
// (priority colour) and the plain one blend into each other over 150 ms.
class CampaignPriorityTile : public QAbstractButton
{
    Q_OBJECT
public:
    CampaignPriorityTile(QString code, QWidget *parent = nullptr);
    QString code() const { return m_code; }
    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }
    // How far the chosen look shows: 0 plain, 1 chosen.
    qreal mix() const { return m_mix; }
    QVariantAnimation *animation() const { return m_anim; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
    bool m_chosen = false;
    qreal m_mix = 0;
    QVariantAnimation *m_anim = nullptr;
};

class CrmCampaignFormSheet : public QWidget
{
    Q_OBJECT
public:
    explicit CrmCampaignFormSheet(std::optional<CrmCampaign> campaign = {}, QWidget *parent = nullptr);
    bool editing() const { return m_campaign.has_value(); }
    QLineEdit *nameField() const { return m_name; }
    void setPriority(const QString &priority);
    void setStatus(const QString &status);
    void setDates(std::optional<QDate> start, std::optional<QDate> end);
    QString priority() const { return m_priority; }
    const QList<CampaignPriorityTile *> &priorityTiles() const { return m_priorityTiles; }
    QCoro::Task<> save();
    QCoro::Task<> pick(bool start);
    // The picker's range and first day for a field: never a range that leaves out the day shown.
    struct PickRange
    {
        QDate initial;
        QDate first;
        QDate last;
    };
    PickRange pickRange(bool start, const QDate &today) const;

private:
    void refresh();
    std::optional<CrmCampaign> m_campaign;
    QString m_priority = QStringLiteral("MEDIUM");
    QString m_status = QStringLiteral("ACTIVE");
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    LiveState *m_live = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QList<CampaignPriorityTile *> m_priorityTiles;
    MtgPickerField *m_startField = nullptr;
    MtgPickerField *m_endField = nullptr;
    QToolButton *m_clearDates = nullptr;
    MtgToggle *m_statusToggle = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
};

// The campaign picker's content: active campaigns, "No campaign" and "New campaign".
class CrmCampaignPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CrmCampaignPicker(std::optional<qint64> current, QWidget *parent = nullptr);
    QCoro::Task<> load();
    QLineEdit *searchField() const { return m_search; }
    // The texts of the tiles shown, in order.
    QStringList tileTitles() const;
    void choose(std::optional<qint64> id, const QString &name);

signals:
    void chosen(std::optional<qint64> id, QString name);
    void cancelled();

private:
    void rebuild();
    QCoro::Task<> create();
    std::optional<qint64> m_current;
    std::optional<QList<CrmCampaign>> m_campaigns;
    LiveState *m_live = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
};

namespace crm_campaign_sheets {

// A plain snack bar.
void _snack(QWidget *context, const QString &text);
// The snack text of a move: "Meeting" or "<n> meetings", then " moved to <name>" or " taken out
// of the campaign".
QString movedText(int count, const std::optional<qint64> &campaign, const QString &name);
// Asks for a campaign and moves the meetings; true when they moved.
QCoro::Task<bool> moveMeetingsToCampaign(QWidget *context, std::optional<qint64> currentCampaign,
                                         QList<qint64> meetingIds);
// The dialog route's content for the same (args: campaignId, meetingIds); closes with whether
// the meetings moved.
QWidget *moveRouteWidget(const QVariantMap &args);
// The add-meetings dialog; true when meetings were added.
QCoro::Task<bool> addMeetingsToCampaign(QWidget *context, CrmCampaign campaign);
// Asks, then deletes through guard (the screen's, so its menus are locked and one change runs
// at a time; a time-out is checked by reading the campaign); true when deleted.
QCoro::Task<bool> confirmDeleteCampaign(QWidget *context, CrmCampaign campaign,
                                        send::SendGuard *guard);
// "Its 1 meeting stays ..." / "The campaign has no meetings."
QString deleteText(const CrmCampaign &campaign);
// Opens the form sheet; the saved campaign, none when left.
QCoro::Task<std::optional<CrmCampaign>> editCampaign(QWidget *context, std::optional<CrmCampaign> campaign);
// The options menu button: edit, status changes, delete.
QToolButton *campaignMenu(const CrmCampaign &campaign, std::function<void()> onEdit,
                          std::function<void(QString)> onStatus, std::function<void()> onDelete,
                          const QString &icon = QStringLiteral("more_horiz"), QWidget *parent = nullptr);

} // namespace crm_campaign_sheets
Q_DECLARE_METATYPE(CrmCampaign)
