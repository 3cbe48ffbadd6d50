#include "support/norvane_test.h"

#include "features/recovery_tracking/models/attach_documents_form.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject option(const QString &value, const QString &label)
{
    return {{"value", value}, {"label", label}};
}

QJsonObject attachOptions()
{
    return {
        {"share_details",
         QJsonArray{option("CERT", "Share Certificate"), option("TRANSFER", "Transfer Deed")}},
        {"case_types",
         QJsonArray{option("TRANSMISSION", "Transmission"), option("DUPLICATE", "Duplicate")}},
        {"case_documents",
         QJsonArray{
             QJsonObject{{"value", "AFFIDAVIT"}, {"label", "Affidavit"}, {"preparable", true}},
             QJsonObject{{"value", "FIR"}, {"label", "FIR Copy"}, {"preparable", false}},
             QJsonObject{
                 {"value", "INDEMNITY"}, {"label", "Indemnity Bond"}, {"preparable", true}}}},
        {"case_type_documents", QJsonObject{{"TRANSMISSION", QJsonArray{"AFFIDAVIT", "INDEMNITY"}},
                                            {"DUPLICATE", QJsonArray{"FIR", "INDEMNITY"}}}},
        {"life_statuses", QJsonArray{option("ALIVE", "Alive"), option("DECEASED", "Deceased")}},
        {"citizenships", QJsonArray{option("INDIAN", "Indian")}},
        {"employees", QJsonArray{QJsonObject{{"id", 4}, {"name", "Esha"}, {"has_email", true}}}},
        {"deals_without_documents",
         QJsonArray{QJsonObject{{"id", 9}, {"deal_code", "RS-9B"}, {"case_approved", true}},
                    QJsonObject{{"id", 9}, {"deal_code", "RS-9A"}},
                    QJsonObject{{"id", 12}, {"agreement_code", "AGR12"}}}},
        {"deals_with_documents",
         QJsonArray{QJsonObject{{"id", 7}, {"deal_code", "RS-7"}, {"attachment_id", 70}},
                    QJsonObject{{"id", 9}, {"deal_code", "RS-9C"}, {"attachment_id", 90}}}},
    };
}

AttachDocumentsForm formWithOptions()
{
    AttachDocumentsForm f;
    f.applyOptions(attachOptions());
    return f;
}

QJsonObject storedFile(int id, const QString &name)
{
    return {{"id", id}, {"name", name}, {"url", "/media/" + name}};
}

RecoveryPickedFile picked(const QString &name)
{
    return RecoveryPickedFile{name, "/tmp/" + name};
}

QStringList fileNames(const AttachSaveRequest &r)
{
    QStringList out;
    for (const auto &f : r.files)
        out.append(f.first);
    return out;
}

QJsonObject leadDocument(const QString &id, const QString &slot, const QString &source = "case")
{
    return {{"id", id},
            {"source", source},
            {"suggested_slot", slot},
            {"name", "lead-" + id + ".pdf"},
            {"type_label", "Doc " + id}};
}

} // namespace

class AttachDocumentsFormTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndDealsOrder()
    {
        AttachDocumentsForm f;
        QCOMPARE(f.dematKey, QStringLiteral("CML"));
        QCOMPARE(f.holders.size(), 1);
        QCOMPARE(f.holders[0].holderNo, QStringLiteral("1"));
        QVERIFY(f.holders[0].isBlank());
        f.applyOptions(attachOptions());
        QStringList codes;
        for (const QJsonObject &d : f.allDeals())
            codes.append(d.value("deal_code").toString(d.value("agreement_code").toString()));
        QCOMPARE(codes, (QStringList{"RS-7", "RS-9A", "RS-9B", "RS-9C", "AGR12"}));
    }

    void startOn_data()
    {
        QTest::addColumn<QString>("dealId");
        QTest::addColumn<QString>("dealCode");
        QTest::addColumn<qint64>("opens");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("deal with documents") << "7" << QString() << qint64(70) << QString();
        QTest::newRow("deal code narrows to one without") << "9"
                                                          << "RS-9B" << qint64(0) << "RS-9B";
        QTest::newRow("deal code narrows to one with") << "9"
                                                       << "RS-9C" << qint64(90) << QString();
        QTest::newRow("nothing matches") << "55" << QString() << qint64(0) << QString();
    }

    void startOn()
    {
        QFETCH(QString, dealId);
        QFETCH(QString, dealCode);
        QFETCH(qint64, opens);
        QFETCH(QString, chosen);
        AttachDocumentsForm f = formWithOptions();
        const auto code = dealCode.isNull() ? std::nullopt : std::optional<QString>(dealCode);
        const std::optional<qint64> open = f.startOn(std::nullopt, dealId, code);
        QCOMPARE(open.value_or(0), opens);
        QCOMPARE(f.deal ? f.deal->value("deal_code").toString() : QString(), chosen);
        QCOMPARE(f.startOn(33, dealId, code).value_or(0), qint64(33));
    }

    void personRowsBlankNumberingAndJson()
    {
        QList<PersonRow> rows{PersonRow::fromJson({{"holder_no", "1"}}),
                              PersonRow::fromJson({{"holder_no", "3"}}),
                              PersonRow::fromJson({{"holder_no", "x"}})};
        QCOMPARE(PersonRow::after(rows).suggestedNo, QStringLiteral("4"));
        QCOMPARE(PersonRow::after({}).holderNo, QStringLiteral("1"));

        PersonRow fresh = PersonRow::after({});
        QVERIFY(fresh.isBlank());
        fresh.holderNo = "2";
        QVERIFY(!fresh.isBlank());
        QCOMPARE(AttachDocumentsForm::requiredCheck(fresh, fresh.name), QStringLiteral("Required"));
        QCOMPARE(AttachDocumentsForm::requiredCheck(PersonRow::after({}), QString()), QString());

        const PersonRow stored = PersonRow::fromJson({{"id", 5},
                                                      {"holder_no", " 1 "},
                                                      {"name", " Meera "},
                                                      {"life_status", "ALIVE"},
                                                      {"citizenship", ""},
                                                      {"address_proof", "OLD_PROOF"}});
        const QJsonObject json = stored.toJson();
        QCOMPARE(json.keys().size(), 9);
        QCOMPARE(json.value("id").toInt(), 5);
        QCOMPARE(json.value("holder_no").toString(), QStringLiteral("1"));
        QCOMPARE(json.value("name").toString(), QStringLiteral("Meera"));
        QVERIFY(json.value("citizenship").isNull());
        QCOMPARE(json.value("address_proof").toString(), QStringLiteral("OLD_PROOF"));
        QCOMPARE(json.value("bank_proof").toString(), QString());
        QVERIFY(json.value("holding_percent").isNull());
        QVERIFY(!PersonRow::after({}).toJson().contains("id"));
    }

    void deceasedTakesDeathCertificate()
    {
        PersonRow row = PersonRow::after({});
        row.name = "Ravi";
        QVERIFY(!row.takesDeathCertificate());
        row.setLifeStatus(QStringLiteral("DECEASED"));
        QVERIFY(row.takesDeathCertificate());
        row.pickedFiles.insert(PersonRow::deathCertificate, picked("dc.pdf"));
        row.setLmsPick(PersonRow::deathCertificate, leadDocument("1", "x-y"));
        row.setLifeStatus(QStringLiteral("ALIVE"));
        QVERIFY(!row.takesDeathCertificate());
        QVERIFY(row.pickedFiles.isEmpty());
        QVERIFY(row.lmsPicks.isEmpty());
        // A stored certificate keeps the column.
        PersonRow stored = PersonRow::fromJson(
            {{"name", "A"}, {"death_certificate_file", storedFile(3, "dc.pdf")}});
        stored.setLifeStatus(QStringLiteral("ALIVE"));
        QVERIFY(stored.takesDeathCertificate());
    }

    void holdingChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("hundred") << "100"
                                 << "";
        QTest::newRow("over") << "100.01"
                              << "Max 100";
        QTest::newRow("not a number") << "."
                                      << "Number";
    }

    void holdingChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(AttachDocumentsForm::holdingPercentCheck(text), message);
    }

    void holdingTotalWarnsOverHundred()
    {
        auto holder = [](const QString &name, const QString &percent) {
            PersonRow r = PersonRow::after({});
            r.name = name;
            r.holdingPercent = percent;
            return r;
        };
        QCOMPARE(AttachDocumentsForm::holdingTotalWarning(
                     {holder("A", "33.33"), holder("B", "33.33"), holder("C", "33.34")}),
                 QString());
        QCOMPARE(AttachDocumentsForm::holdingTotalWarning({holder("A", "60"), holder("B", "40.5")}),
                 QStringLiteral("Holding % adds up to 100.50, more than 100."));
    }

    void storedOptionNotOfferedIsKept()
    {
        const QList<QJsonObject> options{option("PAN", "PAN Card")};
        const auto items = AttachDocumentsForm::optionItems(options, QStringLiteral("RATION"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1], (QPair<QString, QString>{"RATION", "RATION"}));
        QCOMPARE(AttachDocumentsForm::optionItems(options, QStringLiteral("PAN")).size(), 1);
    }

    void caseTypesAddDocumentsAndRefuseStoredOnes()
    {
        AttachDocumentsForm f = formWithOptions();
        QCOMPARE(f.setCaseTypes({"TRANSMISSION"}), QString());
        QCOMPARE(f.caseDocs, (QStringList{"AFFIDAVIT", "INDEMNITY"}));
        QCOMPARE(f.setCaseDocs({"AFFIDAVIT"}), QString());
        // A second type brings its new documents; the one left unticked stays unticked.
        QCOMPARE(f.setCaseTypes({"TRANSMISSION", "DUPLICATE"}), QString());
        QCOMPARE(f.caseDocs, (QStringList{"AFFIDAVIT", "FIR"}));

        f.caseSlots["FIR"].file = storedFile(8, "fir.pdf");
        QCOMPARE(f.setCaseTypes({"TRANSMISSION"}),
                 QStringLiteral("FIR Copy has its file uploaded, so it cannot be removed."));
        QCOMPARE(f.caseTypes, (QStringList{"TRANSMISSION", "DUPLICATE"}));
        QCOMPARE(f.caseDocs, (QStringList{"AFFIDAVIT", "FIR"}));
        QVERIFY(!f.setCaseDocs({"AFFIDAVIT"}).isEmpty());
    }

    void sharesRefuseStoredAndDismissLeadPicks()
    {
        AttachDocumentsForm f = formWithOptions();
        QCOMPARE(f.setShareDetails({"CERT", "TRANSFER"}), QString());
        f.shareSlots["CERT"].file = storedFile(1, "cert.pdf");
        QCOMPARE(
            f.setShareDetails({"TRANSFER"}),
            QStringLiteral("Share Certificate has its file uploaded, so it cannot be removed."));
        f.shareSlots["TRANSFER"].lmsPick = leadDocument("L1", "share-TRANSFER");
        f.shareSlots["TRANSFER"].picked = picked("deed.pdf");
        QCOMPARE(f.setShareDetails({"CERT"}), QString());
        QVERIFY(f.lmsDismissed.contains("L1"));
        QVERIFY(!f.shareSlots["TRANSFER"].lmsPick);
        // The chosen main file comes back with the value.
        QCOMPARE(f.setShareDetails({"CERT", "TRANSFER"}), QString());
        QCOMPARE(f.shareSlots["TRANSFER"].picked->name, QStringLiteral("deed.pdf"));
    }

    void tileUploadRemoveAndPromote()
    {
        AttachDocumentsForm f = formWithOptions();
        f.setShareDetails({"CERT"});
        f.uploadFiles("share-CERT", {picked("a.pdf"), picked("b.pdf"), picked("c.pdf")});
        QCOMPARE(f.shareSlots["CERT"].picked->name, QStringLiteral("a.pdf"));
        QCOMPARE(f.shareSlots["CERT"].pickedMore.size(), 2);
        f.removeMainFile("share-CERT");
        QCOMPARE(f.shareSlots["CERT"].picked->name, QStringLiteral("b.pdf"));
        QCOMPARE(f.shareSlots["CERT"].pickedMore.size(), 1);
        QCOMPARE(f.sharesOnFile(), 1);
    }

    void clientRequestsAndCount()
    {
        AttachDocumentsForm f = formWithOptions();
        f.requestText = "  PAN Card ";
        f.addRequest();
        f.requestText = "pan card";
        f.addRequest();
        QCOMPARE(f.clientRequests.size(), 1);
        QVERIFY(f.requestText.isEmpty());

        f.setShareDetails({"CERT", "TRANSFER"});
        f.shareSlots["TRANSFER"].file = storedFile(2, "t.pdf");
        f.setFromClient("share-CERT", true);
        f.setFromClient("share-TRANSFER", true);
        f.setCaseTypes({"TRANSMISSION"});
        f.setNeedsPreparation("case-AFFIDAVIT", true);
        f.setFromClient("case-AFFIDAVIT", true);
        // Collecting from the client turns preparation off.
        QVERIFY(!f.caseSlots["AFFIDAVIT"].needsPreparation);
        f.setFromClient(f.dematSlot(), true);
        f.setNeedsPreparation(f.dematSlot(), true);
        QVERIFY(!f.fromClient.contains(f.dematSlot()));
        // CERT, AFFIDAVIT and the request; TRANSFER is on file.
        QCOMPARE(f.askedOfClient(), 3);
    }

    void checklistLines()
    {
        AttachDocumentsForm f = formWithOptions();
        QList<AttachChecklistLine> lines = f.checklist();
        QCOMPARE(lines[2].detail, QStringLiteral("None picked"));
        QCOMPARE(lines[2].state, RecoveryCheck::optional);
        QCOMPARE(lines[3].label, QStringLiteral("Demat - CML"));
        QCOMPARE(lines[3].detail, QStringLiteral("Not uploaded"));
        QCOMPARE(lines[4].detail, QStringLiteral("No type chosen"));
        f.setShareDetails({"CERT", "TRANSFER"});
        f.shareSlots["CERT"].picked = picked("c.pdf");
        f.setNeedsPreparation(f.dematSlot(), true);
        f.setCaseTypes({"TRANSMISSION"});
        lines = f.checklist();
        QCOMPARE(lines[2].detail, QStringLiteral("1 of 2 on file"));
        QCOMPARE(lines[2].state, RecoveryCheck::partial);
        QVERIFY(!f.sectionComplete(3));
        QCOMPARE(lines[3].detail, QStringLiteral("Choose who prepares it"));
        QCOMPARE(lines[4].detail, QStringLiteral("0 of 2 ready"));
        f.setPreparedBy("case-AFFIDAVIT", f.employees.first());
        f.setNeedsPreparation("case-AFFIDAVIT", true);
        QCOMPARE(f.caseDocsReady(), 1);
    }

    void savePayloadOfCreate()
    {
        AttachDocumentsForm f = formWithOptions();
        f.startOn(std::nullopt, QStringLiteral("9"), QStringLiteral("RS-9B"));
        f.holders[0].name = "Meera";
        f.holders[0].lifeStatus = "ALIVE";
        f.holders[0].citizenship = "INDIAN";
        f.addRow(AttachDocumentsForm::Table::Holders); // blank: not sent
        f.holders.append(PersonRow::after(f.holders));
        f.holders[2].name = "Ravi";
        f.choosePersonFile(AttachDocumentsForm::Table::Holders, f.holders[2].key,
                           "address_proof_file", picked("addr.jpg"));
        f.setShareDetails({"CERT"});
        f.uploadFiles("share-CERT", {picked("c1.pdf"), picked("c2.pdf"), picked("c3.pdf")});
        f.setCaseTypes({"TRANSMISSION"});
        // To be prepared: no file goes, even one that was picked.
        f.caseSlots["AFFIDAVIT"].picked = picked("aff.pdf");
        f.setNeedsPreparation("case-AFFIDAVIT", true);
        f.setPreparedBy("case-AFFIDAVIT", f.employees.first());
        f.fromClient.insert("case-AFFIDAVIT");
        f.caseSlots["INDEMNITY"].picked = picked("ind.pdf");
        f.demat.picked = picked("cml.pdf");
        f.approverId = 3;

        const AttachSaveRequest r = f.buildSave();
        QCOMPARE(fileNames(r), (QStringList{"share-CERT", "case-INDEMNITY", "demat-CML",
                                            "holders-1-address_proof_file"}));
        QCOMPARE(r.fileLists.size(), 1);
        QCOMPARE(r.fileLists[0].first, QStringLiteral("more-share-CERT"));
        QCOMPARE(r.fileLists[0].second.size(), 2);
        QStringList keys;
        for (const auto &p : r.payloadFields)
            keys.append(p.first);
        QCOMPARE(keys, (QStringList{"sale", "deal_code", "holders", "claimants", "share_details",
                                    "demat", "case_types", "case_documents", "from_client",
                                    "client_requests", "approver"}));
        const QJsonObject p = r.payload();
        QCOMPARE(p.value("sale").toInt(), 9);
        QCOMPARE(p.value("deal_code").toString(), QStringLiteral("RS-9B"));
        QCOMPARE(p.value("holders").toArray().size(), 2);
        QCOMPARE(p.value("claimants").toArray().size(), 0);
        const QJsonArray caseDocs = p.value("case_documents").toArray();
        QCOMPARE(
            caseDocs[0].toObject(),
            (QJsonObject{{"key", "AFFIDAVIT"}, {"needs_preparation", true}, {"prepared_by", 4}}));
        QVERIFY(caseDocs[1].toObject().value("prepared_by").isNull());
        QCOMPARE(p.value("from_client").toArray(), QJsonArray());
        QCOMPARE(p.value("approver").toInt(), 3);
        QVERIFY(r.payloadText().startsWith("{\"sale\":9,\"deal_code\":\"RS-9B\",\"holders\":[{"));
        QCOMPARE(QJsonDocument::fromJson(r.payloadText()).object(), p);
    }

    void rejectedSetCorrection()
    {
        AttachDocumentsForm f = formWithOptions();
        f.approvers = {QJsonObject{{"id", 3}, {"name", "Asha"}}};
        f.fill({{"id", 90},
                {"deal", QJsonObject{{"id", 9}, {"deal_code", "RS-9C"}}},
                {"holders",
                 QJsonArray{QJsonObject{{"id", 11}, {"holder_no", "1"}, {"name", "Meera"}}}},
                {"share_details",
                 QJsonArray{QJsonObject{
                     {"key", "CERT"},
                     {"file", storedFile(1, "cert.pdf")},
                     {"more_files", QJsonArray{storedFile(21, "p2.pdf"), storedFile(22, "p3.pdf")}},
                     {"from_client", true},
                     {"client_mailed_at", "2024-05-01T10:00:00Z"}}}},
                {"approval", QJsonObject{{"status", "REJECTED"},
                                         {"can_send", true},
                                         {"approver", QJsonObject{{"id", 99}, {"name", "Gone"}}},
                                         {"sends_to", QJsonObject{{"name", "Kiran"}}}}}});
        QCOMPARE(f.attachmentId.value_or(0), qint64(90));
        QVERIFY(f.updating());
        QCOMPARE(f.claimants.size(), 1);
        QVERIFY(f.claimants[0].isBlank());
        QVERIFY(f.fromClient.contains("share-CERT"));
        QVERIFY(f.correcting());
        f.removeStoredExtra("22");
        const AttachSaveRequest r = f.buildSave();
        QVERIFY(!r.hasPayloadKey("sale"));
        QVERIFY(!r.hasPayloadKey("approver"));
        QCOMPARE(r.payloadValue("remove_files").toArray(), QJsonArray{22});
        QCOMPARE(r.payloadValue("holders").toArray()[0].toObject().value("id").toInt(), 11);
        QCOMPARE(f.approvalCell().value,
                 QStringLiteral("Goes to Kiran on save, once every document has its file"));

        // Not correcting: nothing is marked for removal.
        AttachDocumentsForm draft = formWithOptions();
        draft.fill({{"id", 5}, {"approval", QJsonObject{{"status", "DRAFT"}}}});
        draft.removeStoredExtra("22");
        QVERIFY(!draft.buildSave().hasPayloadKey("remove_files"));
    }

    void approvalCells_data()
    {
        QTest::addColumn<QJsonObject>("approval");
        QTest::addColumn<QJsonObject>("deal");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("hint");
        QTest::newRow("pending") << QJsonObject{{"status", "PENDING"},
                                                {"approver", QJsonObject{{"name", "Asha"}}}}
                                 << QJsonObject() << 0 << "Pending with Asha"
                                 << "";
        QTest::newRow("approved") << QJsonObject{{"status", "APPROVED"},
                                                 {"decided_by", QJsonObject{{"name", "Kiran"}}}}
                                  << QJsonObject() << 0 << "Approved by Kiran"
                                  << "";
        QTest::newRow("draft can send, no one fixed")
            << QJsonObject{{"status", "DRAFT"}, {"can_send", true}} << QJsonObject() << 1 << ""
            << "";
        QTest::newRow("new deal not approved")
            << QJsonObject()
            << QJsonObject{{"deal_code", "RS-1"}, {"status_label", "Awaiting Case"}} << 0 << ""
            << "Go to approval once RS-1 is approved (now Awaiting Case)";
    }

    void approvalCells()
    {
        QFETCH(QJsonObject, approval);
        QFETCH(QJsonObject, deal);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, hint);
        AttachDocumentsForm f;
        if (!approval.isEmpty())
            f.approval = approval;
        f.deal = deal;
        const AttachApprovalCell cell = f.approvalCell();
        QCOMPARE(static_cast<int>(cell.kind), kind);
        QCOMPARE(cell.value, value);
        QCOMPARE(cell.hint, hint);
    }

    void keptApproverSendsNoKey()
    {
        AttachDocumentsForm f;
        f.approvers = {QJsonObject{{"id", 3}, {"name", "Asha"}}};
        f.approval = QJsonObject{
            {"status", "REJECTED"}, {"can_send", true}, {"approver", QJsonObject{{"id", "3"}}}};
        QCOMPARE(f.keptApprover()->value("name").toString(), QStringLiteral("Asha"));
        QVERIFY(!f.needsApprover());
        f.approvers.clear();
        QVERIFY(f.needsApprover());
    }

    void leadSuggestionsAndPlaces()
    {
        AttachDocumentsForm f = formWithOptions();
        f.deal = QJsonObject{{"id", 9}, {"deal_code", "RS-9B"}};
        QVERIFY(f.beginLms());
        const std::optional<QString> key = f.lmsKey;
        QCOMPARE(*key, QStringLiteral("9/RS-9B"));
        QJsonObject attached = leadDocument("L3", "share-CERT");
        attached.insert("attached_as", QJsonArray{"Share Certificate"});
        const QJsonObject answer{
            {"documents",
             QJsonArray{leadDocument("L1", "share-TRANSFER"), leadDocument("L2", "case-FIR"),
                        attached, leadDocument("L4", "onb", "onboarding"), "junk"}}};
        QVERIFY(!f.takeLms(answer, QStringLiteral("1/other")));
        QVERIFY(f.takeLms(answer, key));
        QCOMPARE(f.shares, QStringList{"TRANSFER"});
        QCOMPARE(f.lmsPlacedIn(leadDocument("L1", "")).value_or(QString()),
                 QStringLiteral("Transfer Deed"));
        QVERIFY(!f.lmsPlacedIn(attached));
        QCOMPARE(f.lmsPlacedCount(), 1);
        // The case document suggestion lands once its document is chosen.
        f.setCaseTypes({"DUPLICATE"});
        QCOMPARE(f.lmsPlacedIn(leadDocument("L2", "")).value_or(QString()),
                 QStringLiteral("FIR Copy"));
        AttachSaveRequest r = f.buildSave();
        QCOMPARE(r.payloadValue("lms_files").toObject(),
                 (QJsonObject{{"share-TRANSFER", "L1"}, {"case-FIR", "L2"}}));

        // Removing it dismisses it; suggestions skip it afterwards.
        f.removeMainFile("share-TRANSFER");
        QVERIFY(f.lmsDismissed.contains("L1"));
        f.applyLmsSuggestions();
        QVERIFY(!f.shareSlots["TRANSFER"].lmsPick);

        // An onboarding document only gets people slots, blank rows included.
        const QList<LmsSlot> onboardingSlots = f.lmsSlots(leadDocument("L4", "onb", "onboarding"));
        QCOMPARE(onboardingSlots.size(), 6);
        QCOMPARE(onboardingSlots[0].label, QStringLiteral("Holder - Holder 1's Address Proof"));
        f.useLmsFor(leadDocument("L4", "onb", "onboarding"), onboardingSlots[0]);
        QCOMPARE(f.buildSave()
                     .payloadValue("lms_files")
                     .toObject()
                     .value("holders-0-address_proof_file"),
                 QJsonValue("L4"));

        // Another deal resets answer, dismissed ids and picks.
        f.deal = QJsonObject{{"id", 12}, {"deal_code", ""}};
        QVERIFY(f.beginLms());
        QVERIFY(!f.lms);
        QVERIFY(f.lmsDismissed.isEmpty());
        QVERIFY(!f.caseSlots["FIR"].lmsPick);
    }

    void leadSuggestionSkipsStoredShare()
    {
        AttachDocumentsForm f = formWithOptions();
        f.setShareDetails({"CERT"});
        f.shareSlots["CERT"].file = storedFile(1, "c.pdf");
        f.deal = QJsonObject{{"id", 9}, {"deal_code", "X"}};
        f.beginLms();
        f.takeLms(QJsonObject{{"documents", QJsonArray{leadDocument("L1", "share-CERT")}}},
                  f.lmsKey);
        QVERIFY(!f.shareSlots["CERT"].lmsPick);
        // Its slot is not offered by hand either, outside a correction.
        for (const LmsSlot &s : f.lmsSlots(leadDocument("L1", "share-CERT")))
            QVERIFY(s.label != QStringLiteral("Share Details - Share Certificate"));
    }

    void mailLines_data()
    {
        QTest::addColumn<QJsonObject>("mail");
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("line");
        const QJsonArray docs{"PAN", "CML"};
        QTest::newRow("client sent")
            << QJsonObject{{"name", "Meera"},
                           {"email", "m@x.in"},
                           {"documents", docs},
                           {"sent", true}}
            << true << "Mailed the client, Meera (m@x.in), to send PAN, CML.";
        QTest::newRow("employee failed")
            << QJsonObject{{"name", "Esha"}, {"email", "e@x.in"}, {"documents", docs}} << false
            << "The mail to Esha (e@x.in) for PAN, CML could not be sent.";
        QTest::newRow("employee no email")
            << QJsonObject{{"name", "Esha"}, {"documents", docs}} << false
            << "Esha has no email on file, so no mail went out for PAN, CML.";
    }

    void mailLines()
    {
        QFETCH(QJsonObject, mail);
        QFETCH(bool, client);
        QFETCH(QString, line);
        QCOMPARE(AttachDocumentsForm::mailLine(mail, client), line);
    }

    void editSignatureFollowsTyping()
    {
        AttachDocumentsForm f = formWithOptions();
        const QByteArray clean = f.editSignature();
        f.deal = QJsonObject{{"id", 9}, {"deal_code", "RS-9B"}};
        QCOMPARE(f.editSignature(), clean);
        f.holders[0].name = "M";
        QVERIFY(f.editSignature() != clean);
        f.holders[0].name.clear();
        f.setShareDetails({"CERT"});
        const QByteArray withShare = f.editSignature();
        f.replaceFile("share-CERT", picked("a.pdf"));
        QVERIFY(f.editSignature() != withShare);
    }
};

NORVANE_TEST(AttachDocumentsFormTest)
#include "tst_attach_documents_form.moc"
