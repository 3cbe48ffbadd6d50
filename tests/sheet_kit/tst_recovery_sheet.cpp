/*
 * Builds real widgets of the sheet kit (layout, header, sections, side panel, submit buttons,
 * document tiles) and checks their geometry, texts and states. The local Sheet helper puts
 * together a whole sheet, and the tests of the width switch, the scrolling and the busy line each
 * make a fresh one; the other tests build just the parts they need. Many child widgets are looked
 * up by object name, so renaming one in the kit breaks a test here. Where a result may come only
 * after a layout pass the QTRY macros poll for it, while a plain check demands that it is there at
 * once.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_recovery_support.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/spinner.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_document_tile.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_progress_line.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
namespace kit = recovery_test::kit;

namespace {

// A sheet as the deal forms build it: two sections, the panel with a checklist line that
// scrolls to the second section, and the bar.
struct Sheet
{
    // The struct does not delete these widgets: each test that builds a Sheet puts layout in a
    // unique_ptr and reaches the rest through it. The callbacks capture this, so a Sheet must stay
    // where it was built and must outlive its widgets.
    RecoverySheetLayout *layout = nullptr;
    RecoverySheetSection *second = nullptr;
    RecoveryPanelCheck *check = nullptr;
    RecoverySubmitButton *panelButton = nullptr;
    // Raised by both submit buttons, the one in the panel and the one in the bar, as their
    // callbacks share it.
    int saves = 0;

    // The order matters only for what is handed on: the sections, the panel and the bar must exist
    // before the layout that takes them, and panelButton before the panel that holds it.
    Sheet()
    {
        auto *header = new RecoverySheetHeader(
            QStringLiteral("Transaction"), QStringLiteral("Buy Share"),
            QStringLiteral("New purchase deal"), QStringLiteral("Fill the sections below."));
        auto *tall = new QWidget;
        // The first section alone is taller than the test windows, which are 600 or 700 px high.
        // This pushes the second section out of view and gives the checklist line something to
        // scroll to.
        tall->setMinimumHeight(1500);
        auto *first = new RecoverySheetSection(1, QStringLiteral("Parties"), QStringLiteral("Who"),
                                               tall, false);
        second = new RecoverySheetSection(2, QStringLiteral("Charges"),
                                          QStringLiteral("What it costs"), new QWidget, false);
        // The last argument selects the panel variant, a white fill with a blue label; the bar's
        // button leaves it out and gets the blue fill.
        panelButton = new RecoverySubmitButton(
            QStringLiteral("Confirm & Save Purchase"), false, [this] { ++saves; }, true);
        // The callback reads layout when the line is clicked, not now. That is why it can be set
        // up here although layout is still null until the end of the constructor.
        check = new RecoveryPanelCheck(QStringLiteral("Charges"), QStringLiteral("2 of 3"),
                                       RecoveryCheck::partial,
                                       [this] { layout->scrollToSection(second); });
        auto *panel = new RecoverySidePanel(
            {recovery_sheet_widgets::recoveryPanelHeading(QStringLiteral("Deal summary")), check},
            panelButton);
        auto *bar = new RecoverySheetBar(
            QStringLiteral("Total · 1 of 2 ready"), QStringLiteral("₹1,000.00"),
            new RecoverySubmitButton(QStringLiteral("Save Purchase"), false, [this] { ++saves; }));
        layout = new RecoverySheetLayout(header, {first, second}, panel, bar);
    }
};

} // namespace

class TstRecoverySheet : public QObject
{
    Q_OBJECT

private slots:
    // Pins the width at which the sheet changes over: at 1099 px the bottom bar is shown and the
    // side panel is hidden, at 1100 px it is the other way round.
    void panelOrBarByWidth()
    {
        Sheet sheet;
        // Declared after sheet and so destroyed before it. The widgets are gone by the time the
        // Sheet that their callbacks point to goes away.
        std::unique_ptr<QWidget> owner(sheet.layout);
        sheet.layout->resize(1099, 700);
        sheet.layout->show();
        // isVisible() is true only when the whole chain of parents is shown, so the checks below
        // mean nothing before the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(sheet.layout));
        QVERIFY(!sheet.layout->isWide());
        QVERIFY(!sheet.layout->sidePanel()->isVisible());
        QVERIFY(sheet.layout->bottomBar()->isVisible());
        // The bar's shadow is painted behind it, not by a graphics effect.
        for (const QWidget *w : sheet.layout->findChildren<QWidget *>())
            QVERIFY2(!w->graphicsEffect(), qPrintable(w->objectName()));
        // The shadow is a sibling of the bar, not its child: it is searched for among the direct
        // children of the bar's parent. A shadow belonging to some deeper widget would not be
        // found by mistake.
        const QWidget *barShadow = nullptr;
        for (const QWidget *w : sheet.layout->bottomBar()->parentWidget()->findChildren<QWidget *>(
                 QStringLiteral("effectsShadow"), Qt::FindDirectChildrenOnly))
            barShadow = w;
        QVERIFY(barShadow && barShadow->isVisible());
        // Siblings share one coordinate system, so the two rectangles can be compared without
        // mapping. The shadow has to cover at least the bar's own area.
        QVERIFY(barShadow->geometry().contains(sheet.layout->bottomBar()->geometry()));

        // One pixel more is enough to switch. The first check polls, because the change follows
        // from the resize and may need a turn of the event loop.
        sheet.layout->resize(1100, 700);
        QTRY_VERIFY(sheet.layout->sidePanel()->isVisible());
        QVERIFY(!sheet.layout->bottomBar()->isVisible());
        const QRect panel = sheet.layout->sidePanel()->geometry();
        QCOMPARE(panel.width(), 340);
        // QRect::right() is left + width - 1, so a panel flush with the edge of a 1100 px sheet
        // runs from 760 to 1099. The height check then shows that it takes the full side, with no
        // bar below it.
        QCOMPARE(panel.right(), sheet.layout->width() - 1);
        QCOMPARE(panel.height(), sheet.layout->height());
    }

    // Clicks the checklist line in the panel and follows its callback through scrollToSection() to
    // the scroll bar of the content area.
    void checklistLineScrollsToItsSection()
    {
        Sheet sheet;
        std::unique_ptr<QWidget> owner(sheet.layout);
        // 1200 px is above the switch width, so the panel and the checklist line in it can be
        // clicked.
        sheet.layout->resize(1200, 600);
        sheet.layout->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.layout));
        QScrollBar *bar = sheet.layout->contentArea()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        click(sheet.check);
        // The second section starts below the 1500 px of the first, so a real jump passes 1000
        // easily, while a small nudge that just shows the next few pixels does not. The value is
        // read without polling: the scroll position must have moved when click() returns.
        QVERIFY(bar->value() > 1000);
        // The click only navigates. The line keeps the state it was given, since the state tells
        // how far the section is filled in and not whether it was visited.
        QCOMPARE(sheet.check->state(), RecoveryCheck::partial);
        QCOMPARE(RecoveryPanelCheck::iconColor(RecoveryCheck::done), kit::checkDone);
    }

    void busyLineSpansContentAndPanel()
    {
        Sheet sheet;
        std::unique_ptr<QWidget> owner(sheet.layout);
        sheet.layout->resize(1200, 600);
        sheet.layout->show();
        auto *line = child<RecoveryProgressLine>(sheet.layout, QStringLiteral("progressLine"));
        QVERIFY(!line->isVisible());
        sheet.layout->setBusy(true);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->isRunning());
        // The line is 3 px high and runs over the full 1200 px, so it covers the width of the
        // content and the panel together. Both must therefore start at y = 3 or lower, or the line
        // would be drawn over them.
        QCOMPARE(line->geometry(), QRect(0, 0, 1200, 3));
        QVERIFY(sheet.layout->sidePanel()->geometry().top() >= 3);
        QVERIFY(sheet.layout->contentArea()->geometry().top() >= 3);
        // Hiding is checked without polling, so the line must be gone as soon as setBusy(false)
        // returns.
        sheet.layout->setBusy(false);
        QVERIFY(!line->isVisible());
    }

    // Covers the header with and without actions, its switch between one row and two at 720 px,
    // and the number badge of a section.
    void headerAndSections()
    {
        RecoverySheetHeader bare(QStringLiteral("Recovery of Shares"), QStringLiteral("Case"),
                                 QStringLiteral("Case and payment"), QStringLiteral("One line."));
        // Without actions the header must not create the holder for them at all; an empty one
        // could still take up spacing.
        QVERIFY(!bare.hasActions());
        QVERIFY(!bare.findChild<QWidget *>(QStringLiteral("actions")));

        auto *action = new QPushButton(QStringLiteral("Import"));
        RecoverySheetHeader withActions(QStringLiteral("T"), QStringLiteral("Buy"),
                                        QStringLiteral("H"), QStringLiteral("D"), {action});
        // 720 px is the narrowest width that still counts as wide; 719 px below is the widest that
        // does not.
        withActions.resize(720, 200);
        withActions.show();
        QTRY_VERIFY(withActions.isWide());
        auto *text = child<QWidget>(&withActions, QStringLiteral("sheetHeaderText"));
        // mapTo() gives the button's corner in the header's own coordinates, whatever widgets lie
        // between the two. In the wide form the button stands well to the right of where the text
        // starts.
        QTRY_VERIFY(action->mapTo(&withActions, QPoint()).x() > text->geometry().left() + 100);
        withActions.resize(719, 200);
        QTRY_VERIFY(!withActions.isWide());
        // In the narrow form the button drops below the text. QRect::bottom() is the last row
        // inside the rectangle, so >= also accepts a button that follows without a gap.
        QTRY_VERIFY(action->mapTo(&withActions, QPoint()).y() >= text->geometry().bottom());

        RecoverySheetSection section(3, QStringLiteral("Charges"), QStringLiteral("Sub"),
                                     new QWidget, false);
        QVERIFY(!section.findChild<QWidget *>(QStringLiteral("actions")));
        // The badge pads the section number to two digits, so 3 reads "03".
        QCOMPARE(section.badgeText(), QStringLiteral("03"));
        // A finished section drops the number from its badge. The number itself has to be kept,
        // because clearing the mark must bring "03" back.
        section.setDone(true);
        QVERIFY(section.isDone());
        QCOMPARE(section.badgeText(), QString());
        section.setDone(false);
        QCOMPARE(section.badgeText(), QStringLiteral("03"));
        // Padding is a minimum and not a cut: 12 stays as it is and 120 keeps all three digits.
        // The two temporaries also show that a section can be built with empty texts and a null
        // body.
        QCOMPARE(RecoverySheetSection(12, {}, {}, nullptr, false).badgeText(),
                 QStringLiteral("12"));
        QCOMPARE(RecoverySheetSection(120, {}, {}, nullptr, false).badgeText(),
                 QStringLiteral("120"));
    }

    void submitButtonStates()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        int presses = 0;
        // An empty callback means that there is no action, and this alone disables the button
        // although its busy flag is false.
        auto *light = new RecoverySubmitButton(QStringLiteral("Save"), false, {});
        auto *dark = new RecoverySubmitButton(QStringLiteral("Save"), false, {}, true);
        auto *live = new RecoverySubmitButton(QStringLiteral("Save Purchase"), false,
                                              [&presses] { ++presses; });
        row->addWidget(light);
        row->addWidget(dark);
        row->addWidget(live);
        window.show();

        QVERIFY(!light->isEnabled());
        // Without an action: the fill at 60 % and the label at 80 %.
        QCOMPARE(light->fillColor(), kit::faded(kit::brandBlue, 0.6));
        QCOMPARE(light->labelColor(), kit::faded(kit::white, 0.8));
        // The panel variant swaps the two colours, with the same 60 % for the fill and 80 % for
        // the label.
        QCOMPARE(dark->fillColor(), kit::faded(kit::white, 0.6));
        QCOMPARE(dark->labelColor(), kit::faded(kit::brandBlue, 0.8));

        click(live);
        QCOMPARE(presses, 1);
        // While busy the spinner takes the place of the arrow, and the label stays so that the
        // user still sees what is being saved.
        live->setBusy(true);
        auto *spinner = child<Spinner>(live, QStringLiteral("submitSpinner"));
        QVERIFY(spinner->isVisible());
        QVERIFY(!child<QLabel>(live, QStringLiteral("submitArrow"))->isVisible());
        QCOMPARE(live->label(), QStringLiteral("Save Purchase"));
        QVERIFY(child<QLabel>(live, QStringLiteral("submitLabel"))->isVisible());
        // A running save cannot be sent again.
        QVERIFY(!live->isEnabled());
        // The event is sent straight to the disabled button. presses staying at 1 shows that the
        // callback is not reached, beyond the flag checked above.
        QTest::mouseClick(live, Qt::LeftButton);
        QCOMPARE(presses, 1);
        // The action was never removed, so ending the busy state is enough to make the button
        // usable again.
        live->setBusy(false);
        QVERIFY(live->isEnabled());
        QVERIFY(!spinner->isVisible());
    }

    // The panel helpers return widgets without a parent, so each one is held in a unique_ptr here.
    void panelParts()
    {
        using namespace recovery_sheet_widgets;
        std::unique_ptr<QWidget> heading(
            recoveryPanelHeading(QStringLiteral("Deal summary"), QStringLiteral("2 of 3")));
        // The heading is upper-cased in the label's text itself, so the test sees capitals in
        // text(). The trailing part is passed through as given.
        QCOMPARE(child<QLabel>(heading.get(), QStringLiteral("panelHeadingText"))->text(),
                 QStringLiteral("DEAL SUMMARY"));
        QCOMPARE(child<QLabel>(heading.get(), QStringLiteral("panelHeadingTrailing"))->text(),
                 QStringLiteral("2 of 3"));
        std::unique_ptr<QWidget> plainHeading(recoveryPanelHeading(QStringLiteral("Checklist")));
        QVERIFY(!plainHeading->findChild<QLabel *>(QStringLiteral("panelHeadingTrailing")));

        std::unique_ptr<QLabel> title(
            recoveryPanelTitle(QStringLiteral("No deal chosen yet"), true));
        QCOMPARE(title->property("dim").toBool(), true);
        // Titles can carry names from records, so they are shown as plain text; markup in them
        // must appear as typed and not be rendered.
        QCOMPARE(title->textFormat(), Qt::PlainText);

        // The icon stands before the note only when one is given.
        const auto icons = [](QWidget *w) {
            // An icon is a QLabel that carries an "iconName" property. Counting those tells it
            // apart from the text label beside it.
            int n = 0;
            for (QLabel *l : w->findChildren<QLabel *>())
                n += l->property("iconName").isValid() ? 1 : 0;
            return n;
        };
        std::unique_ptr<QWidget> note(
            recoveryPanelNote(QStringLiteral("Buyer: <b>Asha</b>"), QStringLiteral("person")));
        QCOMPARE(icons(note.get()), 1);
        QCOMPARE(child<QLabel>(note.get(), QStringLiteral("panelNoteText"))->text(),
                 QStringLiteral("Buyer: <b>Asha</b>"));
        std::unique_ptr<QWidget> bareNote(recoveryPanelNote(QStringLiteral("No charges")));
        QCOMPARE(icons(bareNote.get()), 0);

        std::unique_ptr<QWidget> figure(
            recoveryPanelFigure(QStringLiteral("Stamp duty"), QStringLiteral("₹15.00")));
        auto *amount = child<QLabel>(figure.get(), QStringLiteral("panelFigureValue"));
        QCOMPARE(amount->text(), QStringLiteral("₹15.00"));
        // alignment() is a set of flags that also holds the vertical part, so the right flag is
        // tested alone instead of comparing the whole value.
        QVERIFY(amount->alignment() & Qt::AlignRight);
        QCOMPARE(child<QLabel>(figure.get(), QStringLiteral("panelFigureLabel"))->text(),
                 QStringLiteral("Stamp duty"));

        std::unique_ptr<QWidget> rule(recoveryPanelDivider());
        // The divider brings its own space, 18 px above and 18 px below, and none at the sides.
        QCOMPARE(rule->layout()->contentsMargins(), QMargins(0, 18, 0, 18));
    }

    // A long submit label in the side panel takes a smaller size until it fits, never cut;
    // a short one keeps the designed size.
    void submitLabelFitsThePanel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("long") << QStringLiteral("Save and Send for Approval Again") << true;
        QTest::newRow("short") << QStringLiteral("Save changes") << false;
    }
    // Qt Test calls the function with the _data suffix first and then runs this one once for each
    // row; QFETCH reads the columns by name.
    void submitLabelFitsThePanel()
    {
        QFETCH(QString, text);
        QFETCH(bool, shrinks);
        AppLookScope look;
        // The callback does nothing but is not empty, so the button is enabled and is measured in
        // its normal state.
        auto *button = new RecoverySubmitButton(text, false, [] {}, true);
        auto *panel = new RecoverySidePanel(
            {recovery_sheet_widgets::recoveryPanelHeading(QStringLiteral("Deal summary"))}, button);
        // The layout accepts a null header and a null bar. At 1600 px it is in its wide form, so
        // the panel and its button are laid out and the label has a real width.
        RecoverySheetLayout sheet(nullptr, {new QWidget}, panel, nullptr);
        sheet.resize(1600, 900);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *label = child<QLabel>(button, QStringLiteral("submitLabel"));
        // The size is adjusted once the label knows its width, so the check polls. It measures the
        // full text in the font that is set at that moment; on failure both widths are printed.
        QTRY_VERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <=
                         label->contentsRect().width(),
                     qPrintable(QStringLiteral("text %1 wide in %2")
                                    .arg(QFontMetrics(label->font()).horizontalAdvance(text))
                                    .arg(label->contentsRect().width())));
        QCOMPARE(label->text(), text);
        const int designed = recovery_look::fontPx(recovery_look::textSubmit);
        // Both sides are needed: the long text must have gone below the designed size, and the
        // short one must match it exactly, which would fail if the button shrank every label.
        if (shrinks)
            QVERIFY(label->font().pixelSize() < designed);
        else
            QCOMPARE(label->font().pixelSize(), designed);
    }

    void panelTotalShrinksToFitButNeverGrows()
    {
        const QString total = QStringLiteral("₹12,34,56,789.00");
        QWidget narrow;
        auto *column = new QVBoxLayout(&narrow);
        column->addWidget(
            recovery_sheet_widgets::recoveryPanelTotal(QStringLiteral("Total"), total));
        // At 120 px the total cannot fit at its designed size of 30, so the font has to come down.
        narrow.resize(120, 120);
        narrow.show();
        auto *value = child<QLabel>(&narrow, QStringLiteral("panelTotalValue"));
        QTRY_VERIFY(value->font().pixelSize() < recovery_look::fontPx(30));
        // The 2 px leave room for rounding between the width measured here and the one the widget
        // used.
        QVERIFY(QFontMetrics(value->font()).horizontalAdvance(total) <=
                value->contentsRect().width() + 2);
        QCOMPARE(value->text(), total);

        // With 900 px there is room for a much larger font, yet the size must return to exactly
        // 30. This shows that 30 is the upper limit and that an earlier shrink is not kept.
        narrow.resize(900, 120);
        QTRY_COMPARE(value->font().pixelSize(), recovery_look::fontPx(30));
        QCOMPARE(child<QLabel>(&narrow, QStringLiteral("panelTotalLabel"))->text(),
                 QStringLiteral("Total"));
    }

    void orDivider()
    {
        RecoverySheetOr sheetOr;
        sheetOr.resize(400, 40);
        sheetOr.show();
        QCOMPARE(child<QLabel>(&sheetOr, QStringLiteral("sheetOrPill"))->text(),
                 QStringLiteral("OR"));
        // A rule on each side of the pill, sharing the free width.
        QList<QFrame *> rules;
        // QLabel derives from QFrame, so this search also returns the pill. The role property
        // picks out the two rules.
        for (QFrame *f : sheetOr.findChildren<QFrame *>()) {
            if (f->property(recovery_look::roleProperty).toString() == u"divider")
                rules << f;
        }
        QCOMPARE(rules.size(), 2);
        QTRY_VERIFY(rules.at(0)->width() > 100);
        QCOMPARE(rules.at(0)->height(), 1);
        // An odd free width cannot be halved evenly, so one pixel of difference is accepted.
        QVERIFY(qAbs(rules.at(0)->width() - rules.at(1)->width()) <= 1);
    }

    void bottomBarTexts()
    {
        // The bar can be built without a button. Setting a new value must leave the caption alone.
        RecoverySheetBar bar(QStringLiteral("Total · 2 of 4 ready"), QStringLiteral("₹12,000.00"),
                             nullptr);
        bar.setValue(QStringLiteral("₹15,000.00"));
        QCOMPARE(bar.value(), QStringLiteral("₹15,000.00"));
        QCOMPARE(bar.caption(), QStringLiteral("Total · 2 of 4 ready"));
    }

    // Each row gives the files a tile holds and the status line that must result. A count is added
    // only when there is more than one file, and it includes the main one.
    void documentTileStatus_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("extraSaved");
        QTest::addColumn<int>("extraPending");
        QTest::addColumn<QString>("preparedBy"); // "-": not prepared
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing") << QString() << QString() << 0 << 0 << QStringLiteral("-")
                                 << QStringLiteral("Not uploaded");
        // A newly picked file wins over the stored one. It replaces that file and is not added to
        // it, so no count appears.
        QTest::newRow("picked over stored")
            << QStringLiteral("new.pdf") << QStringLiteral("old.pdf") << 0 << 0
            << QStringLiteral("-") << QStringLiteral("Ready to upload");
        // One stored main file and two saved extras make 3.
        QTest::newRow("stored and two extra")
            << QString() << QStringLiteral("deed.pdf") << 2 << 0 << QStringLiteral("-")
            << QStringLiteral("On file · 3 files");
        // A single pending extra is enough to turn "On file" into "Ready to upload"; the count
        // still covers both files, 1 stored + 1 pending = 2.
        QTest::newRow("pending extra")
            << QString() << QStringLiteral("deed.pdf") << 0 << 1 << QStringLiteral("-")
            << QStringLiteral("Ready to upload · 2 files");
        // Being prepared by someone comes before everything else: three files are present here,
        // and the status mentions none of them.
        QTest::newRow("prepared by")
            << QString() << QStringLiteral("deed.pdf") << 2 << 0 << QStringLiteral("Legal desk")
            << QStringLiteral("To be prepared by Legal desk");
        // An empty name still means that the document is to be prepared. Only the "-" of the other
        // rows leaves the field unset, which is why the two must not be merged.
        QTest::newRow("prepared, nobody named")
            << QString() << QString() << 0 << 0 << QString() << QStringLiteral("To be prepared");
    }
    void documentTileStatus()
    {
        QFETCH(QString, picked);
        QFETCH(QString, stored);
        QFETCH(int, extraSaved);
        QFETCH(int, extraPending);
        QFETCH(QString, preparedBy);
        QFETCH(QString, status);
        RecoveryDocumentTile::Params p;
        p.title = QStringLiteral("Share transfer deed");
        if (!picked.isEmpty())
            p.pickedName = picked;
        // The stored name may simply be empty, while the picked name is left unset when there is
        // none.
        p.storedName = stored;
        // The flag tells saved extras from pending ones, and each kind carries just one of the two
        // callbacks.
        for (int i = 0; i < extraSaved; ++i)
            p.extraFiles.append({QStringLiteral("saved%1.pdf").arg(i), true, [] {}, {}});
        for (int i = 0; i < extraPending; ++i)
            p.extraFiles.append({QStringLiteral("new%1.pdf").arg(i), false, {}, [] {}});
        if (preparedBy != u"-")
            p.preparedBy = preparedBy;
        RecoveryDocumentTile tile(p);
        tile.show();
        QCOMPARE(tile.statusText(), status);
        // The label may draw a shortened text when the tile is narrow, so its full text is
        // compared.
        QCOMPARE(child<ElidedLabel>(&tile, QStringLiteral("tileStatus"))->fullText(), status);
        // The row of the main file exists exactly when the document is not prepared by someone
        // else.
        QCOMPARE(tile.findChild<QWidget *>(QStringLiteral("tileMainFile")) != nullptr,
                 preparedBy == u"-");
    }

    // First drives each button of an enabled tile, then gives the same tile new parameters that
    // lock it and checks what is left to click.
    void documentTileActions()
    {
        int picks = 0;
        int opened = 0;
        int removed = 0;
        int more = 0;
        RecoveryDocumentTile::Params p;
        p.title = QStringLiteral("PAN");
        p.pickedName = QStringLiteral("/home/me/pan new.pdf");
        p.storedName = QStringLiteral("/media/kyc/pan.pdf");
        p.onPick = [&picks] { ++picks; };
        p.onOpenStored = [&opened] { ++opened; };
        p.onRemovePicked = [&removed] { ++removed; };
        p.onAddMore = [&more] { ++more; };
        auto *footer = new QLabel(QStringLiteral("Footer choices"));
        RecoveryDocumentTile tile(p, footer);
        tile.resize(420, 300);
        tile.show();
        // The picked name is a full path, but the tile shows only its last part.
        QVERIFY(showsText(&tile, QStringLiteral("pan new.pdf")));
        QCOMPARE(child<QPushButton>(&tile, QStringLiteral("tilePick"))->text(),
                 QStringLiteral("Replace"));
        click(&tile, QStringLiteral("tilePick"));
        click(child<QToolButton>(&tile, QStringLiteral("fileRemove")));
        click(&tile, QStringLiteral("tileAddMore"));
        // Each click must reach its own callback once and no other; crossed callbacks or a double
        // connection would show up in these counts.
        QCOMPARE(picks, 1);
        QCOMPARE(removed, 1);
        QCOMPARE(more, 1);

        // Stored and locked, nothing picked: the Saved mark instead of Replace, the link opens.
        p.pickedName.reset();
        p.storedLocked = true;
        p.enabled = false;
        tile.setParams(p);
        // Gives the rebuilt tile a turn of the event loop before its widgets are looked up.
        QApplication::processEvents();
        QVERIFY(footer->isVisible()); // the footer survives the redraw
        QCOMPARE(tile.statusText(), QStringLiteral("On file"));
        // findChildren() also returns hidden buttons, so only those that show within the tile
        // count. The same filter is used for the lock and the link below.
        QList<QPushButton *> shownPicks;
        for (auto *b : tile.findChildren<QPushButton *>(QStringLiteral("tilePick")))
            if (b->isVisibleTo(&tile))
                shownPicks.append(b);
        QVERIFY(shownPicks.isEmpty());
        RecoverySavedLock *lock = nullptr;
        for (auto *l : tile.findChildren<RecoverySavedLock *>())
            if (l->isVisibleTo(&tile))
                lock = l;
        QVERIFY(lock);
        QCOMPARE(lock->toolTip(), QStringLiteral("Saved -- it cannot be replaced or removed"));
        QAbstractButton *link = nullptr;
        QPushButton *addMore = nullptr;
        // The link is looked up as a QAbstractButton, since its exact class does not matter here.
        // The add button needs the cast back to QPushButton for its own pointer.
        for (auto *b : tile.findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(&tile))
                continue;
            if (b->objectName() == u"fileLink")
                link = b;
            if (b->objectName() == u"tileAddMore")
                addMore = qobject_cast<QPushButton *>(b);
        }
        QVERIFY(link && addMore);
        QCOMPARE(link->toolTip(), QStringLiteral("Open pan.pdf"));
        click(link); // links still open while the tile is disabled
        QCOMPARE(opened, 1);
        // The add button stays in view but is disabled, unlike the pick button, which is gone
        // altogether.
        QVERIFY(!addMore->isEnabled());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code must be
// included here, after the class; without it the test does not link.
NORVANE_TEST(TstRecoverySheet)
#include "tst_recovery_sheet.moc"
