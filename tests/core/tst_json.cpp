/*
 * Checks the readers that turn loosely typed JSON into numbers, booleans, texts, dates and lists,
 * and the parsers for whole bodies. Most tests come in pairs: a _data slot lists JSON snippets
 * with the expected value, and the slot of the same name parses the snippet, puts it under the key
 * "v" and reads it back. Single values that cannot be read give a fallback, an invalid date or
 * nothing, while a body that cannot be parsed throws AppError. The list readers stand between the
 * two: they leave out bad elements and keep the rest.
 */
#include "support/await.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/json_background.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// Parses one JSON value written as text ("12", "\"1,500\"", "null").
QJsonValue value(const char *json)
{
    // The brackets make any value a valid document, so 12 is parsed as [12] and taken out again.
    // Text that is not valid JSON leaves an empty array, whose first element is undefined.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return doc.array().at(0);
}

// The field readers take an object and a key, so the value goes under "v". Any other key then
// serves as a missing one.
QJsonObject wrap(const char *json)
{
    return QJsonObject{{QStringLiteral("v"), value(json)}};
}

// The smallest type that json::readList can build: it supplies a static fromJson that throws for a
// row it cannot use.
struct Lead
{
    qint64 id = 0;
    QString name;

    static Lead fromJson(const QJsonObject &o)
    {
        // Only the presence of the id is checked here. Its form is left to json::integer, which
        // also reads an id sent as text, such as "2".
        if (!o.contains(QStringLiteral("id")))
            throw AppError(QStringLiteral("Lead without id"));
        return {json::integer(o, QStringLiteral("id")), json::text(o, QStringLiteral("name"))};
    }
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its rows.
class TstJson : public QObject
{
    Q_OBJECT

private slots:
    void decimals_data()
    {
        QTest::addColumn<QString>("json");
        // The marker works because no row here holds a readable -1.
        QTest::addColumn<double>("expected"); // -1 stands for the fallback

        QTest::newRow("number") << "1500" << 1500.0;
        QTest::newRow("fraction") << "12.75" << 12.75;
        // Indian and western grouping are both accepted: 1,50,000.50 gives 150000.5 and 150,000
        // gives 150000.
        QTest::newRow("indian grouping as text") << "\"1,50,000.50\"" << 150000.50;
        QTest::newRow("western grouping") << "\"150,000\"" << 150000.0;
        QTest::newRow("negative with grouping") << "\"-1,234.5\"" << -1234.5;
        QTest::newRow("rupee sign and blanks") << "\"\u20b9 2,500\"" << 2500.0;
        QTest::newRow("padded text") << "\" 12 \"" << 12.0;
        // From here on nothing is readable, and the fallback has to come back instead of 0 or a
        // partly read number such as 1.2.
        QTest::newRow("words") << "\"abc\"" << -1.0;
        QTest::newRow("two points") << "\"1.2.3\"" << -1.0;
        QTest::newRow("empty text") << "\"\"" << -1.0;
        QTest::newRow("null") << "null" << -1.0;
        // A boolean is not taken for the number 1.
        QTest::newRow("boolean") << "true" << -1.0;
        QTest::newRow("object") << "{}" << -1.0;
    }

    void decimals()
    {
        QFETCH(QString, json);
        QFETCH(double, expected);
        const QJsonObject o = wrap(json.toUtf8().constData());
        QCOMPARE(json::decimal(o, QStringLiteral("v"), -1.0), expected);
        // A missing key gives the same fallback as an unreadable value.
        QCOMPARE(json::decimal(o, QStringLiteral("missing"), -1.0), -1.0);
    }

    // Typed or shown text: the lenient reader drops grouping, rupee signs and blanks; the
    // plain reader takes a bare number only.
    void numbersFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("lenient"); // NaN: refused
        QTest::addColumn<double>("plain");

        // Marks a refusal in either column; the test turns it into an empty optional.
        const double no = qQNaN();
        QTest::newRow("indian grouping") << "1,50,000" << 150000.0 << no;
        QTest::newRow("grouping and paise") << "1,50,000.50" << 150000.5 << no;
        QTest::newRow("Rs.") << "Rs.500" << 500.0 << no;
        QTest::newRow("rupee sign and blank") << "\u20b9 2,500" << 2500.0 << no;
        QTest::newRow("no-break space") << "1\u00a0000" << 1000.0 << no;
        // Even blanks around the number are too much for the plain reader.
        QTest::newRow("padded") << " 42 " << 42.0 << no;
        QTest::newRow("tab and newline around") << "\t5\n" << 5.0 << no;
        QTest::newRow("plain") << "12.5" << 12.5 << 12.5;
        QTest::newRow("plus sign") << "+5" << 5.0 << 5.0;
        QTest::newRow("negative fraction") << "-.5" << -0.5 << -0.5;
        QTest::newRow("trailing point") << "5." << 5.0 << 5.0;
        QTest::newRow("exponent") << "1e3" << 1000.0 << 1000.0;
        QTest::newRow("negative exponent") << "1E-2" << 0.01 << 0.01;
        QTest::newRow("empty") << "" << no << no;
        QTest::newRow("blanks") << "   " << no << no;
        QTest::newRow("sign only") << "-" << no << no;
        QTest::newRow("point only") << "." << no << no;
        QTest::newRow("two signs") << "--5" << no << no;
        QTest::newRow("exponent only") << "e5" << no << no;
        QTest::newRow("letters after") << "12abc" << no << no;
        QTest::newRow("two points") << "1.2.3" << no << no;
        // This is beyond the range of a double, and it has to be refused, not returned as
        // infinity.
        QTest::newRow("too large") << "1e400" << no << no;
        QTest::newRow("nan") << "nan" << no << no;
        QTest::newRow("inf") << "inf" << no << no;
        QTest::newRow("hex") << "0x10" << no << no;
        // A tab is dropped at the ends of the text but not inside it, unlike the blank after the
        // rupee sign above.
        QTest::newRow("tab after the rupee sign") << "\u20b9\t5" << no << no;
        // Digits of other scripts are refused even though Unicode counts them as digits.
        QTest::newRow("arabic-indic digits") << "\u0661\u0662" << no << no;
    }

    void numbersFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, lenient);
        QFETCH(double, plain);
        // NaN never equals itself, so two optionals holding it would not match; a refusal is
        // therefore compared as nullopt.
        const auto expect = [](double value) {
            return qIsNaN(value) ? std::nullopt : std::optional<double>(value);
        };
        QCOMPARE(json::parseNumber(text), expect(lenient));
        QCOMPARE(json::parsePlainNumber(text), expect(plain));
    }

    void integers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected"); // -1 stands for the fallback

        QTest::newRow("number") << "42" << qint64(42);
        // A number written with a point still counts as an integer when its fraction is zero.
        QTest::newRow("whole double") << "7.0" << qint64(7);
        QTest::newRow("text") << "\"12\"" << qint64(12);
        QTest::newRow("grouped text") << "\"1,00,000\"" << qint64(100000);
        // A fraction is refused and not cut off: 12.5 gives the fallback, not 12.
        QTest::newRow("fraction is no integer") << "12.5" << qint64(-1);
        QTest::newRow("fraction text") << "\"12.5\"" << qint64(-1);
        // A qint64 ends near 9.2e18, and converting a double beyond that is undefined in C++, so
        // the range has to be checked before the conversion.
        QTest::newRow("too large") << "1e300" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
    }

    void integers()
    {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        QCOMPARE(json::integer(wrap(json.toUtf8().constData()), QStringLiteral("v"), -1), expected);
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 fallback

        QTest::newRow("true") << "true" << 1;
        QTest::newRow("false") << "false" << 0;
        QTest::newRow("text true") << "\"true\"" << 1;
        // Upper and lower case make no difference, as "No" below shows for false.
        QTest::newRow("text TRUE") << "\"TRUE\"" << 1;
        QTest::newRow("text 1") << "\"1\"" << 1;
        QTest::newRow("text yes") << "\"yes\"" << 1;
        QTest::newRow("text false") << "\"false\"" << 0;
        QTest::newRow("text 0") << "\"0\"" << 0;
        QTest::newRow("text no") << "\"No\"" << 0;
        QTest::newRow("number 1") << "1" << 1;
        QTest::newRow("number 0") << "0" << 0;
        QTest::newRow("unknown text") << "\"maybe\"" << -1;
        QTest::newRow("null") << "null" << -1;
    }

    void booleans()
    {
        QFETCH(QString, json);
        QFETCH(int, expected);
        const QJsonObject o = wrap(json.toUtf8().constData());
        // Asking with both fallbacks shows that the caller's value comes back, and not a fixed
        // true or false.
        if (expected < 0) {
            QCOMPARE(json::boolean(o, QStringLiteral("v"), true), true);
            QCOMPARE(json::boolean(o, QStringLiteral("v"), false), false);
        } else {
            // The fallback is the opposite of the expected value, so a reader that wrongly falls
            // back fails: for 1 it is false and true must come back.
            QCOMPARE(json::boolean(o, QStringLiteral("v"), expected == 0), expected == 1);
        }
    }

    void texts()
    {
        const QJsonObject o{{QStringLiteral("n"), 12.0},
                            {QStringLiteral("f"), 12.5},
                            {QStringLiteral("b"), true},
                            {QStringLiteral("s"), QStringLiteral("x")},
                            {QStringLiteral("z"), QJsonValue()}};
        // A whole number gets no decimal point, although it is stored here as the double 12.0.
        QCOMPARE(json::text(o, QStringLiteral("n")), QStringLiteral("12"));
        // Long whole numbers (account, phone numbers) keep every digit.
        const QJsonArray longs =
            QJsonDocument::fromJson("[1234567890123456, 12345678901234567, -9876543210123]")
                .array();
        QCOMPARE(json::text(longs.at(0)), QStringLiteral("1234567890123456"));
        // This is above 2^53, where doubles are two apart; going through a double would end it in
        // 568 instead of 567.
        QCOMPARE(json::text(longs.at(1)), QStringLiteral("12345678901234567"));
        QCOMPARE(json::text(longs.at(2)), QStringLiteral("-9876543210123"));
        QCOMPARE(json::text(o, QStringLiteral("f")), QStringLiteral("12.5"));
        QCOMPARE(json::text(o, QStringLiteral("b")), QStringLiteral("true"));
        QCOMPARE(json::text(o, QStringLiteral("s")), QStringLiteral("x"));
        // The key is present but holds null, which counts as missing.
        QCOMPARE(json::text(o, QStringLiteral("z"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(json::text(o, QStringLiteral("missing"), QStringLiteral("-")),
                 QStringLiteral("-"));
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QDateTime>("expectedUtc"); // invalid: unreadable

        // Builds the expected moment in UTC; milliseconds may be left out.
        const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
        };
        QTest::newRow("zulu") << "\"2024-03-05T10:20:30Z\"" << utc(2024, 3, 5, 10, 20, 30);
        // India is 5:30 ahead of UTC, so 10:20:30 becomes 04:50:30.
        QTest::newRow("india offset")
            << "\"2024-03-05T10:20:30+05:30\"" << utc(2024, 3, 5, 4, 50, 30);
        // West of UTC the offset is added, which here carries the time over midnight into 6 March.
        QTest::newRow("negative offset")
            << "\"2024-03-05T22:00:00-02:00\"" << utc(2024, 3, 6, 0, 0, 0);
        QTest::newRow("no offset is india time")
            << "\"2024-03-05T10:20:30\"" << utc(2024, 3, 5, 4, 50, 30);
        QTest::newRow("blank separator")
            << "\"2024-03-05 10:20:30\"" << utc(2024, 3, 5, 4, 50, 30);
        // QDateTime keeps milliseconds only, so .123456 ends as 123.
        QTest::newRow("microseconds")
            << "\"2024-03-05T10:20:30.123456Z\"" << utc(2024, 3, 5, 10, 20, 30, 123);
        // The digits are a fraction of a second, so .5 means 500 ms and not 5.
        QTest::newRow("tenths") << "\"2024-03-05T10:20:30.5Z\"" << utc(2024, 3, 5, 10, 20, 30, 500);
        QTest::newRow("micro with offset")
            << "\"2024-03-05T10:20:30.123456+05:30\"" << utc(2024, 3, 5, 4, 50, 30, 123);
        QTest::newRow("no seconds") << "\"2024-03-05T10:20Z\"" << utc(2024, 3, 5, 10, 20, 0);
        // Midnight in India is 18:30 UTC on the day before, hence 4 March.
        QTest::newRow("date only is india midnight")
            << "\"2024-03-05\"" << utc(2024, 3, 4, 18, 30, 0);
        // Plain numbers are epoch times with no unit given: this one is read as seconds, and the
        // one a thousand times larger in the next row as milliseconds.
        QTest::newRow("epoch seconds") << "1709634030" << utc(2024, 3, 5, 10, 20, 30);
        QTest::newRow("epoch milliseconds") << "1709634030123" << utc(2024, 3, 5, 10, 20, 30, 123);
        // An impossible day must give an invalid result and not roll over into 1 March.
        QTest::newRow("impossible day") << "\"2024-02-30T10:00:00Z\"" << QDateTime();
        QTest::newRow("impossible date only") << "\"2024-02-30\"" << QDateTime();
        QTest::newRow("garbage") << "\"yesterday\"" << QDateTime();
        QTest::newRow("empty") << "\"\"" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
    }

    void dateTimes()
    {
        QFETCH(QString, json);
        QFETCH(QDateTime, expectedUtc);
        const QDateTime got = json::dateTime(wrap(json.toUtf8().constData()), QStringLiteral("v"));
        // Validity is compared first; rows that expect an unreadable value have nothing more to
        // check.
        QCOMPARE(got.isValid(), expectedUtc.isValid());
        if (expectedUtc.isValid())
            QCOMPARE(got.toUTC(), expectedUtc);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QDate>("expected");

        QTest::newRow("plain") << "\"2024-03-05\"" << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "\"2024-02-29\"" << QDate(2024, 2, 29);
        QTest::newRow("not rolled into march") << "\"2024-02-30\"" << QDate();
        QTest::newRow("no leap day in 2023") << "\"2023-02-29\"" << QDate();
        QTest::newRow("month 13") << "\"2024-13-01\"" << QDate();
        QTest::newRow("date part of a date-time")
            << "\"2024-03-05T23:30:00+05:30\"" << QDate(2024, 3, 5);
        // The year has to come first, and the next row shows that month and day need both digits.
        QTest::newRow("day first") << "\"05-03-2024\"" << QDate();
        QTest::newRow("short") << "\"2024-3-5\"" << QDate();
        QTest::newRow("null") << "null" << QDate();
    }

    void dates()
    {
        QFETCH(QString, json);
        QFETCH(QDate, expected);
        // One comparison covers refusals too, since two null dates are equal.
        QCOMPARE(json::date(wrap(json.toUtf8().constData()), QStringLiteral("v")), expected);
    }

    void readListSkipsAndCountsMalformedItems()
    {
        const QJsonArray rows = QJsonDocument::fromJson(R"([
            {"id": 1, "name": "Asha"},
            "not an object",
            {"name": "no id"},
            null,
            {"id": "2", "name": "Ravi"}
        ])")
                                    .array();
        // Three of the five rows are dropped: the text, the null, and the object whose fromJson
        // throws for want of an id. The exception costs only its own row and does not reach the
        // caller.
        const auto result = json::readList<Lead>(rows);
        QCOMPARE(result.skipped, 3);
        QCOMPARE(result.items.size(), 2);
        QCOMPARE(result.items.at(0).name, QStringLiteral("Asha"));
        // Ravi is the fifth row but the second item, so skipped rows leave no gaps.
        QCOMPARE(result.items.at(1).id, qint64(2));

        const auto empty = json::readList<Lead>(QJsonArray());
        QCOMPARE(empty.items.size(), 0);
        QCOMPARE(empty.skipped, 0);
    }

    // The list reader keeps the objects of an array in order and leaves every other element
    // out; a value that is no array has none.
    void objectsOfAList_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("all objects") << R"([{"id":1},{"id":2}])" << QList<int>{1, 2};
        // The object with id 9 lies inside a nested array and is not looked for there.
        QTest::newRow("numbers, texts, null, arrays left out")
            << R"([1,{"id":3},"x",null,[{"id":9}],true,{"id":4}])" << QList<int>{3, 4};
        // A single object is not treated as a list of one.
        QTest::newRow("an object is no list") << R"({"id":5})" << QList<int>{};
        QTest::newRow("a number is no list") << "7" << QList<int>{};
        QTest::newRow("empty") << "[]" << QList<int>{};
    }
    void objectsOfAList()
    {
        QFETCH(QString, json);
        QFETCH(QList<int>, ids);
        // Wrapped in brackets so that a bare number such as 7 can be parsed as well; the value
        // under test is then the first element.
        const QJsonValue value = json::parse("[" + json.toUtf8() + "]").toArray().at(0);
        QList<int> read;
        for (const QJsonObject &o : json::objects(value))
            read << o.value(QStringLiteral("id")).toInt();
        QCOMPARE(read, ids);
    }

    void parsingBodies()
    {
        QCOMPARE(json::parseObject(R"({"ok": true})").value(QStringLiteral("ok")).toBool(), true);
        QVERIFY(json::parse("[1, 2]").isArray());
        // An HTML error page in place of JSON has to surface as AppError, the type callers can
        // catch.
        QVERIFY_THROWS_EXCEPTION(AppError, json::parseObject("<html>502</html>"));
        // This is valid JSON, as the parse call above shows, but parseObject insists on an object
        // at the top.
        QVERIFY_THROWS_EXCEPTION(AppError, json::parseObject("[1, 2]"));
        // An empty body is an error too, not an empty document.
        QVERIFY_THROWS_EXCEPTION(AppError, json::parse(""));
    }

    // The same reading on the thread pool: the value comes back, and a bad body still fails
    // with the user's message rather than a pool exception.
    void parsingBodiesInBackground()
    {
        const QJsonValue list = norvane::test::await(json::parseInBackground("[{\"id\": 7}, 3]"));
        QCOMPARE(json::objects(list).size(), 1);
        QCOMPARE(json::objects(list).first().value(QStringLiteral("id")).toInt(), 7);
        // Caught by hand because the message is compared as well; QFAIL covers the case where
        // nothing is thrown.
        try {
            norvane::test::await(json::parseInBackground("<html>502</html>"));
            QFAIL("a body that is not JSON was read");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unexpected response from the server."));
        }
        // A value that is no object gives nullopt, which a caller can tell from an empty object.
        QCOMPARE(json::optObject(QJsonValue(3)), std::nullopt);
    }
};

NORVANE_TEST(TstJson)
#include "tst_json.moc"
