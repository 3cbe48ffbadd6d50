#pragma once

// The organisation's levels and reporting lines: a Levels tab (the ladder, what each level may
// do and who is on it), a People tab (each active user's level and the one person they report
// to) and a Chart tab (the reporting tree team totals are summed along). Every change goes to
// the server, which accepts or refuses it; a refusal is shown in red.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class HierarchyScreen : public QWidget
{
    Q_OBJECT
public:
    enum Tab { LevelsTab, PeopleTab, ChartTab };

    explicit HierarchyScreen(QWidget *parent = nullptr);
    ~HierarchyScreen() override;

    QCoro::Task<> load();

    const QJsonArray &levels() const { return m_levels; }
    const QJsonArray &people() const { return m_people; }
    int currentTab() const;
    void setTab(int tab);
    QString explainerText() const;
    bool isBusy() const { return m_busy > 0; }
    std::optional<qint64> levelFilter() const { return m_levelFilter; }
    void setSearch(const QString &text);
    const QSet<qint64> &collapsed() const { return m_collapsed; }
    void toggleFold(qint64 id);

    // Level actions, as the level menu runs them.
    void openPeopleFiltered(const QJsonObject &level);
    QCoro::Task<> addLevel(QJsonObject parent);
    QCoro::Task<> editLevel(QJsonObject level);
    QCoro::Task<> deleteLevel(QJsonObject level);
    QCoro::Task<> openPermissions(QJsonObject level);
    // The person sheet; one's own line is not offered.
    QCoro::Task<> editPerson(QJsonObject person);
    bool isOwnLine(const QJsonObject &person) const;

    static QString explainerFor(int tab);
    static QColor portalColor(const QJsonValue &portal);

private:
    // Runs a change with the busy veil; reloads and says successText when it was done.
    QCoro::Task<> runChange(std::function<QCoro::Task<>()> change, QString successText);
    void snack(const QString &text, bool error);
    void setBusy(bool busy);
    void rebuildAll();
    void rebuildLevels();
    void rebuildPeople();
    void rebuildChart();
    void updateTabTexts();
    QWidget *levelCard(const QJsonObject &level, bool last);
    QWidget *personCard(const QJsonObject &person, bool warn);
    QWidget *chartCard(const QJsonObject &node, int depth);
    QWidget *sectionHeader(const QString &title, const QString &line, const QColor &colour);
    QWidget *emptyNote(const QString &icon, const QStringList &lines);
    void openTeamReport(std::optional<qint64> userId, const QString &userName);

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QTabBar *m_tabBar = nullptr;
    QLabel *m_explainer = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QWidget *m_veil = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_levelsLayout = nullptr;
    QVBoxLayout *m_peopleLayout = nullptr;
    QVBoxLayout *m_chartLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_filterChip = nullptr;
    QLabel *m_filterText = nullptr;

    QJsonArray m_levels, m_people, m_chart, m_unassigned;
    bool m_answered = false; // the three lists above hold an answer
    std::optional<qint64> m_levelFilter;
    QSet<qint64> m_collapsed;
    QString m_ownUsername;
    int m_busy = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
