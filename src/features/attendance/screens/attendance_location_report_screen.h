#pragma once

// HR's evidence of where employees punched: coverage of located punches for a period and
// filters, the employees who punch without a location, and one card per employee-day with
// both ends; pages in as the user scrolls and exports every page to a workbook.

#include "features/attendance/screens/paged_report_screen.h"

#include <optional>

class QHBoxLayout;
class SearchableDropdown;

class AttendanceLocationReportScreen : public PagedReportScreen
{
    Q_OBJECT
public:
    explicit AttendanceLocationReportScreen(QWidget *parent = nullptr);

    int count() const { return m_count; }
    std::optional<QString> loadError() const;
    std::optional<QString> flagFilter() const { return m_flag; }
    std::optional<QString> sourceFilter() const { return m_source; }
    LoadedStateView *loadedState() const { return m_state; }
    HeaderIconButton *manualEntryButton() const { return m_manual; }

    // The file's employee part: the filtered employee's name when the list knows them.
    std::optional<QString> employeeName() const;

    // Chip taps: the selected chip clears the filter, another sets it; both reload.
    void tapFlag(const std::optional<QString> &flag);
    // A gap line: filter on that employee and reload.
    void filterOnEmployee(qint64 id);

protected:
    report_pages::FetchPage pageFetcher(std::optional<int> pageSize) const override;
    QString viewKey() const override;
    QCoro::Task<> prepare() override;
    int apply(const QJsonObject &answer) override;
    void dropAnswer() override { m_count = 0; }
    report_list_pane::WritePages exportWriter() override;
    void refresh() override;

private:
    QCoro::Task<> enterManually();
    QWidget *header();
    QWidget *coverageCard() const;
    QWidget *gapsCard();

    std::optional<QString> m_flag;
    std::optional<QString> m_source;
    int m_count = 0;

    SearchableDropdown *m_sourcePicker = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QWidget *m_chips = nullptr;
    HeaderIconButton *m_manual = nullptr;
};
