// How an inbox item reads on its row, and which desk opens it.

#include "support/norvane_test.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/approvals_inbox_item.h"
#include "features/approvals/models/inbox_list_model.h"
#include "features/approvals/widgets/inbox_row_delegate.h"
#include "features/deals/purchase_list_routes.h"
#include "features/payments/payments_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace ai = approvals_inbox;

namespace {

// Flattens the meta block into one string per entry, label=value, with a trailing "!" when the
// entry is highlighted. A single list comparison then covers the labels, the values, the highlight
// and the order together; a late wait of 4 days reads "Waiting=4 days!".
QStringList metaLine(const QJsonObject &item)
{
    QStringList out;
    for (const ai::InboxMeta &m : ai::metaItems(item))
        out << m.label + QLatin1Char('=') + m.value +
                   (m.highlight ? QStringLiteral("!") : QString());
    return out;
}

// The Z marks UTC, so the expected texts come out only if the formatting adds the 5 h 30 min of
// IST: 04:30 becomes 10:00 AM on the same day.
const QString kReqAt = QStringLiteral("2025-03-05T04:30:00Z"); // 5 Mar 2025, 10:00 AM IST

} // namespace

// Checks the pure mapping from an inbox item's JSON to what its row says and which desk it opens,
// with no screen or backend. Functions ending in _data fill a table, and Qt Test runs the function
// of the same name once per table row. The class has no fields, so a case can be added or changed
// without touching the others. The last test covers the list model that hands these row views out.
class TstInboxRows : public QObject
{
    Q_OBJECT
private slots:
    // The second column holds the complete meta block, so an entry that is missing, extra or out
    // of order fails the row.
    void metaBlock_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QStringList>("metas");
        const QString by = QStringLiteral("Requested by=Ravi");
        const QString at = QStringLiteral("Requested at=5 Mar 2025, 10:00 AM");
        // A pending item without age_days. It serves as the base of the age rows and also as a
        // case of its own.
        const QJsonObject pending{{"kind", "SALE"},
                                  {"status", "PENDING"},
                                  {"requested_by", "Ravi"},
                                  {"requested_at", kReqAt}};
        // Works on a copy of the base, so the age rows differ in age_days alone and the base
        // itself stays without an age.
        auto aged = [&](const QJsonValue &age) {
            QJsonObject o = pending;
            o.insert("age_days", age);
            return o;
        };
        // Zero days reads as a word, not as "0 days"; the next two rows settle singular and
        // plural.
        QTest::newRow("age 0") << aged(0) << QStringList{by, at, "Waiting=today"};
        QTest::newRow("age 1") << aged(1) << QStringList{by, at, "Waiting=1 day"};
        QTest::newRow("age 3") << aged(3) << QStringList{by, at, "Waiting=3 days"};
        // With the row above this fixes the edge of the highlight: 3 days is still plain, 4 days
        // is marked.
        QTest::newRow("age 4 is late") << aged(4) << QStringList{by, at, "Waiting=4 days!"};
        // A missing age leaves the Waiting entry out altogether; it is not read as age 0, which
        // would say "today".
        QTest::newRow("pending without age") << pending << QStringList{by, at};
        // A decided item swaps Waiting for the decision entries. The null turnaround_hours drops
        // the TAT entry instead of showing a dash, and 10:00 UTC plus 5 h 30 min gives 03:30 PM.
        QTest::newRow("approved without TAT")
            << QJsonObject{{"kind", "PURCHASE"},
                           {"status", "APPROVED"},
                           {"requested_by", "Ravi"},
                           {"requested_at", kReqAt},
                           {"decided_by", "Anita"},
                           {"decided_at", "2025-03-06T10:00:00Z"},
                           {"turnaround_hours", QJsonValue()}}
            << QStringList{by, at, "Decided by=Anita", "Decided at=6 Mar 2025, 03:30 PM"};
        // Absent names and dates keep their label and show a dash, and so does a date that cannot
        // be parsed ("soon"). The turnaround keeps its fraction: 2.5 reads "2.5 h".
        QTest::newRow("missing texts and unreadable date")
            << QJsonObject{{"kind", "SALE"},
                           {"status", "REJECTED"},
                           {"requested_at", "soon"},
                           {"turnaround_hours", 2.5}}
            << QStringList{"Requested by=—", "Requested at=—", "Decided by=—", "Decided at=—",
                           "TAT=2.5 h"};
        // The TDS kind changes the wording of the same fields: the requester becomes "Deal by" and
        // the decision becomes "Settled". The absent decided_at still gets its line with a dash,
        // and a whole turnaround of 12 is written without decimals.
        QTest::newRow("TDS settlement labels")
            << QJsonObject{{"kind", "TDS"},
                           {"status", "APPROVED"},
                           {"status_label", "SETTLED"},
                           {"requested_by", "Ravi"},
                           {"requested_at", kReqAt},
                           {"decided_by", "Anita"},
                           {"turnaround_hours", 12}}
            << QStringList{"Deal by=Ravi", "Deal approved=5 Mar 2025, 10:00 AM", "Settled by=Anita",
                           "Settled at=—", "TAT=12 h"};
    }

    // List equality looks at length and order as well as at the texts, so nothing needs to be
    // checked entry by entry.
    void metaBlock()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QStringList, metas);
        QCOMPARE(metaLine(item), metas);
    }

    // Expected are the kind badge, the status badge, the detail line and the reason. An empty
    // reason means that the row has none to show.
    void headAndDetail_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");

        // An amount sent as text is parsed like a number, then written with Indian digit grouping
        // and two decimals: 150000.5 becomes 1,50,000.50.
        QTest::newRow("sale amount as text")
            << QJsonObject{{"kind", "SALE"}, {"status", "PENDING"}, {"amount", "150000.5"}}
            << "Sale"
            << "PENDING"
            << "₹1,50,000.50"
            << "";
        // Without an amount key the detail is a dash. The next row has the key with text that is
        // no number, and that counts as zero.
        QTest::newRow("missing amount, unparsable amount")
            << QJsonObject{{"kind", "PURCHASE"}, {"status", "PENDING"}} << "Buy"
            << "PENDING"
            << "—"
            << "";
        QTest::newRow("unreadable amount is zero")
            << QJsonObject{{"kind", "PAYMENT"}, {"status", "PENDING"}, {"amount", "n/a"}}
            << "Payment"
            << "PENDING"
            << "₹0.00"
            << "";
        // For TDS the settlement_source picks the badge, Client or Company, while deal_type adds
        // the second part of the detail. The two are independent, as the next row shows with the
        // other value of both.
        QTest::newRow("client TDS") << QJsonObject{{"kind", "TDS"},
                                                   {"status", "PENDING"},
                                                   {"settlement_source", "CLIENT"},
                                                   {"amount", 1000},
                                                   {"deal_type", "BUY"}}
                                    << "Client TDS"
                                    << "PENDING"
                                    << "₹1,000.00  ·  Buy deal"
                                    << "";
        QTest::newRow("company TDS") << QJsonObject{{"kind", "TDS"},
                                                    {"status", "PENDING"},
                                                    {"settlement_source", "COMPANY"},
                                                    {"amount", 1000},
                                                    {"deal_type", "SALE"}}
                                     << "Company TDS"
                                     << "PENDING"
                                     << "₹1,000.00  ·  Sale deal"
                                     << "";
        // Of 500, 200 is settled, and the 300 in pending_amount is added as still open. It is read
        // from text here. With no deal_type the item is described as a Sale deal.
        QTest::newRow("stamp duty partly settled") << QJsonObject{{"kind", "STAMP_DUTY"},
                                                                  {"status", "PENDING"},
                                                                  {"amount", 500},
                                                                  {"settled_amount", "200"},
                                                                  {"pending_amount", "300"}}
                                                   << "Stamp Duty"
                                                   << "PENDING"
                                                   << "₹500.00  ·  Sale deal  ·  ₹300.00 still open"
                                                   << "";
        // The status_label takes the place of the raw status, so APPROVED is shown as SETTLED.
        // With nothing pending the "still open" part is gone.
        QTest::newRow("stamp duty settled once decided")
            << QJsonObject{{"kind", "STAMP_DUTY"},      {"status", "APPROVED"},
                           {"status_label", "SETTLED"}, {"amount", 500},
                           {"settled_amount", 500},     {"pending_amount", 0}}
            << "Stamp Duty"
            << "SETTLED"
            << "₹500.00  ·  Sale deal"
            << "";
        // Four names are the most that are listed in full; the next row goes one over. Without a
        // party_type_label the edit is called a Client edit.
        QTest::newRow("edit with four fields")
            << QJsonObject{{"kind", "PROFILE_EDIT"},
                           {"status", "PENDING"},
                           {"changed_fields", QJsonArray{"email", "mobile", "address", "pan"}}}
            << "Client/BA Edit"
            << "PENDING"
            << "Client edit  ·  email, mobile, address, pan"
            << "";
        // Of five fields the first four are named and the rest is counted, 5 - 4 = 1, giving "+1
        // more". The PAN is trimmed before it is shown.
        QTest::newRow("edit with five fields and PAN")
            << QJsonObject{{"kind", "PROFILE_EDIT"},
                           {"status", "PENDING"},
                           {"party_type_label", "Associate"},
                           {"pan_no", " ABCDE1234F "},
                           {"changed_fields", QJsonArray{"a", "b", "c", "d", "e"}}}
            << "Client/BA Edit"
            << "PENDING"
            << "Associate edit  ·  a, b, c, d +1 more  ·  PAN ABCDE1234F"
            << "";
        // An empty onboard_as does not blank the text, as the type still supplies "Direct
        // Introducer". The associate product adds nothing to it, whereas the product of the next
        // row is appended.
        QTest::newRow("introducer with an associate product")
            << QJsonObject{{"kind", "ONBOARDING"}, {"status", "PENDING"},    {"onboard_as", ""},
                           {"type", "INTRODUCER"}, {"product", "associate"}, {"pan_no", "PAN1"}}
            << "Onboarding"
            << "PENDING"
            << "Direct Introducer  ·  PAN PAN1"
            << "";
        // The product code is turned into words: underscores become spaces and each word gets a
        // capital, so zz_test_plan reads "Zz Test Plan". It belongs to the introducer text, hence
        // the single spaces around the dot where separate detail parts have two.
        QTest::newRow("introducer with another product") << QJsonObject{{"kind", "ONBOARDING"},
                                                                        {"status", "PENDING"},
                                                                        {"type", "INTRODUCER"},
                                                                        {"product", "zz_test_plan"}}
                                                         << "Onboarding"
                                                         << "PENDING"
                                                         << "Direct Introducer · Zz Test Plan"
                                                         << "";
        // The flag alone is enough for this text; the item carries neither a type nor an
        // onboard_as.
        QTest::newRow("associate reference client") << QJsonObject{{"kind", "ONBOARDING"},
                                                                   {"status", "PENDING"},
                                                                   {"is_associate_client", true}}
                                                    << "Onboarding"
                                                    << "PENDING"
                                                    << "Associate's Reference Client"
                                                    << "";
        // A reason of nothing but spaces is trimmed to empty and so counts as no reason. The next
        // row shows the same trimming around real text.
        QTest::newRow("rejected with blank reason")
            << QJsonObject{{"kind", "SALE"}, {"status", "REJECTED"}, {"reason", "   "}} << "Sale"
            << "REJECTED"
            << "—"
            << "";
        QTest::newRow("rejected with reason")
            << QJsonObject{{"kind", "SALE"}, {"status", "REJECTED"}, {"reason", " Wrong rate "}}
            << "Sale"
            << "REJECTED"
            << "—"
            << "Wrong rate";
        // The item does carry a reason, so it is the status that decides whether the row shows it.
        QTest::newRow("approved never shows a reason")
            << QJsonObject{{"kind", "SALE"}, {"status", "APPROVED"}, {"reason", "noted"}} << "Sale"
            << "APPROVED"
            << "—"
            << "";
        // A kind the inbox has no label for falls back to its raw code, and its amount is still
        // formatted, so the row stays readable.
        QTest::newRow("unknown kind shows its code")
            << QJsonObject{{"kind", "GIFT"}, {"status", "PENDING"}, {"amount", 1}} << "GIFT"
            << "PENDING"
            << "₹1.00"
            << "";
    }

    // The texts are read from the view that InboxRowView::of builds out of the JSON, so wording is
    // tested without painting a row.
    void headAndDetail()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        const InboxRowView view = InboxRowView::of(item);
        QCOMPARE(view.kindLabel, kind);
        QCOMPARE(view.status, status);
        QCOMPARE(view.detail, detail);
        QCOMPARE(view.reason, reason);
    }

    // Only exactly true shows BACKDATED; copy labels by kind and deal side.
    void badgesAndCopyLabels()
    {
        QVERIFY(InboxRowView::of({{"kind", "SALE"}, {"backdated", true}}).backdated);
        // The text "true" is not the JSON boolean, and the badge must not appear for it.
        QVERIFY(!InboxRowView::of({{"kind", "SALE"}, {"backdated", "true"}}).backdated);
        QCOMPARE(ai::codeCopyLabel({{"kind", "SALE"}}), QStringLiteral("Sale code"));
        QCOMPARE(ai::codeCopyLabel({{"kind", "ONBOARDING"}}), QStringLiteral("Party code"));
        // For a payment or a TDS item the deal side decides: a SALE deal gives "Sale code", a BUY
        // deal gives "Deal code".
        QCOMPARE(ai::codeCopyLabel({{"kind", "PAYMENT"}, {"deal_type", "SALE"}}),
                 QStringLiteral("Sale code"));
        QCOMPARE(ai::codeCopyLabel({{"kind", "TDS"}, {"deal_type", "BUY"}}),
                 QStringLiteral("Deal code"));
    }

    // Every badge has room for its whole text on the device it is drawn on.
    void badgesFitTheirText()
    {
        // Text width depends on the font, so the measuring uses the bold tiny font of the inbox
        // look. With another font the comparison below would say nothing about the badges.
        const QFont font =
            approvals_inbox_look::font(approvals_inbox_look::tinyText, theme::weightBold);
        // The texts differ in length and case, as a width that fits a short status can still cut a
        // long one such as "Awaiting finance".
        for (const char *status : {"PENDING", "Approved", "REJECTED", "Awaiting finance"}) {
            InboxRowView view =
                InboxRowView::of({{"kind", "ONBOARDING"}, {"status", status}, {"code", "CL-0451"}});
            // The geometry comes from the view and a plain rectangle, so the badge rectangles can
            // be checked without a list on screen.
            const InboxRowGeometry g = InboxRowGeometry::of(view, QRect(0, 0, 1200, 200));
            pill::Style style;
            // The padding counts toward the size that the text needs, so this value takes part in
            // the comparison.
            style.padding = 8;
            // Both badges go through the same check. The pairs hold copies, and the braced list
            // lives until the loop ends, so the references stay valid.
            for (const auto &[rect, text] :
                 {std::pair{g.status, view.status}, std::pair{g.kindBadge, view.kindLabel}}) {
                QVERIFY2(rect.width() >= pill::sizeFor(font, text, style).width(),
                         qPrintable(text));
            }
        }
    }

    // An item maps to a route and its arguments. An empty argument map is an expectation too: that
    // desk is opened without any.
    void opening_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("args");
        // A payment that names its payment_type opens the group's own desk, with the code, type
        // and status that identify the group.
        QTest::newRow("payment group") << QJsonObject{{"kind", "PAYMENT"},
                                                      {"code", "PG-7"},
                                                      {"payment_type", "PAY"},
                                                      {"status", "APPROVED"}}
                                       << payments_routes::paymentGroupApproval()
                                       << QVariantMap{{payments_routes::argGroupCode(), "PG-7"},
                                                      {payments_routes::argPaymentType(), "PAY"},
                                                      {payments_routes::argStatus(), "APPROVED"}};
        // Without a type the plain payment desk opens instead, and not even the code is passed
        // along.
        QTest::newRow("payment without type")
            << QJsonObject{{"kind", "PAYMENT"}, {"code", "PG-7"}}
            << payments_routes::paymentApproval() << QVariantMap();
        QTest::newRow("onboarding with type")
            << QJsonObject{{"kind", "ONBOARDING"}, {"onboarding_type", "ASSOCIATE"}}
            << notification_routes::onboardingApproval
            << QVariantMap{{crm_desk_routes::argOnboardingType, "ASSOCIATE"}};
        // An empty onboarding_type is treated like a missing one: the desk opens without the
        // argument, not with an empty string.
        QTest::newRow("onboarding without type")
            << QJsonObject{{"kind", "ONBOARDING"}, {"onboarding_type", ""}}
            << notification_routes::onboardingApproval << QVariantMap();
        // JSON numbers are doubles, while the desk's argument is expected as the 64-bit integer
        // 31.
        QTest::newRow("profile edit")
            << QJsonObject{{"kind", "PROFILE_EDIT"}, {"id", 31.0}}
            << notification_routes::editApproval
            << QVariantMap{{notification_routes::argEditRequestId, qint64(31)}};
        // With no id the edit desk still opens, but without the argument, so no made-up id such as
        // 0 is handed over.
        QTest::newRow("profile edit without id")
            << QJsonObject{{"kind", "PROFILE_EDIT"}} << notification_routes::editApproval
            << QVariantMap();
        QTest::newRow("stamp duty") << QJsonObject{{"kind", "STAMP_DUTY"}}
                                    << payments_routes::stampSettlement() << QVariantMap();
        QTest::newRow("tds") << QJsonObject{{"kind", "TDS"}} << payments_routes::tdsSettlement()
                             << QVariantMap();
        QTest::newRow("sale") << QJsonObject{{"kind", "SALE"}} << sales_routes::saleApproval()
                              << QVariantMap();
        // Kinds that have no desk of their own fall back to the purchase approval queue.
        QTest::newRow("unknown kind") << QJsonObject{{"kind", "GIFT"}}
                                      << purchase_list_routes::approvalQueue() << QVariantMap();
    }

    void opening()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, route);
        QFETCH(QVariantMap, args);
        const ai::InboxOpening o = ai::openingFor(item);
        QCOMPARE(o.route, route);
        QCOMPARE(o.args, args);
    }

    void modelServesItsRows()
    {
        InboxListModel model;
        // Attached before the first setItems so that it watches both resets, to two rows and back
        // to none. In QtTest mode a broken model rule is reported as a failure of this test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first code has spaces around it: the row view must return it trimmed. The second
        // item is read back as JSON to show that the raw item stays reachable by row.
        model.setItems({{{"kind", "SALE"}, {"code", " S-1 "}}, {{"kind", "TDS"}}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.view(0).code, QStringLiteral("S-1"));
        QCOMPARE(model.item(1).value("kind").toString(), QStringLiteral("TDS"));
        // Emptying a filled model is a change of its own, with the tester still attached.
        model.setItems({});
        QCOMPARE(model.rowCount(), 0);
    }
};
NORVANE_TEST(TstInboxRows)

#include "tst_inbox_rows.moc"
