/*
 * Drives the introducer search from the service call up to the picker field and its dialog,
 * against a fake HTTP backend. A test sets the backend's answers first, then builds the field,
 * opens its dialog by a click and types; the field's searches go through the real ClientService
 * function. Holding and releasing replies fixes the order in which answers arrive, so late ones
 * can be tested without relying on timing. Window, backend and token are members that init() and
 * cleanup() renew around each test and data row.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/session/token_storage.h"
#include "features/crm_client/services/client_service.h"
#include "features/sheet_kit/widgets/introducer_picker_field.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::child;
using norvane::test::typeText;

namespace {

// Answers, holds and counts in the backend are looked up by this path without the query, so one
// entry covers searches for different texts.
const QString kSearch = QStringLiteral("/api/introducers/search/");

QJsonObject introducer(int id, const QString &name, const QString &code)
{
    return {{"id", id}, {"name", name}, {"introducer_code", code}};
}

// Gives the search text as the user typed it, so that tests can compare it without minding the
// encoding.
QString queryOf(const RecordedRequest &r)
{
    return r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

} // namespace

class TstIntroducerPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Owns the field, which becomes its child through the layout. Another makeField() call
    // destroys the earlier window and field.
    std::unique_ptr<QWidget> m_window;
    QString m_token;

    // Returns null if the window is not exposed in time, so callers check the result before they
    // use it. The window has to be on screen because later checks use isVisible(), which is false
    // for a child of a hidden window.
    IntroducerPickerField *makeField()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(500, 200);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *field = new IntroducerPickerField(&ClientService::searchIntroducers);
        field->setSearchDelay(0); // the pause ends once the typed keys have been taken in
        layout->addWidget(field);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get()) ? field : nullptr;
    }

    // Clicks the field as a user would and waits for the dialog by its object name. The name hides
    // norvane::test::openDialog() within this class, so that helper has to be called with its full
    // name.
    QDialog *openDialog(IntroducerPickerField *field)
    {
        norvane::test::click(field);
        return norvane::test::waitForDialog(QStringLiteral("introducerSearchDialog"));
    }

    // Reads what the user can see, not just what the model holds: a hidden list counts as no
    // names, even if rows of an earlier search are still in it.
    static QStringList shownNames(QDialog *dialog)
    {
        auto *list = child<QListView>(dialog, QStringLiteral("introducerResults"));
        QStringList names;
        if (!list->isVisible())
            return names;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            names << list->model()->index(r, 0).data().toString();
        return names;
    }

    static bool spinning(QDialog *dialog)
    {
        return child<QWidget>(dialog, QStringLiteral("introducerSpinner"))->isVisible();
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // Has to follow the creation of the backend, whose address it takes, and come before a
        // test sends its first search.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // Kept in a member so that a test can compare it with the Authorization header that was
        // sent.
        m_token = norvane::test::makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
    }

    // The window goes first, so that no field outlives the backend its searches are sent to.
    void cleanup()
    {
        m_window.reset();
        m_backend.reset();
    }

    void searchSendsAnEncodedQueryAndReadsRows()
    {
        // Three entries, two of them usable: the first has an extra "phone", the second is no
        // object, and the third has its id as text and no code.
        const QJsonArray rows{
            QJsonObject{{"id", 5}, {"name", "Asha"}, {"introducer_code", "IN-5"}, {"phone", "999"}},
            QStringLiteral("junk"), QJsonObject{{"id", "7"}, {"name", "Ravi"}}};
        m_backend->on("GET", kSearch, FakeBackend::json(200, rows));

        const QString typed = QStringLiteral("a+b&c #d%");
        const json::ListResult<QVariantMap> answer = await(ClientService::searchIntroducers(typed));
        // Refers into answer, which has to stay alive as long as found is used.
        const QList<QVariantMap> &found = answer.items;

        const RecordedRequest sent = m_backend->requests("GET", kSearch).first();
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        // Nothing of the text leaks out of the parameter; "+" is not read as a blank.
        QCOMPARE(sent.query.query(QUrl::FullyEncoded), QStringLiteral("q=a%2Bb%26c%20%23d%25"));
        // This check alone would miss a bare "+", since QUrlQuery does not turn it into a blank
        // when decoding. That is why the encoded form is compared as well.
        QCOMPARE(queryOf(sent), typed);

        QCOMPARE(found.size(), 2);
        // QVariantMap keeps its keys sorted, hence this order. "phone" is gone: a row keeps just
        // the three known keys.
        QCOMPARE(found.at(0).keys(), (QStringList{"id", "introducer_code", "name"}));
        QCOMPARE(found.at(0).value("id").toLongLong(), 5);
        QCOMPARE(found.at(0).value("introducer_code").toString(), QStringLiteral("IN-5"));
        // A missing code reads as null, and the row still counts as found. Only "junk" is skipped,
        // which gives 2 found and 1 skipped out of 3.
        QVERIFY(found.at(1).value("introducer_code").isNull());
        QCOMPARE(answer.skipped, 1);

        // Any 2xx answer is read.
        m_backend->on("GET", kSearch,
                      FakeBackend::json(203, QJsonArray{introducer(8, "Ravi", "")}));
        QCOMPARE(await(ClientService::searchIntroducers(QStringLiteral("rav"))).items.size(), 1);
    }

    // Answers that cannot be read are left out and the dialog says how many.
    void unreadableAnswersAreCounted()
    {
        m_backend->onSequence(
            "GET", kSearch,
            {FakeBackend::json(200, QJsonArray{introducer(1, "Asha", "IN-1"), 5, "junk"}),
             FakeBackend::json(200, QJsonArray{introducer(2, "Ashok", "IN-2")})});
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QDialog *dialog = openDialog(field);
        QVERIFY(dialog);
        auto *input = child<QLineEdit>(dialog, QStringLiteral("introducerSearch"));
        auto *note = child<QLabel>(dialog, QStringLiteral("introducerNote"));

        // "a" and "as" are too short to search, so the whole word sends one request and takes the
        // first answer of the sequence. A search sent too early would use up an answer and shift
        // the rest.
        typeText(input, QStringLiteral("ash"));
        QTRY_COMPARE(shownNames(dialog), QStringList{"Asha"});
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("2 results could not be read and were left out."));

        // Makes the text "asho" and fetches the second answer. It has no unreadable entries, so
        // the note of the first search has to disappear.
        QTest::keyClick(input, 'o');
        QTRY_COMPARE(shownNames(dialog), QStringList{"Ashok"});
        QVERIFY(!note->isVisible());
    }

    // A refusal tells the server's message, else the status; the body itself is never shown.
    void searchFailureCarriesStatus()
    {
        m_backend->on("GET", kSearch, FakeBackend::bytes(500, "server down", "text/plain"));
        try {
            await(ClientService::searchIntroducers(QStringLiteral("ash")));
            // Reached only if the call did not throw; without it a search that wrongly succeeded
            // would pass the test.
            QFAIL("a 500 answer must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Search introducers failed (500)"));
        }
        // This answer replaces the plain text one. Its JSON "detail" becomes the message, whereas
        // "server down" above gave way to the text with the status.
        m_backend->on("GET", kSearch,
                      FakeBackend::json(503, QJsonObject{{"detail", "Search is paused"}}));
        try {
            await(ClientService::searchIntroducers(QStringLiteral("ash")));
            QFAIL("a 503 answer must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Search is paused"));
        }
    }

    void fieldText_data()
    {
        // The table marks a missing value by 0 or a null string, and fieldText() turns these into
        // std::nullopt. "" is not null, so the "id without code" row passes a code that is present
        // but empty.
        QTest::addColumn<qint64>("id");    // 0: none
        QTest::addColumn<QString>("name"); // null: none
        QTest::addColumn<QString>("code"); // null: none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("clearShown");

        QTest::newRow("id, name and code") << qint64(5) << "Asha"
                                           << "IN-5"
                                           << "Asha (IN-5)" << true;
        QTest::newRow("id without code") << qint64(5) << "Asha"
                                         << ""
                                         << "Asha" << true;
        QTest::newRow("id alone") << qint64(5) << QString() << QString() << "" << true;
        // Without an id the code is left out and there is nothing to clear, even though a name is
        // shown. With an id alone it is the other way round: no text, but a clear button.
        QTest::newRow("name without id") << qint64(0) << "Asha"
                                         << "IN-5"
                                         << "Asha" << false;
        QTest::newRow("blank name")
            << qint64(0) << "  " << QString() << "Search Introducer" << false;
        QTest::newRow("markup stays text")
            << qint64(9) << "<b>Asha</b>" << QString() << "<b>Asha</b>" << true;
    }

    void fieldText()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(bool, clearShown);
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        field->setIntroducer(id ? std::optional<qint64>(id) : std::nullopt,
                             name.isNull() ? std::nullopt : std::optional<QString>(name),
                             code.isNull() ? std::nullopt : std::optional<QString>(code));
        auto *text = child<QLabel>(field, QStringLiteral("introducerText"));
        // Plain text format keeps a name such as "<b>Asha</b>" from being rendered as markup;
        // comparing text() alone would not reveal that.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), shown);
        QCOMPARE(child<QToolButton>(field, QStringLiteral("introducerClear"))->isVisible(),
                 clearShown);
        // The icon and the clear button take turns: exactly one of them is visible in each row.
        QCOMPARE(child<QLabel>(field, QStringLiteral("introducerSearchIcon"))->isVisible(),
                 !clearShown);
    }

    void searchesAfterThreeCharactersAndAPause()
    {
        m_backend->on("GET", kSearch,
                      FakeBackend::json(200, QJsonArray{introducer(5, "Asha <i>Rao</i>", "IN-5")}));
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QSignalSpy selected(field, &IntroducerPickerField::selected);
        QDialog *dialog = openDialog(field);
        QVERIFY(dialog);
        auto *input = child<QLineEdit>(dialog, QStringLiteral("introducerSearch"));

        // Two letters between blanks: nothing is searched once the pause is over.
        typeText(input, QStringLiteral(" as "));
        QVERIFY(child<QLabel>(dialog, QStringLiteral("introducerNote"))->isVisible());
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("introducerMessage"))->text(),
                 QStringLiteral("Start typing to search"));
        // Lets the zero delay run out, so that a search wrongly started for " as " would be sent
        // now and show up in the request count below.
        QCoreApplication::processEvents();

        // Three letters then two more within the pause: one search with all five.
        typeText(input, QStringLiteral("ash"));
        QTest::keyClicks(input, QStringLiteral("ak"));
        QVERIFY(m_backend->waitForReplies("GET", kSearch, 1));
        QTRY_COMPARE(shownNames(dialog), QStringList{"Asha <i>Rao</i>"});
        // Counts all requests since the backend was created, so it also proves that " as " sent
        // nothing.
        QCOMPARE(m_backend->requestCount(), 1);
        QCOMPARE(queryOf(m_backend->requests().first()), QStringLiteral("ashak"));

        auto *list = child<QListView>(dialog, QStringLiteral("introducerResults"));
        // Item views take mouse events on their viewport, and visualRect() is given in its
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toMap().value("introducer_code").toString(),
                 QStringLiteral("IN-5"));
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(field->shownText(), QStringLiteral("Asha <i>Rao</i> (IN-5)"));
        QCOMPARE(field->introducerId(), std::optional<qint64>(5));
    }

    void anOlderAnswerNeverReplacesANewerOne()
    {
        m_backend->onHandler("GET", kSearch, [](const RecordedRequest &r) {
            if (queryOf(r) == QLatin1String("asha"))
                return FakeBackend::json(200, QJsonArray{introducer(1, "Asha", "IN-1")});
            return FakeBackend::json(200, QJsonArray{introducer(2, "Ravi", "IN-2")});
        });
        // Holds back replies to "asha" alone, so a search for "ravi" sent later can be answered
        // first.
        const auto holdAsha = [this] {
            m_backend->hold("GET", kSearch, [](const RecordedRequest &r) {
                return queryOf(r) == QLatin1String("asha");
            });
        };
        holdAsha();
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QDialog *dialog = openDialog(field);
        QVERIFY(dialog);
        auto *input = child<QLineEdit>(dialog, QStringLiteral("introducerSearch"));

        typeText(input, QStringLiteral("asha"));
        // Waits until the first search has reached the backend. Typing on before that could
        // replace it within the pause, and there would be no older answer to test.
        QVERIFY(m_backend->waitForHeld("GET", kSearch, 1));
        QVERIFY(spinning(dialog));
        typeText(input, QStringLiteral("ravi"));
        QVERIFY(m_backend->waitForRequests(2));
        QTRY_COMPARE(shownNames(dialog), QStringList{"Ravi"});
        // The answer to "asha" arrives after the newer one.
        m_backend->release("GET", kSearch);
        // Replies are counted over the whole test: two here, three after the second round.
        QVERIFY(m_backend->waitForReplies("GET", kSearch, 2));
        QCOMPARE(shownNames(dialog), QStringList{"Ravi"});
        QVERIFY(!spinning(dialog));

        // Deleting back below three characters drops what is still on its way.
        holdAsha();
        typeText(input, QStringLiteral("asha"));
        QVERIFY(m_backend->waitForHeld("GET", kSearch, 1));
        typeText(input, QStringLiteral("as"));
        // The spinner stops as soon as the text is too short, while the reply is still held.
        QVERIFY(!spinning(dialog));
        m_backend->release("GET", kSearch);
        QVERIFY(m_backend->waitForReplies("GET", kSearch, 3));
        // The rows of "ravi" do not count here because the list is hidden behind the message.
        QCOMPARE(shownNames(dialog), QStringList{});
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("introducerMessage"))->text(),
                 QStringLiteral("Start typing to search"));
    }

    void aFailedSearchStopsTheSpinnerAndSaysSo()
    {
        m_backend->onSequence("GET", kSearch,
                              {FakeBackend::bytes(500, "server down", "text/plain"),
                               FakeBackend::json(200, QJsonArray{})});
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QDialog *dialog = openDialog(field);
        QVERIFY(dialog);
        auto *input = child<QLineEdit>(dialog, QStringLiteral("introducerSearch"));
        auto *message = child<QLabel>(dialog, QStringLiteral("introducerMessage"));

        typeText(input, QStringLiteral("ash"));
        QTRY_COMPARE(message->text(), QStringLiteral("Search introducers failed (500)"));
        // The text of a hidden label can be set too, so visibility is checked on its own.
        QVERIFY(message->isVisible());
        QVERIFY(!spinning(dialog));

        // The next search recovers; an empty answer reads "No results".
        QTest::keyClick(input, 'a');
        QTRY_COMPARE(message->text(), QStringLiteral("No results"));
        QVERIFY(!spinning(dialog));
    }

    void anAnswerAfterClosingChangesNothing()
    {
        m_backend->on("GET", kSearch,
                      FakeBackend::json(200, QJsonArray{introducer(1, "Asha", "IN-1")}));
        m_backend->hold("GET", kSearch);
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QSignalSpy selected(field, &IntroducerPickerField::selected);
        // A QPointer turns null when the dialog is destroyed, which lets the test see that closing
        // also deletes it.
        QPointer<QDialog> dialog = openDialog(field);
        QVERIFY(dialog);
        typeText(child<QLineEdit>(dialog, QStringLiteral("introducerSearch")),
                 QStringLiteral("ash"));
        QVERIFY(m_backend->waitForHeld("GET", kSearch, 1));
        dialog->reject();
        // The reply is released only once the dialog is gone, so the answer finds no dialog to
        // fill.
        QTRY_VERIFY(dialog.isNull());
        m_backend->release("GET", kSearch);
        QVERIFY(m_backend->waitForReplies("GET", kSearch, 1));
        QCOMPARE(selected.size(), 0);
        QCOMPARE(field->shownText(), QStringLiteral("Search Introducer"));
    }

    void clearButton()
    {
        IntroducerPickerField *field = makeField();
        QVERIFY(field);
        QSignalSpy cleared(field, &IntroducerPickerField::clearRequested);
        field->setIntroducer(5, QStringLiteral("Asha"), QStringLiteral("IN-5"));
        field->setClearable(false);
        // While clearing is not allowed the button is disabled, although the field holds an
        // introducer.
        QVERIFY(!child<QToolButton>(field, QStringLiteral("introducerClear"))->isEnabled());
        field->setClearable(true);
        norvane::test::click(field, QStringLiteral("introducerClear"));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(field->shownText(), QStringLiteral("Search Introducer"));
        // The button lies within the field, and a click on the field opens the dialog. A click on
        // the button must not count as one on the field.
        QVERIFY(!norvane::test::openDialog(QStringLiteral("introducerSearchDialog")));
    }
};

NORVANE_TEST(TstIntroducerPicker)
#include "tst_introducer_picker.moc"
