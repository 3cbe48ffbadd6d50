#pragma once

// The HRMS employee directory: person cards of every employee with a search field and, for HR
// editors, four slices and a stat strip. A card opens the employee's record (HR opens every
// card, anyone else only their own); the directory reloads when that record page closes.

#include "features/employees/models/employee_rules.h"

#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;
class SmartSearchField;
struct SearchSuggestion;
class WorkforceScaffold;

class EmployeeListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeeListScreen(QWidget *parent = nullptr);
    ~EmployeeListScreen() override;

    bool isLoading() const;
    bool isEditor() const { return m_editor; }
    std::optional<QString> error() const { return m_error; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    // Indexes into rows() of the cards shown, in server order.
    QList<int> shownRows() const;
    int columns() const { return m_columns; }
    // How many suggestions the search field holds.
    int searchSuggestionCount() const;
    class EmployeeCardView *cardView() const { return m_view; }
    employee_rules::Slice slice() const { return m_slice; }
    void setSlice(employee_rules::Slice slice);
    void setQuery(const QString &query);
    // Whether the card of a row opens the record.
    bool opens(const QJsonObject &row) const;
    // Columns for a roster of the given width: 2 from 860, else 1.
    static int columnsFor(int width);

    QCoro::Task<> load();
    // The shown rows as the employee master workbook.
    QCoro::Task<> exportShown();
    bool isExporting() const { return m_exporting; }

signals:
    void loadFinished();
    void exportFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    // The stat strip, the slices and the suggestions; then the count line and the cards.
    void renderTop();
    void renderRoster();
    void renderStats();
    void clearFilters();
    // The rows and the looks they take (the pill and opening follow the right and the login).
    void handRows();
    QWidget *countLine(int shown);
    QCoro::Task<> open(qint64 id);

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    SmartSearchField *m_search = nullptr;
    QWidget *m_chips = nullptr;
    QVBoxLayout *m_chipsBox = nullptr;
    QWidget *m_roster = nullptr;
    QVBoxLayout *m_rosterBox = nullptr;
    QList<QJsonObject> m_rows;
    class EmployeeCardView *m_view = nullptr; // the painted cards, for the screen's life
    QList<employee_rules::RowFacts> m_facts; // per row, made once per load
    QList<SearchSuggestion> m_suggestions; // of the newest rows, until the field takes them
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_editor = false;
    bool m_exporting = false;
    class HeaderIconButton *m_download = nullptr;
    std::optional<QString> m_username;
    QString m_query;
    employee_rules::Slice m_slice = employee_rules::Slice::All;
    int m_columns = 1;
    int m_chipsShown = -1;
    QStringList m_statsSaid; // the stat strip's values and labels on show
    int m_rowsVersion = 0;
    int m_suggestedRows = -1;
};
