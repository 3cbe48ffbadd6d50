#pragma once

// The manager's goals, ratings and reviews for the people who report to them: pick a person and
// a cycle, set goals, rate them, write the review and submit it.

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
struct Outcome;
}

class TeamPerformanceScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TeamPerformanceScreen(QWidget *parent = nullptr);

    QCoro::Task<> init();
    QCoro::Task<> loadForSelection();
    // One write through the screen's send guard: on success its text and the person's page
    // read again, after a time-out the page read again (the guard has said it is not
    // confirmed); after(ok) runs first.
    QCoro::Task<bool> sendOnce(QByteArray fingerprint,
                               std::function<QCoro::Task<send::Outcome>(QString)> step,
                               QString success, std::function<void(bool)> after = {});
    QCoro::Task<> choosePerson(qint64 id);
    QCoro::Task<> chooseCycle(qint64 id);
    QCoro::Task<> addGoal();
    QCoro::Task<> rateGoal(QJsonObject goal);
    QCoro::Task<> createOrEditReview(std::optional<QJsonObject> review);
    QCoro::Task<> submitReview(QJsonObject review);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    // The failure of the newest load of the chosen person's goals and reviews.
    std::optional<QString> selectionError() const { return m_selectionError; }
    LoadedStateView *state() const { return m_state; }
    std::optional<qint64> chosenPerson() const { return m_person; }
    std::optional<qint64> chosenCycle() const { return m_cycleId; }
    const QJsonArray &goals() const { return m_goals; }
    const QJsonArray &reviews() const { return m_reviews; }
    const QJsonArray &members() const { return m_members; }
    std::optional<QJsonObject> cycle() const;
    std::optional<QJsonObject> member() const;
    std::optional<QJsonObject> cycleReview() const;
    int rated() const;
    int weightTotal() const;
    std::optional<double> managerAverage() const;
    // The stat tiles as shown: value, label and whether highlighted.
    struct Tile
    {
        QString value;
        QString label;
        bool highlighted = false;
    };
    QList<Tile> tiles() const;

signals:
    void loaded();
    void selectionLoaded();

private:
    void render();
    // Both a team member and a cycle are picked; otherwise the user is told to pick them.
    bool picked(const std::optional<QJsonObject> &person, const std::optional<QJsonObject> &cycle);
    QWidget *toolbar();
    QWidget *personArea();
    QWidget *personCard(const QJsonObject &person);
    QWidget *goalCard(const QJsonObject &goal);
    QWidget *noGoalsCard();
    QWidget *reviewCard(const QJsonObject &review);
    QWidget *noReviewCard();
    QString personName() const;

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_holder = nullptr; // the loaded page inside m_state
    QWidget *m_loadedBody = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    QJsonArray m_members;
    QJsonArray m_cycles;
    std::optional<qint64> m_person;
    std::optional<qint64> m_cycleId;
    QJsonArray m_goals;
    QJsonArray m_reviews;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    int m_selectionLoad = 0; // the newest reload of goals and reviews
    // The goals and reviews on show answer the chosen person and cycle; a failed reload of them
    // leaves them not current, a failed load of another choice shows the failure alone.
    bool m_selectionShown = false;
    bool m_selectionStale = false;
    std::optional<QString> m_selectionError;
    // A review created by a save whose update failed: the next save updates it.
    std::optional<QJsonObject> m_createdReview;
    send::SendGuard *m_send = nullptr;
};
