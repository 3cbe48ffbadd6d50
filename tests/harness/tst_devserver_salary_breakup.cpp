#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonDocument>
#include <QJsonObject>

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
        QTest::newRow("under the ceiling")
            << "basic=10000&hra=0&gross=10000&pf_applicable=true&esi_applicable=true" << 1200.0
            << 75.0 << true << 1525.0;
        QTest::newRow("Basic 20000 pays PF 1800")
            << "basic=20000&hra=8000&gross=28000&pf_applicable=true&esi_applicable=true" << 1800.0
            << 150.0 << true << 2450.0;
        QTest::newRow("over the ESI limit")
            << "basic=25000&hra=0&gross=25000&pf_applicable=true&esi_applicable=true" << 1800.0
            << 0.0 << false << 1800.0;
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
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        const QJsonObject o = QJsonDocument::fromJson(a.body).object();
        QCOMPARE(o.value("pf_employee").toDouble(), pf);
        QCOMPARE(o.value("pf_employer").toDouble(), pf);
        QCOMPARE(o.value("esi_employee").toDouble(), esi);
        QCOMPARE(o.value("esi_applies").toBool(), esiApplies);
        QCOMPARE(o.value("employer_contribution").toDouble(), employer);
    }
};
NORVANE_TEST(TstDevServerSalaryBreakup)

#include "tst_devserver_salary_breakup.moc"
