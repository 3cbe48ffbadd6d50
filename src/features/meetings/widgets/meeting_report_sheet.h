#pragma once

// "Download Excel": the meetings and follow-ups workbook the server builds for a period, a
// date basis, an employee (with their team) and filters. The sheet composes the query, shows
// the server's preview while the choices change, and saves the bytes it receives.

#include "features/meetings/models/meeting_party.h"
#include "features/meetings/models/meeting_report_query.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class MtgPickerField;
class MtgToggle;
class QCheckBox;
class CrmEmployeeFilter;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class CrmMeetingReportSheet : public QWidget
{
    Q_OBJECT
public:
    // With loadEmployees the sheet asks the server for the employee choices itself.
    explicit CrmMeetingReportSheet(QList<CrmMeetingEmployee> employees, bool loadEmployees = false,
                                   QWidget *parent = nullptr);
    ~CrmMeetingReportSheet() override;

    const MeetingReportChoice &choice() const { return m_choice; }
    std::optional<QJsonObject> preview() const { return m_preview; }
    bool canDownload() const;

    void setKind(fy_period::Kind kind);
    void setAnchor(const QDate &anchor);
    void setCustomFrom(const QDate &from);
    void setCustomTo(const QDate &to);
    void setEmployee(std::optional<qint64> id);
    void step(int delta);

    // Restarts the 300 ms preview refresh.
    void count();
    QCoro::Task<> download();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> fetchPreview(ReportQuery query, int request);
    QCoro::Task<> loadEmployees();
    QCoro::Task<> pickCustom(bool from);
    const CrmMeetingEmployee *picked() const;
    void refresh();
    void fillEmployees();

    QList<CrmMeetingEmployee> m_employees;
    LiveState *m_live = nullptr;
    MeetingReportChoice m_choice;
    std::optional<QJsonObject> m_preview;
    QString m_error;
    bool m_counting = false;
    bool m_downloading = false;
    bool m_filtersShown = false;
    int m_request = 0;
    QTimer *m_debounce = nullptr;
    std::optional<ReportQuery> m_pending;

    MtgToggle *m_period = nullptr;
    QWidget *m_customRow = nullptr;
    MtgPickerField *m_from = nullptr;
    MtgPickerField *m_to = nullptr;
    QWidget *m_stepper = nullptr;
    QLabel *m_periodLabel = nullptr;
    QPushButton *m_current = nullptr;
    MtgToggle *m_basis = nullptr;
    QLabel *m_basisNote = nullptr;
    CrmEmployeeFilter *m_employee = nullptr;
    QCheckBox *m_team = nullptr;
    QPushButton *m_moreFilters = nullptr;
    QWidget *m_filters = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_channel = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_periodLine = nullptr;
    QLabel *m_scopeLine = nullptr;
    QLabel *m_verdict = nullptr;
    QPushButton *m_download = nullptr;
    bool m_narrowLabels = false;
};

// Opens the report sheet over context with the hub's employee choices; completes when it closes.
QCoro::Task<> showCrmMeetingReportSheet(QWidget *context, QList<CrmMeetingEmployee> employees);
