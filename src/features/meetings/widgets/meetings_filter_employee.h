#pragma once

// The employee filter of the meetings screens: one person with the people under them, or the
// caller's whole scope. A picker field that opens a searchable dialog; the host keeps the
// selection and hears changes through onChanged.

#include "features/meetings/models/meeting_party.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>

class MtgPickerField;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class CrmEmployeeRowsModel;

// "All employees" for the whole organisation, else "My team (everyone)".
QString crmEmployeeScopeLabel(bool wholeOrg);
// The field's text for the selection.
QString crmEmployeeFilterText(const QList<CrmMeetingEmployee> &employees, bool wholeOrg,
                              bool showTeam, std::optional<qint64> selectedId);
// Indexes of the people whose name or level holds the query (trimmed, any case).
QList<int> crmEmployeeMatches(const QList<CrmMeetingEmployee> &employees, const QString &query);

class CrmEmployeeFilter : public QWidget
{
    Q_OBJECT

public:
    explicit CrmEmployeeFilter(QWidget *parent = nullptr);

    void setState(const QList<CrmMeetingEmployee> &employees, bool wholeOrg, bool showTeam,
                  std::optional<qint64> selectedId);
    void setOnChanged(std::function<void(std::optional<qint64>)> onChanged);
    // The options failed to load: the failure with Retry in place of the field; an empty
    // message brings the field back.
    void setFailure(const QString &message);
    // Tells the failure in a line of the host's layout instead (a filter row too narrow to hold
    // it); the filter itself then hides while the people have failed.
    void tellFailureIn(class QBoxLayout *layout);
    void setOnRetry(std::function<void()> onRetry);
    QString text() const;
    // Opens the picker; the choice goes to onChanged.
    void openPicker();

private:
    QList<CrmMeetingEmployee> m_employees;
    bool m_wholeOrg = false;
    bool m_showTeam = true;
    std::optional<qint64> m_selectedId;
    std::function<void(std::optional<qint64>)> m_onChanged;
    MtgPickerField *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    class ErrorRetryBlock *m_failure = nullptr;
    bool m_failureOutside = false;
    std::function<void()> m_onRetry;
};

// The picker: the scope row (while no query is typed) and one row per matching person.
class CrmEmployeePickerDialog : public QDialog
{
    Q_OBJECT

public:
    CrmEmployeePickerDialog(const QList<CrmMeetingEmployee> &employees, const QString &scopeLabel,
                            std::optional<qint64> selectedId, QWidget *parent = nullptr);

    // After accept: the chosen person, none for the whole scope.
    std::optional<qint64> choice() const { return m_choice; }
    // The texts of the rows shown, in order.
    QStringList rowTexts() const;
    // Chooses the shown row and closes.
    void pickRow(int row);

private:
    void refill();

    QList<CrmMeetingEmployee> m_employees;
    QString m_scopeLabel;
    std::optional<qint64> m_selectedId;
    std::optional<qint64> m_choice;
    QLineEdit *m_search = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_none = nullptr;
    CrmEmployeeRowsModel *m_rows = nullptr;
};
