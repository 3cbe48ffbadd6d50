#pragma once

// "Onboarding Hub": the leads the LMS sent for master onboarding (PENDING) and the approved
// master onboardings (APPROVED), searched together. A pending lead opens its client,
// associate or introducer onboarding form; the bar starts a direct onboarding (after a pick of
// the kind of record) or opens the edit-customer form. Entry needs an onboarding right.

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class DeskCardDelegate;
class DeskCardModel;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabWidget;

class OnboardingHubScreen : public QWidget
{
    Q_OBJECT
public:
    enum Tab { PendingTab, ApprovedTab };

    // directOnboarding: the direct-onboarding picker opens at once; editCustomer (ignored with
    // directOnboarding): the edit-customer form opens at once.
    explicit OnboardingHubScreen(bool directOnboarding = false, bool editCustomer = false,
                                 QWidget *parent = nullptr);
    ~OnboardingHubScreen() override;

    // The right check or a tab's first load runs.
    bool isLoading() const;
    bool isRefused() const { return m_refused; }
    const QList<QJsonObject> &shownRows(Tab tab) const { return m_tabs[tab].shown; }
    DeskCardModel *model(Tab tab) const { return m_tabs[tab].model; }
    QListView *cardList(Tab tab) const { return m_tabs[tab].list; }
    DeskCardDelegate *delegate(Tab tab) const { return m_tabs[tab].delegate; }
    QTabWidget *tabs() const { return m_tabWidget; }

    QCoro::Task<> loadPending();
    QCoro::Task<> loadApproved();
    void setQuery(const QString &query);
    // Opens the master onboarding form of the shown pending lead n; reloads both lists when
    // the form closes after a completed action.
    QCoro::Task<> masterOnboard(int n);
    QCoro::Task<> showDirectOnboarding();
    void openEditCustomer();

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TabState
    {
        QList<QJsonObject> rows;
        QList<QJsonObject> shown;
        bool loading = true;
        LoadGuard loads;
        LoadedStateView *state = nullptr;
        QStackedWidget *pages = nullptr;
        QListView *list = nullptr;
        DeskCardModel *model = nullptr;
        DeskCardDelegate *delegate = nullptr;
        QLabel *emptyTitle = nullptr;
        QLabel *emptyHint = nullptr;
        QLabel *emptyIcon = nullptr;
        QLabel *badge = nullptr;
    };

    QCoro::Task<> start(bool directOnboarding, bool editCustomer);
    QCoro::Task<> loadTab(Tab tab);
    QWidget *buildTab(Tab tab);
    void refreshTab(Tab tab);
    void layoutGrid(Tab tab);

    LiveState *m_live = nullptr;
    CommonAppBar *m_bar = nullptr;
    QLineEdit *m_search = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_refusal = nullptr;
    QStackedWidget *m_main = nullptr;
    TabState m_tabs[2];
    QString m_query;
    bool m_checking = true;
    bool m_refused = false;
};
