#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/sheet_host.h"
#include "features/employees/access/access_advisor.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

class TstAccessAdvisor : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void scoreBands()
    {
        QCOMPARE(access_advisor::bandColor(85), QColor(0x00B853));
        QCOMPARE(access_advisor::bandColor(84), QColor(0xD97706));
        QCOMPARE(access_advisor::bandColor(59), QColor(0xDC2626));
        QCOMPARE(access_advisor::rulesText({}), QStringLiteral("none — every machine lock is removed"));
    }

    void fixAsksFirstAndRunsOneAtATime()
    {
        m_backend = employees_test::backendWith({}, "root.admin", true);
        const QJsonObject finding{{"severity", "high"}, {"user_id", 5}, {"user", "Ravi"}, {"title", "Locked out"},
                                  {"detail", "d"}, {"action", QJsonObject{{"label", "Unlock"}, {"mac_rules", QJsonArray{}}}}};
        m_backend->on("GET", "/api/auth/login-access/insights/",
                      FakeBackend::json(200, QJsonObject{{"score", 59}, {"summary", "s"}, {"findings", QJsonArray{finding, finding}}}));
        m_backend->on("PATCH", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_backend->on("POST", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_backend->on("PUT", "/api/auth/login-access/5/", FakeBackend::json(200, QJsonObject{{"id", 5}, {"display_name", "Ravi"}}));
        m_fx = employees_test::window();
        QVERIFY(m_fx);
        LoginAccessUser ravi;
        ravi.id = 5;
        MacRule r;
        r.mac = "AA:BB:CC:DD:EE:FF";
        ravi.macRules = {r};
        std::optional<SaveResult> got;
        bool done = false;
        detach([](QWidget *ctx, LoginAccessUser ravi, std::optional<SaveResult> *got, bool *done) -> QCoro::Task<> {
            auto open = AdvisorSheet::open(ctx, true, {ravi});
            *got = co_await std::move(open);
            *done = true;
        }(m_fx->window.get(), ravi, &got, &done));
        AdvisorSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = m_fx->window->findChild<AdvisorSheet *>();
            return sheet && sheet->insights();
        }));
        QVERIFY(waitForText(sheet, "2 finding(s)"));
        detach(sheet->apply(sheet->insights()->findings.first()));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Machine lock now: AA:BB:CC:DD:EE:FF"));
        QVERIFY(showsText(ask, "After this fix: none — every machine lock is removed"));
        // While one fix waits, the other finding's button is off and a second apply does nothing.
        QCOMPARE(sheet->running(), std::optional<qint64>(5));
        for (QPushButton *b : sheet->findChildren<QPushButton *>("advisorApply"))
            if (b->isVisible())
                QVERIFY(!b->isEnabled());
        click(ask, "wfConfirmButton");
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(got);
        int saves = 0;
        for (const auto &req : m_backend->requests())
            if (req.path == "/api/auth/login-access/5/") {
                ++saves;
                QCOMPARE(QJsonDocument::fromJson(req.body).object(), (QJsonObject{{"mac_rules", QJsonArray{}}}));
            }
        QCOMPARE(saves, 1);
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstAccessAdvisor)
#include "tst_access_advisor.moc"
