/*
 * Drives the lead rows column through its real state, controller and widgets, with a fake backend
 * answering the requests. Tests build a RowsScreen, which loads the leads on construction, then
 * click at positions taken from the row delegate's own geometry or call the controller and state
 * directly. They check what came of it in the lead held by the state, in the widgets and in the
 * requests the backend recorded. The painting tests need no screen: they feed a model and filter
 * proxy by hand and compare pixels. Role and route changes have to come before the RowsScreen is
 * built, because its constructor already sends the first load.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/uniform_rows_view.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/models/lead_record.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/services/lead_rows_controller.h"
#include "features/lead_list/widgets/label_swatch_picker.h"
#include "features/lead_list/widgets/lead_rows.h"
#include "features/lead_list/widgets/ledger_row_delegate.h"
#include "features/lead_list/widgets/ledger_row_look.h"
#include "features/lead_list/widgets/ledger_row_star_menu.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPainter>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;

namespace lead_rows_test {

const QString kLeadsApi = QStringLiteral("/api/leads/");
const QString kLostApi = QStringLiteral("/api/leads/lost/");

QString leadPath(qint64 id)
{
    return QStringLiteral("/api/leads/%1/").arg(id);
}

// Five NEW leads (2 new to the user, 3 labelled BLUE), an Engaged one and a converted one.
QJsonArray rowsAnswer()
{
    // Lead 2 has the latest date among the NEW ones and is the lead the tests find selected after
    // a load. Leads 6 and 7 stay out of the rows while the NEW filter is on, but the state still
    // finds them by id.
    return {leadJson(1, "NEW", "2025-03-01T10:00:00Z"),
            leadJson(2, "NEW", "2025-03-06T10:00:00Z", {{"is_new", true}}),
            leadJson(3, "NEW", "2025-03-05T10:00:00Z", {{"label_color", "BLUE"}}),
            leadJson(4, "NEW", "2025-03-04T10:00:00Z"),
            leadJson(5, "NEW", "2025-03-03T10:00:00Z", {{"lead_star", 3}}),
            leadJson(6, "INTERESTED", "2025-03-02T10:00:00Z"),
            leadJson(7, "CONVERTED", "2025-03-02T10:00:00Z")};
}

// The list screen with its rows column, shown.
struct RowsScreen
{
    // Declared first because members are initialised in this order and the three below take the
    // widget as parent. The raw pointers are valid as long as this widget lives.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    LeadListState *state;
    LeadRowsController *controller;
    LeadRows *rows;

    RowsScreen()
        : state(new LeadListState(widget.get())),
          controller(new LeadRowsController(widget.get(), state)),
          rows(new LeadRows(controller, false, widget.get()))
    {
        // The rows sit in no layout, so they take their size from the widget by hand. Clicks and
        // the grabbed picture depend on this size.
        widget->resize(ledger_row::columnWidth, 640);
        rows->resize(widget->size());
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        // Waits for the first load, so a test starts with rows present and the first lead already
        // selected.
        await(state->load());
    }

    UniformRowsView *view() const { return rows->view(); }
    // Goes by the filtered rows, so a lead the state knows but the filter hides gives -1.
    int rowOf(qint64 id) const
    {
        const auto *proxy = state->rows();
        for (int r = 0; r < proxy->rowCount(); ++r) {
            if (proxy->leadAtRow(r).id == id)
                return r;
        }
        return -1;
    }
    // Returns a copy, so a test has to call it again after a patch to see the new values. The id
    // must be known to the state, since the result is dereferenced unchecked.
    Lead lead(qint64 id) const { return *state->leadById(id); }
    // In viewport coordinates, which click() expects. The lead has to be among the filtered rows,
    // as rowOf's -1 is no usable row.
    QRect rectOf(qint64 id) const { return view()->visualRect(state->rows()->index(rowOf(id), 0)); }
    LedgerRowDelegate::Geometry geometryOf(qint64 id) const
    {
        // Asks the column's own delegate where the parts of this row lie, so clicks follow the
        // layout instead of fixed offsets.
        return rows->delegate()->geometry(rectOf(id), lead(id));
    }
    void click(const QPoint &at) const
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
    }
    QString chipText() const
    {
        return rows->findChild<QPushButton *>(QStringLiteral("selectAllChip"))->text();
    }
    QString snackText() const
    {
        // Looks up the bar showing over this screen; an empty string means there is none.
        SnackBar *bar = SnackBar::current(widget.get());
        return bar ? bar->text() : QString();
    }
};

// The label sheet opened over screen, once it is there.
LabelSwatchPicker *openPicker(QWidget *screen)
{
    // Runs the event loop while it waits, which the sheet needs in order to open. Gives null if
    // the wait times out.
    const bool shown =
        QTest::qWaitFor([screen] { return screen->findChild<LabelSwatchPicker *>() != nullptr; });
    return !shown ? nullptr : screen->findChild<LabelSwatchPicker *>();
}

} // namespace lead_rows_test

using namespace lead_rows_test;

// The rows column: row taps, selection, star and label edits, patching leads in place.
class TstLeadRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    void signIn(const QString &role) { lead_activity_test::signInLms(QStringLiteral("ravi"), role); }
    QList<RecordedRequest> patches(qint64 id) const
    {
        return m_backend->requests("PATCH", leadPath(id));
    }

private slots:
    void init()
    {
        // A new backend for each test, so recorded requests and routes set by one test don't reach
        // the next.
        m_backend = lead_activity_test::freshLeadListBackend();
        // The alerts are reached through static functions and outlast a screen, so they are
        // emptied here. Otherwise a lead marked in one test would still be marked in the next.
        await(WhatsAppLeadAlerts::update({}));
        signIn("USER");
        m_backend->on("GET", kLeadsApi, FakeBackend::json(200, rowsAnswer()));
        m_backend->on("GET", kLostApi, FakeBackend::json(200, QJsonArray{}));
        m_backend->onRegex("POST", QRegularExpression("/api/leads/\\d+/seen/"),
                           FakeBackend::empty(200));
        // Edits succeed with an empty object by default. A value that shows up in a lead after a
        // PATCH therefore comes from the edit itself and not from the answer.
        m_backend->onRegex("PATCH", QRegularExpression("/api/leads/\\d+/"),
                           FakeBackend::json(200, QJsonObject{}));
    }
    void cleanup()
    {
        // Bars left over from one test would otherwise be around for a later snackText().
        SnackBar::hideAll();
        m_backend.reset();
    }

    // A row paints the same whatever its delegate measured before (the texts' measures are
    // kept from paint to paint): after wider and narrower rows, a renamed lead and a new
    // status, every picture equals that of a delegate that never painted.
    void rowsPaintAlikeWithKeptMeasures()
    {
        LeadListModel model;
        model.setLeads({lead_list_test::lead(1, "NEW", "2025-03-01T10:00:00Z",
                                             {{"name", "Asha Raghavendra Subramaniam"},
                                              {"lead_star", 4}}),
                        lead_list_test::lead(2, "FOLLOW_UP", "2025-03-02T10:00:00Z",
                                             {{"name", "Ravi"}, {"source", "WEBSITE"}})},
                       {});
        LeadFilterProxy rows;
        rows.setSourceModel(&model);
        LeadFilter all;
        all.status = StatusFilter{}; // every status
        rows.setFilter(all, true);
        // Both leads have to pass the filter, or the pictures below would compare rows that don't
        // exist.
        QCOMPARE(rows.rowCount(), 2);
        LedgerRowDelegate kept;
        const auto picture = [&](const LedgerRowDelegate &delegate, int row, int width) {
            QImage image(width, ledger_row::height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Without the fill, two pictures could differ
            // where the delegate paints nothing.
            image.fill(Qt::white);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&p, option, rows.index(row, 0));
            return image;
        };
        // The fresh delegate is built anew for each comparison and has nothing kept, while the
        // kept one carries its measures from call to call.
        const auto same = [&](int row, int width) {
            const LedgerRowDelegate fresh;
            return picture(kept, row, width) == picture(fresh, row, width);
        };
        // 420 comes back after 260, so measures taken for the narrower row must not be used for
        // the wider one, nor the other way round.
        for (const int width : {420, 260, 420, 180}) {
            QVERIFY2(same(0, width), qPrintable(QString::number(width)));
            QVERIFY2(same(1, width), qPrintable(QString::number(width)));
        }
        // Same id and same widths as before, but other texts. Measures looked up by lead id or
        // width alone would paint the old name or status here.
        Lead renamed = rows.leadAtRow(0);
        renamed.name = QStringLiteral("Asha R.");
        renamed.status = QStringLiteral("FOLLOW_UP");
        QVERIFY(model.replaceLead(renamed));
        QCOMPARE(rows.leadAtRow(0).name, QStringLiteral("Asha R."));
        for (const int width : {420, 180})
            QVERIFY2(same(0, width), qPrintable(QString::number(width)));
    }

    // The leads a delegate read for its rows keep nothing of a list once it is replaced.
    void paintedRowsKeepNoReplacedRecords()
    {
        LeadListModel model;
        model.setLeads({lead_list_test::lead(1, "NEW", "2025-03-01T10:00:00Z", {{"name", "Asha"}}),
                        lead_list_test::lead(2, "NEW", "2025-03-02T10:00:00Z", {{"name", "Ravi"}})},
                       {});
        LeadFilterProxy rows;
        rows.setSourceModel(&model);
        LeadFilter all;
        all.status = StatusFilter{};
        rows.setFilter(all, true);
        LedgerRowDelegate delegate;
        QImage image(420, ledger_row::height, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        // Weak pointers watch the records without keeping them alive, so a record that doesn't
        // expire is held by someone else, such as the delegate.
        std::vector<std::weak_ptr<const LeadRecord>> read;
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Painting makes the delegate read the lead, which is the moment it could hold on to
            // the record.
            delegate.paint(&p, option, rows.index(row, 0));
            read.push_back(rows.recordAtRow(row));
        }
        model.setLeads({lead_list_test::lead(3, "NEW", "2025-03-03T10:00:00Z", {{"name", "Meena"}})},
                       {});
        rows.setFilter(all, true);
        // (The model lets the old rows go on a worker.)
        for (const auto &record : read)
            QTRY_VERIFY(record.expired());
        // Row 0 is now another lead. The delegate has painted a row 0 before and must read the new
        // record instead of what it saw then.
        delegate.paint(&p, option, rows.index(0, 0));
        QCOMPARE(LedgerRowDelegate::leadOf(rows.index(0, 0))->name, QStringLiteral("Meena"));
    }

    // A status line of more than two lines is cut at the second, in a narrow row.
    void longStatusIsCutAtTwoLines()
    {
        // Long enough that, together with the status name in front, it wraps to more than two
        // lines in a row 200 wide.
        const QString outcome = QStringLiteral("SWITCHED OFF AFTER SEVERAL ATTEMPTS THROUGH THE DAY");
        LeadListModel model;
        model.setLeads({lead_list_test::lead(1, "NOT_CONNECTED", "2025-03-01T10:00:00Z",
                                             {{"name", "Ravi"}, {"contact_outcome", outcome}})},
                       {});
        LeadFilterProxy rows;
        rows.setSourceModel(&model);
        LeadFilter all;
        all.status = StatusFilter{};
        rows.setFilter(all, true);
        QCOMPARE(rows.rowCount(), 1);
        LedgerRowDelegate delegate;
        QImage image(200, ledger_row::height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        // Painted twice at the same place: the first time the text has to be measured, the second
        // time measures may be kept, and the cut has to hold both times.
        delegate.paint(&p, option, rows.index(0, 0));
        delegate.paint(&p, option, rows.index(0, 0));
        // Ends painting before the pixels are read back below.
        p.end();
        const QRect status = delegate.geometry(image.rect(), rows.leadAtRow(0)).status;
        const QFontMetrics metrics(ledger::uiFont(ledger_row::statusSize, QFont::Bold));
        // Makes sure there is something to cut: wrapped freely, the text must stand more than half
        // a line taller than the status rectangle. With a rectangle two lines high, a three-line
        // text passes, as 3 is more than 2.5.
        QVERIFY(metrics.boundingRect(QRect(0, 0, status.width(), 1000), Qt::TextWordWrap,
                                     QStringLiteral("NOT CONNECTED · ") + outcome)
                    .height() > status.height() + metrics.lineSpacing() / 2);
        // pixel() returns an opaque value for these painted pixels, and rgb() gives the colour in
        // the same form, so the two can be compared directly.
        const QRgb surface = ledger_row::color(ledger_row::surface).rgb();
        int inkInside = 0;
        for (int y = status.top(); y <= status.bottom(); ++y)
            for (int x = status.left(); x <= status.right(); ++x)
                inkInside += image.pixel(x, y) != surface;
        // Some of the status must be painted, or the check of the area below would also pass for a
        // row without any text.
        QVERIFY(inkInside > 0);
        // Below it down to the divider, the row's background alone.
        for (int y = status.bottom() + 1; y < image.height() - 1; ++y)
            for (int x = status.left(); x <= status.right(); ++x)
                QVERIFY2(image.pixel(x, y) == surface, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void starIsSetOnlyAfterTheServerAccepts()
    {
        RowsScreen s;
        // Holding the answer opens a gap between request and reply in which the old star can be
        // checked.
        m_backend->hold("PATCH", leadPath(5));
        // Detached and not awaited: the call can't finish until the release below, so awaiting it
        // here would block the test.
        detach(s.controller->setLeadStar(s.lead(5), 5));
        QVERIFY(m_backend->waitForHeld("PATCH", leadPath(5), 1));
        // Still the 3 from the loaded list although 5 has been sent. It turns to 5 after the
        // release.
        QCOMPARE(s.lead(5).leadStar, 3);
        m_backend->release("PATCH", leadPath(5));
        QTRY_COMPARE(s.lead(5).leadStar, 5);
        QCOMPARE(patches(5).first().json(), (QJsonObject{{"lead_star", 5}}));
    }

    void failedEditsKeepTheLeadAndSayWhy_data()
    {
        QTest::addColumn<bool>("star");
        // The HTTP status the PATCH is answered with.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rating refused")
            << true << 400 << R"(Failed to set rating: Exception: {"detail":"no"})";
        QTest::newRow("label forbidden")
            << false << 403 << R"(Failed to set label: Exception: {"detail":"no"})";
    }
    void failedEditsKeepTheLeadAndSayWhy()
    {
        QFETCH(bool, star);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // Covers lead 3 alone and has to win over the pattern for PATCH set up in init(), which
        // would accept the edit.
        m_backend->on("PATCH", leadPath(3),
                      FakeBackend::json(status, QJsonObject{{"detail", "no"}}));
        RowsScreen s;
        if (star)
            await(s.controller->setLeadStar(s.lead(3), 4));
        else
            await(s.controller->setLeadLabel(s.lead(3), QStringLiteral("RED")));
        QCOMPARE(s.snackText(), expected);
        QCOMPARE(SnackBar::current(s.widget.get())->kind(), SnackBar::Kind::Error);
        // Both fields are checked whichever edit failed: lead 3 came without a star and labelled
        // BLUE, and must stay so.
        QVERIFY(!s.lead(3).leadStar);
        QCOMPARE(s.lead(3).labelColor, QStringLiteral("BLUE"));
    }

    void labelSheetAnswers_data()
    {
        QTest::addColumn<QString>("button"); // "" dismisses the sheet
        // Undefined means that no PATCH is expected at all, while Null means one that carries an
        // explicit null, which is how a label is cleared.
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("label"); // "" for none
        QTest::newRow("a colour") << "swatch_RED" << QJsonValue("RED") << "RED";
        // Picking the colour the lead already has is still sent, so it isn't treated like a
        // dismissed sheet.
        QTest::newRow("the current colour again") << "swatch_BLUE" << QJsonValue("BLUE") << "BLUE";
        QTest::newRow("clear") << "clearLabel" << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("dismissed") << "" << QJsonValue(QJsonValue::Undefined) << "BLUE";
    }
    void labelSheetAnswers()
    {
        QFETCH(QString, button);
        QFETCH(QJsonValue, sent);
        QFETCH(QString, label);
        RowsScreen s;
        bool done = false;
        // A coroutine lambda reaches its captures through the lambda object, not its own frame.
        // Keeping it in a local variable keeps them valid until the coroutine ends; calling a
        // temporary would not.
        auto pick = [&]() -> QCoro::Task<> {
            co_await s.controller->pickLabelForLead(s.lead(3));
            done = true;
        };
        detach(pick());
        LabelSwatchPicker *picker = openPicker(s.widget.get());
        QVERIFY(picker);
        if (button.isEmpty())
            SheetHost::of(picker)->dismiss();
        else
            picker->findChild<QAbstractButton *>(button)->click();
        // Has to come true for a dismissed sheet too, so the waiting coroutine is resumed even
        // when nothing was picked.
        QTRY_VERIFY(done);
        if (sent.isUndefined()) {
            QVERIFY(patches(3).isEmpty());
        } else {
            QCOMPARE(patches(3).size(), 1);
            QCOMPARE(patches(3).first().json(), (QJsonObject{{"label_color", sent}}));
        }
        QCOMPARE(s.lead(3).labelColor.value_or(QString()), label);
    }

    void clicksOnARowReachTheirTargets()
    {
        RowsScreen s;
        // The stars open the star menu; star 2 is sent.
        s.click(s.geometryOf(4).stars.center());
        LedgerRowStarMenu *menu = nullptr;
        // The assignment inside the condition is repeated on each try, so menu is set once the
        // menu exists.
        QTRY_VERIFY((menu = s.rows->findChild<LedgerRowStarMenu *>()) != nullptr);
        menu->findChild<QToolButton *>(QStringLiteral("star_2"))->click();
        QTRY_COMPARE(s.lead(4).leadStar, 2);
        QVERIFY(s.state->selected()->id != 4);

        // The label dot opens the label sheet, not the lead.
        s.click(s.geometryOf(1).labelDot.center());
        SheetHost::of(openPicker(s.widget.get()))->dismiss();
        QVERIFY(s.state->selected()->id != 1);

        // Anywhere else opens the lead and reports a new one seen.
        s.click(s.geometryOf(2).name.center());
        // Lead 2 is selected from the load on, so this alone doesn't prove the tap opened it; the
        // seen request on the next line does.
        QCOMPARE(s.state->selected()->id, 2);
        QVERIFY(m_backend->waitForRequests("POST", "/api/leads/2/seen/", 1));
        QVERIFY(!s.rows->delegate()->marks().flashing.contains(2));
    }

    // A LOST lead's label dot is part of the row: a tap there opens the lead.
    void lostLeadsLabelDotOpensTheLead()
    {
        // Signs in again over the USER from init(), before the screen sends its first load.
        signIn("ADMIN");
        m_backend->on(
            "GET", kLostApi,
            FakeBackend::json(200, QJsonArray{leadJson(30, "LOST", "2025-03-05T10:00:00Z")}));
        RowsScreen s;
        await(s.state->selectStatusFilter(StatusFilter{{"LOST"}, {}}));
        QCOMPARE(s.rowOf(30), 0);
        s.click(s.geometryOf(30).labelDot.center());
        QCOMPARE(s.state->selected()->id, 30);
        // The same spot opens the label sheet on a NEW lead, so the test also checks that no sheet
        // appeared.
        QVERIFY(!s.widget->findChild<LabelSwatchPicker *>());
    }

    void whatsAppLeadsAreMarkedUntilOpened()
    {
        RowsScreen s;
        // The lead is found by object_id, here 4; 77 is the id of the alert itself.
        const QJsonObject alert{{"id", 77},
                                {"object_id", 4},
                                {"type", "LEAD_ASSIGNED"},
                                {"is_read", false},
                                {"redirect_url", "/leads?source=whatsapp&owner=ravi"}};
        m_backend->onRegex("*", QRegularExpression("/api/.*notifications.*"),
                           FakeBackend::json(200, QJsonObject{}));
        await(WhatsAppLeadAlerts::update({alert}));
        LedgerRowDelegate *d = s.rows->delegate();
        // Lead 4 isn't the open one yet. Once it is opened below, the open background takes over
        // and its alert is no longer fresh.
        QCOMPARE(d->background(s.lead(4)), ledger_row::color(ledger_row::whatsAppFill));
        QVERIFY(s.geometryOf(4).whatsAppBadge.isValid());

        s.click(s.geometryOf(4).name.center());
        QVERIFY(!WhatsAppLeadAlerts::fresh().contains(4));
        QCOMPARE(d->background(s.lead(4)), ledger_row::color(ledger_row::openFill));
    }

    // Only shown leads the server calls new flash; the marks follow a patch of the flag and
    // a filter that hides or shows the lead again.
    void flashingFollowsPatchesAndFilters()
    {
        RowsScreen s;
        // Reads the marks anew on each call, so every check sees the state after the latest filter
        // or patch.
        const auto flashing = [&] { return s.rows->delegate()->marks().flashing; };
        QCOMPARE(flashing(), QSet<qint64>{2});

        LeadFilter f = s.state->filter();
        f.search = QStringLiteral("no such lead");
        s.state->setFilter(f);
        QVERIFY(flashing().isEmpty());
        f.search.clear();
        s.state->setFilter(f);
        QCOMPARE(flashing(), QSet<qint64>{2});

        Lead two = s.lead(2);
        two.isNew = false;
        s.state->patchLead(two);
        QVERIFY(flashing().isEmpty());
        // Lead 4 arrived without the flag, so this shows that a patch can start the flashing as
        // well as stop it.
        Lead four = s.lead(4);
        four.isNew = true;
        s.state->patchLead(four);
        QCOMPARE(flashing(), QSet<qint64>{4});
    }

    // The first lead is selected on load without being opened: it is open and new at once,
    // and shows the open background without the amber pulse.
    void openRowDoesNotPulse()
    {
        RowsScreen s;
        QCOMPARE(s.state->selected()->id, 2);
        QVERIFY(s.rows->delegate()->marks().flashing.contains(2));
        // Past the background fade.
        for (auto *fade : s.rows->delegate()->findChildren<QVariantAnimation *>()) {
            // Picks out the animations that run once, the fades, and moves them to their end. One
            // that loops has another loop count and is left running.
            if (fade->loopCount() == 1)
                fade->setCurrentTime(fade->duration());
        }
        const QImage shot = s.view()->viewport()->grab().toImage();
        const QRect open = s.rectOf(2);
        const qreal dpr = shot.devicePixelRatio();
        // The grabbed picture is in device pixels while the rectangle is in logical ones. With a
        // ratio of 2, a point 2 below the top of the row is read 4 pixels down.
        const QPoint probe(int(open.center().x() * dpr), int((open.top() + 2) * dpr));
        QCOMPARE(shot.pixelColor(probe), ledger_row::color(ledger_row::openFill));
    }

    void patchReplacesTheLeadEverywhere()
    {
        RowsScreen s;
        // Watches the model from here on and reports a patch that breaks the rules for item
        // models, such as rows changed without the matching signals.
        QAbstractItemModelTester tester(s.state->model());
        s.state->openLead(s.lead(1), false);
        const LeadFilterProxy::Counts before = s.state->rows()->counts();
        Lead::Changes toAttempted;
        toAttempted.status = QStringLiteral("NOT_CONNECTED");
        s.state->patchLead(s.lead(1).copyWith(toAttempted));
        // Out of the NEW filter, still open in the detail pane; the counts follow the row.
        QCOMPARE(s.rowOf(1), -1);
        const LeadFilterProxy::Counts after = s.state->rows()->counts();
        QCOMPARE(after.visible, before.visible - 1);
        QCOMPARE(after.fresh, before.fresh - 1);
        QCOMPARE(after.base, before.base - 1);
        QCOMPARE(after.source, before.source - 1);
        QCOMPARE(s.state->selected()->status, QStringLiteral("NOT_CONNECTED"));
        QCOMPARE(s.lead(1).status, QStringLiteral("NOT_CONNECTED"));

        Lead stranger = s.lead(4);
        // An id the state has never loaded: the patch must be dropped and not add a row, so the
        // model keeps its 7 leads.
        stranger.id = 404;
        s.state->patchLead(stranger);
        QVERIFY(!s.state->leadById(404));
        QCOMPARE(s.state->model()->rowCount(), 7);
    }

    void patchDuringALoadQueuesOneMore()
    {
        RowsScreen s;
        m_backend->hold("GET", kLeadsApi);
        detach(s.state->load());
        QVERIFY(m_backend->waitForHeld("GET", kLeadsApi, 1));
        Lead::Changes star;
        star.leadStar = 1;
        s.state->patchLead(s.lead(1).copyWith(star));
        m_backend->release("GET", kLeadsApi);
        // One request from building the screen, one held, and one more after it. The held answer
        // may have been made before the patch, so a further load has to follow it.
        QVERIFY(m_backend->waitForRequests("GET", kLeadsApi, 3));
    }

    void leadPatchedToLostRefetchesTheLostLeads()
    {
        signIn("ADMIN");
        RowsScreen s;
        await(s.state->selectStatusFilter(StatusFilter{{"LOST"}, {}}));
        QCOMPARE(m_backend->requests("GET", kLostApi).size(), 1);
        Lead::Changes lost;
        lost.status = QStringLiteral("LOST");
        // The lost leads were already fetched once for the filter above. A lead that becomes LOST
        // makes that list out of date, so the next load has to ask again and the count goes from 1
        // to 2.
        s.state->patchLead(s.lead(4).copyWith(lost));
        await(s.state->load());
        QCOMPARE(m_backend->requests("GET", kLostApi).size(), 2);
    }

    void selectAllChipFollowsTheSelection()
    {
        RowsScreen s;
        auto *add = s.rows->findChild<QToolButton *>(QStringLiteral("addToCampaign"));
        auto *label = s.rows->findChild<QToolButton *>(QStringLiteral("setLabel"));
        s.controller->toggleSelectionMode();
        QVERIFY(s.rows->findChild<QWidget *>(QStringLiteral("selectionBar"))->isVisible());
        QCOMPARE(s.chipText(), QStringLiteral("Select all"));
        QVERIFY(!add->isEnabled() && !label->isEnabled());

        s.controller->toggleLeadSelected(6); // hidden by the NEW filter
        s.click(s.rectOf(1).center());
        s.click(s.rectOf(3).center());
        // Lead 6 counts although its row is hidden: 6, 1 and 3 make three.
        QCOMPARE(s.chipText(), QStringLiteral("3 selected"));
        QVERIFY(add->isEnabled() && label->isEnabled());
        s.rows->setBulkBusy(true);
        QVERIFY(!add->isEnabled() && !label->isEnabled());
        s.rows->setBulkBusy(false);

        auto *chip = s.rows->findChild<QPushButton *>(QStringLiteral("selectAllChip"));
        chip->click();
        QCOMPARE(s.chipText(), QStringLiteral("All selected"));
        // The five NEW rows plus the hidden lead 6. The second click on the chip takes back the
        // visible ones alone and leaves 6 selected.
        QCOMPARE(s.controller->selectedIds().size(), 6);
        chip->click();
        QCOMPARE(s.controller->selectedIds(), QSet<qint64>{6});

        // Taps only select: nothing opens, nothing is reported seen.
        QVERIFY(s.state->selected()->id == 2);
        QCOMPARE(m_backend->requests("POST", "/api/leads/1/seen/").size(), 0);
        s.click(s.rectOf(2).center());
        QVERIFY(s.controller->selectedIds().contains(2));
        QCOMPARE(m_backend->requests("POST", "/api/leads/2/seen/").size(), 0);

        s.rows->findChild<QToolButton *>(QStringLiteral("cancelSelection"))->click();
        QVERIFY(!s.controller->selectionMode());
        QVERIFY(s.controller->selectedIds().isEmpty());
    }

    void emptyStateSaysWhy_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::newRow("status picked") << "USER" << QStringList{"FOLLOW_UP"} << "No leads found"
                                       << "No leads match this status";
        // An empty status list lets every status through, so the hint points to the search and
        // filter instead of a status.
        QTest::newRow("no status picked") << "USER" << QStringList{} << "No leads found"
                                          << "Adjust search or filter";
        QTest::newRow("only lost") << "ADMIN" << QStringList{"LOST"} << "No lost leads"
                                   << "Leads marked lost will show up here";
    }
    void emptyStateSaysWhy()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, statuses);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        signIn(role);
        // Replaces the list from init() before the screen loads, so there are no rows whatever the
        // filter.
        m_backend->on("GET", kLeadsApi, FakeBackend::json(200, QJsonArray{}));
        RowsScreen s;
        await(s.state->selectStatusFilter(StatusFilter{statuses, {}}));
        QCOMPARE(s.rows->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), title);
        QCOMPARE(s.rows->findChild<QLabel *>(QStringLiteral("emptyHint"))->text(), hint);
        QVERIFY(!s.rows->findChild<QPushButton *>(QStringLiteral("selectAllChip"))->isEnabled());
    }

    // Pulling past the top asks for a refresh, on the empty state too.
    void pullingPastTheTopRefreshes()
    {
        m_backend->on("GET", kLeadsApi, FakeBackend::json(200, QJsonArray{}));
        RowsScreen s;
        QSignalSpy refreshes(s.rows, &LeadRows::refreshRequested);
        // Wheel events go to the viewport of a scroll area, not to the area itself.
        QWidget *area = s.rows->findChild<QScrollArea *>(QStringLiteral("emptyState"))->viewport();
        // Three wheel notches upwards in a row count as one pull and must ask for a single
        // refresh.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(10, 10), area->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(area, &wheel);
        }
        QCOMPARE(refreshes.size(), 1);
    }
};
// The class has Q_OBJECT in a .cpp, so its moc output is included below, after the full class
// definition it depends on.
NORVANE_TEST(TstLeadRows)
#include "tst_lead_rows.moc"
