/*
 * Starts one development server on the fixture data and checks over HTTP that its answers agree
 * with one another and with figures worked out here. The document status page is held against the
 * people table, the payslips against the tax slabs, and the assistant's replies are read through
 * the application's own AssistantReply and AiAction. The server lives for the whole class, so what
 * a test writes, such as a finalised slip or a new leave request, is still there for the tests
 * after it. Tests name the signed-in person on each call, because most checks compare what two
 * people see of one record.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include "core/services/assistant_service.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

using namespace devserver_test;

namespace {

// A body that is not a JSON object, a list for instance, gives an empty object. Lists are
// therefore parsed with array() where they are read, and a refused call shows up as missing values
// in the compares that follow.
QJsonObject json(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// The fixed offset of 19800 seconds keeps the day independent of the machine's own time zone: at
// 20:00 UTC it is already 01:30 of the next day here.
QDate indiaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date();
}

// Income tax of a year's taxable income on the new regime's slabs, with the rebate up to
// 12 lakh and 4 % cess.
double yearTax(double taxable)
{
    // The rebate is a cliff, not a slab. At exactly 1200000 nothing is due, while one rupee more
    // owes the slabs from the bottom: 20000 + 40000 + 0.15, and the cess on top.
    if (taxable <= 1200000)
        return 0;
    // Pairs of a slab's upper end and the rate on the part of the income inside it. They must stay
    // in rising order, since the loop uses the previous top as the next lower end; 1e18 closes the
    // table for whatever income is left.
    const double slabs[][2] = {{400000, 0},     {800000, 0.05},  {1200000, 0.10}, {1600000, 0.15},
                               {2000000, 0.20}, {2400000, 0.25}, {1e18, 0.30}};
    double tax = 0, below = 0;
    for (const auto &[top, rate] : slabs) {
        // For 1500000 the parts are 0, 20000, 40000 and 300000 * 0.15 = 45000, together 105000;
        // with the cess that is 109200 a year, or 9100 a month.
        tax += (std::min(taxable, top) - below) * rate;
        if (taxable <= top)
            break;
        below = top;
    }
    return tax * 1.04;
}

// The finished answer of a streamed question.
QJsonObject doneOf(const Answer &a)
{
    // The stream holds one JSON event per line. Blank lines and lines that are not JSON parse to
    // an empty object, have no type and are passed over.
    for (const QByteArray &raw : a.body.split('\n')) {
        const QJsonObject e = QJsonDocument::fromJson(raw).object();
        if (e.value("type") == "done")
            return e;
    }
    return {};
}

} // namespace

// Screens that only show with data the backend sends: the BA document status page of the CRM
// administrator, the payslip's income tax, and the assistant's drafts, files and expired changes.
class TstDevServerReviewScreens : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;

    // Asks with an empty history, so the answer rests on this question alone. A refused call and a
    // stream that ends without its done event both give an empty object, which the callers'
    // compares then fail on.
    QJsonObject ask(const QByteArray &user, const QString &question)
    {
        const Answer a = call(m_nam, m_server, user, "POST", "/api/ai/assistant/stream/",
                              {{"message", question}, {"history", QJsonArray{}}});
        return a.status == 200 ? doneOf(a) : QJsonObject();
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, and the server's own error text is
        // printed as the reason.
        QVERIFY2(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES), {QStringLiteral("--no-delays")}),
                 m_server.err.constData());
    }

    // The CRM administrator signs in holding the page's right, as the ADMIN role ticks it, and
    // the page lists every associate that opens in its full record, each status recorded by a
    // person of the table on a day that has been.
    void baDocumentStatusIsTheAdministrators()
    {
        const QJsonObject signedIn = json(call(m_nam, m_server, "crm.admin", "POST", "/api/auth/login/",
                                               {{"username", "crm.admin"}, {"password", "x"}}));
        QVERIFY2(signedIn.value("user").toObject().value("permissions").toArray().contains(
                     QJsonValue("view_ba_document_status")),
                 QJsonDocument(signedIn).toJson().constData());
        // The right is looked up a second time in the role list, read by another person, so that
        // the sign-in answer and the role it comes from cannot drift apart.
        bool roleTicks = false;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(call(m_nam, m_server, "root.admin", "GET", "/api/auth/roles/?portal=CRM").body).array())
            roleTicks = roleTicks || (v.toObject().value("name") == "ADMIN" &&
                                      v.toObject().value("permissions").toArray().contains(QJsonValue("view_ba_document_status")));
        QVERIFY(roleTicks);

        const QJsonObject page = json(call(m_nam, m_server, "crm.admin", "GET", "/api/crm/ba-document-status/"));
        const QJsonArray rows = page.value("rows").toArray();
        QVERIFY(rows.size() >= 3);
        QVERIFY(!page.value("options").toArray().isEmpty());
        // The people are read from the fixture files and not over HTTP, which gives the names in
        // the answers an independent source.
        const QHash<QString, QJsonObject> people = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QSet<QString> names;
        for (const QJsonObject &p : people)
            names.insert(p.value("full_name").toString());
        QSet<QString> statuses;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            const QJsonObject full = json(call(m_nam, m_server, "crm.admin", "GET",
                                               QString("/api/crm/customer-full-detail/ASSOCIATE/%1/").arg(r.value("id").toInteger())));
            QCOMPARE(full.value("basic").toObject().value("name"), r.value("name"));
            QVERIFY2(names.contains(r.value("rm_name").toString()), qPrintable(r.value("rm_name").toString()));
            const QString status = r.value("document_status").toString();
            // An empty status is a valid case, an associate nobody has recorded yet. NOT_RECORDED
            // is this test's own word for it, needed so that the set below can demand the case.
            statuses.insert(status.isEmpty() ? QStringLiteral("NOT_RECORDED") : status);
            if (status.isEmpty())
                continue;
            QVERIFY(names.contains(r.value("updated_by").toString()));
            const QDate at = QDate::fromString(r.value("updated_at").toString(), Qt::ISODate);
            // Accepts today and up to 59 days back. The range fails a day still to come as well as
            // a fixed day in the data that no longer moves with the calendar.
            QVERIFY2(at.isValid() && at <= indiaToday() && at.daysTo(indiaToday()) < 60,
                     qPrintable(r.value("updated_at").toString()));
        }
        // Set equality asks for both directions: the three states must all occur in the rows, and
        // a status outside them fails.
        QCOMPARE(statuses, (QSet<QString>{"PARTIALLY_COMPLETE", "FULLY_COMPLETE", "NOT_RECORDED"}));
    }

    // Every slip of the payroll month deducts the income tax its structure sets, the month's
    // share of the year's tax on its pay; someone earns above the threshold and pays it, and
    // their own payslips carry it too.
    void payslipsDeductTheStructuresIncomeTax()
    {
        // addMonths shortens a day the earlier month lacks, so the 31st still lands in the month
        // before and never skips it.
        const QDate month = indiaToday().addMonths(-1);
        const QJsonArray slips = QJsonDocument::fromJson(
            call(m_nam, m_server, "hrms.user", "GET",
                 QString("/api/hrms/payslips/?month=%1&year=%2").arg(month.month()).arg(month.year())).body).array();
        QVERIFY(slips.size() >= 5);
        QSet<qint64> taxed;
        for (const QJsonValue &v : slips) {
            const QJsonObject slip = json(call(m_nam, m_server, "hrms.user", "GET",
                                               QString("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger())));
            const double pay = slip.value("basic").toDouble() + slip.value("hra").toDouble() +
                               slip.value("other_earnings").toDouble();
            // Starts at zero and adds up, so a slip without the tax line counts as a tax of 0 and
            // is compared like the others.
            double tds = 0;
            for (const QJsonValue &d : slip.value("deductions").toArray())
                if (d.toObject().value("label") == "Income Tax (TDS)")
                    tds += d.toObject().value("amount").toDouble();
            // The yearly pay less 75000 is taxed and a twelfth of it rounded to whole rupees. Pay
            // of 150000 gives 1725000 taxable, 145000 from the slabs, 150800 with cess and 12567 a
            // month; pay of 100000 gives 1125000 and no tax.
            QCOMPARE(tds, std::round(yearTax(std::max(0.0, pay * 12 - 75000)) / 12));
            const qint64 employee = slip.value("employee").toInteger();
            QJsonObject inForce;
            // The first structure that started by the payroll month is the one in force, which
            // relies on the list giving the newest first. The dates compare as text because ISO
            // dates sort in calendar order.
            for (const QJsonValue &s : QJsonDocument::fromJson(
                     call(m_nam, m_server, "hrms.user", "GET", QString("/api/hrms/salary-structures/?employee=%1").arg(employee)).body).array())
                if (inForce.isEmpty() && s.toObject().value("effective_from").toString() <= month.toString(Qt::ISODate))
                    inForce = s.toObject();
            QCOMPARE(inForce.value("income_tax").toDouble(), tds);
            const QJsonObject preview = json(call(m_nam, m_server, "hrms.user", "GET",
                                                  QString("/api/hrms/payroll/preview/?employee=%1").arg(employee)))
                                            .value("employee").toObject();
            QCOMPARE(preview.value("net_pay").toDouble(), slip.value("net_pay").toDouble());
            if (tds > 0)
                taxed.insert(employee);
        }
        QVERIFY(!taxed.isEmpty());
        int mineTaxed = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, m_server, "crm.admin", "GET", "/api/hrms/payslips/me/").body).array()) {
            const QJsonObject slip = json(call(m_nam, m_server, "crm.admin", "GET",
                                               QString("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger())));
            // Adds 1 for a tax line on an own slip if that employee was also found taxed in the
            // payroll month, so the count ties both views to the same person.
            for (const QJsonValue &d : slip.value("deductions").toArray())
                mineTaxed += d.toObject().value("label") == "Income Tax (TDS)" && taxed.contains(slip.value("employee").toInteger());
        }
        QVERIFY(mineTaxed >= 2);
    }

    // An employee's own payslips are the ones HR has released: the payroll month's draft joins
    // them once it is finalised.
    void myPayslipsAreTheReleasedOnes()
    {
        // Reads the list anew at each call, which is what lets the same lambda show the state
        // before and after the finalise.
        const auto mine = [&] {
            QHash<qint64, QString> out;
            for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, m_server, "crm.admin", "GET", "/api/hrms/payslips/me/").body).array())
                out.insert(v.toObject().value("id").toInteger(), v.toObject().value("status").toString());
            return out;
        };
        const QHash<qint64, QString> before = mine();
        QVERIFY(before.size() >= 2);
        for (const QString &status : before)
            QVERIFY2(status == "FINALIZED" || status == "PAID", qPrintable(status));
        QCOMPARE(json(call(m_nam, m_server, "hrms.user", "GET", "/api/hrms/payslips/501/")).value("status").toString(), QString("DRAFT"));
        // The draft has to be absent first; otherwise finding it afterwards would not prove that
        // finalising released it.
        QVERIFY(!before.contains(501));
        QCOMPARE(call(m_nam, m_server, "root.admin", "POST", "/api/hrms/payslips/501/finalize/").status, 200);
        // A missing id gives an empty string, so this one compare checks both that the slip has
        // joined the list and that its status changed.
        QCOMPARE(mine().value(501), QString("FINALIZED"));
    }

    // A question that asks for a message gets a draft to one of the asker's own leads, in the
    // channel asked, signed by the asker and never sent.
    void draftsGoToTheAskersLead_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("open");
        // The last column is only the beginning of the link, up to the parameter that carries the
        // message. The encoded text after it is left out of the compare and checked through the
        // draft's own text instead.
        QTest::newRow("WhatsApp") << "Draft a WhatsApp to Anita Desai about the PMS deck" << "whatsapp"
                                  << "https://wa.me/919876543210?text=";
        QTest::newRow("e-mail") << "Write an e-mail to Anita Desai about the PMS deck" << "email"
                                << "mailto:anita.desai@example.in?subject=";
        QTest::newRow("SMS") << "Send an SMS to Anita Desai about the PMS deck" << "sms"
                             << "sms:+919876543210?body=";
    }
    void draftsGoToTheAskersLead()
    {
        QFETCH(QString, question);
        QFETCH(QString, channel);
        QFETCH(QString, open);
        const AssistantReply reply = AssistantReply::fromJson(ask("lms.officer", question));
        QCOMPARE(reply.draftList.size(), 1);
        const AiDraft d = reply.draftList.first();
        QCOMPARE(d.channel, channel);
        QCOMPARE(d.toName, QString("Anita Desai"));
        QCOMPARE(d.phone, QString("919876543210"));
        QCOMPARE(d.email, QString("anita.desai@example.in"));
        QVERIFY2(d.text.contains("the PMS deck") && d.text.contains("Rahul Menon"), qPrintable(d.text));
        // Compares two truths, which covers both directions: an e-mail must have a subject, and a
        // WhatsApp or SMS draft must have none.
        QCOMPARE(d.subject.isEmpty(), channel != "email");
        QVERIFY2(d.openUrl.startsWith(open), qPrintable(d.openUrl));
        // A draft is not a change awaiting confirmation, so nothing may be listed for the user to
        // confirm.
        QVERIFY(reply.pendingActions.isEmpty());
        // The chat keeps the draft with the answer.
        const QJsonArray messages =
            json(call(m_nam, m_server, "lms.officer", "GET", QString("/api/ai/conversations/%1/").arg(*reply.conversationId)))
                .value("messages").toArray();
        QCOMPARE(messages.last().toObject().value("drafts").toArray().size(), 1);
    }

    // "My last payslip" is the asker's newest released slip as a PDF this backend serves; a
    // person with none is told so, with no file.
    void lastPayslipIsServedAsAFile()
    {
        // The first row is taken as the newest slip. The file name expected below is built from
        // its month and year, so a list in another order would fail there.
        const QJsonObject newest =
            QJsonDocument::fromJson(call(m_nam, m_server, "crm.admin", "GET", "/api/hrms/payslips/me/").body).array().first().toObject();
        QVERIFY(!newest.isEmpty());
        const AssistantReply reply = AssistantReply::fromJson(ask("crm.admin", "Send me my last payslip"));
        QCOMPARE(reply.files.size(), 1);
        const AiAttachment file = reply.files.first();
        QCOMPARE(file.name, QString("Payslip_Asha_Rao_%1_%2.pdf").arg(newest.value("month").toInt()).arg(newest.value("year").toInt()));
        QCOMPARE(file.ext, QString("pdf"));
        const QUrl url(file.url);
        // The link must be absolute and point at this very server, whose port is the one the test
        // started; only its path is then fetched.
        QCOMPARE(url.port(), m_server.port);
        QVERIFY(url.path().startsWith("/media/"));
        const Answer served = call(m_nam, m_server, "crm.admin", "GET", url.path());
        QCOMPARE(served.status, 200);
        QVERIFY(served.body.startsWith("%PDF"));
        // The size announced with the file is held against the bytes that arrive, so it cannot be
        // a made-up figure.
        QCOMPARE(file.size, qint64(served.body.size()));

        const AssistantReply none = AssistantReply::fromJson(ask("lms.officer", "Send me my last payslip"));
        QVERIFY(none.files.isEmpty());
        QVERIFY(none.text.contains("not released a payslip"));
    }

    // A change not confirmed in time reads Expired in the log and its chat, and confirming it
    // is refused with the expired action; a fresh one carries its expiry.
    void anUnconfirmedChangeExpires()
    {
        // An id that is not in the list gives an empty string, which no compare below accepts as a
        // status.
        const auto statusIn = [](const QJsonArray &actions, qint64 id) {
            for (const QJsonValue &v : actions)
                if (v.toObject().value("id").toInteger() == id)
                    return v.toObject().value("status").toString();
            return QString();
        };
        QCOMPARE(statusIn(json(call(m_nam, m_server, "crm.admin", "GET", "/api/ai/actions/")).value("actions").toArray(), 3),
                 QString("EXPIRED"));
        const QJsonArray chat = json(call(m_nam, m_server, "crm.admin", "GET", "/api/ai/conversations/3/")).value("messages").toArray();
        QCOMPARE(statusIn(chat.last().toObject().value("actions").toArray(), 3), QString("EXPIRED"));
        // The refusal still carries the action, so a client can redraw it as expired from the
        // answer without reading the log again.
        const Answer refused = call(m_nam, m_server, "crm.admin", "POST", "/api/ai/actions/3/confirm/");
        QCOMPARE(refused.status, 409);
        const AiAction expired = AiAction::fromJson(json(refused).value("action").toObject());
        QCOMPARE(expired.status, QString("EXPIRED"));
        QVERIFY(!expired.resultMessage.isEmpty());
        QCOMPARE(call(m_nam, m_server, "crm.admin", "POST", "/api/ai/actions/3/cancel/").status, 409);

        const QJsonObject fresh = ask("crm.admin", "Apply leave for tomorrow").value("pending_actions").toArray().first().toObject();
        // A missing or unreadable expiry parses to an invalid moment, which is not later than now
        // and so fails here too.
        QVERIFY(QDateTime::fromString(fresh.value("expires_at").toString(), Qt::ISODate) > QDateTime::currentDateTimeUtc());
        QCOMPARE(fresh.value("status").toString(), QString("PENDING"));
    }
};
NORVANE_TEST(TstDevServerReviewScreens)

#include "tst_devserver_review_screens.moc"
