#pragma once

// The open claim: its summary head, the submitted line, the description, the line breakdown
// (behind "View details"), the approver's month line, the approval timeline, the decision
// note and a bottom row with the payment mode and the actions the caller gives.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace claim_detail {

struct Options
{
    bool approverCard = false; // flags shown, month line, designation line
    bool showStatus = true;
    QWidget *actions = nullptr; // the bottom row's buttons (owned by the pane)
};

// The timeline's five captions and the decision note's lines, as shown.
QStringList timelineCaptions(const QJsonObject &claim);
bool timelineShows(const QJsonObject &claim);
bool decisionShows(const QJsonObject &claim);
QStringList decisionLines(const QJsonObject &claim);
// The approver card's month line; empty when there is none.
QString monthLine(const QJsonObject &claim);
// The breakdown's rows as texts (meeting blocks, lines, advance line).
QStringList breakdownLines(const QJsonObject &claim, bool showFlags);

} // namespace claim_detail

class ClaimDetailPane : public QWidget
{
    Q_OBJECT
public:
    ClaimDetailPane(const QJsonObject &claim, const claim_detail::Options &options,
                    QWidget *parent = nullptr);
};
