/*
 * Checks that a lead list can be cut into its elements and read in parts with the same result as
 * parsing it as one JSON document. One test looks at the byte ranges that elements() finds; the
 * others go through read(), using generated lists or short broken answers. The reference result
 * comes from json::readList over the whole document, so both ways of reading must agree on leads,
 * order and skipped count.
 */
#include "support/norvane_test.h"

#include "core/json.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/lead_list_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

// Offsets and lengths count bytes, not characters, so each piece is cut from the raw body first
// and decoded afterwards.
QStringList pieces(const QByteArray &body, const Ranges &ranges)
{
    QStringList out;
    for (const auto &[offset, length] : ranges)
        out << QString::fromUtf8(body.mid(offset, length));
    return out;
}

// The reading a whole document gives, to compare the parts' reading with.
std::optional<json::ListResult<Lead>> wholeReading(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A text that does not parse yields a null document, which is no array either, so broken JSON
    // and a lone object both end here.
    if (!doc.isArray())
        return std::nullopt;
    return json::readList<Lead>(doc.array());
}

// Builds a list with quotes and brackets inside the names, which a splitter must not take for
// structure, and with elements that cannot be read as leads mixed in. Those are added after the
// good lead of the same number, so they never replace one.
QByteArray manyLeads(int count)
{
    QJsonArray leads;
    const char *statuses[] = {"NEW", "INTERESTED", "FOLLOW_UP"};
    for (int i = 1; i <= count; ++i) {
        leads.append(QJsonObject{{"id", i},
                                 {"name", QStringLiteral("Lead \"%1\" [x]").arg(i)},
                                 {"phone", QStringLiteral("98765%1").arg(i, 5, 10, QChar('0'))},
                                 {"status", statuses[i % 3]},
                                 {"source", "WEBSITE"},
                                 {"products", QJsonArray{"PMS", "IAP"}},
                                 {"assigned_to", QJsonObject{{"id", 2}, {"username", "ravi"}}},
                                 {"created_at", "2025-03-01T10:00:00Z"}});
        if (i % 97 == 0)
            leads.append(QJsonValue(i)); // not an object
        if (i % 101 == 0)
            leads.append(QJsonObject{{"id", "not a number"}});
    }
    // Indented output puts line breaks and spaces between the elements, so the splitter has to
    // step over them.
    return QJsonDocument(leads).toJson(QJsonDocument::Indented);
}

} // namespace

// A lead list answer read in parts, never as one document.
class TstLeadListReader : public QObject
{
    Q_OBJECT
private slots:
    void elements_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("array");
        QTest::addColumn<QStringList>("elements");
        QTest::newRow("empty") << QByteArray(" [ ] ") << true << QStringList{};
        QTest::newRow("objects") << QByteArray("[{\"a\":1}, {\"b\":[1,{\"c\":2}]}]") << true
                                 << QStringList{"{\"a\":1}", "{\"b\":[1,{\"c\":2}]}"};
        // The escaped quote does not end the first text, so the brackets after it are still text.
        // In "x\\" the backslash is itself escaped, so the quote after it does close. Spaces
        // around an element are not part of its range.
        QTest::newRow("brackets and quotes in texts")
            << QByteArray("[ {\"n\":\"a],\\\"}{\"} ,\"x\\\\\",3 ]") << true
            << QStringList{"{\"n\":\"a],\\\"}{\"}", "\"x\\\\\"", "3"};
        QTest::newRow("no array") << QByteArray("{\"a\":[1]}") << false << QStringList{};
        QTest::newRow("open") << QByteArray("[{\"a\":1}") << false << QStringList{};
        QTest::newRow("open text") << QByteArray("[\"a]") << false << QStringList{};
        QTest::newRow("missing element") << QByteArray("[1,,2]") << false << QStringList{};
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false << QStringList{};
        QTest::newRow("text after") << QByteArray("[1] 2") << false << QStringList{};
        QTest::newRow("closes too often") << QByteArray("[1}]") << false << QStringList{};
    }
    void elements()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, array);
        QFETCH(QStringList, elements);
        const auto ranges = lead_list_reader::elements(body);
        // A missing value means the body is no proper array; an empty array is a present value
        // with no ranges. Both have an empty list in the row, so only this check tells them apart.
        QCOMPARE(ranges.has_value(), array);
        if (ranges)
            QCOMPARE(pieces(body, *ranges), elements);
    }

    // In parts on the pool, the leads come out as one document reads them: the same leads in
    // the same order, the same ones left out.
    void readsAsTheWholeDocumentDoes()
    {
        const QByteArray body = manyLeads(3000);
        const auto parts = lead_list_reader::read(body);
        const auto whole = wholeReading(body);
        // Stops the test before either result is dereferenced.
        QVERIFY(parts && whole);
        // 3000 / 97 gives 30 bare numbers and 3000 / 101 gives 29 leads with a text as id, so 59
        // are skipped and all 3000 good ones remain.
        QCOMPARE(parts->skipped, 30 + 29);
        QCOMPARE(parts->skipped, whole->skipped);
        QCOMPARE(parts->items.size(), whole->items.size());
        QVERIFY(parts->items == whole->items);
        QCOMPARE(parts->items.constLast().name, QStringLiteral("Lead \"3000\" [x]"));
    }

    // Repeated texts are held once per part, not once per lead.
    void repeatedTextsAreShared()
    {
        const auto read = lead_list_reader::read(manyLeads(6));
        QVERIFY(read);
        // Statuses repeat every three leads, so ids 1 and 4, at indexes 0 and 3, both have
        // INTERESTED.
        const Lead &a = read->items.at(0);
        const Lead &b = read->items.at(3);
        QCOMPARE(a.status, b.status);
        // Equal text is not enough here: isSharedWith holds only when both strings use the same
        // buffer.
        QVERIFY(a.status.isSharedWith(b.status));
        QVERIFY(a.source->isSharedWith(*b.source));
        QVERIFY(a.assignedUserName->isSharedWith(*b.assignedUserName));
        QVERIFY(a.products.at(1).isSharedWith(b.products.at(1)));
        QVERIFY(!a.name.isSharedWith(b.name));
    }

    // What is no JSON array is refused as a whole, as before; one bad element spoils it all.
    void brokenAnswersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << QByteArray("{\"detail\":\"x\"}");
        QTest::newRow("html") << QByteArray("<html>502</html>");
        // The brackets balance and the first lead is good, yet the stray comma makes the whole
        // answer fail. A well-formed element with a wrong type is merely skipped and counted.
        QTest::newRow("bad element") << QByteArray("[{\"id\":1},{\"id\":2,}]");
        QTest::newRow("bad scalar") << QByteArray("[{\"id\":1},tru]");
    }
    void brokenAnswersAreRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!lead_list_reader::read(body));
    }
};
NORVANE_TEST(TstLeadListReader)

#include "tst_lead_list_reader.moc"
