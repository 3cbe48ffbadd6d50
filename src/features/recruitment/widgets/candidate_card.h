#pragma once

// The card of one candidate: initials, name and e-mail, the stage pill, and chips for the
// posting (optional), phone, application date, referrer, interviews, no-shows and scorecards;
// a line with the next interview while the candidate is still in the running. Its accent is
// the stage colour; a tap runs the tap action.

#include <QJsonObject>
#include <QWidget>
#include <functional>

class CandidateCard : public QWidget
{
    Q_OBJECT
public:
    CandidateCard(const QJsonObject &candidate, std::function<void()> onTap, bool showPosting,
                  QWidget *parent = nullptr);

    const QJsonObject &candidate() const { return m_candidate; }

private:
    QJsonObject m_candidate;
};
