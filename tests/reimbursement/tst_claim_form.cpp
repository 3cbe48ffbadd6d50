/*
 * Fills in the reimbursement claim form through its named widgets, then compares the figures on
 * screen with the multipart request the fake backend recorded. init gives each test a signed-in
 * backend, a window on a blank start page and a bill file; open and fuelAndTravel bring the form
 * from there to a known state. Widget names end in the line's index, and meeting boxes in line and
 * meeting, as in "meetingKm0_0". The meetings are loaded while the form opens, so a test that
 * needs its own meetings answer scripts it before calling open. Parts of the form are rebuilt on
 * the event loop, so tests wait for a widget before they touch it. Checks that refuse a claim must
 * also leave no POST behind.
 */
#include "reimbursement/reimb_test_support.h"
#include "core/utils/date_utils.h"
#include "support/app_look.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/net/net.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/screens/claim_form_screen.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QScopeGuard>

using namespace norvane::test;
using reimb_test::api;
using reimb_test::shown;

namespace {

// Emits the dropdown's own signal as if the user had picked the value, without opening its list. A
// failed QVERIFY returns from this helper alone: the test counts as failed, but the caller's next
// line still runs.
void choose(QWidget *root, const QString &name, const QVariant &value)
{
    auto *d = child<SearchableDropdown>(root, name);
    QVERIFY(d);
    emit d->changed(value);
}

// Goes the user's way through the dialog and then waits until the line itself holds the day, so
// callers can save right after. The day must lie in the calendar's range, and form must be a
// ClaimFormScreen, as the cast is used unchecked.
void pickDay(QWidget *form, int line, const QDate &day)
{
    QVERIFY(shown(form, QStringLiteral("lineDate%1").arg(line)));
    click(form, QStringLiteral("lineDate%1").arg(line));
    auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog());
    QVERIFY(dialog);
    dialog->calendar()->setSelectedDate(day);
    dialog->accept();
    QTRY_VERIFY(qobject_cast<ClaimFormScreen *>(form)->lines().at(line).date == day);
}

// A missing label gives an empty text, so a comparison with the expected words fails instead of
// crashing the test.
QString labelText(QWidget *root, const QString &name)
{
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// A money box shows a visible "₹ " at its left and keeps its typed text clear of it.
bool carriesRupee(QWidget *root, const QString &name)
{
    auto *box = root->findChild<QLineEdit *>(name);
    if (!box)
        return false;
    auto *prefix = box->findChild<QLabel *>(QStringLiteral("rupeePrefix"));
    // isVisible is true only when the parents are shown as well, so a money box on a hidden row
    // yields false. The last condition asks for a left text margin at least as wide as the label
    // wants to be, which keeps the digits from starting under the sign.
    return prefix && prefix->text() == QStringLiteral("₹ ") && prefix->isVisible() &&
           prefix->height() == box->height() && prefix->geometry().right() < box->textMargins().left() + 10 + 4 &&
           box->textMargins().left() >= prefix->sizeHint().width();
}

// Repeated names are kept, so two files sent as "receipts" would appear as two entries.
QStringList partNames(const RecordedRequest &r)
{
    QStringList out;
    for (const auto &p : r.parts)
        out << p.name;
    return out;
}

// The lines travel as one part holding a JSON text. A missing part, or one that is no JSON array,
// gives an empty array, which the size checks then catch.
QJsonArray itemsOf(const RecordedRequest &r)
{
    const auto *part = r.part(QStringLiteral("items"));
    return part ? QJsonDocument::fromJson(part->data).array() : QJsonArray();
}

// The given day of India's current month, held back to today so that it is never in the future:
// asked for 3 on the 2nd, it gives the 2nd.
QString isoMonthDay(int day)
{
    const QDate d = date_utils::todayIst();
    return QDate(d.year(), d.month(), std::min(day, d.day())).toString(Qt::ISODate);
}

} // namespace

// The claim form against the fake backend: lines, checks, bills, the multipart body, the
// idempotency key and client-meeting lines.
class TstClaimForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // One fixture serves the whole class, opened by init and closed by cleanup, unlike the
    // backend, which is made new for each test.
    WindowFixture m_fx;
    // The directory and what the tests write in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_bill;

    // Returns null when the page does not come up or its meetings never stop loading, so callers
    // check the result. A failed meetings load also ends the loading and still gives a form. args
    // can carry a claim to edit.
    ClaimFormScreen *open(const QVariantMap &args = {})
    {
        auto *form = m_fx.push<ClaimFormScreen>(reimbursement_routes::claimForm(), args);
        if (!form || !waitUntil([form] { return !form->meetingsLoading(); }))
            return nullptr;
        // The loading flag has dropped by now, but parts rebuilt from the answer show on a later
        // turn of the loop.
        QTest::qWait(20);
        return form;
    }

    // FUEL 12.5 km at 9.99 and a TRAVEL line of 1,000, advance 500.
    ClaimFormScreen *fuelAndTravel()
    {
        // Failures come back as null, because QVERIFY's bare return does not compile in a function
        // that returns a value.
        auto *form = open();
        if (!form)
            return nullptr;
        typeText(form, "claimTitle", "Pune client visit");
        // The category comes before the figures: choosing FUEL brings up the km and rate boxes
        // typed into below, and these have to be on show first.
        choose(form, "lineCategory0", QStringLiteral("FUEL"));
        QTest::qWait(0);
        if (!shown(form, "lineKm0"))
            return nullptr;
        pickDay(form, 0, date_utils::todayIst());
        typeText(form, "lineKm0", "12.5");
        typeText(form, "lineRate0", "9.99");
        // The second line is given neither a category nor a day here, so it goes with what the
        // form gives a new line. Its amount is typed with a grouping comma to show that "1,000" is
        // read as a thousand.
        click(form, "addExpense");
        if (!shown(form, "lineAmountBox1"))
            return nullptr;
        typeText(form, "lineAmountBox1", "1,000");
        typeText(form, "claimAdvance", "500");
        return form;
    }

private slots:
    void init()
    {
        // No rights are granted, so all that follows works for a plain signed-in user. The backend
        // stands before the window opens, since pages start asking as soon as they are pushed.
        m_backend = reimb_test::backendWith({});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        QVERIFY(reimb_test::openWindow(m_fx));
        // A real file on disk, written afresh for each test, as the fake selector is given a path.
        m_bill = m_dir.filePath("bill.pdf");
        QFile f(m_bill);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 bill");
        f.close();
        // The fake selector is shared between tests, and files left in it would be offered to the
        // next one.
        fakeFileSelector().nextFiles.clear();
    }
    void cleanup()
    {
        // The idle limit belongs to the net layer and not to the window, so a short one set by a
        // test would last into the next. Resetting it here also covers a test that stopped
        // halfway.
        net::setIdleLimit(net::Timeout(0));
        m_fx.close();
        m_backend.reset();
    }

    // 124.88 + 1,000 = 1,124.88, less 500 = 624.88; the body carries the five fields in
    // order, "items", "submit" and one "receipts" part; the draft without its bill saves.
    // The boxes of a row stand side by side from 900 wide and stack below it.
    void formRowsFollowTheWidth()
    {
        const norvane::test::AppLookScope appLook; // the app's own field sizes
        auto *form = open();
        QVERIFY(form);
        QVERIFY(shown(form, "lineDate0"));
        // Positions are compared on screen, as the two boxes may have different parents and their
        // own y values would not be comparable.
        const auto sameLine = [form] {
            return form->findChild<QWidget *>("lineCategory0")->mapToGlobal(QPoint()).y() ==
                   form->findChild<QWidget *>("lineDate0")->mapToGlobal(QPoint()).y();
        };
        QTRY_VERIFY(sameLine());
        // The fields of a row stand one height, their tops in line, whatever their kind.
        const auto oneHeight = [form](const QStringList &names) {
            // The first name sets the height and top the others are held to, so the list must not
            // be empty. The rectangles are logged on a mismatch, because the caller's QVERIFY
            // would report just a false.
            QList<QRect> boxes;
            for (const QString &n : names) {
                auto *w = form->findChild<QWidget *>(n);
                if (!w)
                    return false;
                boxes.append(QRect(w->mapToGlobal(QPoint()), w->size()));
            }
            for (const QRect &r : boxes)
                if (r.height() != boxes.first().height() || r.top() != boxes.first().top()) {
                    qWarning() << names << boxes;
                    return false;
                }
            return boxes.first().height() >= 36;
        };
        QVERIFY(oneHeight({"claimTitle", "claimMode", "claimAdvance"}));
        QVERIFY(oneHeight({"lineCategory0", "lineDate0", "lineAmountBox0"}));
        // "Select date" is grey until a day is picked; the picked day reads dark.
        auto *date = form->findChild<QPushButton *>("lineDate0");
        QCOMPARE(date->text(), QStringLiteral("Select date"));
        QCOMPARE(date->palette().color(QPalette::ButtonText), QColor(0x94A3B8));
        pickDay(form, 0, date_utils::todayIst());
        QTRY_COMPARE(date->palette().color(QPalette::ButtonText), QColor(0x334155));
        // Checked once more because the button now has another text and colour, which must not
        // change its height in the row.
        QVERIFY(oneHeight({"lineCategory0", "lineDate0", "lineAmountBox0"}));
        // Money boxes carry the rupee before the text, not in their labels; the details box
        // stands two lines high.
        QVERIFY(carriesRupee(form, "claimAdvance"));
        QVERIFY(carriesRupee(form, "lineAmountBox0"));
        // The counter-check: an ordinary text box must not pass as a money box, or the checks
        // above would prove nothing.
        QVERIFY(!carriesRupee(form, "claimTitle"));
        for (QLabel *l : form->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(QStringLiteral("(₹)")), qPrintable(l->text()));
        auto *details = form->findChild<QWidget *>("claimDetails");
        // One title box plus one more line of the box's own font, so the check follows the font
        // and not a fixed pixel count.
        QVERIFY(details->height() >= form->findChild<QWidget *>("claimTitle")->height() +
                                         details->fontMetrics().lineSpacing());
        // True only when the button's top lies under the total's bottom edge. In the wide form the
        // two share the footer's height, in the narrow one the button drops below.
        const auto submitBelowTotal = [form] {
            return form->findChild<QWidget *>("claimSubmit")->mapToGlobal(QPoint()).y() >
                   form->findChild<QWidget *>("claimTotal")->mapToGlobal(QPoint()).y() +
                       form->findChild<QWidget *>("claimTotal")->height();
        };
        QVERIFY(!submitBelowTotal());
        // 760 is under the 900 at which the rows stack. The new layout arrives with later events,
        // so each check after a resize is a waiting one.
        m_fx.window->resize(760, 900);
        QTRY_VERIFY(!sameLine());
        QTRY_VERIFY(submitBelowTotal());
        QWidget *upload = form->findChild<QWidget *>("attachReceipts");
        QTRY_VERIFY(form->findChild<QWidget *>("proofNote")->mapToGlobal(QPoint()).y() >=
                    upload->mapToGlobal(QPoint()).y() + upload->height());
        // Widening again proves that the layout follows the width both ways and does not just
        // stack once.
        m_fx.window->resize(1300, 900);
        QTRY_VERIFY(sameLine());
    }

    // An expense's day is picked up to India's today, whatever the machine's zone says:
    // at 01:30 in India on 1 Jul it is still 30 Jun on a machine in New York.
    void expenseDayEndsAtIndiasToday()
    {
        // 20:00 UTC on 30 June plus 5:30 hours is 01:30 on 1 July in India, so the two calendars
        // disagree on the day at this moment.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2025, 6, 30), QTime(20, 0), Qt::UTC); });
        // Puts the real clock back however the test ends. Without it, an early return from a
        // QVERIFY would leave the later tests running in June 2025.
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        auto *form = open();
        QVERIFY(form);
        QVERIFY(shown(form, "lineDate0"));
        click(form, "lineDate0");
        auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2025, 7, 1));
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2024, 1, 1));
        // With no day picked yet, the calendar opens on the last day it allows.
        QCOMPARE(dialog->calendar()->selectedDate(), QDate(2025, 7, 1));
        // Closed without a choice, so that no open dialog is left when cleanup closes the window.
        dialog->reject();
    }

    void fuelAndTravelClaim()
    {
        m_backend->on("POST", api("/"), FakeBackend::json(201, QJsonObject{{"id", 91}}));
        auto *form = fuelAndTravel();
        QVERIFY(form);
        QVERIFY(carriesRupee(form, "lineRate0"));
        // 12.5 km at 9.99 is 124.875, rounded to 124.88. With the second line's 1,000 the claim is
        // 1,124.88, and the advance of 500 leaves 624.88 to pay.
        QCOMPARE(labelText(form, "lineAmount0"), QStringLiteral("₹124.88"));
        QCOMPARE(labelText(form, "claimTotal"), QStringLiteral("₹1,124.88"));
        QVERIFY(labelText(form, "claimPayable").contains(QStringLiteral("₹624.88 payable")));

        // Submitting without the bill the TRAVEL line needs is refused.
        click(form, "claimSubmit");
        QVERIFY(m_fx.waitForSnack("Attach the bill / receipt for this expense"));
        // The refusal has to come from the form itself, before a request leaves.
        QCOMPARE(m_backend->requests("POST", api("/")).size(), 0);

        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(m_bill)};
        QVERIFY(shown(form, "attachReceipts"));
        click(form, "attachReceipts");
        QTRY_COMPARE(form->receiptCount(), 1);
        // The same file picked again stays one.
        QVERIFY(shown(form, "attachReceipts"));
        click(form, "attachReceipts");
        // Gives a second copy time to arrive; read at once, the count could still be 1 simply
        // because the pick had not been handled.
        QTest::qWait(50);
        QCOMPARE(form->receiptCount(), 1);
        // The picked bill is listed with the PDF mark.
        QTRY_VERIFY(form->findChild<QLabel *>("fileMark"));
        QCOMPARE(form->findChild<QLabel *>("fileMark")->property("iconName").toString(),
                 QStringLiteral("picture_as_pdf"));

        // The five fields go in this order (the fake server keeps parts by name only).
        const auto built = form->build(true);
        QVERIFY(std::holds_alternative<ClaimFormScreen::Built>(built));
        QStringList order;
        for (const auto &f : std::get<ClaimFormScreen::Built>(built).fields)
            order << f.first;
        QCOMPARE(order, (QStringList{"category", "title", "description", "payment_mode", "advance_amount"}));
        click(form, "claimSubmit");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        const RecordedRequest r = m_backend->requests("POST", api("/")).first();
        QStringList names = partNames(r);
        // Sorted, as the order was checked on the built fields above. The full list also shows
        // that one "receipts" part was sent although the file was picked twice.
        names.sort();
        QCOMPARE(names, (QStringList{"advance_amount", "category", "description", "items",
                                     "payment_mode", "receipts", "submit", "title"}));
        // part is dereferenced without a check from here on; the list of names just compared has
        // shown that these parts exist.
        QCOMPARE(r.part("advance_amount")->data, QByteArray("500"));
        QCOMPARE(r.part("submit")->data, QByteArray("true"));
        QCOMPARE(r.part("receipts")->filename, QStringLiteral("bill.pdf"));
        QVERIFY(!r.header("Idempotency-Key").isEmpty());
        const QJsonArray items = itemsOf(r);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].toObject().value("distance_km").toDouble(), 12.5);
        QCOMPARE(items[0].toObject().value("rate_per_km").toDouble(), 9.99);
        // The FUEL line goes as distance and rate, without the 124.88 worked out on screen. The
        // other line has no distance and goes with its amount, "1,000" sent as the number 1000.
        QVERIFY(!items[0].toObject().contains("amount"));
        QCOMPARE(items[1].toObject().value("amount").toDouble(), 1000.0);
        // A saved claim closes the form, so the current page is no longer a ClaimFormScreen and
        // the cast gives null.
        QTRY_VERIFY(!qobject_cast<ClaimFormScreen *>(m_fx.nav->currentPage()));
    }

    void draftWithoutBillSaves()
    {
        m_backend->on("POST", api("/"), FakeBackend::json(201, QJsonObject{{"id", 92}}));
        auto *form = fuelAndTravel();
        QVERIFY(form);
        // The same claim that a submit refuses for want of a bill is accepted as a draft: "submit"
        // goes as false and no "receipts" part is sent.
        click(form, "claimSaveDraft");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        const RecordedRequest r = m_backend->requests("POST", api("/")).first();
        QCOMPARE(r.part("submit")->data, QByteArray("false"));
        QVERIFY(!r.part("receipts"));
        // The claim-level category of a new claim is TRAVEL even though its first line is FUEL;
        // each line carries its own category within "items".
        QCOMPARE(r.part("category")->data, QByteArray("TRAVEL"));
    }

    // A plain draft save sends the claim-level category the claim already has; only a new
    // claim, or one without a category, goes as TRAVEL.
    void draftKeepsTheClaimCategory_data()
    {
        QTest::addColumn<QJsonValue>("category");
        QTest::addColumn<QString>("sent");
        QTest::newRow("office supplies") << QJsonValue("OFFICE_SUPPLIES") << "OFFICE_SUPPLIES";
        QTest::newRow("mixed") << QJsonValue("MIXED") << "MIXED";
        // A JSON null counts as having no category, which is the one case here that falls back to
        // TRAVEL.
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << "TRAVEL";
    }
    void draftKeepsTheClaimCategory()
    {
        QFETCH(QJsonValue, category);
        QFETCH(QString, sent);
        // A claim opened with an id is changed in place: the save goes as a PATCH to the path of
        // that id and not as a new POST.
        m_backend->on("PATCH", api("/7/"), FakeBackend::json(200, QJsonObject{{"id", 7}}));
        // The only line is OFFICE_SUPPLIES in each row, so the "mixed" row shows that the sent
        // category comes from the claim and is not worked out from its lines.
        const QJsonObject claim{
            {"id", 7},
            {"status", "DRAFT"},
            {"title", "Stationery for the branch"},
            {"category", category},
            {"payment_mode", "BANK_TRANSFER"},
            {"items", QJsonArray{QJsonObject{{"category", "OFFICE_SUPPLIES"},
                                             {"expense_date", isoMonthDay(1)},
                                             {"description", "Files and folders"},
                                             {"amount", 840}}}}};
        auto *form = open({{reimbursement_routes::argClaim, claim}});
        QVERIFY(form);
        click(form, "claimSaveDraft");
        QVERIFY(m_backend->waitForRequests("PATCH", api("/7/"), 1));
        const RecordedRequest r = m_backend->requests("PATCH", api("/7/")).first();
        QCOMPARE(QString::fromUtf8(r.part("category")->data), sent);
        QCOMPARE(itemsOf(r).first().toObject().value("category").toString(),
                 QStringLiteral("OFFICE_SUPPLIES"));
    }

    // The advance must be an amount of 0 or more and not above the claim.
    void advanceChecks_data()
    {
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QString>("message");
        // The claim in the test is 5,000, so an advance of 6,000 is too much. A negative figure
        // and a text that is no number get the same message.
        QTest::newRow("above the claim") << "6000" << "The advance can't be more than the claim";
        QTest::newRow("negative") << "-500" << "Enter the advance as an amount of 0 or more";
        QTest::newRow("not a number") << "abc" << "Enter the advance as an amount of 0 or more";
    }
    void advanceChecks()
    {
        QFETCH(QString, advance);
        QFETCH(QString, message);
        auto *form = open();
        QVERIFY(form);
        typeText(form, "claimTitle", "Hotel");
        pickDay(form, 0, date_utils::todayIst());
        typeText(form, "lineAmountBox0", "5000");
        typeText(form, "claimAdvance", advance);
        // Saving a draft is enough to be refused: unlike the missing bill, a bad advance is not
        // let through for a draft.
        click(form, "claimSaveDraft");
        QVERIFY(m_fx.waitForSnack(message));
        QCOMPARE(m_backend->requests("POST", api("/")).size(), 0);
    }

    // GST is a non-negative amount no larger than its line.
    void gstChecks()
    {
        auto *form = open();
        QVERIFY(form);
        typeText(form, "claimTitle", "Hotel");
        pickDay(form, 0, date_utils::todayIst());
        typeText(form, "lineAmountBox0", "500");
        // Ticking the bill box brings up the GST field, which is why it is waited for before
        // typing.
        click(form, "lineBill0");
        QVERIFY(shown(form, "lineGst0"));
        QVERIFY(carriesRupee(form, "lineGst0"));
        // 600 of GST on an expense of 500 breaks the upper bound; the -5 further down breaks the
        // lower one.
        typeText(form, "lineGst0", "600");
        click(form, "claimSaveDraft");
        QVERIFY(m_fx.waitForSnack("The GST can't be more than the expense"));
        // Emptied first so that the box holds "-5" alone and not the earlier figure with it.
        form->findChild<QLineEdit *>("lineGst0")->clear();
        typeText(form, "lineGst0", "-5");
        click(form, "claimSaveDraft");
        QVERIFY(m_fx.waitForSnack("Enter the GST as an amount of 0 or more"));
        QCOMPARE(m_backend->requests("POST", api("/")).size(), 0);
    }

    // A failure message stands above the footer, never over Cancel, Save draft or Submit.
    void failureMessageLeavesTheFooterFree()
    {
        auto *form = open();
        QVERIFY(form);
        click(form, "claimSubmit"); // nothing filled in: refused with a message
        QVERIFY(waitUntil([form] { return SnackBar::current(form) != nullptr; }));
        SnackBar *snack = SnackBar::current(form);
        QTRY_VERIFY(snack->isVisible());
        // The message's geometry is relative to its parent, so each footer widget is mapped to
        // that same parent below. Only then do the two rectangles share one origin and intersects
        // means something.
        QWidget *window = snack->parentWidget();
        const QRect message = snack->geometry();
        for (const char *name : {"claimActionBar", "claimCancel", "claimSaveDraft", "claimSubmit"}) {
            auto *w = form->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w && w->isVisible(), name);
            const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
            QVERIFY2(!message.intersects(box),
                     qPrintable(QStringLiteral("%1 under the message").arg(QLatin1String(name))));
        }
        // Keeping clear of the footer must not push the message out through the top of the window.
        QVERIFY(message.top() >= 0);
    }

    // An executable is refused before anything is sent, with the rule shown.
    void refusedReceiptTypes()
    {
        auto *form = open();
        QVERIFY(form);
        // Both the name and the first bytes mark the file as a program. The message must name the
        // file, so that the user knows which of several was turned down.
        const QString exe = m_dir.filePath("setup.exe");
        QFile f(exe);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MZ");
        f.close();
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(exe)};
        QVERIFY(shown(form, "attachReceipts"));
        click(form, "attachReceipts");
        QVERIFY(m_fx.waitForSnack("setup.exe"));
        QCOMPARE(form->receiptCount(), 0);
        QVERIFY(shown(form, "attachReceipts"));
        QVERIFY(labelText(form, "attachRule").contains("PDF"));
        QVERIFY(labelText(form, "attachRule").contains("20 MB"));
    }

    // A Submit after a time-out resends with the same key: the server makes one claim. The
    // time-out is told as a failure, never in the look of a saved claim.
    void resendAfterTimeout()
    {
        // The first answer takes 1,500 ms against an idle limit of 300 ms, so the client gives up
        // on a request the server has already received. Both answers carry id 93, as a server that
        // recognises the repeated key would give them.
        FakeBackend::Response slow = FakeBackend::json(201, QJsonObject{{"id", 93}});
        slow.withDelay(1500);
        m_backend->onSequence("POST", api("/"), {slow, FakeBackend::json(201, QJsonObject{{"id", 93}})});
        net::setIdleLimit(std::chrono::milliseconds(300));
        auto *form = fuelAndTravel();
        QVERIFY(form);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(m_bill)};
        QVERIFY(shown(form, "attachReceipts"));
        click(form, "attachReceipts");
        QTRY_COMPARE(form->receiptCount(), 1);
        click(form, "claimSubmit");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        // Submit being enabled again marks the end of the first attempt; a click before that would
        // not test a resend.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(form, "claimSubmit")->isEnabled(), 5000);
        QVERIFY(m_fx.waitForSnack("may or may not have been saved"));
        QCOMPARE(SnackBar::current(form)->kind(), SnackBar::Kind::Error);
        // The short limit is lifted before the second attempt, so that only the first can run out
        // of time.
        net::setIdleLimit(net::Timeout(0));
        click(form, "claimSubmit");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 2));
        const auto sent = m_backend->requests("POST", api("/"));
        // Nothing in the form was changed between the two clicks, so this is one claim sent twice,
        // and the equal keys say so to the server.
        QCOMPARE(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
        QTRY_VERIFY(!qobject_cast<ClaimFormScreen *>(m_fx.nav->currentPage()));
    }

    // A save refused for an expired session renews it; lines and files stay for a resend.
    void expiredSessionKeepsTheForm()
    {
        // The sign-in from init saves an access token alone; the renewal needs this refresh token.
        await(TokenStorage::saveRefreshToken(makeJwt(7200)));
        m_backend->on("POST", "/api/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", makeJwt(3600)}}));
        // The claim is answered 401 on each try, so it cannot be saved in this test and the form
        // has to stay open with its content.
        m_backend->on("POST", api("/"), FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        auto *form = fuelAndTravel();
        QVERIFY(form);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(m_bill)};
        QVERIFY(shown(form, "attachReceipts"));
        click(form, "attachReceipts");
        QTRY_COMPARE(form->receiptCount(), 1);
        click(form, "claimSubmit");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        QVERIFY(m_fx.waitForSnack("Your session was renewed. Send the claim again"));
        // One refusal leads to one renewal, not to a round of them.
        QCOMPARE(m_backend->requests("POST", "/api/auth/refresh/").size(), 1);
        QCOMPARE(form->lines().size(), 2);
        QCOMPARE(form->receiptCount(), 1);
        QVERIFY(child<QPushButton>(form, "claimSubmit")->isEnabled());
    }

    // 12.5 km at 3.333 with food 100 is 141.66; km 0 with food 250 sends one MEALS item and
    // needs a bill.
    void meetingLines()
    {
        // claimed_by is null, so the meeting is still free to claim, and max_km lies above the
        // 12.5 km typed below.
        const QJsonObject meeting{{"id", 7}, {"source", "LMS"}, {"party", "Kapoor & Sons"},
                                  {"title", "Review"}, {"when", isoMonthDay(3) + "T10:00:00+05:30"},
                                  {"max_km", 30}, {"claimed_by", QJsonValue()}};
        m_backend->on("GET", api("/meetings/"), FakeBackend::json(200, QJsonArray{meeting}));
        m_backend->on("POST", api("/"), FakeBackend::json(201, QJsonObject{{"id", 94}}));
        auto *form = open();
        QVERIFY(form);
        QTRY_VERIFY(!form->meetingsLoading());
        choose(form, "lineCategory0", QStringLiteral("CLIENT_MEETING"));
        QVERIFY(shown(form, "meetingTick0_0"));
        // The party's "&" is shown as written, not taken for a shortcut mark.
        const QString tickText = form->findChild<QCheckBox *>("meetingTick0_0")->text();
        // A checkbox takes a single "&" as the mark of a shortcut and swallows it, so the form has
        // to double it. The text holds "&&", which gives no mnemonic, and halving it brings back
        // the name as the user reads it.
        QVERIFY2(QKeySequence::mnemonic(tickText).isEmpty(), qPrintable(tickText));
        QCOMPARE(QString(tickText).replace(QStringLiteral("&&"), QStringLiteral("&")),
                 QStringLiteral("Kapoor & Sons -- Review"));
        // Ticking puts the meeting on the line, and its boxes for km, rate and food appear only
        // after that.
        click(form, "meetingTick0_0");
        QTRY_COMPARE(form->lines().first().meetings.size(), 1);
        QVERIFY(shown(form, "meetingKm0_0"));
        typeText(form, "meetingKm0_0", "12.5");
        QVERIFY(carriesRupee(form, "meetingRate0_0"));
        QVERIFY(carriesRupee(form, "meetingFood0_0"));
        QVERIFY(!carriesRupee(form, "meetingKm0_0"));
        typeText(form, "meetingRate0_0", "3.333");
        typeText(form, "meetingFood0_0", "100");
        // 12.5 times 3.333 is 41.6625, shown as 41.66, and the food's 100 makes 141.66. The line,
        // the meeting's own row and the ticked summary must agree on it.
        QCOMPARE(labelText(form, "lineAmount0"), QStringLiteral("₹141.66"));
        QCOMPARE(form->findChild<QLineEdit *>("meetingAmount0_0")->text(), QStringLiteral("₹141.66"));
        QCOMPARE(labelText(form, "meetingsTicked0"), QStringLiteral("1 ticked · ₹141.66"));
        // Wide: the four inputs in one row; narrow: two rows of two.
        const auto y = [form](const char *name) {
            // Looks the widget up on each call, as a resize rebuilds the meeting rows and a kept
            // pointer could point to a deleted one.
            return form->findChild<QWidget *>(name)->mapToGlobal(QPoint()).y();
        };
        QTRY_COMPARE(y("meetingKm0_0"), y("meetingAmount0_0"));
        // Wide: category, "Meetings of" and vehicle in one row of three; narrow: stacked.
        QCOMPARE(y("lineMonth0"), y("lineCategory0"));
        QCOMPARE(y("lineVehicle0"), y("lineCategory0"));
        m_fx.window->resize(760, 900);
        QTest::qWait(50);
        // The widget is tested first because y dereferences it, and in the middle of a rebuild it
        // may not be there.
        QTRY_VERIFY(form->findChild<QWidget *>("meetingAmount0_0") &&
                    y("meetingAmount0_0") > y("meetingKm0_0") && y("meetingFood0_0") == y("meetingAmount0_0"));
        QVERIFY(y("lineMonth0") > y("lineCategory0"));
        QVERIFY(y("lineVehicle0") > y("lineMonth0"));
        // The typed figures have to survive the rebuild of their boxes.
        QCOMPARE(form->findChild<QLineEdit *>("meetingFood0_0")->text(), QStringLiteral("100"));
        m_fx.window->resize(1400, 900);
        QTest::qWait(50);
        QTRY_VERIFY(form->findChild<QWidget *>("meetingAmount0_0") && y("meetingKm0_0") == y("meetingAmount0_0"));
        QTest::qWait(50); // the earlier rows are gone

        // With the km box empty the travel part is worth nothing, though the rate is still filled
        // in. What remains is a claim for food alone.
        form->findChild<QLineEdit *>("meetingKm0_0")->clear();
        form->findChild<QLineEdit *>("meetingFood0_0")->clear();
        typeText(form, "meetingFood0_0", "250");
        QVERIFY(form->needsReceipt());
        click(form, "claimSubmit");
        QVERIFY(m_fx.waitForSnack("Attach the bill / receipt for this expense"));
        click(form, "claimSaveDraft");
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        const QJsonArray items = itemsOf(m_backend->requests("POST", api("/")).first());
        // The travel part leaves no item behind, not even one of 0 km; the food goes as MEALS and
        // keeps its tie to the meeting through meeting_id.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].toObject().value("category").toString(), QStringLiteral("MEALS"));
        QCOMPARE(items[0].toObject().value("amount").toDouble(), 250.0);
        QCOMPARE(items[0].toObject().value("meeting_id").toInt(), 7);
        // A draft may go without a title: the part is sent empty and not left out.
        QCOMPARE(m_backend->requests("POST", api("/")).first().part("title")->data, QByteArray(""));
    }

    // A meeting's km, rate and food are read as the money helper reads text ("1,000"
    // included); a negative or unreadable one is refused, and the total shown is what is sent.
    void meetingFiguresAsSent_data()
    {
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<double>("sentKm");   // -1: no TRAVEL item
        QTest::addColumn<double>("sentFood"); // -1: no MEALS item
        QTest::addColumn<QString>("total");
        // Each refusal names the field and the meeting, written as party and title, since one line
        // can hold several meetings.
        const QString km = QStringLiteral("Enter the km for Kapoor Traders -- Review as a number of 0 or more");
        const QString rate = QStringLiteral("Enter the rate per km for Kapoor Traders -- Review as an amount of 0 or more");
        const QString food = QStringLiteral("Enter the food for Kapoor Traders -- Review as an amount of 0 or more");
        QTest::newRow("grouped km") << "1,000" << "3" << "" << "" << 1000.0 << -1.0 << "₹3,000.00";
        // 10 km at 2.5 is 25, and 1,250.50 of food makes 1,275.50.
        QTest::newRow("grouped food") << "10" << "2.5" << "1,250.50" << "" << 10.0 << 1250.5 << "₹1,275.50";
        // Food is rounded to two places before it is sent: 99.995 is shown as 100.00 and goes as
        // 100, so screen and server hold the same figure.
        QTest::newRow("food rounded once") << "" << "" << "99.995" << "" << -1.0 << 100.0 << "₹100.00";
        // From here on a bad figure counts as nothing in the shown total, and the save is refused
        // all the same. With km -20 at 5, the travel part drops out and the food's 100 is left.
        QTest::newRow("negative km") << "-20" << "5" << "100" << km << -1.0 << -1.0 << "₹100.00";
        QTest::newRow("negative rate") << "20" << "-5" << "" << rate << -1.0 << -1.0 << "₹0.00";
        QTest::newRow("negative food") << "20" << "5" << "-50" << food << -1.0 << -1.0 << "₹100.00";
        // "12km" is not read as 12: text that is not wholly a number is refused, not cut short.
        QTest::newRow("unreadable km") << "12km" << "5" << "100" << km << -1.0 << -1.0 << "₹100.00";
        QTest::newRow("unreadable food") << "20" << "5" << "lunch" << food << -1.0 << -1.0 << "₹100.00";
    }
    void meetingFiguresAsSent()
    {
        QFETCH(QString, km);
        QFETCH(QString, rate);
        QFETCH(QString, food);
        QFETCH(QString, refusal);
        QFETCH(double, sentKm);
        QFETCH(double, sentFood);
        QFETCH(QString, total);
        const QJsonObject meeting{{"id", 7}, {"source", "LMS"}, {"party", "Kapoor Traders"},
                                  {"title", "Review"}, {"when", isoMonthDay(3) + "T10:00:00+05:30"},
                                  {"claimed_by", QJsonValue()}};
        m_backend->on("GET", api("/meetings/"), FakeBackend::json(200, QJsonArray{meeting}));
        m_backend->on("POST", api("/"), FakeBackend::json(201, QJsonObject{{"id", 95}}));
        auto *form = open();
        QVERIFY(form);
        choose(form, "lineCategory0", QStringLiteral("CLIENT_MEETING"));
        QVERIFY(shown(form, "meetingTick0_0"));
        click(form, "meetingTick0_0");
        QTRY_COMPARE(form->lines().first().meetings.size(), 1);
        QVERIFY(shown(form, "meetingKm0_0"));
        // As pasted: the whole text at once.
        for (const auto &[name, text] : {std::pair{"meetingKm0_0", km}, std::pair{"meetingRate0_0", rate},
                                         std::pair{"meetingFood0_0", food}}) {
            auto *box = form->findChild<QLineEdit *>(name);
            QVERIFY(box);
            // setText emits textChanged but not textEdited, so the total below follows only if the
            // form reacts to the former.
            box->setText(text);
        }
        QTRY_COMPARE(labelText(form, "lineAmount0"), total);
        click(form, "claimSaveDraft");
        if (!refusal.isEmpty()) {
            QVERIFY(m_fx.waitForSnack(refusal));
            // Leaves time for a request that should not come; a count read straight after the
            // message could miss one about to leave.
            QTest::qWait(20);
            QCOMPARE(m_backend->requests("POST", api("/")).size(), 0);
            return;
        }
        QVERIFY(m_backend->waitForRequests("POST", api("/"), 1));
        const QJsonArray items = itemsOf(m_backend->requests("POST", api("/")).first());
        double sent = 0;
        // -1 stays in place where the body has no such item and matches the marker in the data
        // rows. 0 would not do, as it could be a sent figure.
        double travelKm = -1, meals = -1;
        for (const QJsonValue &v : items) {
            const QJsonObject item = v.toObject();
            if (item.value("category") == QLatin1String("TRAVEL")) {
                travelKm = item.value("distance_km").toDouble();
                // The claim's worth is worked out again from the body alone, as a server would see
                // it: distance times rate, plus the meals.
                sent += item.value("distance_km").toDouble() * item.value("rate_per_km").toDouble();
            } else {
                meals = item.value("amount").toDouble();
                sent += meals;
            }
        }
        QCOMPARE(travelKm, sentKm);
        QCOMPARE(meals, sentFood);
        // Formatted by the helper for money and compared as text, so the sum is held against what
        // the user read and not against a raw double.
        QCOMPARE(reimb::money(sent), total);
    }

    // Ticking, unticking and "Select all": a meeting is on the line once, a ticked one keeps
    // its typed costs when all are ticked, and the one unticked is the one that goes.
    void meetingTicksAndSelectAll()
    {
        const auto meeting = [](int id, const char *party) {
            return QJsonObject{{"id", id},
                               {"source", "CRM"},
                               {"party", party},
                               {"title", "Visit"},
                               {"when", isoMonthDay(2) + "T10:00:00+05:30"},
                               {"claimed_by", QJsonValue()}};
        };
        m_backend->on("GET", api("/meetings/"),
                      FakeBackend::json(200, QJsonArray{meeting(11, "Mehta"), meeting(12, "Rao")}));
        auto *form = open();
        QVERIFY(form);
        choose(form, "lineCategory0", QStringLiteral("CLIENT_MEETING"));
        QVERIFY(shown(form, "meetingTick0_1"));
        const auto ticked = [form] {
            QStringList out;
            // Written as party and km in the order the meetings stand on the line; nothing after
            // the slash means ticked with no km typed.
            for (const auto &c : form->lines().first().meetings)
                out << c.meeting.value("party").toString() + "/" + c.km;
            return out;
        };
        // The rebuilt box of that name (a retired one may linger hidden until deleted).
        const auto box = [form](const char *name) -> QCheckBox * {
            // The last visible match is taken, and null comes back when the wait runs out.
            QCheckBox *found = nullptr;
            waitUntil([&] {
                for (auto *b : form->findChildren<QCheckBox *>(name))
                    if (b->isVisible())
                        found = b;
                return found != nullptr;
            });
            return found;
        };
        const auto allTicked = [&box] {
            QCheckBox *all = box("selectAllMeetings0");
            return all && all->isChecked();
        };

        click(box("meetingTick0_0"));
        QTRY_COMPARE(ticked(), QStringList{"Mehta/"});
        QVERIFY(shown(form, "meetingKm0_0"));
        typeText(form, "meetingKm0_0", "8");
        QCOMPARE(ticked(), QStringList{"Mehta/8"});
        // One of two meetings is ticked, so "Select all" has to stay off.
        QTRY_VERIFY(!allTicked());

        click(box("selectAllMeetings0"));
        // The meeting already ticked keeps its place and its 8 km; the other is added after it
        // with empty costs.
        QTRY_COMPARE(ticked(), (QStringList{"Mehta/8", "Rao/"}));
        QTRY_VERIFY(allTicked());

        click(box("meetingTick0_0"));
        QTRY_COMPARE(ticked(), QStringList{"Rao/"});
        QTRY_VERIFY(!allTicked());

        click(box("selectAllMeetings0"));
        // The unticked meeting returns at the end and without its 8 km: unticking had dropped its
        // costs along with it.
        QTRY_COMPARE(ticked(), (QStringList{"Rao/", "Mehta/"}));
        QTRY_VERIFY(allTicked());
        // With all of them ticked, the same box works the other way and clears the line.
        click(box("selectAllMeetings0"));
        QTRY_COMPARE(ticked(), QStringList{});
        QTRY_VERIFY(!allTicked());
    }

    // Editing restores one meeting line for the claim's TRAVEL and MEALS items and lists the
    // claim's own meetings again.
    void editRestoresMeetingLine()
    {
        const QString when = isoMonthDay(2) + "T11:00:00+05:30";
        const QJsonObject meeting{{"id", "m-4"}, {"source", "CRM"}, {"party", "Iyer & Co"}, {"when", when}};
        QJsonObject listed = meeting;
        // The meeting is claimed by claim 55, the very one being edited. That is why its box is
        // expected ticked and still enabled, so that the user can take it off again.
        listed.insert("claimed_by", QJsonObject{{"id", 55}});
        m_backend->on("GET", api("/meetings/"), FakeBackend::json(200, QJsonArray{listed}));
        // Two items share one meeting: the TRAVEL item supplies km, rate and vehicle, and the
        // MEALS item supplies the food. The figures come as numbers and as texts, and both kinds
        // must be read.
        const QJsonObject claim{
            {"id", 55}, {"status", "DRAFT"}, {"title", "Visits"},
            {"items", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"meeting", meeting}, {"distance_km", 20},
                                             {"rate_per_km", "4.5"}, {"vehicle", "BIKE"}},
                                 QJsonObject{{"category", "MEALS"}, {"meeting", meeting}, {"amount", "150.00"}}}}};
        auto *form = open({{reimbursement_routes::argClaim, claim}});
        QVERIFY(form);
        QTRY_VERIFY(!form->meetingsLoading());
        QCOMPARE(form->lines().size(), 1);
        const auto &line = form->lines().first();
        QCOMPARE(line.category, QStringLiteral("CLIENT_MEETING"));
        QCOMPARE(line.vehicle, QStringLiteral("BIKE"));
        QCOMPARE(line.meetings.size(), 1);
        QCOMPARE(line.meetings.first().km, QStringLiteral("20"));
        QCOMPARE(line.meetings.first().rate, QStringLiteral("4.5"));
        // The amount "150.00" comes back without its empty decimals, as a user would type it.
        QCOMPARE(line.meetings.first().food, QStringLiteral("150"));
        auto *tick = form->findChild<QCheckBox *>("meetingTick0_0");
        QVERIFY(tick);
        QVERIFY(tick->isChecked());
        QVERIFY(tick->isEnabled());
        // 20 km at 4.5 is 90, and with 150 of food the line is 240.
        QCOMPARE(labelText(form, "lineAmount0"), QStringLiteral("₹240.00"));
    }

    // A meeting's month is its India date: 20:00 UTC on the last day of last month is the 1st
    // of this month in India.
    void meetingMonthIsIndian()
    {
        // The month is taken from India's today, as the machine's own date may already or still be
        // in another one.
        const QDate first(date_utils::todayIst().year(), date_utils::todayIst().month(), 1);
        // 20:00 UTC is 01:30 the next day in India: for a first of 1 July, the meeting is at 20:00
        // UTC on 30 June and belongs to "2025-07", not "2025-06".
        const QString when = first.addDays(-1).toString(Qt::ISODate) + "T20:00:00Z";
        m_backend->on("GET", api("/meetings/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"source", "CRM"}, {"party", "Late call"},
                                                                    {"when", when}, {"claimed_by", QJsonValue()}}}));
        auto *form = open();
        QVERIFY(form);
        choose(form, "lineCategory0", QStringLiteral("CLIENT_MEETING"));
        QVERIFY(shown(form, "meetingTick0_0"));
        QCOMPARE(form->lines().first().month, first.toString("yyyy-MM"));
    }

    // A failed meeting load says so and offers a retry.
    void meetingLoadRetry()
    {
        // Takes the place of the empty list served by init: opening the form uses up the 500, and
        // the retry gets a proper, empty list.
        m_backend->onSequence("GET", api("/meetings/"),
                              {FakeBackend::json(500, QJsonObject{{"error", "Meetings are down"}}),
                               FakeBackend::json(200, QJsonArray{})});
        auto *form = open();
        QVERIFY(form);
        QTRY_VERIFY(!form->meetingsLoading());
        choose(form, "lineCategory0", QStringLiteral("CLIENT_MEETING"));
        ErrorRetryBlock *failure = nullptr;
        // The block is searched for on each try, as it is built only after the category has been
        // chosen. The pointer is kept for the checks that follow.
        QVERIFY(waitUntil([&] {
            failure = form->findChild<ErrorRetryBlock *>("meetingsError");
            return failure && failure->isVisible();
        }));
        QVERIFY2(failure->message().startsWith(QStringLiteral("Couldn't load your meetings: ")),
                 qPrintable(failure->message()));
        QVERIFY(showsText(failure, "Meetings are down"));
        // Nothing reads as no meetings: the months count none and no empty month's header
        // stands over the failure (they read "· 0 to claim" and "Meetings in …").
        auto *months = child<SearchableDropdown>(form, "lineMonth0");
        for (const DropdownItem &item : months->items())
            QVERIFY2(!item.text.contains(QStringLiteral("to claim")), qPrintable(item.text));
        QVERIFY(!form->findChild<QCheckBox *>("selectAllMeetings0"));
        auto *again = child<QPushButton>(failure, "errorRetryButton");
        QCOMPARE(again->text(), QStringLiteral("Try again"));
        click(again);
        // Now the empty list is a real answer, so the form may say that there are no meetings and
        // the months count 0 again.
        QTRY_VERIFY(form->findChild<QWidget *>("noMeetingsNote"));
        // One request from opening the form and one from the button: choosing the category did not
        // ask again.
        QCOMPARE(m_backend->requests("GET", api("/meetings/")).size(), 2);
        // Fetched anew, since the pointer from before the retry may belong to a dropdown that has
        // been replaced.
        months = child<SearchableDropdown>(form, "lineMonth0");
        QVERIFY(months->items().first().text.endsWith(QStringLiteral("· 0 to claim")));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the code moc generates for it has to be
// included at the end of this same file.
NORVANE_TEST(TstClaimForm)
#include "tst_claim_form.moc"
