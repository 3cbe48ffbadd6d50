#pragma once

// One training programme: its facts, the trainee's place, material and reports, and for the
// organiser the roll call, the feedback, and edit, reschedule, cancel and delete.

#include "features/training/widgets/training_framed_screen.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>

#include <optional>
#include <qcoro/qcorotask.h>

class PerfSaveBar;
class QLabel;
class QPushButton;
class TrainingRollModel;
class TrainingRollView;
class LoadedStateView;
class QScrollArea;
class TrainingStateFrame;
class QVBoxLayout;
class WorkforceScaffold;

namespace send {
class SendGuard;
}

class TrainingProgramScreen : public TrainingFramedScreen
{
    Q_OBJECT
public:
    TrainingProgramScreen(qint64 programId, std::optional<QString> focus, QWidget *parent = nullptr);

    QCoro::Task<> load() override;
    // Asks first while roll marks are unsaved.
    QCoro::Task<> reload();
    void take(const QJsonObject &record);

    std::optional<QJsonObject> programme() const { return m_programme; }
    std::optional<QString> rollDay() const { return m_rollDay; }
    QMap<qint64, QString> marks() const { return m_marks; }
    bool rollDirty() const;
    int changedSeats() const;
    bool isSavingRoll() const { return m_saving; }
    bool focusDone() const { return m_focusDone; }

    // Roll editing, as the chips do it.
    void tapMark(qint64 employee, const QString &value);
    void markAll();
    QCoro::Task<> pickRollDay(QString date);
    QCoro::Task<> saveRoll();

    static bool twoColumns(int width) { return width >= 980; }
    // Today's India date, as check-in finds today's row.
    static QString todayKey();

signals:
    void loaded();
    void rollSaved(bool ok);
    void actionDone();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render() override;
    QWidget *about();
    QWidget *fact(const QString &icon, const QString &caption, const QString &value,
                  std::function<void()> onTap = {});
    QWidget *trainersFact(const QJsonArray &trainers);
    QString whenText() const;
    QWidget *materials();
    QWidget *reports();
    // The programme's handed-out material, or its reports.
    QWidget *filesPanel(bool report);
    QWidget *roll();
    // Updates the roll's rows, counts and save bar after a change of marks, without a redraw.
    void refreshRoll();
    QString rollCounts() const;
    QWidget *yourPlace();
    QWidget *checkInBlock();
    QWidget *feedbackPanel();

    std::optional<QJsonObject> dayMark(const QJsonObject &seat) const;
    QString saved(const QJsonObject &seat) const;
    std::optional<QJsonObject> rollDayRow() const;
    bool markingAllowed() const;
    void resetMarks();
    void scrollToFocus();

    QCoro::Task<> add(bool report);
    QCoro::Task<> deleteFile(QJsonObject item, bool report);
    QCoro::Task<> edit();
    QCoro::Task<> reschedule();
    QCoro::Task<> cancel();
    QCoro::Task<> remove();
    QCoro::Task<> feedback();
    QCoro::Task<bool> confirmLeave();
    QCoro::Task<> leave();

    qint64 m_id;
    std::optional<QString> m_focus;
    QVBoxLayout *m_root = nullptr;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_rollPanel;
    QPointer<QWidget> m_feedbackPanel;
    std::optional<QJsonObject> m_programme;
    std::optional<QString> m_rollDay;
    std::optional<QString> m_shownRollDay; // what the last roll day bar showed
    QMap<qint64, QString> m_marks;
    bool m_saving = false;
    bool m_focusDone = false;
    bool m_wide = false;
    send::SendGuard *m_rollSend = nullptr;
    send::SendGuard *m_fileSend = nullptr;   // report and material deletes
    send::SendGuard *m_cancelSend = nullptr; // cancel programme
    send::SendGuard *m_deleteSend = nullptr; // delete programme
    QPointer<TrainingRollModel> m_rollModel;
    QPointer<TrainingRollView> m_rollView;
    QPointer<QLabel> m_rollCountsLabel;
    QPointer<QPushButton> m_allPresent;
    QPointer<PerfSaveBar> m_saveBar;

public:
    // The roll's list view (a QListView); null without one.
    QWidget *rollView() const;
};
