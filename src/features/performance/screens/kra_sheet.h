#pragma once

// The list of weighted KRAs with their KPIs that the template editor and the employee editor
// both edit: the records as held and sent, the KRA and KPI dialogs, removal, the weight rule,
// the cards, the weights panel, the stat strip and the page. Nothing here calls the server;
// every change runs the owner's change action (which marks it changed and redraws).

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct WfStat;
class QPushButton;
class QWidget;

class KraSheet : public QObject
{
    Q_OBJECT
public:
    // Template: a reusable list (KPIs may be role-specific). Employee: one person's scorecard
    // (ids, per-person targets and reported actuals).
    enum class Form { Template, Employee };

    KraSheet(Form form, QWidget *screen, std::function<void()> onChange);

    Form form() const { return m_form; }
    const QJsonArray &kras() const { return m_kras; }
    // Replaces the list with kras read into this sheet's form; runs no change action.
    void setKras(const QJsonArray &kras);
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // Employee form: whose scorecard, for which cycle (dialog lines and texts).
    void setPerson(const QString &fullName, const QString &cycleName);
    // Template form: the designations a KPI may be limited to.
    void setDesignations(const QJsonArray &designations) { m_designations = designations; }

    static QJsonObject readKra(Form form, const QJsonObject &raw);
    static QJsonObject readKpi(Form form, const QJsonObject &raw);
    // A weight as typed: a whole number from 0 to 100, else none.
    static std::optional<int> readWeight(const QString &text);
    // A target as typed: "0" for a blank, the trimmed number, else none.
    static std::optional<QString> readTarget(const QString &text);
    static bool isReported(const QJsonObject &kpi);

    int totalWeight() const;
    int kpiCount() const;
    int reportedCount() const;
    // The weight test's reason (total not exactly 100); empty when it passes.
    QString weightReason() const;
    // Employee form: the KRAs without a KPI; empty when every KRA has one.
    QString kpiReason() const;

    QCoro::Task<> editKra(std::optional<int> index);
    QCoro::Task<> editKpi(int kraIndex, std::optional<int> kpiIndex);
    // Asks, then removes the KRA with its KPIs.
    QCoro::Task<> removeKra(int index);
    // Template form at once; employee form asks first when the KPI is reported.
    QCoro::Task<> removeKpi(int kraIndex, int kpiIndex);

    QWidget *kraCard(int index);
    QWidget *kpiRow(int kraIndex, int kpiIndex, const QJsonObject &kpi);
    QWidget *weightPanel();
    QList<WfStat> stats() const;
    // The scrolling page: the two panels (side by side from 900 wide), "Result areas" and the
    // cards, or empty when there is no KRA.
    QWidget *page(QWidget *firstPanel, QWidget *empty);
    // The floating "Add KRA" button.
    QPushButton *addKraButton();

private:
    void changed();
    QString verb() const;

    Form m_form;
    QWidget *m_screen;
    std::function<void()> m_onChange;
    QJsonArray m_kras;
    QJsonArray m_designations;
    QString m_fullName;
    QString m_cycleName;
    bool m_editable = true;
};
