#pragma once

// Whom a person reports to, chosen by the person's level: an Executive reports to a Manager
// and optionally to an Officer of that Manager's team, an Officer to a Manager, any other level
// to one person of the levels it may report to. Under the pickers the chain of people above
// the person is drawn. The host owns the ids and the people list and gets every choice through
// onChanged; it sets the inputs again after each change.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class LoadedStateView;
class QVBoxLayout;

namespace reporting_line {

using Id = std::optional<qint64>;

// "ADMIN" 0, "Manager" 1, "Product Manager" 2, "Officer" 3, "Executive" 4, anything else 9.
int ladderRank(const std::optional<QString> &level);
// "Admin" for "ADMIN", "No role" when missing, else the level.
QString levelLabel(const std::optional<QString> &level);
// The levels the first picker offers for a person of level.
QStringList eligibleLevels(const std::optional<QString> &level);
// "Officer" or "Executive".
bool isMember(const std::optional<QString> &level);

Id personId(const QJsonObject &person);
std::optional<QString> personLevel(const QJsonObject &person);
QString personName(const QJsonObject &person);
Id reportsTo(const QJsonObject &person);

// A stored reports-to id as (manager, officer): an Executive whose stored person is an Officer
// of the list gives (that Officer's manager, the Officer); otherwise (the id, none).
std::pair<Id, Id> split(const std::optional<QString> &level, Id reportsToId,
                        const QList<QJsonObject> &people);

// People of the first picker: every person but selfId of an eligible level (everybody when
// nobody in the list has a level), plus the current choice; by ladder, then name.
QList<QJsonObject> managerChoices(const std::optional<QString> &level,
                                  const QList<QJsonObject> &people, Id selfId, Id managerId);
// Officers who report to managerId (none without a manager), plus the current choice.
QList<QJsonObject> officerChoices(const QList<QJsonObject> &people, Id selfId, Id managerId,
                                  Id officerId);
// The pair after choosing manager: the chosen Officer stays only when they report to manager.
std::pair<Id, Id> afterManagerChosen(Id manager, Id officerId, const QList<QJsonObject> &people);
// The people above the person, top first: from the Officer (else the manager) up their
// "reports_to_id"; at most six, never one twice.
QList<QJsonObject> chain(const QList<QJsonObject> &people, Id managerId, Id officerId);

} // namespace reporting_line

class ReportingLinePicker : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        std::optional<QString> level;
        QList<QJsonObject> people;
        reporting_line::Id managerId;
        reporting_line::Id officerId;
        std::function<void(reporting_line::Id manager, reporting_line::Id officer)> onChanged;
        QString selfName;
        reporting_line::Id selfId;
        bool loading = false;
        bool required = false;
        std::function<void()> onRetry;
    };

    explicit ReportingLinePicker(QWidget *parent = nullptr);

    // Rebuilds the control for these inputs.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    LoadedStateView *loadedState() const { return m_state; }

    static std::pair<reporting_line::Id, reporting_line::Id>
    split(const std::optional<QString> &level, reporting_line::Id reportsToId,
          const QList<QJsonObject> &people)
    {
        return reporting_line::split(level, reportsToId, people);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildPickers();
    QWidget *buildChain();
    QWidget *hintLine(const QString &icon, const QString &text, const QString &objectName);

    Inputs m_inputs;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    bool m_sideBySide = false;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
};
