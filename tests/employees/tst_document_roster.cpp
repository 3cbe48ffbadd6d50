/*
 * Checks the employee documents screen: the roster of all employees, the queue of correction
 * requests, and the filter, layout and pill drawing code under them. Helpers build rows and
 * requests as JSON, which a test either serves through the FakeBackend or hands straight to a
 * RosterTab of its own. Screen tests start with open(), which registers the three lists, pushes
 * the screen and returns once roster and queue both have rows. They then swap an answer, act, and
 * check the view together with the recorded requests. Roster cards are painted rather than built
 * from widgets, so their texts and tap targets are asked from RosterCardView.
 */
#include "employees/employees_test_support.h"
#include "support/fake_file_saver.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/screens/employee_documents_screen.h"
#include "features/employees/vault/correction_queue.h"
#include "features/employees/vault/roster_card_view.h"
#include "features/employees/vault/roster_tab.h"
#include "features/employees/widgets/pill_cache.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using employees_test::hrms;

namespace document_roster_test {

// The department follows from the id: odd ids are in Sales, even ones in Operations. Tests that
// search by department or read a card's texts rely on this.
QJsonObject row(int id, const QString &name, int docs, int pending = 0, const QString &status = "ACTIVE")
{
    return QJsonObject{{"id", id}, {"full_name", name}, {"doc_count", docs}, {"pending_count", pending},
                       {"status", status}, {"department", id % 2 ? "Sales" : "Operations"}};
}

// Four rows, each for a case of its own: files with a pending request, no files, an employee who
// resigned, and one on leave. Passing false removes the only pending request and leaves everything
// else alike.
QJsonArray rows(bool pending = true)
{
    return QJsonArray{row(1, "Asha Rao", 2, pending ? 1 : 0), row(2, "Ravi Menon", 0),
                      row(3, "Kim Lee", 3, 0, "RESIGNED"), row(4, "Bea Sen", 1, 0, "ON_LEAVE")};
}

// The name and the document label end up in the confirm dialog's sentence. Tests pass id 9 where
// they decide a request, because the decide path they register contains that number.
QJsonObject request(int id, const QString &status = "PENDING")
{
    return QJsonObject{{"id", id}, {"status", status}, {"full_name", "Asha Rao"}, {"doc_label", "PAN Card"},
                       {"doc_type", "PAN"}, {"reason", "Blurred scan"}, {"file", "/media/new.pdf"},
                       {"current_file", "/media/old.pdf"}};
}

} // namespace document_roster_test

namespace document_roster_test {

// The shown widget of that name now (earlier renders leave hidden ones until they are deleted).
template <typename T = QWidget> T *shownNow(QWidget *root, const QString &name)
{
    // The last visible match wins, and null means that none is visible at this moment.
    T *found = nullptr;
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            found = w;
    return found;
}

// The shown widget of that name, once there is one.
template <typename T = QWidget> T *shown(QWidget *root, const QString &name)
{
    // Stays null if the wait runs out, so a caller that dereferences the result at once relies on
    // the widget appearing. For a widget that should be absent this would use up the whole wait;
    // shownNow() answers immediately.
    T *found = nullptr;
    waitUntil([&] { return (found = shownNow<T>(root, name)) != nullptr; });
    return found;
}

// Whether the text is on show, in a widget or on a painted roster card in view.
bool shows(QWidget *root, const QString &text)
{
    if (showsText(root, text))
        return true;
    // Painted cards have no child widgets, so showsText() cannot find their texts. shownTexts()
    // covers the cards in view, which means a row scrolled away counts as not shown. The list is
    // searched for a whole entry, so "Person 1" does not match "Person 10".
    for (RosterCardView *view : root->findChildren<RosterCardView *>())
        if (view->isVisible() && view->shownTexts().contains(text))
            return true;
    return false;
}

// The counterpart of waitForText() for texts that may be on a painted card. Waiting for a roster
// name with waitForText() alone would rely on a label that does not exist.
bool waitForShown(QWidget *root, const QString &text)
{
    return waitUntil([&] { return shows(root, text); });
}

} // namespace document_roster_test

class TstDocumentRoster : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. The window is dropped before the backend,
    // so no screen outlives the server it asks. Tests that use a RosterTab of their own leave both
    // pointers null.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void filtersAndSelectAll()
    {
        QList<QJsonObject> list;
        for (const QJsonValue &v : document_roster_test::rows())
            list << v.toObject();
        // Being on leave still counts as active, so ids 1, 2 and 4 make three and only the
        // resigned row is left out.
        QCOMPARE(roster::countOf(list, "ACTIVE"), 3);
        QCOMPARE(roster::countOf(list, "NONE"), 1);
        QCOMPARE(roster::countOf(list, "PENDING"), 1);
        // The search is trimmed, ignores case and covers the department: ids 1 and 3 are in Sales.
        QCOMPARE(roster::visible(list, "ALL", "  SALES ").size(), 2);
        // Select all takes the visible rows with files; a second press clears them only.
        const QList<QJsonObject> sales = roster::visible(list, "ALL", "sales");
        // Id 4 was ticked before and is not among the Sales rows. It keeps its place, 1 and 3 are
        // added after it in row order, and the second press takes away just those two.
        QList<qint64> sel = roster::toggleAll({4}, sales);
        QCOMPARE(sel, (QList<qint64>{4, 1, 3}));
        QCOMPARE(roster::toggleAll(sel, sales), (QList<qint64>{4}));
    }

    // The selection is kept by employee id and apart from the filter and the search, so people
    // ticked under different views all end up in one download.
    void selectionSurvivesFiltersAndZipsEveryone()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("all");
        RosterTab *tab = screen->rosterTab();
        QVERIFY(waitUntil([&] { return tab && tab->isVisible() && tab->cardView()->isVisible(); }));
        m_backend->on("POST", hrms("/employee-documents/download/"),
                      FakeBackend::bytes(200, "PK", "application/zip"));
        click(document_roster_test::shown(tab, "rosterSelect"));
        QVERIFY(waitForText(tab, "0 employees selected"));
        // Asha Rao has files, so the NONE filter set next hides her while she stays selected.
        tab->toggle(1);
        tab->setFilter("NONE");
        // The chips move their highlight and the list narrows to the rows without files.
        QCOMPARE(document_roster_test::shown<AssetFilterBar>(tab, "rosterFilters")->selected(), QStringLiteral("NONE"));
        QCOMPARE(tab->cardView()->count(), 1);
        QCOMPARE(tab->cardView()->cardTexts(0).first(), QStringLiteral("Ravi Menon"));
        tab->setSearch("zzz");
        QVERIFY(document_roster_test::shown(tab, "rosterEmpty"));
        // Id 3 is ticked while the search shows no card at all: toggle() goes by the id in the
        // roster, not by what is visible.
        tab->toggle(3);
        QVERIFY(waitForText(tab, "2 employees selected"));
        auto *go = document_roster_test::shown<QPushButton>(tab, "rosterDownload");
        QCOMPARE(go->text(), QStringLiteral("Download (2)"));
        click(go);
        // A finished download also leaves the selecting mode, so both flags have to drop.
        QVERIFY(waitUntil([&] { return !tab->isDownloading() && !tab->isSelecting(); }));
        const auto posts = m_backend->requests("POST", hrms("/employee-documents/download/"));
        QCOMPARE(posts.size(), 1);
        // The ids are sent in the order they were ticked. The list of single documents goes along
        // empty, as this download names whole employees.
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(),
                 (QJsonObject{{"ids", QJsonArray{}}, {"employee_ids", QJsonArray{1, 3}}}));
        QVERIFY(tab->selected().isEmpty());
    }

    void layoutFollowsTheWidth()
    {
        struct Case { int width, gutter, columns; bool stacked; };
        // The widths come in pairs around each change. Less 16 on both sides, 1412 and 1411 leave
        // 1380 and 1379, the edge between three columns and two; 952 and 951 leave 920 and 919,
        // the edge of two; 932 and 931 leave 900 and 899, where the toolbar starts to stack.
        for (const Case &k : QList<Case>{{1600, 80, 3, false}, {1473, 16, 3, false}, {1472, 16, 3, false},
                                         {1412, 16, 3, false}, {1411, 16, 2, false}, {952, 16, 2, false},
                                         {951, 16, 1, false}, {932, 16, 1, false}, {931, 16, 1, true},
                                         {400, 16, 1, true}}) {
            // columnsFor() and toolbarStacked() take the content width, so the gutter is worked
            // out first and subtracted on both sides.
            const int gutter = roster::gutterFor(k.width);
            QCOMPARE(gutter, k.gutter);
            QCOMPARE(roster::columnsFor(k.width - 2 * gutter), k.columns);
            QCOMPARE(roster::toolbarStacked(k.width - 2 * gutter), k.stacked);
        }
        RosterTab tab;
        RosterTab::Inputs in;
        for (const QJsonValue &v : document_roster_test::rows())
            in.rows << v.toObject();
        tab.setInputs(in);
        tab.resize(1500, 700);
        tab.show();
        // Resizes the tab and waits until the shown grid and toolbar report the expected layout
        // through their properties. Both are looked up on each poll, since a change of layout may
        // replace them.
        const auto shape = [&](int width, int columns, bool stacked) {
            tab.resize(width, 700);
            return waitUntil([&] {
                QWidget *grid = document_roster_test::shown(&tab, "rosterGrid");
                QWidget *bar = document_roster_test::shown(&tab, "rosterToolbar");
                return grid && bar && grid->property("columns").toInt() == columns &&
                       bar->property("stacked").toBool() == stacked;
            });
        };
        // Goes narrower in steps and then back to the first width, so a layout that only ever
        // shrinks would fail. At 1000 the content is 968, two columns under an unstacked toolbar;
        // at 700 it is 668, one column and stacked.
        QVERIFY(shape(1500, 3, false));
        QVERIFY(shape(1000, 2, false));
        QVERIFY(shape(700, 1, true));
        QVERIFY(shape(1500, 3, false));

        // Typing a search narrows the list while the field keeps its focus and what was typed.
        QLineEdit *field = nullptr;
        for (QLineEdit *e : tab.findChildren<QLineEdit *>())
            if (e->isVisible())
                field = e;
        QVERIFY(field);
        // Turns null if the field is deleted, so a toolbar rebuilt during typing fails the check
        // instead of leaving a dangling pointer.
        QPointer<QLineEdit> kept(field);
        // A widget reports keyboard focus only while its window is active, so the window is
        // activated before the field gets the focus.
        tab.activateWindow();
        field->setFocus();
        QTest::keyClicks(field, "kim");
        QVERIFY(waitUntil([&] { return tab.cardView()->count() == 1 && tab.cardView()->lineCount() == 1; }));
        QCOMPARE(tab.cardView()->cardTexts(0).first(), QStringLiteral("Kim Lee"));
        QVERIFY(kept && kept->isVisible());
        QCOMPARE(kept->text(), QStringLiteral("kim"));
        QVERIFY(kept->hasFocus());

        // Cards are many: the list is one painted view, with no widget per card.
        QVERIFY(tab.cardView()->viewport()->findChildren<QWidget *>().isEmpty());
    }

    // The painted cards: what each shows, and its tap targets found by hit-testing: the
    // download button zips that one employee and never opens the card, a tap on the card opens
    // the file; while selecting, the card and its check box toggle only rows with documents.
    void cardsShowTheirRowAndTapsHitTheirTargets()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("all");
        RosterTab *tab = screen->rosterTab();
        RosterCardView *view = tab->cardView();
        QVERIFY(waitUntil([&] { return view->isVisible() && view->count() == 4; }));
        // The texts come as name, department, document count and then a note if there is one. A
        // pending request or a resignation gives a note, being on leave gives none, and a count of
        // one is worded in the singular.
        QCOMPARE(view->cardTexts(0), (QStringList{"Asha Rao", "Sales", "2 documents", "1 PENDING"}));
        QCOMPARE(view->cardTexts(1), (QStringList{"Ravi Menon", "Operations", "No documents"}));
        QCOMPARE(view->cardTexts(2), (QStringList{"Kim Lee", "Sales", "3 documents", "Left"}));
        QCOMPARE(view->cardTexts(3), (QStringList{"Bea Sen", "Operations", "1 document"}));
        using T = RosterCardView::Target;
        // An empty rectangle means that the target is not offered: there is nothing to download
        // for an employee without documents.
        QVERIFY(view->targetRect(1, T::Download).isEmpty());
        // Takes the centre of the target, makes sure that hit-testing finds the same card and
        // target there, and only then clicks. Without that comparison a click landing on a
        // neighbour would go unnoticed. The click goes to the viewport, which is where a scroll
        // area receives its mouse events.
        const auto tap = [&](int index, T target) {
            const QRect r = view->targetRect(index, target);
            if (r.isEmpty())
                return false;
            const auto hit = view->hitAt(r.center());
            if (hit.index != index || hit.target != target)
                return false;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
            return true;
        };
        const QString zip = hrms("/employee-documents/download/");
        m_backend->on("POST", zip, FakeBackend::bytes(200, "PK", "application/zip"));
        // The index is the position in the list, counted from 0, and not the id. Index 2 is Kim
        // Lee, hence employee id 3 in the request.
        QVERIFY(tap(2, T::Download));
        // Waits for the request as well as for the end of the download, because isDownloading() is
        // also false before anything has started.
        QVERIFY(waitUntil([&] { return m_backend->requests("POST", zip).size() == 1 && !tab->isDownloading(); }));
        QCOMPARE(QJsonDocument::fromJson(m_backend->requests("POST", zip).first().body).object(),
                 (QJsonObject{{"ids", QJsonArray{}}, {"employee_ids", QJsonArray{3}}}));
        // The route has not moved, so the tap on the button was not taken as a tap on the card
        // around it too.
        QCOMPARE(m_fx->nav->currentRoute(), employees_routes::employeeDocuments());

        click(document_roster_test::shown(tab, "rosterSelect"));
        QVERIFY(waitUntil([&] { return tab->isSelecting(); }));
        QVERIFY(view->targetRect(0, T::Download).isEmpty());
        QVERIFY(view->targetRect(1, T::Check).isEmpty());
        // The tap does land on the card, but Ravi Menon has no documents, so he is missing from
        // the selection checked below.
        QVERIFY(tap(1, T::Card));
        QVERIFY(tap(0, T::Check));
        QVERIFY(tap(3, T::Card));
        QCOMPARE(tab->selected(), (QList<qint64>{1, 4}));
        QVERIFY(waitForText(tab, "2 employees selected"));
        // A second tap on a ticked card unticks it, and while selecting no tap opens the file.
        QVERIFY(tap(0, T::Card));
        QCOMPARE(tab->selected(), (QList<qint64>{4}));
        QCOMPARE(m_fx->nav->currentRoute(), employees_routes::employeeDocuments());

        click(document_roster_test::shown(tab, "rosterCancel"));
        QVERIFY(waitUntil([&] { return !tab->isSelecting(); }));
        // After Cancel the same tap that ticked this card earlier opens the employee's file.
        QVERIFY(tap(3, T::Card));
        QVERIFY(m_fx->waitForRoute(employees_routes::employeeFile()));
    }

    // Selecting and ticking repaint the list where the user is; a search starts it at the top.
    void selectingKeepsThePlaceInTheList()
    {
        RosterTab tab;
        RosterTab::Inputs in;
        // Ninety rows are plenty to scroll through. The document count i % 3 leaves every third
        // row without files.
        for (int i = 1; i <= 90; ++i)
            in.rows << document_roster_test::row(i, QStringLiteral("Person %1").arg(i), i % 3);
        tab.setInputs(in);
        tab.resize(1000, 600);
        tab.show();
        QScrollBar *bar = tab.cardView()->verticalScrollBar();
        // A scroll bar limits a value to its maximum, so setting 600 before the list is laid out
        // would end up somewhere else.
        QVERIFY(waitUntil([&] { return bar->maximum() > 600; }));
        bar->setValue(600);
        const QStringList inView = tab.cardView()->shownTexts();
        // Confirms that the list really moved away from its first row; otherwise the comparisons
        // below would prove nothing.
        QVERIFY(!inView.contains(QStringLiteral("Person 1")));
        tab.setSelecting(true);
        QCOMPARE(bar->value(), 600);
        // Person 31 has 31 % 3 = 1 document and can therefore be ticked.
        tab.toggle(31);
        QCOMPARE(bar->value(), 600);
        QCOMPARE(tab.cardView()->shownTexts(), inView);
        tab.setSearch("person 8");
        QCOMPARE(bar->value(), 0);
        // "person 8" matches Person 8 and Person 80 to 89, which makes 11.
        QCOMPARE(tab.cardView()->count(), 11);
    }

    // A filter whose rows are all gone would leave an empty list under a chip that no longer
    // exists, so the tab has to go back to ALL by itself.
    void pendingChipGoneFallsBackToAll()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("all");
        RosterTab *tab = screen->rosterTab();
        tab->setFilter("PENDING");
        m_backend->on("GET", hrms("/employee-documents/employees/"),
                      FakeBackend::json(200, QJsonObject{{"employees", document_roster_test::rows(false)}}));
        auto reload = screen->loadRoster();
        // Runs the reload to its end, so the checks below need no wait of their own.
        await(std::move(reload));
        QCOMPARE(tab->filter(), QStringLiteral("ALL"));
        // The widget for the empty state exists all along and is shown or hidden. isVisibleTo()
        // asks for that setting relative to the tab, whether or not the tab itself is on screen.
        QVERIFY(!tab->findChild<QWidget *>("rosterEmpty")->isVisibleTo(tab));
        QCOMPARE(tab->cardView()->count(), 4);
    }

    // Both decisions post to the same address but go through different dialogs, and only the
    // rejection asks for a reason.
    void decisionsSendTheirNoteAndReloadEverything_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::newRow("approve") << true;
        QTest::newRow("reject") << false;
    }
    // Runs once per data row, each time with a backend and a window of its own from open().
    void decisionsSendTheirNoteAndReloadEverything()
    {
        QFETCH(bool, approve);
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("corrections");
        CorrectionQueue *queue = screen->queueTab();
        QVERIFY(waitUntil([&] { return queue && findChildWidget<QWidget>(queue, "queueApprove"); }));
        m_backend->on("POST", hrms("/employee-documents/corrections/9/decide/"), FakeBackend::json(200, QJsonObject{}));
        // The opening already read each list, so the later check compares with these counts
        // instead of fixed numbers.
        const int mine = int(m_backend->requests("GET", hrms("/employee-documents/mine/")).size());
        const int roster = int(m_backend->requests("GET", hrms("/employee-documents/employees/")).size());
        const int corrections = int(m_backend->requests("GET", hrms("/employee-documents/corrections/")).size());
        QSignalSpy decided(queue, &CorrectionQueue::decided);
        click(document_roster_test::shown(queue, approve ? "queueApprove" : "queueReject"));
        if (approve) {
            QDialog *ask = waitForDialog("wfConfirmDialog");
            QVERIFY(ask);
            QVERIFY(showsText(ask, "Asha Rao's PAN Card is replaced with the file they sent."));
            click(ask, "wfConfirmButton");
        } else {
            QDialog *ask = waitForDialog("rejectDialog");
            QVERIFY(ask);
            auto *reason = child<QPlainTextEdit>(ask, "rejectReason");
            // A reason made only of spaces counts as none, and Reject stays disabled.
            reason->setPlainText("   ");
            QVERIFY(!child<QPushButton>(ask, "rejectConfirm")->isEnabled());
            // The spaces around the reason are cut before sending, as the body compared below
            // shows.
            reason->setPlainText("  Still unreadable ");
            click(ask, "rejectConfirm");
        }
        QVERIFY(decided.wait(5000));
        const auto posts = m_backend->requests("POST", hrms("/employee-documents/corrections/9/decide/"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(),
                 (QJsonObject{{"action", approve ? "approve" : "reject"}, {"note", approve ? "" : "Still unreadable"}}));
        QVERIFY(m_fx->waitForSnack(approve ? "Document replaced." : "Correction rejected."));
        // The reloads may still be on their way when the signal arrives, so this waits until all
        // three lists have been asked for again.
        QVERIFY(waitUntil([&] {
            return m_backend->requests("GET", hrms("/employee-documents/mine/")).size() > mine &&
                   m_backend->requests("GET", hrms("/employee-documents/employees/")).size() > roster &&
                   m_backend->requests("GET", hrms("/employee-documents/corrections/")).size() > corrections;
        }));
    }

    // The server can refuse a decision that the screen offered. Its own wording is shown to the
    // user, and the request is released for another try.
    void ownRequestRefusalIsShown()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("corrections");
        CorrectionQueue *queue = screen->queueTab();
        QVERIFY(waitUntil([&] { return queue && findChildWidget<QWidget>(queue, "queueApprove"); }));
        m_backend->on("POST", hrms("/employee-documents/corrections/9/decide/"),
                      FakeBackend::json(403, QJsonObject{{"error", "You cannot decide your own correction request."}}));
        QSignalSpy decided(queue, &CorrectionQueue::decided);
        click(document_roster_test::shown(queue, "queueApprove"));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        // decided() comes after a refusal too: it tells that the attempt is over, not that it
        // succeeded.
        QVERIFY(decided.wait(5000));
        QVERIFY(m_fx->waitForSnack("You cannot decide your own correction request."));
        QVERIFY(!queue->isSending(9));
        // Looks the button up on every poll, since the queue may be rendered again after the
        // answer.
        QVERIFY(waitUntil([&] { auto *b = document_roster_test::shown<QPushButton>(queue, "queueApprove"); return b && b->isEnabled(); }));
    }

    // A large roster is indexed off the UI thread: every row shows at once, a search typed
    // meanwhile waits for the index (no "Nobody matches"), then narrows the list; the chips get
    // their counts; of two sets handed in quick turn the later one's index is kept.
    void largeRosterIndexesAside()
    {
        // Makes n numbered rows and marks every pendingEvery-th as pending. With 0 none is marked,
        // and the test in front also keeps the remainder from dividing by zero.
        const auto many = [](int n, int pendingEvery) {
            QList<QJsonObject> rows;
            for (int i = 1; i <= n; ++i)
                rows << document_roster_test::row(i, QStringLiteral("Person %1").arg(i), i % 3,
                                                  pendingEvery && i % pendingEvery == 0 ? 1 : 0);
            return rows;
        };
        // Owned by the pointer, so a check that returns early still destroys the tab and does not
        // leave its window open for the next test.
        auto owned = std::make_unique<RosterTab>();
        RosterTab *tab = owned.get();
        tab->resize(1200, 800);
        tab->show();
        // Lies 500 rows above the limit from which RosterTab indexes in the background.
        const int n = RosterTab::kIndexAside + 500;
        RosterTab::Inputs first;
        first.rows = many(n, 0);
        tab->setInputs(first);
        RosterTab::Inputs second;
        second.rows = many(n, 100);
        // Handed over at once after the first set. The sets differ only in their pending rows, so
        // the PENDING chip will tell whose index was kept.
        tab->setInputs(second);
        // Nothing has waited since the rows were set, so this and the next checks see the tab
        // while its index is still outstanding.
        QVERIFY(!tab->isIndexed());
        QCOMPARE(tab->cardView()->count(), n);
        tab->setSearch("person 2499");
        QVERIFY(!tab->findChild<QWidget *>("rosterEmpty")->isVisibleTo(tab));
        QVERIFY(waitUntil([&] { return tab->isIndexed(); }));
        QCOMPARE(tab->cardView()->count(), 1);
        QCOMPARE(tab->cardView()->cardTexts(0).first(), QStringLiteral("Person 2499"));
        auto *chips = document_roster_test::shown<AssetFilterBar>(tab, "rosterFilters");
        QVERIFY(chips && chips->chip("PENDING")); // the later set's pending rows
        tab->setSearch("");
        tab->setFilter("PENDING");
        // Every hundredth row is pending, so the whole-number quotient is exactly the number of
        // matches.
        QCOMPARE(tab->cardView()->count(), n / 100);
        tab->setSearch("zzz");
        // Once the index is there, a search without a match does show the empty state that was
        // held back before.
        QVERIFY(document_roster_test::shown(tab, "rosterEmpty"));
    }

    // Rows handed again (a reload) fill the list under the toolbar already built: the search
    // field keeps its text and focus; before the first rows nothing says "nobody matches".
    void newRowsKeepTheToolbar()
    {
        auto owned = std::make_unique<RosterTab>();
        RosterTab *tab = owned.get();
        tab->resize(1200, 800);
        tab->show();
        // The keyboard focus checked below needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(tab));
        QVERIFY(!tab->findChild<QWidget *>("rosterEmpty")->isVisibleTo(tab));
        RosterTab::Inputs in;
        for (const QJsonValue &v : document_roster_test::rows())
            in.rows << v.toObject();
        tab->setInputs(in);
        // These pointers turn null when their widgets are deleted, which is how a toolbar rebuilt
        // by the second setInputs() would show up.
        QPointer<QWidget> toolbar = document_roster_test::shown(tab, "rosterToolbar");
        QPointer<AssetSearchField> search = document_roster_test::shown<AssetSearchField>(tab, "rosterSearch");
        QVERIFY(toolbar && search);
        QPointer<QLineEdit> field = search->lineEdit();
        tab->activateWindow();
        field->setFocus();
        QTest::keyClicks(field, "asha");
        QVERIFY(waitUntil([&] { return tab->cardView()->count() == 1; }));
        // The new row matches the typed "asha" too, so the count going from 1 to 2 shows that the
        // search was applied to the new rows without being typed again.
        in.rows << document_roster_test::row(5, "Asha Iyer", 1);
        tab->setInputs(in);
        QTest::qWait(20); // a toolbar rebuilt would be deleted by now
        QVERIFY(toolbar && search && field);
        // Compares the objects themselves: a new toolbar with the same name would not pass.
        QVERIFY(document_roster_test::shown(tab, "rosterToolbar") == toolbar.data());
        QCOMPARE(field->text(), QStringLiteral("asha"));
        QVERIFY(field->hasFocus());
        QCOMPARE(tab->cardView()->count(), 2);
        auto *chips = document_roster_test::shown<AssetFilterBar>(tab, "rosterFilters");
        QVERIFY(chips && chips->chip("ALL"));
        // The chip counts the whole roster of five, not the two rows left by the search.
        QVERIFY(showsText(chips, "5"));
    }

    // A pill drawn from its kept picture is the pill pill::paint draws in place, the first
    // time and the next.
    void keptPillPictureMatchesThePill()
    {
        pill::Style style;
        style.background = QColor(0xEEF2FF);
        style.border = QColor(0xC7D2FE);
        style.foreground = QColor(0x1E3A8A);
        style.leading = 16;
        QFont font = QApplication::font();
        // A size in pixels keeps the pill the same height whatever default size the machine's font
        // has.
        font.setPixelSize(12);
        // Starts away from the corner, so a kept picture drawn at 0,0 instead of at its area would
        // be noticed.
        const QRect area(7, 5, 200, 30);
        // Draws the pill on a fresh white image, by either way, and returns the box it reports
        // together with the pixels.
        const auto draw = [&](bool kept) {
            QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            const QRect box = kept ? employee_ui::paintPillCached(p, area, "Operations", style)
                                   : pill::paint(&p, area, "Operations", style, Qt::AlignLeft);
            // Ends the painter before the image is copied into the result, so that all drawing has
            // reached it.
            p.end();
            return std::make_pair(box, image);
        };
        const auto [plainBox, plain] = draw(false);
        // The first round may have to make the picture, the second can draw it from the cache;
        // both must match.
        for (int round = 0; round < 2; ++round) {
            const auto [box, image] = draw(true);
            QCOMPARE(box, plainBox);
            int apart = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb a = image.pixel(x, y), b = plain.pixel(x, y);
                    // Small differences in edge smoothing are let through: a pixel counts only if
                    // its red, green and blue together differ by more than 24, and 240 * 40 / 200
                    // = 48 such pixels are accepted.
                    if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                        ++apart;
                }
            QVERIFY2(apart <= image.width() * image.height() / 200, qPrintable(QString::number(apart)));
        }
        // Narrower room than the text needs: the pill is squeezed as pill::paint squeezes it.
        QPixmap narrow(60, 30);
        // Declared after the pixmap, so it is destroyed first and never outlives what it paints
        // on.
        QPainter p(&narrow);
        p.setFont(font);
        // The box is as wide as the 40 pixels offered, not as wide as the text would like.
        QCOMPARE(employee_ui::paintPillCached(p, QRect(0, 0, 40, 30), "Operations", style).width(), 40);
    }

    // A decision under a time-out: Approve and Reject stay locked and a second decide sends
    // nothing; the wait is told as not confirmed, never as a failure, and the request read
    // again settles it (decided: done; still waiting: offered again, the buttons back).
    void decisionTimeOutIsCheckedFirst_data()
    {
        // The two outcomes a time-out can hide. Only the read afterwards can tell them apart.
        QTest::addColumn<bool>("decided");
        QTest::newRow("the request was decided") << true;
        QTest::newRow("it was still waiting") << false;
    }
    // The POST looks the same to the screen in both rows: it arrives and stays unanswered. What
    // differs is the answer to the read that follows.
    void decisionTimeOutIsCheckedFirst()
    {
        QFETCH(bool, decided);
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("corrections");
        CorrectionQueue *queue = screen->queueTab();
        QVERIFY(waitUntil([&] { return queue && findChildWidget<QWidget>(queue, "queueApprove"); }));
        const QString post = hrms("/employee-documents/corrections/9/decide/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", post);
        // Only a read with status ALL can learn of the decision; any other read of the queue goes
        // on saying PENDING. "Document replaced." therefore has to come from a read that includes
        // requests already decided.
        m_backend->on("GET", hrms("/employee-documents/corrections/"), [decided](const RecordedRequest &r) {
            const bool all = r.query.queryItemValue("status") == u"ALL";
            return FakeBackend::json(200, QJsonArray{document_roster_test::request(9, all && decided ? "APPROVED" : "PENDING")});
        });
        // Set after open(), so its loads run under the normal limit. The guard on the next line
        // restores the default even when a check fails and returns early.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QSignalSpy finished(queue, &CorrectionQueue::decided);
        click(document_roster_test::shown(queue, "queueApprove"));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        QVERIFY(queue->isSending(9));
        QVERIFY(!document_roster_test::shown<QPushButton>(queue, "queueApprove")->isEnabled());
        QVERIFY(!document_roster_test::shown<QPushButton>(queue, "queueReject")->isEnabled());
        // Calls decide() directly, because the disabled button would swallow a click and the lock
        // inside decide() would stay untested.
        detach(queue->decide(document_roster_test::request(9), true)); // a second press
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the decision may or may not have been recorded."));
        // QSignalSpy::wait() reports only a signal that arrives from here on. decided() is thus
        // expected after the time-out notice, when the request has been read again.
        QVERIFY(finished.wait(5000));
        QVERIFY(m_fx->waitForSnack(decided ? "Document replaced." : "The decision was not recorded. You can try again."));
        QVERIFY(!queue->isSending(9));
        if (!decided)
            QVERIFY(waitUntil([&] {
                auto *b = document_roster_test::shown<QPushButton>(queue, "queueApprove");
                return b && b->isEnabled();
            }));
        m_backend->releaseAll();
        // One POST in all: neither the second press nor the time-out sent the decision again.
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == u"wfConfirmDialog" && w->isVisible())); // the second press asked nothing
    }

    // Of the roster and of the correction queue: a failed reload keeps the rows shown before
    // under the not-current notice (the queue keeps its status chips), never the error block;
    // Try again loads again; of two overlapping loads the newer answer wins.
    void failedReloadKeepsTheRowsNotCurrentAndNewestWins_data()
    {
        // The same steps run against both lists, as each has its own state view and its own way of
        // loading.
        QTest::addColumn<bool>("roster");
        QTest::newRow("all employees") << true;
        QTest::newRow("corrections") << false;
    }
    void failedReloadKeepsTheRowsNotCurrentAndNewestWins()
    {
        QFETCH(bool, roster);
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab(roster ? "all" : "corrections");
        const QString path = roster ? hrms("/employee-documents/employees/") : hrms("/employee-documents/corrections/");
        LoadedStateView *state = roster ? screen->rosterState() : screen->queueTab()->state();
        // Wraps one named entry in the shape its address answers with: an object with an
        // "employees" list for the roster, a bare array for the queue. The changing name shows
        // which answer is on display.
        const auto named = [roster](const QString &name) {
            QJsonObject one = roster ? document_roster_test::row(1, name, 1) : document_roster_test::request(9);
            one.insert("full_name", name);
            return roster ? FakeBackend::json(200, QJsonObject{{"employees", QJsonArray{one}}})
                          : FakeBackend::json(200, QJsonArray{one});
        };
        const auto load = [&] { detach(roster ? screen->loadRoster() : screen->loadQueue()); };
        // The name differs from the rows that open() loaded, so finding it proves that this load
        // was taken over. It also gives the failing reload rows to keep.
        m_backend->on("GET", path, named("Earlier Person"));
        load();
        QVERIFY(document_roster_test::waitForShown(screen, "Earlier Person"));

        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "The vault is offline"}}));
        load();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(document_roster_test::waitForShown(screen, "Earlier Person"));
        // The view is not current and keeps its rows: no error block beside them.
        QVERIFY(!document_roster_test::shownNow(screen, "errorRetryButton"));
        if (!roster)
            QVERIFY(document_roster_test::shown(screen, "queueFilters"));

        m_backend->on("GET", path, named("Retried Person"));
        // Try again in the notice starts the same load as before, and its success brings the phase
        // back from Stale to Rows.
        click(document_roster_test::shown(screen, "loadedStateStaleRetry"));
        QVERIFY(document_roster_test::waitForShown(screen, "Retried Person"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // Returns a description of the failure, or empty text when the newer answer won. The
        // condition goes through shows(), as the roster's names are painted on cards.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", path, named("Older Person"), named("Newer Person"), load, [&] {
                             return state->phase() == LoadedStateView::Phase::Rows &&
                                    document_roster_test::shows(screen, "Newer Person") && !document_roster_test::shows(screen, "Older Person");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A tab's count is its list's answer: a failed reload keeps the count of the rows it keeps
    // on show, not current, and a load that succeeds brings the new one.
    void tabCountFollowsTheLoadedState_data()
    {
        // The label is the tab's text without its count, so one test body can put together the
        // expected text for either tab.
        QTest::addColumn<bool>("roster");
        QTest::addColumn<QString>("label");
        QTest::newRow("all employees") << true << "All employees";
        QTest::newRow("corrections") << false << "Corrections";
    }
    void tabCountFollowsTheLoadedState()
    {
        QFETCH(bool, roster);
        QFETCH(QString, label);
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab(roster ? "all" : "corrections");
        const QString path = roster ? hrms("/employee-documents/employees/") : hrms("/employee-documents/corrections/");
        LoadedStateView *state = roster ? screen->rosterState() : screen->queueTab()->state();
        // open() serves four employees and one correction request.
        const QString counted = label + (roster ? " (4)" : " (1)");
        // The whole text has to match, so a count that merely begins or ends alike is not
        // accepted.
        QVERIFY(waitForText(screen, counted, kWaitMs, TextMatch::Exact));

        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "The vault is offline"}}));
        detach(roster ? screen->loadRoster() : screen->loadQueue());
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(waitForText(screen, counted, kWaitMs, TextMatch::Exact));

        // The new lists hold one employee and two requests, both different from the counts before,
        // so a count left standing would be noticed.
        m_backend->on("GET", path,
                      roster ? FakeBackend::json(200, QJsonObject{{"employees", QJsonArray{document_roster_test::row(1, "Asha Rao", 2)}}})
                             : FakeBackend::json(200, QJsonArray{document_roster_test::request(9), document_roster_test::request(10)}));
        click(document_roster_test::shown(screen, "loadedStateStaleRetry"));
        QVERIFY(waitForText(screen, label + (roster ? " (1)" : " (2)"), kWaitMs, TextMatch::Exact));
    }

    // A roster row without a readable id is left out and counted aloud; an answer without its
    // list of employees is a failed load, never an empty roster (a failed reload, here).
    void unreadableRowsAreCountedAndAShapelessAnswerFails()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setTab("all");
        QJsonObject badId = document_roster_test::row(5, "Bad Id", 1);
        badId.insert("id", "abc");
        // Two of the three entries cannot be used: one has text for an id and the other is a
        // number instead of an object. Both count as skipped, and the readable row is still shown.
        m_backend->on("GET", hrms("/employee-documents/employees/"),
                      FakeBackend::json(200, QJsonObject{{"employees", QJsonArray{document_roster_test::row(1, "Asha Rao", 2),
                                                                                  badId, 7}}}));
        auto reload = screen->loadRoster();
        await(std::move(reload));
        QCOMPARE(screen->roster().size(), 1);
        QCOMPARE(screen->rosterState()->skipped(), 2);
        QVERIFY(waitForText(screen, LoadedStateView::skippedText(2)));
        QVERIFY(document_roster_test::waitForShown(screen, "Asha Rao"));
        QVERIFY(!document_roster_test::shows(screen, "Bad Id"));

        // A valid 200 answer, but without the "employees" list. Read as an empty roster it would
        // wipe the rows without a word.
        m_backend->on("GET", hrms("/employee-documents/employees/"), FakeBackend::json(200, QJsonObject{{"count", 0}}));
        auto shapeless = screen->loadRoster();
        await(std::move(shapeless));
        // A reload of the roster: the failure keeps its rows, not current.
        QCOMPARE(screen->rosterState()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitForText(screen, "The list of employees could not be read."));
        QVERIFY(document_roster_test::waitForShown(screen, "Asha Rao"));
    }

private:
    // Builds backend, window and screen for a test and returns the screen once it may be viewed
    // and both lists have arrived, so callers can use rows and requests at once. Returns null if
    // that does not happen in time, which is why each caller checks the result first. The objects
    // live in members, and cleanup() releases them.
    EmployeeDocumentsScreen *open()
    {
        m_backend = employees_test::backendWith({}, "hr@norvane.test", true);
        // The user's own documents stay empty, as the tests look only at the roster and the queue;
        // the address still has to answer because the screen reads it.
        m_backend->on("GET", hrms("/employee-documents/mine/"),
                      FakeBackend::json(200, QJsonObject{{"documents", QJsonArray{}}, {"types", QJsonArray{}}}));
        m_backend->on("GET", hrms("/employee-documents/employees/"),
                      FakeBackend::json(200, QJsonObject{{"employees", document_roster_test::rows()}}));
        m_backend->on("GET", hrms("/employee-documents/corrections/"),
                      FakeBackend::json(200, QJsonArray{document_roster_test::request(9)}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDocumentsScreen>(employees_routes::employeeDocuments());
        if (!screen || !waitUntil([&] { return screen->canView() && !screen->roster().isEmpty() && !screen->queue().isEmpty(); }))
            return nullptr;
        return screen;
    }

    // Declared before the window fixture, so destruction in reverse order takes the window down
    // first, as cleanup() does.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstDocumentRoster)
#include "tst_document_roster.moc"
