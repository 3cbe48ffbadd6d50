#pragma once

// Schedules a new training programme or edits one: what it is, trainers, how people attend,
// room or meeting link, the schedule and who attends. Closes with the saved record.

#include "features/training/models/training_trainers.h"
#include "features/training/models/training_when.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class PerfSaveBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QVBoxLayout;
class FloatBelow;
class TrainingGhostField;
class TrainingSegments;
class TrainingWhenFields;
class WorkforceScaffold;

namespace send {
class SendGuard;
}

class TrainingProgramEditorScreen : public QWidget
{
    Q_OBJECT
public:
    TrainingProgramEditorScreen(std::optional<QJsonObject> programme, QStringList categories,
                                std::optional<QDate> day, QWidget *parent = nullptr);

    QCoro::Task<> loadPeople();
    QCoro::Task<> save();

    std::optional<QString> blocker() const;
    std::optional<QString> linkError() const;
    QString note() const;
    QJsonObject body() const;
    QSet<QString> modes() const { return m_modes; }
    void setModes(const QSet<QString> &modes);
    TrainingWhen &when() { return m_when; }
    QList<TrainingTrainerDraft> &trainers() { return m_trainers; }
    QList<qint64> participantIds() const;
    QSet<qint64> locked() const { return m_locked; }
    bool peopleLoading() const { return m_peopleLoading; }
    QList<QJsonObject> people() const { return m_people; }
    QString peopleFailure() const { return m_peopleFailure; }

    // The grey completion after the typed trainer text (empty when there is none).
    QString trainerCompletion() const;

    void addColleague(const QJsonObject &record);
    void addOutsider(const QString &name);
    void removeTrainer(int index);
    void removeParticipant(qint64 id);
    // What the people picker hands back: the set of ids chosen.
    void applyPicked(const QSet<qint64> &ids);
    // Redraws what depends on the form (blocker, note, chips, sections).
    void refresh();

signals:
    void peopleLoaded();
    void saveFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    // Two columns from 980 wide: Program above When on the left, Who attends on the right.
    void placePanels();
    QWidget *programPanel();
    QWidget *whenPanel();
    QWidget *whoPanel();
    void rebuildTrainers();
    void rebuildParticipants();
    void rebuildOptions();
    void highlightOption(int row);
    void syncGhost();
    void rebuildModes();
    QCoro::Task<> addPeople();

    std::optional<QJsonObject> m_programme;
    QStringList m_categories;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    PerfSaveBar *m_bar = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_venue = nullptr;
    QLineEdit *m_link = nullptr;
    QLabel *m_linkError = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QWidget *m_categoryChips = nullptr;
    QLineEdit *m_trainerSearch = nullptr;
    class ErrorRetryBlock *m_trainerPeopleFailure = nullptr; // the staff list's failure, under it
    QListWidget *m_options = nullptr;
    FloatBelow *m_optionsFloat = nullptr;
    TrainingGhostField *m_ghost = nullptr;
    QWidget *m_trainerCards = nullptr;
    QWidget *m_modeBox = nullptr;
    QPointer<TrainingSegments> m_modePicker;
    QWidget *m_venueBox = nullptr;
    QWidget *m_linkBox = nullptr;
    QWidget *m_modeNote = nullptr;
    QWidget *m_whoBox = nullptr;
    QWidget *m_moveNote = nullptr;
    TrainingWhenFields *m_whenFields = nullptr;
    QSet<QString> m_modes{QStringLiteral("IN_PERSON")};
    TrainingWhen m_when;
    std::optional<TrainingWhen> m_was;
    QList<TrainingTrainerDraft> m_trainers;
    QList<QJsonObject> m_people;
    bool m_peopleLoading = true;
    QString m_peopleFailure; // their last load failed: said with Retry, no picker of nobody
    QList<QPair<qint64, QJsonObject>> m_participants;
    QSet<qint64> m_locked;
    bool m_saving = false;
    send::SendGuard *m_send = nullptr;
    class QGridLayout *m_grid = nullptr;
    QWidget *m_programPanel = nullptr;
    QWidget *m_whenPanel = nullptr;
    QWidget *m_whoPanel = nullptr;
    int m_columns = 0;
    LeaveGuard *m_leave = nullptr;
};

// The "Who attends" dialog: the set of ids chosen, or none when cancelled.
QCoro::Task<std::optional<QSet<qint64>>> pickTrainingPeople(QWidget *context, QList<QJsonObject> people,
                                                            QSet<qint64> chosen, QSet<qint64> locked);
