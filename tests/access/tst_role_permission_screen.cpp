/*
 * Exercises the permission editor from outside, with real mouse clicks on the list and its
 * buttons, and checks the editor state, the texts on show and the recorded requests. A test
 * registers a catalogue, opens the editor with a set of granted codes, clicks tiles or group
 * headers, and then follows the changes into the save bar, the review sheet or the leave dialog.
 * The review can be opened only after a change has brought the save bar in, so the helpers wait
 * for that. One small catalogue is shared by most tests, and the expected counts and texts depend
 * on its entries.
 */
#include "access_screen_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/access/access_routes.h"
#include "features/access/models/permission_catalogue_model.h"
#include "features/access/models/permission_editor_state.h"
#include "features/access/screens/role_permission_screen.h"
#include "features/access/widgets/permission_catalogue_view.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QDialog>
#include <QJsonArray>
#include <QScrollBar>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using Hit = PermissionCatalogueView::Hit;

namespace {

const QString kEditorCatalogue = QStringLiteral("/api/auth/permissions/");
const QString kEditorUpdate = QStringLiteral("/api/auth/roles/update-permissions/");

// Five entries in two groups, each there for a behaviour under test: view_sales is implied by
// edit_sales, payment_approval is high risk, payments_menu is enforced in the menu only, and
// old_export is not enforced at all and counts as legacy. Adding or removing an entry changes the
// "of 5" texts expected below.
QJsonArray editorCatalogue()
{
    // The special keys come in through extra, which is taken by value, and the common ones are
    // added to that copy. A common key would overwrite one of the same name in extra.
    const auto perm = [](const QString &code, const QString &cat, int order, QJsonObject extra) {
        extra.insert("code", code);
        extra.insert("name", code);
        extra.insert("category", cat);
        extra.insert("category_label", cat.toUpper());
        extra.insert("category_order", cat == "sales" ? 1 : 2);
        extra.insert("order", order);
        return extra;
    };
    return QJsonArray{
        perm("view_sales", "sales", 1, {{"implied_by", QJsonArray{"edit_sales"}}}),
        perm("edit_sales", "sales", 2, {{"risk", "medium"}}),
        perm("payment_approval", "payments", 1, {{"risk", "high"}}),
        perm("payments_menu", "payments", 2, {{"enforced", "menu"}}),
        perm("old_export", "payments", 3, {{"enforced", "none"}}),
    };
}

} // namespace

// The permission editor page against the fake backend: loading, ticking, the review and save,
// leaving with unsaved changes, and the group buttons.
class TstRolePermissionScreen : public QObject
{
    Q_OBJECT

    AccessScreenFixture m_env;

    // The spaces around the role name are there to be trimmed; later checks expect plain "Sales
    // Lead" in the title and on buttons. The portal goes into the catalogue request as
    // "portal=CRM" by default.
    RolePermissionScreen *openEditor(const QStringList &permissions, const QString &portal = "CRM")
    {
        const QVariantMap args{{crm_desk_routes::argRoleId, qint64(7)},
                               {crm_desk_routes::argRoleName, "  Sales Lead "},
                               {crm_desk_routes::argPermissions, permissions},
                               {notification_routes::argPortal, portal}};
        return m_env.open<RolePermissionScreen>(crm_desk_routes::rolePermissions, args);
    }

    // Tiles and headers are rows drawn by a list view, not widgets of their own, so a click has to
    // be aimed at a point in the viewport. The key is a category for a header and a permission
    // code for a tile.
    static void clickPart(RolePermissionScreen *screen, bool header, const QString &key, Hit part)
    {
        auto *view = child<PermissionCatalogueView>(screen, "permissionCatalogue");
        auto *model = static_cast<PermissionCatalogueModel *>(view->model());
        const int row = header ? model->headerRow(key) : model->tileRow(key);
        // A row below zero means the key is not on show, for example because a filter hides it.
        QVERIFY2(row >= 0, qPrintable(key));
        const QModelIndex index = model->index(row);
        // Scrolling must come before the rectangle is asked for: its position is relative to the
        // viewport, and a click on a row out of sight would hit nothing.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->partRect(index, part).center());
    }

    // Opens the review once the save bar has slid in.
    static SheetHost *openReview(RolePermissionScreen *screen)
    {
        auto *bar = child<QWidget>(screen, "saveBar");
        // The slide is taken as finished when the bar's height limit is back at Qt's maximum.
        // Clicking earlier could miss a button that is still moving or clipped. On a timeout the
        // result is null, which callers check.
        if (!QTest::qWaitFor([&] { return bar->maximumHeight() == QWIDGETSIZE_MAX; }))
            return nullptr;
        click(screen, "reviewButton");
        return screen->findChild<SheetHost *>();
    }

    static QString textOf(QWidget *root, const QString &name)
    {
        return child<QLabel>(root, name)->text();
    }

private slots:
    void init() { QVERIFY(m_env.start(QSize(1200, 900))); }
    void cleanup() { m_env.stop(); }

    // A failure reads as the loaded-state block words it, never as an exception.
    void failedFirstLoadShowsTheErrorAndTryAgainRecovers()
    {
        // Answers are handed out in order, one per request: the 401 goes to the opening load and
        // the catalogue to the retry.
        m_env.backend->onSequence("GET", kEditorCatalogue,
                                  {FakeBackend::json(401, QJsonObject{{"detail", "token"}}),
                                   FakeBackend::json(200, editorCatalogue()),
                                   FakeBackend::json(500, QJsonObject{{"detail", "down"}})});
        auto *screen = openEditor({});
        QVERIFY(screen);
        auto *body = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(body->isVisible());
        // The 401 gets its own wording, and the server's detail "token" is not shown.
        QCOMPARE(body->message(), "Session expired");
        QCOMPARE(m_env.backend->requests("GET", kEditorCatalogue).first().query.query(),
                 "portal=CRM");

        click(body->findChild<QPushButton *>());
        // Both conditions are needed, since a catalogue can be on show while a load is still
        // running.
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->state().hasCatalogue() && !screen->isLoading(); }));
        QCOMPARE(textOf(screen, "permissionSubtitle"), "0 of 5 permissions granted");
    }

    // Reload over the catalogue on show keeps it while it runs; its failure keeps it under the
    // not-current notice with the ticks not yet saved, and Try again brings it back current.
    void failedReloadKeepsTheCatalogue()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        auto *screen = openEditor({});
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->state().hasCatalogue() && !screen->isLoading(); }));
        // Leaves one unsaved tick in place before the reload, so the test can tell whether
        // reloading throws changes away.
        clickPart(screen, false, "payment_approval", Hit::Tile);
        QCOMPARE(screen->state().changeCount(), 1);
        auto *state = screen->findChild<LoadedStateView *>();
        // The held reload answers with the 500 first and the good catalogue after that. The last
        // callback holds the checks for the stage after the failure, when the old rows are still
        // on show.
        norvane::test::heldReloadKeepsRows(
            *m_env.backend, "GET", kEditorCatalogue, state,
            [screen] { return child<QWidget>(screen, "permissionCatalogue"); },
            FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
            FakeBackend::json(200, editorCatalogue()),
            [screen] { click(screen, "permissionReload"); },
            [&] {
                QCOMPARE(state->message(), "Invalid response: down");
                // The full error block is for a first load with nothing to show; here the failure
                // must appear as a message beside the catalogue instead of taking its place.
                QVERIFY(!child<ErrorRetryBlock>(screen, "loadedStateError")->isVisible());
                QCOMPARE(screen->state().changeCount(), 1);
                QCOMPARE(textOf(screen, "saveBarCount"), "1 unsaved change");
                QVERIFY(child<QWidget>(screen, "permissionReload")->isEnabled());
            });
    }

    // An older load answering after a newer one leaves the newer catalogue.
    void newestLoadWins()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        auto *screen = openEditor({});
        QVERIFY(screen);
        // The opening load must be over before the two competing loads start, or its answer could
        // be mistaken for one of theirs.
        QVERIFY(QTest::qWaitFor([&] { return screen->state().hasCatalogue() && !screen->isLoading(); }));
        // The older catalogue loses two entries and the newer one, leaving 3 and 4. The subtitle
        // total therefore shows which answer was applied: "0 of 4" is the newer one.
        QJsonArray older = editorCatalogue();
        older.removeLast();
        older.removeLast();
        QJsonArray newer = editorCatalogue();
        newer.removeLast();
        const QString failure = norvane::test::olderAnswerLoses(
            *m_env.backend,
            {"GET", kEditorCatalogue, FakeBackend::json(200, older), FakeBackend::json(200, newer),
             [&] { detach(screen->loadPermissions()); },
             [&] {
                 return !screen->isLoading()
                        && textOf(screen, "permissionSubtitle") == "0 of 4 permissions granted";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Without entries there is nothing to count, so the subtitle names the portal, spelled as it
    // was passed in, even though the role holds the code "kept".
    void emptyCatalogueNamesThePortal()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, QJsonArray{}));
        auto *screen = openEditor({"kept"}, "lms");
        QVERIFY(screen);
        QVERIFY(child<QWidget>(screen, "loadedStateEmpty")->isVisible());
        QCOMPARE(textOf(screen, "permissionSubtitle"), "lms permissions");
    }

    // Every row is as wide as the list, whichever width the window has: nothing runs off its
    // right edge under a sideways scroll bar.
    void rowsSpanTheListWithoutSidewaysScrolling()
    {
        // Forty entries in two categories are enough to overflow each window height tried below,
        // so a vertical scroll bar takes part in the width calculation.
        QJsonArray many;
        for (int i = 0; i < 40; ++i)
            many.append(QJsonObject{{"code", QStringLiteral("perm_%1").arg(i)},
                                    {"name", QStringLiteral("View leads %1").arg(i)},
                                    {"summary", "See leads of their team."},
                                    {"category", i < 20 ? "pipeline" : "sales"},
                                    {"category_label", i < 20 ? "Pipeline" : "Sales"},
                                    {"order", i}});
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, many));
        auto *screen = openEditor({});
        QVERIFY(screen);
        auto *view = child<PermissionCatalogueView>(screen, "permissionCatalogue");
        // Group headers are rows too, so a loaded list has more rows than the forty entries.
        QTRY_VERIFY(view->model()->rowCount() > 40);
        // The window first grows and then shrinks. Going from 1600 to 1280 is the case where rows
        // laid out for the old width would stick out on the right.
        for (const QSize size : {QSize(1200, 900), QSize(1600, 1000), QSize(1280, 720)}) {
            screen->window()->resize(size);
            QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
            // Gives the list time to lay itself out again after the resize before widths are
            // compared.
            QTest::qWait(50);
            QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
            // The viewport's width already excludes the vertical scroll bar, so equality means a
            // row neither runs under the bar nor leaves a gap.
            for (int row = 0; row < view->model()->rowCount(); ++row)
                QCOMPARE(view->visualRect(view->model()->index(row, 0)).width(),
                         view->viewport()->width());
        }
    }

    void reviewWarnsAndSaveSendsEveryGrantedCode()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        m_env.backend->on("POST", kEditorUpdate, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        // The first code is not in the catalogue. It is not counted in the subtitle but must
        // survive the save. The count of 2 comes from edit_sales and from view_sales, which
        // edit_sales brings along.
        auto *screen = openEditor({"other_portal_code", "edit_sales"});
        QVERIFY(screen);
        QCOMPARE(child<ElidedLabel>(screen, "permissionTitle")->fullText(), "Sales Lead");
        QCOMPARE(textOf(screen, "permissionSubtitle"), "2 of 5 permissions granted");
        QVERIFY(!child<QWidget>(screen, "saveBar")->isVisible());

        // The implied code is locked: a click changes nothing.
        clickPart(screen, false, "view_sales", Hit::Tile);
        QVERIFY(!screen->state().isDirty());

        // A high-risk entry is chosen so that the review has to show its warning.
        clickPart(screen, false, "payment_approval", Hit::Tile);
        QVERIFY(child<QWidget>(screen, "saveBar")->isVisible());
        QCOMPARE(textOf(screen, "saveBarCount"), "1 unsaved change");
        QCOMPARE(textOf(screen, "saveBarDetail"), "+1 granted");

        auto *sheet = openReview(screen);
        QVERIFY(sheet);
        QCOMPARE(
            textOf(sheet, "reviewWarning"),
            "⚠ 1 high-risk permission being granted -- money, approvals, reversals, bulk data or "
            "access control.");
        QCOMPARE(child<QPushButton>(sheet, "reviewSave")->text(), "Save 1 change");
        click(sheet, "reviewSave");

        // Waiting for the page to close ensures the POST has been recorded before its body is
        // read.
        QVERIFY(QTest::qWaitFor([&] { return m_env.closed; }));
        QCOMPARE(m_env.result, QVariant(true));
        const QJsonObject sent =
            m_env.backend->requests("POST", kEditorUpdate).first().json().toObject();
        QCOMPARE(sent.value("role_id").toInt(), 7);
        // The whole list of granted codes is sent, not just the change. The code unknown to this
        // catalogue stays in it, the new one is added at the end, and view_sales is absent because
        // it is only implied and not granted itself.
        QCOMPARE(sent.value("permissions").toArray(),
                 (QJsonArray{"other_portal_code", "edit_sales", "payment_approval"}));
        QVERIFY(m_env.fx->waitForSnack("Permissions updated"));
    }

    void refusedSaveKeepsTheChanges()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        // The body is an HTML page, not JSON with a detail, so the message must fall back to the
        // status code. The checks below make sure none of the page's text reaches the user.
        m_env.backend->on(
            "POST", kEditorUpdate,
            FakeBackend::bytes(500, "<html>Traceback (most recent call last)</html>", "text/html"));
        auto *screen = openEditor({"edit_sales"});
        QVERIFY(screen);
        clickPart(screen, false, "edit_sales", Hit::Tile);
        // The sign is the real minus character U+2212, not a hyphen. Just one removal is counted,
        // although view_sales loses its implied tick together with edit_sales.
        QCOMPARE(textOf(screen, "saveBarDetail"), "\u22121 removed");
        auto *sheet = openReview(screen);
        // Removing a permission grants nothing of high risk, so the sheet must not contain the
        // warning widget at all.
        QVERIFY(sheet && !sheet->findChild<QWidget *>("reviewWarning"));
        // The answer is held before the click so that the saving state lasts long enough to be
        // inspected.
        m_env.backend->hold("POST", kEditorUpdate);
        click(sheet, "reviewSave");
        QVERIFY(m_env.backend->waitForHeld("POST", kEditorUpdate, 1));
        // While saving both buttons are off, so the save cannot be sent twice.
        QVERIFY(!child<QPushButton>(screen, "reviewButton")->isEnabled());
        QVERIFY(!child<QPushButton>(screen, "discardButton")->isEnabled());
        QVERIFY(child<QWidget>(screen, "saveSpinner")->isVisible());
        m_env.backend->release("POST", kEditorUpdate);
        QVERIFY(m_env.fx->waitForSnack(
            "Error: Permission update failed: Request failed (500)"));
        QVERIFY(!m_env.fx->snackText().contains("Exception"));
        QVERIFY(!m_env.fx->snackText().contains("Traceback"));
        // The snack may appear before the saving flag is cleared, so the flag is awaited before
        // the buttons are checked.
        QVERIFY(QTest::qWaitFor([&] { return !screen->isSaving(); }));
        // The change is still unsaved after the refusal, so the user can try again without ticking
        // it anew.
        QVERIFY(screen->state().isDirty());
        QVERIFY(child<QPushButton>(screen, "reviewButton")->isEnabled());
        QVERIFY(!m_env.closed);
    }

    void leavingWithUnsavedChangesAsksFirst()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        auto *screen = openEditor({});
        QVERIFY(screen);
        clickPart(screen, false, "edit_sales", Hit::Tile);
        clickPart(screen, false, "payments_menu", Hit::Tile);

        QVERIFY(screen->leaveGuard()->isDirty());
        // With unsaved changes, going back opens a dialog and does not leave the page by itself.
        m_env.fx->nav->back();
        QDialog *dialog = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(dialog);
        // A QPointer turns null when its dialog is deleted. Waiting for that makes sure the second
        // search below finds a new dialog and not the one just answered.
        QPointer<QDialog> asked(dialog);
        click(dialog, "leaveGuardKeep");
        QVERIFY(QTest::qWaitFor([&] { return !asked; }));
        QCOMPARE(m_env.fx->nav->currentPage(), screen);

        m_env.fx->nav->back();
        dialog = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(dialog);
        click(dialog, "leaveGuardDiscard");
        QVERIFY(QTest::qWaitFor([&] { return m_env.closed; }));
        // A discarded edit closes the page without a result, while a successful save closes it
        // with true, so the two endings can be told apart.
        QVERIFY(!m_env.result.isValid());
        QCOMPARE(m_env.backend->requests("POST", kEditorUpdate).size(), 0);
    }

    void groupButtonsSkipLegacyAndFollowTheFilters()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        auto *screen = openEditor({});
        QVERIFY(screen);

        // With the risk filter on "high", "Grant all" touches only the high-risk entry.
        auto *risk = child<QToolButton>(screen, "riskChip");
        // The action is triggered directly, which applies the filter without opening the popup
        // menu.
        for (QAction *a : risk->menu()->actions())
            if (a->text() == "High risk")
                a->trigger();
        QCOMPARE(risk->text(), "High risk");
        clickPart(screen, true, "payments", Hit::GroupAction);
        // The group also holds payments_menu, which the filter hides, so granting it here would
        // change something the user cannot see.
        QCOMPARE(screen->state().granted(), (QStringList{"payment_approval"}));
        click(screen, "clearFilters");

        // The legacy entry can still be ticked by hand. The group button then adds only
        // payments_menu, the one current entry not yet granted, and the codes stay in the order in
        // which they were ticked.
        clickPart(screen, false, "old_export", Hit::Tile);
        clickPart(screen, true, "payments", Hit::GroupAction); // legacy entry stays as it was
        QCOMPARE(screen->state().granted(),
                 (QStringList{"payment_approval", "old_export", "payments_menu"}));
        auto *model = child<PermissionCatalogueView>(screen, "permissionCatalogue")->model();
        const QModelIndex header =
            model->index(static_cast<PermissionCatalogueModel *>(model)->headerRow("payments"), 0);
        // Both current entries of the group are granted now, so the same button offers the
        // opposite action.
        QCOMPARE(header.data(PermissionCatalogueModel::GroupActionRole).toString(), "Clear all");
        clickPart(screen, true, "payments", Hit::GroupAction); // clears the legacy entry too
        QVERIFY(screen->state().granted().isEmpty());
        // Back to the saved state: nothing unsaved, the save bar goes.
        QVERIFY(QTest::qWaitFor([&] { return !child<QWidget>(screen, "saveBar")->isVisible(); }));

        // The unsaved link is hidden while the segment shows only the changes.
        clickPart(screen, false, "edit_sales", Hit::Tile);
        auto *link = child<QPushButton>(screen, "unsavedLink");
        QCOMPARE(link->text(), "1 unsaved change -- tap to see only those");
        // Following the link switches the status segment to the changed entries, where the link
        // itself would lead nowhere new.
        click(link);
        QVERIFY(child<QPushButton>(screen, "statusChanged")->isChecked());
        QVERIFY(!link->isVisible());
    }

    // Covers the sheet for a locked entry first and then for a free one. The button text depends
    // on whether the entry is ticked, and its enabled state on whether another ticked code implies
    // it.
    void detailsSheetFollowsTheToggle()
    {
        m_env.backend->on("GET", kEditorCatalogue, FakeBackend::json(200, editorCatalogue()));
        auto *screen = openEditor({"edit_sales"});
        QVERIFY(screen);
        // The details part of a tile opens the sheet without toggling the entry, unlike a click on
        // the tile itself.
        clickPart(screen, false, "view_sales", Hit::Details);
        auto *sheet = screen->findChild<SheetHost *>();
        QVERIFY(sheet);
        auto *button = child<QPushButton>(sheet, "detailsToggle");
        QCOMPARE(button->text(), "Remove from Sales Lead");
        QVERIFY(!button->isEnabled()); // locked by edit_sales
        // The label is looked up by "details:" followed by the heading of its row in the sheet.
        QCOMPARE(textOf(sheet, "details:Comes with"),
                 "edit_sales -- while any of these is ticked, this one is ticked and locked.");
        sheet->dismiss();

        clickPart(screen, false, "payment_approval", Hit::Details);
        // The dismissed sheet may still be in the widget tree, so finding a sheet is not enough.
        // The search is repeated on every pass until an open one carries the "Grant to" text,
        // which the sheet for the locked entry did not have.
        QVERIFY(QTest::qWaitFor([&] {
            auto *s = screen->findChild<SheetHost *>();
            return s && s->isOpen() && s->findChild<QPushButton *>("detailsToggle") &&
                   s->findChild<QPushButton *>("detailsToggle")->text() == "Grant to Sales Lead";
        }));
        // Looked up again because the earlier pointer belongs to the sheet that was dismissed.
        sheet = screen->findChild<SheetHost *>();
        QCOMPARE(textOf(sheet, "details:Risk"),
                 "High -- money, approvals, reversals, bulk data or access control.");
        click(sheet, "detailsToggle");
        // The sheet stays open after the click and its button now offers the reverse action. The
        // grant is already in the editor state, before any save.
        QCOMPARE(child<QPushButton>(sheet, "detailsToggle")->text(), "Remove from Sales Lead");
        QVERIFY(screen->state().isGranted("payment_approval"));
    }
};
// As the class is declared in a .cpp file, its moc output is included after it; without that
// include the meta-object would be undefined when linking.
NORVANE_TEST(TstRolePermissionScreen)

#include "tst_role_permission_screen.moc"
