#pragma once

// The login access desk: one card per login account showing whether it can log in, its
// portals and device kinds, its machine lock and its note, with search, slices, figures and
// the advisor's high findings flagged. A card opens the account's access dialog.

#include "core/load_guard.h"
#include "features/employees/models/login_access.h"

#include <QSet>
#include <QElapsedTimer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AdvisorButton;
class HeaderIconButton;
class LiveState;
class LoadedStateView;
class QVBoxLayout;
class SmartSearchField;
class WorkforceScaffold;

class LoginAccessScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Slice { All, Blocked, Restricted, Pinned };

    explicit LoginAccessScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    LoadedStateView *state() const { return m_state; }
    const LoginAccessData &data() const { return m_data; }
    std::optional<AccessInsights> insights() const { return m_insights; }
    QList<LoginAccessUser> visible() const;
    QSet<qint64> flagged() const;
    int columns() const { return m_columns; }
    static int columnsFor(int width) { return width >= 880 ? 2 : 1; }
    void setQuery(const QString &query);
    void setSlice(Slice slice);

    QCoro::Task<> load();
    QCoro::Task<> loadInsights();
    QCoro::Task<> edit(LoginAccessUser account);
    // Puts a saved account in the list, shows its warnings and reloads the insights.
    void apply(const SaveResult &result);
    QCoro::Task<> openAdvisor();

signals:
    void loadFinished();
    void insightsLoaded();
    void editFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    QWidget *card(const LoginAccessUser &user, bool flagged);
    // The entrance of a card of grid row r, while the run after a load lasts.
    void enter(QWidget *card, int row) const;
    QWidget *portalChip(const LoginAccessUser &user, const QString &portal);
    void message(const QString &text);

    LiveState *m_live = nullptr;
    LoadGuard m_insightLoads;
    WorkforceScaffold *m_scaffold = nullptr;
    HeaderIconButton *m_reload = nullptr;
    AdvisorButton *m_advisor = nullptr;
    QWidget *m_badge = nullptr;
    SmartSearchField *m_search = nullptr;
    QVBoxLayout *m_chipsBox = nullptr;
    QWidget *m_roster = nullptr;
    QVBoxLayout *m_rosterBox = nullptr;     // the accounts, inside m_state
    QVBoxLayout *m_noAccountsBox = nullptr; // no accounts yet, inside m_state
    LoadedStateView *m_state = nullptr;
    LoginAccessData m_data;
    std::optional<AccessInsights> m_insights;
    std::optional<QString> m_insightsFailure; // the last insights load failed
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_query;
    Slice m_slice = Slice::All;
    int m_columns = 1;
    QElapsedTimer m_entrance; // since the last good load: the cards' staggered entrance
};
