#pragma once

// HR's biometric attendance: the days built from device punches for a period (paged, with a
// summary and an Excel export) and the device users the server could not match, which a user
// with the edit right maps to an employee.

#include "features/attendance/screens/paged_report_screen.h"

#include <optional>

namespace send {
class SendGuard;
}
class QStackedWidget;
class WfTabs;

class BiometricAttendanceReportScreen : public PagedReportScreen
{
    Q_OBJECT
public:
    enum class View { Report, Unmatched };

    explicit BiometricAttendanceReportScreen(QWidget *parent = nullptr);

    View view() const { return m_view; }
    LoadedStateView *state() const { return m_state; }
    QString moreError() const;
    bool canMap() const { return m_canMap; }
    const QList<QJsonObject> &unmatched() const { return m_unmatchedRows; }

    void setView(View view);
    QCoro::Task<> mapDeviceUser(QString deviceUserId);

signals:
    void mapFinished();

protected:
    report_pages::FetchPage pageFetcher(std::optional<int> pageSize) const override;
    QCoro::Task<> prepare() override;
    QCoro::Task<QJsonObject> fetchFirst() override;
    std::optional<QString> faultOf(const QJsonObject &answer) const override;
    QString viewKey() const override;
    int apply(const QJsonObject &answer) override;
    void dropAnswer() override { m_unmatchedRows.clear(); }
    bool pagesIn() const override { return m_view == View::Report; }
    report_list_pane::WritePages exportWriter() override;
    void refresh() override;

private:
    QWidget *summaryCards() const;
    QWidget *unmatchedList();

    send::SendGuard *m_mapGuard = nullptr;
    View m_view = View::Report;
    QList<QJsonObject> m_unmatchedRows;
    bool m_canMap = false;

    WfTabs *m_viewTabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_unmatchedPage = nullptr;
};
