#pragma once

// The header above a meetings list: an optional page heading, one KPI tile per view with the
// server's count (a tap switches the view), and the filters: search, employee, campaign,
// period, meeting type and party type. Works on a CrmMeetingsListController.

#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_period.h"

#include <QWidget>
#include <optional>

class CrmEmployeeFilter;
class CrmMeetingsListController;
class MtgKpiGrid;
class MtgKpiTile;
class MtgToggle;
class QLabel;
class QLineEdit;
class QToolButton;

// The heading over a meetings list: "My Meetings" when the user cannot filter by person, else
// "Everyone's Meetings" across the whole organisation or "Team Meetings".
QString crmMeetingsHeading(bool canFilter, bool wholeOrg);
// The line under that heading.
QString crmMeetingsSubtitle();
// The campaign filter's text: "All campaigns", "Not in a campaign", the campaign's name, or
// "Campaign" for one that is not among the loaded ones.
QString crmCampaignFilterText(const QList<CrmCampaign> &campaigns,
                              const std::optional<QString> &filter);
// The period of a menu choice ("week", "this_month", "last_month"); none otherwise.
std::optional<CrmMeetingPeriod> crmPeriodOfChoice(const QString &choice, const QDate &today);
// Whether the menu entry shows checked for the period.
bool crmPeriodChoiceChecked(const QString &choice, const std::optional<CrmMeetingPeriod> &period,
                            const QDate &today);

class CrmMeetingsOverview : public QWidget
{
    Q_OBJECT

public:
    CrmMeetingsOverview(CrmMeetingsListController *controller, bool wide, const QString &title = {},
                        const QString &subtitle = {}, QWidget *trailing = nullptr,
                        QWidget *parent = nullptr);

    void setHeading(const QString &title, const QString &subtitle);
    // Runs the period menu's choice (the dialogs' choices included).
    void choosePeriod(const QString &choice);
    void chooseCampaign(const QString &value);

private:
    void sync();
    void showCampaignMenu();
    void showPeriodMenu();

    CrmMeetingsListController *m_controller;
    bool m_wide;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    MtgKpiGrid *m_grid = nullptr;
    QList<MtgKpiTile *> m_tiles;
    QLineEdit *m_search = nullptr;
    CrmEmployeeFilter *m_employee = nullptr;
    QToolButton *m_campaign = nullptr;
    QToolButton *m_campaignClear = nullptr;
    class ErrorRetryBlock *m_campaignFailure = nullptr;
    QToolButton *m_period = nullptr;
    QToolButton *m_periodClear = nullptr;
    MtgToggle *m_meetingType = nullptr;
    MtgToggle *m_partyType = nullptr;
};
