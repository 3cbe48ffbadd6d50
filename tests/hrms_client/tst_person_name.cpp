/*
 * Pins the small text and look rules that the HRMS pages have in common, in two test classes. The
 * first covers people (name, label, e-mail line, initials, search text) and files (extension, icon
 * and colour, size line). The second covers time since joining, month names, colours picked from
 * text and the header gradient. The functions are called directly with fixed inputs, the current
 * time included, so results do not depend on the day of the run.
 */
#include "support/norvane_test.h"

#include "features/hrms_client/models/my_space_text.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/models/picked_file.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace person_name;

namespace {

// A person from compact JSON; "absent" gives no person.
Person personOf(const QString &json)
{
    // The word is a marker, not JSON. It lets a row tell "no person at all" from an empty object,
    // which give different search texts.
    if (json == QLatin1String("absent"))
        return std::nullopt;
    // Text that does not parse yields an empty object, so a mistyped row would behave like the
    // "empty object" row rather than stop the test.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace

// The naming rules every HRMS list shares: name, label, search text, e-mail line, initials.
class TstPersonName : public QObject
{
    Q_OBJECT
private slots:
    void naming_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("haystack");

        // The search text is name, login and code in lower case, joined by single spaces. An empty
        // part still leaves its space, which explains the odd blanks in the rows below.
        QTest::newRow("trimmed full name")
            << R"({"full_name":"  Asha Rao ","username":"asha@x.in","employee_code":"E7"})"
            << "Asha Rao"
            << "Asha Rao (E7)"
            << "asha@x.in"
            << "AR"
            << "asha rao asha@x.in e7";
        // The login stands in for the name, so the e-mail line stays empty rather than repeat it.
        // The search text uses the real, blank name, hence its leading space. The initials come
        // from the whole login split at its separators: the first part gives R and the last part,
        // "in", gives I.
        QTest::newRow("blank full name falls back to login")
            << R"({"full_name":"   ","username":"Ravi.K@x.in"})"
            << "Ravi.K@x.in"
            << "Ravi.K@x.in"
            << ""
            << "RI"
            << " ravi.k@x.in ";
        QTest::newRow("only a user name: no e-mail line") << R"({"username":"neha_s"})"
                                                          << "neha_s"
                                                          << "neha_s"
                                                          << ""
                                                          << "NS"
                                                          << " neha_s ";
        // The code is trimmed before it is judged, so spaces add neither brackets to the label nor
        // text to the search.
        QTest::newRow("code of spaces has no brackets")
            << R"({"full_name":"Meera","employee_code":"  "})"
            << "Meera"
            << "Meera"
            << ""
            << "M"
            << "meera  ";
        QTest::newRow("three words take first and last") << R"({"full_name":"anil kumar verma"})"
                                                         << "anil kumar verma"
                                                         << "anil kumar verma"
                                                         << ""
                                                         << "AV"
                                                         << "anil kumar verma  ";
        // A code sent as a JSON number is turned into text. A one-word name gives a single
        // initial.
        QTest::newRow("numeric code") << R"({"full_name":"Zed","employee_code":42})"
                                      << "Zed"
                                      << "Zed (42)"
                                      << ""
                                      << "Z"
                                      << "zed  42";
        // Splitting at separators leaves no parts here, so the initials fall back to "?" although
        // the name itself is not empty.
        QTest::newRow("only separators") << R"({"full_name":"._-"})"
                                         << "._-"
                                         << "._-"
                                         << ""
                                         << "?"
                                         << "._-  ";
        QTest::newRow("empty object") << R"({})"
                                      << ""
                                      << ""
                                      << ""
                                      << "?"
                                      << "  ";
        // The search text is empty, where an empty object gives two spaces, the joints between its
        // three empty parts.
        QTest::newRow("absent person") << "absent"
                                       << ""
                                       << ""
                                       << ""
                                       << "?"
                                       << "";
    }

    void naming()
    {
        QFETCH(QString, person);
        const Person p = personOf(person);
        // QTEST fetches the expected value from the column named in its second argument, so only
        // the input needs a QFETCH.
        QTEST(personName(p), "name");
        QTEST(personLabel(p), "label");
        QTEST(personEmail(p), "email");
        QTEST(personInitials(p), "initials");
        QTEST(personHaystack(p), "haystack");
        QCOMPARE(personSortKey(p), personName(p).toLower());
    }

    void nameKeysAndFallback()
    {
        const Person p = QJsonObject{{"name", " Dev "}, {"login", "dev@x.in"}};
        QCOMPARE(personName(p, "name", "login"), "Dev");
        QCOMPARE(personName(QJsonObject{{"login", "dev@x.in"}}, "name", "login"), "dev@x.in");
        // The fourth argument is used only when neither key gives a name. An absent person, as in
        // the next check, ends there too.
        QCOMPARE(personName(QJsonObject{}, "name", "login", "Unknown"), "Unknown");
        QCOMPARE(personName(std::nullopt, "full_name", "username", "—"), "—");
    }

    void fileExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        // The query has to be cut off before the last dot is looked for, otherwise this would give
        // "b". The result is put in lower case.
        QTest::newRow("query after the name") << "https://h/media/Offer.PDF?token=a.b"
                                              << "pdf";
        // Only the part after the last slash counts, so the dot in the folder name is not taken
        // for the start of an extension.
        QTest::newRow("dot only in a folder") << "/media/v1.2/scan"
                                              << "";
        QTest::newRow("double extension") << "backup.tar.GZ"
                                          << "gz";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fileExtension()
    {
        QFETCH(QString, path);
        QTEST(hrms_document_ui::hrmsFileExtension(path), "ext");
    }

    void fileLook_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<uint>("color");
        // A missing file wins over its extension: "pdf" still gets the broken-link icon.
        QTest::newRow("no file") << "pdf" << false << "link_off" << 0xFF64748Bu;
        QTest::newRow("pdf") << "pdf" << true << "picture_as_pdf" << 0xFFDC2626u;
        QTest::newRow("docx") << "docx" << true << "description" << 0xFF2563EBu;
        QTest::newRow("webp") << "webp" << true << "image" << 0xFF0891B2u;
        // The extension is expected in lower case, as hrmsFileExtension returns it. A caller
        // passing raw text gets the general file icon.
        QTest::newRow("upper case is not matched")
            << "PDF" << true << "insert_drive_file" << 0xFF004B93u;
        QTest::newRow("none") << "" << true << "insert_drive_file" << 0xFF004B93u;
    }

    void fileLook()
    {
        QFETCH(QString, ext);
        QFETCH(bool, hasFile);
        const auto look = hrms_document_ui::hrmsFileLook(ext, hasFile);
        QTEST(look.icon, "icon");
        QTEST(uint(look.color.rgba()), "color");
    }

    void pickedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("details");
        QTest::newRow("1023 bytes") << "a.pdf" << qint64(1023) << "PDF · 1023 B";
        QTest::newRow("1024 bytes") << "a.docx" << qint64(1024) << "DOCX · 1 KB";
        // The unit is chosen from the byte count before rounding: 1048575 is still below a
        // megabyte, and its 1023.999 KB rounds to 1024 KB. One byte more switches to MB with one
        // decimal.
        QTest::newRow("just under a megabyte") << "a.png" << qint64(1048575) << "PNG · 1024 KB";
        QTest::newRow("1 MB") << "scan.PDF" << qint64(1048576) << "PDF · 1.0 MB";
        // Without a dot the whole name stands in for the type, unlike hrmsFileExtension, which
        // gives an empty text.
        QTest::newRow("no dot: whole name") << "Readme" << qint64(10) << "README · 10 B";
    }

    void pickedFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        // The extra parentheses are needed because the comma inside the braces would otherwise
        // split the macro's arguments.
        QTEST((PickedFile{name, size}.details()), "details");
    }
};
NORVANE_TEST(TstPersonName)

// Tenure and month names of the employee's own pages, and the fixed colours of the family.
class TstMySpaceText : public QObject
{
    Q_OBJECT
private slots:
    void tenure_data()
    {
        QTest::addColumn<QJsonValue>("joined");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime mar14(QDate(2025, 3, 14), QTime(10, 0));
        QTest::newRow("absent") << QJsonValue() << mar14 << "";
        QTest::newRow("not a date") << QJsonValue("soon") << mar14 << "";
        // A joining date in the future gives no text, the same as a missing or unreadable one.
        QTest::newRow("tomorrow") << QJsonValue("2025-03-15") << mar14 << "";
        QTest::newRow("today") << QJsonValue("2025-03-14") << mar14 << "Joined today";
        // One full day still reads "Joined today"; counting in days starts at two.
        QTest::newRow("yesterday") << QJsonValue("2025-03-13") << mar14 << "Joined today";
        QTest::newRow("two days") << QJsonValue("2025-03-12") << mar14 << "2 days";
        // 15 February to 14 March is 13 + 14 = 27 days. The month is complete only when the same
        // day of the month comes round, as in the next row.
        QTest::newRow("one day short of a month") << QJsonValue("2025-02-15") << mar14 << "27 days";
        QTest::newRow("one month")
            << QJsonValue("2025-02-15") << QDateTime(QDate(2025, 3, 15), QTime(9, 0)) << "1 mo";
        // From 1 January 2024 to 15 March 2025 is one year, two months and 14 days; the leftover
        // days are dropped.
        QTest::newRow("years and months")
            << QJsonValue("2024-01-01") << QDateTime(QDate(2025, 3, 15), QTime(9, 0))
            << "1 yr 2 mos";
        // A zero month part is left out, and both units take a plural from two upwards.
        QTest::newRow("whole years")
            << QJsonValue("2024-01-01") << QDateTime(QDate(2026, 1, 1), QTime(9, 0)) << "2 yrs";
        QTest::newRow("date-time text") << QJsonValue("2024-12-01T08:30:00")
                                        << QDateTime(QDate(2025, 1, 2), QTime(9, 0)) << "1 mo";
        // Moments count India calendar days (23:30 on the 11th to 00:30 on the 14th), on any
        // machine zone.
        QTest::newRow("moments, India days")
            << QJsonValue("2025-03-11T18:00:00Z")
            << QDateTime(QDate(2025, 3, 13), QTime(19, 0), Qt::UTC) << "3 days";
        // 19:00 UTC is 00:30 on the 15th in India, while now is 17:30 on the 14th there. Counted
        // in UTC both fall on the 14th and the text would wrongly be "Joined today".
        QTest::newRow("joined tomorrow in India")
            << QJsonValue("2025-03-14T19:00:00Z")
            << QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC) << "";
    }

    void tenure()
    {
        QFETCH(QJsonValue, joined);
        QFETCH(QDateTime, now);
        QTEST(my_space_ui::msTenure(joined, now), "text");
    }

    void monthName_data()
    {
        QTest::addColumn<QJsonValue>("month");
        QTest::addColumn<QString>("text");
        QTest::newRow("3") << QJsonValue(3) << "March";
        // A number sent as text is read as a number before the month is looked up.
        QTest::newRow("text 3") << QJsonValue("3") << "March";
        // A number outside the twelve months comes back as its own digits, so the page still shows
        // what was sent.
        QTest::newRow("13") << QJsonValue(13) << "13";
        // A default QJsonValue is JSON null, and it comes out as the word "null", not as an empty
        // text. Callers that want a blank must check for it first.
        QTest::newRow("absent") << QJsonValue() << "null";
        QTest::newRow("word") << QJsonValue("May") << "May";
    }

    void monthName()
    {
        QFETCH(QJsonValue, month);
        QTEST(my_space_ui::msMonthName(month), "text");
    }

    void tint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("color");
        // Pins actual colours, since a change in how text maps to them would recolour everything
        // already on show. The empty text has a colour too.
        QTest::newRow("empty") << "" << 0xFF2563EBu;
        QTest::newRow("a") << "a" << 0xFF7C3AEDu;
        QTest::newRow("abc") << "abc" << 0xFF0E9F6Eu;
    }

    void tint()
    {
        QFETCH(QString, text);
        QTEST(uint(Wf::tint(text).rgba()), "color");
        QCOMPARE(Wf::tint(text + "x"), Wf::tint(text + "x")); // stable for equal texts
    }

    void auroraShift()
    {
        QCOMPARE(orgAurora(0), orgAurora());
        QCOMPARE(orgAurora().begin, QPointF(-1, -1));
        QCOMPARE(orgAurora().end, QPointF(1, 1));
        // The shift is added to the x of both ends and leaves y alone, so the gradient slides
        // sideways without changing its length or slope.
        QCOMPARE(orgAurora(-1).begin, QPointF(-2, -1));
        QCOMPARE(orgAurora(-1).end, QPointF(0, 1));
        QCOMPARE(orgAurora(1).begin, QPointF(0, -1));
        QCOMPARE(orgAurora(1).end, QPointF(2, 1));
        // Laid on a 200 x 100 box, no shift runs corner to corner.
        const QLinearGradient g = orgAurora().gradientFor(QRectF(0, 0, 200, 100));
        // The ends are given in units from -1 to 1 across the box. On a width of 200, -1 lands at
        // 0 and 1 at 200; on a height of 100, at 0 and 100.
        QCOMPARE(g.start(), QPointF(0, 0));
        QCOMPARE(g.finalStop(), QPointF(200, 100));
        QCOMPARE(g.stops().size(), 3);
        // The middle of the three stops sits past the halfway point, so the first blend takes up
        // more of the box than the second.
        QCOMPARE(g.stops().at(1).first, 0.62);
    }
};
NORVANE_TEST(TstMySpaceText)

#include "tst_person_name.moc"
