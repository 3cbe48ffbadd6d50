/*
 * Drives the purchase form and the approval detail in a window against a fake backend, and checks
 * what the user can see and press. The timing tests register an answer, hold the request, act
 * while it is in flight and then release it, so the order of events does not depend on luck. The
 * layout tests set the window's width before the page is opened and then measure the widgets or
 * their pixels. Each class has its own Fixture, set up and torn down around every data row, so no
 * window or request carries over.
 */
#include "support/norvane_test.h"
#include "tst_purchase_support.h"

#include "features/deals/screens/purchase_approve_detail.h"
#include "features/deals/widgets/purchase_combo_box.h"
#include "features/shell/widgets/nav_overlay.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

using namespace purchase_test;
using norvane::test::click;

namespace {

// Opens the form, fills it with a valid deal and presses Save; the post is held unanswered
// (a 201 once released).
bool startHeldSave(Fixture &fx, BuyShareScreen *&form)
{
    // The answer and the hold must both be in place before Save is pressed; otherwise the post
    // could be answered before the caller has opened anything over the form.
    fx.backend->on("POST", kPurchases, FakeBackend::json(201, QJsonObject{{"id", 90}}));
    fx.backend->hold("POST", kPurchases);
    form = fx.openForm();
    if (!form || !fill(form, Deal{}))
        return false;
    // Save is pressed only after the form has reported its preview as accepted. A preview that
    // never gets there ends the helper with false, which fails the caller's QVERIFY.
    if (!QTest::qWaitFor(
            [&] { return form->previewState() == BuyShareScreen::PreviewState::Accepted; }))
        return false;
    click(form, QStringLiteral("panelSaveButton"));
    // Returning only when the post has reached the backend means the caller acts during the save
    // and not before it.
    return fx.backend->waitForHeld("POST", kPurchases, 1);
}

} // namespace

// A saved purchase closes its own form, wherever it stands: a screen or dialog the user
// opened over the form while it was being saved stays open.
class TstPurchaseFormClosesItself : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void savedUnderAnotherRoute_data()
    {
        QTest::addColumn<bool>("dialog"); // a dialog over the form, else another page
        QTest::newRow("another screen opened meanwhile") << false;
        QTest::newRow("a dialog opened meanwhile") << true;
    }
    void savedUnderAnotherRoute()
    {
        QFETCH(bool, dialog);
        BuyShareScreen *form = nullptr;
        QVERIFY(startHeldSave(fx, form));

        // Both widgets are watched through QPointer because the test asks whether they still
        // exist: the form has to be deleted and the other one has to survive. A plain pointer
        // could not tell.
        QPointer<QWidget> shownForm(form);
        QPointer<QWidget> other;
        if (dialog) {
            auto *d = new QDialog;
            d->setObjectName(QStringLiteral("otherDialog"));
            other = d;
            detach(fx.nav->showDialog(d));
        } else {
            // The page on top has the same route as the one at the bottom, so the stack is
            // "/home", the form, "/home". Closing by position or by route name could hit the wrong
            // one.
            detach(fx.nav->push(QStringLiteral("/home")));
            other = fx.nav->currentPage();
        }
        QVERIFY(other);
        // Shows that the push has already put a new page on top; if currentPage still gave the
        // form, the checks below would watch the wrong widget.
        QVERIFY(other != form);
        fx.backend->release("POST", kPurchases);

        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
        // Polled, because the form may outlive its route until the event loop has run.
        QTRY_VERIFY(shownForm.isNull());
        QVERIFY(other);
        QVERIFY(other->isVisible());
        // The dialog does not count as a page route, so one "/home" is left in that case and two
        // in the other.
        QCOMPARE(fx.nav->pageRoutes(),
                 dialog ? QStringList{QStringLiteral("/home")}
                        : QStringList({QStringLiteral("/home"), QStringLiteral("/home")}));
        if (!dialog)
            QCOMPARE(fx.nav->currentPage(), other.data());
        QCOMPARE(fx.backend->requests("POST", kPurchases).size(), 1);
    }
};

NORVANE_TEST(TstPurchaseFormClosesItself)

// "Purchase Created Successfully" stays readable over the command palette's dimmed and blurred
// layer, whether the palette was opened while the purchase was saved or just after.
class TstPurchaseSavedMessageOnTop : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Opens a layer like the command palette's over the window.
    QPointer<NavOverlay> openPalette()
    {
        // Black at an alpha of 128 out of 255 dims what lies below by about half, so a message
        // under this layer would still be there but hard to read.
        auto *overlay = new NavOverlay(fx.window.get(), {QColor(0, 0, 0, 128), false, 8});
        overlay->setObjectName(QStringLiteral("palette"));
        detach(NavOverlay::show(overlay, QStringLiteral("palette")));
        return overlay;
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void messageAbovePalette_data()
    {
        QTest::addColumn<bool>("paletteFirst");
        QTest::newRow("palette opened while saving") << true;
        QTest::newRow("palette opened after the message") << false;
    }
    void messageAbovePalette()
    {
        QFETCH(bool, paletteFirst);
        BuyShareScreen *form = nullptr;
        QVERIFY(startHeldSave(fx, form));
        QPointer<NavOverlay> palette;
        if (paletteFirst)
            palette = openPalette();
        fx.backend->release("POST", kPurchases);
        QTRY_VERIFY(fx.closed);
        // In the second row the message must already be up when the palette opens, so its text is
        // checked before openPalette is called.
        QCOMPARE(fx.snackText(), QStringLiteral("Purchase Created Successfully"));
        if (!paletteFirst)
            palette = openPalette();
        QTRY_VERIFY(palette && palette->isVisible());

        SnackBar *message = SnackBar::current(fx.window.get());
        QVERIFY(message);
        const QPoint centre = message->geometry().center();
        // childAt gives the topmost widget at the point, which may be a label inside the message,
        // so the message or any descendant of it counts. If the palette lay above, childAt would
        // return the palette or one of its children.
        QTRY_VERIFY2(message->isAncestorOf(fx.window->childAt(centre)) ||
                         fx.window->childAt(centre) == message,
                     "the message is under the palette");
    }
};

NORVANE_TEST(TstPurchaseSavedMessageOnTop)

// While a charge change is open or being saved, the purchase cannot be approved or rejected:
// the decision would drop the change or race it.
class TstApprovalWaitsForCharges : public QObject
{
    Q_OBJECT

    Fixture fx;

    const QString kApprove = QStringLiteral("/api/crm/share-purchases/42/approve/");
    const QString kCharges = QStringLiteral("/api/crm/share-purchases/42/edit-charges/");

    // Several widgets can carry the same name while a page is being rebuilt, so the first one not
    // hidden within root is taken. It returns null when there is none, which lets the callers poll
    // for a button that appears later.
    static QWidget *visible(QWidget *root, const QString &name)
    {
        for (QWidget *w : root->findChildren<QWidget *>(name)) {
            if (w->isVisibleTo(root))
                return w;
        }
        return nullptr;
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void decisionHeldByChargeEdit()
    {
        auto &store = norvane::test::fakeSecureStore().values;
        // The permission list is JSON text and has to be stored before the page is pushed, as the
        // edit button depends on it.
        store[TokenStorage::kPermissions] = QStringLiteral("[\"edit_pending_buy_charges\"]");
        fx.backend->on("POST", kApprove, FakeBackend::json(200, QJsonObject{}));
        // The charge save is refused, which leaves the edit form open and lets the test look at
        // the state after a failed save.
        fx.backend->on("PATCH", kCharges,
                       FakeBackend::json(400, QJsonObject{{"error", "Charges are locked"}}));
        auto record = std::make_shared<QJsonObject>(QJsonObject{{"id", 42},
                                                                {"deal_code", "BUY-0042"},
                                                                {"status", "PENDING"},
                                                                {"quantity", 100},
                                                                {"landing_rate", "50"}});
        detach(fx.nav->push(purchase_routes::approvalDetail(),
                            purchase_routes::approvalDetailArgs(record)));
        auto *detail = fx.waitForPage<PurchaseApproveDetail>();
        QVERIFY(detail);
        auto *approve = child<QPushButton>(detail, "approveButton");
        auto *reject = child<QPushButton>(detail, "rejectButton");
        QVERIFY(approve->isEnabled() && reject->isEnabled());

        // Open: neither decision can be made, not even by a press that gets through.
        QTRY_VERIFY(visible(detail, "editChargesButton"));
        click(visible(detail, "editChargesButton"));
        QVERIFY(detail->isEditing());
        QVERIFY(!approve->isEnabled());
        QVERIFY(!reject->isEnabled());
        // The form's two buttons stand equal.
        QTRY_COMPARE(visible(detail, "chargesCancel")->size(),
                     visible(detail, "chargesSave")->size());
        // Called directly, past the disabled buttons, so the guard has to sit in the methods
        // themselves. That no approval went out is shown further down, where the count of posts is
        // still 0.
        norvane::test::await(detail->approve());
        norvane::test::await(detail->showRejectDialog());
        QVERIFY(!detail->isBusy());

        // Being saved, and after a refused save (the form stays open): still held.
        fx.backend->hold("PATCH", kCharges);
        click(visible(detail, "chargesSave"));
        // Checked straight after the click, before waiting for the request, so there is no gap in
        // which a decision would be open.
        QVERIFY(detail->isSavingCharges());
        QVERIFY(!approve->isEnabled());
        QVERIFY(!reject->isEnabled());
        QVERIFY(fx.backend->waitForHeld("PATCH", kCharges, 1));
        fx.backend->release("PATCH", kCharges);
        QTRY_COMPARE(fx.snackText(), QStringLiteral("Charges are locked"));
        QVERIFY(detail->isEditing());
        QVERIFY(!approve->isEnabled());

        // Cancelled: the decision is open again.
        click(visible(detail, "chargesCancel"));
        QVERIFY(approve->isEnabled());
        QVERIFY(reject->isEnabled());
        // Counted before the real press: the direct call to approve above must have sent nothing,
        // and the press below must send exactly one.
        QCOMPARE(fx.backend->requests("POST", kApprove).size(), 0);
        click(approve);
        // Only the address of detail is compared, so this does not touch the page if it has been
        // deleted by now.
        QTRY_VERIFY(fx.nav->currentPage() != detail);
        QCOMPARE(fx.backend->requests("POST", kApprove).size(), 1);
    }
};

NORVANE_TEST(TstApprovalWaitsForCharges)

// The approval detail's cards: every row starts where its card's title starts, inside the
// card's padding, and the charge edit stands at the right of its title.
class TstApprovalDetailCards : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void rowsLineUpWithTitles_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1400;
        QTest::newRow("tablet") << 900;
        QTest::newRow("mobile") << 600;
    }
    void rowsLineUpWithTitles()
    {
        QFETCH(int, width);
        auto &store = norvane::test::fakeSecureStore().values;
        store[TokenStorage::kPermissions] = QStringLiteral("[\"edit_pending_buy_charges\"]");
        fx.window->resize(width, 900);
        auto record = std::make_shared<QJsonObject>(QJsonObject{{"id", 42},
                                                                {"deal_code", "BUY-0042"},
                                                                {"status", "PENDING"},
                                                                {"supplier_name", "Vega"},
                                                                {"quantity", 100},
                                                                {"landing_rate", "50"},
                                                                {"landing_rate_to_ba", "40"}});
        detach(fx.nav->push(purchase_routes::approvalDetail(),
                            purchase_routes::approvalDetailArgs(record)));
        auto *detail = fx.waitForPage<PurchaseApproveDetail>();
        QVERIFY(detail);
        // The edit button stands in the charges card only for a user who may edit, so the
        // permission has to be loaded before the cards are measured.
        norvane::test::await(detail->loadEditChargesPermission());
        QTRY_VERIFY(detail->canEditCharges());
        QCoreApplication::processEvents(); // the old body goes

        const QStringList cards{"dealCard", "vendorCard", "productCard", "chargesCard",
                                "paymentCard"};
        for (const QString &name : cards) {
            QWidget *card = nullptr;
            // Hidden cards of the same name are passed over; if several are visible, the last one
            // found is measured.
            for (QWidget *w : detail->findChildren<QWidget *>(name)) {
                if (w->isVisible())
                    card = w;
            }
            QVERIFY2(card, qPrintable(name));
            auto *title = card->findChild<QLabel *>(QStringLiteral("cardTitle"));
            QVERIFY2(title, qPrintable(name));
            // Positions are mapped to the card, since title and rows may sit in different nested
            // widgets whose own x values cannot be compared.
            const int titleX = title->mapTo(card, QPoint()).x();
            QVERIFY2(titleX >= 12, qPrintable(name));
            int rows = 0;
            for (QLabel *label : card->findChildren<QLabel *>()) {
                if (!label->isVisible() || label->property("recoveryRole") != "infoLabel")
                    continue;
                ++rows;
                QCOMPARE(label->mapTo(card, QPoint()).x(), titleX);
            }
            // Without this a card with no matching labels would pass, because the loop above would
            // have compared nothing.
            QVERIFY2(rows > 0, qPrintable(name));
            // The right padding must be at least the left one: in a card 400 wide whose title
            // starts at 16, a value may reach 384 at most.
            for (QLabel *value : card->findChildren<QLabel *>()) {
                if (value->isVisible() && value->objectName().startsWith("infoValue:"))
                    QVERIFY(value->mapTo(card, QPoint(value->width(), 0)).x() <=
                            card->width() - titleX);
            }
            if (name == QLatin1String("chargesCard")) {
                auto *edit = card->findChild<QWidget *>(QStringLiteral("editChargesButton"));
                QVERIFY(edit && edit->isVisible());
                const QRect t(title->mapTo(card, QPoint()), title->size());
                const QRect e(edit->mapTo(card, QPoint()), edit->size());
                QVERIFY(e.left() > t.left());
                // Centres are compared rather than tops, as the button and the title may differ in
                // height; 2 px leaves room for rounding.
                QVERIFY(qAbs(e.center().y() - t.center().y()) <= 2);
            }
        }
    }
};

NORVANE_TEST(TstApprovalDetailCards)

// The save controls stay readable in both layouts: light on the blue bar button below
// 1100 px, blue on the white panel button from 1100 px.
class TstPurchaseSaveReadable : public QObject
{
    Q_OBJECT

    Fixture fx;

    // The lightest and darkest pixels of the button's label as drawn.
    static std::pair<int, int> labelLightness(QWidget *button)
    {
        auto *label = button->findChild<QLabel *>(QStringLiteral("submitLabel"));
        const QImage shot = button->grab().toImage();
        // Clipped to the image so that pixelColor is not asked for a point outside it. If nothing
        // is left, the result is {0, 255}, which fails both readability checks instead of passing.
        const QRect area = label->geometry().intersected(shot.rect());
        int lightest = 0;
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int l = shot.pixelColor(x, y).lightness();
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        }
        return {lightest, darkest};
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void saveLabelReadable_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::newRow("narrow: the bar") << 1000 << "barSaveButton"
                                         << "Save Purchase";
        QTest::newRow("wide: the side panel") << 1400 << "panelSaveButton"
                                              << "Confirm & Save Purchase";
    }
    void saveLabelReadable()
    {
        QFETCH(int, width);
        QFETCH(QString, button);
        QFETCH(QString, label);
        fx.window->resize(width, 900);
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *submit = child<QWidget>(form, button);
        QTRY_VERIFY(submit->isVisible());
        QCOMPARE(submit->findChild<QLabel *>(QStringLiteral("submitLabel"))->text(), label);
        const auto [lightest, darkest] = labelLightness(submit);
        // Most pixels in the label's area are fill, and glyph edges are blended, so only the
        // extreme counts. On blue it is the lightest pixel that must come from the text, above 220
        // of 255; on white it is the darkest, below 120.
        if (button == QLatin1String("barSaveButton")) // blue fill: the text is near white
            QVERIFY2(lightest > 220, qPrintable(QString::number(lightest)));
        else // white fill: the text is dark
            QVERIFY2(darkest < 120, qPrintable(QString::number(darkest)));
    }
};

NORVANE_TEST(TstPurchaseSaveReadable)

// A drop-down too narrow for its choice ends the choice in an ellipsis rather than cutting it
// off at its arrow; wide enough, it shows the whole choice.
class TstPurchaseDropdownFits : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void choiceShownWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("narrow window, narrow cell") << 1000 << true;
        QTest::newRow("wide window") << 1500 << false;
    }
    void choiceShownWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        fx.window->resize(width, 900);
        BuyShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *mode = child<PurchaseComboBox>(form, "tdsMode");
        QTRY_VERIFY(mode->isVisible());
        const QString whole = QStringLiteral("Auto (₹50 lakh rule)");
        // The choice itself stays whole at both widths; shortening concerns only what is drawn,
        // which shownText gives.
        QCOMPARE(mode->currentText(), whole);
        if (cut) {
            QVERIFY2(mode->shownText().endsWith(QStringLiteral("…")),
                     qPrintable(mode->shownText()));
            // Drops the ellipsis, a single character, and requires the rest to be the start of the
            // choice: "Auto (₹50…" would pass as "Auto (₹50".
            QVERIFY(whole.startsWith(mode->shownText().chopped(1)));
        } else {
            QCOMPARE(mode->shownText(), whole);
        }
    }
};

// The include after this is needed because the Q_OBJECT classes are declared in a .cpp file: their
// moc code has to be compiled here, where the classes are known.
NORVANE_TEST(TstPurchaseDropdownFits)
#include "tst_purchase_form_screens.moc"
