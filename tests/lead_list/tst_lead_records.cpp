#include "lead_list_fixture.h"
#include "support/norvane_test.h"

#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/models/lead_record.h"
#include "features/leads/models/lead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

using namespace lead_list_test;

namespace {

// An answer of count leads, with a space after each comma as some servers send, and one
// element that is not an object.
QByteArray answerOf(int count)
{
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i) {
        out += QJsonDocument(leadJson(i, QStringLiteral("NEW"), "2025-03-01T10:00:00Z",
                                      {{"email", QStringLiteral("lead%1@mail.in").arg(i)}}))
                   .toJson(QJsonDocument::Compact);
        out += ", ";
    }
    out += "7]";
    return out;
}

// The same answer with the leads of changed renamed and followed up (and no odd element).
QByteArray answerChanging(int count, const QSet<int> &changed)
{
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i) {
        const bool renamed = changed.contains(i);
        QJsonObject json =
            leadJson(i, renamed ? QStringLiteral("FOLLOW_UP") : QStringLiteral("NEW"),
                     "2025-03-01T10:00:00Z", {{"email", QStringLiteral("lead%1@mail.in").arg(i)}});
        if (renamed)
            json.insert(QStringLiteral("name"), QStringLiteral("Renamed %1").arg(i));
        if (i > 1)
            out += ',';
        out += QJsonDocument(json).toJson(QJsonDocument::Compact);
    }
    out += ']';
    return out;
}

// body fed to a stream in pieces of piece bytes, each overwritten once fed.
std::optional<lead_records::Read> readInPieces(const QByteArray &body, qsizetype piece,
                                               const LeadRecords &shown = {})
{
    lead_records::Stream stream(shown);
    for (qsizetype at = 0; at < body.size(); at += piece) {
        QByteArray bytes = body.mid(at, piece);
        stream.feed(bytes);
        bytes.fill('x');
    }
    return stream.finish();
}

// An answer of count leads whose texts hold what ends a lead or a string elsewhere (quotes,
// backslashes, brackets, commas), with blanks and line breaks between them, a lead nested
// deeper, and one element that is not an object.
QByteArray awkwardAnswerOf(int count)
{
    QByteArray out = " \r\n[\n";
    for (int i = 1; i <= count; ++i) {
        QJsonObject json = leadJson(i, QStringLiteral("NEW"), "2025-03-01T10:00:00Z",
                                    {{"name", QStringLiteral("Lead \"%1 ], {x} \\").arg(i)},
                                     {"products", QJsonArray{"PMS", QJsonArray{"]"}}}});
        out += QJsonDocument(json).toJson(QJsonDocument::Compact);
        out += i % 3 ? " ,\t" : ",\n";
    }
    out += "\"7]\" ]\n";
    return out;
}

} // namespace

// The list's records keep each lead's text in the bytes of the answer it came in.
class TstLeadRecords : public QObject
{
    Q_OBJECT

    static void checkLeads(const lead_records::Read &read, int count)
    {
        QCOMPARE(int(read.records.size()), count);
        QCOMPARE(read.skipped, 1);
        for (int i = 0; i < count; ++i) {
            const LeadRecord &record = *read.records[std::size_t(i)];
            const Lead lead = record.lead();
            QCOMPARE(lead.id, qint64(i + 1));
            QCOMPARE(lead.name, QStringLiteral("Lead %1").arg(i + 1));
            QCOMPARE(lead.email, QStringLiteral("lead%1@mail.in").arg(i + 1));
            // The search keys of each part are kept one after the other: each reads its own.
            QCOMPARE(QString::fromUtf8(record.keys.name()), QStringLiteral("lead %1").arg(i + 1));
            QCOMPARE(QString::fromUtf8(record.keys.email()),
                     QStringLiteral("lead%1@mail.in").arg(i + 1));
        }
    }

private slots:
    void initTestCase() { LeadListModel::prepareCatalogue(); }

    // Enough leads to be read in several parts.
    void recordsOutliveTheCallersAnswer_data()
    {
        QTest::addColumn<bool>("borrowed");
        QTest::newRow("owned answer") << false;
        QTest::newRow("borrowed bytes") << true;
    }
    void recordsOutliveTheCallersAnswer()
    {
        QFETCH(bool, borrowed);
        const int count = 1500;
        QByteArray owned = answerOf(count);
        // Borrowed: bytes the answer does not own, overwritten once read.
        QByteArray buffer = owned;
        buffer.detach();
        std::optional<lead_records::Read> read;
        {
            const QByteArray body = borrowed
                                        ? QByteArray::fromRawData(buffer.constData(), buffer.size())
                                        : std::exchange(owned, QByteArray());
            read = lead_records::read(body);
        }
        QVERIFY(read);
        std::memset(buffer.data(), 'x', std::size_t(buffer.size()));
        checkLeads(*read, count);
    }

    // Read again over the records shown, a lead whose bytes did not change keeps its record
    // and a changed one never does. When most leads kept theirs, the new records hold bytes of
    // their own (the answer is overwritten once read); otherwise none is kept.
    void unchangedLeadsKeepTheirRecords_data()
    {
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("nothing changed") << QList<int>{} << true;
        QTest::newRow("a few changed, across parts") << QList<int>{1, 700, 701, 1500} << true;
        QTest::newRow("most changed") << [] {
            QList<int> ids;
            for (int i = 1; i <= 1500; i += 2)
                ids << i;
            return ids;
        }() << false;
    }
    void unchangedLeadsKeepTheirRecords()
    {
        QFETCH(QList<int>, changed);
        QFETCH(bool, keeps);
        const int count = 1500;
        const std::optional<lead_records::Read> shown =
            lead_records::read(answerChanging(count, {}));
        QVERIFY(shown && int(shown->records.size()) == count);
        QByteArray buffer = answerChanging(count, QSet<int>(changed.begin(), changed.end()));
        std::optional<lead_records::Read> again;
        {
            const QByteArray body = QByteArray::fromRawData(buffer.constData(), buffer.size());
            again = lead_records::read(body, nullptr, shown->records);
        }
        QVERIFY(again);
        if (keeps)
            std::memset(buffer.data(), 'x', std::size_t(buffer.size()));
        QCOMPARE(int(again->records.size()), count);
        QCOMPARE(again->skipped, 0);
        for (int i = 0; i < count; ++i) {
            const LeadRecordPtr &was = shown->records[std::size_t(i)];
            const LeadRecordPtr &now = again->records[std::size_t(i)];
            const bool renamed = changed.contains(i + 1);
            QCOMPARE(now == was, keeps && !renamed);
            const Lead lead = now->lead();
            QCOMPARE(lead.id, qint64(i + 1));
            const QString name = renamed ? QStringLiteral("Renamed %1").arg(i + 1)
                                         : QStringLiteral("Lead %1").arg(i + 1);
            QCOMPARE(lead.name, name);
            QCOMPARE(QString::fromUtf8(now->keys.name()), name.toLower());
            QCOMPARE(now->keys.status.text(),
                     renamed ? QStringLiteral("FOLLOW_UP") : QStringLiteral("NEW"));
        }
    }

    // An answer fed in pieces as it arrives reads as the whole: pieces that end inside a
    // string, just after a backslash, between a lead and its comma; several parts.
    void answerReadAsItArrives_data()
    {
        QTest::addColumn<int>("piece");
        for (int piece : {1, 7, 301, 4096, 1 << 20})
            QTest::addRow("pieces of %d bytes", piece) << piece;
    }
    void answerReadAsItArrives()
    {
        QFETCH(int, piece);
        const int count = 2500;
        const QByteArray body = awkwardAnswerOf(count);
        QVERIFY(QJsonDocument::fromJson(body).isArray());
        const std::optional<lead_records::Read> read = readInPieces(body, piece);
        QVERIFY(read);
        QCOMPARE(int(read->records.size()), count);
        QCOMPARE(read->skipped, 1);
        const QJsonArray expected = QJsonDocument::fromJson(body).array();
        for (int i = 0; i < count; ++i) {
            const LeadRecord &record = *read->records[std::size_t(i)];
            const QByteArray json = QJsonDocument(expected.at(i).toObject()).toJson(QJsonDocument::Compact);
            QCOMPARE(record.json(), json);
            const Lead lead = record.lead();
            QCOMPARE(lead.id, qint64(i + 1));
            QCOMPARE(lead.name, QStringLiteral("Lead \"%1 ], {x} \\").arg(i + 1));
            QCOMPARE(QString::fromUtf8(record.keys.name()), lead.name.toLower());
        }
        // Read out of order, far more blocks apart than a thread keeps unpacked.
        for (int i = 0, k = 0; k < count; ++k, i = (i + 977) % count)
            QCOMPARE(read->records[std::size_t(i)]->lead().id, qint64(i + 1));
    }

    // A stream reads an answer exactly when the JSON reader takes it for an array: cut short,
    // broken or of another shape, it gives nothing, however its bytes arrive.
    void brokenOrCutAnswerReadsNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("list");
        const QByteArray whole = answerChanging(40, {});
        const QByteArray lead = QJsonDocument(leadJson(1, QStringLiteral("NEW"), "2025-03-01"))
                                    .toJson(QJsonDocument::Compact);
        QByteArray broken = whole;
        broken.replace("\"id\":20,", "\"id\":20,,");
        QTest::newRow("whole") << whole << true;
        QTest::newRow("an empty list, blanks around") << QByteArray(" \r\n[ ]\t") << true;
        QTest::newRow("a byte order mark first") << "\xEF\xBB\xBF" + whole << true;
        QTest::newRow("leads that are not objects") << QByteArray("[1, \"a\", null, [2]]") << true;
        QTest::newRow("cut inside a lead") << whole.left(whole.size() / 2) << false;
        QTest::newRow("cut before its bracket") << whole.chopped(1) << false;
        QTest::newRow("cut after a backslash") << QByteArray("[\"a\\") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blanks only") << QByteArray(" \n") << false;
        QTest::newRow("text after it") << whole + " x" << false;
        QTest::newRow("a second list after it") << whole + "[]" << false;
        QTest::newRow("a lead missing") << "[" + lead + ",," + lead + "]" << false;
        QTest::newRow("a comma last") << "[" + lead + ",]" << false;
        QTest::newRow("a comma first") << "[," + lead + "]" << false;
        QTest::newRow("a lead broken") << broken << false;
        QTest::newRow("a brace never opened") << "[" + lead + "}]" << false;
        QTest::newRow("an object") << QByteArray(R"({"results":[]})") << false;
        QTest::newRow("half a byte order mark") << "\xEF\xBB" + whole << false;
    }
    void brokenOrCutAnswerReadsNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, list);
        QCOMPARE(QJsonDocument::fromJson(body).isArray(), list);
        for (int piece : {1, 5, 1 << 20}) {
            const std::optional<lead_records::Read> read = readInPieces(body, piece);
            QCOMPARE(bool(read), list);
            if (read) {
                const QJsonArray all = QJsonDocument::fromJson(body).array();
                QCOMPARE(qsizetype(read->records.size()) + read->skipped, all.size());
            }
        }
        QCOMPARE(bool(lead_records::read(body)), list);
    }

    // Read as it arrives over the records shown: a lead whose bytes did not change keeps its
    // record wherever it now stands, a changed one never does, also when the bytes that
    // changed came in a piece apart.
    void unchangedLeadsKeepTheirRecordsAsTheyArrive_data()
    {
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("keeps");
        for (int piece : {1, 333, 1 << 20}) {
            QTest::addRow("a few changed, pieces of %d", piece)
                << QList<int>{1, 700, 1024, 1025, 1500} << piece << true;
            QList<int> most;
            for (int i = 1; i <= 1500; i += 2)
                most << i;
            QTest::addRow("most changed, pieces of %d", piece) << most << piece << false;
        }
    }
    void unchangedLeadsKeepTheirRecordsAsTheyArrive()
    {
        QFETCH(QList<int>, changed);
        QFETCH(int, piece);
        QFETCH(bool, keeps);
        const int count = 1500;
        const std::optional<lead_records::Read> shown =
            lead_records::read(answerChanging(count, {}));
        QVERIFY(shown && int(shown->records.size()) == count);
        // The shown leads in another order.
        LeadRecords reversed(shown->records.rbegin(), shown->records.rend());
        const std::optional<lead_records::Read> again = readInPieces(
            answerChanging(count, QSet<int>(changed.begin(), changed.end())), piece, reversed);
        QVERIFY(again);
        QCOMPARE(int(again->records.size()), count);
        QCOMPARE(again->skipped, 0);
        for (int i = 0; i < count; ++i) {
            const LeadRecordPtr &was = shown->records[std::size_t(i)];
            const LeadRecordPtr &now = again->records[std::size_t(i)];
            const bool renamed = changed.contains(i + 1);
            QCOMPARE(now == was, keeps && !renamed);
            const QString name = renamed ? QStringLiteral("Renamed %1").arg(i + 1)
                                         : QStringLiteral("Lead %1").arg(i + 1);
            QCOMPARE(now->lead().name, name);
            QCOMPARE(QString::fromUtf8(now->keys.name()), name.toLower());
            QCOMPARE(now->keys.status.text(),
                     renamed ? QStringLiteral("FOLLOW_UP") : QStringLiteral("NEW"));
        }
    }

    // The shown records may come from another thread once the answer begins: the bytes wait
    // for them, and the unchanged leads keep their records as above.
    void shownRecordsGivenLater()
    {
        const int count = 1500;
        const std::optional<lead_records::Read> shown =
            lead_records::read(answerChanging(count, {}));
        QVERIFY(shown);
        const QByteArray body = answerChanging(count, {7});
        lead_records::Stream stream;
        stream.expectShown();
        QThread *feeder = QThread::create([&] {
            for (qsizetype at = 0; at < body.size(); at += 4096)
                stream.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(4096, body.size() - at)));
        });
        feeder->start();
        QThread::msleep(50);
        stream.giveShown(shown->records);
        QVERIFY(feeder->wait(10000));
        delete feeder;
        const std::optional<lead_records::Read> again = stream.finish();
        QVERIFY(again && int(again->records.size()) == count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(again->records[std::size_t(i)] == shown->records[std::size_t(i)], i != 6);
        QCOMPARE(again->records[6]->lead().name, QStringLiteral("Renamed 7"));
    }

    // A stream given up half way (its answer failed) leaves its parts to end on their own;
    // the records a finished stream gave keep reading after it is gone.
    void streamGivenUpHalfWay()
    {
        const QByteArray body = answerOf(6000);
        {
            lead_records::Stream stream;
            stream.feed(QByteArrayView(body).first(body.size() / 2));
        }
        std::optional<lead_records::Read> read;
        {
            lead_records::Stream stream;
            stream.feed(body);
            read = stream.finish();
        }
        QVERIFY(read);
        QCOMPARE(int(read->records.size()), 6000);
        QCOMPARE(read->records.back()->lead().id, qint64(6000));
    }

    // A record kept alone keeps what it reads, after the rest of its answer's records and
    // the answer itself are gone.
    void aRecordOutlivesItsAnswer()
    {
        LeadRecordPtr kept;
        {
            std::optional<lead_records::Read> read = lead_records::read(answerOf(1500));
            QVERIFY(read);
            kept = read->records[700];
        }
        QCOMPARE(kept->lead().id, qint64(701));
        QCOMPARE(QString::fromUtf8(kept->keys.name()), QStringLiteral("lead 701"));
        QCOMPARE(QString::fromUtf8(kept->keys.phone()), QStringLiteral("9000000701"));
    }

    // Days are kept as day numbers: days long before 1970 and long after 2100 read back as
    // the India calendar day, and a day that is not there reads invalid.
    void daysReadBack_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("followUp");
        QTest::addColumn<QDate>("createdDay");
        QTest::addColumn<QDate>("followUpDay");
        QTest::newRow("before 1970, India's next morning")
            << "1969-12-31T20:00:00Z" << "1901-05-04" << QDate(1970, 1, 1) << QDate(1901, 5, 4);
        QTest::newRow("beyond 2100") << "2150-02-28T23:00:00+05:30" << "2100-03-01T00:10:00"
                                     << QDate(2150, 2, 28) << QDate(2100, 3, 1);
        QTest::newRow("year one and 9999") << "0001-01-01" << "9999-12-31" << QDate(1, 1, 1)
                                           << QDate(9999, 12, 31);
        QTest::newRow("unreadable and none") << "soon" << "" << QDate() << QDate();
    }
    void daysReadBack()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, followUp);
        QJsonObject json = leadJson(3, QStringLiteral("NEW"), createdAt);
        if (!followUp.isEmpty()) {
            json.insert(QStringLiteral("next_follow_up"), followUp);
            json.insert(QStringLiteral("next_meeting_at"), followUp);
        }
        const QByteArray body = '[' + QJsonDocument(json).toJson(QJsonDocument::Compact) + ']';
        const std::optional<lead_records::Read> read = lead_records::read(body);
        QVERIFY(read && read->records.size() == 1);
        const LeadRowKeys &keys = read->records.front()->keys;
        QTEST(keys.createdDay.date(), "createdDay");
        QTEST(keys.followUpDay.date(), "followUpDay");
        QTEST(keys.meetingDay.date(), "followUpDay");
        QCOMPARE(keys.createdDay.isValid(), !createdAt.startsWith(u's'));
        QFETCH(QDate, createdDay);
        if (createdDay.isValid()) {
            QVERIFY(keys.createdDay == LeadDay(createdDay));
            QVERIFY(!(keys.createdDay == LeadDay(createdDay.addDays(1))));
            QVERIFY(keys.createdDay < createdDay.addDays(1) && keys.createdDay > createdDay.addDays(-1));
        } else {
            QVERIFY(keys.createdDay == LeadDay());
        }
    }

    // Product and sub-status lists are one copy each in the process, however long: leads with
    // the same list share it whichever part read them, and each reads its own in order.
    void keyListsAreOneCopyEach()
    {
        QJsonArray many, fewer;
        QStringList manyCodes;
        for (int i = 1; i <= 120; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
            many.append(code);
            manyCodes.append(code);
            if (i <= 119)
                fewer.append(code);
        }
        QByteArray body = "[";
        for (int id = 1; id <= 1200; ++id) {
            if (id > 1)
                body += ',';
            body += QJsonDocument(leadJson(id, QStringLiteral("NEW"), "2025-03-01T10:00:00Z",
                                           {{"products", id % 2 ? many : fewer}}))
                        .toJson(QJsonDocument::Compact);
        }
        body += ']';
        const std::optional<lead_records::Read> read = lead_records::read(body);
        QVERIFY(read && read->records.size() == 1200);
        const LeadRowKeys &first = read->records.front()->keys;
        const LeadRowKeys &second = read->records[1]->keys;
        QCOMPARE(first.products.list(), manyCodes);
        QCOMPARE(second.products.size(), 119);
        QVERIFY(first.products.constData() != second.products.constData());
        for (const LeadRecordPtr &r : read->records) {
            const LeadRowKeys &k = r->keys;
            QCOMPARE(k.products.constData(),
                     (k.id % 2 ? first : second).products.constData());
        }
        // The same list made elsewhere is the same copy; no list is none.
        QVERIFY(LeadKeyList(manyCodes) == first.products);
        QVERIFY(LeadKeyList(QStringList()).isEmpty());
        QVERIFY(LeadKeyList().list().isEmpty());
    }

    void recordOfALeadReadsBack()
    {
        const Lead lead = lead_list_test::lead(42, QStringLiteral("FOLLOW_UP"),
                                               "2025-03-01T10:00:00Z", {{"email", "a@b.in"}});
        const LeadRecordPtr record = LeadRecord::of(lead);
        QCOMPARE(record->lead(), lead);
        QCOMPARE(record->keys.id, qint64(42));
        QCOMPARE(QString::fromUtf8(record->keys.email()), QStringLiteral("a@b.in"));
    }

    // The name, phone and e-mail the search compares are kept in one text; each reads back
    // alone (a blank inside a name stays the name's), and keys without a lead read empty.
    void contactKeysReadApart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonValue>("email");
        QTest::addColumn<QString>("nameKey");
        QTest::addColumn<QString>("phoneKey");
        QTest::addColumn<QString>("emailKey");
        QTest::newRow("all three") << "Asha RAO" << "+91 98-765" << QJsonValue("A@B.IN")
                                   << "asha rao" << "9198765" << "a@b.in";
        QTest::newRow("no e-mail") << "Ravi" << "12345" << QJsonValue() << "ravi" << "12345" << "";
        QTest::newRow("no phone") << "Meera Shah" << "" << QJsonValue("m@s.in") << "meera shah"
                                  << "" << "m@s.in";
        QTest::newRow("letters beyond ASCII")
            << "\u00C9LODIE \u0936\u094D\u0930\u0940" << "+33 61" << QJsonValue("\u00C9@X.FR")
            << "\u00E9lodie \u0936\u094D\u0930\u0940" << "3361" << "\u00E9@x.fr";
    }
    void contactKeysReadApart()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QJsonValue, email);
        QJsonObject json = leadJson(7, QStringLiteral("NEW"), "2025-03-01T10:00:00Z",
                                    {{"name", name}, {"phone", phone}});
        if (!email.isNull())
            json.insert(QStringLiteral("email"), email);
        const LeadRecordPtr record = LeadRecord::of(Lead::fromJson(json));
        const LeadRowKeys &keys = record->keys;
        QTEST(QString::fromUtf8(keys.name()), "nameKey");
        QTEST(QString::fromUtf8(keys.phone()), "phoneKey");
        QTEST(QString::fromUtf8(keys.email()), "emailKey");

        const LeadRowKeys none;
        QVERIFY(none.name().isEmpty() && none.phone().isEmpty() && none.email().isEmpty());
    }

    // The keys' shared texts are numbers in one table of the process: the same text is the
    // same number wherever (and on whichever thread) it was met, the empty text is none, and
    // texts added from many threads at once, over many of the table's blocks, read back.
    void keyTextsAreOneCopyEach()
    {
        const QByteArray body = answerOf(1500);
        const std::optional<lead_records::Read> read = lead_records::read(body);
        QVERIFY(read);
        const LeadRowKeys &first = read->records.front()->keys;
        const LeadRowKeys &last = read->records.back()->keys;
        QCOMPARE(first.status.text(), QStringLiteral("NEW"));
        QVERIFY(first.status == last.status);
        QCOMPARE(first.status.id(), LeadKeyText(QStringLiteral("NEW")).id());
        QVERIFY(!(first.status == LeadKeyText(QStringLiteral("LOST"))));
        QVERIFY(LeadKeyText(QString()).isEmpty());
        QCOMPARE(LeadKeyText(QString()).text(), QString());

        QList<int> parts(16);
        std::iota(parts.begin(), parts.end(), 0);
        const QList<bool> ok = QtConcurrent::blockingMapped(parts, [](int part) {
            QList<std::pair<quint32, QString>> mine;
            for (int i = 0; i < 400; ++i) {
                const QString text = QStringLiteral("key text %1-%2").arg(part).arg(i);
                mine.append({LeadKeyText::idOf(text), text});
            }
            for (const auto &[id, text] : mine) {
                if (LeadKeyText::fromId(id).text() != text || LeadKeyText::idOf(text) != id)
                    return false;
            }
            return true;
        });
        QVERIFY(std::all_of(ok.cbegin(), ok.cend(), [](bool b) { return b; }));
    }
};

NORVANE_TEST(TstLeadRecords)
#include "tst_lead_records.moc"
