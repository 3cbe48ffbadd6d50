/*
 * Drives the lead form's sheet frame, history list, picker field, choice chips, input decoration
 * and link opener against a fake platform. Widgets are looked up by object name, so those names
 * are part of what the tests hold fixed. Tests that need a sheet's result show it over m_window,
 * keep the returned task, click or dismiss, and only then await the task; awaiting first would
 * wait for a click that has not happened yet. The window is built anew around each test, while
 * small widgets are tested on their own without it.
 */
#include "support/app_look.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/sheet_host.h"
#include "features/leads/widgets/lead_sheet.h"
#include "features/leads/widgets/lead_sheet_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <memory>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeUrlLauncher;

namespace {

// The sheet is created without a parent. A test that shows it alone keeps it in a unique_ptr; the
// others pass it to showLeadSheet and do not delete it themselves.
LeadSheet *noteSheet(const QString &subtitle = QStringLiteral("Asha Rao"))
{
    return new LeadSheet({QStringLiteral("note_add"), QColor(Qt::darkBlue),
                          QStringLiteral("Add note"), subtitle, QStringLiteral("Save note")});
}

} // namespace

// The bottom-sheet frame and controls of the small lead forms, and the links they hand out.
class TstLeadSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

private slots:
    // Qt Test runs this before every test function and every data row, so the 1000 x 700 window is
    // the starting size unless a test resizes it.
    void init()
    {
        norvane::test::installFakePlatform();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
    }
    // Destroying the window also destroys whatever child widgets a test left in it.
    void cleanup() { m_window.reset(); }

    void frameShowsHeaderAndError()
    {
        std::unique_ptr<LeadSheet> sheet(noteSheet(QString()));
        // isVisible() is false for every child of an unshown window, so without this call the two
        // "not visible" checks would pass whatever the sheet did.
        sheet->show();
        QVERIFY(!child<QLabel>(sheet.get(), "leadSheetSubtitle")->isVisible());
        QCOMPARE(child<QLabel>(sheet.get(), "leadSheetTitle")->text(), QStringLiteral("Add note"));
        QVERIFY(!child(sheet.get(), "leadSheetErrorRow")->isVisible());

        // The text carries tags on purpose: with Qt::PlainText the label shows "<b>" as
        // characters, where Qt's automatic format would turn it into bold type.
        sheet->setError(QStringLiteral("<b>Failed</b> to add note"));
        QVERIFY(child(sheet.get(), "leadSheetErrorRow")->isVisible());
        QLabel *error = child<QLabel>(sheet.get(), "leadSheetError");
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QVERIFY(child(sheet.get(), "leadSheetCancel")->isVisible());
        QVERIFY(child(sheet.get(), "leadSheetPrimary")->isVisible());
        // An empty message hides the row again, so there is no separate call to clear an error.
        sheet->setError({});
        QVERIFY(!child(sheet.get(), "leadSheetErrorRow")->isVisible());
    }

    // Under the application's button padding the footer's two buttons have room for their text.
    void footerButtonsHaveRoomForTheirText()
    {
        // As the first local it is destroyed last, so the look still holds while the buttons are
        // laid out and measured.
        const norvane::test::AppLookScope look;
        LeadSheet *sheet = noteSheet();
        QCoro::Task<QVariant> shown = lead_sheet::showLeadSheet(m_window.get(), sheet);
        for (const char *name : {"leadSheetCancel", "leadSheetPrimary"}) {
            auto *button = child<QPushButton>(sheet, QString::fromLatin1(name));
            // QTRY_VERIFY runs the event loop until the button is on screen; its size means little
            // before it has been laid out.
            QTRY_VERIFY(button->isVisible());
            // An empty string means the text fits. Otherwise it describes the shortfall, and the
            // message below puts the button's name in front.
            const QString fault = norvane::test::buttonTextRoomFault(button);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(name, fault)));
        }
        // Cancel ends the sheet and so completes the task; an invalid QVariant is how the caller
        // learns that nothing was chosen.
        click(sheet, QStringLiteral("leadSheetCancel"));
        QVERIFY(!await(std::move(shown)).isValid());
    }

    void busyPrimaryDoesNothingAndCancelGivesNoResult()
    {
        LeadSheet *sheet = noteSheet();
        QSignalSpy primary(sheet, &LeadSheet::primaryTriggered);
        QCoro::Task<QVariant> shown = lead_sheet::showLeadSheet(m_window.get(), sheet);
        // One signal from the idle button sets the count that must stay at 1 after the click on
        // the busy one.
        click(sheet, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(primary.size(), 1);

        // Busy swaps the button's text for the loading indicator and disables it. It is not
        // switched off again, so the Cancel below also shows that a busy sheet can still be
        // closed.
        sheet->setBusy(true);
        auto *save = child<QPushButton>(sheet, "leadSheetPrimary");
        QVERIFY(!save->isEnabled());
        QVERIFY(save->text().isEmpty());
        QVERIFY(child(sheet, "leadSheetBusy")->isVisible());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(primary.size(), 1);

        click(sheet, QStringLiteral("leadSheetCancel"));
        QVERIFY(!await(std::move(shown)).isValid());
    }

    void closedWithAResult()
    {
        LeadSheet *sheet = noteSheet();
        // The sheet is also the connection's context object, so the lambda that captures it cannot
        // run once the sheet is gone. The 42 given to finish() travels through the task as a
        // QVariant.
        connect(sheet, &LeadSheet::primaryTriggered, sheet, [sheet] { sheet->finish(42); });
        QCoro::Task<QVariant> shown = lead_sheet::showLeadSheet(m_window.get(), sheet);
        click(sheet, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(shown)).toInt(), 42);
    }

    // The 420 wide window is filled from edge to edge, while in the 1200 wide one the panel stops
    // at 560.
    void widthFollowsWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("sheetWidth");
        QTest::newRow("narrow") << 420 << 420;
        QTest::newRow("wide") << 1200 << 560;
    }
    void widthFollowsWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, sheetWidth);
        m_window->resize(windowWidth, 700);
        LeadSheet *sheet = noteSheet();
        QCoro::Task<QVariant> shown = lead_sheet::showLeadSheet(m_window.get(), sheet);
        // The host is looked up from the sheet itself, so this must come after showLeadSheet has
        // placed the sheet in one.
        SheetHost *host = SheetHost::of(sheet);
        QVERIFY(host);
        QCOMPARE(host->panel()->width(), sheetWidth);
        // Dismissing the host ends the sheet without either button. The await then lets the task
        // finish while m_window still exists.
        host->dismiss();
        await(std::move(shown));
    }

    void historyCountsOnlyLoadedEntries()
    {
        LeadSheetHistory history(QStringLiteral("Past follow-ups"),
                                 QStringLiteral("No previous follow-ups yet"));
        history.show();
        QCOMPARE(child<QLabel>(&history, "leadSheetHistoryTitle")->text(),
                 QStringLiteral("PAST FOLLOW-UPS"));
        QVERIFY(child(&history, "leadSheetHistoryEmpty")->isVisible());

        // Makes a new tile on each call, since tiles are handed over to the history and the second
        // setEntries needs its own pair.
        auto tile = [] {
            return new LeadSheetHistoryTile(QStringLiteral("event"), Qt::blue,
                                            QStringLiteral("Call back"));
        };
        // The first argument says that loading is still going on. Two tiles are passed, yet no
        // count shows, because a count during loading could be taken for the final one.
        history.setEntries(true, {tile(), tile()});
        QVERIFY(!child(&history, "leadSheetHistoryCount")->isVisible());
        QVERIFY(child(&history, "leadSheetHistoryLoading")->isVisible());

        history.setEntries(false, {tile(), tile()});
        QLabel *count = child<QLabel>(&history, "leadSheetHistoryCount");
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2"));
        // Runs pending deleteLater() calls now. Tiles replaced by the second setEntries may still
        // be waiting for deletion, and findChildren would then find 4 instead of 2.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(history.findChildren<LeadSheetHistoryTile *>().size(), 2);
    }

    void tileNoteIsTrimmedPlainText()
    {
        // A note of three spaces is empty after trimming, and an empty note or subtitle gets no
        // label at all. The check is therefore for a missing widget, not a hidden one.
        LeadSheetHistoryTile blank(QStringLiteral("event"), Qt::blue, QStringLiteral("Visit"),
                                   QString(), QStringLiteral("   "));
        QVERIFY(!norvane::test::findChildWidget<QLabel>(&blank, "tileNote"));
        QVERIFY(!norvane::test::findChildWidget<QLabel>(&blank, "tileSubtitle"));

        // Only the outer spaces go. The tag stays as readable characters, and the label neither
        // renders it nor opens links by itself.
        LeadSheetHistoryTile noted(QStringLiteral("event"), Qt::blue, QStringLiteral("Visit"),
                                   QStringLiteral("12 Mar"),
                                   QStringLiteral(" <a href=\"javascript:x()\">open</a> "));
        QLabel *note = child<QLabel>(&noted, "tileNote");
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QCOMPARE(note->text(), QStringLiteral("<a href=\"javascript:x()\">open</a>"));
        QVERIFY(!note->openExternalLinks());
    }

    // Under the application's button padding the choice chips (40 high) read whole.
    void choiceChipsHaveRoomForTheirText()
    {
        const norvane::test::AppLookScope look;
        LeadSheetChoice choice({{QStringLiteral("ONLINE"), QStringLiteral("Online"), "videocam"},
                                {QStringLiteral("OFFLINE"), QStringLiteral("Offline"), "place"}},
                               QStringLiteral("ONLINE"));
        // The widget gets the height it asks for itself, so the chips are measured as a form would
        // lay them out.
        choice.resize(400, choice.sizeHint().height());
        choice.show();
        for (const char *name : {"leadSheetChoice_0", "leadSheetChoice_1"}) {
            const QString fault = norvane::test::buttonTextRoomFault(
                child<QPushButton>(&choice, QString::fromLatin1(name)));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(name, fault)));
        }
    }

    // The picker field and the history tile keep their outline under another object name (the
    // meeting form names its own).
    void looksFollowTheClassNotTheName()
    {
        LeadSheetPickerField picker(QStringLiteral("event"), QStringLiteral("Select date & time"));
        picker.setObjectName(QStringLiteral("meetingWhenField"));
        LeadSheetHistoryTile tile(QStringLiteral("event"), Qt::blue,
                                  QStringLiteral("Portfolio review"), QStringLiteral("Yesterday"),
                                  QString(), nullptr);
        tile.setObjectName(QStringLiteral("pastMeetingTile"));
        for (QWidget *w : {static_cast<QWidget *>(&picker), static_cast<QWidget *>(&tile)}) {
            w->resize(240, std::max(48, w->sizeHint().height()));
            // grab() paints the widget without showing it. The pixel at x = 0, halfway down, lies
            // on the left outline away from the corners; for a height of 48 that is row 24.
            const QImage shot = w->grab().toImage();
            QCOMPARE(QColor(shot.pixel(0, shot.height() / 2)).rgb(),
                     QColor(lead_sheet_look::border).rgb());
        }
    }

    void pickerAndChoice()
    {
        LeadSheetPickerField picker(QStringLiteral("event"), QStringLiteral("Select date & time"));
        picker.show();
        QLabel *text = child<QLabel>(&picker, "pickerText");
        QCOMPARE(text->text(), QStringLiteral("Select date & time"));
        // The icon colour without a value is kept, so the later check needs only a difference and
        // no fixed colour.
        const QColor grey = child(&picker, "pickerIcon")->property("iconColor").value<QColor>();
        QSignalSpy tapped(&picker, &LeadSheetPickerField::tapped);
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCOMPARE(tapped.size(), 1);
        picker.setValue(QStringLiteral("12 Mar, 10:30 AM"));
        QCOMPARE(text->text(), QStringLiteral("12 Mar, 10:30 AM"));
        QVERIFY(child(&picker, "pickerIcon")->property("iconColor").value<QColor>() != grey);

        LeadSheetChoice choice({{QStringLiteral("ONLINE"), QStringLiteral("Online"), "videocam"},
                                {QStringLiteral("OFFLINE"), QStringLiteral("Offline"), "place"}},
                               QStringLiteral("ONLINE"));
        choice.show();
        QSignalSpy changed(&choice, &LeadSheetChoice::changed);
        // This chip is already selected and still signals when clicked, hence two signals below
        // with ONLINE first.
        click(&choice, QStringLiteral("leadSheetChoice_0"));
        click(&choice, QStringLiteral("leadSheetChoice_1"));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("ONLINE"));
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("OFFLINE"));
        // The caller decides the selection.
        QVERIFY(child(&choice, "leadSheetChoice_0")->property("selected").toBool());
        // The selection moves only here: the property follows setSelected(), not the click on the
        // second chip above.
        choice.setSelected(QStringLiteral("OFFLINE"));
        QVERIFY(child(&choice, "leadSheetChoice_1")->property("selected").toBool());
        QVERIFY(!child(&choice, "leadSheetChoice_0")->property("selected").toBool());
    }

    void inputDecorationShowsHint()
    {
        QLineEdit line;
        lead_sheet::leadSheetInput(&line, QStringLiteral("Write a note"), QStringLiteral("edit"));
        QCOMPARE(line.placeholderText(), QStringLiteral("Write a note"));
        // The icon name passed for the line edit becomes its single action; the text edit below is
        // given no icon.
        QCOMPARE(line.actions().size(), 1);
        // A pasted note stays plain text.
        QTextEdit rich;
        lead_sheet::leadSheetInput(&rich, QStringLiteral("Remarks"));
        QCOMPARE(rich.placeholderText(), QStringLiteral("Remarks"));
        QVERIFY(!rich.acceptRichText());
    }

    // A tel address is cut down to its plus sign and digits, so "+91 (98765) 43-210 <script>"
    // becomes +919876543210, and with no digit left it is refused. An https address with a host
    // passes unchanged. "http:/x" parses with the path "/x" but no host, so its scheme alone does
    // not let it through.
    void links_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused, nothing handed out
        QTest::newRow("tel with junk") << "tel:+91 (98765) 43-210 <script>"
                                       << "tel:+919876543210";
        QTest::newRow("tel without digits") << "tel:call-me"
                                            << "";
        QTest::newRow("https") << "https://example.com/lead?id=4"
                               << "https://example.com/lead?id=4";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("mail") << "mailto:a@example.com"
                              << "";
        QTest::newRow("http without host") << "http:/x"
                                           << "";
    }
    void links()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // The return value and the fake launcher's list must agree: true with exactly one recorded
        // URL, or false with none. The list therefore has to be empty when each row starts.
        const bool ok = lead_sheet::openLink(address);
        QCOMPARE(ok, !opened.isEmpty());
        if (opened.isEmpty())
            QVERIFY(fakeUrlLauncher().opened.isEmpty());
        else
            QCOMPARE(fakeUrlLauncher().opened, QList<QUrl>{QUrl(opened)});
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
NORVANE_TEST(TstLeadSheet)
#include "tst_lead_sheet.moc"
