/*
 * Puts the same filter and search questions to a sign-up list index and to plain reference
 * functions, then compares the deal codes that come back. The rows come from one fixture with many
 * odd JSON shapes. For the table of single questions the expected codes are also written out by
 * hand, so the index and the reference cannot agree on a wrong answer there. Answers are asked for
 * repeatedly, in changing order, and again after a row is replaced, because rows, key lookup,
 * counts, options and search results must stay in step.
 */
#include "support/norvane_test.h"

#include "features/recovery_tracking/models/sign_up_list_index.h"
#include "recovery_tracking/sign_up_reference_rules.h"

#include <QJsonArray>
#include <QTest>

namespace {

using Filters = SignUpFilters;

// Builds an ordinary row from id and lays fields over it. Client values repeat with id % 4, so ids
// 1, 5 and 9 all get client 101, "Client 1" and "CL1" unless fields says otherwise.
QJsonObject indexRow(int id, const QString &code, const QJsonObject &fields)
{
    QJsonObject row{{"id", id},
                    {"deal_code", code},
                    {"agreement_code", QStringLiteral("AGR%1").arg(id)},
                    {"client_id", 100 + id % 4},
                    {"client_name", QStringLiteral("Client %1").arg(id % 4)},
                    {"client_code", QStringLiteral("CL%1").arg(id % 4)},
                    {"company", "Orbit Labs"},
                    {"companies", QJsonArray{"Orbit Labs"}},
                    {"folio_no", QStringLiteral("F-%1").arg(id)},
                    {"contract_date", "2024-04-10"},
                    {"case_status", "ACTIVE"}};
    // insert() replaces a key that is already there, so an override wins over the default. A
    // QJsonValue() override is a JSON null: the key stays in the row with a null value.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), *it);
    return row;
}

// Rows with the awkward shapes a server may send.
QList<QJsonObject> indexRows()
{
    // The order matters: tests name rows by position, so DC-4 is expected at index 3. A further
    // row belongs at the end, and with default values it would also join several of the
    // hand-written code lists.
    return {
        indexRow(1, "DC-1", {}),
        indexRow(2, "DC-2", {{"case_status", "HOLD"}, {"contract_date", "2024-05-01T10:30:00"}}),
        indexRow(3, "DC-3", {{"client_id", QJsonValue()}, {"client_name", "Nobody"}}),
        indexRow(4, "DC-4",
                 {{"client_id", "104"},
                  {"company", "ZEN & Co"},
                  {"companies", QJsonArray{"ZEN & Co", "", 7, "Orbit Labs"}}}),
        indexRow(5, "dc-5", {{"companies", "Orbit Labs"}, {"case_status", "ODD"}}),
        indexRow(6, "DC-6", {{"case_status", 3}, {"contract_date", "not a date"}}),
        indexRow(7, "DC-7", {{"companies", QJsonArray{"zen & co"}}, {"contract_date", 20240410}}),
        indexRow(8, "DC-8", {{"client_name", "Meera IYER"}, {"case_status", QJsonValue()}}),
        indexRow(9, "DC-1", {{"id", 1}, {"case_status", "CANCEL"}}), // the key of the first row
        indexRow(10, "DC-10", {{"contract_date", "2023-12-31"}, {"folio_no", QJsonValue()}}),
    };
}

// EMPTY is listed although no row has it, while ODD and the number 3 occur in rows but are not
// listed, so counting meets a mismatch in both directions.
QList<SignUpCaseStatus> indexStatuses()
{
    return {{"ACTIVE", "Active"}, {"HOLD", "Hold"}, {"CANCEL", "Cancel"}, {"EMPTY", "Empty"}};
}

// Keeps the order of the rows. Two rows share DC-1, so a code in a result does not tell by itself
// which of them was found.
QStringList codesOf(const QList<QJsonObject> &rows)
{
    QStringList codes;
    for (const QJsonObject &row : rows)
        codes << row.value(QStringLiteral("deal_code")).toString();
    return codes;
}

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but the calling
// function goes on with its next line.
void compareOptions(SignUpListIndex &index, const QList<QJsonObject> &rows)
{
    QCOMPARE(index.counts(), sign_up_reference::counts(rows, indexStatuses()));
    const QList<SignUpClientOption> clients = sign_up_reference::clients(rows);
    // The sizes must be equal before the loop, which runs to the size of the reference list and
    // reads the index's list at the same positions.
    QCOMPARE(index.clients().size(), clients.size());
    for (qsizetype i = 0; i < clients.size(); ++i) {
        QCOMPARE(index.clients()[i].id, clients[i].id);
        QCOMPARE(index.clients()[i].name, clients[i].name);
        QCOMPARE(index.clients()[i].code, clients[i].code);
    }
    QCOMPARE(index.companies(), sign_up_reference::companies(rows));
}

} // namespace

class SignUpListIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowsTheListRulesShow_data()
    {
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        // Starts from empty filters and sets just what the data row needs, so the other filters
        // stay unset.
        const auto f = [](auto change) {
            Filters filters;
            change(filters);
            return filters;
        };
        const QStringList all = codesOf(indexRows());
        QTest::newRow("nothing") << Filters{} << QString() << all;
        QTest::newRow("blank search") << Filters{} << QStringLiteral("   ") << all;
        QTest::newRow("search any case, trimmed")
            << Filters{} << QStringLiteral("  MEERA ") << QStringList{"DC-8"};
        // Fields are searched as one text joined by line breaks, with the agreement code right
        // after the deal code. "dc-1\nagr" therefore fits both DC-1 rows but not DC-10, where a 0
        // comes before the break.
        QTest::newRow("search spanning two fields")
            << Filters{} << QStringLiteral("dc-1\nagr") << QStringList{"DC-1", "DC-1"};
        QTest::newRow("search a code")
            << Filters{} << QStringLiteral("dc-1") << QStringList{"DC-1", "DC-1", "DC-10"};
        QTest::newRow("search matching nothing")
            << Filters{} << QStringLiteral("zzz") << QStringList{};
        QTest::newRow("client") << f([](Filters &x) { x.clientId = 101; }) << QString()
                                << QStringList{"DC-1", "dc-5", "DC-1"};
        // Row 4 holds its client id as the text "104", which a numeric filter of 104 must not
        // match.
        QTest::newRow("client id given as text is none")
            << f([](Filters &x) { x.clientId = 104; }) << QString() << QStringList{};
        QTest::newRow("unknown client")
            << f([](Filters &x) { x.clientId = 1; }) << QString() << QStringList{};
        QTest::newRow("company in a list")
            << f([](Filters &x) { x.company = QStringLiteral("ZEN & Co"); }) << QString()
            << QStringList{"DC-4"};
        QTest::newRow("company, exact case")
            << f([](Filters &x) { x.company = QStringLiteral("zen & co"); }) << QString()
            << QStringList{"DC-7"};
        // An empty company is a filter in its own right, unlike an unset one: it finds the ""
        // entry in the list of row 4.
        QTest::newRow("empty company entry")
            << f([](Filters &x) { x.company = QString(); }) << QString() << QStringList{"DC-4"};
        QTest::newRow("unknown company")
            << f([](Filters &x) { x.company = QStringLiteral("Nope"); }) << QString()
            << QStringList{};
        QTest::newRow("status") << f([](Filters &x) { x.caseStatus = QStringLiteral("HOLD"); })
                                << QString() << QStringList{"DC-2"};
        QTest::newRow("status given as a number")
            << f([](Filters &x) { x.caseStatus = QStringLiteral("3"); }) << QString()
            << QStringList{"DC-6"};
        // The null status of row 8 is treated as empty text, so a filter that is set but empty
        // finds it.
        QTest::newRow("status left empty")
            << f([](Filters &x) { x.caseStatus = QString(); }) << QString() << QStringList{"DC-8"};
        QTest::newRow("status no row has")
            << f([](Filters &x) { x.caseStatus = QStringLiteral("EMPTY"); }) << QString()
            << QStringList{};
        // Row 2 has the time 10:30 on 1 May and still counts as that day. The rows dated "not a
        // date" and 20240410 (a number) have no usable day, so they drop out once either bound is
        // set.
        QTest::newRow("from (date and time counts by its day)")
            << f([](Filters &x) { x.from = QDate(2024, 5, 1); }) << QString()
            << QStringList{"DC-2"};
        QTest::newRow("to") << f([](Filters &x) { x.to = QDate(2024, 1, 1); }) << QString()
                            << QStringList{"DC-10"};
        QTest::newRow("from and to, inclusive") << f([](Filters &x) {
            x.from = QDate(2024, 4, 10);
            x.to = QDate(2024, 4, 10);
        }) << QString() << QStringList{"DC-1", "DC-3", "DC-4", "dc-5", "DC-8", "DC-1"};
        // Client 101 has three rows with the statuses ACTIVE, ODD and CANCEL, so adding ACTIVE
        // leaves one.
        QTest::newRow("filters with a search") << f([](Filters &x) {
            x.clientId = 101;
            x.caseStatus = QStringLiteral("ACTIVE");
        }) << QStringLiteral("dc") << QStringList{"DC-1"};
    }

    void showsTheRowsTheListRulesShow()
    {
        QFETCH(Filters, filters);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        const QList<QJsonObject> rows = indexRows();
        SignUpListIndex index = SignUpListIndex::build(rows, indexStatuses());
        // The reference is held to the hand-written codes first, which tells a wrong rule apart
        // from a wrong index.
        QCOMPARE(codesOf(sign_up_reference::visible(rows, filters, search)), codes);
        QCOMPARE(codesOf(index.visibleRows(filters, search)), codes);
        // Asked again (kept), and after another question.
        QCOMPARE(codesOf(index.visibleRows(filters, search)), codes);
        (void)index.visible({}, QStringLiteral("client"));
        QCOMPARE(codesOf(index.visibleRows(filters, search)), codes);
    }

    void typingOnAndBackNarrowsToTheSameRows()
    {
        const QList<QJsonObject> rows = indexRows();
        SignUpListIndex index = SignUpListIndex::build(rows, indexStatuses());
        Filters hold;
        hold.caseStatus = QStringLiteral("ACTIVE");
        // The blank at the end is part of the check: search text is trimmed, so "client 1 " must
        // give the same rows as "client 1".
        const QString typed = QStringLiteral("client 1 ");
        QStringList queries;
        for (int i = 1; i <= typed.size(); ++i)
            queries << typed.left(i);
        // Typing forward gives nine queries and going back gives nine more, down to the empty
        // text. Each shorter query has to bring back rows that the longer one dropped.
        for (int i = typed.size() - 1; i >= 0; --i)
            queries << typed.left(i);
        for (const Filters &filters : {Filters{}, hold}) {
            for (const QString &q : std::as_const(queries)) {
                QCOMPARE(codesOf(index.visibleRows(filters, q)),
                         codesOf(sign_up_reference::visible(rows, filters, q)));
            }
        }
        QCOMPARE(index.visible({}, QStringLiteral("client 1")).size(), 3);
    }

    void countsAndOptionsAreTheListRules()
    {
        const QList<QJsonObject> rows = indexRows();
        SignUpListIndex index = SignUpListIndex::build(rows, indexStatuses());
        compareOptions(index, rows);
        // ODD is counted although it is missing from the status list handed to build().
        QCOMPARE(index.counts().value("ODD"), 1);
        QCOMPARE(index.counts().value("EMPTY"), 0);
        // The first row and the one built with id 9 both have the key 1/DC-1; the earlier position
        // is the answer.
        QCOMPARE(index.indexOfKey(QStringLiteral("1/DC-1")), 0);
        QCOMPARE(index.indexOfKey(QStringLiteral("4/DC-4")), 3);
        QCOMPARE(index.indexOfKey(QStringLiteral("1/DC-404")), -1);
        QVERIFY(SignUpListIndex::build({}, indexStatuses()).visible({}, {}).isEmpty());
    }

    void aReplacedRowKeepsEverythingInStep_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QJsonObject>("fields");
        // The value replaceRow() must return: true when the client or company options differ
        // afterwards, false when just the status or the key changed.
        QTest::addColumn<bool>("optionsChange");
        QTest::newRow("status only") << 0 << QJsonObject{{"case_status", "HOLD"}} << false;
        QTest::newRow("status out of the list and back")
            << 4 << QJsonObject{{"case_status", "ACTIVE"}} << false;
        QTest::newRow("client renamed")
            << 0 << QJsonObject{{"client_name", "Aaron"}, {"case_status", "CANCEL"}} << true;
        QTest::newRow("other client") << 1 << QJsonObject{{"client_id", 900}} << true;
        QTest::newRow("new company")
            << 2 << QJsonObject{{"companies", QJsonArray{"Acme Works"}}} << true;
        QTest::newRow("new key") << 0 << QJsonObject{{"deal_code", "DC-1B"}} << false;
    }

    void aReplacedRowKeepsEverythingInStep()
    {
        QFETCH(int, at);
        QFETCH(QJsonObject, fields);
        QFETCH(bool, optionsChange);
        QList<QJsonObject> rows = indexRows();
        SignUpListIndex index = SignUpListIndex::build(rows, indexStatuses());
        // Results kept from before the change must not be given after it.
        Filters hold;
        hold.caseStatus = QStringLiteral("HOLD");
        (void)index.visible(hold, {});
        (void)index.visible({}, QStringLiteral("client"));
        (void)index.visible({}, QStringLiteral("acme"));

        QJsonObject changed = rows[at];
        for (auto it = fields.begin(); it != fields.end(); ++it)
            changed.insert(it.key(), *it);
        QCOMPARE(index.replaceRow(at, changed), optionsChange);
        // Updated only after the index has taken the change, so that rows becomes the reference
        // for the new state.
        rows[at] = changed;

        QCOMPARE(index.rows(), rows);
        compareOptions(index, rows);
        // "acme", "aaron" and "dc-1b" match nothing in the original rows, so a result kept from
        // before the change would show up here.
        for (const QString &q : {QString(), QStringLiteral("client"), QStringLiteral("acme"),
                                 QStringLiteral("dc-1b"), QStringLiteral("aaron")}) {
            for (const Filters &filters : {Filters{}, hold}) {
                QCOMPARE(codesOf(index.visibleRows(filters, q)),
                         codesOf(sign_up_reference::visible(rows, filters, q)));
            }
        }
        QCOMPARE(index.indexOfKey(sign_up_rows::rowKey(changed)), at);
        // Positions just outside both ends are refused with false.
        QVERIFY(!index.replaceRow(-1, changed));
        QVERIFY(!index.replaceRow(int(rows.size()), changed));
    }
};

NORVANE_TEST(SignUpListIndexTest)
#include "tst_sign_up_list_index.moc"
