/*
 * Runs the place table and its two suggestion fields against a fake HTTP backend: loading, cities
 * by state, ranking of suggestions, and the keys and errors of real widgets in a shown window.
 * LeadGeo keeps its table in static state, so init() and cleanup() reset it around each test.
 * Lookup and ranking are fed with data directly, while the widget tests go through fieldsWindow(),
 * which loads geoReply() first. A reply has to be registered before a field is built, since a
 * field starts the load by itself.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/session/token_storage.h"
#include "core/widgets/ghost_text_controller.h"
#include "features/leads/services/lead_geo.h"
#include "features/leads/widgets/geo_suggest_field.h"
#include "features/leads/widgets/state_city_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {

const QString kGeoPath = QStringLiteral("/api/leads/geo/");

// Pune sits under two states and must be merged in the full list, Lakshadweep has null in place of
// a list, and Goa mixes a string with the number 403001, which has to come out as text. A state
// added here changes the expected counts below, such as the 4 rows in keys().
QJsonObject geoReply()
{
    return {
        {QStringLiteral("Maharashtra"),
         QJsonArray{QStringLiteral("Pune"), QStringLiteral("Mumbai"), QStringLiteral("Nagpur")}},
        {QStringLiteral("Karnataka"),
         QJsonArray{QStringLiteral("Bengaluru"), QStringLiteral("Mysuru"), QStringLiteral("Pune")}},
        {QStringLiteral("Lakshadweep"), QJsonValue()},
        {QStringLiteral("Goa"), QJsonArray{QStringLiteral("panaji"), 403001}}};
}

} // namespace

class TstPlaceFields : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    // A shown window holding the two fields, the table loaded.
    std::unique_ptr<QWidget> fieldsWindow(StateCityFields **fields)
    {
        m_backend->on("GET", kGeoPath, FakeBackend::json(200, geoReply()));
        auto window = std::make_unique<QWidget>();
        window->resize(700, 500);
        *fields = new StateCityFields(window.get());
        (*fields)->setGeometry(20, 20, 600, 80);
        window->show();
        // QVERIFY can't be used here, since it returns without a value; a null window tells the
        // caller instead. The fields are gone with the window then, so check it before using the
        // pointer.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return {};
        // The fields may have a load under way already; this wait joins it or finds it done, so
        // the tests start with the choices in place.
        await(LeadGeo::load());
        return window;
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_token = makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        // A table left loaded by an earlier test would make load() skip its request and break the
        // counts.
        LeadGeo::reset();
    }

    void cleanup()
    {
        LeadGeo::reset();
        m_backend.reset();
    }

    void loadsOnceWithTheBearerToken()
    {
        m_backend->on("GET", kGeoPath, FakeBackend::json(200, geoReply()));
        // With the reply held, the load is still unfinished when the second field asks, which is
        // the moment a second request could slip out.
        m_backend->hold("GET", kGeoPath);
        // Two fields starting together share one request.
        QWidget host;
        new GeoSuggestField(QStringLiteral("State"), &LeadGeo::states, &host);
        new GeoSuggestField(
            QStringLiteral("City"), [] { return LeadGeo::citiesOf({}); }, &host);
        QVERIFY(m_backend->waitForHeld("GET", kGeoPath, 1));
        m_backend->release("GET", kGeoPath);
        QTRY_VERIFY(LeadGeo::isLoaded());
        await(LeadGeo::load());
        const auto requests = m_backend->requests("GET", kGeoPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Authorization"), ("Bearer " + m_token).toUtf8());
        QCOMPARE(LeadGeo::states().size(), 4);
        QVERIFY(LeadGeo::states().contains(QStringLiteral("Lakshadweep")));
    }

    void failedLoadIsTriedAgain()
    {
        // The backend hands out one reply per request: a server error, valid JSON that is an
        // array, then a good table. A failed load leaves isLoaded() false and the next load() asks
        // again, hence 3 requests in the end.
        m_backend->onSequence("GET", kGeoPath,
                              {FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
                               FakeBackend::bytes(200, "[1, 2]", "application/json"),
                               FakeBackend::json(200, geoReply())});
        await(LeadGeo::load()); // never fails
        QVERIFY(!LeadGeo::isLoaded());
        QVERIFY(LeadGeo::citiesOf(QStringLiteral("Goa")).isEmpty());
        await(LeadGeo::load()); // not an object
        QVERIFY(!LeadGeo::isLoaded());
        await(LeadGeo::load());
        QVERIFY(LeadGeo::isLoaded());
        QCOMPARE(m_backend->requests("GET", kGeoPath).size(), 3);
    }

    void citiesOf_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("cities");
        const QStringList every{"Bengaluru", "Mumbai", "Mysuru", "Nagpur",
                                "Pune",      "panaji", "403001"};
        // The list for a named state keeps the reply's order; the list across states is sorted by
        // code unit instead: 403001, Bengaluru, Mumbai, Mysuru, Nagpur, Pune, panaji.
        QStringList sorted = every;
        std::sort(sorted.begin(), sorted.end());
        QTest::newRow("exact") << "Maharashtra" << QStringList{"Pune", "Mumbai", "Nagpur"};
        QTest::newRow("case and blanks")
            << "  kaRNATaka " << QStringList{"Bengaluru", "Mysuru", "Pune"};
        QTest::newRow("null list") << "Lakshadweep" << QStringList();
        QTest::newRow("numbers as text") << "goa" << QStringList{"panaji", "403001"};
        // A state that isn't in the table gives the cities of all states, the same as no state; a
        // known state with a null list gives none.
        QTest::newRow("unknown state") << "Atlantis" << sorted;
        QTest::newRow("empty state") << "" << sorted;
    }

    void citiesOf()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, cities);
        QVERIFY(LeadGeo::applyBody(QJsonDocument(geoReply()).toJson()));
        QCOMPARE(LeadGeo::citiesOf(state), cities);
        // Upper case sorts before lower case; "Pune" of two states is listed once.
        const QStringList all = LeadGeo::citiesOf({});
        QCOMPARE(all.count(QStringLiteral("Pune")), 1);
        QVERIFY(all.indexOf(QStringLiteral("Pune")) < all.indexOf(QStringLiteral("panaji")));
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList choices{"Karnataka", "Kerala", "Maharashtra", "Arunachal Pradesh",
                                  "Andhra Pradesh"};
        QTest::newRow("empty") << "" << choices;
        // Karnataka drops out, as it has "ar" but no "ra"; Arunachal Pradesh stays because of
        // "Pradesh".
        QTest::newRow("contains only, in choice order")
            << "ra" << QStringList{"Kerala", "Maharashtra", "Arunachal Pradesh", "Andhra Pradesh"};
        // Both names starting with "a" come first, but in choice order, so Arunachal stands before
        // Andhra: neither group is sorted by alphabet.
        QTest::newRow("prefix first") << "a"
                                      << QStringList{"Arunachal Pradesh", "Andhra Pradesh",
                                                     "Karnataka", "Kerala", "Maharashtra"};
        // Blanks and case are ignored, so this text already equals a choice and there is nothing
        // left to suggest.
        QTest::newRow("exact choice in any case") << " KERALA " << QStringList();
        QTest::newRow("no match") << "xyz" << QStringList();
    }

    void suggestions()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QStringList choices{"Karnataka", "Kerala", "Maharashtra", "Arunachal Pradesh",
                                  "Andhra Pradesh"};
        QCOMPARE(GeoSuggestField::suggestionsFor(query, choices), expected);
    }

    void cityFollowsTheState()
    {
        StateCityFields *fields = nullptr;
        auto window = fieldsWindow(&fields);
        QVERIFY(window);
        // The blank and the lower case still resolve to Maharashtra, so the city field offers just
        // its three cities, in the reply's order.
        fields->stateField()->setText(QStringLiteral(" maharashtra"));
        QLineEdit *city = fields->cityField()->lineEdit();
        city->setFocus();
        QTRY_VERIFY(fields->cityField()->isListShown());
        QCOMPARE(fields->cityField()->suggestions(), (QStringList{"Pune", "Mumbai", "Nagpur"}));
        QTest::keyClicks(city, QStringLiteral("n"));
        // Nagpur starts with "n"; Pune merely contains it.
        QCOMPARE(fields->cityField()->suggestions(), (QStringList{"Nagpur", "Pune"}));
        QCOMPARE(fields->cityField()->ghost()->ghost(), QStringLiteral("agpur"));
    }

    void keys()
    {
        StateCityFields *fields = nullptr;
        auto window = fieldsWindow(&fields);
        QVERIFY(window);
        GeoSuggestField *state = fields->stateField();
        QLineEdit *edit = state->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(state->isListShown());
        QCOMPARE(state->suggestions().size(), 4);
        // The first row is highlighted from the start. With 4 rows, Up goes from 0 to 3, Down from
        // 3 to 0, and the second Down to 1, the row that Return takes.
        QCOMPARE(state->highlighted(), 0);
        QTest::keyClick(edit, Qt::Key_Up); // wraps to the last row
        QCOMPARE(state->highlighted(), 3);
        QTest::keyClick(edit, Qt::Key_Down); // and back to the first
        QCOMPARE(state->highlighted(), 0);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), state->suggestions().value(1, edit->text()));
        QVERIFY(!state->isListShown()); // taken: closed until the text changes

        // Escape keeps the list closed until the text is edited again.
        edit->clear();
        QTRY_VERIFY(state->isListShown());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!state->isListShown());
        state->refresh();
        QVERIFY(!state->isListShown());
        QTest::keyClicks(edit, QStringLiteral("k"));
        QVERIFY(state->isListShown());

        // Typing a choice exactly shows no list.
        edit->setText(QStringLiteral("goa"));
        QVERIFY(!state->isListShown());
    }

    void tabAcceptsTheCompletionOnly()
    {
        StateCityFields *fields = nullptr;
        auto window = fieldsWindow(&fields);
        QVERIFY(window);
        QLineEdit *state = fields->stateField()->lineEdit();
        state->setFocus();
        QTRY_VERIFY(state->hasFocus());
        QTest::keyClicks(state, QStringLiteral("Karn"));
        QCOMPARE(fields->stateField()->ghost()->ghost(), QStringLiteral("ataka"));
        // Tab has two meanings: with a completion showing it takes it, "Karn" plus "ataka", and
        // keeps the focus; with none left it is the usual move to the next field.
        QTest::keyClick(state, Qt::Key_Tab);
        QCOMPARE(state->text(), QStringLiteral("Karnataka"));
        QVERIFY(state->hasFocus());
        QVERIFY(!fields->stateField()->isListShown());
        // No completion and no list: Tab moves on.
        QTest::keyClick(state, Qt::Key_Tab);
        QTRY_VERIFY(fields->cityField()->lineEdit()->hasFocus());
    }

    void requiredErrors()
    {
        StateCityFields *fields = nullptr;
        auto window = fieldsWindow(&fields);
        QVERIFY(window);
        QVERIFY(fields->stateField()->errorText().isEmpty());
        // Errors stay hidden until this switch is on; from then on they follow the text at once,
        // and text of blanks alone counts as missing.
        fields->setShowErrors(true);
        QCOMPARE(fields->stateField()->errorText(), QStringLiteral("State is required"));
        QCOMPARE(fields->cityField()->errorText(), QStringLiteral("City is required"));
        fields->stateField()->setText(QStringLiteral("Goa"));
        QVERIFY(fields->stateField()->errorText().isEmpty());
        fields->stateField()->setText(QStringLiteral("   "));
        QCOMPARE(fields->stateField()->errorText(), QStringLiteral("State is required"));
        QCOMPARE(fields->stateField()->findChild<QLabel *>(QStringLiteral("caption"))->text(),
                 QStringLiteral("State *"));
    }
};

NORVANE_TEST(TstPlaceFields)
#include "tst_place_fields.moc"
