#pragma once

// The other performance screens: own goals, own KRAs, cycles, KRA templates, KRA assignment,
// own plans, all plans and one plan.

#include "features/performance/screens/perf_cycle_page.h"

#include <QString>

class WfTabs;

class MyGoalsScreen : public PerfCyclePage
{
    Q_OBJECT
public:
    explicit MyGoalsScreen(QWidget *parent = nullptr);
    const QJsonArray &goals() const { return m_goals; }

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return !m_goals.isEmpty(); }
    QWidget *content() override;
    QWidget *emptyView() override;

private:
    QJsonArray m_goals;
};

class MyKraScreen : public PerfCyclePage
{
    Q_OBJECT
public:
    explicit MyKraScreen(QWidget *parent = nullptr);
    const QJsonArray &kras() const { return m_kras; }
    std::optional<double> score() const { return m_score; }

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return !m_kras.isEmpty(); }
    QWidget *content() override;
    QWidget *emptyView() override;

private:
    QJsonArray m_kras;
    std::optional<double> m_score;
};

class PerformanceCycleScreen : public PerfPage
{
    Q_OBJECT
public:
    explicit PerformanceCycleScreen(QWidget *parent = nullptr);
    bool mayEdit() const { return m_mayEdit; }
    const QJsonArray &cycles() const { return m_cycles; }
    // The plain name-and-dates form; creates the cycle and reloads.
    QCoro::Task<> newCycle();

signals:
    void permissionsResolved();

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return !m_cycles.isEmpty(); }
    QWidget *content() override;
    QWidget *emptyView() override;
    QList<QWidget *> actions() override;

private:
    QCoro::Task<> resolvePermissions();
    QWidget *newCycleButton();

    send::SendGuard *m_send = nullptr;
    bool m_mayEdit = false;
    QJsonArray m_cycles;
};

class KraTemplateScreen : public PerfPage
{
    Q_OBJECT
public:
    explicit KraTemplateScreen(QWidget *parent = nullptr);
    const QJsonArray &templates() const { return m_templates; }
    // Opens the editor on a template (none: a new one); reloads when it saved.
    QCoro::Task<> openEditor(std::optional<QJsonObject> tmpl);

protected:
    QList<QWidget *> actions() override;
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return !m_templates.isEmpty(); }
    QWidget *content() override;
    QWidget *emptyView() override;

private:
    QJsonArray m_departments;
    QJsonArray m_designations;
    QJsonArray m_templates;
    bool m_listsRead = false; // the departments and designations have come
};

class AssignKraScreen : public PerfCyclePage
{
    Q_OBJECT
public:
    explicit AssignKraScreen(QWidget *parent = nullptr);
    std::optional<qint64> chosenDepartment() const { return m_department; }
    const QJsonArray &rows() const { return m_rows; }
    int assignedCount() const { return m_assigned; }
    // Opens one row's scorecard editor; reloads when it saved or removed.
    QCoro::Task<> openEditor(QJsonObject row);
    // The row's name: display name, else full name, else code.
    static QString rowName(const QJsonObject &row);
    // None: every department.
    QCoro::Task<> pickDepartment(std::optional<qint64> id);
    // "ALL", "MISSING" or "ASSIGNED".
    void setFilter(const QString &filter);
    void setSearch(const QString &search);
    // The rows of the filter and search, in the server's order.
    QList<QJsonObject> shown() const;

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return !m_rows.isEmpty(); }
    QWidget *content() override;
    QWidget *emptyView() override;
    QWidget *toolbar() override;
    bool contentScrolls() const override { return true; }

private:
    QJsonArray m_departments;
    bool m_cyclesRead = false;      // the cycles have come once
    bool m_departmentsRead = false; // the departments have come once
    std::optional<qint64> m_department;
    QJsonArray m_rows;
    QList<QJsonObject> m_rowRecords; // m_rows read once
    QStringList m_rowHaystacks;      // the searched texts of each, lower-cased
    int m_assigned = 0;
    QString m_filter = QStringLiteral("ALL");
    QString m_search;
    QList<QJsonObject> m_listed;
    QPointer<QWidget> m_toolbar;
    QPointer<QWidget> m_pickers;
    QPointer<WfTabs> m_tabs;
};

class MyPipScreen : public PerfPage
{
    Q_OBJECT
public:
    explicit MyPipScreen(QWidget *parent = nullptr);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    const QJsonArray &mine() const { return m_mine; }
    const QJsonArray &reviewing() const { return m_reviewing; }

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override;
    QWidget *content() override;
    QWidget *emptyView() override;
    QWidget *toolbar() override;

private:
    QJsonArray m_mine;
    QJsonArray m_reviewing;
    QString m_tab = QStringLiteral("mine");
    bool m_firstLoad = true;
};

class ManagePipScreen : public PerfPage
{
    Q_OBJECT
public:
    explicit ManagePipScreen(QWidget *parent = nullptr);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    void setSearch(const QString &search);
    // The plans of the tab and search, active ones by end date.
    QList<QJsonObject> shown() const;
    bool mayEdit() const { return m_mayEdit; }
    // Opens the editor for a new plan; a plan issued there shows under Active.
    QCoro::Task<> newPlan();

protected:
    QList<QWidget *> actions() override;
    QCoro::Task<> fetch() override;
    bool hasContent() const override;
    QWidget *content() override;
    QWidget *emptyView() override;
    QWidget *toolbar() override;
    QList<WfStat> stats() override;
    QWidget *floatingAction() override;
    bool contentScrolls() const override { return true; }

private:
    int count(const char *key) const;

    QJsonArray m_plans;
    QList<QJsonObject> m_planRecords; // m_plans read once
    QStringList m_planHaystacks;      // the searched texts of each, lower-cased
    QStringList m_planStatuses;
    QStringList m_planEnds;
    QJsonObject m_counts;
    bool m_mayEdit = false;
    QString m_tab = QStringLiteral("ACTIVE");
    QString m_search;
    QList<QJsonObject> m_listed; // what the grid builds its cards from
    QPointer<QWidget> m_toolbar;
    QPointer<QWidget> m_tabsSlot;
    QPointer<WfTabs> m_tabs;
};

class PipDetailScreen : public PerfPage
{
    Q_OBJECT
public:
    PipDetailScreen(qint64 planId, std::optional<QJsonObject> plan = {}, QWidget *parent = nullptr);
    std::optional<QJsonObject> plan() const { return m_plan; }
    bool changed() const { return m_changed; }
    // Opens the editor on the draft; reloads after a save.
    QCoro::Task<> editDraft();

protected:
    QCoro::Task<> fetch() override;
    bool hasContent() const override { return m_plan.has_value(); }
    QWidget *content() override;
    QWidget *emptyView() override;

private:
    qint64 m_id;
    std::optional<QJsonObject> m_plan;
    bool m_changed = false;
};
