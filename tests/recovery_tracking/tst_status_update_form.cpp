/*
 * Covers the rules behind a status update form without opening a window: which deal row it starts
 * from, what it carries over from the last update, how one field clears another, and what the
 * payload holds. Options parsed from JSON decide which final level statuses fit a choice and which
 * RTA status counts as settled. The setters keep dependent fields in step, while tests also assign
 * fields directly to reach states that need checking. Today is passed in as a fixed date, so no
 * result depends on the clock.
 */
#include "support/norvane_test.h"

#include "features/recovery_tracking/models/status_update_form.h"
#include "features/recovery_tracking/models/status_update_options.h"
#include "features/recovery_tracking/models/status_update_values.h"

#include <QJsonArray>
#include <QTest>

namespace {

// followUp is added to a copy of last. When both are empty the row has no last_update key at all,
// which is how a deal without earlier updates looks here.
QJsonObject formRow(int id, const QString &code, const QString &followUp = {},
                    const QJsonObject &last = {})
{
    QJsonObject row{{"id", id},
                    {"deal_code", code},
                    {"client_name", "Meera Iyer"},
                    {"iepf_type", "IEPF"},
                    {"case_type", "TRANSMISSION"}};
    QJsonObject l = last;
    if (!followUp.isEmpty())
        l.insert("follow_up_date", followUp);
    if (!l.isEmpty())
        row.insert("last_update", l);
    return row;
}

// EL lists Approved alone while DCRF also lists Rejected, so moving between them can make a final
// status invalid. No settled status is given, so rtaSettled takes its default, Settled.
StatusUpdateOptions formOptions()
{
    return StatusUpdateOptions::fromJson(
        {{"rta_level_statuses", QJsonArray{"Submitted", "Settled"}},
         {"final_level_statuses", QJsonObject{{"DCRF", QJsonArray{"Approved", "Rejected"}},
                                              {"EL", QJsonArray{"Approved"}}}}});
}

} // namespace

class StatusUpdateFormTest : public QObject
{
    Q_OBJECT
private slots:
    void startRowPicksByFollowUp_data()
    {
        QTest::addColumn<QList<QJsonObject>>("deals");
        QTest::addColumn<QString>("dealCode");
        QTest::addColumn<QString>("expected");
        // OTHER has the earliest follow-up of the three but belongs to id 6, so it must not be
        // picked for id 5.
        const QList<QJsonObject> two{formRow(5, "RS-1", "2024-06-20"),
                                     formRow(5, "RS-2", "2024-06-10"),
                                     formRow(6, "OTHER", "2024-01-01")};
        QTest::newRow("earlier follow-up wins") << two << QString() << "RS-2";
        QTest::newRow("given deal code wins") << two << "RS-1"
                                              << "RS-1";
        // A code that matches no row falls back to the follow-up rule instead of giving no row.
        QTest::newRow("unknown deal code ignored") << two << "RS-9"
                                                   << "RS-2";
        QTest::newRow("no last updates: first")
            << QList<QJsonObject>{formRow(5, "A"), formRow(5, "B")} << QString() << "A";
        QTest::newRow("undated never replaces dated")
            << QList<QJsonObject>{formRow(5, "A", "2024-06-01"), formRow(5, "B")} << QString()
            << "A";
        QTest::newRow("undated first gives way")
            << QList<QJsonObject>{formRow(5, "A"), formRow(5, "B", "2024-06-01")} << QString()
            << "B";
        QTest::newRow("equal dates keep the first")
            << QList<QJsonObject>{formRow(5, "A", "2024-06-01"), formRow(5, "B", "2024-06-01")}
            << QString() << "A";
    }
    void startRowPicksByFollowUp()
    {
        QFETCH(QList<QJsonObject>, deals);
        QFETCH(QString, dealCode);
        QFETCH(QString, expected);
        const auto row = status_update_values::startRow(deals, 5, dealCode);
        QVERIFY(row);
        QCOMPARE(row->value("deal_code").toString(), expected);
        // An id that no deal has gives an empty result, not the first row.
        QVERIFY(!status_update_values::startRow(deals, 99, {}));
    }

    void carryOverStartsFromLastUpdate()
    {
        const QDate today(2024, 7, 1);
        StatusUpdateForm form;
        // These values stand for a form already in use. carryFrom() must replace the whole state,
        // so what the row does not supply has to be emptied.
        form.rtaUpdate = "typed";
        form.followUpDate = QDate(2024, 9, 1);
        form.file = platform::PickedFile{"a.pdf", "/tmp/a.pdf", -1, {}};
        form.savedAttachment = QJsonObject{{"name", "old.pdf"}};
        // The last update has no iepf_type or case_type, so both must come from the row itself.
        // The complaint number is a JSON number that the form keeps as text, 42 becoming "42".
        const QJsonObject row = formRow(5, "RS-1", "2024-06-20",
                                        {{"rta_level_status", "Settled"},
                                         {"loc_el", "EL"},
                                         {"case_status", "ACTIVE"},
                                         {"expected_loc_date", "2024-08-01"},
                                         {"srn_no", "SRN-7"},
                                         {"sebi_complaint_ref_no", 42},
                                         {"entry_date", "2024-06-01"}});
        form.carryFrom(row, "ACTIVE", today);
        // The entry date starts at today, not at the stored 2024-06-01, and the stored follow-up
        // of 2024-06-20 is not taken over either.
        QCOMPARE(form.entryDate, today);
        QCOMPARE(form.rtaLevelStatus, std::optional<QString>("Settled"));
        QCOMPARE(form.locEl, std::optional<QString>("EL"));
        QCOMPARE(form.expectedLocDate, QDate(2024, 8, 1));
        QCOMPARE(form.srnNo, QString("SRN-7"));
        QCOMPARE(form.sebiRef, QString("42"));
        QCOMPARE(form.iepfType, std::optional<QString>("IEPF"));         // from the row
        QCOMPARE(form.caseType, std::optional<QString>("TRANSMISSION")); // from the row
        QVERIFY(!form.followUpDate.isValid());
        QVERIFY(form.rtaUpdate.isEmpty());
        QVERIFY(!form.file && !form.savedAttachment);

        // Without a row nothing may remain from the deal before it; just the case status passed in
        // is set.
        form.carryFrom(std::nullopt, "HOLD", today);
        QVERIFY(!form.rtaLevelStatus && !form.iepfType && !form.caseType);
        QCOMPARE(form.caseStatus, std::optional<QString>("HOLD"));
    }

    void settledFieldsFollowTheRtaStatus()
    {
        const StatusUpdateOptions options = formOptions();
        StatusUpdateForm form;
        form.setRtaStatus(QString("Settled"), options.rtaSettled);
        form.setLocEl(QString("DCRF"), options);
        form.finalLevelStatus = "Approved";
        form.srnNo = "S1";
        form.setLocEl(QString("EL"), options); // EL still offers "Approved"
        QCOMPARE(form.finalLevelStatus, std::optional<QString>("Approved"));
        // Written straight to the field because EL does not list Rejected. Setting the same EL
        // once more still checks the final status against the list and clears it.
        form.finalLevelStatus = "Rejected";
        form.setLocEl(QString("EL"), options); // EL lacks "Rejected"
        QVERIFY(!form.finalLevelStatus);
        form.finalLevelStatus = "Approved";
        form.setLocEl(std::nullopt, options);
        QVERIFY(!form.finalLevelStatus);

        // Filled again because the step before emptied the final status. Leaving Settled then has
        // to clear the loc_el choice, the final status and the SRN together.
        form.setLocEl(QString("DCRF"), options);
        form.finalLevelStatus = "Approved";
        form.setRtaStatus(QString("Submitted"), options.rtaSettled);
        QVERIFY(!form.locEl && !form.finalLevelStatus);
        QVERIFY(form.srnNo.isEmpty());
    }

    void payloadSendsSettledFieldsOnlyWhileSettled()
    {
        StatusUpdateForm form;
        form.deal = formRow(5, "RS 1 & 2");
        form.entryDate = QDate(2024, 7, 1);
        form.rtaLevelStatus = "Submitted";
        form.locEl = "DCRF"; // held in the state but not settled
        form.finalLevelStatus = "Approved";
        form.srnNo = "SRN";
        form.sebiRef = "  REF ";
        form.followUpDate = QDate(2024, 7, 9);
        form.clientUpdate = " told ";
        // The false leaves folio_no and acquired_by out of the payload altogether, whereas a date
        // that was not picked is present as JSON null.
        QJsonObject p = form.payload("Settled", false);
        QCOMPARE(p.value("sale").toInt(), 5);
        QCOMPARE(p.value("deal_code").toString(), QString("RS 1 & 2"));
        // The form still holds DCRF, Approved and SRN, yet they read back as empty text because
        // the status is Submitted. The second payload shows that the held values were not lost.
        QCOMPARE(p.value("loc_el").toString(), QString(""));
        QCOMPARE(p.value("final_level_status").toString(), QString(""));
        QCOMPARE(p.value("srn_no").toString(), QString(""));
        QCOMPARE(p.value("sebi_complaint_ref_no").toString(), QString("REF"));
        QCOMPARE(p.value("client_update").toString(), QString("told"));
        QCOMPARE(p.value("entry_date").toString(), QString("2024-07-01"));
        QCOMPARE(p.value("follow_up_date").toString(), QString("2024-07-09"));
        QVERIFY(p.value("expected_loc_date").isNull());
        QVERIFY(p.value("exact_el_loc_date").isNull());
        QVERIFY(!p.contains("folio_no") && !p.contains("acquired_by"));

        form.rtaLevelStatus = "Settled";
        // An update being corrected already belongs to a deal, so neither sale nor deal_code is
        // sent along with it.
        form.editingId = 77;
        form.folioNo = " F-1 ";
        p = form.payload("Settled", true);
        QCOMPARE(p.value("loc_el").toString(), QString("DCRF"));
        QCOMPARE(p.value("final_level_status").toString(), QString("Approved"));
        QCOMPARE(p.value("srn_no").toString(), QString("SRN"));
        QVERIFY(!p.contains("sale") && !p.contains("deal_code"));
        QCOMPARE(p.value("folio_no").toString(), QString("F-1"));
        // With the deal fields included, a person who was not chosen is sent as null and the key
        // is kept.
        QVERIFY(p.contains("acquired_by") && p.value("acquired_by").isNull());
    }

    void datesKeepTheirOrder()
    {
        const QDate today(2024, 7, 1);
        StatusUpdateForm form;
        form.entryDate = QDate(2024, 6, 1);
        form.followUpDate = QDate(2024, 6, 10);
        form.setEntryDate(QDate(2024, 6, 10)); // same day stays
        QCOMPARE(form.followUpDate, QDate(2024, 6, 10));
        // One day past the follow-up of 10 June. The follow-up is cleared, not moved along, and so
        // counts as missing again.
        form.setEntryDate(QDate(2024, 6, 11));
        QVERIFY(!form.followUpDate.isValid());
        QVERIFY(form.missingRequired().contains("follow_up_date"));

        // The first day offered is the entry date, 11 June. Today, 1 July, lies inside the range,
        // so the picker opens on it.
        const StatusUpdateDateRange follow = form.followUpRange(today);
        QCOMPARE(follow.first, QDate(2024, 6, 11));
        QCOMPARE(follow.last, QDate(2034, 1, 1));
        QCOMPARE(follow.initial, today);
        form.entryDate = QDate(2024, 8, 1); // later than today: opens on the first day offered
        QCOMPARE(form.followUpRange(today).initial, QDate(2024, 8, 1));
        // The entry date of 1 August lies after the last day offered, so this picker opens on
        // today instead.
        QCOMPARE(form.entryDateRange(today).initial, today);
        QCOMPARE(form.entryDateRange(today).last, today);
        // A stored day of 1990 lies before the range, so the picker opens on 2000-01-01, the
        // nearest day it offers.
        const auto exact = StatusUpdateForm::optionalRange(QDate(1990, 1, 1), today, today);
        QCOMPARE(exact.initial, QDate(2000, 1, 1));
        QCOMPARE(exact.last, today);
    }

    void choicesKeepStoredValues()
    {
        using namespace status_update_choices;
        const QList<QJsonObject> types{QJsonObject{{"value", "IEPF"}, {"label", "IEPF claim"}},
                                       QJsonObject{{"value", "NON"}}};
        // OLD is not among the types, so it is added at the end with itself as the label;
        // otherwise a stored value could not be shown. NON has no label and uses its value too.
        const StatusUpdateChoices l = labelled(types, QString("OLD"));
        QCOMPARE(l.size(), 3);
        // The outer parentheses are needed: without them the macro would split its arguments at
        // the comma inside the template brackets.
        QCOMPARE(l.at(0), (QPair<QString, QString>("IEPF", "IEPF claim")));
        QCOMPARE(l.at(1), (QPair<QString, QString>("NON", "NON")));
        QCOMPARE(l.at(2), (QPair<QString, QString>("OLD", "OLD")));
        QCOMPARE(labelled(types, QString("IEPF")).size(), 2);
        QCOMPARE(named({"A", "B"}, QString("C")).last().first, QString("C"));
        QCOMPARE(named({"A", "B"}, std::nullopt).size(), 2);

        const StatusUpdateOptions bare = StatusUpdateOptions::fromJson({});
        QCOMPARE(bare.rtaSettled, QString("Settled"));
        QCOMPARE(bare.defaultCaseStatus, QString("ACTIVE"));

        StatusUpdateOptions staff = StatusUpdateOptions::fromJson(
            {{"employees",
              QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha"}, {"employee_code", "E1"}}}}});
        // Somebody stored in the entry but no longer in the employee list is put in front, so the
        // choice can still be shown.
        const auto entries =
            staff.staffEntries(QJsonObject{{"id", 9}, {"name", "Gone"}, {"code", "E9"}});
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.first().value("name").toString(), QString("Gone"));
        QCOMPARE(status_update_values::staffName(entries.last()), QString("(E1) Asha"));
        // The text "1" and the number 1 count as the same id, so no second entry is added.
        QCOMPARE(staff.staffEntries(QJsonObject{{"id", "1"}}).size(), 1);
    }
};

NORVANE_TEST(StatusUpdateFormTest)
#include "tst_status_update_form.moc"
