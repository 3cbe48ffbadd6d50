/*
 * Follows one meeting from a click on the lead's action bar to the request body the fake backend
 * receives. The bar opens the form in a dialog, the form posts the chosen details, and the bar's
 * signal then reports the activity. Both backend answers must be registered before the bar is
 * shown.
 */
#include "meetings_fixture.h"
#include "support/norvane_test.h"

#include "../lead_list/lead_list_fixture.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_detail_actions.h"
#include "features/lead_meetings/widgets/meeting_form_modal.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

using namespace meetings_test;
using namespace norvane::test;

// The lead pane's "Meeting" button opens this area's form through its route and logs the
// activity once a meeting is saved.
class TstLeadPaneMeetings : public QObject
{
    Q_OBJECT

private slots:
    void meetingButtonOpensTheForm()
    {
        // The route and its argument names are declared in two namespaces, one for the button and
        // one for the form. They have to match, or the button would push a route or arguments that
        // the form does not read.
        QCOMPARE(lead_meetings_routes::meetingForm, lead_detail_actions::meetingFormRoute);
        QCOMPARE(lead_meetings_routes::argLeadId, lead_detail_actions::argLeadId);
        QCOMPARE(lead_meetings_routes::argLeadName, lead_detail_actions::argLeadName);
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/lead-meetings/41/", FakeBackend::json(200, QJsonArray{}));
        fx.backend->on("POST", "/api/lead-meetings/41/",
                       FakeBackend::json(201, QJsonObject{{"id", 9}}));
        const Lead lead =
            lead_list_test::lead(41, "NEW", "2025-03-01T10:00:00Z", {{"name", "Asha Rao"}});
        auto *bar = fx.show(new LeadDetailActions(
            lead, false,
            [](Lead, std::optional<QDateTime>) -> QCoro::Task<bool> { co_return false; }));
        QSignalSpy logged(bar, &LeadDetailActions::activityLogged);
        auto *meeting = child<LeadActionButton>(bar, "meetingButton");
        // A disabled button ignores clicks, so clicking before this point could do nothing.
        QVERIFY(waitUntil([&] { return meeting->isEnabled(); }));
        click(meeting);
        MeetingFormModal *form = nullptr;
        QVERIFY(waitUntil([&] {
            return openDialog() && (form = openDialog()->findChild<MeetingFormModal *>());
        }));
        QVERIFY(showsText(form, "Asha Rao"));
        typeText(form, "meetingTitleField", "Intro");
        typeText(form, "meetingLinkField", "https://meet.example/a");
        // 11:00 in India is UTC+5:30, so the posted time checked below is 05:30 UTC on the same
        // day.
        form->setChosen(ist(2030, 1, 2, 11, 0));
        click(form, "leadSheetPrimary");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        QCOMPARE(
            fx.lastJson("POST", "/api/lead-meetings/41/").value("scheduled_datetime").toString(),
            QStringLiteral("2030-01-02T05:30:00.000Z"));
    }
};

NORVANE_TEST(TstLeadPaneMeetings)

#include "tst_lead_pane_meetings.moc"
