/*
 * Sets up and takes down one window per test, wired to a fake backend that answers the calls and
 * records them for later checks. A test calls setUp first, adds its own answers to the backend,
 * then opens a page with openRoute and reads back what was sent. The backend has to exist before
 * the window opens and outlive it, so setUp and tearDown work in opposite orders.
 */
#pragma once

// The window the inbox and report tests run in: a signed-in session against the fake backend,
// the approvals routes, and plain pages standing in for the desks the rows open.

#include "support/fake_backend.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/preferences.h"
#include "features/approvals/approvals_routes.h"
#include "features/deals/purchase_list_routes.h"
#include "features/payments/payments_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <memory>

namespace inbox_test {

inline const QString kQueue = QStringLiteral("/api/crm/approvals/queue/");
inline const QString kPeople = QStringLiteral("/api/crm/approvals/people/");
inline const QString kReport = QStringLiteral("/api/crm/approvals/report/");
inline const QString kExport = QStringLiteral("/api/crm/approvals/report/export/");

inline const QJsonArray kAllKinds{"SALE", "PURCHASE", "PAYMENT", "ONBOARDING", "PROFILE_EDIT",
                                  "STAMP_DUTY", "TDS"};

// Leaving out the kinds allows all seven; a test for a user with fewer rights passes a shorter
// array.
inline QJsonObject queueAnswer(const QJsonArray &results, const QJsonArray &kinds = kAllKinds)
{
    return {{"results", results}, {"allowed_kinds", kinds}};
}

// The query as the server reads it ("+" is a blank, "%2B" a plus).
inline QString queryOf(const RecordedRequest &r)
{
    QStringList parts;
    // Fully encoded items keep "+" and "%2B" apart. The blanks must be put in before percent
    // decoding: "a+b%2Bc" becomes "a b%2Bc", then "a b+c". The other way round, both would end up
    // as blanks.
    for (const auto &[key, value] : r.query.queryItems(QUrl::FullyEncoded)) {
        QString v = value;
        v.replace(QLatin1Char('+'), QLatin1Char(' '));
        parts << key + QLatin1Char('=') + QUrl::fromPercentEncoding(v.toUtf8());
    }
    return parts.join(QLatin1Char('&'));
}

class InboxFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(const QJsonArray &people = {})
    {
        backend = norvane::test::signedInBackend();
        // Stored preferences can outlive a test, so a column choice left by an earlier one would
        // change the table here.
        Preferences::instance().remove(QStringLiteral("table_cols_approval_report_screen_v3"));
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kPeople, FakeBackend::json(200, people));
        open(QSize(1280, 860), [this](Navigator &n) {
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
            registerApprovalsRoutes(n);
        }, QStringLiteral("/home"));
        for (const QString &desk :
             {notification_routes::onboardingApproval, notification_routes::editApproval,
              payments_routes::paymentApproval(), payments_routes::paymentGroupApproval(),
              payments_routes::stampSettlement(), payments_routes::tdsSettlement(),
              sales_routes::saleApproval(), purchase_list_routes::approvalQueue()})
            addBlankRoute(desk);
    }

    void tearDown()
    {
        // The window goes first, so no page is left using a backend that is already destroyed.
        close();
        backend.reset();
    }

    // The queue's requests so far, as decoded queries.
    QStringList queueQueries() const
    {
        QStringList out;
        for (const RecordedRequest &r : backend->requests("GET", kQueue))
            out << queryOf(r);
        return out;
    }

    // T can't be deduced from the arguments, so callers name the page type they expect. The push
    // is detached rather than awaited, and waitForPage supplies the result.
    template <typename T> T *openRoute(const QString &route, const QVariantMap &args = {})
    {
        detach(nav->push(route, args));
        return waitForPage<T>();
    }
};

} // namespace inbox_test
