// The inbox's filters: the query they send, the summary that becomes the report's scope, the
// active chips, and the filters that drop others when they change.

#include "support/norvane_test.h"

#include "features/approvals/models/approvals_inbox_query.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using approvals_inbox::InboxFilters;
using approvals_inbox::PersonRole;
using approvals_inbox::QueryTexts;
using FilterSetup = std::function<void(InboxFilters &)>;
// QTest keeps column values in QVariants, so the function type must be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(FilterSetup)

namespace {

// Values are joined raw, without percent encoding, so expected strings read plainly, as in
// "party_q=Meera Iyer". The order of the pairs is part of what gets compared.
QString inboxQueryText(const QueryTexts &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1Char('&'));
}

QStringList chipTexts(const InboxFilters &f)
{
    QStringList texts;
    for (const auto &chip : f.activeChips())
        texts << chip.text;
    return texts;
}

// The id and the name differ in kind on purpose for the person rows: 42 shows up where a role
// sends the id, "Meera Iyer" where it sends the name.
const QJsonObject kMeera{{"id", 42}, {"name", "Meera Iyer"}, {"is_requester", true}};

} // namespace

class TstInboxQuery : public QObject
{
    Q_OBJECT
private slots:
    // Each row changes a default InboxFilters through its setup, then lists the query, summary and
    // chips that the same state must give. Status and date basis are in every query, even when
    // nothing is filtered.
    void filters_data()
    {
        QTest::addColumn<FilterSetup>("setup");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("chips");

        QTest::newRow("defaults") << FilterSetup([](InboxFilters &) {})
                                  << "status=PENDING&date_basis=requested" << "Pending"
                                  << QStringList();
        QTest::newRow("blank search is no search")
            << FilterSetup([](InboxFilters &f) { f.query = QStringLiteral("   "); })
            << "status=PENDING&date_basis=requested" << "Pending" << QStringList();
        // The one stored text is used two ways: the query gets "SALE-12" without its blanks, while
        // the summary and the chip keep them inside the quotes. A search also brings match=both
        // with it.
        QTest::newRow("search sent trimmed, shown as typed")
            << FilterSetup([](InboxFilters &f) { f.query = QStringLiteral(" SALE-12 "); })
            << "status=PENDING&date_basis=requested&q=SALE-12&match=both"
            << "Pending · Search \" SALE-12 \"" << QStringList{"\" SALE-12 \""};
        // The age is set while the status is still PENDING. Moving to APPROVED clears it, and
        // going back to PENDING must not bring "4-7 d" back.
        QTest::newRow("leaving pending drops the age for good")
            << FilterSetup([](InboxFilters &f) {
                   f.age = QStringLiteral("4-7 d");
                   f.setStatus(QStringLiteral("APPROVED"));
                   f.setStatus(QStringLiteral("PENDING"));
               })
            << "status=PENDING&date_basis=requested" << "Pending" << QStringList();
        // ALL is sent as a value of its own, not by leaving the status out. Unlike PENDING, it
        // counts as a filter and gets a chip.
        QTest::newRow("all statuses")
            << FilterSetup([](InboxFilters &f) { f.setStatus(QStringLiteral("ALL")); })
            << "status=ALL&date_basis=requested" << "All statuses" << QStringList{"Status: ALL"};
        // The chip is removed by its key, "kind:ONBOARDING", not by its shown text. The type only
        // has meaning beside that kind, so onb_type must vanish too while SALE stays.
        QTest::newRow("dropping onboarding drops its type")
            << FilterSetup([](InboxFilters &f) {
                   f.setKind(QStringLiteral("ONBOARDING"), true);
                   f.setKind(QStringLiteral("SALE"), true);
                   f.onbType = QStringLiteral("ASSOCIATE");
                   f.removeChip(QStringLiteral("kind:ONBOARDING"));
               })
            << "status=PENDING&date_basis=requested&kind=SALE" << "Pending · Sale"
            << QStringList{"Sale"};
        // Kinds keep the order they were switched on, so TDS comes before ONBOARDING. The type
        // follows the whole list of kinds rather than standing next to its own.
        QTest::newRow("onboarding type in selection order")
            << FilterSetup([](InboxFilters &f) {
                   f.setKind(QStringLiteral("TDS"), true);
                   f.setKind(QStringLiteral("ONBOARDING"), true);
                   f.onbType = QStringLiteral("INTRODUCER");
               })
            << "status=PENDING&date_basis=requested&kind=TDS,ONBOARDING&onb_type=INTRODUCER"
            << "Pending · TDS + Onboarding · INTRODUCER"
            << QStringList{"TDS", "Onboarding", "INTRODUCER"};
        // The person has an id, yet 42 appears nowhere in the query for this role. In the summary
        // the person comes ahead of the status.
        QTest::newRow("party sends the name only")
            << FilterSetup([](InboxFilters &f) {
                   f.person = kMeera;
                   f.personRole = PersonRole::Party;
               })
            << "status=PENDING&date_basis=requested&party_q=Meera Iyer"
            << "Party: Meera Iyer · Pending" << QStringList{"Party: Meera Iyer"};
        QTest::newRow("approver sends the id")
            << FilterSetup([](InboxFilters &f) {
                   f.person = kMeera;
                   f.personRole = PersonRole::Approver;
               })
            << "status=PENDING&date_basis=requested&actor_id=42"
            << "Approver: Meera Iyer · Pending" << QStringList{"Approver: Meera Iyer"};
        // Choosing the decided basis leaves the status at PENDING. The summary spells out the
        // years, while the shorter chip drops them.
        QTest::newRow("decided range")
            << FilterSetup([](InboxFilters &f) {
                   f.range = qMakePair(QDate(2024, 3, 3), QDate(2024, 3, 9));
                   f.dateBasis = QStringLiteral("decided");
               })
            << "status=PENDING&date_basis=decided&date_from=2024-03-03&date_to=2024-03-09"
            << "Pending · Decided 3 Mar 2024 – 9 Mar 2024" << QStringList{"Decided 3 Mar–9 Mar"};
        // Seven days still belongs to the "4-7 d" choice, so this one starts at 8 and sends no
        // upper bound.
        QTest::newRow("7+ d sends a least age of 8")
            << FilterSetup([](InboxFilters &f) { f.age = QStringLiteral("7+ d"); })
            << "status=PENDING&date_basis=requested&age_min_days=8" << "Pending · Waiting 7+ d"
            << QStringList{"Age: 7+ d"};
        // The lowest choice needs no lower bound, so only age_max_days is sent.
        QTest::newRow("0-1 d sends a most age of 1")
            << FilterSetup([](InboxFilters &f) { f.age = QStringLiteral("0-1 d"); })
            << "status=PENDING&date_basis=requested&age_max_days=1" << "Pending · Waiting 0-1 d"
            << QStringList{"Age: 0-1 d"};
        // The setup order differs from the output order on purpose. The person is set first but
        // follows the kind and type in the query; the search is set before the dates and age, yet
        // comes last in the summary and chips. The type is sent as ASSOCIATE_CLIENT but shown as
        // "Assoc. Reference", and "2-3 d" gives both age bounds.
        QTest::newRow("every filter, in order")
            << FilterSetup([](InboxFilters &f) {
                   f.person = kMeera;
                   f.setKind(QStringLiteral("ONBOARDING"), true);
                   f.onbType = QStringLiteral("ASSOCIATE_CLIENT");
                   f.query = QStringLiteral("acme");
                   f.range = qMakePair(QDate(2025, 1, 1), QDate(2025, 1, 31));
                   f.age = QStringLiteral("2-3 d");
               })
            << "status=PENDING&date_basis=requested&kind=ONBOARDING&onb_type=ASSOCIATE_CLIENT"
               "&requester_id=42&q=acme&match=both&date_from=2025-01-01&date_to=2025-01-31"
               "&age_min_days=2&age_max_days=3"
            << "Requester: Meera Iyer · Pending · Onboarding · Assoc. Reference · Requested 1 Jan "
               "2025 – 31 Jan 2025 · Waiting 2-3 d · Search \"acme\""
            << QStringList{"Requester: Meera Iyer", "Onboarding", "Assoc. Reference",
                           "Requested 1 Jan–31 Jan", "Age: 2-3 d", "\"acme\""};
    }

    void filters()
    {
        QFETCH(FilterSetup, setup);
        QFETCH(QString, query);
        QFETCH(QString, summary);
        QFETCH(QStringList, chips);
        // A fresh object for each row keeps one setup from leaking into the next.
        InboxFilters f;
        setup(f);
        QCOMPARE(inboxQueryText(f.params()), query);
        QCOMPARE(f.summary(), summary);
        QCOMPARE(chipTexts(f), chips);
        // Ties hasFilters to the chips: it must be true exactly when at least one chip is shown.
        QCOMPARE(f.hasFilters(), !chips.isEmpty());
    }

    // Role and date basis alone are no filters; clearing puts them back as well.
    void roleAndBasisAloneAreDefaults()
    {
        InboxFilters f;
        f.personRole = PersonRole::Party;
        f.dateBasis = QStringLiteral("decided");
        // No person is set and no date range either, so the role and the basis have nothing to act
        // on yet.
        QVERIFY(!f.hasFilters());
        // A person and a kind are added so that clear has real filters to drop besides the two
        // settings above. The default query at the end shows that neither of them is left.
        f.person = kMeera;
        f.setKind(QStringLiteral("SALE"), true);
        f.clear();
        QCOMPARE(f.personRole, PersonRole::Requester);
        QCOMPARE(f.dateBasis, QStringLiteral("requested"));
        QCOMPARE(inboxQueryText(f.params()), QStringLiteral("status=PENDING&date_basis=requested"));
    }

    // The report gets the query through a route argument, order kept.
    void queryTravelsAsArgument()
    {
        InboxFilters f;
        // The search holds both "=" and "&", the characters that separate pairs in a query. If the
        // round trip didn't protect them, "a=b&c" would come back cut short or split into extra
        // pairs.
        f.query = QStringLiteral("a=b&c");
        f.setKind(QStringLiteral("SALE"), true);
        QCOMPARE(approvals_inbox::queryFromArg(approvals_inbox::queryToArg(f.params())), f.params());
    }
};
NORVANE_TEST(TstInboxQuery)

#include "tst_inbox_query.moc"
