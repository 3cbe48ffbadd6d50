#pragma once

// How the deal detail reads a recovery deal record: the focus on one case, the summary lines,
// the documents groups shown, and what a decision on it sends and reports. Plain functions of
// the record, so the screen only draws what these give.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace recovery_deal_view {

// Names of a list of persons, blanks left out, joined with ", ".
QString names(const QJsonValue &value);
// A list of texts, trimmed, blanks left out, joined by a line break.
QString lines(const QJsonValue &value);
// Trimmed text of o[key].
QString textOf(const QJsonObject &o, const QString &key);

// The deal as the screen focuses it: on caseId when given, else on the case put to the user.
class DealView
{
public:
    DealView(QJsonObject deal, std::optional<qint64> caseId);

    const QJsonObject &deal() const { return m_deal; }
    QList<QJsonObject> allCases() const;
    std::optional<QJsonObject> focusCase() const { return m_focus; }
    // The focused case alone, else every case.
    QList<QJsonObject> cases() const;
    bool paidPerCase() const;
    QList<QJsonObject> byCase() const;
    QList<QJsonObject> shownByCase() const;
    // Focused case's deal code, else the deal's display code.
    QString dealName() const;
    // Deal code of the documents under decision, else the display code.
    QString documentsCode() const;
    // "Name (CODE)" or the name alone.
    QString clientText() const;
    QString summaryCompany() const;
    QString summaryTotal() const;

    // The record the status band reads: the focused case, else the deal.
    QJsonObject statusRecord() const;
    QString status() const;
    QString chipLabel() const;
    QString headline() const;
    QStringList detailLines() const;
    // "Case n · code · company · status · Approved by ..."
    QString caseTitle(int position, const QJsonObject &c) const;

    // ---- decisions
    bool canDecide() const;
    bool decidesDocuments() const;
    std::optional<QJsonObject> decisionCase() const;
    QString decisionName() const;
    QString buttonLabel(bool approve) const;
    QString noteTitle(bool approve) const;
    QString noteSummary() const;

private:
    QString documentsLine(const QJsonObject &group, int shownCount) const;

    QJsonObject m_deal;
    std::optional<QJsonObject> m_focus;
};

// What a decision sends: the deal (with an optional case) or the documents record, or a
// problem to show instead of sending anything.
struct DecisionPlan
{
    bool documents = false;
    qint64 id = 0;
    std::optional<qint64> caseId{};
    QString problem{};
};

DecisionPlan planDecision(const DealView &view, qint64 dealId);

// The success message for a decision answer.
QString decisionMessage(const QJsonObject &answer, bool approve, bool documents);

// The two lines of an approval history entry.
QString historyFirstLine(const QJsonObject &entry);
QString historySecondLine(const QJsonObject &entry);

} // namespace recovery_deal_view
