/*
 * Asks the development server for salary breakups and checks the provident fund and ESI shares it
 * works out, then checks that salary structures and payslips follow the employee's company. The
 * server is started once and the tests read from it without writing. The breakup cases are rows of
 * a table sent as a query string, while the company test joins the employee list, last month's
 * slips and the structures by employee id.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace devserver_test;

// The development backend's salary breakup: PF stops at ₹1,800 (12% of a ₹15,000 ceiling), as
// the payslips deduct; ESI stops above a ₹21,000 wage.
class TstDevServerSalaryBreakup : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)),
                 m_server.err.constData());
    }

    void breakup_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("pf");
        QTest::addColumn<double>("esi");
        QTest::addColumn<bool>("esiApplies");
        QTest::addColumn<double>("employer");
        // Below both limits the shares are plain percentages: PF is 12 % of 10000 = 1200, ESI is
        // 75 from the employee, and the employer's 1525 is 1200 of PF and 325 of ESI.
        QTest::newRow("under the ceiling")
            << "basic=10000&hra=0&gross=10000&pf_applicable=true&esi_applicable=true" << 1200.0
            << 75.0 << true << 1525.0;
        // The ESI wage here is the Basic of 20000, not the gross of 28000, which would be over the
        // limit. That gives 150 from the employee, and the employer's 2450 is 1800 of PF and 650
        // of ESI.
        QTest::newRow("Basic 20000 pays PF 1800")
            << "basic=20000&hra=8000&gross=28000&pf_applicable=true&esi_applicable=true" << 1800.0
            << 150.0 << true << 2450.0;
        // A wage of 25000 is over the ESI limit although the query asks for the scheme, so
        // esi_applies answers false and the employer's total is the capped PF alone.
        QTest::newRow("over the ESI limit")
            << "basic=25000&hra=0&gross=25000&pf_applicable=true&esi_applicable=true" << 1800.0
            << 0.0 << false << 1800.0;
        // A wage of 20000 would be inside the ESI limit, so the zeros in this row can only come
        // from the two flags.
        QTest::newRow("outside both schemes")
            << "basic=20000&hra=0&gross=20000&pf_applicable=false&esi_applicable=false" << 0.0
            << 0.0 << false << 0.0;
    }
    void breakup()
    {
        QFETCH(QString, query);
        QFETCH(double, pf);
        QFETCH(double, esi);
        QFETCH(bool, esiApplies);
        QFETCH(double, employer);
        QNetworkRequest request(
            m_server.url(QStringLiteral("/api/hrms/salary-structures/breakup/?") + query));
        request.setRawHeader("Authorization", bearerFor("crm.admin"));
        // waitFor runs the event loop until the reply is in, which lets the test read the answer
        // on the next line.
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        const QJsonObject o = QJsonDocument::fromJson(a.body).object();
        QCOMPARE(o.value("pf_employee").toDouble(), pf);
        QCOMPARE(o.value("pf_employer").toDouble(), pf);
        QCOMPARE(o.value("esi_employee").toDouble(), esi);
        QCOMPARE(o.value("esi_applies").toBool(), esiApplies);
        QCOMPARE(o.value("employer_contribution").toDouble(), employer);
    }

    // An employee's company decides their letterhead and schemes: at Brevanta Capital the
    // firm's letterhead, elsewhere the sister company's without PF or ESI. The structure in
    // force, the payroll month's slip and the slip's company say the same as the employee list.
    void structuresAndSlipsFollowTheCompany()
    {
        const auto list = [this](const QString &path) {
            return getJson(m_nam, m_server, "hrms.user", path).array();
        };
        // The employee list is the reference: the company of each slip and structure below is
        // looked up here by employee id, and an unknown id gives an empty name.
        QHash<qint64, QString> company;
        for (const QJsonValue &v : list(QStringLiteral("/api/hrms/employees/")))
            company.insert(v.toObject().value("id").toInteger(),
                           v.toObject().value("organisation_name").toString());
        const QDate today =
            QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date();
        const QDate month = today.addMonths(-1);
        const QJsonArray slips = list(QStringLiteral("/api/hrms/payslips/?month=%1&year=%2")
                                          .arg(month.month())
                                          .arg(month.year()));
        QVERIFY(slips.size() >= 5);
        // Remembers whether someone outside the first company was met, since without such a person
        // the scheme checks in the loop would never run.
        bool sister = false;
        for (const QJsonValue &v : slips) {
            const QJsonObject slip = v.toObject();
            const qint64 employee = slip.value("employee").toInteger();
            const QString org = company.value(employee);
            // The label is kept in a named variable because QVERIFY2 is handed a pointer into it;
            // it tells which employee failed.
            const QByteArray who = (QString::number(employee) + u' ' + org).toUtf8();
            QVERIFY2(!org.isEmpty(), who.constData());
            const bool covered = org.toUpper().startsWith(QLatin1String("BREVANTA CAPITAL"));
            sister = sister || !covered;
            QCOMPARE(slip.value("organisation_name").toString(), org);
            QVERIFY2(slip.value("format").toString() == (covered ? "BREVANTA" : "QUELLMAR"),
                     who.constData());
            QJsonObject inForce;
            // The structure in force is judged by today, not by the slip's month. The first one
            // already started wins, so the list has to come newest first.
            for (const QJsonValue &s :
                 list(QStringLiteral("/api/hrms/salary-structures/?employee=%1").arg(employee)))
                if (inForce.isEmpty() &&
                    s.toObject().value("effective_from").toString() <= today.toString(Qt::ISODate))
                    inForce = s.toObject();
            QVERIFY2(!inForce.isEmpty(), who.constData());
            // Only the people outside are held to a rule here. For the covered ones either setting
            // of the two flags is accepted.
            if (!covered) {
                QVERIFY2(!inForce.value("pf_applicable").toBool(), who.constData());
                QVERIFY2(!inForce.value("esi_applicable").toBool(), who.constData());
            }
        }
        QVERIFY(sister); // the sister company's case is in the story too
    }
};
NORVANE_TEST(TstDevServerSalaryBreakup)

#include "tst_devserver_salary_breakup.moc"
