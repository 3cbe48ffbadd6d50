#include "core/utils/date_utils.h"
#include "support/norvane_test.h"

#include "features/recovery/models/agreement_sheet.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject agreementOptions()
{
    const auto choice = [](const QString &v) { return QJsonObject{{"value", v}, {"label", v}}; };
    return {{"agreement_confirmations", QJsonArray{choice("AGREEMENT"), choice("MAIL")}},
            {"demat_with_brevanta", QJsonArray{choice("YES"), choice("NO")}},
            {"agreement_signed", QJsonArray{choice("ONLINE"), choice("OFFLINE")}},
            {"person_id_types", QJsonArray{"PAN", "Aadhaar"}}};
}

QJsonObject managedClient(int id)
{
    return {{"id", id},
            {"name", QStringLiteral("Client %1").arg(id)},
            {"sales_manager", QJsonObject{{"id", 7}, {"name", "Sam"}}},
            {"service_manager", QJsonObject{{"id", 8}, {"name", "Sid"}}}};
}

QJsonObject storedSheet(const QJsonObject &extra = {})
{
    QJsonObject s{{"id", 41},
                  {"agreement_code", "AGR00041"},
                  {"editable", true},
                  {"client", managedClient(5)},
                  {"first_party", 3},
                  {"contract_date", "2024-04-01"},
                  {"timeline", 6},
                  {"witness", "Anil"},
                  {"agreement_confirmation", "LETTER"},
                  {"demat_with_brevanta", "YES"},
                  {"nominees", QJsonArray{QJsonObject{{"name", "Asha"}, {"id_type", "Passport"}},
                                          QJsonObject{{"name", "Bina"}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

QMap<QString, QString> fieldMap(const RecoverySheetFields &fields)
{
    QMap<QString, QString> m;
    for (const auto &f : fields)
        m.insert(f.first, f.second);
    return m;
}

AgreementSheet sheetWithOptions()
{
    AgreementSheet s;
    s.takeOptions(agreementOptions());
    return s;
}

} // namespace

class AgreementSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void newSheetSendsOnlyWhatIsThere()
    {
        AgreementSheet s = sheetWithOptions();
        const auto fields = fieldMap(s.payload());
        QCOMPARE(fields.keys(), QStringList{"contract_date"});
        QCOMPARE(fields.value("contract_date"), date_utils::todayIst().toString("yyyy-MM-dd"));

        s.nominees[0].idType = "PAN";
        s.parties.append(s.newParty());
        s.parties.append(s.newParty());
        s.parties[2].client.apply(managedClient(9));
        const RecoveryApprovalPick pick{"AND", 12};
        const RecoverySheetFields sent = s.payload(pick);
        const auto m = fieldMap(sent);
        QCOMPARE(m.value("nominees[0]name"), QString());
        QCOMPARE(m.value("nominees[0]id_type"), QStringLiteral("PAN"));
        // The blank parties are not sent; the one with a client goes first, under index 0.
        QCOMPARE(m.value("second_parties[0]name", "<none>"), QString());
        QCOMPARE(m.value("second_parties[0]client"), QStringLiteral("9"));
        QVERIFY(!m.contains("second_parties[1]name"));
        QCOMPARE(sent.last(), qMakePair(QStringLiteral("third_approver"), QStringLiteral("12")));
        QCOMPARE(m.value("approval_mode"), QStringLiteral("AND"));
    }

    void storedSheetRoundTrip()
    {
        AgreementSheet s = sheetWithOptions();
        s.show(storedSheet({{"second_parties",
                             QJsonArray{QJsonObject{{"name", "Meera"}, {"origin", 0}},
                                        QJsonObject{{"name", ""}},
                                        QJsonObject{{"name", "Ravi"}, {"origin", 2},
                                                    {"client", managedClient(6)}}}}}));
        QCOMPARE(s.mode(), AgreementSheet::Mode::Filling);
        QCOMPARE(s.submitLabel(), QStringLiteral("Save changes"));
        QCOMPARE(s.nominees.size(), 2);
        QVERIFY(s.nominees[0].saved && s.nominees[1].saved);
        QVERIFY(s.idTypeOptions.contains("Passport"));
        QVERIFY(!s.confirmation); // "LETTER" is no longer offered
        const auto m = fieldMap(s.payload());
        QCOMPARE(m.value("first_party"), QStringLiteral("3"));
        QCOMPARE(m.value("timeline"), QStringLiteral("6"));
        QCOMPARE(m.value("witnesses[0]"), QStringLiteral("Anil"));
        QCOMPARE(m.value("contract_date"), QStringLiteral("2024-04-01"));
        QCOMPARE(m.value("client"), QStringLiteral("5"));
        QVERIFY(!m.contains("agreement_confirmation"));
        QCOMPARE(m.value("second_parties[1]name"), QStringLiteral("Ravi"));
        QCOMPARE(m.value("second_parties[1]origin"), QStringLiteral("2"));
        QCOMPARE(m.value("second_parties[1]client"), QStringLiteral("6"));
        // The blank middle party is not sent, so nothing stands at index 2.
        QCOMPARE(m.value("second_parties[2]origin", "<none>"), QStringLiteral("<none>"));
    }

    void textFirstPartyIsNotAnId()
    {
        AgreementSheet s = sheetWithOptions();
        s.show(storedSheet({{"first_party", "3"}}));
        QVERIFY(!s.firstParty);
        QVERIFY(!fieldMap(s.payload()).contains("first_party"));
    }

    void fillingLocksWhatIsStored()
    {
        AgreementSheet s = sheetWithOptions();
        s.show(storedSheet());
        const AgreementPerson &asha = s.nominees[0];
        QVERIFY(s.keeps(asha.fieldKey("name")));
        QVERIFY(!s.keeps(asha.fieldKey("email")));
        QVERIFY(s.keeps(asha.idKey()));
        QVERIFY(!s.keeps(s.nominees[1].idKey()));
        QVERIFY(s.keeps(s.client.key()));
        QVERIFY(s.keeps("contract_date"));
        QVERIFY(s.keeps("witness"));
        QVERIFY(!s.keeps("payment_terms"));
        QVERIFY(s.keeps("demat"));
        QVERIFY(!s.keeps("confirmation"));

        s.show(storedSheet({{"correcting", true}}));
        QCOMPARE(s.mode(), AgreementSheet::Mode::Correcting);
        QVERIFY(!s.keeps("witness"));
        QVERIFY(!s.keeps(s.client.key()));

        s.show(storedSheet({{"editable", false}, {"status_label", "Approved"}}));
        QCOMPARE(s.mode(), AgreementSheet::Mode::ViewOnly);
        QVERIFY(s.keeps("payment_terms"));
        QCOMPARE(s.statusLine(),
                 QStringLiteral("Approved  \u00B7  View only: a decided deal can't be changed."));
    }

    void unreadableStoredDateIsAFault()
    {
        AgreementSheet s = sheetWithOptions();
        s.show(storedSheet({{"contract_date", "31/13/2024"}}));
        QVERIFY(s.contractDateFault);
        QVERIFY(!s.keeps("contract_date"));
        QVERIFY(!fieldMap(s.payload()).contains("contract_date"));

        s.show(storedSheet({{"contract_date", "2024-04-01T10:00:00Z"}}));
        QVERIFY(!s.contractDateFault);
        QCOMPARE(s.contractDate, QDate(2024, 4, 1));
    }

    void filesFollowTheSentRecords()
    {
        AgreementSheet s = sheetWithOptions();
        s.parties[0].name = "Meera";
        s.parties.append(s.newParty());
        s.parties.append(s.newParty());
        s.parties[2].files = {RecoveryPickedFile{"ravi.pdf", "/tmp/ravi.pdf"}};
        s.signedHow = "OFFLINE";
        s.auditTrailFile = RecoveryPickedFile{"trail.pdf", "/tmp/trail.pdf"};
        RecoverySheetFiles f = s.files();
        QCOMPARE(f.parties.size(), 2);
        QCOMPARE(f.parties[1].first().name, QStringLiteral("ravi.pdf"));
        QVERIFY(!f.auditTrail);
        s.signedHow = "ONLINE";
        QVERIFY(s.files().auditTrail);
    }

    void snapshotTracksFilesAndFields()
    {
        AgreementSheet s = sheetWithOptions();
        const QString clean = s.snapshot();
        s.code = "AGR00001"; // the search box is not part of the sheet
        QCOMPARE(s.snapshot(), clean);
        s.chooseAgreement(RecoveryPickedFile{"deal.docx", "/tmp/deal.docx"});
        QVERIFY(s.snapshot() != clean);
    }

    void agreementBecomesSignedOnlyWhenAllowed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("becomesSigned");
        QTest::newRow("pdf") << "deal.PDF" << true;
        QTest::newRow("jpeg") << "scan.jpeg" << true;
        QTest::newRow("png") << "scan.png" << true;
        QTest::newRow("word") << "deal.docx" << false;
        QTest::newRow("no extension") << "deal" << false;
    }
    void agreementBecomesSignedOnlyWhenAllowed()
    {
        QFETCH(QString, name);
        QFETCH(bool, becomesSigned);
        AgreementSheet s;
        s.chooseAgreement(RecoveryPickedFile{name, "/tmp/" + name});
        QCOMPARE(s.signedFile.has_value(), becomesSigned);

        AgreementSheet picked;
        picked.signedFile = RecoveryPickedFile{"mine.pdf", "/tmp/mine.pdf"};
        picked.chooseAgreement(RecoveryPickedFile{name, "/tmp/" + name});
        QCOMPARE(picked.signedFile->name, QStringLiteral("mine.pdf"));
    }

    void fillFromAgreement()
    {
        AgreementSheet s = sheetWithOptions();
        s.witness = "Typed";
        s.timeline = "   ";
        const QJsonObject answer{
            {"first_party", QJsonObject{{"id", 2}}},
            {"party_clients", QJsonArray{managedClient(1), managedClient(2)}},
            {"fields",
             QJsonObject{{"contract_date", "2024-03-05"},
                         {"witness", "Read"},
                         {"timeline", "6"},
                         {"client", QJsonObject{{"name", "Meera Iyer"}}},
                         {"second_parties", QJsonArray{QJsonObject{{"name", "Meera"}}, "junk",
                                                       QJsonObject{{"name", "Ravi"}}}},
                         {"nominees", QJsonArray{QJsonObject{{"id_type", " PAN "}},
                                                 QJsonObject{{"id_type", "pan"}},
                                                 QJsonObject{{"name", "Chitra"}}}}}}};
        const int before = s.generation;
        const QString note = s.fillFromAgreement(answer);
        // AGREEMENT, first party, date, timeline, Meera, Ravi, Ravi's client, PAN, Chitra.
        QCOMPARE(note, QStringLiteral("Filled 9 fields from the agreement. Check them before "
                                      "submitting.\nThe agreement names \"Meera Iyer\", who was "
                                      "not found in your book. Pick the client by hand."));
        QCOMPARE(s.witness, QStringLiteral("Typed"));
        QCOMPARE(s.timeline, QStringLiteral("6"));
        QVERIFY(!s.parties[0].client.client);
        QCOMPARE(s.parties[1].client.client->value("id").toInt(), 2);
        QCOMPARE(s.nominees.size(), 3);
        QCOMPARE(s.nominees[0].idType, std::optional<QString>("PAN"));
        QVERIFY(!s.nominees[1].idType);
        QCOMPARE(s.contractDate, QDate(2024, 3, 5));
        QVERIFY(s.generation > before);

        QCOMPARE(s.fillFromAgreement(answer).section('\n', 0, 0),
                 QStringLiteral("Filled 1 field from the agreement. Check them before submitting."));
        s.contractDateSet = true;
        QCOMPARE(s.fillFromAgreement(answer).section('\n', 0, 0),
                 QStringLiteral("Nothing more could be filled from this agreement."));
        s.client.apply(managedClient(5));
        QVERIFY(!s.fillFromAgreement(answer).contains('\n'));
    }
};

NORVANE_TEST(AgreementSheetTest)
#include "tst_agreement_sheet.moc"
