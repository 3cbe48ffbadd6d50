/*
 * Checks the rules and the screen of the company document library. The pure functions of
 * company_documents are tested first with fixed times and widths. The screen tests then build a
 * FakeBackend, register its answers and push a CompanyDocumentsScreen into a test window. Answers
 * have to be in place before the push, because the screen loads its list on opening. Each screen
 * test waits for that load to end, acts through buttons or methods, and checks what is shown, and
 * some also check the signals sent and the requests the backend recorded.
 */
#include "employees/employees_test_support.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/library/company_documents_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using employees_test::hrms;

class TstCompanyDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function, also after one that failed. The window goes
    // first so that the screen is destroyed while the backend it talks to still exists. Tests that
    // create neither leave both pointers null, and reset() then does nothing.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void rules()
    {
        // Now: 20 Dec 2026, 00:30 India time.
        const QDateTime now(QDate(2026, 12, 19), QTime(19, 0), Qt::UTC);
        // Builds a document that holds nothing but its upload time, as that is all the date rules
        // read.
        auto at = [](const QString &t) { return QJsonObject{{"uploaded_at", t}}; };
        // The age is counted in India calendar days, not in UTC days or spans of 24 hours. Now is
        // 19 December in UTC but already 20 December in India, so an upload on 6 December is 14
        // days old; counted in UTC dates it would be 13 and wrongly pass as new.
        QVERIFY(company_documents::isNew(at("2026-12-07T10:00:00+05:30"), now));  // 13 India days
        QVERIFY(!company_documents::isNew(at("2026-12-06T10:00:00+05:30"), now)); // 14
        QVERIFY(company_documents::isNew(at("2027-01-01T10:00:00Z"), now));       // future
        {
            // Without a zone, India time on a machine in another zone.
            const norvane::test::MachineZone zone("America/New_York");
            // Read as New York time, 23:00 on 6 December would be 09:30 on 7 December in India, 13
            // days back and so new. The check holds only if the text is taken as India time.
            QVERIFY(!company_documents::isNew(at("2026-12-06T23:00:00"), now)); // 14
            QVERIFY(company_documents::isNew(at("2026-12-07T00:30:00"), now));  // 13
            // 09:00 without a zone means 03:30 UTC, which is before 05:00 UTC. Taken as New York
            // time it would be 14:00 UTC and win.
            QCOMPARE(company_documents::lastAdded(
                         {at("2026-12-10T09:00:00"), at("2026-12-10T05:00:00Z")})
                         .toUTC(),
                     QDateTime(QDate(2026, 12, 10), QTime(5, 0), Qt::UTC));
        }
        // Later by the clock although earlier as text.
        const QDateTime last = company_documents::lastAdded(
            {at("2026-12-10T09:00:00+05:30"), at("2026-12-10T05:00:00Z"), at("")});
        // 09:00 at +05:30 is 03:30 UTC, so the instant of 05:00 UTC is the later one. Both sides
        // are compared in UTC, whatever zone lastAdded() returns.
        QCOMPARE(last.toUTC(), QDateTime(QDate(2026, 12, 10), QTime(5, 0), Qt::UTC));
        // Categories are matched without regard to case, and a value outside the known set is
        // filed under OTHER instead of being passed through.
        QCOMPARE(company_documents::categoryOf(QJsonObject{{"category", "policy"}}), QStringLiteral("POLICY"));
        QCOMPARE(company_documents::categoryOf(QJsonObject{{"category", "memo"}}), QStringLiteral("OTHER"));
        const QList<QJsonObject> docs{QJsonObject{{"title", "Leave"}, {"category", "POLICY"}},
                                      QJsonObject{{"title", "X"}, {"description", "travel claims"}, {"category", "FORM"}}};
        // The search is trimmed, ignores case and looks in the description too: the second
        // document is titled X and is found only by "travel claims".
        QCOMPARE(company_documents::visible(docs, "ALL", " TRAVEL ").size(), 1);
        QCOMPARE(company_documents::visible(docs, "POLICY", "").size(), 1);
    }

    void shapeFollowsTheWidth()
    {
        // One window width with the layout expected from it. The content width is not listed,
        // since the loop derives it as the width less a gutter on both sides.
        struct Case { int width, gutter, columns; bool stacked; };
        // The widths sit around the points where the layout changes. 912 leaves 912 - 32 = 880 for
        // content and two columns, 911 leaves 879 and one column. 1600 and 1472 both leave 1440,
        // because the wider window spends its extra room on the gutter.
        for (const Case &c : QList<Case>{{1600, 80, 3, false}, {1472, 16, 3, false}, {1351, 16, 2, false},
                                          {912, 16, 2, false}, {911, 16, 1, false}, {851, 16, 1, true}}) {
            const company_documents::Shape s = company_documents::shapeFor(c.width);
            QCOMPARE(s.gutter, c.gutter);
            QCOMPARE(s.content, c.width - 2 * c.gutter);
            QCOMPARE(s.columns, c.columns);
            QCOMPARE(s.stacked, c.stacked);
        }
        // A narrower window stacks the search field above the chips, a wider one lines them up.
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_backend->on("GET", hrms("/documents/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"title", "Leave policy"}, {"category", "POLICY"}}}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<CompanyDocumentsScreen>(employees_routes::documents());
        // The screen pointer is tested first, so a failed push ends the test here instead of being
        // dereferenced in the wait.
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading() && screen->findChild<QWidget *>("librarySearch"); }));
        // Looks both widgets up on every call, so no pointer is held across a resize that may
        // rebuild them. Positions are mapped to the screen to share one origin, and the 10 pixels
        // of slack keep a small offset within one row from counting as stacked. If either widget
        // is missing the answer is false.
        auto stacked = [screen] {
            auto *search = screen->findChild<QWidget *>("librarySearch");
            auto *chips = screen->findChild<QWidget *>("libraryFilters");
            return search && chips && chips->mapTo(screen, QPoint()).y() > search->mapTo(screen, QPoint()).y() + 10;
        };
        QVERIFY(!stacked());
        m_fx->window->resize(800, 900);
        QVERIFY(waitUntil(stacked));
        m_fx->window->resize(1300, 900);
        // stacked() is also false while a widget is missing, so the search field must be found as
        // well before its negation means one row.
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("librarySearch") && !stacked(); }));
    }

    void deleteAnsweredWith204ReadsAsDeleted()
    {
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_backend->on("GET", hrms("/documents/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"title", "Leave policy"}, {"category", "POLICY"},
                                                                    {"document", "/media/leave.pdf"}}}));
        // A 204 carries no body, so the delete has to count as done without any JSON to read.
        m_backend->on("DELETE", hrms("/documents/4/"), FakeBackend::empty(204));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<CompanyDocumentsScreen>(employees_routes::documents());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading() && screen->canEdit(); }));
        QSignalSpy removed(screen, &CompanyDocumentsScreen::removed);
        // Filtering by the category of the only document sets up the later check: once it is gone,
        // the filter has to return to ALL.
        screen->setCategory("POLICY");
        // remove() stays pending until its dialog is answered. Detaching it lets the test go on
        // and press the button; awaiting it here would never get that far.
        detach(screen->remove(screen->documents().first()));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        // Swapped while the dialog is still open, so the opening load saw the document and the
        // read that follows the delete finds none.
        m_backend->on("GET", hrms("/documents/"), FakeBackend::json(200, QJsonArray{}));
        click(ask, "wfConfirmButton");
        QVERIFY(removed.wait(5000));
        QVERIFY(m_fx->waitForSnack("Document deleted."));
        QCOMPARE(screen->category(), QStringLiteral("ALL"));
        QVERIFY(waitForText(screen, "No documents published yet"));
    }

    // A second delete while one runs asks and sends nothing; a time-out is told as not
    // confirmed (never as a failure) and the list read again settles it.
    void deleteTimeOutReadsTheListAgain()
    {
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        // The first answer serves the opening load, the second the read after the time-out. The
        // empty second list stands for a delete that did reach the server.
        m_backend->onSequence("GET", hrms("/documents/"),
                              {FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"title", "Leave policy"},
                                                                             {"category", "POLICY"}}}),
                               FakeBackend::json(200, QJsonArray{})});
        m_backend->on("DELETE", hrms("/documents/4/"), FakeBackend::empty(204));
        // With the answer held back, the request arrives but gets no reply, which is what makes
        // the idle limit run out.
        m_backend->hold("DELETE", hrms("/documents/4/"));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<CompanyDocumentsScreen>(employees_routes::documents());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading() && screen->canEdit(); }));
        // Shortened only after the opening load, so that load still runs under the normal limit.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is shared by all of net, and a failing QVERIFY returns from the function at
        // once. The guard puts the default back on that path too, so later tests keep their normal
        // waits.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QSignalSpy removed(screen, &CompanyDocumentsScreen::removed);
        // A copy, because the screen's own list is replaced when it is read again and the second
        // remove() needs the same document.
        const QJsonObject doc = screen->documents().first();
        detach(screen->remove(doc));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld("DELETE", hrms("/documents/4/"), 1));
        QVERIFY(!child<QWidget>(screen, "libraryDelete")->isEnabled());
        detach(screen->remove(doc));
        QVERIFY(m_fx->waitForSnack(
            "No answer from the server in time: the document may or may not have been deleted. Check before trying again."));
        QVERIFY(waitForText(screen, "No documents published yet"));
        m_backend->releaseAll();
        // A single DELETE shows both that the second remove() sent nothing and that the time-out
        // was not answered by sending the request again. The two GETs are the opening load and the
        // read that settles the outcome.
        QCOMPARE(m_backend->requests("DELETE", hrms("/documents/4/")).size(), 1);
        QCOMPARE(m_backend->requests("GET", hrms("/documents/")).size(), 2);
        // removed() stays silent on this path, even though the list read again no longer has the
        // document.
        QCOMPARE(removed.count(), 0);
    }

    // A failed first load shows the failure with Retry, no documents; a failed reload keeps
    // the documents under the not-current notice; of two overlapping loads the newer answer
    // wins.
    void failedLoadsAndNewestAnswer()
    {
        // The id stays 4 in each answer and only the title changes, so the title on screen tells
        // which answer is being shown.
        const auto docs = [](const QString &title) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"title", title}, {"category", "POLICY"},
                                                                 {"document", "/media/a.pdf"}}});
        };
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Library offline"}});
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_backend->on("GET", hrms("/documents/"), down);
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<CompanyDocumentsScreen>(employees_routes::documents());
        QVERIFY(screen);
        QVERIFY(
            waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitForText(screen, "Library offline"));
        QVERIFY(screen->documents().isEmpty());

        // The good answer is registered before Retry is pressed, otherwise the new load would meet
        // the same 500.
        m_backend->on("GET", hrms("/documents/"), docs("Retried policy"));
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "Retried policy"));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        // Finds the label anew on each call and gives null when no visible one has the title, so a
        // rebuilt card is not confused with a lost one.
        const auto card = [screen]() -> QWidget * {
            for (QLabel *label : screen->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Retried policy") && label->isVisible())
                    return label;
            return nullptr;
        };
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", hrms("/documents/"), screen->state(), card, down,
            docs("Retried policy"), [&] { click(screen, "libraryReload"); },
            [&] { QCOMPARE(screen->documents().size(), 1); });
        // A failed check inside the helper returns only from the helper. Without this test the
        // function would run on from a broken state and add misleading failures.
        if (QTest::currentTestFailed())
            return;

        // The helper reports what went wrong as text, and empty text means success. The last
        // condition asks for the newer title and for the absence of the older, since either alone
        // could hold with both on show.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/documents/"), docs("Older policy"), docs("Newer policy"),
                         [&] { detach(screen->load()); },
                         [&] {
                             return !screen->isLoading() && showsText(screen, "Newer policy") &&
                                    !showsText(screen, "Older policy");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Typing in the search keeps the field, its focus and every character; only the cards
    // under it follow. The card's delete is the red icon, the floating upload has its icon.
    void searchKeepsTheFieldWhileTyping()
    {
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_backend->on("GET", hrms("/documents/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"title", "Leave policy"}, {"category", "POLICY"}},
                                                        QJsonObject{{"id", 5}, {"title", "Travel claims"}, {"category", "FORM"}},
                                                        QJsonObject{{"id", 6}, {"title", "Laptop manual"}, {"category", "MANUAL"}}}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<CompanyDocumentsScreen>(employees_routes::documents());
        // All three cards must be there first, so that the single card counted later is the result
        // of the search and not of a list still filling.
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading() && screen->canEdit() &&
                                                 screen->findChildren<QWidget *>("libraryCard").size() == 3; }));
        auto *field = child<QWidget>(screen, "librarySearch")->findChild<QLineEdit *>();
        QVERIFY(field);
        const QString fault = typingFault(field, "leave");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Counts visible cards only, because a card taken out by the search may still exist as a
        // hidden child.
        QVERIFY(waitUntil([&] {
            const auto cards = screen->findChildren<QWidget *>("libraryCard");
            return std::count_if(cards.cbegin(), cards.cend(), [](QWidget *c) { return c->isVisible(); }) == 1;
        }));
        QVERIFY(showsText(screen, "Leave policy"));
        QVERIFY(!showsText(screen, "Travel claims"));

        auto *del = child<QToolButton>(screen, "libraryDelete");
        // With no text on the button the icon is its only mark, so a null icon would leave it
        // blank.
        QVERIFY(del->text().isEmpty());
        QVERIFY(!del->icon().isNull());
        QVERIFY(!child<QPushButton>(screen, "libraryUpload")->icon().isNull());
    }

private:
    // Members are destroyed in reverse order of declaration, so the window also goes before the
    // backend when cleanup() has not done it.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, not in a header.
NORVANE_TEST(TstCompanyDocuments)
#include "tst_company_documents.moc"
